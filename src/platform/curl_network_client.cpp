// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/curl_transport.h"
#include "platform/network_client.h"

namespace tb {

// Builds the libcurl transport and hands it to the caller as a plain NetTransport.
std::unique_ptr<NetTransport> makeNetworkClient() { return std::make_unique<CurlTransport>(); }

}  // namespace tb
