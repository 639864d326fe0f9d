// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The build's real network client: libcurl on the desktop
// (curl_network_client.cpp), the browser's fetch in the browser build
// (web/fetch_network_client.cpp).
#include <memory>

#include "platform/net.h"

namespace tb {

std::unique_ptr<NetTransport> makeNetworkClient();

}  // namespace tb
