#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Serves the built page on localhost, as scripts/web.sh --serve does: each file with its type and
the Content-Security-Policy the page is made to run under.

    python3 serve_site.py FOLDER [PORT]     (PORT 0: any free port; the address is printed)
"""
import functools
import http.server
import sys

# What the page needs and nothing more: its own files, and WebAssembly compiled from them.
POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.js': 'text/javascript', '.wasm': 'application/wasm',
                      '.webmanifest': 'application/manifest+json'}

    def end_headers(self):
        self.send_header('Content-Security-Policy', POLICY)
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8015
    handler = functools.partial(SiteHandler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'Serving {sys.argv[1]} at http://localhost:{server.server_address[1]}/ (Ctrl-C stops it)',
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
