// What an action sheet tells its delegate. All optional.
#pragma once

namespace platform {

// Receives a sheet's events through virtual methods with empty bodies, so a delegate overrides
// just those it needs. The forward declaration is enough for the reference parameters and avoids a
// circular include, since ActionSheet.h includes this header.
class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) { (void)sheet; (void)index; }
    virtual void actionSheetCancel(ActionSheet& sheet) { (void)sheet; }
    virtual void willPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void didPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, int index) { (void)sheet; (void)index; }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) { (void)sheet; (void)index; }
};

}  // namespace platform
