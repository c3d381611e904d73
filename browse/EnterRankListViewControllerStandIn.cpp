// EnterRankListViewControllerStandIn: the stand-in for the rank lists screen.
#include "browse/EnterRankListViewControllerStandIn.h"

EnterRankListViewControllerStandIn::EnterRankListViewControllerStandIn() : StandInViewController("排行榜即将开放") {}
