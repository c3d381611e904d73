// CommonCell: the shared look of the app's small table rows (filter, filter
// detail, filter history, rank-list entrance; the play-history row derives
// from it): grey bold text, an orange detail, the arrow at the right, a beige
// selected background and the separator line at the bottom.
#pragma once

#include <string>

#include "platform/ui/TableViewCell.h"

class CommonCell : public platform::TableViewCell {
public:
    // Built whole in the platform's cell style, at the platform's default size.
    CommonCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
};
