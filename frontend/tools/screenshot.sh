#!/usr/bin/env bash
# Takes a screenshot of the built page (dist/) in headless Chromium with a
# stand-in shell interface. Usage: frontend/tools/screenshot.sh [out.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$root/build/page-screenshot.png}")
[ -f "$root/dist/index.html" ] || { echo "screenshot: build the page first (dist/ missing)" >&2; exit 1; }

site=$(mktemp -d)
profile=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$site" "$profile"
}
trap cleanup EXIT

cp -r "$root/dist/." "$site/"
cp "$root/frontend/tests/fake-shell.js" "$site/fake-shell.js"
cp "$here/screenshot-shell.js" "$site/screenshot-shell.js"
# The stand-in must exist before the bundle runs, as the real shell's does: a
# module script ahead of the bundle's runs first.
sed -i 's|<head>|<head><script type="module" src="/screenshot-shell.js"></script>|' "$site/index.html"
convert -size 640x427 gradient:'#fefae0'-'#bc6c25' -fill '#283618' \
  -draw "polygon 0,427 180,200 300,330 430,150 640,427" \
  -fill '#fefae0' -draw "circle 520 90 520 50" "$site/preview.jpg"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done

mkdir -p "$(dirname "$out")"
/usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --window-size=800,600 --virtual-time-budget=3000 \
  --screenshot="$out" "http://127.0.0.1:$port/index.html" 2>/dev/null
echo "screenshot: $out"
