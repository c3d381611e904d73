// The app's audio session: the category the app plays sound in and whether
// the session is active. Nothing is routed anywhere on this device; the
// session keeps what it was told, for the player and for tests. Main thread.
#pragma once

#include <string>

namespace platform {

class AudioSession {
public:
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";

    static AudioSession& sharedInstance();

    const std::string& category() const { return category_; }
    void setCategory(std::string category) { category_ = std::move(category); }
    bool isActive() const { return active_; }
    void setActive(bool active) {
        active_ = active;
        if (active) ++activations_;
    }
    // How many times the session was made active.
    int activationCount() const { return activations_; }

    // Back to the launch state (between tests).
    void reset();

private:
    std::string category_ = kCategorySoloAmbient;
    bool active_ = false;
    int activations_ = 0;
};

}  // namespace platform
