// UINetworkDisconnectionView: the placeholder shown in place of a list when
// the network is gone (the focus pager, the rank lists): the "no network"
// picture and the prompt to check the network and come back.
#pragma once

#include <memory>

#include "platform/ui/View.h"

class UINetworkDisconnectionView : public platform::View {
public:
    static constexpr const char* kPromptText = "检查网络后，重新进入";

    // The placeholder, built whole, in the given frame.
    static std::shared_ptr<UINetworkDisconnectionView> initWithFrame(platform::Rect frame);

    explicit UINetworkDisconnectionView(platform::Rect frame) : View(frame) {}

private:
    void build();
};
