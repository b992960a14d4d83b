#!/usr/bin/env python3
"""Serves the built page: python3 serve.py FOLDER PORT [ADDRESS]. Prints the address to open.

Files are served only from FOLDER, never listed; a file's precompressed copy (FILE.gz, made by
scripts/web) is sent to browsers that accept gzip. The page is cross-origin isolated (it loads
nothing from elsewhere), so the browser lets the game draw on several threads. The service worker
and the page are never cached by the browser's HTTP cache, so a new build is picked up on the next
visit."""
import email.utils
import functools
import http.server
import os
import socket
import sys
import urllib.parse
from http import HTTPStatus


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
        self.send_header("X-Content-Type-Options", "nosniff")
        # Cross-origin isolation: shared memory for the drawing threads.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        super().end_headers()

    def send_head(self):
        try:
            path = self.translate_path(self.path)
            if "\0" in urllib.parse.unquote(self.path):
                raise ValueError("a NUL in the path")
            if os.path.isdir(path):
                if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                    return super().send_head()  # the redirect to the folder's address
                path = os.path.join(path, "index.html")
            if not os.path.isfile(path):
                raise FileNotFoundError(path)
        except (OSError, ValueError):
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        packed = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        use_packed = accepts and os.path.isfile(packed) and os.path.getmtime(packed) >= os.path.getmtime(path)
        try:
            f = open(packed if use_packed else path, "rb")
        except OSError:
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            # Asked again with the time the browser holds (the service worker filling its cache
            # after the first visit's own downloads): unchanged files are not sent twice.
            changed = int(os.fstat(f.fileno()).st_mtime)
            since = self.headers.get("If-Modified-Since")
            if since:
                try:
                    if changed <= email.utils.parsedate_to_datetime(since).timestamp():
                        f.close()
                        self.send_response(HTTPStatus.NOT_MODIFIED)
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        return None
                except (TypeError, ValueError, IndexError, OverflowError):
                    pass
            self.send_response(HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Last-Modified", self.date_time_string(changed))
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.send_header("Vary", "Accept-Encoding")
            if use_packed:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def list_directory(self, path):  # a folder without its page is not shown
        self.send_error(HTTPStatus.NOT_FOUND, "File not found")
        return None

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
        print("zorvik web: warning: the game's folder is now open to every machine on this network; "
              "stop this server (Ctrl+C) when the phone is done", flush=True)
    else:
        print(f"zorvik web: http://{address}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
