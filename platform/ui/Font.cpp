// Font construction by name and the font's dump text.
#include "platform/ui/Font.h"

#include "platform/foundation/Value.h"

namespace platform {

Font Font::fontWithNameSize(const std::string& name, double size) {
    bool bold = name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos;
    return Font(name, size, bold);
}

std::string Font::describe() const {
    std::string size = value::formatDouble(size_);
    if (name_ == "Helvetica") return "system " + size;
    if (name_ == "Helvetica-Bold") return "bold " + size;
    return name_ + " " + size;
}

}  // namespace platform
