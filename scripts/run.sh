#!/usr/bin/env bash
# Starts the development server with the market world and the client
# logged in to it ("-s").
# With no DISPLAY the client runs on a private X server (Xvfb) for
# ZIB_RUN_SECONDS, leaves a screenshot in BUILD/run-screenshot.png and is then
# asked to quit; with a DISPLAY it runs until it is closed (or Ctrl-C).
# However the run ends (the client closed, Ctrl-C, Ctrl-\, a closed terminal,
# a SIGTERM), the client says goodbye first (an open list's picks, its last
# step, "q"), and the server stores the character after that.
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
game="$build/game"
data="$build/devserver-data"
port=${ZIB_RUN_PORT:-28889}   # 0: any free port
# A decimal number, leading zeros and all, as the server reads it (printf and
# $(( )) would take 029116 for octal).
[[ "$port" =~ ^0*([0-9]+)$ ]] && port=${BASH_REMATCH[1]}
headless_seconds=${ZIB_RUN_SECONDS:-8}
log="$build/devserver.log"

# The signals that end a run reach the client too, which quits by its own
# signal path: the script waits for it, and ends the rest once it has ended.
# Before the client starts they end the run at once.
client_running=
end_run() {
  [ -n "$client_running" ] || exit $((128 + $1))
}
for sig in HUP INT QUIT TERM; do
  # shellcheck disable=SC2064
  trap "end_run $(kill -l "$sig")" "$sig"
done

if [ ! -x "$game/zib" ] || [ ! -x "$build/devserver" ]; then
  echo "run: $game/zib or $build/devserver is missing; build first."
  exit 1
fi

# The characters in $data belong to one run at a time: two servers on them
# would each overwrite what the other saved. This script holds run.lock
# while it runs, and a server holds devserver.lock (one started by hand
# too); either held, nothing is touched, the other run's log included.
mkdir -p "$data" && exec {run_lock}>> "$data/run.lock" || exit 1
if ! flock -n "$run_lock" || ! flock -n "$data/devserver.lock" true; then
  echo "run: another \`make run\` (or a development server) is using $data; nothing was touched."
  echo "run: stop that one first, then start this one again."
  exit 1
fi

# A port another program listens on (a `make run` of another tree, say) is
# named before anything is touched. /proc/net/tcp* give each socket's
# address and port in hex, and state 0A for a listener; one on 127.0.0.1,
# on all addresses or on :: holds the port for the server's 127.0.0.1.
port_taken() {
  awk -v p="$(printf '%04X' "$((10#$1))")" '
    $4 == "0A" {
      split($2, a, ":")
      if (a[2] == p && (a[1] == "0100007F" || a[1] ~ /^0+$/)) t = 1
    }
    END { exit !t }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
if [[ "$port" =~ ^[0-9]{1,5}$ ]] && [ "$port" != 0 ] && port_taken "$port"; then
  echo "run: port $port is taken, by a \`make run\` of another tree perhaps; $log is left as it is."
  echo "run: stop that one, or set ZIB_RUN_PORT to another port (0: any free one)."
  exit 1
fi

# The sample account of the development server, unless the user set one.
cfg="$game/client.cfg"
grep -q '^account=' "$cfg" || echo "account=demo" >> "$cfg"
grep -q '^passwd=' "$cfg" || echo "passwd=demo" >> "$cfg"
grep -q '^name=' "$cfg" || echo "name=Demo" >> "$cfg"
# The login form after a logout shows the sample password only when it is
# saved; a password of the player's own keeps the player's choice.
if grep -qx 'passwd=demo' "$cfg" && ! grep -q '^savepass=' "$cfg"; then
  echo "savepass=1" >> "$cfg"
fi

# The server appends to its log, so each run starts a fresh one: what is
# judged below must come from this run alone (the last one is kept as .old).
mv -f "$log" "$log.old" 2>/dev/null
# The server sits in a session of its own, out of the reach of the
# terminal's signals, which would stop it while the client still says
# goodbye; it is stopped once the client has ended, and when this script is
# gone however it went (--pdeathsig). What it says goes to its log, but for
# a refusal to start (a bad ZIB_RUN_PORT), which reaches the terminal.
setsid setpriv --pdeathsig TERM "$build/devserver" --market --port "$port" --dir "$data" \
  --log "$log" < /dev/null > /dev/null {run_lock}>&- &
server_pid=$!
stop() {
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}
trap stop EXIT

# A closed terminal hangs up on the leader of its session alone. A shell
# there hangs up on its jobs in turn, but make, leading the session itself
# (`tmux new 'make run'`, `xterm -e make run`), only waits for us. So while
# the client runs, a terminal of the run is looked at each second, and once
# it has gone the run's process group is hung up on, as by a shell.
watcher=
watch_terminal() {
  { : < /dev/tty; } 2>/dev/null || return 0
  (trap '' INT QUIT
   exec {pause}<> <(:)
   while { : < /dev/tty; } 2>/dev/null; do read -r -t 1 -u "$pause" _; done
   kill -HUP 0) {run_lock}>&- &
  watcher=$!
}
unwatch_terminal() {
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null && wait "$watcher" 2>/dev/null
  watcher=
}

listening=
for _ in $(seq 50); do
  listening=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$log" 2>/dev/null | head -1)
  [ -n "$listening" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$listening" ]; then
  if grep -q '^cannot listen on' "$log" 2>/dev/null; then
    echo "run: port $port is taken: the development server cannot listen on it; see $log"
  else
    echo "run: the development server did not start (its words, if any, are above); see $log"
  fi
  exit 1
fi
port=$listening
# The client connects to the server just started, and so does every later
# session of this run: the server list it offers after a logout starts with
# this server, chosen. The rows the player wrote stay below it.
list="$game/dat/serverlist.txt"
# The name fits the creation form's server field, before its "Avatar:" label;
# the longer one that earlier runs wrote goes too.
row_name="Dev server"
{
  echo "$row_name:127.0.0.1:$port"
  grep -v -e "^$row_name:" -e "^Development server:" "$list" 2>/dev/null || :
} > "$list.new"
mv -f "$list.new" "$list"
sed -i '/^server=/d; /^port=/d; /^server_idx=/d' "$cfg"
printf 'server=127.0.0.1\nport=%s\nserver_idx=0\n' "$port" >> "$cfg"
echo "run: development server on 127.0.0.1:$port (log: $log)"

if [ -z "${DISPLAY:-}" ]; then
  # No desktop: the window opens on a private X server, and a picture of it
  # is taken when the time given is up, before the client is asked to quit.
  shot="$build/run-screenshot.png"
  rm -f "$shot"
  echo "run: no DISPLAY: running the client on a private X server for ${headless_seconds}s"
  # The screen holds the window the client opens, full screen or not: the
  # size its settings keep (res_x, res_y: a number as strtol reads it, the
  # last line of a key counting; 800x600 when unset, within the client's
  # bounds of 800x600 to 7680x4320), and 1280x1024 at least.
  read -r screen_w screen_h < <(awk '
    function size(v, none, lo, hi) {
      v = match(v, /^[ \t\n\v\f\r]*[-+]?[0-9]+/) ? substr(v, RSTART, RLENGTH) + 0 : 0
      if (v == 0) v = none
      return v < lo ? lo : v > hi ? hi : v
    }
    { sub(/^[ \t\n\r]+/, ""); sub(/[ \t\n\v\f\r]+$/, "") }
    /^[;#]/ { next }
    (i = index($0, "=")) > 0 { cfg[substr($0, 1, i - 1)] = substr($0, i + 1) }
    END {
      w = size(cfg["res_x"], 800, 800, 7680); h = size(cfg["res_y"], 600, 600, 4320)
      print (w > 1280 ? w : 1280), (h > 1024 ? h : 1024)
    }' "$cfg")
  # A closed terminal (SIGHUP), Ctrl-C or Ctrl-\ end the client by its own
  # signal path; this subshell ignores them and ends the X server once the
  # client is gone. The X server sits in a session of its own, out of the
  # reach of the terminal's signals: it takes SIGHUP as a call to reset,
  # which would cut the client off its display while it says goodbye. It
  # ends with this subshell however that ends (--pdeathsig).
  client_running=1
  watch_terminal
  (trap '' HUP INT QUIT TERM
   xdir=$(mktemp -d /tmp/zib-run-x.XXXXXX)
   xpid=
   trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null' EXIT
   mkfifo "$xdir/display"
   setsid setpriv --pdeathsig TERM Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen_w}x${screen_h}x24" \
     3> "$xdir/display" > "$xdir/xvfb.log" 2>&1 < /dev/null &
   xpid=$!
   # The X server writes its display's number once it takes connections, or
   # ends without a word.
   read -r xnum < "$xdir/display"
   xlog=$(head -3 "$xdir/xvfb.log")
   rm -rf "$xdir"
   if [ -z "$xnum" ]; then
     echo "run: the private X server did not start: $xlog"
     exit 1
   fi
   export DISPLAY=":$xnum" ZIB_NO_DIALOGS=1
   (cd "$game" && exec env --default-signal=HUP,INT,QUIT,TERM ./zib -s < /dev/null) &
   pid=$!
   # The time given, or less when the client ends first: the picture is
   # taken only when the time is up.
   timeout "$headless_seconds" tail --pid="$pid" -f /dev/null
   if [ $? = 124 ]; then
     # The client's mapped window: it keeps others, unmapped, beside it.
     wid=$(xdotool search --onlyvisible --name "^zib$" 2>/dev/null | head -1)
     /usr/bin/import -window "${wid:-root}" -define png:exclude-chunks=gAMA,cHRM,sRGB,bKGD \
       "PNG24:$shot" 2>/dev/null
     kill -INT "$pid" 2>/dev/null
   fi
   wait "$pid") {run_lock}>&-
  rc=$?
  client_running=
  unwatch_terminal
  if [ -f "$shot" ]; then
    echo "run: screenshot of the last frame: $shot"
  else
    echo "run: no screenshot was taken"
  fi
  if grep -q "^ready\[[0-9]*\]: " "$log"; then
    echo "run: the client logged in and reached play; it quit with status $rc"
  else
    echo "run: the client did not reach play (status $rc); see its messages above and $game/cl_log.txt"
    exit 1
  fi
else
  client_running=1
  watch_terminal
  (cd "$game" && exec ./zib -s) {run_lock}>&-
  rc=$?
  client_running=
  unwatch_terminal
  echo "run: the client ended with status $rc"
fi
