// HomePagePort: what the application delegate asks of its root screen beyond
// being a screen: request the focus list again.
#pragma once

class HomePagePort {
public:
    virtual ~HomePagePort() = default;
    virtual void loadFousItems() = 0;
};
