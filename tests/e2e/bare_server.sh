#!/usr/bin/env bash
# The development server as a maintainer starts it by hand. Without --port
# it listens on the port its --help names, the one `make run` and the
# client's own server list use. Started under nohup (SIGHUP ignored), it
# outlives its terminal, and stops at SIGTERM.
# bare_server.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
dir=$(mktemp -d /tmp/zib-bare.XXXXXX)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The first line of log $1 that begins with one of the patterns that follow.
first() { local log=$1; shift; grep -m1 "${@/#/-e^}" "$log" 2>/dev/null; }
# Waits for such a line while server $1 runs (its own --timeout bounds it).
await() {
  local pid=$1
  shift
  while [ -z "$(first "$@")" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  first "$@"
}

# A refused option: status 2, for a script that started the server, and the
# refusal on standard error and in the log named on the line, which a script
# may keep alone.
refusal='--port "29115abc" is not a whole number from 0 to 65535'
"$build/devserver" --port 29115abc --dir "$dir/refused-data" --log "$dir/refused.log" 2> "$dir/refused.err"
rc=$?
[ "$rc" = 2 ] || fail "a refused --port ended with status $rc, not 2"
grep -qF -- "devserver: $refusal" "$dir/refused.err" || fail "the refusal is not on standard error: $(cat "$dir/refused.err")"
grep -qxF -- "$refusal" "$dir/refused.log" || fail "the refusal is not in the log: $(cat "$dir/refused.log")"

(trap '' HUP; exec "$build/devserver" --port 0 --dir "$dir/nohup-data" --log "$dir/nohup.log" --timeout 60 \
  > /dev/null 2>&1) &
pid=$!
pids+=("$pid")
[ -n "$(await "$pid" "$dir/nohup.log" 'listening on ')" ] || fail "the server under nohup did not start"
# A second server on the characters of one that runs is refused: status 2,
# the first named on standard error and in the second's log.
in_use="$dir/nohup-data is in use by another development server (process $pid); stop that one first"
"$build/devserver" --port 0 --dir "$dir/nohup-data" --log "$dir/second.log" --timeout 60 \
  > /dev/null 2> "$dir/second.err"
rc=$?
[ "$rc" = 2 ] || fail "a second server on one data folder ended with status $rc, not 2"
grep -qxF -- "devserver: $in_use" "$dir/second.err" || fail "the second server said '$(cat "$dir/second.err")'"
grep -qxF -- "$in_use" "$dir/second.log" || fail "the second server's log holds '$(cat "$dir/second.log")'"
# Both pending at once: the lower number, SIGHUP, comes first.
kill -HUP "$pid"
kill -TERM "$pid"
wait "$pid"
line=$(tail -1 "$dir/nohup.log")
[ "$line" = "stopping (signal 15)" ] || fail "under nohup, the server ended with '$line', not 'stopping (signal 15)'"

# A client that logs in and then never stops sending cannot hold the stop,
# and so the save: at SIGTERM the server takes at most 256 more lines of
# it (after its log's "signal 15:" line), then writes the session back.
# The signal comes from the process that started the server, which stops
# it alone: the server waits for no client to quit.
# The client is bash on /dev/tcp with the client's encoder: the key's four
# digits 0, so that the key is the phrase as it stands, the three free
# digits of the header counting, for a header seen in the last five frames
# is dropped as a replay.
# The phrase is read where the wire code keeps it.
src=$(cd "$(dirname "$0")/../.." && pwd)
phrase=$(sed -n 's/^const char NET_KEY_PHRASE\[\] = "\(.*\)";$/\1/p' "$src/src/net/wire_frame.cpp")
[ -n "$phrase" ] || fail "no key phrase in src/net/wire_frame.cpp"
drain_max=256
# The frame of line $1 with the free header digits $2, as printf %b takes it.
frame() {
  local text=$1 sum=0 i c k body= n=7
  for ((i = 0; i < ${#text}; i++)); do printf -v c %d "'${text:i:1}"; ((sum += c)); done
  printf -v c %02x $((sum & 255))
  text+=$c
  for ((i = 0; i < ${#text}; i++)); do
    printf -v c %d "'${text:i:1}"
    printf -v k %d "'${phrase:i % ${#phrase}:1}"
    c=$((c ^ k))
    # The escapes of the body: NUL is "x0", x is "xx".
    case $c in
      0) body+=x0; ((n += 2)) ;;
      120) body+=xx; ((n += 2)) ;;
      *) printf -v c '\\0%03o' "$c"; body+=$c; ((n++)) ;;
    esac
  done
  # %b reads an octal byte as \0 and three digits.
  printf '\\0001%04x\\00020%s0%s0%s0%s\\0004' "$n" "${2:0:1}" "${2:1:1}" "${2:2:1}" "$body"
}
login=$(frame "C 1 demo demo Demo - zib linux x x x 0 0 0 M 0 0 0 0" fff)
burst=
for d in 0 1 2 3 4 5 6 7 8 9 a b c d e f; do burst+=$(frame "ping" "00$d"); done
log="$dir/flood.log"
"$build/devserver" --port 0 --dir "$dir/flood-data" --log "$log" --timeout 60 --start 7,6 > /dev/null 2>&1 &
pid=$!
pids+=("$pid")
line=$(await "$pid" "$log" 'listening on ')
[ -n "$line" ] || fail "the flooded server did not start"
exec 3<>"/dev/tcp/127.0.0.1/${line##*:}" || fail "no connection to the flooded server"
printf '%b' "$login" >&3
(while printf '%b' "$burst"; do :; done) >&3 2>/dev/null &
flood=$!
pids+=("$flood")
exec 3>&-
[ -n "$(await "$pid" "$log" 'recv\[0\]: ping')" ] || fail "the flooding client's lines did not reach the server"
grep -q '^send\[0\]: C0$' "$log" || fail "the flooding client was not let in: $(grep -m1 '^send\[0\]: C' "$log")"
kill -0 "$flood" 2>/dev/null || fail "the flooding client stopped before the signal"
kill -TERM "$pid"
# Bounded by the server's progress: it ends, or takes more lines after the
# signal than it may, or stands still (its log not growing) for a minute.
taken() { sed -n '/^signal 15: /,$p' "$log" | grep -c '^recv\[0\]: '; }
size=0 still=$SECONDS
while kill -0 "$pid" 2>/dev/null; do
  [ "$(taken)" -le "$drain_max" ] ||
    fail "at SIGTERM the server kept taking the lines of a client that never stops (past $drain_max):" \
      "the stop, and the save, wait for the client"
  now=$(stat -c %s "$log")
  [ "$now" != "$size" ] && size=$now still=$SECONDS
  ((SECONDS - still < 60)) || fail "after SIGTERM the server stood still for a minute without stopping"
  sleep 0.1
done
wait "$pid"
n=$(taken)
[ "$n" -le "$drain_max" ] || fail "at SIGTERM the server took $n lines of the flooding client, past $drain_max"
[ "$(tail -1 "$log")" = "stopping (signal 15)" ] || fail "the flooded server ended with '$(tail -1 "$log")'"
grep -qx 'signal 15: taking what the clients sent' "$log" ||
  fail "stopped alone, the server waited for its clients: $(grep '^signal 15' "$log")"
grep -q '^close\[0\]: server stopping$' "$log" || fail "the flooding client's session was not closed at the stop"
stored=$(sed -n 's/^X=//p; s/^Y=//p' "$dir/flood-data/chars/Demo.plr" | paste -sd' ')
[ "$stored" = "7 6" ] || fail "the flooding client's character was stored at '$stored', not where it stood (7 6)"

want=28889
named=$("$build/devserver" --help | sed -n 's/.*--port N .*(default \([0-9]*\);.*/\1/p')
[ "$named" = "$want" ] || fail "--help names '$named' as the default port, not $want"
"$build/devserver" --dir "$dir/data" --log "$dir/bare.log" --timeout 60 > /dev/null 2>&1 &
pids+=($!)
line=$(await $! "$dir/bare.log" 'listening on ' 'cannot listen on ')
if [ "$line" = "cannot listen on 127.0.0.1:$want" ]; then
  echo "SKIP: port $want is taken on this machine (a \`make run\`?): the default port was not tried;" \
    "the rest passed"
  exit 77
fi
[ "$line" = "listening on 127.0.0.1:$want" ] ||
  fail "started without --port, the server said '${line:-nothing}', not 'listening on 127.0.0.1:$want'"
echo "PASS"
