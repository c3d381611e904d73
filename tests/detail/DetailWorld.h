// DetailWorld: the detail page's tests' small world: the client world with a
// window whose root is a navigation controller over a plain page, on which
// detail pages are pushed.
#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"
#include "ui/common/CommonViewController.h"

class DetailWorld : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        root = std::make_shared<CommonViewController>();
        navigation = platform::NavigationController::initWithRootViewController(root);
        window = std::make_shared<platform::Window>(platform::Screen::bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        navigation.reset();
        root.reset();
        ClientWorld::TearDown();
    }

    std::shared_ptr<CommonViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::Window> window;
};
