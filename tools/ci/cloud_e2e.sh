#!/usr/bin/env bash
# End-to-end check of the accounts and the cloud database over HTTP: a cloud
# server on a loopback port and two devices with their own data folders. A signs
# up and writes records; B signs in as A and reads them key for key; a password
# reset through the outbox and the reset tool ends A's session; B deletes the
# account and A's next sign-in fails; the server then stops cleanly.
# Builds what it needs in its own build folder; exits non-zero on any failure.
set -euo pipefail
if [[ "${1:-}" == "--help" || "${1:-}" == "-h" ]]; then # the comment above is the usage
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
    exit 0
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${CLOUD_E2E_BUILD:-$root/build-cloud-e2e}"
cmake -S "$root" -B "$build" -G Ninja -DGAME_BENCH=OFF -DGAME_WERROR=ON >/dev/null
cmake --build "$build" --target cloudserver cloudclient cloud_reset -j"${JOBS:-8}" >/dev/null
bin="$build/apps/cloudserver"

work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -KILL "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
step() { # step NAME COMMAND...: the command must succeed
    local name="$1"; shift
    if "$@" >"$work/out" 2>"$work/err"; then
        passed=$((passed + 1)); echo "ok   $name"
    else
        failed=$((failed + 1)); echo "FAIL $name"; sed 's/^/     /' "$work/err"
    fi
}
refused() { # refused NAME COMMAND...: the command must fail
    local name="$1"; shift
    if "$@" >"$work/out" 2>"$work/err"; then
        failed=$((failed + 1)); echo "FAIL $name (it succeeded)"
    else
        passed=$((passed + 1)); echo "ok   $name"
    fi
}

"$bin/cloudserver" --data-dir "$work/server" --port 0 --port-file "$work/port" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
if [[ ! -s "$work/port" ]]; then echo "the cloud server did not start"; cat "$work/server.log"; exit 1; fi
url="http://127.0.0.1:$(cat "$work/port")"
echo "cloud server at $url"

email="Driver.One@example.com"
password="first password"
A=("$bin/cloudclient" --data-dir "$work/a" --server "$url")
B=("$bin/cloudclient" --data-dir "$work/b" --server "$url")
as_password() { local pw="$1"; shift; printf '%s\n' "$pw" | "$@"; }

# The records a device uploads: the player record, one car and its stickers.
cat >"$work/Records.json" <<'JSON'
{"Name":"Driver","money":987,"localID":4242,"FriendsID":[],"AllCars":[0,13],
 "LevelsDoneTime":[0,61.2999992,0.100000001,-0.0,3.40282347e+38],"floats":[0,-1,1,1,1,0,0]}
JSON
car='{"vectors":[{"x":2,"y":2,"z":2},{"x":0.5,"y":0.25,"z":1}],"floats":[0,250.5,6000,876.400024],"gears":[3.20000005,-10],"typeToInstall":[-2,1],"BoughtParts":[0,1],"CarID":13}'
stickers='{"oneVynil":[{"vectors":[{"x":0.1,"y":0,"z":0}],"floats":[0,1,0,0,3,0,0,0.5,0,0],"text":"hi"}],"CarID":13}'
printf '%s' "$car" >"$work/car.json"
printf '%s' "$stickers" >"$work/stickers.json"
printf '%s,"Vynils":%s}' "${car%\}}" "$stickers" >"$work/car_with_stickers.json"

step "A signs up" as_password "$password" "${A[@]}" signup "$email"
uid="$(cat "$work/out")"
step "A writes its player record" "${A[@]}" put "users/{uid}/Records" <"$work/Records.json"
step "A writes a car record" "${A[@]}" put "users/{uid}/cars/13" <"$work/car.json"
step "A writes the car's stickers" "${A[@]}" put "users/{uid}/cars/13/Vynils" <"$work/stickers.json"

step "B signs in as A" as_password "$password" "${B[@]}" signin "$email"
step "B is the same user" test "$(cat "$work/out")" = "$uid"
step "B reads the player record key for key" "${B[@]}" check "users/$uid/Records" "$work/Records.json"
step "B reads the car with its stickers key for key" "${B[@]}" check "users/$uid/cars/13" "$work/car_with_stickers.json"
refused "B cannot read another user's node" "${B[@]}" get "users/someone-else/Records"

step "B asks for a password reset" "${B[@]}" reset "$email"
token="$(sed -n 's/^Reset token: //p' "$work"/server/outbox/*.mail | tail -n 1)"
step "the reset mail carries a token" test -n "$token"
# (the reset tool still takes the older name of --data-dir)
step "the reset tool sets a new password" sh -c "printf '%s\n%s\n' '$token' 'second password' | '$bin/cloud_reset' --data '$work/server'"
refused "the reset token works only once" sh -c "printf '%s\n%s\n' '$token' 'third password' | '$bin/cloud_reset' --data-dir '$work/server'"
refused "the reset ended A's session" "${A[@]}" get "users/$uid/Records"
step "B signs in with the new password" as_password "second password" "${B[@]}" signin "$email"

step "B deletes the account" "${B[@]}" delete-account
refused "A's next sign-in fails" as_password "second password" "${A[@]}" signin "$email"
refused "A's old password fails too" as_password "$password" "${A[@]}" signin "$email"

kill -TERM "$server_pid"
if wait "$server_pid"; then
    passed=$((passed + 1)); echo "ok   the server stops cleanly"
else
    failed=$((failed + 1)); echo "FAIL the server stops cleanly"; cat "$work/server.log"
fi
server_pid=""
if grep -q -i -e "$email" -e "$password" -e "$token" "$work/server.log"; then
    failed=$((failed + 1)); echo "FAIL a secret is in the server log"
else
    passed=$((passed + 1)); echo "ok   no secret in the server log"
fi

echo "cloud e2e: $passed passed, $failed failed"
[[ "$failed" -eq 0 ]]
