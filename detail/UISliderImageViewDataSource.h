// UISliderImageViewDataSource: where the stills strip gets its pictures: the
// addresses of the small pictures, in the order they are shown.
#pragma once

#include <string>
#include <vector>

class UISliderImageViewDataSource {
public:
    virtual ~UISliderImageViewDataSource() = default;
    virtual std::vector<std::string> smallPictures() = 0;
};
