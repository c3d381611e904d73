// Conversion of a touch's window location into a view's coordinates.
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationInView(const View* in) const {
    return in ? in->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

Point Touch::previousLocationInView(const View* in) const {
    return in ? in->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

}  // namespace platform
