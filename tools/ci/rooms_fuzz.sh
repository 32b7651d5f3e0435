#!/usr/bin/env bash
# Builds the room service's libFuzzer targets with clang (address and
# undefined-behaviour sanitizers) in a build folder of their own and runs each
# for a while from the committed seed corpus. Exits non-zero on any crash.
#
#   tools/ci/rooms_fuzz.sh [seconds per target, default 30]
# Environment: ROOMS_FUZZ_BUILD (default <repo>/build-fuzz), JOBS (default 8).
set -euo pipefail
if [[ "${1:-}" == "--help" || "${1:-}" == "-h" ]]; then # the comment above is the usage
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0"
    exit 0
fi

root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-30}"
build="${ROOMS_FUZZ_BUILD:-$root/build-fuzz}"
jobs="${JOBS:-8}"
corpus="$root/platform/rooms/fuzz/corpus"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_FUZZ=ON -DGAME_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_rooms_server_packet fuzz_rooms_object_array fuzz_rooms_datagram_filter

status=0
for target in server_packet object_array datagram_filter; do
  work="$(mktemp -d)"          # new inputs land here, not in the committed corpus
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$artifacts"
  echo "== fuzz_rooms_$target for ${seconds}s"
  if ! "$build/platform/rooms/fuzz/fuzz_rooms_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$work" "$corpus/$target"; then
    echo "fuzz_rooms_$target FAILED; crashing input in $artifacts" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
