// NewSearchViewControllerStandIn: the stand-in search results.
#include "browse/NewSearchViewControllerStandIn.h"

NewSearchViewControllerStandIn::NewSearchViewControllerStandIn() : StandInViewController("搜索结果即将开放") {}
