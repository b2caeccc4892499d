# End-to-end case "hangup", sourced by run_e2e.sh with the helpers of lib.sh.
# `make run` in a terminal that is closed: the script, its server and its
# client, a process group of their own, get SIGHUP together, as a job of a
# shell whose terminal goes (and SIGQUIT, as from CTRL+\ there). All of them
# end, the private X server of a run without a display too, and the server
# writes the character back first: the next session starts where the last
# step took the player. Without a display the client ends by its own signal
# path, not cut off its display: its X server, in a session of its own, is
# not reset by the hangup.
# The script runs from the case's folder as from a build tree: its game
# directory, its server, and the server's log and data beside them. The
# helpers read that log as the case's server log.
cp "$build/devserver" "$work/devserver" || fail "no server to copy"
ln -s devserver.log "$work/server.log"
# Moves the client sent in this session, and whether it has sent more than $1.
sent_moves() { sent_since "$(session_line)" | grep -c '^m '; }
sent_past() { [ "$(sent_moves)" -gt "$1" ]; }
stored_cell() { sed -n 's/^X=//p; s/^Y=//p' "$work/devserver-data/chars/Demo.plr" | paste -sd' '; }

# The signal; the cell the player walks to before it, from where the last
# session left him; and how the session goes: "unread" takes a step south
# while the server is held, so that the step (and the client's "q") are
# still unread when the signal comes, and they count; "headless" runs with
# no display, on the script's private X server, and does not walk.
for row in "HUP 5 8" "QUIT 5 9" "HUP 5 10 unread" "HUP - - headless"; do
  read -r sig x y how <<<"$row"
  [ "$how" = headless ] && read -r x y <<<"$(stored_cell)"
  # The script keeps the last run's log aside, but it must not be read here
  # before the script has moved it.
  rm -f "$work/devserver.log"
  # Started as a terminal's job: with the signals a background job of ours
  # would ignore (SIGINT, SIGQUIT) at their defaults.
  env=(--default-signal)
  [ "$how" = headless ] && env+=(-u DISPLAY ZIB_RUN_SECONDS=3600)
  env "${env[@]}" ZIB_RUN_PORT=0 setsid bash "$src/scripts/run.sh" "$work" > "$work/client.out" 2>&1 < /dev/null &
  group=$!
  until_ok leads_group || fail "the script is not in a process group of its own"
  wait_for "ready\[0\]: Demo" "$work/server.log" || fail "SIG$sig $how: the client did not reach play"
  if [ "$how" != headless ]; then
    focus_client || fail "no window"
    xdotool mousemove 700 580
    walk_to "$x" "$y" || fail "SIG$sig: the player did not walk to $x $y"
  fi
  server=
  if [ "$how" = unread ]; then
    server=$(pgrep -g "$group" -x devserver) || fail "no server in the group"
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
  kill "-$sig" -- "-$group"
  [ -n "$server" ] && kill -CONT "$server"
  until_ok group_gone || fail "SIG$sig $how: still running: $(group_left)"
  wait "$group"

  [ "$(stored_cell)" = "$x $y" ] ||
    fail "SIG$sig $how: the character was stored at '$(stored_cell)', not where the last step took him ($x $y)"
  [ "$(tail -1 "$work/server.log")" = "stopping (signal $(kill -l "$sig"))" ] ||
    fail "SIG$sig $how: the server's log ends with '$(tail -1 "$work/server.log")', not its stop at SIG$sig"
  [ "$(grep -c '^close\[0\]: ' "$work/server.log")" = 1 ] || fail "SIG$sig $how: the session was not closed once"
  # The client's own words as it takes the signal (its output is the
  # script's), and none of a client cut off its display before it was done.
  { grep -q "Signal $(kill -l "$sig") trapped - exiting\." "$work/client.out" &&
    ! grep -q "connection to the display" "$work/client.out"; } ||
    fail "SIG$sig $how: the client did not end by its own signal path alone: $(grep -e 'Signal [0-9]* trapped' -e 'connection to the display' "$work/client.out" | paste -sd'|')"
  group=
  started=
done
