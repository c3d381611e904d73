// StandInViewController: the base of the screens that stand in for catalogue
// screens not built yet. It is a CommonViewController built in code (so it
// has the app's look and the left button its opener chose through
// leftTitle), showing one centred line that says what will be here. The
// opener sets the title.
#pragma once

#include <memory>
#include <string>

#include "ui/common/CommonViewController.h"

namespace platform {
class Label;
}

class StandInViewController : public CommonViewController {
public:
    // notice: the line shown in the middle of the screen.
    explicit StandInViewController(std::string notice);

    void loadView() override;

    const std::string& notice() const { return notice_; }

protected:
    // The centred line; nullptr before the view is loaded.
    const std::shared_ptr<platform::Label>& noticeLabel() const { return noticeLabel_; }

private:
    std::string notice_;
    std::shared_ptr<platform::Label> noticeLabel_;
};
