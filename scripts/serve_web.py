#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1, as a plain static host would: the right MIME types, gzip for
what compresses, long caching for files named by their content, and no cross-origin isolation
headers (the game needs none).

    serve_web.py [DIR] [--port N]     (DIR: build/web; port 0 picks a free one)

Prints the URL on the first line once it listens.
"""
import argparse
import gzip
import http.server
import os
import re
import sys
import threading
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8", ".json": "application/json",
    ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
    ".png": "image/png", ".pack": "application/octet-stream", ".ogg": "audio/ogg",
    ".wav": "audio/wav", ".txt": "text/plain; charset=utf-8",
}
HASHED = re.compile(r"\.[0-9a-f]{12}\.(js|wasm|pack)$")


class Handler(http.server.SimpleHTTPRequestHandler):
    gz_cache = {}
    lock = threading.Lock()

    def log_message(self, fmt, *args):  # quiet: the test reads the network itself
        pass

    @classmethod
    def warm(cls, root):
        """Compresses every file once before serving, as a host that stores .gz files would."""
        for dirpath, _, names in os.walk(root):
            for n in names:
                path = os.path.join(dirpath, n)
                data = Path(path).read_bytes()
                cls.gz_cache[(path, os.stat(path).st_mtime_ns)] = gzip.compress(data, 6, mtime=0)

    def do_GET(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        ext = os.path.splitext(path)[1]
        data = Path(path).read_bytes()
        encoding = None
        if "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (path, os.stat(path).st_mtime_ns)
            with self.lock:
                packed = self.gz_cache.get(key)
            if packed is None:
                packed = gzip.compress(data, 6, mtime=0)
                with self.lock:
                    self.gz_cache[key] = packed
            if len(packed) < len(data) * 0.95:
                data, encoding = packed, "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "public, max-age=31536000, immutable"
                         if HASHED.search(path) else "no-cache")
        self.end_headers()
        self.wfile.write(data)

    def do_HEAD(self):
        self.send_error(405)


def main():
    root = Path(__file__).resolve().parents[1]
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("dir", nargs="?", default=str(root / "build" / "web"))
    ap.add_argument("--port", type=int, default=8080)
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve_web: no index.html in {args.dir} (run scripts/web.sh first)")
    Handler.warm(os.path.abspath(args.dir))
    handler = lambda *a, **k: Handler(*a, directory=args.dir, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
