// FeedBackProvider: the provider of the feedback address request
// ("FEEDBACK_KEY"). It speaks no protocol and no screen asks it.
#pragma once

#include "Service/ProviderBase.h"

class FeedBackProvider : public ProviderBase {};
