#!/usr/bin/env bash
# Runs the tests of the task model, the account service and the cloud database
# (the cross-thread hand-offs among them) under the thread sanitizer, built in
# their own folder. Exits non-zero on a failed test or a reported race.
set -euo pipefail
if [[ "${1:-}" == "--help" || "${1:-}" == "-h" ]]; then # the comment above is the usage
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
    exit 0
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${CLOUD_TSAN_BUILD:-$root/build-cloud-tsan}"
cmake -S "$root" -B "$build" -G Ninja -DGAME_TSAN=ON -DGAME_BENCH=OFF -DGAME_WERROR=ON >/dev/null
cmake --build "$build" --target tests_platform_tasks tests_platform_auth tests_platform_clouddb -j"${JOBS:-8}" >/dev/null

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
status=0
for area in tasks auth clouddb; do
    binary="$(find "$build/tests" -type f -name "tests_platform_$area" -perm -u+x | head -n 1)"
    if [[ -z "$binary" ]]; then echo "tests_platform_$area was not built"; exit 1; fi
    echo "== tests_platform_$area under the thread sanitizer"
    if ! "$binary" --gtest_brief=1 2>"$build/tsan-$area.log"; then
        status=1
        grep -v '^\[info\]' "$build/tsan-$area.log" | head -n 80
    fi
done
exit "$status"
