# End-to-end case "sling", sourced by run_e2e.sh with the helpers of lib.sh.
# A shot spends a stone in the server's pack as in the client's: Demo buys a
# reed sling and three stones from Hobb, readies the sling and shoots the
# goblin twice; the sums of the client's pack, sent with a talk to the kiln,
# agree with the server's. Back on a new server over the same data folder he
# carries the one stone left, shoots it in the market, and is out of stones.
# In that session a relay between client and server plays a hand-made client
# whose shots the server must not take on trust: a shot naming the bow with
# the sling's stone is refused and the stone given back, and a shot with
# stones the pack no longer holds is refused and spends nothing; a line
# that rearranges the pack by more steps than it has entries is done at once.

start_play --market
# Presses the fire key until the server has had $1 shots from this client.
shots() { grep -c '^recv\[0\]: a r ' "$work/server.log"; }
shoots() { press_until "[ \$(shots) -ge $1 ]" send_keys f || fail "no shot $1"; }
# Whether the client has taken the server's last refresh, which answers a
# step and chooses the target among those then in reach.
refreshed() {
  local r
  r=$(grep -a '^send\[0\]: R ' "$work/server.log" | tail -1)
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
walk_to 5 17 && walk_to 12 17 || fail "could not walk east of the goblin"
wait_for "^goblin\[0\]: holds at" "$work/server.log" || fail "the goblin did not stop"
until_ok refreshed || fail "the client did not take the refresh of its last step"
shoots 1
said "Attack with reed sling: hit Goblin!"
shoots 2
[ "$(grep -c '^recv\[0\]: a r [0-9]* [0-9]* 1 150 [0-9]* 0 00000185 000001a1$' "$work/server.log")" = 2 ] ||
  fail "not two shots at the goblin"
# Talked to, the kiln hears the client's sums of its pack.
walk_to 5 17 && walk_to 5 15 || fail "could not walk to the kiln"
until_shown "Talk ... which direction?" send_keys t; xdotool key Right
said "The kiln has nothing to say."
drifted && fail "the packs differ after the shots: $(grep '^checksum\[' "$work/server.log")"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
wait "$server_pid"; server_pid=
mv "$work/server.log" "$work/server.1.log"

# A relay from the client to the server on port $1: it passes every frame
# as it comes, but changes the next shot's text as the file "rewrite" in
# $work/relay says (its first line, FROM TAB TO), and sends the server each
# line that is left there as the file "inject", encoded as a client encodes
# it (src/net/wire_frame.cpp), the key phrase read from there. What it did
# it writes to relay.log.
key=$(sed -n 's/^const char NET_KEY_PHRASE\[\] = "\(.*\)";$/\1/p' "$src/src/net/wire_frame.cpp")
[ -n "$key" ] || fail "no key phrase in wire_frame.cpp"
start_relay() {
  mkdir -p "$work/relay"
  rm -f "$work/relay.port"
  python3 - "$1" "$work/relay" "$key" > "$work/relay.log" 2>&1 <<'PY' &
import os, random, select, socket, sys
server_port, ctl, key = int(sys.argv[1]), sys.argv[2], sys.argv[3].encode()

def unescape(b):
    out, i = bytearray(), 0
    while i < len(b):
        if b[i] == 0x78 and i + 1 < len(b) and b[i + 1] in b"0x":
            out.append(0 if b[i + 1] == 0x30 else 0x78)
            i += 2
        else:
            out.append(b[i])
            i += 1
    return bytes(out)

def xor(data, low):
    return bytes(c ^ key[i % len(key)] ^ low for i, c in enumerate(data))

def checksum(msg):
    return b"%02x" % (sum(c - 256 if c > 127 else c for c in msg) & 0xff)

def decode(body):
    raw = unescape(body)
    try:
        k = int(bytes(raw[0:7:2]), 16)
    except ValueError:
        return None
    text = xor(raw[7:], k & 0xff)
    msg = text[:-2]
    return msg if len(raw) >= 9 and text[-2:] == checksum(msg) else None

def encode(msg):
    k = random.randrange(1 << 16)
    r = [random.randrange(16) for _ in range(3)]
    head = b"%x%x%x%x%x%x%x" % (k >> 12 & 15, r[0], k >> 8 & 15, r[1], k >> 4 & 15, r[2], k & 15)
    body = (head + xor(msg + checksum(msg), k & 0xff)).replace(b"x", b"xx").replace(b"\0", b"x0")
    return b"\x01%04x\x02" % len(body) + body + b"\x04"

def take(name):
    path = os.path.join(ctl, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        lines = f.read().splitlines()
    os.remove(path)
    return lines

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
with open(ctl + ".port.tmp", "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(ctl + ".port.tmp", ctl + ".port")
client, _ = listener.accept()
server = socket.create_connection(("127.0.0.1", server_port))
pending, rewrite = b"", None
while True:
    ready, _, _ = select.select([client, server], [], [], 0.05)
    for line in take("inject") or []:
        server.sendall(encode(line))
        print("injected:", line.decode(), flush=True)
    if server in ready:
        data = server.recv(65536)
        if not data:
            break
        client.sendall(data)
    if client in ready:
        data = client.recv(65536)
        if not data:
            break
        pending += data
        # Whole frames only: SOH, four hexadecimal digits, STX, the body, EOT.
        while len(pending) >= 6:
            end = 6 + int(pending[1:5], 16) + 1
            if len(pending) < end:
                break
            frame, pending = pending[:end], pending[end:]
            msg = decode(frame[6:-1])
            if msg is not None and msg.startswith(b"a r "):
                rewrite = rewrite or take("rewrite")
                if rewrite:
                    old, new = rewrite[0].split(b"\t")
                    changed = msg.replace(old, new)
                    print("rewrote:", msg.decode(), "->", changed.decode(), flush=True)
                    frame, rewrite = encode(changed), None
            server.sendall(frame)
client.close()
server.close()
PY
  wait_for . "$work/relay.port" || fail "no relay"
}
# Has the relay send the server line $1, as a hand-made client would.
inject() {
  printf '%s\n' "$1" > "$work/relay/inject.tmp"
  mv "$work/relay/inject.tmp" "$work/relay/inject"
  wait_for "^injected: $1$" "$work/relay.log" || fail "the relay did not send '$1'"
}

# A new login, through the relay: the pack handed over holds one stone, and
# the sling stays readied.
start_server --market
start_relay "$port"
sed -i "s/^port=.*//" "$work/game/client.cfg"
echo "port=$(cat "$work/relay.port")" >> "$work/game/client.cfg"
start_client
wait_for "ready\[0\]: Demo" "$work/server.log" || fail "the client did not reach play"
focus_client || fail "no window"
xdotool mousemove 700 580
pack=:$(sed -n 's/^send\[0\]: <inventory> //p' "$work/server.log"):
[[ "$pack" == *":1a1@1:"* ]] || fail "the pack came back without one stone: $pack"
logged "^send\[0\]: # 185 "
# Talks to the guard, who hears the client's sums of its pack ($1 times in
# all), and fails unless they agree with the server's, saying $2.
talks() { [ "$(grep -c '^talk\[0\]: 6 7 Guard$' "$work/server.log")" -ge "$1" ]; }
talk_to_guard() {
  until_shown "Talk ... which direction?" send_keys t; xdotool key Right
  until_ok talks "$1" || fail "no talk $1 to the guard"
  drifted && fail "the packs differ $2: $(grep '^checksum\[' "$work/server.log")"
  send_keys 'bye\n'; said "Bye!" "$1"
}
# Up the road to the guard. The relay names the bow in the next shot: the
# bow does not shoot stones, and the server gives back the stone the client
# took for it.
walk_to 5 17 && walk_to 5 7 || fail "could not walk to the guard"
printf '%s\t%s\n' ' 00000185 ' ' 00000182 ' > "$work/relay/rewrite"
shoots 1
wait_for "^rewrote: " "$work/relay.log" || fail "the relay did not change the shot"
logged "^shot\[0\]: refused: 182 with 1a1$"
said "Your hill bow cannot shoot sling stones."
talk_to_guard 1 "after the shot with the bow"
# The stone is spent on one of the market's people, who will not fight, and
# the next shot finds none.
shoots 2
said "will not fight you."
until_shown "Out of ammo (sling stones)!" send_keys f
# A shot with the stones the pack no longer holds, sent as it stands: it is
# refused, and nothing is spent.
inject "a r 6 7 1 163 0 0 00000185 000001a1"
logged "^shot\[0\]: refused: no 1a1$"
said "You have no sling stones to shoot."
grep -q "^shot\[0\]: 1a1, " <(sed -n '/^shot\[0\]: refused: no /,$p' "$work/server.log") &&
  fail "the shot without stones spent one"
talk_to_guard 2 "after the last stone"
# A rearranging line whose count no pack needs: the sling goes to the
# bottom at once, and the server answers the next line.
inject "$(printf 'J\t0\t185@-9223372036854775808:')"
logged "^rearrange\[0\]: list 0, 1 moves$"
talk_to_guard 3 "after the sling's moves"
interrupt; client_pid=
[ "$rc" = 0 ] || fail "exit status $rc"
wait "$server_pid"; server_pid=
grep -q "^ITEM=000001a1 " "$work/srv/chars/Demo.plr" && fail "the stored pack holds stones: $(grep '^ITEM=' "$work/srv/chars/Demo.plr")"
[ "$(grep '^ITEM=' "$work/srv/chars/Demo.plr" | tail -1)" = "ITEM=00000185 1" ] ||
  fail "the sling is not at the bottom of the stored pack: $(grep '^ITEM=' "$work/srv/chars/Demo.plr")"
