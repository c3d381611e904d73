// The spinning wheel: started and stopped, hidden while stopped unless told
// otherwise. 37 points square in the large style, 20 otherwise.
#pragma once

#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) { style_ = style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    std::string kind() const override { return "ActivityIndicator"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    ActivityIndicatorViewStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace platform
