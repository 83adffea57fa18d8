# Shell helpers shared by the tests that drive the running program on an Xvfb display with real
# input (sourced, not run). The sourcing script sets $program, $grab and $artifacts, and calls
# desktop_cleanup from its EXIT trap.

skip() { echo "SKIP: $*"; exit 77; }

# Skips unless Xvfb, xdotool and the Japanese font are there.
require_desktop_tools() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/deps.sh installs it)"
  command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/deps.sh installs it)"
  command -v xwininfo >/dev/null || skip "xwininfo is not installed (scripts/deps.sh installs x11-utils)"
  fc-list 2>/dev/null | grep -qi ipagothic || skip "the Japanese font fonts-ipafont-gothic is not installed"
}

# Runs the calling script again inside a network namespace of its own ("-n" as root, "-rn" as
# another user); skips when neither can be made. $MUREX_IN_NETNS marks the second run.
enter_own_netns() {
  [ -n "${MUREX_IN_NETNS:-}" ] && return 0
  local how
  for how in "-n" "-rn"; do
    if unshare $how true 2>/dev/null; then
      MUREX_IN_NETNS=1 exec unshare $how bash "$0" "$@"
    fi
  done
  skip "no network namespace can be made here"
}

# The ERR trap reaches subshells and command substitutions too (set -E), where a search that finds
# nothing fails on purpose; only the test's own shell reports a failure.
in_main_shell() { [ "$BASHPID" = "$$" ]; }

# Every process the test started and has not yet waited for; desktop_cleanup ends them, newest first.
started_pids=()
# forget_pid <pid>: the process has been waited for (its number may be given to another process).
forget_pid() {
  local kept=() p
  for p in "${started_pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  started_pids=("${kept[@]}")
}
desktop_cleanup() {
  local i
  for (( i=${#started_pids[@]}-1; i>=0; i-- )); do
    kill "${started_pids[i]}" 2>/dev/null || true
  done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${work:-}" ] && rm -rf "$work"
}

# wait_for <seconds> <command...>: polls until the command succeeds.
wait_for() {
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $*"; return 1
}

# start_xvfb <variable>: starts an Xvfb on a display number nobody uses (91 and up; the next one
# when another starter took it first) and stores ":N" in the variable; its process joins
# started_pids. Skips when no number is free.
start_xvfb() {
  local n pid
  for n in $(seq 91 160); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb$n.log" 2>&1 &
    pid=$!
    if wait_for 20 display_answers ":$n" "$pid"; then
      started_pids+=("$pid")
      printf -v "$1" ':%s' "$n"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  skip "no free X display number"
}
# The Xvfb on display $1 answers, or its process $2 has ended (then the wait goes on in vain).
display_answers() { kill -0 "$2" 2>/dev/null && DISPLAY=$1 xdotool getdisplaygeometry; }

# The visible window of a process whose title matches (there may be several windows).
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | tail -n1; }
# Window $1 has been destroyed or unmapped.
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# click_at <window> <x> <y>: a left click at that point of the window.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1 2>/dev/null || true; }
# titled_murex21_of <pid> <ge|lt>: the first visible window of the process titled "Murex21" whose
# width is at least (ge) or below (lt) 600: the main window, or a message box or arrival display.
titled_murex21_of() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Murex21$' 2>/dev/null); do
    if [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" "-$2" 600 ]; then
      echo "$w"; return 0
    fi
  done
  return 1
}
# The main window: titled "Murex21" like the message boxes, but as wide as the stored placement.
frame_of() { titled_murex21_of "$1" ge; }
# focus <window>: gives the window the input focus and waits until it keeps it (a window the
# program shows at the same time may take it first, when it is mapped a moment later).
focus() {
  for _ in $(seq 20); do
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.2
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; then
      sleep 0.2
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    fi
  done
  echo "window $1 does not keep the input focus"; return 1
}
# Typed text. xdotool maps each character outside the keyboard map to a spare key for the time of
# its press; a busy program that reads the press after the map has changed again loses the
# character, so such text goes slower ($MUREX_TYPE_DELAY_MS between its keys: longer for the
# sanitizers' slower build).
typed() {
  if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
    xdotool type --delay "${MUREX_TYPE_DELAY_MS:-200}" "$1"
  else
    xdotool type --delay 30 "$1"
  fi
}
keys() { xdotool key --delay 80 "$@"; }
# A child that has ended (a zombie counts as ended).
gone() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = "Z" ] || ! kill -0 "$1" 2>/dev/null; }
shot() { "$grab" "$artifacts/$1" && echo "screenshot: $artifacts/$1"; }

# setup_wizard <pid> <group> <user> <hint> <password> <shot prefix>: fills in the setup wizard of a
# first start by typed keys (no second key) and waits for the main window.
setup_wizard() {
  local pid=$1 group=$2 user=$3 hint=$4 password=$5 prefix=$6 wizard
  wait_for 30 window_of "$pid" "ｳｨｻﾞｰﾄﾞ"
  wizard=$(window_of "$pid" "ｳｨｻﾞｰﾄﾞ")
  focus "$wizard"
  shot "${prefix}wizard_welcome.png"
  keys alt+n                                   # welcome page
  sleep 0.5
  keys ctrl+a; typed "$group"; keys alt+n      # group page
  sleep 0.5
  typed "$user"; keys Tab                      # user name, then the hint
  typed "$hint"; keys Tab
  typed "$password"; keys Tab; typed "$password"
  shot "${prefix}wizard_password.png"
  keys alt+n
  sleep 0.5
  keys alt+n                                   # second key: none
  sleep 0.5
  shot "${prefix}wizard_end.png"
  keys Tab Tab space                           # past the home-page button and Back: finish
  wait_for 60 frame_of "$pid"
}

# log_in <pid> <password> <shot name>: types the password into the login and waits for the main window.
log_in() {
  local pid=$1 password=$2
  wait_for 30 window_of "$pid" "起動"
  focus "$(window_of "$pid" "起動")"
  typed "$password"
  shot "$3"
  keys Return
  wait_for 60 frame_of "$pid"
}

# exit_program <pid> <log>: "常駐Murex21の終了" from the File menu; the process must end cleanly.
exit_program() {
  focus "$(frame_of "$1")"
  keys alt+f
  sleep 0.5
  keys j
  wait_for 30 gone "$1"
  local status=0
  wait "$1" || status=$?
  forget_pid "$1"
  [ "$status" -eq 0 ] || { echo "the program did not end cleanly ($status)"; cat "$2"; return 1; }
}

# tips_off <settings folder>: the usage tips at start are the tips dialog's own tests' business;
# the settings of a fresh user ask them not to show.
tips_off() {
  mkdir -p "$1/quillon"
  printf '[Settings]\npoint=0\n' >"$1/quillon/Murex21.ini"
}

# The environment of a fresh desktop user below folder $1: home, settings, data and runtime folders.
fresh_user_env() {
  export HOME=$1/home XDG_CONFIG_HOME=$1/home/.config XDG_DATA_HOME=$1/home/.local/share
  export XDG_RUNTIME_DIR=$1/run MUREX21_HOME=$1/app
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$MUREX21_HOME"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# The process-wide settings of a desktop test: real X, UTF-8 input, and under the sanitizers the
# desktop libraries' own allocations kept to the end of the process are not reported.
desktop_process_env() {
  unset QT_QPA_PLATFORM
  printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' >"$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export LANG=C.UTF-8
  mkdir -p "$artifacts"
}
