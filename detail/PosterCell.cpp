// The header section's answers.
#include "detail/PosterCell.h"

#include "detail/UICommonCellDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

using namespace platform;

// Answers for the table's header section by asking the delegate, the detail screen, for its
// poster, table and header cell. Without a delegate the row is 0 high and nothing is dressed.
PosterCell::PosterCell(Rect frame) : UICommonCell(TableViewCellStyle::Default, "") {
    if (!frame.isEmpty()) setFrame(frame);
}

PosterCell::PosterCell(TableViewCellStyle style, std::string reuseIdentifier)
    : UICommonCell(style, std::move(reuseIdentifier)) {}

// The poster's bottom edge: a poster at y 10 and 150 high gives 160.
double PosterCell::heightForRow(int) {
    auto d = delegate();
    auto poster = d ? d->mediaImage() : nullptr;
    return poster ? poster->frame().y() + poster->frame().height() : 0;
}

void PosterCell::setViewData() {
    auto d = delegate();
    if (!d) return;
    std::shared_ptr<TableViewCell> header;
    // A header waiting in the reuse queue is taken first; the screen's own cell is the fallback.
    if (auto table = d->detailTableView()) header = table->dequeueReusableCellWithIdentifier("detailheader");
    if (!header) {
        header = d->detailheaderCell();
        if (header) header->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    if (!header) return;
    auto background = std::make_shared<View>(header->frame());
    background->setBackgroundColor(Color::clearColor());
    header->setBackgroundView(background);
}
