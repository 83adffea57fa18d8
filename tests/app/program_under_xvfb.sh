#!/usr/bin/env bash
# Starts the program under its own Xvfb, in a network namespace of its own that has only loopback
# (its presence broadcasts and listening ports reach nothing else), with a fresh home:
#   1. first start: the setup wizard, filled in by typed keys; the main window appears;
#   2. a second start while it runs says "Murexは起動しているよっ" and ends;
#   3. exit through the File menu; start again, log in with the password; screenshots of the main
#      window and of an open menu go to the artifacts folder; exit again.
# Exits 77 (skipped) when Xvfb, xdotool, the Japanese font or a network namespace is missing.
set -euo pipefail
program=$1 grab=$2 artifacts=$3

skip() { echo "SKIP: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/deps.sh installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/deps.sh installs it)"
fc-list 2>/dev/null | grep -qi ipagothic || skip "the Japanese font fonts-ipafont-gothic is not installed"

if [ -z "${MUREX_IN_NETNS:-}" ]; then
  for how in "-n" "-rn"; do
    if unshare $how true 2>/dev/null; then
      MUREX_IN_NETNS=1 exec unshare $how bash "$0" "$@"
    fi
  done
  skip "no network namespace can be made here"
fi
ip link set lo up 2>/dev/null || true

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "failed at line $LINENO"; cat "$work"/*.log 2>/dev/null' ERR
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run MUREX21_HOME=$work/app
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$MUREX21_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$artifacts"
unset QT_QPA_PLATFORM
# Under the sanitizers: the desktop's own libraries keep allocations to the end of the process.
printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LANG=C.UTF-8

# A display number nobody uses.
display=""
for n in $(seq 91 140); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || skip "no free X display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display

# wait_for <seconds> <command...>: polls until the command succeeds.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*"; return 1
}
wait_for 20 xdotool getdisplaygeometry

# The visible window of a process whose title matches (there may be several windows).
window_of() { xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | tail -n1; }
# The main window: titled "Murex21" like the message boxes, but as wide as the stored placement.
frame_of() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" --name '^Murex21$' 2>/dev/null); do
    if [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -ge 600 ]; then
      echo "$w"; return 0
    fi
  done
  return 1
}
focus() { xdotool windowfocus "$1" 2>/dev/null || true; sleep 0.3; }
typed() { xdotool type --delay 30 "$1"; }
keys() { xdotool key --delay 80 "$@"; }
# A child that has ended (a zombie counts as ended).
gone() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = "Z" ] || ! kill -0 "$1" 2>/dev/null; }
shot() { "$grab" "$artifacts/$1" && echo "screenshot: $artifacts/$1"; }

password="kaigi-2026-spring"

echo "== first start: the setup wizard"
# The usage tips at start are the tips dialog's own tests' business: asked not to show here.
mkdir -p "$XDG_CONFIG_HOME/quillon"
printf '[Settings]\npoint=0\n' >"$XDG_CONFIG_HOME/quillon/Murex21.ini"
"$program" >"$work/run1.log" 2>&1 &
app_pid=$!
wait_for 30 window_of "$app_pid" "ｳｨｻﾞｰﾄﾞ"
wizard=$(window_of "$app_pid" "ｳｨｻﾞｰﾄﾞ")
focus "$wizard"
shot wizard_welcome.png
keys alt+n                                   # welcome page
sleep 0.5
keys ctrl+a; typed "営業部"; keys alt+n       # group page
sleep 0.5
typed "taro"; keys Tab                        # user name, then the hint
typed "spring meeting"; keys Tab
typed "$password"; keys Tab; typed "$password"
shot wizard_password.png
keys alt+n
sleep 0.5
keys alt+n                                    # second key: none
sleep 0.5
shot wizard_end.png
keys Tab Tab space                            # past the home-page button and Back: finish
wait_for 60 frame_of "$app_pid"
frame=$(frame_of "$app_pid")
sleep 1
shot first_start.png
[ -d "$MUREX21_HOME/taro" ] || { echo "the user folder was not made"; exit 1; }
grep -qi '^port=4100' "$XDG_CONFIG_HOME/quillon/Murex21.ini" || { echo "the wizard did not write the port"; exit 1; }

echo "== a second start while the first runs"
"$program" >"$work/second.log" 2>&1 &
second=$!
wait_for 20 window_of "$second" "Murex21"
sleep 0.5                                     # painted
shot second_start.png
focus "$(window_of "$second" "Murex21")"
keys Return
wait_for 20 gone "$second"
wait "$second" || { echo "the second start failed"; cat "$work/second.log"; exit 1; }

echo "== exit through the File menu"
focus "$frame"
keys alt+f
sleep 0.5
keys j
wait_for 30 gone "$app_pid"
wait "$app_pid" || { echo "the program did not end cleanly"; cat "$work/run1.log"; exit 1; }
app_pid=""
grep -qi '^Rect=' "$XDG_CONFIG_HOME/quillon/Murex21.ini" || { echo "the placement was not stored"; exit 1; }

echo "== next start: the login"
"$program" >"$work/run2.log" 2>&1 &
app_pid=$!
wait_for 30 window_of "$app_pid" "起動"
login=$(window_of "$app_pid" "起動")
focus "$login"
typed "$password"
shot login.png
keys Return
wait_for 60 frame_of "$app_pid"
frame=$(frame_of "$app_pid")
focus "$frame"
sleep 1
shot main_window.png
keys alt+m
sleep 0.7
shot main_window_menu.png
keys Escape
sleep 0.3
keys alt+f
sleep 0.5
keys j
wait_for 30 gone "$app_pid"
wait "$app_pid" || { echo "the program did not end cleanly"; cat "$work/run2.log"; exit 1; }
app_pid=""
echo "ok"
