// HistoryViewControllerStandIn: the play history screen until it is built.
#pragma once

#include "browse/StandInViewController.h"

class HistoryViewControllerStandIn : public StandInViewController {
public:
    HistoryViewControllerStandIn();
};
