// ChannellViewController: the order segments, the page requests and answers
// and the bar buttons of a channel list.
#include "browse/ChannellViewController.h"

#include <cstdio>

#include "Service/KelvaroChannelItems.h"
#include "Service/KelvaroService.h"
#include "browse/ChannelItemCell.h"
#include "browse/FilterHistoryViewControlle.h"
#include "browse/FilterViewController.h"
#include "core/ChannelDataCache.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCanvas.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "ui/common/CustomSegmentedControl.h"

using namespace platform;

namespace {

// A missing key, a value that is not a string and a non-dictionary all read as empty text, so
// callers can compare the result without checking first.
std::string textOf(const Value& dictionary, const char* key) {
    if (!dictionary.is_object()) return {};
    auto it = dictionary.find(key);
    return it != dictionary.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An entry that is not a string becomes empty text instead of being dropped. That keeps positions
// intact: a segment's index is used both in the titles and in the order keys, so a dropped entry
// would pair later titles with the wrong order.
std::vector<std::string> textsOf(const Value& dictionary, const char* key) {
    std::vector<std::string> texts;
    if (!dictionary.is_object()) return texts;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || !it->is_array()) return texts;
    for (const Value& v : *it) texts.push_back(v.is_string() ? v.get<std::string>() : std::string());
    return texts;
}

// The channels whose order segments come from the "entertainment" section
// and sit further right.
bool isClipChannel(const std::string& type) { return type == "entertainments" || type == "sport"; }

Color rgb255(double r, double g, double b) { return Color::colorWithRedGreenBlueAlpha(r / 255, g / 255, b / 255, 1); }

}  // namespace

ChannellViewController::ChannellViewController() : ChannellCommonViewController(kNibName) {}

ChannellViewController::~ChannellViewController() {
    segmentView_.reset();
    cancelServiceRequest();
}

// Read from the filter dictionary on each call, so the dictionary has to be set before the view
// loads: makeOrderSegments picks its section by this type, and an empty type gets the "movie"
// section.
std::string ChannellViewController::channelType() const { return textOf(*filterDic_, "type"); }

// --- the order segments

void ChannellViewController::viewDidLoad() {
    ChannellCommonViewController::viewDidLoad();
    makeOrderSegments();
}

void ChannellViewController::makeOrderSegments() {
    // An unreadable file counts as an empty dictionary. The segment data then stays null, both
    // text lists come out empty and the list is shown without a segment row.
    Value sections = PropertyList::read(Paths::resources() / kRankTypeFile).value_or(Value::object());
    const char* section = isClipChannel(channelType()) ? "entertainment" : "movie";
    customSegmentData_ = sections.is_object() && sections.contains(section) ? sections[section] : Value();
    orderArr_ = textsOf(customSegmentData_, "keys");
    const auto titles = textsOf(customSegmentData_, "titles");
    if (titles.empty()) return;

    // customSegmentData_ has to be filled by now, because buttonForAtIndex takes its titles from
    // it. Four segments of 75.5 fill exactly the 302 points given to the frame below.
    segmentView_ = CustomSegmentedControl::initWithSegmentCountSegmentsizeDividerImageTagDelegate(
        static_cast<unsigned>(titles.size()), Size{kSegmentWidth, kSegmentHeight}, Image::named("segment_divider.png"),
        kSegmentControlTag, sharedAs<ChannellViewController>());
    segmentView_->setFrame(Rect(isClipChannel(channelType()) ? 45 : 8, 9, 302, 30));
    auto header = std::make_shared<View>(Rect(8, 9, 302, 40));
    header->setBackgroundColor(Color::clearColor());
    header->addSubview(segmentView_);
    if (auto table = channelTableView()) {
        table->setTableHeaderView(header);
        // The header adds to the height of the table's content, so the footer, which sits just
        // below that content, is placed again.
        layoutOrvFrame();
    }
}

std::shared_ptr<Button> ChannellViewController::buttonForAtIndex(CustomSegmentedControl&, unsigned index) {
    const auto titles = textsOf(customSegmentData_, "titles");
    // With four titles, indexes 0, 1, 2 and 3 give positions 0, 1, 1 and 2. A lone title counts as
    // the first segment, since index 0 is tested before the last one.
    const int position = index == 0 ? 0 : (index + 1 == titles.size() ? 2 : 1);
    auto cut = [&](const char* name) -> std::shared_ptr<Image> {
        auto image = Image::named(name);
        if (!image) return nullptr;
        // The stretch cap and the cut cap must be the same number: the cut pushes exactly one
        // cap's width out of the picture, and the cap is the part that stretching leaves
        // undistorted.
        return imageWithCapCapWidthButtonWidth(*image->stretchable(kSegmentCap, 0), position, kSegmentCap,
                                               kSegmentCutWidth);
    };
    auto normal = cut("segment.png");
    auto pressed = cut("segment_pressed.png");

    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(0, 0, kSegmentWidth, kSegmentHeight));
    button->setTitleForState(index < titles.size() ? titles[index] : std::string(), ControlStateNormal);
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(13));
    button->setTitleColorForState(rgb255(136, 136, 136), ControlStateNormal);
    button->setTitleColorForState(rgb255(223, 104, 30), ControlStateSelected);
    button->setBackgroundImageForState(normal, ControlStateNormal);
    button->setBackgroundImageForState(pressed, ControlStateHighlighted);
    // Selected and highlighted share one picture, so a segment looks the same while touched and
    // once chosen; only the selected title colour differs.
    button->setBackgroundImageForState(pressed, ControlStateSelected);
    button->setAdjustsImageWhenHighlighted(false);
    if (index == 1) button->setSelected(true);
    // The list always starts on the default order, with the second segment selected.
    currentOrder_ = kDefaultOrder;
    return button;
}

// Works by drawing the image wider than the canvas, which clips the overhang. With width 75 and
// cap 14, position 0 spans 0 to 89 and loses its right cap, position 1 spans -14 to 89 and loses
// both, and position 2 spans -14 to 75 and loses its left one. Neighbouring segments thus meet
// with straight edges, and only the outer ends of the row keep their caps.
std::shared_ptr<Image> ChannellViewController::imageWithCapCapWidthButtonWidth(const Image& image, int position,
                                                                              int capWidth, double buttonWidth) {
    const double c = capWidth, w = buttonWidth, h = image.size().height;
    Rect place;
    switch (position) {
        case 0: place = Rect(0, 0, w + c, h); break;        // the right end falls outside
        case 1: place = Rect(-c, 0, w + 2 * c, h); break;   // both ends outside
        case 2: place = Rect(-c, 0, w + c, h); break;       // the left end outside
        default: return nullptr;
    }
    ImageCanvas canvas(Size{w, h}, Screen::scale());
    canvas.drawImageInRect(image, place);
    return canvas.image();
}

void ChannellViewController::touchUpInsideSegmentIndex(unsigned index) {
    // Also covers an empty order list and a title that has no matching key.
    if (index >= orderArr_.size()) return;
    const std::string& key = orderArr_[index];
    if (key == currentOrder_) return;
    // The old order's items must go before the new page arrives: takePage would otherwise add to
    // them, and the answer handler recognises a first page by the empty list.
    resetPaging();
    currentOrder_ = key;
    (*filterDic_)["order"] = key;
    (*filterDic_)["page"] = 1;
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // A fresh cached page is shown without a request. When the cache is off, stale or yields
    // nothing, control falls through to the service.
    if (needCacheData_ && cache->isCacheEffectiveOrderType(channelType(), key)) {
        if (auto page = cache->readCacheDataOrderType(channelType(), key)) return updateDataAndUI(page);
    }
    loadChannelItems(*filterDic_);
}

// --- requests and answers

void ChannellViewController::loadChannelItems(const Value& filter) {
    if (!filter.is_object()) return;
    // The list also passes its own dictionary here, for more pages and order changes. Merging that
    // into itself would write to the container being walked. Entries from another dictionary are
    // kept so that requests for later pages carry the same filters.
    if (&filter != filterDic_.get()) {
        for (auto it = filter.begin(); it != filter.end(); ++it) (*filterDic_)[it.key()] = it.value();
    }
    sendChannelRequest(filter);
}

// The list names itself as delegate, so it must already be held in a shared_ptr; the outcome comes
// back through the two provider methods below.
void ChannellViewController::sendChannelRequest(const Value& filter) {
    KelvaroService::defaultKelvaroService()->getChannelItemsWithFilterWithDelegate(
        filter, sharedAs<ChannellViewController>());
}

void ChannellViewController::loadMoreChannelItems() {
    char page[16];
    // The page follows from the number of loaded items, shown or not: 20 loaded ask for page 2, 40
    // for page 3.
    std::snprintf(page, sizeof page, "%d", static_cast<int>(dataSource().size() / kPageSize + 1));
    (*filterDic_)["page"] = page;
    loadChannelItems(*filterDic_);
}

void ChannellViewController::providerDidGetChannelItemsMediaTypeOrderType(
    const std::shared_ptr<KelvaroChannelItems>& items, const std::string& mediaType, const std::string& orderType) {
    // An answer for an order the user has left is dropped.
    if (orderType != textOf(*filterDic_, "order")) return;
    // Only a first page is cached, and an empty list is what marks it. This test therefore has to
    // run before updateDataAndUI adds the items.
    if (dataSource().empty() && needCacheData_ && items) {
        ChannelDataCache::defaultChannelDataCache()->setChannelCacheDataMediaTypeOrderType(items, mediaType, orderType);
    }
    updateDataAndUI(items);
}

void ChannellViewController::updateDataAndUI(const std::shared_ptr<KelvaroChannelItems>& page) {
    // An unusable answer reads as an empty page with no total.
    Items items;
    if (page) items.assign(page->lists().begin(), page->lists().end());
    takePage(page ? page->num() : 0, items);
}

// Closes the paging loop: showPage asks for the page after through requestNextPage, which leads
// back to loadMoreChannelItems.
void ChannellViewController::refreshUI() { showPage(); }

void ChannellViewController::cancleCellSelectedImage() {
    auto table = channelTableView();
    if (!table) return;
    for (const auto& cell : table->visibleCells()) {
        // Cells of another class are skipped, and rows scrolled out of sight are not touched.
        if (auto row = std::dynamic_pointer_cast<ChannelItemCell>(cell)) row->channelItemCancleSeleced();
    }
}

void ChannellViewController::providerFailGetChannelItems(const Error& error) {
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
    // Ends the footer's loading state. The loaded items stay, and since the page number comes from
    // their count, the next attempt asks for the failed page again: with 40 loaded, page 3.
    doneLoadingTableViewData();
}

// --- the right buttons

void ChannellViewController::customNavBarItems() {
    ChannellCommonViewController::customNavBarItems();
    auto first = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector(
        "筛选", actionTarget_, [this](const std::shared_ptr<Control>& sender) { firstButtonClicked(sender); });
    auto second = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector(
        "历史", actionTarget_, [this](const std::shared_ptr<Control>& sender) { secondButtonClicked(sender); });
    const Size a = first->frame().size, b = second->frame().size;
    first->setFrame(Rect(0, 8, a.width, a.height));
    second->setFrame(Rect(a.width + 3, 8, b.width, b.height));
    auto container = std::make_shared<View>(Rect(0, 0, a.width + b.width + 2, 44));
    container->setBackgroundColor(Color::clearColor());
    container->addSubview(first);
    container->addSubview(second);
    // The bar item takes a single custom view, which is why both buttons sit in one container.
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(container));
}

void ChannellViewController::firstButtonClicked(const std::shared_ptr<Control>&) {
    KelvaroStat::reportUserBehaviorHomePageBtnBlick(kFilterButtonNumber);
    // The filter page works on its own copy of this list's filters.
    auto filter = std::make_shared<FilterViewController>(*filterDic_);
    filter->setTitle("筛选");
    filter->setLeftTitle(title());
    // Without a navigation controller nothing opens, though the tap has already been reported.
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(filter, true);
}

void ChannellViewController::secondButtonClicked(const std::shared_ptr<Control>&) {
    KelvaroStat::reportUserBehaviorHomePageBtnBlick(kFilterHistoryButtonNumber);
    // The history page gets only the channel type, not this list's filters.
    auto history = std::make_shared<FilterHistoryViewControlle>(channelType());
    history->setLeftTitle(title());
    history->setTitle("历史");
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(history, true);
}
