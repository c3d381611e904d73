// The section cells' shared answers.
#include "detail/UICommonCell.h"

#include "detail/UICommonCellDelegate.h"

using namespace platform;

// Gives the section cells their shared behaviour: a cell stands as its own one-row section and
// hands itself out as the row. Questions about stills go to a delegate held weakly, so it may be
// gone at any call.
UICommonCell::UICommonCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

std::shared_ptr<View> UICommonCell::viewForFooter() { return std::make_shared<View>(Rect()); }

// Ignores the row. shared_from_this needs the cell to be owned by a shared_ptr already, so this
// cannot be called from a constructor.
std::shared_ptr<TableViewCell> UICommonCell::cellForRow(int) {
    return std::static_pointer_cast<TableViewCell>(std::static_pointer_cast<View>(shared_from_this()));
}

bool UICommonCell::delegateHasNoStills() const {
    auto d = delegate();
    return d && d->isNoStills();
}

// Takes the frame as it is at the call.
void UICommonCell::clearBackground() {
    auto background = std::make_shared<View>(frame());
    background->setBackgroundColor(Color::clearColor());
    setBackgroundView(background);
}
