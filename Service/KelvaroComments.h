// KelvaroComments: one page of comments: its page number, the total number of
// comments on the server (`num`) and the page's comments in answer order.
// Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroComment.h"
#include "platform/foundation/ArchiveRegistry.h"

class KelvaroComments : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroComments> decode(platform::KeyedUnarchiver& coder);

    int32_t pagenum() const { return pagenum_; }
    void setPagenum(int32_t v) { pagenum_ = v; }
    int32_t num() const { return num_; }
    void setNum(int32_t v) { num_ = v; }
    const std::vector<std::shared_ptr<KelvaroComment>>& content() const { return content_; }
    void setContent(std::vector<std::shared_ptr<KelvaroComment>> v) { content_ = std::move(v); }
    std::vector<std::shared_ptr<KelvaroComment>>& content() { return content_; }

private:
    int32_t pagenum_ = 0;
    int32_t num_ = 0;
    std::vector<std::shared_ptr<KelvaroComment>> content_;
};
