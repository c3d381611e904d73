// ConsoleFixture: a console on a small screen: a visible 320 x 480 window
// (scale 2) whose root controller's view the test fills, and run(), the
// first line of the console's answer to one command.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

class ConsoleFixture : public platform::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        platform::Screen::setSize(platform::Size{320, 480}, 2);
        controller = std::make_shared<platform::ViewController>();
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
    }

    std::string run(const std::string& command) {
        out.str("");
        console.execute(command);
        std::string text = out.str();
        return text.substr(0, text.find('\n'));
    }

    std::ostringstream out;
    Console console{out};
    std::shared_ptr<platform::ViewController> controller;
    std::shared_ptr<platform::Window> window;
};
