#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fills in the promotion site's nginx configuration.
# Usage: server/render-site.sh LISTEN SERVER_NAME CERT KEY CONTENT_DIR > promo-site.conf
#   e.g. server/render-site.sh 443 promo.quillopgames.com /etc/ssl/promo.pem /etc/ssl/promo.key /srv/promo
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 5 ] || { echo "usage: render-site.sh LISTEN SERVER_NAME CERT KEY CONTENT_DIR" >&2; exit 2; }
content=$5
if [ -d "$content" ]; then content=$(cd "$content" && pwd); fi
sed -e "s|@LISTEN@|$1|g" -e "s|@SERVER_NAME@|$2|g" -e "s|@CERT@|$3|g" -e "s|@KEY@|$4|g" -e "s|@CONTENT@|$content|g" \
  "$here/nginx/promo-site.conf.in"
