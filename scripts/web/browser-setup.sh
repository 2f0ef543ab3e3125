#!/usr/bin/env bash
# What the browser tests and the browser benchmark need, installed when missing: Debian's
# chromium, python3 (the static server), Node.js and npm (the machine's, else Debian's), and the
# npm packages pinned by tests/web/package-lock.json (playwright-core: it downloads no browser).
# npm's cache is kept in ${BRIKKON_CACHE:-/var/cache/brikkon}/npm, so a second run needs no network.
set -euo pipefail
cd "$(dirname "$0")/../.."

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
missing=()
[[ -x /usr/bin/chromium ]] || missing+=(chromium)
command -v python3 >/dev/null || missing+=(python3)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
node_major=$(node -p 'process.versions.node.split(".")[0]')
((node_major >= 18)) || { echo "Node.js 18 or later is needed, found $(node --version)" >&2; exit 1; }

cache="${BRIKKON_CACHE:-/var/cache/brikkon}/npm"
$sudo mkdir -p "$cache"
cd tests/web
# npm trusts the certificate authorities the machine trusts, as apt and the browser do (npm keeps a
# list of its own otherwise, which knows nothing of a network's own authority), unless told otherwise.
ca_bundle=/etc/ssl/certs/ca-certificates.crt
if [[ -z "${npm_config_cafile:-}" && -s "$ca_bundle" ]]; then
  export npm_config_cafile=$ca_bundle
fi
npm ci --cache "$cache" --prefer-offline --no-audit --no-fund --loglevel=error
