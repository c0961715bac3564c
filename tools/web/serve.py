#!/usr/bin/env python3
"""Serves the web build's site the way a production host should, for scripts/web --serve and the
browser test.

    serve.py SITE_DIR [PORT]

- A file is sent pre-compressed when the build made a .br or .gz copy beside it and the browser
  accepts that encoding (brotli first), with Content-Encoding and Vary: Accept-Encoding.
- Types the browser insists on: application/wasm (streaming compilation needs it) and
  application/manifest+json.
- Caching suits the service worker: the build's versioned folder (a name that changes with every
  build) is cached for a year as immutable; every other file (the page, its scripts, sw.js, the
  manifest and icons) is revalidated on each request by its ETag, so a new build is seen at once.
- Requests are counted (path, bytes of body sent, encoding) for the test's download figures.
"""

import hashlib
import http.server
import os
import re
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
# The build's folder: "v-" and the first hex digits of the hash of what it holds.
VERSIONED = re.compile(r"^/v-[0-9a-f]+/")
LONG_CACHE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = "."
    # (path, body bytes sent, encoding) of every answered GET, in order; guarded by `lock`.
    sent = []
    lock = threading.Lock()
    _etags = {}
    # Open connections (kept alive between requests), so that stop() can close them too.
    connections = set()

    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        with self.lock:
            self.connections.add(self.connection)

    def finish(self):
        with self.lock:
            self.connections.discard(self.connection)
        super().finish()

    def do_HEAD(self):
        self._answer(body=False)

    def do_GET(self):
        self._answer(body=True)

    def _file_for(self, path):
        """The file under the site for a URL path, or None (no escape from the site)."""
        relative = os.path.normpath(urllib.parse.unquote(path)).lstrip("/")
        if relative in ("", "."):
            relative = "index.html"
        full = os.path.realpath(os.path.join(self.site, relative))
        root = os.path.realpath(self.site)
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def _etag(self, path):
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        if key not in self._etags:
            with open(path, "rb") as f:
                self._etags[key] = '"' + hashlib.sha1(f.read()).hexdigest()[:16] + '"'
        return self._etags[key]

    def _answer(self, body):
        path = urllib.parse.urlsplit(self.path).path
        full = self._file_for(path)
        if full is None or full.endswith((".br", ".gz")):
            self._send_plain(404, b"not found\n", body)
            return
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, send = None, full
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(full + suffix):
                encoding, send = name, full + suffix
                break
        etag = self._etag(full) + ("" if encoding is None else f"-{encoding}")
        cache = LONG_CACHE if VERSIONED.match(path) else REVALIDATE
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(full)[1], "application/octet-stream"),
            "Cache-Control": cache,
            "ETag": etag,
            "Vary": "Accept-Encoding",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            for name, value in headers.items():
                if name not in ("Content-Type", "Content-Encoding"):
                    self.send_header(name, value)
            self.send_header("Content-Length", "0")
            self.end_headers()
            self._count(path, 0, encoding)
            return
        with open(send, "rb") as f:
            data = f.read()
        self.send_response(200)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)
            self._count(path, len(data), encoding)

    def _send_plain(self, status, data, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)

    def _count(self, path, size, encoding):
        with self.lock:
            self.sent.append((path, size, encoding))


def make_server(site, port=0, host="127.0.0.1"):
    """A threaded server of `site` (not yet serving); its handler class holds the counts."""
    handler = type("Handler", (SiteHandler,),
                   {"site": site, "sent": [], "_etags": {}, "connections": set()})
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    return server


def stop(server):
    """Stops serving and closes every connection, kept-alive ones included: the site is gone."""
    server.shutdown()
    server.server_close()
    handler = server.RequestHandlerClass
    with handler.lock:
        open_now = list(handler.connections)
    for connection in open_now:
        try:
            connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2].strip())
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = make_server(site, port)
    print(f"Serving {site} on http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
