// The list section's rows.
#include "detail/UICommonSection.h"

#include "detail/UICommonCell.h"

// Answers a table's calls for rows from the cell list, ignoring a selection or returning nullptr
// when the row is out of range.
void UICommonSection::didSelectRow(int row) {
    if (row >= 0 && row < static_cast<int>(cells_.size()) && cells_[row]) cells_[row]->didSelectRow(row);
}

std::shared_ptr<platform::TableViewCell> UICommonSection::cellForRow(int row) {
    if (row < 0 || row >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[row];
}
