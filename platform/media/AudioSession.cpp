// AudioSession: the one session of the process.
#include "platform/media/AudioSession.h"

namespace platform {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession session;
    return session;
}

void AudioSession::reset() { *this = AudioSession(); }

}  // namespace platform
