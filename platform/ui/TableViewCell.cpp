// The cell's parts, states, default layout and editing controls.
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCellEditControl.h"

namespace platform {

namespace {

// Used for the gaps at the cell's edges, between image and labels, and beside the accessory view
// and the delete button, so changing it moves all of these together.
constexpr double kMargin = 10;

// The names appear in dumpFields output. None gives an empty string, but dumpFields checks for
// None before it calls this.
const char* accessoryName(TableViewCellAccessoryType type) {
    switch (type) {
        case TableViewCellAccessoryType::DisclosureIndicator: return "disclosure";
        case TableViewCellAccessoryType::DetailDisclosureButton: return "detail-disclosure";
        case TableViewCellAccessoryType::Checkmark: return "checkmark";
        case TableViewCellAccessoryType::None: break;
    }
    return "";
}

// The clear background lets the cell's background views show through the text, and the white
// highlighted colour takes effect when showSelection switches the label over.
std::shared_ptr<Label> makeLabel(const Font& font) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setBackgroundColor(Color::clearColor());
    label->setHighlightedTextColor(Color::whiteColor());
    return label;
}

}  // namespace

// Builds the content view and its children but does not put them in the cell, which has no shared
// owner yet; attachParts does that later. The content view is already owned, so it can take its
// subviews here. The default style leaves detailTextLabel_ null, so code shared by the styles has
// to check it.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, kDefaultWidth, kDefaultHeight)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setBackgroundColor(Color::clearColor());
    imageView_ = std::make_shared<ImageView>();
    switch (style_) {
        case TableViewCellStyle::Default: textLabel_ = makeLabel(Font::boldSystemFontOfSize(20)); break;
        case TableViewCellStyle::Subtitle:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(18));
            detailTextLabel_ = makeLabel(Font::systemFontOfSize(14));
            detailTextLabel_->setTextColor(Color::grayColor());
            break;
        case TableViewCellStyle::Value1:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(17));
            detailTextLabel_ = makeLabel(Font::systemFontOfSize(17));
            detailTextLabel_->setTextColor(Color(0.22, 0.33, 0.53, 1));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            textLabel_ = makeLabel(Font::boldSystemFontOfSize(12));
            textLabel_->setTextColor(Color(0.32, 0.4, 0.57, 1));
            textLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_ = makeLabel(Font::boldSystemFontOfSize(15));
            break;
    }
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    if (detailTextLabel_) contentView_->addSubview(detailTextLabel_);
}

// Runs at most once to the end. Several entry points call it, because any of them may be the first
// to run after the cell gains an owner.
void TableViewCell::attachParts() {
    // A cell still being constructed has no owner yet, so it cannot be
    // anybody's superview: its parts are attached once it is owned.
    if (partsAttached_ || weak_from_this().expired()) return;
    // Set before the inserts, so a call that comes back here during them returns at once.
    partsAttached_ = true;
    // The parts lie beneath anything the cell was given before it was owned
    // or placed, as if they had been there from the start.
    size_t index = 0;
    // Listed back to front. The index advances only for parts that exist: with no background
    // views, the content view goes in at 0 and an accessory view at 1.
    for (auto* part : {&backgroundView_, &selectedBackgroundView_, &contentView_, &accessoryView_}) {
        if (*part) insertSubviewAtIndex(*part, index++);
    }
}

void TableViewCell::didMoveToSuperview() { attachParts(); }

// A touch can arrive before the first layout, and the parts must be in the cell for the search to
// find them.
std::shared_ptr<View> TableViewCell::hitTest(Point point) {
    attachParts();
    return View::hitTest(point);
}

// Swaps the view held by one of the cell's part members, passed by reference as the slot. While
// the cell is unowned the view is only remembered, and attachParts inserts it later. A null view
// empties the slot.
void TableViewCell::placeSubview(std::shared_ptr<View>& slot, std::shared_ptr<View> view, size_t index) {
    if (slot == view) return;
    attachParts();
    if (!partsAttached_) {
        slot = std::move(view);
        setNeedsLayout();
        return;
    }
    // A part that has moved on to another cell stays there.
    if (slot && slot->superview().get() == this) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) insertSubviewAtIndex(slot, index);
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) { placeSubview(accessoryView_, std::move(view), subviews().size()); }

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) { placeSubview(backgroundView_, std::move(view), 0); }

// Index 1 keeps this view just above an existing background view and below the content. The new
// view arrives with its own hidden flag, so showSelection brings it into line with the current
// state at once.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    placeSubview(selectedBackgroundView_, std::move(view), backgroundView_ ? 1 : 0);
    showSelection();
}

// The one place that turns the two state flags into looks; each change of selected_ or
// highlighted_ must be followed by a call. Either flag is enough to light the row. With selection
// style None the flags keep their values but the row looks plain.
void TableViewCell::showSelection() {
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!on);
    for (auto* label : {textLabel_.get(), detailTextLabel_.get()}) {
        if (label) label->setHighlighted(on);
    }
    imageView_->setHighlighted(on);
}

void TableViewCell::setSelectedAnimated(bool selected, bool animated) {
    (void)animated;
    selected_ = selected;
    showSelection();
}

void TableViewCell::setHighlightedAnimated(bool highlighted, bool animated) {
    (void)animated;
    highlighted_ = highlighted;
    showSelection();
}

// The editing views are made on first entry and then kept. On leaving, the delete button is hidden
// at once, while the edit control is hidden by the next layout pass.
void TableViewCell::setEditingAnimated(bool editing, bool animated) {
    (void)animated;
    if (editing == editing_) return;
    editing_ = editing;
    if (editing_) makeEditingViews();
    if (!editing_) setShowingDeleteConfirmation(false);
    setNeedsLayout();
}

// An edit control not yet made gets the style from makeEditingViews instead. Moving away from
// Delete also closes an open delete button, since there is no longer a deletion to confirm.
void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    if (style == editingStyle_) return;
    editingStyle_ = style;
    if (editControl_) editControl_->setEditingStyle(style);
    if (style != TableViewCellEditingStyle::Delete) setShowingDeleteConfirmation(false);
    setNeedsLayout();
}

void TableViewCell::makeEditingViews() {
    if (editControl_ || weak_from_this().expired()) return;
    attachParts();
    // The cell owns both controls and they own their handlers, so a strong pointer captured there
    // would form a cycle and keep the cell alive.
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
    editControl_ = std::make_shared<TableViewCellEditControl>(editingStyle_);
    editControl_->addTargetActionForControlEvents(weak, [weak](const std::shared_ptr<Control>&) {
        auto self = weak.lock();
        // The tap toggles the button for the Delete style only; under any other style this handler
        // does nothing.
        if (self && self->editingStyle_ == TableViewCellEditingStyle::Delete)
            self->setShowingDeleteConfirmation(!self->showingDeleteConfirmation_);
    }, ControlEventTouchUpInside);
    // Starts hidden; layoutSubviews shows it once it knows the row is editing with a style other
    // than None.
    editControl_->setHidden(true);
    addSubview(editControl_);

    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitleForState(kDeleteConfirmationTitle, ControlStateNormal);
    button->setTitleColorForState(Color::whiteColor(), ControlStateNormal);
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
    button->setBackgroundColor(Color(0.82, 0.12, 0.1));
    button->setCornerRadius(6);
    button->addTargetActionForControlEvents(weak, [weak](const std::shared_ptr<Control>&) {
        if (auto self = weak.lock()) self->confirmDeletion();
    }, ControlEventTouchUpInside);
    button->setHidden(true);
    deleteButton_ = button;
    addSubview(deleteButton_);
}

void TableViewCell::setShowingDeleteConfirmation(bool showing) {
    // The request is reduced to what the state permits. Asking to show on a row that is not
    // editing becomes false, equals the current value and returns without effect.
    showing = showing && editing_ && editingStyle_ == TableViewCellEditingStyle::Delete && deleteButton_;
    if (showing == showingDeleteConfirmation_) return;
    showingDeleteConfirmation_ = showing;
    if (editControl_) editControl_->setConfirming(showing);
    if (deleteButton_) {
        deleteButton_->setHidden(!showing);
        // Above whatever the row was given since.
        if (showing) bringSubviewToFront(deleteButton_);
    }
    if (showing) {
        // The other cells are called with false, which skips this block, so the calls go no deeper
        // than one level. This cell's flag is already set, because visibleCells may run a due
        // layout pass first.
        if (auto table = std::dynamic_pointer_cast<TableView>(superview())) {
            for (const auto& other : table->visibleCells())
                if (other.get() != this) other->setShowingDeleteConfirmation(false);
        }
    }
    setNeedsLayout();
}

// The path is looked up before the commit, while the cell still stands for its row. Hiding the
// button first clears the flag, so a second call during the commit returns at the check. Without a
// table or a path the button is hidden and nothing is committed.
void TableViewCell::confirmDeletion() {
    if (!showingDeleteConfirmation_) return;
    auto self = shared_from_this();  // the commit may let the row go
    auto table = std::dynamic_pointer_cast<TableView>(superview());
    auto path = table ? table->indexPathForCell(*this) : std::nullopt;
    setShowingDeleteConfirmation(false);
    if (path) table->commitEditingStyleForRowAtIndexPath(*path);
}

// Sets the flags directly, so a subclass's setSelectedAnimated or setHighlightedAnimated is not
// run. Text, image, accessory and editing state are left as they were, so whoever fills the cell
// again must overwrite them.
void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    setShowingDeleteConfirmation(false);
    showSelection();
    setNeedsLayout();
}

// Works from the outside in: accessory and editing controls first, then the content view from what
// they leave, then image and labels inside it. The later steps read the content view's new width,
// so the order matters.
void TableViewCell::layoutSubviews() {
    attachParts();
    Size size = bounds().size;
    for (auto* back : {backgroundView_.get(), selectedBackgroundView_.get()}) {
        if (back) back->setFrame(Rect(Point{}, size));
    }
    double reserved = 0;
    // A view of its own wins over the standard mark. One 20 wide in a 320 cell sits at x 290 and
    // reserves 30, so the content ends where it begins.
    if (accessoryView_) {
        Size a = accessoryView_->bounds().size;
        accessoryView_->setFrame(Rect(size.width - kMargin - a.width, (size.height - a.height) / 2, a.width, a.height));
        reserved = a.width + kMargin;
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        reserved = kAccessoryWidth;
    }
    const bool editControl = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    if (editControl_) {
        editControl_->setHidden(!editControl);
        editControl_->setFrame(Rect(0, 0, kEditingIndent, size.height));
    }
    if (deleteButton_) {
        // In a 320 x 44 cell this is x 250, y 7. The button lies over the content, whose width is
        // not reduced for it.
        deleteButton_->setFrame(Rect(size.width - kMargin - kDeleteButtonWidth, (size.height - kDeleteButtonHeight) / 2,
                                     kDeleteButtonWidth, kDeleteButtonHeight));
    }
    // Depends on editing alone, not on the style, so a row without an edit control is shifted too
    // and its text stays in line with its neighbours. A 320 cell with a standard mark gets content
    // 258 wide at x 32.
    double indent = editing_ ? kEditingIndent : 0;
    contentView_->setFrame(Rect(indent, 0, std::max(0.0, size.width - reserved - indent), size.height));

    double width = contentView_->bounds().width(), height = size.height;
    double x = kMargin;
    auto image = imageView_->image();
    imageView_->setHidden(!image);
    if (image) {
        Size s = image->size();
        // Only the height is capped; the width stays. A 60 x 80 image in a 44-high cell gets a 60
        // x 44 frame, and the text starts at x 80.
        s.height = std::min(s.height, height);
        imageView_->setFrame(Rect(kMargin, (height - s.height) / 2, s.width, s.height));
        x = kMargin + s.width + kMargin;
    }
    double room = std::max(0.0, width - x - kMargin);
    Label& text = *textLabel_;
    text.setHidden(text.text().empty());
    if (detailTextLabel_) detailTextLabel_->setHidden(detailTextLabel_->text().empty());
    double textHeight = text.font().lineHeight();
    switch (style_) {
        case TableViewCellStyle::Default: text.setFrame(Rect(x, 0, room, height)); break;
        case TableViewCellStyle::Subtitle: {
            double detailHeight = detailTextLabel_->font().lineHeight();
            // With line heights of 22 and 18 in a 44-high cell, top is 2 and the detail starts at
            // 24. A pair taller than the cell gives a negative top and sticks out equally above
            // and below.
            double top = (height - textHeight - detailHeight) / 2;
            text.setFrame(Rect(x, top, room, textHeight));
            detailTextLabel_->setFrame(Rect(x, top + textHeight, room, detailHeight));
            break;
        }
        case TableViewCellStyle::Value1: {
            // The text is measured first and the detail gets what is left. With content 290 wide
            // and no image, room is 270; a text of 100 leaves 160, so a detail wanting 200 is cut
            // to 160 and starts at 120, 10 after the text.
            double textWidth = std::min(text.sizeThatFits({room, height}).width, room);
            double detailRoom = std::max(0.0, room - textWidth - kMargin);
            double detailWidth = std::min(detailTextLabel_->sizeThatFits({detailRoom, height}).width, detailRoom);
            double detailHeight = detailTextLabel_->font().lineHeight();
            text.setFrame(Rect(x, (height - textHeight) / 2, textWidth, textHeight));
            detailTextLabel_->setFrame(
                Rect(width - kMargin - detailWidth, (height - detailHeight) / 2, detailWidth, detailHeight));
            break;
        }
        case TableViewCellStyle::Value2: {
            // The text column has a fixed width, so details line up from row to row. With content
            // 290 wide and no image the detail starts at 83 and is 197 wide, ending 10 short of
            // the edge.
            constexpr double kTextWidth = 67, kGap = 6;
            double detailHeight = detailTextLabel_->font().lineHeight();
            text.setFrame(Rect(x, (height - textHeight) / 2, kTextWidth, textHeight));
            detailTextLabel_->setFrame(Rect(x + kTextWidth + kGap, (height - detailHeight) / 2,
                                            std::max(0.0, room - kTextWidth - kGap), detailHeight));
            break;
        }
    }
}

void TableViewCell::dumpFields(std::vector<std::string>& fields) const {
    View::dumpFields(fields);
    // The mark is named only where layoutSubviews would reserve room for it, that is, when no
    // accessory view replaces it.
    if (!accessoryView_ && accessoryType_ != TableViewCellAccessoryType::None) {
        fields.push_back(std::string("accessory=") + accessoryName(accessoryType_));
    }
    if (selected_) fields.push_back("selected");
    if (highlighted_) fields.push_back("highlighted");
    if (editing_) fields.push_back("editing");
}

}  // namespace platform
