// FocusProvider: the provider of the home page's focus list ("FOCUS__KEY"):
// GET "/" on the catalogue server with the client query and "src=focus",
// answered to a FocusProviderProtocol with KelvaroFocus records.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class FocusProvider : public ProviderBase {
public:
    // The request for the current delegate (set by the facade).
    void getFocusItems();

    // The address of the focus request on the configured catalogue server.
    static std::string focusAddress();
};
