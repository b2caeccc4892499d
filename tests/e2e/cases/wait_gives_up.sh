# End-to-end case "wait_gives_up", sourced by run_e2e.sh with the helpers of lib.sh.
# The helpers themselves: a wait for a line that never comes, while the
# client stands at the title screen (whose procession keeps its trace
# growing and whose clock does not tick), gives up once the case has stood
# still for $still_secs, and not before.
still_secs=5
(cd "$work/game" && exec ./zib < /dev/null) > "$work/client.out" 2>&1 &
client_pid=$!
wait_for "intro: title screen" "$work/client.out" || fail "no title screen"
trace_before=$(stat -c %s "$trace")
started=$SECONDS
(wait_for "never logged" "$work/client.out"; echo "$?" > "$work/wait.rc") &
waiter=$!
# Bounded by hand, for the helpers' own bound is what is tested.
limit=$((still_secs + 10))
while kill -0 "$waiter" 2>/dev/null && ((SECONDS - started <= limit)); do pause 0.2; done
took=$((SECONDS - started))
kill "$waiter" 2>/dev/null && fail "the wait at the title screen had not given up after ${took}s (still_secs=$still_secs)"
wait "$waiter"
[ "$(cat "$work/wait.rc" 2>/dev/null)" = 1 ] || fail "the wait ended with status '$(cat "$work/wait.rc" 2>/dev/null)', not 1"
((took >= still_secs)) || fail "the wait gave up after ${took}s, before the case had stood still for ${still_secs}s"
[ "$(stat -c %s "$trace")" -gt "$trace_before" ] || fail "the title screen's trace did not grow: no procession"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
