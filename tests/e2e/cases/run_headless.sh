# End-to-end case "run_headless", sourced by run_e2e.sh with the helpers of lib.sh.
# `make run` with no display, for a player who chose the desktop's size
# (F12, d: the game saves fullscreen=1 and that size), 1280x1024 and then
# 1920x1080. When the time given is up the script leaves a picture of the
# client's window in play, the whole of it, whatever windows the client
# keeps beside it.
# A second `make run` of the same tree while the first plays, on any free
# port or on the first's port written with a leading zero, finds the
# characters in use, says to stop the other run, and neither touches the
# first one's log nor starts a server. A run of another tree on that port
# finds the port taken before it touches its own log. A port that is no
# number is refused by the server in the terminal's words.
# The script runs from the case's folder as from a build tree (as in the
# hangup case), in a process group of its own.
shots_as e2e-run_headless
cp "$build/devserver" "$work/devserver" || fail "no server to copy"
ln -s devserver.log "$work/server.log"
# Another build tree: its own game directory and log, the same programs.
other="$work/other"
mkdir -p "$other"
bash "$src/tests/e2e/fresh_game.sh" "$src" "$build" "$other/game" > /dev/null || fail "no second game directory"
ln -s "$work/devserver" "$other/devserver"

# A run of tree $1 beside the first, with ZIB_RUN_PORT=$2, to its end: its
# words in $work/second.txt, its status in second_rc.
second_run() {
  env -u DISPLAY ZIB_RUN_PORT="$2" ZIB_RUN_SECONDS=3600 bash "$src/scripts/run.sh" "$1" \
    > "$work/second.txt" 2>&1 < /dev/null &
  second=$!
  until_ok second_gone || fail "the second run ($2) is still going: $(cat "$work/second.txt")"
  wait "$second"
  second_rc=$?
}
second_gone() { ! kill -0 "$second" 2>/dev/null; }
# Fails unless the log of tree $1 is the file it was ($2, its inode), with
# no .old made from it; $3 names the run for the message.
log_kept() {
  [ "$(stat -c %i "$1/devserver.log" 2>/dev/null)" = "$2" ] && [ ! -e "$1/devserver.log.old" ] ||
    fail "$3 moved the log of $1: $(ls "$1" | grep devserver.log | paste -sd' ')"
}
# The servers of tree $1 running, by their path.
servers_of() { pgrep -fc "^$1/devserver "; }

for size in 1280x1024 1920x1080; do
  sed -i '/^fullscreen=/d; /^res_x=/d; /^res_y=/d' "$work/game/client.cfg"
  printf 'fullscreen=1\nres_x=%s\nres_y=%s\n' "${size%x*}" "${size#*x}" >> "$work/game/client.cfg"
  rm -f "$work/devserver.log" "$work/devserver.log.old"
  env -u DISPLAY ZIB_RUN_PORT=0 ZIB_RUN_SECONDS=3600 setsid bash "$src/scripts/run.sh" "$work" \
    > "$work/client.out" 2>&1 < /dev/null &
  group=$!
  until_ok leads_group || fail "the script is not in a process group of its own"
  wait_for "ready\[0\]: Demo" "$work/server.log" || fail "$size: the client did not reach play"
  # A few passes of play drawn.
  wait_ticks 3 || fail "$size: the client does not tick in play"

  if [ "$size" = 1280x1024 ]; then
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log" | head -1)
    log_id=$(stat -c %i "$work/devserver.log")
    for second_port in 0 "0$port"; do
      what="a second run on port $second_port"
      second_run "$work" "$second_port"
      [ "$second_rc" = 1 ] || fail "$what ended with $second_rc, not 1: $(cat "$work/second.txt")"
      grep -q "stop that one first" "$work/second.txt" && ! grep -q "ZIB_RUN_PORT" "$work/second.txt" ||
        fail "$what does not say to stop the first run, or says to change ports: $(cat "$work/second.txt")"
      log_kept "$work" "$log_id" "$what"
      # A second server would have written into the same log.
      [ "$(grep -c '^listening on ' "$work/server.log")" = 1 ] && ! grep -q "in use" "$work/server.log" ||
        fail "$what started a server: $(grep -e '^listening on ' -e 'in use' "$work/server.log" | paste -sd'|')"
      [ "$(servers_of "$work")" = 1 ] || fail "$what: $(servers_of "$work") servers run"
      echo "$what: $(head -1 "$work/second.txt")"
    done
    # Another tree on the first's port with a leading zero: taken, and its
    # own last log stays as it was.
    echo "the last run's log" > "$other/devserver.log"
    other_id=$(stat -c %i "$other/devserver.log")
    second_run "$other" "0$port"
    [ "$second_rc" = 1 ] && grep -q "port $port is taken" "$work/second.txt" ||
      fail "another tree on port 0$port ended with $second_rc without naming port $port taken: $(cat "$work/second.txt")"
    log_kept "$other" "$other_id" "another tree on port 0$port"
    [ "$(cat "$other/devserver.log")" = "the last run's log" ] || fail "another tree on port 0$port wrote its log"
    echo "another tree on port 0$port: $(head -1 "$work/second.txt")"
    # A port that is no number: the server's refusal on the terminal and in
    # the run's log.
    refusal='--port "abc" is not a whole number from 0 to 65535'
    second_run "$other" abc
    [ "$second_rc" = 1 ] && grep -qF "devserver: $refusal" "$work/second.txt" ||
      fail "ZIB_RUN_PORT=abc ended with $second_rc and did not show the server's refusal: $(cat "$work/second.txt")"
    grep -qxF -- "$refusal" "$other/devserver.log" || fail "the refusal of abc is not in the run's log"
    [ "$(servers_of "$other")" = 0 ] || fail "a server of the other tree runs"
    echo "port abc: $(grep -F -- "$refusal" "$work/second.txt")"
  fi

  # The time given is up: its timer (timeout, a child of the script's
  # subshell) has its alarm now.
  started=$(descendants "$group")
  timer=
  for p in $started; do [ "$(ps -o comm= -p "$p")" = timeout ] && timer=$p; done
  [ -n "$timer" ] || fail "$size: no timer in the script"
  kill -ALRM "$timer"
  until_ok group_gone || fail "$size: still running after the time given: $(group_left)"
  wait "$group"
  run_rc=$?
  group=
  started=
  [ "$run_rc" = 0 ] || fail "$size: the script ended with $run_rc"
  grep -q "^run: screenshot of the last frame: $work/run-screenshot.png$" "$work/client.out" ||
    fail "$size: the script took no picture: $(grep '^run: ' "$work/client.out" | paste -sd'|')"
  seen "Signal 2 trapped - exiting." || fail "$size: the client was not asked to quit after the picture"
  # The client's window in play, the size the player chose and in many colours:
  # not the unmapped window beside it, nor a blank screen.
  shot_size=$(identify -format '%wx%h' "$work/run-screenshot.png" 2>/dev/null)
  [ "$shot_size" = "$size" ] || fail "the picture is $shot_size, not the client's $size window"
  colours=$(identify -format '%k' "$work/run-screenshot.png" 2>/dev/null)
  ((colours >= 32)) || fail "$size: the picture holds $colours colours: no game drawn"
  cp "$work/run-screenshot.png" "$shots/$size.png"
  echo "$size: a picture of $shot_size in $colours colours"
done
