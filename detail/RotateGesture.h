// RotateGesture: the photo page's two-finger turn; it is never held back by
// another recogniser and holds back every other one.
#pragma once

#include "platform/ui/RotationGestureRecognizer.h"

class RotateGesture : public platform::RotationGestureRecognizer {
public:
    bool canBePreventedByGestureRecognizer(const platform::GestureRecognizer& other) const override {
        (void)other;
        return false;
    }
    bool canPreventGestureRecognizer(const platform::GestureRecognizer& other) const override {
        (void)other;
        return true;
    }
};
