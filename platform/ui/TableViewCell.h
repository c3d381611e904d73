// One row of a table: a content view holding an image view and a text label
// (plus a detail label in the subtitle and value styles), an accessory (a
// standard mark or a view of its own), background views for the normal and the
// selected look, and the selected, highlighted and editing states. Subclasses
// add views to the content view, override layoutSubviews after calling the
// base's, or react to setSelectedAnimated.
//
// Default layout (the content view is the cell less the accessory's place, and
// moved right while editing): the image at its own size 10 points in, centred
// vertically; the labels after it, 10 points apart. Default style: the text
// fills the rest. Subtitle: the text above the detail, centred as a pair.
// Value 1: the text at the left, the detail right-aligned at the right, both
// at their own width. Value 2: a 67-point right-aligned text, then the detail.
// Labels without text and an image view without an image are hidden.
//
// Editing: while its table is edited, a row whose editing style is not none
// shows its edit control in the indent at its left (TableViewCellEditControl:
// the round minus of a row that can be deleted). A tap on the minus shows the
// row's delete button ("删除", at the right, over the content); a tap on that
// button asks the table to commit the deletion (its data source's commit),
// and a second tap on the minus hides it again. One row of a table shows its
// delete button at a time; leaving the editing or reusing the row hides it.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

class TableViewCellEditControl;

class TableViewCell : public View {
public:
    static constexpr double kDefaultWidth = 320;
    static constexpr double kDefaultHeight = 44;
    // The room a standard accessory mark takes at the right, and the shift of
    // the content while editing (the editing control's place).
    static constexpr double kAccessoryWidth = 30;
    static constexpr double kEditingIndent = 32;
    static constexpr const char* kDeleteConfirmationTitle = "删除";
    static constexpr double kDeleteButtonWidth = 60, kDeleteButtonHeight = 30;

    // A cell of 320 x 44 at (0, 0).
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // nullptr in the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of its own in place of the standard mark (nullptr: none).
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    // Behind the content; the selected one shows while selected or
    // highlighted, unless the selection style is none.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelectedAnimated(selected, false); }
    virtual void setSelectedAnimated(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlightedAnimated(highlighted, false); }
    virtual void setHighlightedAnimated(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    virtual void setEditingAnimated(bool editing, bool animated);
    // What the edit control offers; set by the table from its delegate.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle style);
    bool showingDeleteConfirmation() const { return showingDeleteConfirmation_; }
    // Shows or hides the delete button (shown only while editing a row that
    // can be deleted); showing it hides the other rows' buttons.
    void setShowingDeleteConfirmation(bool showing);
    // Made at the first editing; nullptr before.
    const std::shared_ptr<TableViewCellEditControl>& editControl() const { return editControl_; }
    const std::shared_ptr<View>& deleteConfirmationButton() const { return deleteButton_; }

    // Called by the table before handing the cell out again: clears the
    // selected and highlighted states.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    std::shared_ptr<View> hitTest(Point point) override;

    std::string kind() const override { return "TableViewCell"; }
    void dumpFields(std::vector<std::string>& fields) const override;

protected:
    void didMoveToSuperview() override;

private:
    // Puts the parts in the cell. A view cannot take subviews before it is
    // owned by a shared_ptr, so this runs at the first use, not in the
    // constructor.
    void attachParts();
    void placeSubview(std::shared_ptr<View>& slot, std::shared_ptr<View> view, size_t index);
    void showSelection();
    void makeEditingViews();
    void confirmDeletion();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool partsAttached_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    bool showingDeleteConfirmation_ = false;
    std::shared_ptr<TableViewCellEditControl> editControl_;
    std::shared_ptr<View> deleteButton_;
};

}  // namespace platform
