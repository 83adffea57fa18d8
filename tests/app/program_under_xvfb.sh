#!/usr/bin/env bash
# Starts the program under its own Xvfb, in a network namespace of its own that has only loopback
# (its presence broadcasts and listening ports reach nothing else), with a fresh home:
#   1. first start: the setup wizard, filled in by typed keys; the main window appears;
#   2. a second start while it runs says "Murexは起動しているよっ" and ends;
#   3. exit through the File menu; start again, log in with the password; screenshots of the main
#      window and of an open menu go to the artifacts folder; exit again.
# Exits 77 (skipped) when Xvfb, xdotool, the Japanese font or a network namespace is missing.
set -Eeuo pipefail
program=$1 grab=$2 artifacts=$3
source "$(dirname "$0")/desktop_helpers.sh"

require_desktop_tools
enter_own_netns "$@"
ip link set lo up 2>/dev/null || true

work=$(mktemp -d)
trap desktop_cleanup EXIT
trap 'in_main_shell && { echo "failed at line $LINENO"; cat "$work"/*.log 2>/dev/null; }' ERR
fresh_user_env "$work"
desktop_process_env
start_xvfb DISPLAY
export DISPLAY

password="kaigi-2026-spring"

echo "== first start: the setup wizard"
tips_off "$XDG_CONFIG_HOME"
"$program" >"$work/run1.log" 2>&1 &
app_pid=$!
started_pids+=("$app_pid")
setup_wizard "$app_pid" "営業部" "taro" "spring meeting" "$password" ""
sleep 1
shot first_start.png
[ -d "$MUREX21_HOME/taro" ] || { echo "the user folder was not made"; exit 1; }
grep -qi '^port=4100' "$XDG_CONFIG_HOME/quillon/Murex21.ini" || { echo "the wizard did not write the port"; exit 1; }

echo "== a second start while the first runs"
"$program" >"$work/second.log" 2>&1 &
second=$!
started_pids+=("$second")
wait_for 20 window_of "$second" "Murex21"
sleep 0.5                                     # painted
shot second_start.png
focus "$(window_of "$second" "Murex21")"
keys Return
wait_for 20 gone "$second"
status=0
wait "$second" || status=$?
forget_pid "$second"
[ "$status" -eq 0 ] || { echo "the second start failed"; cat "$work/second.log"; exit 1; }

echo "== exit through the File menu"
exit_program "$app_pid" "$work/run1.log"
grep -qi '^Rect=' "$XDG_CONFIG_HOME/quillon/Murex21.ini" || { echo "the placement was not stored"; exit 1; }

echo "== next start: the login"
"$program" >"$work/run2.log" 2>&1 &
app_pid=$!
started_pids+=("$app_pid")
log_in "$app_pid" "$password" login.png
frame=$(frame_of "$app_pid")
focus "$frame"
sleep 1
shot main_window.png
keys alt+m
sleep 0.7
shot main_window_menu.png
keys Escape
sleep 0.3
exit_program "$app_pid" "$work/run2.log"
echo "ok"
