// ChannellViewControllerStandIn: the stand-in channel list.
#include "browse/ChannellViewControllerStandIn.h"

ChannellViewControllerStandIn::ChannellViewControllerStandIn() : StandInViewController("频道列表即将开放") {}
