// The feedback result overlay: its view comes from its layout file.
#include "browse/FeedBackResultViewController.h"

FeedBackResultViewController::FeedBackResultViewController() : platform::ViewController(kNibName) {}
