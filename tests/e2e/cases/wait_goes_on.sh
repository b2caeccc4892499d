# End-to-end case "wait_goes_on", sourced by run_e2e.sh with the helpers of lib.sh.
# The helpers themselves, the other side of wait_gives_up: a wait does not
# give up while the client does things that only its trace records. Here
# it goes from the menu to the login form and back, key after key, with no
# server, no tick (it is not in play) and its output kept out of the case's
# logs (client.txt), so that nothing but the trace moves; once the keys stop
# the wait gives up. Then, in play, a client held up a moment once the wait
# has gone on for $still_secs (the other side of wait_gives_up_hung).
(cd "$work/game" && exec ./zib < /dev/null) > "$work/client.txt" 2>&1 &
client_pid=$!
wait_for "intro: title screen" "$work/client.txt" || fail "no title screen"
focus_client || fail "no window"
screens() { grep -c "intro: " "$work/client.txt"; }
screens_past() { [ "$(screens)" -gt "$1" ]; }
# Presses KEYS and waits for the client to enter its next screen.
next_screen() {
  local n
  n=$(screens)
  send_keys "$1"
  until_ok screens_past "$n" || fail "no screen after '$1'"
}
next_screen x
grep -q "intro: menu" "$work/client.txt" || fail "no menu after the title screen"

still_secs=5
logs() { stat -c %s -- "$work"/*.log "$work"/*.out 2>/dev/null; }
logs_before=$(logs)
began=$SECONDS
(wait_for "never logged" "$work/client.txt"; echo "$?" > "$work/wait.rc") &
waiter=$!
# Twice $still_secs at least, a screen at a time.
while ((SECONDS - began <= 2 * still_secs)); do
  kill -0 "$waiter" 2>/dev/null ||
    fail "the wait gave up after $((SECONDS - began))s while the client entered a screen for each key ($(screens) so far)"
  next_screen j
  next_screen '\033'
done
kill -0 "$waiter" 2>/dev/null ||
  fail "the wait gave up after $((SECONDS - began))s while the client entered a screen for each key"
[ "$(logs)" = "$logs_before" ] || fail "a log of the case grew: the trace was not alone"
[ "$(ticks)" = 0 ] || fail "the client ticked: it was in play"

# The keys stop: the wait gives up, bounded by hand, for the helpers' own
# bound is what is tested.
stopped=$SECONDS
limit=$((still_secs + 10))
while kill -0 "$waiter" 2>/dev/null && ((SECONDS - stopped <= limit)); do pause 0.2; done
kill "$waiter" 2>/dev/null && fail "the wait had not given up ${limit}s after the last key"
wait "$waiter"
[ "$(cat "$work/wait.rc" 2>/dev/null)" = 1 ] || fail "the wait ended with status '$(cat "$work/wait.rc" 2>/dev/null)', not 1"
interrupt "$client_pid" "$work/client.txt"; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"

# In play the client's ticks bound a wait from the last look that saw them
# move, not from the wait's start: the client ticks past $still_secs of the
# wait, then a slow step holds it (stopped) for a few seconds, less than
# $still_secs, in which the wait looks at least twice; the wait goes on.
still_secs=8
start_play --market
wait_ticks 2 || fail "the client does not tick in play"
rm -f "$work/wait.rc"
(wait_for "never logged" "$work/client.out"; echo "$?" > "$work/wait.rc") &
waiter=$!
began=$SECONDS
ticks_before=$(ticks)
while ((SECONDS - began <= still_secs)); do
  kill -0 "$waiter" 2>/dev/null || fail "the wait gave up after $((SECONDS - began))s while the client ticked"
  pause 0.2
done
(($(ticks) > ticks_before)) || fail "the client did not tick while the wait went on"
stop_client
held=$SECONDS
while ((SECONDS - held < 3)); do pause 0.2; done
kill -CONT "$client_pid"
wait_ticks 2 || fail "the client did not tick again"
kill -0 "$waiter" 2>/dev/null ||
  fail "the wait gave up (status $(cat "$work/wait.rc" 2>/dev/null)) $((SECONDS - began))s after it began," \
    "when the client stood still for a moment of at most $((SECONDS - held))s"
kill "$waiter" 2>/dev/null
wait "$waiter" 2>/dev/null
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
