# End-to-end case "hangup", sourced by run_e2e.sh with the helpers of lib.sh.
# `make run` in a terminal that is closed: the script and its client, a
# process group of their own, get SIGHUP together, as a job of a shell whose
# terminal goes (and SIGINT, SIGQUIT as from Ctrl-C, Ctrl-\ there, or SIGTERM
# from a kill to the job). The client says goodbye by its own signal path (an
# open list's picks, its last step, "q"), and only then does the script stop
# its server, which sits in a session of its own: the server has all of it
# and writes the character back, and the next session starts where the last
# step took the player, with what he bought. Nothing of the run is left, the
# private X server of a run without a display neither: without a display the
# client ends by its own signal path, not cut off its display, for its X
# server, in a session of its own too, is not reset by the hangup.
# The script runs from the case's folder as from a build tree: its game
# directory, its server, and the server's log and data beside them. The
# helpers read that log as the case's server log.
cp "$build/devserver" "$work/devserver" || fail "no server to copy"
ln -s devserver.log "$work/server.log"
# Moves the client sent in this session, and whether it has sent more than $1.
sent_moves() { sent_since "$(session_line)" | grep -c '^m '; }
sent_past() { [ "$(sent_moves)" -gt "$1" ]; }
stored_cell() { sed -n 's/^X=//p; s/^Y=//p' "$work/devserver-data/chars/Demo.plr" | paste -sd' '; }
# How many of item $1 (hex) the stored pack of data folder $2 holds.
stored_count() {
  awk -v i="ITEM=$(printf %08x "$((16#$1))")" '$1 == i { n += $2 } END { print n + 0 }' \
    "$2/chars/Demo.plr" 2>/dev/null
}
gold=100 sling=185
# The run's server, found by its path: it is not in the run's process group.
run_server() { pgrep -f "^$work/devserver "; }
# Buys Hobb's first ware, the reed sling, with ENTER, and leaves his list open.
buy_sling() {
  until_shown "Merchant: What would you like to buy?" send_keys b
  send_keys '\n'; said "You bought the reed sling! (x1)"
}

# A terminal whose session's leader, as make leading it (`tmux new 'make
# run'`), takes the hangup and waits for the script: the terminal of
# `script`, which closes when `script` is killed.
cat > "$work/leader.sh" <<EOF
trap : HUP
bash "$src/scripts/run.sh" "$work"
EOF

# The signal; the cell the player walks to before it, from where the last
# session left him; and how the session goes: "unread" takes a step south
# while the server is held, so that the step is still unread when the signal
# comes, and it counts; "list" buys a sling from Hobb (at 5,9) with ENTER and
# leaves his list open; "leader" does so too in the terminal above, which
# closes, and the signal is the hangup; "headless" runs with no display, on
# the script's private X server, and does not walk.
for row in "HUP 5 8" "QUIT 5 9" "HUP 5 10 unread" "HUP 5 9 list" "INT 5 9 list" "HUP 5 9 leader" \
  "HUP - - headless" "QUIT - - headless" "TERM - - headless"; do
  read -r sig x y how <<<"$row"
  what="SIG$sig${how:+ $how}"
  [ "$how" = headless ] && read -r x y <<<"$(stored_cell)"
  gold_before=$(stored_count $gold "$work/devserver-data")
  slings_before=$(stored_count $sling "$work/devserver-data")
  # The script keeps the last run's log aside, but it must not be read here
  # before the script has moved it.
  rm -f "$work/devserver.log"
  # Started as a terminal's job: with the signals a background job of ours
  # would ignore (SIGINT, SIGQUIT) at their defaults.
  env=(--default-signal)
  [ "$how" = headless ] && env+=(-u DISPLAY ZIB_RUN_SECONDS=3600)
  if [ "$how" = leader ]; then
    # Not a job of this shell, which would report its killing.
    (env "${env[@]}" ZIB_RUN_PORT=0 setsid script -qfec "bash $work/leader.sh" /dev/null \
      > "$work/client.out" 2>&1 < /dev/null &
     echo $! > "$work/leader.pid")
    group=$(cat "$work/leader.pid")
  else
    env "${env[@]}" ZIB_RUN_PORT=0 setsid bash "$src/scripts/run.sh" "$work" > "$work/client.out" 2>&1 < /dev/null &
    group=$!
  fi
  until_ok leads_group || fail "the script is not in a process group of its own"
  wait_for "ready\[0\]: Demo" "$work/server.log" || fail "$what: the client did not reach play"
  if [ "$how" != headless ]; then
    focus_client || fail "no window"
    xdotool mousemove 700 580
    walk_to "$x" "$y" || fail "$what: the player did not walk to $x $y"
  fi
  [ "$how" = list ] || [ "$how" = leader ] && buy_sling
  server=
  if [ "$how" = unread ]; then
    server=$(run_server) || fail "no server of the run"
    kill -STOP "$server"
    before=$(sent_moves)
    xdotool keydown Down
    until_ok sent_past "$before"
    moved=$?
    xdotool keyup Down
    [ "$moved" = 0 ] || fail "the client sent no step while its server was held"
    wait_ticks 2
    read -r x y <<<"$(sent_since "$(session_line)" | grep '^m ' | tail -1 | cut -d' ' -f2,3)"
  fi

  started=$(descendants "$group")
  if [ "$how" = leader ]; then kill -KILL "$group"; else kill "-$sig" -- "-$group"; fi
  [ -n "$server" ] && kill -CONT "$server"
  until_ok group_gone || fail "$what: still running: $(group_left)"
  [ "$how" = leader ] || wait "$group"
  left=$(run_server) && fail "$what: the run's server is still running: $left"

  grep -q '^recv\[0\]: q$' "$work/server.log" || fail "$what: the server never had the client's q"
  [ "$(stored_cell)" = "$x $y" ] ||
    fail "$what: the character was stored at '$(stored_cell)', not where the last step took him ($x $y)"
  if [ "$how" = list ] || [ "$how" = leader ]; then
    price=$(sed -n "s/^trade\[0\]: $sling 1 160 \([0-9]*\) 0 0$/\1/p" "$work/server.log")
    [ -n "$price" ] || fail "$what: the sling bought with the list open never reached Hobb"
    [ "$(stored_count $sling "$work/devserver-data")" = $((slings_before + 1)) ] &&
      [ "$(stored_count $gold "$work/devserver-data")" = $((gold_before - price)) ] ||
      fail "$what: the stored pack holds $(stored_count $sling "$work/devserver-data") sling(s) and" \
        "$(stored_count $gold "$work/devserver-data") gold, not $((slings_before + 1)) and $((gold_before - price))"
  fi
  # The script stops its server (SIGTERM) once the client has ended.
  [ "$(tail -1 "$work/server.log")" = "stopping (signal 15)" ] ||
    fail "$what: the server's log ends with '$(tail -1 "$work/server.log")', not its stop by the script"
  [ "$(grep -c '^close\[0\]: ' "$work/server.log")" = 1 ] || fail "$what: the session was not closed once"
  # The client's own words as it takes the signal (its output is the
  # script's; a closed terminal's is lost, and its log keeps them), and none
  # of a client cut off its display before it was done.
  out="$work/client.out"
  [ "$how" = leader ] && out="$work/game/cl_log.txt"
  { grep -q "Signal $(kill -l "$sig") trapped - exiting\." "$out" &&
    ! grep -q "connection to the display" "$out"; } ||
    fail "$what: the client did not end by its own signal path alone: $(grep -e 'Signal [0-9]* trapped' -e 'connection to the display' "$out" | paste -sd'|')"
  rm -f "$work/game/cl_log.txt"
  echo "$what: q taken, the character stored, nothing left running"
  group=
  started=
done

# A server and its client in one job without the script (`devserver & zib`
# in a terminal that closes): the hangup reaches both at once, and the
# server reads on until the client's "q", which follows the open list's
# picks. The signal comes from outside their process group, as a terminal's.
rm -f "$work/server.log"
start_play --market
walk_to 5 9 || fail "one job: could not walk to Hobb"
buy_sling
setsid kill -HUP -- "$server_pid" "$client_pid"
wait "$client_pid"; client_pid=
wait "$server_pid"; server_pid=
grep -q "^signal 1: taking what the clients send until they quit" "$work/server.log" ||
  fail "one job: the server did not wait for its client: $(grep '^signal ' "$work/server.log")"
grep -q '^recv\[0\]: q$' "$work/server.log" || fail "one job: the server stopped before the client's q"
grep -q "^trade\[0\]: $sling 1 160 " "$work/server.log" || fail "one job: the sling never reached Hobb"
[ "$(stored_count $sling "$work/srv")" = 1 ] || fail "one job: the stored pack has no sling"
echo "one job: SIGHUP: the server waited for q, the sling stored"
