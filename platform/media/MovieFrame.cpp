// MovieFrame: a reference to a decoded picture and its conversion to RGBA.
#include "platform/media/MovieFrame.h"

#include <utility>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace platform {

MovieFrame::MovieFrame(const AVFrame* frame, double time)
    : frame_(frame ? av_frame_clone(frame) : nullptr), time_(time) {}

MovieFrame::~MovieFrame() { av_frame_free(&frame_); }

MovieFrame::MovieFrame(MovieFrame&& other) noexcept
    : frame_(std::exchange(other.frame_, nullptr)), time_(other.time_) {}

MovieFrame& MovieFrame::operator=(MovieFrame&& other) noexcept {
    if (this != &other) {
        av_frame_free(&frame_);
        frame_ = std::exchange(other.frame_, nullptr);
        time_ = other.time_;
    }
    return *this;
}

int MovieFrame::width() const { return frame_ ? frame_->width : 0; }
int MovieFrame::height() const { return frame_ ? frame_->height : 0; }

namespace {

// The scaler of the thread that converts, kept from frame to frame: it is
// made again only when the pictures' size or format changes.
struct Scaler {
    SwsContext* context = nullptr;
    ~Scaler() { sws_freeContext(context); }
};

SwsContext* scalerFor(int w, int h, AVPixelFormat format) {
    thread_local Scaler scaler;
    scaler.context = sws_getCachedContext(scaler.context, w, h, format, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr);
    return scaler.context;
}

}  // namespace

Bitmap MovieFrame::bitmap() const {
    if (!frame_ || frame_->width <= 0 || frame_->height <= 0) return {};
    const int w = frame_->width, h = frame_->height;
    SwsContext* sws = scalerFor(w, h, static_cast<AVPixelFormat>(frame_->format));
    if (!sws) return {};
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    const int rows = sws_scale(sws, frame_->data, frame_->linesize, 0, h, dst, dstStride);
    if (rows != h) return {};
    return Bitmap(w, h, std::move(rgba));
}

}  // namespace platform
