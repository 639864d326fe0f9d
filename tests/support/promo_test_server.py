#!/usr/bin/env python3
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
"""
import argparse
import http.server
import json
import ssl
import sys
import time
import urllib.parse

PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 16


def settings(file_name):
    files = [{"fileName": file_name, "type": "data"}] if file_name else [
        {"fileName": "promoA.png", "type": "image", "suffix": ""},
        {"fileName": "promoA@2x.png", "type": "image", "suffix": "@2x"},
        {"fileName": "promoA@4x.png", "type": "image", "suffix": "@4x"},
    ]
    entry = {
        "files": files,
        "testGroups": {"groupA": -1},
        "links": {"rateThisAppURL": "https://127.0.0.1/served-rate-page"},
        "mainmenuPromo": [{"weighting": 1, "promoURL": "https://127.0.0.1/served-promo", "trackingID": "served",
                           "fileName": "promoA@2x.png", "path": "<promokit>", "width": 150, "height": 76,
                           "x": 90, "y": 48}],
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
                    return self.answer(500, settings(None))
                if mode == "huge":
                    body = settings(None)
                    return self.answer(200, body[:-1] + b', "padding": "' + b"x" * (1 << 20) + b'"}')
                if mode == "hold":
                    time.sleep(15)
                name = {"parent": "../escape.png", "separator": "sub/escape.png"}.get(mode)
                return self.answer(200, settings(name))
            if path.startswith("/pk/files/"):
                if mode == "missing":
                    return self.answer(404, b"not here")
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
