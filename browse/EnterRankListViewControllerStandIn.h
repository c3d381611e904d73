// EnterRankListViewControllerStandIn: the rank lists screen until it is built.
#pragma once

#include "browse/StandInViewController.h"

class EnterRankListViewControllerStandIn : public StandInViewController {
public:
    EnterRankListViewControllerStandIn();
};
