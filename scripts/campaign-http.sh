#!/usr/bin/env bash
# Campaign: a hostile web server on 127.0.0.1 behind the promotion feed. For each case the game
# runs in a window (DISPLAY, or an Xvfb it starts) from the splash into the main menu, whose
# promotion icon loads its feed from the server, and then its thumbnail. Cases: a stall, a drip
# of one byte a second, an endless body, a huge body, bad XML, a redirect loop, a redirect to
# file://, a feed of the wrong type, a thumbnail that is no picture, a picture header of
# 100000x100000 pixels, a thumbnail that drips. Prints per case: the exit status, the worst frame
# time (of all frames, and of all but each scene's first two, which load and compile whatever the
# network does) and the median (from --frame-log), and what the game logged about the feed. Fails
# when the game crashes, exits non-zero, or a frame after a scene's first two took longer than
# PH_MAX_FRAME_MS (default 250).
#   bash scripts/campaign-http.sh [FRAMES] (default 1500: 25 s at 60 fps); PH_BIN names the binary.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${1:-1500}"
bin="${PH_BIN:-$root/build/prankhouse}"
max_ms="${PH_MAX_FRAME_MS:-250}"
work="$(mktemp -d)"
xvfb=""
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  disp=":$(( 200 + RANDOM % 500 ))"
  Xvfb "$disp" -screen 0 1280x720x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  export DISPLAY="$disp"
fi
export SDL_AUDIODRIVER=dummy

# The hostile server: one case per first path part.
cat >"$work/server.py" <<'PY'
import socket, struct, sys, threading, time, zlib
port_file = sys.argv[1]
def feed(case, port):
    return ('<games><count id="1"/><game id="1"><promoText>Hostile</promoText>'
            '<thumbURL>http://127.0.0.1:%d/%s/thumb.png</thumbURL>'
            '<Link>https://games.example.org/x</Link></game></games>' % (port, case)).encode()
def png_header(w, h):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    chunk = struct.pack(">I", 13) + b"IHDR" + ihdr + struct.pack(">I", zlib.crc32(b"IHDR" + ihdr))
    return b"\x89PNG\r\n\x1a\n" + chunk + b"\x00" * 64
def send(c, status, body=b"", ctype="text/xml", extra=""):
    c.sendall(("HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\nConnection: close\r\n%s\r\n" % (status, ctype, len(body), extra)).encode() + body)
def handle(c, port):
    try:
        req = b""
        while b"\r\n\r\n" not in req:
            d = c.recv(4096)
            if not d: return
            req += d
        path = req.split(b" ")[1].decode()
        case, _, what = path.strip("/").partition("/")
        if what == "feed.xml" and case not in ("thumbtext", "giantimage", "thumbdrip"):
            if case == "stall":
                time.sleep(60); return
            if case == "drip":
                c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n")
                for _ in range(60):
                    c.sendall(b"<"); time.sleep(1)
                return
            if case == "endless":
                c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n")
                chunk = b"<a>" * 1000
                while True:
                    c.sendall(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            if case == "huge":
                c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000000000\r\n\r\n")
                while True:
                    c.sendall(b"<games>" * 10000)
            if case == "badxml":
                return send(c, "200 OK", b"<games><count id='1'><game id=1>&&&</gam")
            if case == "redirectloop":
                return send(c, "302 Found", extra="Location: /redirectloop/feed.xml\r\n")
            if case == "redirectfile":
                return send(c, "302 Found", extra="Location: file:///etc/passwd\r\n")
            if case == "wrongtype":
                return send(c, "200 OK", png_header(16, 16), "image/png")
        if what == "feed.xml":
            return send(c, "200 OK", feed(case, port))
        if what == "thumb.png":
            if case == "thumbtext":
                return send(c, "200 OK", b"<html>not a picture</html>", "text/html")
            if case == "giantimage":
                return send(c, "200 OK", png_header(100000, 100000), "image/png")
            if case == "thumbdrip":
                c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000\r\n\r\n")
                for b in png_header(64, 64):
                    c.sendall(bytes([b])); time.sleep(0.5)
                return
        send(c, "404 Not Found", b"")
    except Exception:
        pass
    finally:
        try: c.close()
        except Exception: pass
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0)); s.listen(64)
port = s.getsockname()[1]
open(port_file, "w").write(str(port))
while True:
    c, _ = s.accept()
    threading.Thread(target=handle, args=(c, port), daemon=True).start()
PY
python3 "$work/server.py" "$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

fails=0
printf '| case | exit | worst frame ms | worst after each scene'"'"'s first 2 frames | median ms | frames | what the game said |\n|---|---|---|---|---|---|---|\n'
for case in stall drip endless huge badxml redirectloop redirectfile wrongtype thumbtext giantimage thumbdrip; do
  # The game's own assets, with the promotion feed pointed at the server.
  assets="$work/assets-$case"
  mkdir -p "$assets/scenes/templates"
  for e in "$root/assets/"*; do [ "$(basename "$e")" = scenes ] || ln -s "$e" "$assets/"; done
  for e in "$root/assets/scenes/"*; do [ "$(basename "$e")" = templates ] || ln -s "$e" "$assets/scenes/"; done
  for e in "$root/assets/scenes/templates/"*; do ln -s "$e" "$assets/scenes/templates/"; done
  rm "$assets/scenes/templates/promo.json"
  sed "s|\"PromoIcon\": { \"gameName\"|\"PromoIcon\": { \"crossPromoXMLUrlWeb\": \"http://127.0.0.1:$port/$case/feed.xml\", \"gameName\"|" \
    "$root/assets/scenes/templates/promo.json" >"$assets/scenes/templates/promo.json"
  state="$work/state-$case"
  mkdir -p "$state"
  rc=0
  PH_ASSETS="$assets" XDG_STATE_HOME="$state" XDG_CACHE_HOME="$work/cache" \
    timeout -s KILL 300 "$bin" --windowed 1280x720 --frames "$frames" --data-dir "$work/data-$case" \
    --frame-log "$work/frames-$case.txt" >"$work/out-$case.txt" 2>&1 || rc=$?
  # The worst frame of all, and of the frames that are not one of a scene's first two (the first
  # draw of a scene compiles its shaders and uploads its meshes, whatever the network does).
  steady=$(awk '!/^#/ { scene = $7; for (i = 8; i <= NF; i++) scene = scene " " $i;
                        if (scene != s1) { s1 = scene; k = 0 } if (++k > 2) print $2 }' "$work/frames-$case.txt" 2>/dev/null |
           sort -n | tail -n 1)
  stats=$(awk '!/^#/ { print $2 }' "$work/frames-$case.txt" 2>/dev/null | sort -n | awk '{ a[NR] = $1 } END { if (NR) printf "%.1f %.1f %d", a[NR], a[int((NR + 1) / 2)], NR; else print "- - 0" }')
  read -r worst median n <<<"$stats"
  steady="${steady:--}"
  said=$(cat "$state"/prankhouse/*.log "$work/out-$case.txt" 2>/dev/null | grep -o "ICON ERROR.*" | sort | uniq -c | sed 's/^ *//' | head -3 | tr '\n' ';')
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$case" "$rc" "$worst" "$steady" "$median" "$n" "${said:-nothing}"
  if [ "$rc" -ne 0 ] || [ "$steady" = "-" ] || awk -v w="$steady" -v m="$max_ms" 'BEGIN { exit !(w > m) }'; then
    fails=$((fails + 1))
  fi
done
echo "campaign-http: $fails case(s) failed (a crash, a non-zero exit or a frame over ${max_ms} ms)"
(( fails == 0 ))
