# End-to-end case "wait_gives_up_hung", sourced by run_e2e.sh with the helpers of lib.sh.
# The helpers themselves: a wait for a line that never comes, beside a client
# that hangs in play (stopped here), gives up once the client has neither
# ticked nor written its trace for $still_secs, though the server's log
# keeps growing with the creatures it sends; and not before.
still_secs=5
start_play --market
wait_ticks 2 || fail "the client does not tick in play"
stop_client
log_before=$(stat -c %s "$work/server.log")
wait_gives_up_at "beside the stopped client" "the client"
# Else the case stood still, and the first rule gave up.
[ "$(stat -c %s "$work/server.log")" -gt "$log_before" ] ||
  fail "the server's log did not grow while the client was stopped: no creatures sent"
kill -CONT "$client_pid"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
