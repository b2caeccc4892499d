# End-to-end case "run_headless", sourced by run_e2e.sh with the helpers of lib.sh.
# `make run` with no display, for a player who chose the desktop's size
# (F12, d: the game saves fullscreen=1 and that size). When the time given is
# up the script leaves a picture of the client's window in play, whatever
# windows the client keeps beside it. A second `make run` beside the first
# finds the port taken, says so, and leaves the first one's log in place.
# The script runs from the case's folder as from a build tree (as in the
# hangup case), in a process group of its own.
cp "$build/devserver" "$work/devserver" || fail "no server to copy"
ln -s devserver.log "$work/server.log"
sed -i '/^fullscreen=/d; /^res_x=/d; /^res_y=/d' "$work/game/client.cfg"
# The size of the script's private X server.
printf 'fullscreen=1\nres_x=1280\nres_y=1024\n' >> "$work/game/client.cfg"

env -u DISPLAY ZIB_RUN_PORT=0 ZIB_RUN_SECONDS=3600 setsid bash "$src/scripts/run.sh" "$work" \
  > "$work/client.out" 2>&1 < /dev/null &
group=$!
until_ok leads_group || fail "the script is not in a process group of its own"
wait_for "ready\[0\]: Demo" "$work/server.log" || fail "the client did not reach play"
# A few passes of play drawn.
wait_ticks 3 || fail "the client does not tick in play"

# A second run, on the port of the first.
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log" | head -1)
log_id=$(stat -c %i "$work/devserver.log")
second_gone() { ! kill -0 "$second" 2>/dev/null; }
env -u DISPLAY ZIB_RUN_PORT="$port" ZIB_RUN_SECONDS=3600 bash "$src/scripts/run.sh" "$work" \
  > "$work/second.txt" 2>&1 < /dev/null &
second=$!
until_ok second_gone || fail "the second run is still going: $(cat "$work/second.txt")"
wait "$second"
second_rc=$?
[ "$second_rc" = 1 ] || fail "the second run ended with $second_rc, not 1: $(cat "$work/second.txt")"
grep -q "port $port is taken" "$work/second.txt" ||
  fail "the second run does not say that port $port is taken: $(cat "$work/second.txt")"
[ "$(stat -c %i "$work/devserver.log" 2>/dev/null)" = "$log_id" ] && [ ! -e "$work/devserver.log.old" ] ||
  fail "the second run moved the running server's log: $(ls "$work" | grep devserver.log | paste -sd' ')"

# The time given is up: its timer (timeout, a child of the script's
# subshell) has its alarm now.
started=$(descendants "$group")
timer=
for p in $started; do [ "$(ps -o comm= -p "$p")" = timeout ] && timer=$p; done
[ -n "$timer" ] || fail "no timer in the script"
kill -ALRM "$timer"
until_ok group_gone || fail "still running after the time given: $(group_left)"
wait "$group"
run_rc=$?
group=
started=
[ "$run_rc" = 0 ] || fail "the script ended with $run_rc"
grep -q "^run: screenshot of the last frame: $work/run-screenshot.png$" "$work/client.out" ||
  fail "the script took no picture: $(grep '^run: ' "$work/client.out" | paste -sd'|')"
seen "Signal 2 trapped - exiting." || fail "the client was not asked to quit after the picture"
# The client's window in play, the size the player chose and in many colours:
# not the unmapped window beside it, nor a blank screen.
size=$(identify -format '%wx%h' "$work/run-screenshot.png" 2>/dev/null)
[ "$size" = 1280x1024 ] || fail "the picture is $size, not the client's 1280x1024 window"
colours=$(identify -format '%k' "$work/run-screenshot.png" 2>/dev/null)
((colours >= 32)) || fail "the picture holds $colours colours: no game drawn"
