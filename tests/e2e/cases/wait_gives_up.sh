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
wait_gives_up_at "at the title screen" "the case"
[ "$(stat -c %s "$trace")" -gt "$trace_before" ] || fail "the title screen's trace did not grow: no procession"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
