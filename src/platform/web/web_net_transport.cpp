// The SDL backend's network transport in the browser: its fetch, in place of
// the desktop's libcurl (sdl/sdl_net_transport.cpp).
#include "platform/sdl/sdl_backend.h"
#include "platform/web/fetch_transport.h"

namespace tb {

std::unique_ptr<NetTransport> SdlBackend::makeNetTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace tb
