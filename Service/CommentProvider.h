// CommentProvider: the provider of comment-page requests ("COMMENT_KEY"):
// "/vote/" with the media id, page and page size, answered to a
// CommentProviderProtocol with a KelvaroComments page.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class CommentProvider : public ProviderBase {
public:
    // One comment page of the media id, for the current delegate.
    void loadCommentListPageSizeIndexOfPage(const std::string& mediaId, int pageSize, int pageIndex);
};
