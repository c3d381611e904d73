// AppSettingViewControllerStandIn: the stand-in for the settings screen.
#include "browse/AppSettingViewControllerStandIn.h"

AppSettingViewControllerStandIn::AppSettingViewControllerStandIn() : StandInViewController("设置即将开放") {}
