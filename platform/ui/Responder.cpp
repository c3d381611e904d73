// The responder chain's default touch forwarding and the first responder.
#include "platform/ui/Responder.h"

namespace platform {

namespace {
// The first responder of the key window. Main thread only, like all UI state.
std::weak_ptr<Responder>& firstResponderSlot() {
    // Created on first use. Being weak, it does not keep the responder alive; one that is
    // destroyed while first reads as none.
    static std::weak_ptr<Responder> slot;
    return slot;
}
unsigned long gUnanswered = 0;
}  // namespace

Responder::~Responder() = default;

unsigned long Responder::unansweredTouches() { return gUnanswered; }

void Responder::touchesBegan(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesBegan(touches);
}
void Responder::touchesMoved(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesMoved(touches);
}
void Responder::touchesEnded(const std::vector<Touch>& touches) {
    // Only the end of a touch is counted, not its begin, move or cancel. A call adds one, whatever
    // the number of touches in it.
    if (auto next = nextResponder())
        next->touchesEnded(touches);
    else
        ++gUnanswered;
}
void Responder::touchesCancelled(const std::vector<Touch>& touches) {
    if (auto next = nextResponder()) next->touchesCancelled(touches);
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = firstResponderSlot().lock()) {
        // The current one may refuse, and then keeps its status. Its resign hook runs before the
        // new one's become hook.
        if (!current->resignFirstResponder()) return false;
    }
    // Set before the hook, so that isFirstResponder() is already true inside it. Needs a responder
    // owned by a shared_ptr, or the slot stays empty.
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // Emptied before the hook, which therefore sees no first responder.
    firstResponderSlot().reset();
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const {
    return firstResponderSlot().lock().get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponderSlot().lock(); }

}  // namespace platform
