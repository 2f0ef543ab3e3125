#!/usr/bin/env bash
# Serves dist/web/ (scripts/web/dist.sh builds it) on 127.0.0.1 and prints the address to open.
# The port is BRIKKON_WEB_PORT, or the first free one from 8000. Ctrl+C stops it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
folder=${1:-$root/dist/web}
[[ -f "$folder/index.html" ]] || {
  echo "serve.sh: no $folder/index.html: build it first with scripts/web/dist.sh" >&2
  exit 1
}
port=${BRIKKON_WEB_PORT:-}
if [[ -z "$port" ]]; then
  port=$(python3 -c '
import socket
for p in range(8000, 8100):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p))
    except OSError:
        continue
    s.close()
    print(p)
    break')
fi
echo "Brikkon is served at http://127.0.0.1:$port/ (Ctrl+C stops it)"
# Python's server gives .wasm its type (application/wasm), which the browser needs to compile it
# while it loads.
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$folder"
