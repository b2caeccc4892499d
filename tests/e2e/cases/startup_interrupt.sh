# End-to-end case "startup_interrupt", sourced by run_e2e.sh with the helpers of lib.sh.
# The signals that quit: Ctrl+C's SIGINT, and SIGTERM, SIGHUP and SIGQUIT (a
# logout, a service manager, a closed terminal, Ctrl+\), while the client
# starts and while it plays. Before the client's handler is in place a signal
# simply ends it (status 128 + the signal); from then on the handler takes it
# and the client quits in order where quitting is possible. A SIGINT that
# comes while it is not (start-up, the handshake) is dropped; a SIGTERM,
# SIGHUP or SIGQUIT is kept until it is. The graphics library must never see
# a signal: no "Shutting down Allegro" line, no abort, no crash. Standard
# output is only a copy for whoever watches: with no one reading it, the
# client plays and quits as ever, and so it does with standard output, error
# or input closed. A display that goes ends it at once.
# timeout: 1200

# Each moment is held until the signal has been sent: the client waits in a
# library call (hold_at.c, preloaded) or on a silent game server in the
# handshake.
listener_pid=
feeder_pid=
# The case's status must reach cleanup, which ends with it.
end_case() {
  local rc=$?
  release
  put_back
  return "$rc"
}
trap 'end_case; cleanup' EXIT

# A loopback listener on a free port that takes one connection and never
# answers (it lasts until release ends it); it sets listener_port, and
# "accepted" shows in $work/listener once the client has connected.
listen_silently() {
  rm -f "$work/listener"
  perl -MIO::Socket::INET -e '
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 1)
      or exit 1;
    open(my $f, ">", $ARGV[0]) or exit 1;
    $f->autoflush(1);
    print $f "port ", $s->sockport, "\n";
    my $c = $s->accept or exit 1;
    print $f "accepted\n";
    sleep;' "$work/listener" &
  listener_pid=$!
  wait_for "^port " "$work/listener" || fail "no listener"
  listener_port=$(sed -n 's/^port //p' "$work/listener")
}

# Starts the client (with the arguments after $1) held at its first call of
# the library function $1; "opened" shows once it is there.
held_at() {
  local call=$1
  shift
  rm -f "$work/hold" "$work/opened" "$work/go"
  mkfifo "$work/hold"
  bash -c 'exec 3> "$1" || exit; : > "$2"
    until [ -e "$3" ]; do sleep 0.01; done' _ "$work/hold" "$work/opened" "$work/go" &
  feeder_pid=$!
  ZIB_HOLD_AT=$call ZIB_HOLD_PIPE=$work/hold LD_PRELOAD=$build/libzib_hold_at.so launch "$@"
  eventually test -e "$work/opened"
}

# Lets the held client go on: the listener closes, the call returns.
release() {
  if [ -n "$listener_pid" ]; then kill "$listener_pid" 2> /dev/null; wait "$listener_pid" 2> /dev/null; fi
  listener_pid=
  [ -n "$feeder_pid" ] && : > "$work/go"
}

put_back() {
  if [ -n "$feeder_pid" ]; then kill "$feeder_pid" 2> /dev/null; wait "$feeder_pid" 2> /dev/null; fi
  feeder_pid=
  rm -f "$work/hold"
}

use_port() {
  sed -i "s/^port=.*//" "$work/game/client.cfg"
  echo "port=$1" >> "$work/game/client.cfg"
}

# The client with the arguments given. A SIGQUIT before the handler dumps
# no core into the game directory.
launch() {
  rm -f "$work/client.out"
  (cd "$work/game" && ulimit -c 0 && exec ./zib "$@" < /dev/null) > "$work/client.out" 2>&1 &
  client_pid=$!
}

# Waits for the client to end; sets client_rc.
client_ended() {
  eventually client_gone || return 1
  wait "$client_pid" 2> /dev/null
  client_rc=$?
  client_pid=
}

shown() { grep -q -- "$1" "$work/client.out" 2>/dev/null; }
# A dropped SIGINT is logged at the next point where the client looks for
# one, whether quitting is possible there or not yet.
dropped_or_ended() { shown "Signal 2 trapped - ignored" || client_gone; }
# The moments. Each starts the client and returns once it is there; the
# client stays there until release.
in_library_start() { held_at XOpenDisplay; }
before_the_handler() { held_at install_timer; }
# With the handler in and quitting still off; a direct login to a closed port
# shows whether a kept signal quits before the client connects.
before_quitting_is_on() {
  use_port 1
  held_at install_sound -s
}
in_handshake() {
  listen_silently
  use_port "$listener_port"
  launch -s
  wait_for accepted "$work/listener"
}
on_intro_screen() {
  launch
  wait_for "intro: " "$work/client.out"
}

# Sends each of SIGINT, SIGTERM, SIGHUP and SIGQUIT at moment $2 (named $1)
# and checks how the client ends: $3 to $6 are the statuses wanted for them.
# "N" is an end by itself with status N; "+N" is a SIGINT dropped (quitting
# was off) and a second one at the next quit point ending the client with N.
interrupt_when() {
  local moment=$1 hold=$2 sig want num
  local -A wants=([INT]=$3 [TERM]=$4 [HUP]=$5 [QUIT]=$6)
  for sig in INT TERM HUP QUIT; do
    want=${wants[$sig]}
    num=$(kill -l "$sig")
    "$hold" || fail "$moment: the client never got there"
    kill -"$sig" "$client_pid"
    release
    if [ "${want:0:1}" = + ]; then
      eventually dropped_or_ended || fail "$moment: no quit point after SIG$sig"
      kill -0 "$client_pid" 2> /dev/null || fail "$moment: a SIGINT while quitting was off quit"
      # SIGINT until one ends the client, at the next point where quitting
      # is possible.
      interrupt
      client_rc=$rc
      client_pid=
      want=${want:1}
    else
      # A kept signal ends the client at the next quit point by itself.
      client_ended || fail "$moment: client still running after SIG$sig"
    fi
    put_back
    shown "Shutting down Allegro" && fail "$moment: the graphics library took SIG$sig"
    [ "$client_rc" = "$want" ] || fail "$moment: SIG$sig: exit status $client_rc, wanted $want"
    if [ "$want" -lt 128 ]; then
      shown "Signal $num trapped - exiting." || fail "$moment: SIG$sig quit without its log line"
    fi
    echo "$moment: SIG$sig: status $client_rc"
  done
}

interrupt_when "inside the library's start" in_library_start 130 143 129 131
interrupt_when "starting the display" before_the_handler 130 143 129 131
interrupt_when "before quitting is on" before_quitting_is_on +1 0 0 0
interrupt_when "in the handshake" in_handshake +1 1 1 1
interrupt_when "on the intro screen" on_intro_screen 0 0 0 0

# The client logged in, its standard output on a pipe whose reader has gone
# (a launcher's, or "| head" that has read enough) and its standard error in
# client.out.
start_unread() {
  local gone
  exec {gone}> >(:)
  wait "$!"
  rm -f "$work/client.out"
  (cd "$work/game" && exec ./zib -s < /dev/null) 2> "$work/client.out" >&"$gone" &
  client_pid=$!
  exec {gone}>&-
}
ready_or_gone() { has_line "ready\[0\]: Demo" "$work/server.log" || client_gone; }

# The client (with the arguments after $1) started with the standard
# descriptors listed in $1 closed (a launcher or a script that closes them);
# those left open go to client.out as ever. Its state shows in cl_log.txt
# and the server's log, for client.out may never see a line.
launch_closed() {
  local closed=$1 fd
  shift
  rm -f "$work/client.out"
  (
    cd "$work/game" || exit
    exec < /dev/null > "$work/client.out" 2>&1
    for fd in $closed; do exec {fd}>&-; done
    exec ./zib "$@"
  ) &
  client_pid=$!
}

# On the intro screen, with standard output, standard error, or standard
# input and output closed, SIGTERM quits.
for closed in 1 2 "0 1"; do
  rm -f "$work/game/cl_log.txt"
  launch_closed "$closed"
  wait_for "intro: " "$work/game/cl_log.txt" || fail "intro screen, $closed closed: never there"
  kill -TERM "$client_pid"
  client_ended || fail "intro screen, $closed closed: client still running after SIGTERM"
  [ "$client_rc" = 0 ] || fail "intro screen, $closed closed: exit status $client_rc, wanted 0"
  grep -q "Signal 15 trapped - exiting." "$work/game/cl_log.txt" ||
    fail "intro screen, $closed closed: SIGTERM not logged"
  echo "on the intro screen, $closed closed: SIGTERM: status 0"
done

# In play the session ends in order: "q" reaches the server, the log,
# the settings and the minimap cache are saved, the status is 0. In the
# "unread" row every line the client copies to its standard output fails,
# from start-up on, and in the "closed" rows the descriptors listed are
# closed; in play it prints one more line (Y's "Crosshair on") before the
# signal.
for row in TERM HUP QUIT "TERM unread" "TERM closed 1" "TERM closed 2" "TERM closed 0 1"; do
  read -r sig output <<< "$row"
  num=$(kill -l "$sig")
  what="SIG$sig${output:+ $output}"
  rm -f "$work/server.log" "$work/game/cl_log.txt"
  if [ -z "$output" ]; then
    start_play
  else
    start_server
    case $output in
      unread) start_unread ;;
      *) launch_closed "${output#closed }" -s ;;
    esac
    until_ok ready_or_gone
    client_gone && client_ended && fail "in play, $output: the client ended with status $client_rc"
    has_line "ready\[0\]: Demo" "$work/server.log" || fail "in play, $output: the client did not reach play"
    focus_client || fail "in play, $output: no window"
    n=$(keys_taken)
    xdotool key y
    wait_keys $((n + 1)) || fail "in play, $output: Y not taken"
  fi
  rm -f "$work/game/client.cfg" "$work/game"/cmaps/Demo.*.mm
  kill -"$sig" "$client_pid"
  client_ended || fail "in play: $what: client still running"
  shown "Shutting down Allegro" && fail "in play: $what: the graphics library took it"
  [ "$client_rc" = 0 ] || fail "in play: $what: exit status $client_rc, wanted 0"
  wait_for '^recv\[0\]: q$' "$work/server.log" || fail "in play: $what: no q"
  grep -q "Signal $num trapped - exiting." "$work/game/cl_log.txt" || fail "in play: $what: not logged"
  grep -q '^account=demo$' "$work/game/client.cfg" || fail "in play: $what: client.cfg not saved"
  ls "$work/game"/cmaps/Demo.*.mm > /dev/null 2>&1 || fail "in play: $what: no minimap cache"
  echo "in play: $what: status 0, q sent"
  # The server ends with its last client; the next one takes its data folder.
  wait "$server_pid"; server_pid=
done

# The game-over screen draws while it waits: the signal must not abort it.
printf 'wait 300\nsend Q\n' > "$work/scenario.txt"
for sig in TERM QUIT; do
  rm -f "$work/server.log"
  start_server --scenario "$work/scenario.txt"
  start_client
  wait_for "Game over! Press q" "$work/client.out" || fail "game over: no prompt"
  kill -"$sig" "$client_pid"
  client_ended || fail "game over: client still running after SIG$sig"
  shown "Shutting down Allegro" && fail "game over: the graphics library took SIG$sig"
  [ "$client_rc" = 0 ] || fail "game over: SIG$sig: exit status $client_rc, wanted 0"
  logged '^recv\[0\]: q$'
  echo "game over: SIG$sig: status 0"
  wait "$server_pid"; server_pid=
done

# The display goes while the client plays (the X server ends with the
# desktop session): nothing can be drawn any more, and the client ends at
# once, saying why, instead of waiting for ever still logged in; the game
# server sees the connection close. The display is a second X server of the
# case's own, so that the case's goes on.
rm -f "$work/server.log" "$work/game/cl_log.txt" "$work/own_display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3> "$work/own_display" 2> /dev/null &
own_x=$!
own_display_ready() { [ -n "$(head -1 "$work/own_display" 2> /dev/null)" ]; }
eventually own_display_ready || fail "display lost: no second X server"
start_server
rm -f "$work/client.out"
(cd "$work/game" && DISPLAY=:$(head -1 "$work/own_display") exec ./zib -s < /dev/null) > "$work/client.out" 2>&1 &
client_pid=$!
wait_for "ready\[0\]: Demo" "$work/server.log" || fail "display lost: the client did not reach play"
wait_ticks 2 || fail "display lost: the client does not play"
kill "$own_x"
client_ended || fail "display lost: the client is still running"
[ "$client_rc" = 1 ] || fail "display lost: exit status $client_rc, wanted 1"
grep -q "Lost the connection to the display - exiting." "$work/game/cl_log.txt" || fail "display lost: not logged"
logged '^close\[0\]: '
echo "display lost: status 1, connection closed"
