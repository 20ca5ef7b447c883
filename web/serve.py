#!/usr/bin/python3
"""Serves the built page on this machine only, as a web host for it should:

    web/serve.py [BUILD_DIR] [PORT]        (default build-web/ and 8000; then open
                                            http://127.0.0.1:8000/)

The page is sent cross-origin isolated (the two headers below). Only then does the browser give
it a fine clock; without them performance.now() moves in steps of about a tenth of a millisecond,
and the game, which holds every frame to at least 1/60 s on that clock, loses a few frames in a
second to the steps. Any host works without the headers, a little under 60 frames a second.
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


class QuietHandler(Handler):
    def log_message(self, *args):
        pass


def server(folder, port, handler=Handler):
    """A threading server for FOLDER on the loopback address (port 0: any free one)."""
    return http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(handler, directory=folder))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build-web")
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"serve.py: no built page in {folder} (run web/build.sh first)", file=sys.stderr)
        return 1
    with server(folder, port) as running:
        print(f"Marivole is at http://127.0.0.1:{running.server_address[1]}/ (Ctrl+C ends)")
        try:
            running.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
