# SPDX-License-Identifier: GPL-2.0-or-later
# Copies the page's files into OUT, the service worker's cache named after a
# digest of everything it caches.
file(COPY ${PAGE}/index.html ${PAGE}/manifest.webmanifest DESTINATION ${OUT})
set(digests "${VERSION}")
foreach(name tillowby.js tillowby.wasm tillowby.data index.html manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${OUT}/${name} digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 CACHE_KEY "${digests}")
string(SUBSTRING "${CACHE_KEY}" 0 16 CACHE_KEY)
configure_file(${PAGE}/sw.js ${OUT}/sw.js @ONLY)
