// FocusProvider: the focus-list request.
#include "Service/FocusProvider.h"

#include "Service/FocusProviderProtocol.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"

// Builds the focus address and passes it to runRequest with the focus parser and the protocol's
// callbacks. The request takes no arguments, and the server part is read anew for every call.
std::string FocusProvider::focusAddress() {
    return KelvaroService::catalogueServer() + "/?" + KelvaroService::kClientQuery + "&src=focus";
}

void FocusProvider::getFocusItems() {
    using P = FocusProviderProtocol;
    runRequest(focusAddress(), exchangeFor<P>(&P::providerWillGetFocusItems, &KelvaroJSONParser::parseKelvaroFocusFromResponse,
                                              &P::providerDidGetFocusItems, &P::providerFailGetFocusItems));
}
