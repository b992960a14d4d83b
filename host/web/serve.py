#!/usr/bin/env python3
"""Serves the built page: python3 serve.py FOLDER PORT [ADDRESS]. Prints the address to open.

Files are served only from FOLDER; the service worker and the page are never cached by the
browser's HTTP cache, so a new build is picked up on the next visit."""
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):  # quiet: the page's own trace is what matters
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    address = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer((address, port), handler)
    port = server.server_address[1]
    if address == "0.0.0.0":
        # The address a phone on the same network uses.
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.connect(("10.255.255.255", 1))
            lan = s.getsockname()[0]
        except OSError:
            lan = "127.0.0.1"
        finally:
            s.close()
        print(f"zorvik web: http://{lan}:{port}/ (this machine: http://127.0.0.1:{port}/)", flush=True)
    else:
        print(f"zorvik web: http://{address}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
