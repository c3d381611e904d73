// The object a layout file is loaded for (normally a view controller): it
// receives the views the file names as outlets and wires the actions the file
// names to its controls. Each answers an error text when it does not know the
// name or cannot take the view, which fails the load with that text.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Control;
class View;

class LayoutOwner {
public:
    virtual ~LayoutOwner() = default;
    virtual std::optional<std::string> connectOutlet(const std::string& name, const std::shared_ptr<View>& view) = 0;
    virtual std::optional<std::string> connectAction(const std::string& name, Control& control, unsigned events) = 0;
};

}  // namespace platform
