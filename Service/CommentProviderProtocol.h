// CommentProviderProtocol: what the comment provider tells its caller: the request
// started, the comment page (nothing for an unusable answer), or the
// standard network error. A caller implements all three.
#pragma once

#include <memory>

#include "Service/ProviderDelegate.h"
#include "platform/foundation/Error.h"

class KelvaroComments;
class ProviderBase;

class CommentProviderProtocol : public virtual ProviderDelegate {
public:
    virtual void providerWillGetCommentList(ProviderBase& provider) = 0;
    virtual void providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) = 0;
    virtual void providerFailGetCommentList(const platform::Error& error) = 0;
};
