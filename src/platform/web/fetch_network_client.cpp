// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/network_client.h"
#include "platform/web/fetch_transport.h"

namespace tb {

// Builds the fetch transport as the network client, owned by the caller.
std::unique_ptr<NetTransport> makeNetworkClient() { return std::make_unique<FetchTransport>(); }

}  // namespace tb
