// DownloadProvider: the download-item request.
#include "Service/DownloadProvider.h"

#include "Service/DownloadProviderProtocol.h"
#include "Service/KelvaroJSONParser.h"

// Passes the caller's address to runRequest with the download-item parser and the protocol's
// start, answer and failure callbacks; nothing is added to the address or escaped here.
void DownloadProvider::getDownloadItem(const std::string& address) {
    using P = DownloadProviderProtocol;
    runRequest(address, exchangeFor<P>(&P::providerWillGetDownloadItem, &KelvaroJSONParser::parseKelvaroDownloadItem,
                                       &P::providerDidGetDownloadItem, &P::providerFailGetDownloadItem));
}
