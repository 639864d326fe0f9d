#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the packages' maintainer into debian/control and the trailer of the
# newest debian/changelog entry: DEBFULLNAME and DEBEMAIL (Debian's own
# settings), else git's user.name and user.email. A placeholder address
# (localhost, a local or invalid domain, example.com/.org/.net, no domain) is
# refused.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
name=${DEBFULLNAME:-$(git -C "$here" config user.name || true)}
mail=${DEBEMAIL:-$(git -C "$here" config user.email || true)}
[ -n "$name" ] && [ -n "$mail" ] || { echo "set-maintainer: set DEBFULLNAME and DEBEMAIL (or git's user.name and user.email)" >&2; exit 1; }
domain=${mail##*@}
if [[ $mail != *@*.* || $domain == localhost* || $domain =~ (^|\.)(localdomain|local|invalid|example\.(com|org|net))$ ]]; then
  echo "set-maintainer: $mail is not an address mail can reach" >&2
  exit 1
fi
maintainer="$name <$mail>"
sed -i "s|^Maintainer: .*|Maintainer: $maintainer|" "$here/debian/control"
# Only the first trailer line: the newest entry.
sed -i "0,/^ -- .*  /s|^ -- .*  \(.*\)$| -- $maintainer  \1|" "$here/debian/changelog"
echo "set-maintainer: $maintainer"
