// AppSettingViewControllerStandIn: the settings screen until it is built.
#pragma once

#include "browse/StandInViewController.h"

class AppSettingViewControllerStandIn : public StandInViewController {
public:
    AppSettingViewControllerStandIn();
};
