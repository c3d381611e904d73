// FeedBackResultViewController: the overlay that thanks the user once the
// feedback has been taken. It only supplies its view, made from the layout
// file "FeedBackResultViewController"; the feedback page keeps the view over
// itself until it is left.
#pragma once

#include "platform/ui/ViewController.h"

class FeedBackResultViewController : public platform::ViewController {
public:
    static constexpr const char* kNibName = "FeedBackResultViewController";

    FeedBackResultViewController();
};
