# End-to-end case "sling", sourced by run_e2e.sh with the helpers of lib.sh.
# A shot spends a stone in the server's pack as in the client's: Demo buys a
# reed sling and three stones from Hobb, readies the sling and shoots the
# goblin twice; the sums of the client's pack, sent with a talk to the kiln,
# agree with the server's. Back on a new server over the same data folder he
# carries the one stone left, shoots it in the market, and is out of stones.
# He buys another from Hobb and the terminal closes with the list still open:
# the purchase the game reported reaches Hobb before the logout, and the
# stored pack holds it.

start_play --market
# Presses the fire key until the server has had $1 shots from this client.
shots() { grep -c '^recv\[0\]: a r ' "$work/server.log"; }
shoots() { press_until "[ \$(shots) -ge $1 ]" send_keys f || fail "no shot $1"; }
# Whether the client has taken the last line the server sent that starts
# with $1: a refresh ("R "), which answers a step and chooses the target
# among those then in reach, or a figure's step ("o ").
taken() {
  local r
  r=$(grep -a "^send\[0\]: $1" "$work/server.log" | tail -1)
  [ -n "$r" ] && grep -aqF "process_pkt : [${r#send\[0\]: }]" "$trace"
}
# Whether the server logged that the sums of the client's pack differ from its own.
drifted() { grep -q '^checksum\[' "$work/server.log"; }

# Hobb's first ware is the sling, his second the stones.
walk_to 5 9 || fail "could not walk to Hobb"
until_shown "Merchant: What would you like to buy?" send_keys b
send_keys '\n'; said "You bought the reed sling! (x1)"
xdotool key Down
for i in 1 2 3; do send_keys '\n'; said "You bought the sling stones! (x1)" "$i"; done
send_keys '\033'; said "Finished!"
logged "^trade\[0\]: 185 1 160 12 0 0$"
send_keys w; said "Readying arms ..."; send_keys '/sling\n'
logged "^equipment\[0\]: 185 "
send_keys '\033'; said "Search cancelled."; send_keys '\033'; said "Done!"

# East of the farmhouse door the goblin is the only one in reach of a shot.
# The goblin stops on its round at 9 19 or 10 19 for a player on row 17 two
# columns away at most; at 11 17 both are that near, so once it holds it
# holds for good, and a shot finds it where the client last saw it step.
walk_to 5 17 && walk_to 11 17 || fail "could not walk east of the goblin"
wait_for "^goblin\[0\]: holds at" "$work/server.log" || fail "the goblin did not stop"
until_ok taken 'R ' || fail "the client did not take the refresh of its last step"
until_ok taken 'o ' || fail "the client did not take the goblin's last step"
shoots 1
said "Attack with reed sling: hit Goblin!"
shoots 2
[ "$(grep -c '^recv\[0\]: a r [0-9]* [0-9]* 1 150 [0-9]* 0 00000185 000001a1$' "$work/server.log")" = 2 ] ||
  fail "not two shots at the goblin"
[ "$(grep -c '^goblin\[0\]: holds at' "$work/server.log")" = 1 ] ||
  fail "the goblin walked on between the shots: $(grep '^goblin\[0\]: holds at' "$work/server.log" | tr '\n' ' ')"
# Talked to, the kiln hears the client's sums of its pack.
walk_to 5 17 && walk_to 5 15 || fail "could not walk to the kiln"
until_shown "Talk ... which direction?" send_keys t; xdotool key Right
said "The kiln has nothing to say."
drifted && fail "the packs differ after the shots: $(grep '^checksum\[' "$work/server.log")"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
wait "$server_pid"; server_pid=
mv "$work/server.log" "$work/server.1.log"

# A new login: the pack handed over holds one stone, and the sling stays readied.
start_play --market
pack=:$(sed -n 's/^send\[0\]: <inventory> //p' "$work/server.log"):
[[ "$pack" == *":1a1@1:"* ]] || fail "the pack came back without one stone: $pack"
logged "^send\[0\]: # 185 "
# Up the road to the guard: the stone is spent on one of the market's
# people, who will not fight, and the next shot finds none.
walk_to 5 17 && walk_to 5 7 || fail "could not walk to the guard"
shoots 1
said "will not fight you."
until_shown "Out of ammo (sling stones)!" send_keys f
until_shown "Talk ... which direction?" send_keys t; xdotool key Right
logged "^talk\[0\]: 6 7 Guard"
drifted && fail "the packs differ after the last stone: $(grep '^checksum\[' "$work/server.log")"
send_keys 'bye\n'; said "Bye!"
walk_to 5 9 || fail "could not walk back to Hobb"
until_shown "Merchant: What would you like to buy?" send_keys b
send_keys '/stones\n'; said "You bought the sling stones! (x1)"
# A closed terminal hangs up on the client with the list open.
kill -HUP "$client_pid"
wait "$client_pid"; rc=$?; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc after SIGHUP"
grep -q "Signal 1 trapped - exiting." "$work/client.out" || fail "the client did not take SIGHUP as a quit"
wait "$server_pid"; server_pid=
bought=$(grep -n '^trade\[0\]: 1a1 1 160 ' "$work/server.log" | tail -1 | cut -d: -f1)
quit=$(grep -n '^recv\[0\]: q$' "$work/server.log" | tail -1 | cut -d: -f1)
[ -n "$bought" ] && [ -n "$quit" ] && [ "$bought" -lt "$quit" ] ||
  fail "the stone bought with the list open did not reach Hobb before the logout: $(grep -a '^recv\[0\]: \(j\|q\)' "$work/server.log" | tail -4)"
grep -qx "ITEM=000001a1 1" "$work/srv/chars/Demo.plr" ||
  fail "the stored pack lacks the stone bought: $(grep '^ITEM=' "$work/srv/chars/Demo.plr")"
