// The base of everything that takes part in event handling: views, view
// controllers. A responder hands touches it does not handle to its next
// responder (a view's controller when it is the controller's root view, else
// its superview). One responder at a time may be the first responder, the one
// that takes typed text (an editable text view, a search field).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Touch.h"

namespace platform {

class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // Touch hooks; the defaults pass the touches on to the next responder.
    // An ended touch that the last responder of the chain passes on to nobody
    // is counted in unansweredTouches(): nothing on its way took it.
    static unsigned long unansweredTouches();
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    // First responder. becomeFirstResponder answers false when the responder
    // cannot become it; the previous one is asked to resign first.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

    // Typed text for the first responder (the keyboard). Responders that take
    // text answer true from acceptsText and receive it in insertText.
    virtual bool acceptsText() const { return false; }
    virtual void insertText(const std::string& text) { (void)text; }

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

protected:
    // Hooks around gaining and losing first-responder status.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace platform
