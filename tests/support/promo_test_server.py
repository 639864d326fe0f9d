#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A promotion server that misbehaves on purpose, for the tests.

Listens on 127.0.0.1 on a free port over HTTPS, prints the port on its first
line of standard output, logs every path it is asked for (one a line) to
--log, and serves until it is stopped. --mode chooses the fault:

  garbage      the settings are not JSON
  status500    the settings come with status 500 (the body is good settings)
  missing      good settings; their file answers 404
  cut          good settings; their file stops halfway through
  parent       the settings list a file named "../escape.png"
  separator    the settings list a file named "sub/escape.png"
  huge         good settings, padded past the 1 MiB a settings text may have
  hold         the settings come only after 15 seconds
  good         good settings and their file (for a certificate not trusted)
  own-saved    the settings list "savedData.txt", a file of the game
  own-temp     the settings list a save's temporary file of the game
  own-lock     the settings list a lock file
  many         the settings list 33 files
  second-missing  the settings list promoA@2x.png and promoB@2x.png; B answers 404
  budget       the settings list big.dat and promoA@2x.png; files are 3 MiB
  slow-file    good settings; their file comes only once a file LOG.release
               exists beside the request log (at most 30 seconds on)
  outside-paths  good settings whose promotions but one take their pictures from
               outside the content pack and the promotion files
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import time
import urllib.parse

PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 16


GOOD_FILES = [
    {"fileName": "promoA.png", "type": "image", "suffix": ""},
    {"fileName": "promoA@2x.png", "type": "image", "suffix": "@2x"},
    {"fileName": "promoA@4x.png", "type": "image", "suffix": "@4x"},
]


def promo(tracking_id, file_name, path):
    return {"weighting": 1, "promoURL": "https://127.0.0.1/served-promo", "trackingID": tracking_id,
            "fileName": file_name, "path": path, "width": 150, "height": 76, "x": 90, "y": 48}


def data_files(*names):
    return [{"fileName": name, "type": "data"} for name in names]


FILES = {
    "parent": data_files("../escape.png"),
    "separator": data_files("sub/escape.png"),
    "own-saved": data_files("savedData.txt"),
    "own-temp": data_files("stickerData.txt.tmp-Ab12Cd"),
    "own-lock": data_files("tillowby.lock"),
    "many": data_files(*["promo%d.png" % i for i in range(33)]),
    "second-missing": [{"fileName": "promoA@2x.png", "type": "image", "suffix": "@2x"},
                       {"fileName": "promoB@2x.png", "type": "image", "suffix": "@2x"}],
    "budget": data_files("big.dat") + [{"fileName": "promoA@2x.png", "type": "image", "suffix": "@2x"}],
}

PROMOS = {
    "outside-paths": [promo("parent", "promoPlovette.png", "Images/UI/../../../"),
                      promo("absolute", "passwd", "/etc/"),
                      promo("game-file", "savedData.txt", "<promokit>"),
                      promo("inside", "promoPlovette.png", "Images/UI/")],
}


def settings(mode):
    entry = {
        "files": FILES.get(mode, GOOD_FILES),
        "testGroups": {"groupA": -1},
        "links": {"rateThisAppURL": "https://127.0.0.1/served-rate-page"},
        "mainmenuPromo": PROMOS.get(mode, [promo("served", "promoA@2x.png", "<promokit>")]),
    }
    return json.dumps({"Google Play": entry}).encode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    mode = args.mode
    log = open(args.log, "a", buffering=1)
    release = args.log + ".release"

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def answer(self, status, body, length=None):
            self.send_response(status)
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()

        def do_GET(self):
            path = urllib.parse.unquote(self.path)
            log.write(path + "\n")
            if path.startswith("/pk/settings/"):
                if mode == "garbage":
                    return self.answer(200, b"this is { not JSON")
                if mode == "status500":
                    return self.answer(500, settings(mode))
                if mode == "huge":
                    body = settings(mode)
                    return self.answer(200, body[:-1] + b', "padding": "' + b"x" * (1 << 20) + b'"}')
                if mode == "hold":
                    time.sleep(15)
                return self.answer(200, settings(mode))
            if path.startswith("/pk/files/"):
                if mode == "missing" or (mode == "second-missing" and path.endswith("promoB@2x.png")):
                    return self.answer(404, b"not here")
                if mode == "budget":
                    return self.answer(200, PICTURE * (3 * 1024 * 1024 // len(PICTURE) + 1))
                if mode == "slow-file":
                    waited = 0
                    while not os.path.exists(release) and waited < 30:
                        time.sleep(0.05)
                        waited += 0.05
                if mode == "cut":
                    self.answer(200, PICTURE[: len(PICTURE) // 2], length=len(PICTURE))
                    self.close_connection = True
                    return
                return self.answer(200, PICTURE)
            return self.answer(404, b"not here")

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
