// The SDL backend's network transport on the desktop: libcurl (the browser
// build puts its fetch here instead, web/web_net_transport.cpp).
#include "platform/curl_transport.h"
#include "platform/sdl/sdl_backend.h"

namespace tb {

std::unique_ptr<NetTransport> SdlBackend::makeNetTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace tb
