// UIStillsWallViewDataSource: where the stills wall gets its pictures: the
// small and the large addresses, index-aligned.
#pragma once

#include <string>
#include <vector>

class UIStillsWallViewDataSource {
public:
    virtual ~UIStillsWallViewDataSource() = default;
    virtual std::vector<std::string> littlePictures() = 0;
    virtual std::vector<std::string> bigPictures() = 0;
};
