#!/usr/bin/env bash
# Campaign: kill -9 during play and saves. The bot plays the level it has unlocked (1 to 3)
# headless on one save folder; each run is killed with SIGKILL at a random moment: most anywhere
# in the run, every fourth in the last 300 ms of a run's measured length, where the win is saved.
# After every kill the save is read as the next start reads it. Prints the table: kills, runs
# that ended by themselves, saves found unreadable or moved aside, values set back (level
# unlocked or diamonds lower than before), and the save at the end.
#   bash scripts/campaign-kill.sh [KILLS] (default 1000); PH_BIN names the game binary
#   (default build/prankhouse).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kills="${1:-1000}"
bin="${PH_BIN:-$root/build/prankhouse}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

# "<levelUnlock> <coins>" as stored, "none" without a file, "BAD <why>" when it cannot be read.
read_save() {
  python3 - "$data/save.db" <<'PY'
import os, sqlite3, sys
p = sys.argv[1]
if not os.path.exists(p):
    print("none"); sys.exit()
try:
    c = sqlite3.connect(p)
    kv = dict(c.execute("SELECT key, value FROM kv"))
    c.close()
    print(kv.get("levelUnlock", 1), kv.get("coins", 0))
except Exception as e:
    print("BAD", str(e).replace(" ", "_"))
PY
}

level_to_play() {
  local s
  s=$(read_save)
  case "$s" in none|BAD*) echo 1 ;; *) set -- $s; echo $(( $1 > 3 ? 3 : $1 )) ;; esac
}

# One unkilled run of each level gives the length of its runs.
declare -a run_ms
for l in 1 2 3; do
  t0=$(date +%s%N)
  "$bin" --headless --bot --level "$l" --seed 1 --data-dir "$work/measure$l" >/dev/null 2>&1
  t1=$(date +%s%N)
  run_ms[$l]=$(( (t1 - t0) / 1000000 ))
done
echo "campaign-kill: runs of levels 1, 2, 3 take ${run_ms[1]}, ${run_ms[2]}, ${run_ms[3]} ms; $kills kills"

killed=0 finished=0 bad=0 moved=0 back=0 seed=0
prev_unlock=1 prev_coins=0
for ((i = 1; i <= kills; i++)); do
  level=$(level_to_play)
  seed=$(( seed + 1 ))
  len=${run_ms[$level]}
  if (( i % 4 == 0 )); then
    at=$(( len - 300 + RANDOM % 320 ))
  else
    at=$(( (RANDOM * 32768 + RANDOM) % (len * 95 / 100) + 5 ))
  fi
  (( at < 5 )) && at=5
  "$bin" --headless --bot --level "$level" --seed "$seed" --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((at / 1000)) $((at % 1000)))"
  if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null
  s=$(read_save)
  case "$s" in
    none) ;;
    BAD*) bad=$((bad + 1)); echo "kill $i at ${at} ms: save unreadable: $s" ;;
    *)
      set -- $s
      if (( $1 < prev_unlock || $2 < prev_coins )); then
        back=$((back + 1))
        echo "kill $i at ${at} ms (level $level): set back from $prev_unlock/$prev_coins to $1/$2"
      fi
      prev_unlock=$1 prev_coins=$2 ;;
  esac
  n=$(find "$data" -name 'save.db.bad-*' | wc -l)
  if (( n > moved )); then echo "kill $i at ${at} ms: the save was moved aside as unreadable"; moved=$n; fi
  (( i % 100 == 0 )) && echo "campaign-kill: $i runs: $killed killed, level unlocked $prev_unlock, diamonds $prev_coins"
done
echo
echo "| kills | runs ended by themselves | unreadable saves | moved aside | set back | end: level unlocked, diamonds |"
echo "|---|---|---|---|---|---|"
echo "| $killed | $finished | $bad | $moved | $back | $prev_unlock, $prev_coins |"
(( bad == 0 && moved == 0 && back == 0 ))
