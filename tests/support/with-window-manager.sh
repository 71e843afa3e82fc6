#!/usr/bin/env bash
# Runs a command on a virtual display of its own on which a window manager (openbox) runs, as on
# a desktop: windows are framed, and focus follows the manager's rules. KELU_OWN_DISPLAY=1 tells
# the hosted editor tests that the display is theirs to drive although a manager runs on it.
#
#   tests/support/with-window-manager.sh COMMAND [ARGS...]
set -euo pipefail
if ! command -v openbox > /dev/null || ! command -v xprop > /dev/null; then
    echo "skipping: openbox and xprop are needed (scripts/install-deps.sh installs them)"
    exit 0
fi
exec xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    openbox --sm-disable > /dev/null 2>&1 &
    wm=$!
    for _ in $(seq 200); do # until the manager has taken the display
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
        sleep 0.05
    done
    status=0
    KELU_OWN_DISPLAY=1 "$@" || status=$?
    kill "$wm" 2> /dev/null || true
    exit "$status"' bash "$@"
