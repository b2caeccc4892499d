# End-to-end case "accounts", sourced by run_e2e.sh with the helpers of lib.sh.
# The server's own account checks, case by case.
mkdir -p "$work/srv/chars"
printf 'demo=demo\nbanned=pw:banned\nother=pw\n' > "$work/srv/accounts.cfg"
printf 'account=other\n' > "$work/srv/chars/Stranger.cfg"
printf 'account=banned\n' > "$work/srv/chars/Exile.cfg"
printf 'account=demo\n' > "$work/srv/chars/Demo.cfg"
set_login() { sed -i '/^account=/d; /^passwd=/d; /^name=/d' "$work/game/client.cfg"
              printf 'account=%s\npasswd=%s\nname=%s\n' "$1" "$2" "$3" >> "$work/game/client.cfg"; }
check() {  # expected status, message, keys, then the client's arguments
  local want=$1 msg=$2 keys=$3; shift 3
  rm -f "$work/server.log"
  start_server "${server_args[@]}"
  run_client "$keys" "$@"
  [ "$client_rc" = "$want" ] || fail "$msg: exit status $client_rc, wanted $want"
  grep -q -- "$msg" "$work/client.out" || fail "no message '$msg'"
  wait "$server_pid" 2>/dev/null; server_pid=
}
# After a refusal with "-s", q at "Press any key" ends with 1. With "-c" the
# creation form is filled in (the name, then ENTER through the fields that
# "client.cfg" filled), and after the refusal q leads to the menu, where q
# quits with 0.
plain="type_after 'Press any key' q"
create_as() {
  echo "type_after 'intro: creation form' '$1\n\n\n\n\n\n\n'; type_after 'Press any key' q;" \
    "type_after 'intro: menu' q"
}
server_args=()
set_login demo wrong Demo;    check 1 "Incorrect account login!" "$plain" -s
set_login demo demo Nobody;   check 1 "Character not found!" "$plain" -s
# An existing character's name may be longer than a new one's.
set_login demo demo Nobodyinparticular; check 1 "Character not found!" "$plain" -s
set_login demo demo Stranger; check 1 "Requested character not linked to this account!" "$plain" -s
set_login banned pw Exile;    check 1 "You have been banned!" "$plain" -s
set_login demo demo Demo;     check 0 "New character name exists!" "$(create_as Demo)" -c
server_args=(--no-create)
set_login demo demo Newbie;   check 0 "Character creation has been disabled on this server!" "$(create_as Newbie)" -c
# A new character is created, logged in, and stored by the server. Its
# first session opens on the help screen: a book the server sends once the
# help is seen takes the play area from it, and after ESC the level is drawn
# and the arrows walk. The map viewer the server opens next gives way to a
# book the same way.
book="The old road runs along the river.|It leaves the hills at the ford.|"
printf 'until %s\nbook %s\nawait m \nsend z 0 0\nbook %s\n' "$work/help_seen" "$book" "$book" \
  > "$work/scenario.txt"
shots_as e2e-accounts
# Takes picture $1 until the test $2 holds.
shot_holds() { shot "$shots" "$1"; eval "$2"; }
shot_until() { until_ok shot_holds "$@"; }
ink() { count "$shots" "$1" 568x505+0+0 '(102,51,0)'; }          # the book's text
help_shown() { count "$shots" "$1" 568x505+0+0 '(30,34,60)'; }   # the help picture's ground
# The rows of the book's text in picture $1, as the player sees them: the
# width in pixels of each band of ink above the page numbers, one a line.
book_rows() {
  local pic="$shots/$1.png" from to
  /usr/bin/convert "$pic" -crop 568x360+0+0 +repage -fill black +opaque '#663300' -fill white -opaque '#663300' \
    -scale '1x360!' -depth 16 txt:- |
    awk -F'[,:]' 'NR > 1 { ink = $0 !~ /#000000000000/
      if (ink && from == "") from = $2
      if (!ink && from != "") { print from, $2 - from; from = "" } }' |
    while read -r from to; do
      /usr/bin/convert "$pic" -crop "568x$to+0+$from" +repage -fill black +opaque '#663300' -trim -format '%w\n' info:
    done
}
map_name() { count "$shots" "$1" 568x24+0+0 '(255,222,0)'; }     # the map viewer's level name
moves() { grep -c "^recv\[0\]: m " "$work/server.log"; }
moved_past() { [ "$(moves)" -gt "$1" ]; }
# Holds UP until the server has a move more, once it has had every move the
# client sent before: the client polls held keys once a pass, and a loaded
# machine makes a pass long.
walk_up() {
  local before rc
  until_ok arrived "m " || return 1
  before=$(moves)
  xdotool keydown Up
  until_ok moved_past "$before"
  rc=$?
  xdotool keyup Up
  return $rc
}
rm -f "$work/server.log"
start_server --scenario "$work/scenario.txt"
start_client -c Newbie
type_after 'intro: creation form' 'Newbie\n\n\n\n\n\n\n' &
keys_pid=$!
wait_for "ready\[0\]: Newbie" "$work/server.log" || fail "new character did not reach play"
grep -q "^account=demo$" "$work/srv/chars/Newbie.cfg" || fail "character not stored"
focus_client || fail "no window"
xdotool mousemove 700 580
shot_until help_first '[ "$(help_shown help_first)" -gt 10000 ]' \
  || fail "the first session does not open on the help screen"
touch "$work/help_seen"
wait_for "Viewing book" "$work/client.out" || fail "no book"
shot_until book_over_help '[ "$(ink book_over_help)" -gt 500 ]' || fail "the book is not drawn over the help screen"
[ "$(help_shown book_over_help)" -lt 1000 ] || fail "the help screen is drawn with the book"
# Each line of the book starts a row: its two lines, wrapped at 25
# characters, are four rows, the second and the fourth short ("the river.",
# "the ford.").
rows=$(book_rows book_over_help)
read -r w1 w2 w3 w4 w5 <<<"$(echo $rows)"
[ -n "$w4" ] && [ -z "$w5" ] && ((2 * w2 < w1 && 2 * w4 < w3)) ||
  fail "the book's rows are not its lines as wrapped (widths: $(echo $rows))"
sent_since 0 | grep -q "^m " && fail "moves before any arrow key"
xdotool key Escape
shot_until after_book '[ "$(ink after_book)" = 0 ]' || fail "ESC did not close the book"
[ "$(help_shown after_book)" -lt 1000 ] || fail "the help screen stayed after the book"
walk_up || fail "the arrows do not walk after the book"
wait_for "Viewing map" "$work/client.out" || fail "no map viewer"
eventually seen "Viewing book" 2
[ "$(grep -c "Viewing book" "$work/client.out")" = 2 ] || fail "no book over the map viewer"
shot_until book_over_map '[ "$(ink book_over_map)" -gt 500 ]' || fail "the book is not drawn over the map viewer"
[ "$(map_name book_over_map)" = 0 ] || fail "the map viewer is drawn with the book"
from=$(trace_length)
hold_key Up 3
xdotool key Escape
shot_until after_map_book '[ "$(ink after_map_book)" = 0 ]' || fail "ESC did not close the second book"
[ "$(map_name after_map_book)" = 0 ] || fail "the map viewer stayed after the book"
sent_since "$from" | grep -q '^m ' && fail "the arrows walked under the book"
walk_up || fail "the arrows do not walk after the second book"
# The same account a second time while the first is playing.
(cd "$work/game" && exec ./zib -s < /dev/null) > "$work/second.out" 2>&1 &
second=$!
wait_for "Already logged in!" "$work/second.out" || fail "second login not refused"
interrupt "$second" "$work/second.out"
[ "$rc" = 1 ] || fail "refused second client ended with $rc"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "first client ended with $rc"
