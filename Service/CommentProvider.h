// CommentProvider: the provider of comment-page requests ("COMMENT_KEY"),
// answered to a CommentProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class CommentProvider : public ProviderBase {};
