// The movie player: plays one address (an HLS playlist, with or without byte
// ranges, or a plain file, over http or https) on loading threads of its own
// (MovieLoader), with its sound through the sound output (AudioOutput). While
// the sound plays, the playback time is the time of the sound heard and the
// pictures follow it; without sound (or once it is over) the time advances
// with the app's clock. When the buffer runs dry the player stalls (load state
// playable | stalled) until it has caught up again. The current decoded
// picture is what its view draws, under the view's standard controls (done,
// play/pause, elapsed and remaining time, the scrubber).
//
// It tells what happens through the notification centre, always on the main
// thread and with the player as the object: load state, playback state,
// media types and duration available, and playback did finish with its
// reason (kFinishReasonUserInfoKey: ended, playback error, user exited).
//
// Under a manual clock (tests, scripts) the app's clock leads: each step of
// the clock waits (for a bounded real time) for the pictures and the sound it
// needs and lets the sound output play up to the new time, so playback time
// and the sound played follow the clock exactly as long as the stream can be
// read. The audio session's category and the silent switch decide whether
// the sound is heard. Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/media/MovieAccessLogEvent.h"

namespace platform {

class AudioOutput;
class Image;
class MovieFrame;
class MovieLoader;
class MoviePlayerView;

enum MovieLoadState : unsigned {
    MovieLoadStateUnknown = 0,
    MovieLoadStatePlayable = 1 << 0,
    MovieLoadStatePlaythroughOK = 1 << 1,
    MovieLoadStateStalled = 1 << 2,
};

enum class MoviePlaybackState {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    Interrupted = 3,
    SeekingForward = 4,
    SeekingBackward = 5,
};

enum class MovieFinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
public:
    static constexpr const char* kPlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kLoadStateDidChangeNotification = "MoviePlayerLoadStateDidChangeNotification";
    static constexpr const char* kPlaybackStateDidChangeNotification = "MoviePlayerPlaybackStateDidChangeNotification";
    static constexpr const char* kMediaTypesAvailableNotification = "MovieMediaTypesAvailableNotification";
    static constexpr const char* kDurationAvailableNotification = "MovieDurationAvailableNotification";
    static constexpr const char* kFinishReasonUserInfoKey = "MoviePlayerPlaybackDidFinishReasonUserInfoKey";

    // Pictures ahead of the playback time needed to play on (or to leave a stall).
    static constexpr double kPlaythroughSeconds = 1.0;
    // How often the playback time is advanced.
    static constexpr double kTickSeconds = 0.1;
    // Under a manual clock: how long one step waits for the pictures it needs.
    static constexpr double kManualClockWaitSeconds = 3.0;

    static std::shared_ptr<MoviePlayerController> create();
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    const std::string& contentURL() const { return contentURL_; }
    // A new address stops what plays.
    void setContentURL(std::string url);
    double initialPlaybackTime() const { return initialPlaybackTime_; }
    void setInitialPlaybackTime(double seconds) { initialPlaybackTime_ = seconds; }

    // Starts (loading from the initial playback time) or resumes.
    void play();
    void pause();
    // Seeking as the scrubber does it: the playback state becomes seeking
    // forward or backward (playback stops meanwhile) until endSeeking(),
    // which goes back to playing or paused as before.
    void beginSeekingForward();
    void beginSeekingBackward();
    void endSeeking();
    // Stops playing and loading; posts no finish.
    void stop();

    double currentPlaybackTime() const;
    // Moves playback there (the buffer is loaded anew from that time).
    void setCurrentPlaybackTime(double seconds);
    // How far the decoded pictures reach.
    double playableDuration() const;
    // 0 until the stream tells it.
    double duration() const { return duration_; }
    unsigned loadState() const { return loadState_; }
    MoviePlaybackState playbackState() const { return playbackState_; }
    const std::vector<MovieAccessLogEvent>& accessLog() const { return accessLog_; }

    bool isFullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }

    // The player's view: the current picture and the controls.
    std::shared_ptr<MoviePlayerView> view();
    // The current picture (nullptr before the first) and its time.
    std::shared_ptr<Image> currentImage() const;
    std::optional<double> currentFrameTime() const;
    // The sound output while the movie has sound (nullptr otherwise).
    const std::shared_ptr<AudioOutput>& audioOutput() const { return audio_; }

    // The done control: stops and finishes with "user exited".
    void done();

private:
    MoviePlayerController() = default;
    void startLoading(double from);
    void beginSeeking(MoviePlaybackState direction);
    // Starts or stops the playback time advancing (the ticker).
    void startTicking();
    // Gives the sound output the player's state: playing, muted, limit.
    void syncAudio();
    bool audioLeads() const;
    void tick();
    // Looks at the loader: first buffer, stalls, duration, end and failure.
    void check();
    void showFramesUpTo(double seconds);
    // Playback time runs from an anchor: the position and the clock's time
    // when it last started to advance.
    void anchor();
    bool isAdvancing() const;
    void setLoadState(unsigned state);
    void setPlaybackState(MoviePlaybackState state);
    void finish(MovieFinishReason reason);
    void post(const char* name, Value userInfo = Value());

    std::string contentURL_;
    double initialPlaybackTime_ = 0;
    double currentTime_ = 0;
    double duration_ = 0;
    double anchorTime_ = 0;
    double anchorClock_ = 0;
    unsigned loadState_ = MovieLoadStateUnknown;
    MoviePlaybackState playbackState_ = MoviePlaybackState::Stopped;
    bool fullscreen_ = false;
    bool opened_ = false;  // duration and media types told for this load
    bool finished_ = false;
    bool audioAttached_ = false;  // the current loader was given the sound output
    bool audioLed_ = false;       // the last step took its time from the sound
    double loadStart_ = 0;
    MoviePlaybackState stateBeforeSeeking_ = MoviePlaybackState::Paused;
    std::unique_ptr<MovieLoader> loader_;
    std::shared_ptr<AudioOutput> audio_;
    std::shared_ptr<bool> checkPending_;
    Timer ticker_;
    std::vector<MovieAccessLogEvent> accessLog_;
    std::shared_ptr<MoviePlayerView> view_;
    std::unique_ptr<MovieFrame> frame_;
    mutable std::shared_ptr<Image> image_;  // frame_ as a picture, made when first asked for
};

}  // namespace platform
