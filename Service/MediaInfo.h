// MediaInfo: a download request that the detail screen or the episode picker
// fills and hands to the download manager, which copies it into a new task.
// Texts left unset stay nothing (`taskId` for a movie, `imageUrl` for an episode).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MediaInfo {
public:
    const std::optional<std::string>& movieid() const { return movieid_; }
    void setMovieid(std::optional<std::string> v) { movieid_ = std::move(v); }
    const std::optional<std::string>& medianame() const { return medianame_; }
    void setMedianame(std::optional<std::string> v) { medianame_ = std::move(v); }
    const std::optional<std::string>& hashid() const { return hashid_; }
    void setHashid(std::optional<std::string> v) { hashid_ = std::move(v); }
    const std::optional<std::string>& downloadUrl() const { return downloadUrl_; }
    void setDownloadUrl(std::optional<std::string> v) { downloadUrl_ = std::move(v); }
    const std::optional<std::string>& mediaType() const { return mediaType_; }
    void setMediaType(std::optional<std::string> v) { mediaType_ = std::move(v); }
    const std::optional<std::string>& taskId() const { return taskId_; }
    void setTaskId(std::optional<std::string> v) { taskId_ = std::move(v); }
    const std::optional<std::string>& imageUrl() const { return imageUrl_; }
    void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
    const std::optional<std::string>& pUrl() const { return pUrl_; }
    void setPUrl(std::optional<std::string> v) { pUrl_ = std::move(v); }
    float mediaSize() const { return mediaSize_; }
    void setMediaSize(float v) { mediaSize_ = v; }

private:
    std::optional<std::string> movieid_;
    std::optional<std::string> medianame_;
    std::optional<std::string> hashid_;
    std::optional<std::string> downloadUrl_;
    std::optional<std::string> mediaType_;
    std::optional<std::string> taskId_;
    std::optional<std::string> imageUrl_;
    std::optional<std::string> pUrl_;
    float mediaSize_ = 0.0f;
};
