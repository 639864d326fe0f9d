#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes a certificate authority of this machine and a server certificate it
# signed for 127.0.0.1 and localhost (or the names given), into DIR:
#   ca.pem       the authority's certificate: what the app is told to trust
#                (tillowby --promo-ca DIR/ca.pem)
#   server.pem   the server's certificate, server.key its key
# Existing files are kept. Usage: server/make-certificates.sh DIR [NAME...]
set -euo pipefail
dir=${1:?usage: make-certificates.sh DIR [NAME...]}
shift
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(127.0.0.1 localhost)
mkdir -p "$dir"
cd "$dir"
[ -f server.pem ] && [ -f server.key ] && [ -f ca.pem ] && exit 0

san=""
for n in "${names[@]}"; do
  if [[ $n =~ ^[0-9.]+$ || $n == *:* ]]; then san+="IP:$n,"; else san+="DNS:$n,"; fi
done
san=${san%,}

openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj "/CN=Tillowby promotion test authority" \
  -keyout ca.key -out ca.pem -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=${names[0]}" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
  "$san" > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 825 -extfile server.ext \
  -out server.pem 2>/dev/null
rm -f server.csr server.ext ca.srl
chmod 600 ca.key server.key
