# End-to-end case "wait_goes_on", sourced by run_e2e.sh with the helpers of lib.sh.
# The helpers themselves, the other side of wait_gives_up: a wait does not
# give up while the client does things that only its trace records. Here
# it goes from the menu to the login form and back, key after key, with no
# server, no tick (it is not in play) and its output kept out of the case's
# logs (client.txt), so that nothing but the trace moves; once the keys stop
# the wait gives up.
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
