#!/usr/bin/env bash
# One end-to-end case: run_e2e.sh CASE BUILD_DIR, the case being
# cases/CASE.sh. The client runs from a copy of the game directory in a
# window of the private X server; keys are typed into that window with
# xdotool, and it logs each intro screen it enters ("intro: menu"); the
# server's log tells what it received.
set -uo pipefail
# The client starts as from a player's shell: a signal that the test runner
# passed on ignored (a background job ignores SIGINT and SIGQUIT, nohup
# SIGHUP) has its default back, for the client keeps what it was started
# ignoring.
[ -n "${ZIB_E2E_SIGNALS:-}" ] || exec env --default-signal ZIB_E2E_SIGNALS=default bash "$0" "$@"
case_name=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
[ -f "$here/cases/$case_name.sh" ] || { echo "FAIL ($case_name): unknown case"; exit 1; }
# shellcheck source=lib.sh
source "$here/lib.sh" || { echo "FAIL ($case_name): the helpers do not load"; exit 1; }
# shellcheck disable=SC1090
source "$here/cases/$case_name.sh"
# The server's pack and the client's never part: a market server logs where
# the sums the client sends with a trade key or a talk differ from its own.
drift=$(grep -H '^checksum\[' "$work"/*.log 2>/dev/null | head -3)
[ -z "$drift" ] || fail "the server's pack and the client's differ: ${drift//$work\//}"
[ -n "${ZIB_E2E_SHOW:-}" ] && cat "$work/client.out"
echo "PASS ($case_name)"
