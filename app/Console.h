// The device console's command interpreter: reads one command per line, runs
// it against the application on the platform layer, lets the main loop settle
// and prints the screen. Later parts of the client add their own commands with
// addCommand. An unknown command, or a target that is not on the screen, gets
// one line saying so and changes nothing.
//
// As a phone's UI test runner does, it lets running animations and screen
// changes finish before each command (up to kMotionBound). A target named by
// #TAG or text is the front-most visible view that a finger at its place
// touches (the answer names the other visible matches); a tap that nothing
// takes says so.
//
// Built-in commands: tap TEXT|#TAG|X,Y, type TEXT, clear, search, drag
// TEXT|#TAG|X,Y DX DY, swipe TEXT|#TAG|X,Y DX DY, fill FIELD TEXT, submit [N],
// back, alert N, network wifi|cellular|none, rotate portrait|left|right, home,
// return, lock, push JSON, wait SECONDS, dump, screenshot FILE.png, pinch
// TARGET SCALE, doubletap TARGET, turn TARGET RADIANS..., help, quit. With a
// shots folder set, every command also writes the screen as DIR/001.png,
// DIR/002.png, ...
#pragma once

#include <functional>
#include <iosfwd>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Console {
public:
    // A command's work; it writes its one-line answer with say().
    using Handler = std::function<void(Console& console, const std::string& arguments)>;

    explicit Console(std::ostream& out);

    void addCommand(const std::string& name, const std::string& usage, const std::string& help, Handler handler);

    // Runs one line. Answers false once the console should stop (quit).
    bool execute(const std::string& line);
    // Runs lines until quit or the end of the input; the exit code (0).
    int run(std::istream& in, bool prompt = false);

    void say(const std::string& text);
    // One line per command, "usage - what it does", in the order added.
    void listCommands();
    std::ostream& out() { return out_; }
    // Runs the main loop until nothing is ready.
    void settle();
    // Before each command: lets the animations and screen changes under way
    // finish (ScreenMotion), for at most kMotionBound seconds, as a phone's UI
    // test runner waits for the app to be idle before it touches the screen.
    static constexpr double kMotionBound = 2.0;
    void letMotionFinish();

    // After every command, the screen is written to the folder as NNN.png.
    void setShotsFolder(std::filesystem::path folder) { shots_ = std::move(folder); }
    // Writes the screen as a PNG and says which file (or the one-line problem).
    bool writeShot(const std::filesystem::path& file);

private:
    struct Command {
        std::string usage;
        std::string help;
        Handler handler;
        bool printsScreen = true;
    };
    void addBuiltins();
    void printScreen();

    std::ostream& out_;
    std::map<std::string, Command> commands_;
    std::vector<std::string> order_;
    std::optional<std::filesystem::path> shots_;
    int shotCount_ = 0;

    static std::string shotName(int number);
};
