// HistoryViewControllerStandIn: the stand-in for the play history screen.
#include "browse/HistoryViewControllerStandIn.h"

HistoryViewControllerStandIn::HistoryViewControllerStandIn() : StandInViewController("观看历史即将开放") {}
