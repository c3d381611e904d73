// The text form of an index path.
#include "platform/ui/IndexPath.h"

namespace platform {

std::string IndexPath::describe() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }

}  // namespace platform
