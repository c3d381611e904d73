// The round control a table row shows at its left while its table is being
// edited: a red disc with a white bar for a row that can be deleted (turned
// upright while the row's delete button shows), a green disc with a white
// cross for a row that can be inserted. Its cell places it and listens to its
// touch-up-inside. It answers "-" (or "+") as its text, so the device console
// can name it like any labelled control.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableViewCellEditControl : public Control {
public:
    static constexpr double kDiscSize = 22;

    explicit TableViewCellEditControl(TableViewCellEditingStyle style);

    TableViewCellEditingStyle editingStyle() const { return style_; }
    void setEditingStyle(TableViewCellEditingStyle style);
    // The row's delete button shows: the bar stands upright.
    bool isConfirming() const { return confirming_; }
    void setConfirming(bool confirming);

    void drawRect(DrawingContext& context, const Rect& rect) override;
    std::string kind() const override { return "EditControl"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    std::optional<std::string> displayedText() const override;

private:
    TableViewCellEditingStyle style_;
    bool confirming_ = false;
};

}  // namespace platform
