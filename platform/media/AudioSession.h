// The app's audio session: the category the app plays sound in, whether the
// session is active, and the device's ring/silent switch. As on the phone, the
// silent switch silences the app's sound unless its category is playback;
// the movie player's sound output follows that. Main thread.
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
    // The device's ring/silent switch (off: the ringer sounds).
    bool isSilentSwitchOn() const { return silentSwitch_; }
    void setSilentSwitchOn(bool on) { silentSwitch_ = on; }
    // The app's sound is not heard: the switch is on and the category is not playback.
    bool silencesSound() const { return silentSwitch_ && category_ != kCategoryPlayback; }

    // Back to the launch state (between tests).
    void reset();

private:
    std::string category_ = kCategorySoloAmbient;
    bool active_ = false;
    int activations_ = 0;
    bool silentSwitch_ = false;
};

}  // namespace platform
