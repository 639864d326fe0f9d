#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the promotion server on this machine over HTTPS, in the foreground,
# with a certificate made here (nginx and openssl from Debian; scripts/setup.sh
# installs them). Stop it with Ctrl-C (or SIGTERM to its process).
#
# Usage: server/run-local.sh [--port N] [--content DIR] [--state DIR]
#   --port N       port on 127.0.0.1 (default 8443)
#   --content DIR  the content folder: pk/settings/KEY.js and pk/files/NAME
#                  (default server/content, whose settings are the shipped defaults)
#   --state DIR    where the certificates, the configuration, the pid and the
#                  logs go (default server/local-state)
# Then point the game at it:
#   tillowby --promo-server https://127.0.0.1:8443 --promo-ca STATE/ca.pem
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
port=8443
content=$here/content
state=$here/local-state
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --content) content=$2; shift 2 ;;
    --state) state=$2; shift 2 ;;
    *) echo "run-local.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || { echo "run-local.sh: --port takes 1 to 65535" >&2; exit 2; }
[ -d "$content" ] || { echo "run-local.sh: no content folder $content" >&2; exit 2; }
command -v nginx >/dev/null 2>&1 || [ -x /usr/sbin/nginx ] || { echo "run-local.sh: nginx is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
nginx_bin=$(command -v nginx 2>/dev/null || echo /usr/sbin/nginx)

mkdir -p "$state/tmp"
state=$(cd "$state" && pwd)
"$here/make-certificates.sh" "$state"
"$here/render-site.sh" "127.0.0.1:$port" "127.0.0.1 localhost" "$state/server.pem" "$state/server.key" "$content" \
  > "$state/promo-site.conf"
sed -e "s|@STATE@|$state|g" "$here/nginx/local-nginx.conf.in" > "$state/nginx.conf"
echo "Promotion server on https://127.0.0.1:$port serving $content (trust $state/ca.pem)" >&2
exec "$nginx_bin" -p "$state" -c "$state/nginx.conf" -e "$state/error.log"
