// ProviderDelegate: what every provider's delegate is, whatever its protocol.
// The facade stores the caller in a provider under this type; a provider
// speaks to it through its own protocol. Protocols derive from it virtually,
// so an object that answers several kinds of request is one delegate.
#pragma once

class ProviderDelegate {
public:
    virtual ~ProviderDelegate() = default;
};
