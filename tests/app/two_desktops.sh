#!/usr/bin/env bash
# Two people on two computers, the way they would use the program. The test makes a network of its
# own: a bridge in a namespace of its own with one namespace per computer hanging on it by a veth
# pair (10.23.0.1 "murex-a", 10.23.0.2 "murex-b"; nothing else is reachable). Each computer has its
# own host name, home, runtime folder and Xvfb display, and is driven by typed keys:
#   1. each first start: the setup wizard, typed; the main window appears on each display;
#   2. each sees the other: both announce themselves and A answers B's announcement (seen on the
#      bridge by presence_probe), each listens on its four channel ports;
#   3. A composes a message of every kind 0-6 to B (Message menu, the peer tree, subject, body, a
#      click on "送信"): B's received box and A's sent box hold each; B shows a display for kinds
#      1-6 (a new window of B's program, with a picture in it) and none for kind 0;
#   4. both exit through the File menu, start again and log in; their boxes are as they were.
# While the program answers that its compose dialog is not there yet, step 3 is left out and says
# so. Not driven yet, because their windows are still to come: B opening the message (A's row
# "済"), the reply, the chat, the network undo, busy, refusal, enciphering a body for B to decipher.
# A screenshot of each display at each step goes to the artifacts folder.
# Exits 77 (skipped) when Xvfb, xdotool, nsenter, the Japanese font or network namespaces are missing.
set -Eeuo pipefail
program=$1 grab=$2 probe=$3 artifacts=$4
source "$(dirname "$0")/desktop_helpers.sh"

require_desktop_tools
command -v nsenter >/dev/null || skip "nsenter is not installed (util-linux)"
command -v ip >/dev/null || skip "ip is not installed (scripts/deps.sh installs iproute2)"
enter_own_netns "$@"

work=$(mktemp -d)
declare -A display
trap desktop_cleanup EXIT
# On a failure: where, the logs, and a picture of each display as it was.
failed() {
  in_main_shell || return 0
  echo "failed at line $1"
  tail -n 40 "$work"/*.log 2>/dev/null || true
  ls -l "$work"/*/app/*/ 2>/dev/null || true
  local side
  for side in "${!display[@]}"; do DISPLAY=${display[$side]} shot "$side-failure.png" || true; done
}
trap 'failed $LINENO' ERR
desktop_process_env
rm -f "$artifacts"/*.png                # the pictures of an earlier run, a failed one's too
export XDG_RUNTIME_DIR=$work/run-test   # for the screenshot tool, which runs outside both computers
mkdir -m 700 "$XDG_RUNTIME_DIR"
started=$SECONDS

# The bridge of the test's network; the probe listens on its address.
ip link set lo up
ip link add br-murex type bridge 2>/dev/null || skip "no bridge can be made in the test's network namespace"
ip addr add 10.23.0.254/24 dev br-murex
ip link set br-murex up

declare -A holder address
address[a]=10.23.0.1 address[b]=10.23.0.2
own_netns=$(readlink /proc/self/ns/net)
# The namespace holder of a computer runs in its own network and host-name namespaces.
in_own_ns() { [ "$(readlink "/proc/$1/ns/net")" != "$own_netns" ]; }
for side in a b; do
  unshare -n -u sleep 600 &
  holder[$side]=$!
  started_pids+=("${holder[$side]}")
  wait_for 10 in_own_ns "${holder[$side]}"
  ip link add "veth-$side" type veth peer name "port-$side"
  ip link set "veth-$side" netns "${holder[$side]}"
  ip link set "port-$side" master br-murex up
  nsenter -t "${holder[$side]}" -n -u sh -c "
    ip link set lo up &&
    ip addr add ${address[$side]}/24 dev veth-$side &&
    ip link set veth-$side up &&
    hostname murex-$side"
  start_xvfb "display[$side]"
done

# on <side> <command...>: runs the command on that computer, as its user, on its display.
# on_exec does the same in place of the calling (sub)shell.
on_exec() {
  local side=$1; shift
  fresh_user_env "$work/$side"
  export DISPLAY=${display[$side]}
  exec nsenter -t "${holder[$side]}" -n -u -- "$@"
}
on() { ( on_exec "$@" ); }
# at <side>: the following xdotool and screenshot calls go to that computer's display.
at() { export DISPLAY=${display[$1]}; }
# start <side> <log>: starts the program there; its process id goes to $app_pid.
start() {
  ( on_exec "$1" "$program" ) >"$work/$2" 2>&1 &
  app_pid=$!
  started_pids+=("$app_pid")
}
ini_of() { echo "$work/$1/home/.config/quillon/Murex21.ini"; }
user_dir_of() { echo "$work/$1/app/${user[$1]}"; }
# The four box files of a side, each as its checksum (or "none" while it does not exist).
boxes_of() {
  local f
  for f in mrx_accept mrx_send mrx_gomi mrx_kaki; do
    if [ -f "$(user_dir_of "$1")/$f.pdt" ]; then
      echo "$f $(md5sum <"$(user_dir_of "$1")/$f.pdt")"
    else
      echo "$f none"
    fi
  done
}

declare -A user password pid
user[a]=taro user[b]=hanako
password[a]="kaigi-2026-spring" password[b]="hanami-2026-april"

"$probe" 4104 600 >"$work/probe.log" 2>"$work/probe.err" &
started_pids+=("$!")

echo "== 1. each first start: the setup wizard, typed"
for side in a b; do
  at $side
  tips_off "$work/$side/home/.config"
  start $side run1-$side.log
  pid[$side]=$app_pid
  setup_wizard "${pid[$side]}" "営業部" "${user[$side]}" "hint of ${user[$side]}" "${password[$side]}" "$side-"
  [ -d "$(user_dir_of $side)" ] || { echo "$side: the user folder was not made"; exit 1; }
  grep -qi '^port=4100' "$(ini_of $side)" || { echo "$side: the wizard did not write the port"; exit 1; }
  geometry=$(xdotool getwindowgeometry "$(frame_of "${pid[$side]}")")
  echo "$side: main window $(echo "$geometry" | tr -s ' \n' ' ')"
done

echo "== 2. each sees the other"
# Presence line on the bridge: "<from> <kind> <group>,<host>,<user>".
heard() { grep -q "^$1 $2 営業部,$3,$4\$" "$work/probe.log"; }
wait_for 20 heard 10.23.0.1 32795 murex-a taro      # A's hello
wait_for 20 heard 10.23.0.2 32795 murex-b hanako    # B's hello
# A answers B's hello: an answer from A after the line of B's hello.
answered_after_b() {
  awk '/^10\.23\.0\.2 32795 /{b=1} b && /^10\.23\.0\.1 32797 営業部,murex-a,taro$/{found=1} END{exit !found}' \
    "$work/probe.log"
}
wait_for 20 answered_after_b
echo "presence on the bridge:"; sort -u "$work/probe.log" | sed 's/^/  /'
for side in a b; do
  listening=$(on $side ss -ltnH)
  for port in 4100 4101 4102 4103; do
    echo "$listening" | grep -q ":$port " || { echo "$side: nothing listens on $port"; exit 1; }
  done
  at $side
  sleep 0.5
  shot "$side-presence.png"
done

echo "== 3. A sends a message of every kind; B shows each arrival display"
# The menu letters of the seven kinds in A's Message menu, kind 0 to 6.
kind_keys=(l n f u b g d)
# The visible windows of B's program other than its main window, one a line.
displays_of_b() {
  local frame w
  frame=$(frame_of "${pid[b]}")
  for w in $(xdotool search --onlyvisible --pid "${pid[b]}" '' 2>/dev/null); do
    [ "$w" = "$frame" ] || echo "$w"
  done
}
new_displays_of_b() { displays_of_b | grep -vxF -f "$work/before" || true; }
has_new_display_of_b() { [ -n "$(new_displays_of_b)" ]; }
box_holds() { iconv -f CP932 -t UTF-8 <"$(user_dir_of "$1")/$2.pdt" | grep -qF -- "$3"; }
# A message box of A's program: titled "Murex21" like the main window, but narrower.
message_box_of_a() {
  local w
  for w in $(xdotool search --onlyvisible --pid "${pid[a]}" --name '^Murex21$' 2>/dev/null); do
    if [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -lt 600 ]; then
      echo "$w"; return 0
    fi
  done
  return 1
}
# How many colours the part of window $1 on the screen shows (0 when none of it is on the screen).
colours_of() {
  local X Y WIDTH HEIGHT WINDOW SCREEN x0 y0 x1 y1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x0=$(( X < 0 ? 0 : X )) y0=$(( Y < 0 ? 0 : Y ))
  x1=$(( X + WIDTH > 1024 ? 1024 : X + WIDTH )) y1=$(( Y + HEIGHT > 768 ? 768 : Y + HEIGHT ))
  if [ "$x1" -le "$x0" ] || [ "$y1" -le "$y0" ]; then echo 0; return; fi
  "$grab" --colours "$x0" "$y0" $(( x1 - x0 )) $(( y1 - y0 ))
}
compose_or_box_of_a() { window_of "${pid[a]}" "ﾒｯｾｰｼﾞの作成" | grep -q . || message_box_of_a; }
for kind in 0 1 2 3 4 5 6; do
  subject="お知らせ その$kind"
  at a
  focus "$(frame_of "${pid[a]}")"
  keys alt+m "${kind_keys[kind]}"
  wait_for 20 compose_or_box_of_a
  if box=$(message_box_of_a); then
    # This version of the program says that its compose dialog is not there yet: the step is left
    # out (and the ones after it that need a sent message), not passed.
    shot "a-compose-not-available.png"
    focus "$box"; keys Return
    echo "LEFT OUT: sending, arrival displays, opening, reply, chat, undo, busy, refusal, cipher:" \
         "the program has no compose dialog yet"
    break
  fi
  compose=$(window_of "${pid[a]}" "ﾒｯｾｰｼﾞの作成")
  focus "$compose"
  # The focus is on the subject: back to the tree of peers, where hanako's row comes first under
  # the group, then forward to the subject and the body.
  keys shift+Tab shift+Tab Home Down Down Tab Tab
  keys ctrl+a; typed "$subject"; keys Tab
  keys ctrl+a; typed "花子さんへ。種類${kind}の表示です。"
  at b; displays_of_b >"$work/before"; at a
  [ "$kind" -eq 0 ] && shot "a-compose.png"
  xdotool mousemove --window "$compose" 36 65 click 1   # the send button "送信"
  wait_for 20 box_holds b mrx_accept "$subject"
  wait_for 20 box_holds a mrx_send "$subject"
  at b
  if [ "$kind" -eq 0 ]; then
    sleep 1
    ! has_new_display_of_b || { echo "a message of kind 0 opened a window on B"; exit 1; }
  else
    wait_for 20 has_new_display_of_b
    sleep 0.5                                        # painted
    drawn=0
    for w in $(new_displays_of_b); do
      colours=$(colours_of "$w")
      echo "B, kind $kind: \"$(xdotool getwindowname "$w" 2>/dev/null)\"" \
           "$(xdotool getwindowgeometry "$w" | tr -s ' \n' ' ') $colours colours"
      [ "$colours" -lt 4 ] || drawn=1
    done
    [ "$drawn" = 1 ] || { echo "B's display of kind $kind shows no picture"; exit 1; }
  fi
  sleep 1
  shot "b-arrival-kind$kind.png"
done

echo "== 4. both exit, start again and log in; the boxes are as they were"
declare -A boxes_before
for side in a b; do
  at $side
  boxes_before[$side]=$(boxes_of $side)
  exit_program "${pid[$side]}" "$work/run1-$side.log"
done
for side in a b; do
  at $side
  start $side run2-$side.log
  pid[$side]=$app_pid
  log_in "${pid[$side]}" "${password[$side]}" "$side-login.png"
  sleep 1
  shot "$side-after_login.png"
  [ "$(boxes_of $side)" = "${boxes_before[$side]}" ] || { echo "$side: the boxes changed across the restart"; exit 1; }
done
# A said goodbye when it ended and announced itself again when it started.
wait_for 20 awk '/^10\.23\.0\.1 32799 /{bye=1} bye && /^10\.23\.0\.1 32795 /{found=1} END{exit !found}' \
  "$work/probe.log"
for side in a b; do
  at $side
  exit_program "${pid[$side]}" "$work/run2-$side.log"
done
echo "the whole road took $(( SECONDS - started )) s"
echo "ok"
