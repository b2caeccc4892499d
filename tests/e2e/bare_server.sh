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

(trap '' HUP; exec "$build/devserver" --port 0 --dir "$dir/nohup-data" --log "$dir/nohup.log" --timeout 60 \
  > /dev/null 2>&1) &
pid=$!
pids+=("$pid")
[ -n "$(await "$pid" "$dir/nohup.log" 'listening on ')" ] || fail "the server under nohup did not start"
# Both pending at once: the lower number, SIGHUP, comes first.
kill -HUP "$pid"
kill -TERM "$pid"
wait "$pid"
line=$(tail -1 "$dir/nohup.log")
[ "$line" = "stopping (signal 15)" ] || fail "under nohup, the server ended with '$line', not 'stopping (signal 15)'"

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
