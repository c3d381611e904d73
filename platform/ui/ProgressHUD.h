// The progress overlay: covers the view it is made for, with a spinning wheel
// and an optional label (bold 16 points unless told otherwise; a smaller
// details label under it). Hidden until shown; while shown it takes the
// touches meant for what lies under it. Shown under a landscape screen, an
// overlay that covers its view covers the sideways screen instead.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform {

class ProgressHUD : public View {
public:
    // Over the view: the view's bounds as frame. Add it to the view yourself.
    explicit ProgressHUD(const View& over);

    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text) { labelText_ = std::move(text); }
    const Font& labelFont() const { return labelFont_; }
    void setLabelFont(Font font) { labelFont_ = std::move(font); }
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(std::string text) { detailsText_ = std::move(text); }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }

    void show(bool animated);
    void hide(bool animated);
    bool isShown() const { return !isHidden(); }

    std::string kind() const override { return "ProgressHUD"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    std::optional<std::string> displayedText() const override;

private:
    std::string labelText_;
    Font labelFont_ = Font::boldSystemFontOfSize(16);
    std::string detailsText_;
    bool removeOnHide_ = false;
};

}  // namespace platform
