#!/usr/bin/env bash
# A windowed run under a virtual X display drives the same as a headless one: the same
# scripted input gives the same state dump at exit.
#   windowed_run_test.sh GAME WORK_FOLDER SCRIPT
set -euo pipefail
game=$1 dir=$2 script=$3
rm -rf "$dir"
mkdir -p "$dir"
run() {  # name, then the runner in front of the game
    local name=$1
    shift
    "$@" "$game" --seconds 2 --seed 7 --script "$script" --data-dir "$dir/$name" --dump "$dir/$name.json" \
        >"$dir/$name.log" 2>&1 || { cat "$dir/$name.log"; exit 1; }
}
run headless env -u DISPLAY -u WAYLAND_DISPLAY
run window xvfb-run -a -s "-screen 0 1920x1080x24"
grep -q "display: .*in a window" "$dir/window.log" || { echo "no window was opened:"; cat "$dir/window.log"; exit 1; }
if ! cmp -s "$dir/headless.json" "$dir/window.json"; then
    echo "the windowed run's state differs from the headless run's:"
    diff "$dir/headless.json" "$dir/window.json" | head -40
    exit 1
fi
echo "windowed run drives the same as headless"
