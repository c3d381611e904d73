// The one door through which the client starts short-lived background work
// (download stages, image decoding). Each task runs on its own detached thread;
// tests switch to inline mode, where start() runs the task at once on the
// caller's thread. drain() lets shutdown (and tests) wait for running workers;
// cancelAndDrain() first asks them to give up what they have left, so that a
// long task (the launch's reading of every stored download, say) does not hold
// the exit: a task that can stop early looks at cancelled() between its steps.
// Tasks must not capture anything that dies before they finish; results go back
// to the main loop with RunLoop::main().post. Safe from any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

class Workers {
public:
    // Starts the task on a new detached thread (or runs it now in inline mode).
    // False when no thread could be started; the task is then not run.
    static bool start(std::function<void()> task);

    // Inline mode: start() runs tasks on the calling thread before returning.
    static void setInline(bool inlineMode);
    static bool isInline();

    // Waits until no worker is running, at most `timeoutSeconds` of real time.
    // True when all finished.
    static bool drain(double timeoutSeconds);

    // Cancels every worker started so far (and the workers they start
    // later), then waits as drain() does. Workers started afterwards from
    // elsewhere run as usual.
    static bool cancelAndDrain(double timeoutSeconds);
    // True inside a worker once it was cancelled; false on any other thread.
    static bool cancelled();

    // Workers started and not yet finished.
    static size_t running();
};

}  // namespace platform
