// DownloadViewControllerStandIn: the stand-in download page.
#include "browse/DownloadViewControllerStandIn.h"

DownloadViewControllerStandIn::DownloadViewControllerStandIn() : StandInViewController("下载管理即将开放") {}
