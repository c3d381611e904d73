// CommentProvider: the comment-page request.
#include "Service/CommentProvider.h"

#include "platform/foundation/Text.h"

#include "Service/CommentProviderProtocol.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"

// Builds one comment-page address and passes it to runRequest with the parser and callbacks. The
// media id is escaped so that an "&" inside it cannot start another parameter. The size comes
// before the index in the arguments but after it in the address: size 20 and index 2 give
// "&page=2&pagesize=20".
void CommentProvider::loadCommentListPageSizeIndexOfPage(const std::string& mediaId, int pageSize, int pageIndex) {
    const std::string address = KelvaroService::catalogueServer() + "/vote/?" + KelvaroService::kClientQuery +
                                "&votetype=mediawonder&id=" + platform::Text::escapeQueryValue(mediaId) +
                                "&page=" + std::to_string(pageIndex) + "&pagesize=" + std::to_string(pageSize);
    using P = CommentProviderProtocol;
    runRequest(address, exchangeFor<P>(&P::providerWillGetCommentList, &KelvaroJSONParser::parseKelvaroCommentsItems,
                                       &P::providerDidGetCommentList, &P::providerFailGetCommentList));
}
