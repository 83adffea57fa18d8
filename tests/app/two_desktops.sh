#!/usr/bin/env bash
# Two people on two computers, the way they would use the program. The test makes a network of its
# own: a bridge in a namespace of its own with one namespace per computer hanging on it by a veth
# pair (10.23.0.1 "murex-a", 10.23.0.2 "murex-b"; nothing else is reachable). Each computer has its
# own host name, home, runtime folder and Xvfb display, and is driven by typed keys and clicks:
#   1. each first start: the setup wizard, typed; the main window appears on each display;
#   2. each sees the other: both announce themselves and A answers B's announcement (seen on the
#      bridge by presence_probe), each listens on its four channel ports;
#   3. A composes a message of every kind 0-6 to B (Message menu, the peer tree, subject, body, a
#      click on "送信"): B's received box and A's sent box hold each, unopened; B shows a display
#      for kinds 1-6 (a new window of B's program, with a picture in it) and none for kind 0;
#   4. A takes the diamond dust and the snow back by network undo (its sent box, Delete, OK): both
#      leave B's box and A's, every crystal and snowflake window goes and no new one comes;
#   5. B closes the displays of kinds 1-4 by their buttons; the messages stay in its box;
#   6. B selects the newest message: it is marked opened in B's box and in A's sent box ("済");
#   7. B replies (Message menu): A's received box holds "RE:" with the quoted body and B's text,
#      and A shows its dialog;
#   8. B turns busy on (Murex mode menu): A's message is answered busy, A says so, its sent row is
#      "忙" and B stores nothing; B turns busy off again;
#   9. A enciphers the body in the compose dialog (a password with its hint) and sends it: B's box
#      holds the marked block and not the text; B deciphers it from the menu with the password and
#      its box then holds the plain text;
#  10. the peer-list dialog of each shows the other; A starts a chat with B from it, a line each
#      way: B's chat window opens with A's line, each window's log shows both lines;
#  11. B refuses A in its peer-list dialog (its refuse file names A): A's message is answered
#      refused, A says so, its sent row is "忙" and B stores nothing;
#  12. both exit through the File menu, start again and log in; their boxes are as they were.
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
declare -A display pid
trap desktop_cleanup EXIT
# On a failure: where, the logs, and a picture of each display as it was.
failed() {
  in_main_shell || return 0
  echo "failed at line $1"
  tail -n 40 "$work"/*.log 2>/dev/null || true
  ls -l "$work"/*/app/*/ 2>/dev/null || true
  local side w
  for side in "${!display[@]}"; do
    export DISPLAY=${display[$side]}
    shot "$side-failure.png" || true
    echo "$side's windows:"
    for w in $(xdotool search --all --onlyvisible --pid "${pid[$side]:-0}" '' 2>/dev/null); do
      echo "  $w \"$(xdotool getwindowname "$w")\" $(xdotool getwindowgeometry "$w" | tr -s ' \n' ' ')"
    done
  done
}
trap 'failed $LINENO' ERR
# die <text>: the test fails here, saying why.
die() { echo "$*"; failed "${BASH_LINENO[0]}"; exit 1; }
desktop_process_env
rm -f "$artifacts"/*.png                # the pictures of an earlier run, a failed one's too
export XDG_RUNTIME_DIR=$work/run-test   # for the screenshot tool, which runs outside both computers
mkdir -m 700 "$XDG_RUNTIME_DIR"
started=$SECONDS
# step <title>: the start of a step, with the time since the test began.
step() { echo "== $* (at $(( SECONDS - started )) s)"; }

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

declare -A user password
user[a]=taro user[b]=hanako
password[a]="kaigi-2026-spring" password[b]="hanami-2026-april"

"$probe" 4104 600 >"$work/probe.log" 2>"$work/probe.err" &
started_pids+=("$!")

# The places in the peer-list dialog that a user clicks: the tree's rows (全体, the group,
# hanako - murex-b, taro - murex-a) and the buttons.
peers_hanako=(97 56) peers_taro=(97 74) peers_chat=(357 49) peers_refuse=(357 133) peers_close=(357 298)

step "1. each first start: the setup wizard, typed"
for side in a b; do
  at $side
  tips_off "$work/$side/home/.config"
  start $side run1-$side.log
  pid[$side]=$app_pid
  setup_wizard "${pid[$side]}" "営業部" "${user[$side]}" "hint of ${user[$side]}" "${password[$side]}" "$side-"
  [ -d "$(user_dir_of $side)" ] || die "$side: the user folder was not made"
  grep -qi '^port=4100' "$(ini_of $side)" || die "$side: the wizard did not write the port"
  geometry=$(xdotool getwindowgeometry "$(frame_of "${pid[$side]}")")
  echo "$side: main window $(echo "$geometry" | tr -s ' \n' ' ')"
done

step "2. each sees the other"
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
    echo "$listening" | grep -q ":$port " || die "$side: nothing listens on $port"
  done
  # The peer-list dialog (420x320) opens at start; the user closes it ("閉じる") to get at the boxes.
  at $side
  wait_for 20 window_of "${pid[$side]}" "通信可能なMurex"
  peers=$(window_of "${pid[$side]}" "通信可能なMurex")
  sleep 0.5
  shot "$side-presence.png"
  click_at "$peers" "${peers_close[@]}"
  wait_for 10 window_gone "$peers"
done

# ---- what the steps below look at from outside ----
# The text of a box file of a side in UTF-8 (empty while it does not exist).
box_text() { iconv -f CP932 -t UTF-8 <"$(user_dir_of "$1")/$2.pdt" 2>/dev/null || true; }
box_holds() { box_text "$1" "$2" | grep -qF -- "$3"; }
box_lacks() { ! box_holds "$@"; }
# box_state <side> <box> <subject>: the open state of the record with that subject (0 unopened,
# 1 opened "済", 2 busy "忙"); a record is the begin line, four names, the time, the numbers
# (result, then kind, state and incoming as one digit each) and the subject.
box_state() {
  box_text "$1" "$2" | tr -d '\r' | awk -v subject="$3" '
    /^<------------ quillonsofuto murex2000 V300 begin/ { line = 0; next }
    { ++line }
    line == 6 { numbers = $0 }
    line == 7 && $0 == subject { print substr(numbers, length(numbers) - 1, 1) }'
}
state_is() { [ "$(box_state "$1" "$2" "$3")" = "$4" ]; }
# The visible windows of a side's program other than its main window, one a line.
others_of() {
  local frame w
  frame=$(frame_of "${pid[$1]}")
  for w in $(xdotool search --all --onlyvisible --pid "${pid[$1]}" '' 2>/dev/null); do
    [ "$w" = "$frame" ] || echo "$w"
  done
}
displays_of_b() { DISPLAY=${display[b]} others_of b; }
new_displays_of_b() { displays_of_b | grep -vxF -f "$work/before" || true; }
has_new_display_of_b() { [ -n "$(new_displays_of_b)" ]; }
new_display_drawn() {
  local w
  for w in $(new_displays_of_b); do [ "$(colours_of "$w")" -ge 4 ] && return 0; done
  return 1
}
# B's windows besides the main window are exactly those listed in file $1.
b_shows_only() { [ "$(displays_of_b | sort)" = "$(sort "$1")" ]; }
# A message box of a side's program: titled "Murex21" like the main window, but narrower (B's
# arrival displays are titled so too; only A's program is asked).
message_box_of() { titled_murex21_of "${pid[$1]}" lt; }
no_message_box_of() { ! message_box_of "$1"; }
# answer_box <side> <shot>: waits for a message box, keeps its picture and answers it with Enter
# (OK, or Yes: the default button).
answer_box() {
  at "$1"
  wait_for 20 message_box_of "$1"
  sleep 0.3                                          # painted
  shot "$2"
  focus "$(message_box_of "$1")"
  keys Return
  wait_for 10 no_message_box_of "$1"
}
# The screen rectangle of the part of window $1 on the screen, as "x y w h" (nothing when none).
on_screen_rect() {
  local X Y WIDTH HEIGHT WINDOW SCREEN x0 y0 x1 y1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x0=$(( X < 0 ? 0 : X )) y0=$(( Y < 0 ? 0 : Y ))
  x1=$(( X + WIDTH > 1024 ? 1024 : X + WIDTH )) y1=$(( Y + HEIGHT > 768 ? 768 : Y + HEIGHT ))
  [ "$x1" -gt "$x0" ] && [ "$y1" -gt "$y0" ] && echo "$x0 $y0 $(( x1 - x0 )) $(( y1 - y0 ))"
}
# How many colours the part of window $1 on the screen shows (0 when none of it is on the screen).
colours_of() {
  local rect
  rect=$(on_screen_rect "$1") || { echo 0; return; }
  "$grab" --colours $rect
}
# click_until_gone <window> <x> <y>: clicks the window's close button at that point until the
# window is gone (a button shown only once the window has come to rest takes several tries; each
# click has its time to act, so none lands on what lies beneath).
click_until_gone() {
  for _ in $(seq 15); do
    click_at "$1" "$2" "$3"
    wait_for 3 window_gone "$1" >/dev/null && return 0
  done
  echo "window $1 did not close"; return 1
}

# type_into <window> <x> <y> <text>: a click into the field at that point of the window, then the text.
type_into() {
  click_at "$1" "$2" "$3"
  typed "$4"
}

# The places in the main window (640x450 at the top left of an empty screen) that a user clicks:
# the rows of the box tree and of the message list (newest first).
tree_sent=(60 198)
list_row() { echo "300 $(( 180 + 18 * ($1 - 1) ))"; }
# The menu letters of the seven kinds in the Message menu, kind 0 to 6.
kind_keys=(l n f u b g d)
declare -A display_of_kind

# compose_to_b <kind> <subject> <body>: A opens the compose dialog for that kind from the Message
# menu, chooses hanako in the tree of peers (she comes first under the group), types the subject and
# the body. The dialog's window goes to $compose.
compose_to_b() {
  at a
  focus "$(frame_of "${pid[a]}")"
  keys alt+m "${kind_keys[$1]}"
  wait_for 20 window_of "${pid[a]}" "ﾒｯｾｰｼﾞの作成"
  compose=$(window_of "${pid[a]}" "ﾒｯｾｰｼﾞの作成")
  focus "$compose"
  # The focus is on the subject: back to the tree of peers, then forward to the subject and the body.
  keys shift+Tab shift+Tab Home Down Down Tab Tab
  keys ctrl+a; typed "$2"; keys Tab
  keys ctrl+a; typed "$3"
}
# send <side> <compose window>: a click on "送信"; the dialog goes away once the peer took it.
send() {
  at "$1"
  click_at "$2" 36 65
  wait_for 20 window_gone "$2"
}

step "3. A sends a message of every kind; B shows each arrival display"
for kind in 0 1 2 3 4 5 6; do
  subject="お知らせ その$kind"
  compose_to_b "$kind" "$subject" "Hanako, this one shows kind ${kind}."
  displays_of_b >"$work/before"
  [ "$kind" -eq 0 ] && shot "a-compose.png"
  send a "$compose"
  wait_for 20 box_holds b mrx_accept "$subject"
  wait_for 20 box_holds a mrx_send "$subject"
  state_is a mrx_send "$subject" 0 || die "A's sent row of kind $kind is not unopened"
  at b
  if [ "$kind" -eq 0 ]; then
    sleep 1
    ! has_new_display_of_b || die "a message of kind 0 opened a window on B"
  else
    wait_for 20 has_new_display_of_b
    # A picture in it (a flake starts above the screen and falls into it).
    wait_for 20 new_display_drawn || die "B's display of kind $kind shows no picture"
    for w in $(new_displays_of_b); do
      echo "B, kind $kind: \"$(xdotool getwindowname "$w" 2>/dev/null)\"" \
           "$(xdotool getwindowgeometry "$w" | tr -s ' \n' ' ') $(colours_of "$w") colours"
      display_of_kind[$kind]=$w
    done
  fi
  # The displays of kinds 1-4 stay until B closes them; snow and crystals keep coming for a while.
  [ "$kind" -eq 4 ] && displays_of_b >"$work/displays_1_to_4"
  sleep 1
  shot "b-arrival-kind$kind.png"
done

step "4. A takes the diamond dust and the snow back by network undo; B's copies and displays go"
# In A's sent box (the box tree), the newest row, Delete, and OK to "禁断のﾈｯﾄﾜｰｸｱﾝﾄﾞｩを使いますか？".
at a
frame_a=$(frame_of "${pid[a]}")
click_at "$frame_a" "${tree_sent[@]}"
for kind in 6 5; do
  subject="お知らせ その$kind"
  at a
  click_at "$frame_a" $(list_row 1)
  keys Delete
  answer_box a "a-undo-ask-kind$kind.png"
  wait_for 20 box_lacks b mrx_accept "$subject"
  answer_box a "a-undo-done-kind$kind.png"           # "ﾈｯﾄﾜｰｸｱﾝﾄﾞｩに成功しました！…"
  wait_for 10 box_lacks a mrx_send "$subject"
done
# Every snowflake and crystal is gone, and no new one comes (a snowflake came every 4 s).
wait_for 10 b_shows_only "$work/displays_1_to_4"
sleep 4.5
b_shows_only "$work/displays_1_to_4" || die "B still shows snow or crystals after the undo"
at b; shot "b-after-undo.png"
at a; shot "a-after-undo.png"
for kind in 0 1 2 3 4; do
  box_holds b mrx_accept "お知らせ その$kind" || die "the undo took more than its message from B"
done

step "5. B closes the displays of kinds 1-4; the messages stay"
at b
focus "${display_of_kind[1]}"; keys Return           # the dialog's "確認"
wait_for 10 window_gone "${display_of_kind[1]}"
click_until_gone "${display_of_kind[2]}" 10 12        # the memo's close box, at its left
eval "$(xdotool getwindowgeometry --shell "${display_of_kind[4]}")"
click_until_gone "${display_of_kind[4]}" 75 $(( HEIGHT - 12 ))   # the building's, at its foot
click_until_gone "${display_of_kind[3]}" 300 152     # the UFO's, once it has landed
[ -z "$(displays_of_b)" ] || die "B still shows windows: $(displays_of_b)"
for kind in 1 2 3 4; do box_holds b mrx_accept "お知らせ その$kind"; done
shot "b-displays-closed.png"

step "6. B opens the newest message; A's sent row turns 済"
at b
frame_b=$(frame_of "${pid[b]}")
click_at "$frame_b" $(list_row 1)
wait_for 20 state_is a mrx_send "お知らせ その4" 1
wait_for 10 state_is b mrx_accept "お知らせ その4" 1
state_is a mrx_send "お知らせ その3" 0 || die "another of A's rows changed state"
sleep 0.5
shot "b-opened.png"
at a; shot "a-opened.png"

step "7. B replies: the reply reaches A with RE: and the quoted body"
at b
focus "$frame_b"
keys alt+m h                                          # Message menu: 返信
wait_for 20 window_of "${pid[b]}" "ﾒｯｾｰｼﾞの作成"
reply=$(window_of "${pid[b]}" "ﾒｯｾｰｼﾞの作成")
focus "$reply"
keys Tab ctrl+End                                     # from the subject to the end of the quoted body
typed "了解しました。"
sleep 0.3
shot "b-reply.png"
at a; others_of a >"$work/before_a"; at b
send b "$reply"
wait_for 20 box_holds a mrx_accept "RE:お知らせ その4"
box_holds a mrx_accept "> Hanako, this one shows kind 4." || die "the reply does not quote the message"
box_holds a mrx_accept "了解しました。" || die "the reply lost its own text"
wait_for 20 box_holds b mrx_send "RE:お知らせ その4"
# A shows the reply's dialog (kind 1); A closes it.
at a
new_of_a() { others_of a | grep -vxF -f "$work/before_a" | grep . ; }
wait_for 20 new_of_a
arrived=$(new_of_a | head -n1)
sleep 0.5
shot "a-reply-arrived.png"
focus "$arrived"; keys Return
wait_for 10 window_gone "$arrived"

step "8. B turns busy on; A's message comes back busy"
busy_is() { grep -qi "no_accept=$1" "$(ini_of b)"; }
at b
focus "$frame_b"
keys alt+w a                                          # Murexﾓｰﾄﾞ: 忙しい（何も受け付けない）
wait_for 10 busy_is 1
displays_of_b >"$work/before"
compose_to_b 1 "会議の時間" "三時からです。"
send a "$compose"
answer_box a "a-busy.png"                             # "hanakoさんは忙しいので…"
wait_for 10 state_is a mrx_send "会議の時間" 2
box_lacks b mrx_accept "会議の時間" || die "busy B stored the message"
! has_new_display_of_b || die "busy B showed a display"
at b
focus "$frame_b"
keys alt+w a
wait_for 10 busy_is 0

step "9. A enciphers a body and sends it; B deciphers it with the password"
secret="合言葉は山と川です。" cipher_password="yama-kawa-2026"
compose_to_b 1 "暗号のお知らせ" "$secret"
# The rows of the body below its first line: blank while it holds the one line of text, written
# once the marked block has replaced it.
eval "$(xdotool getwindowgeometry --shell "$compose")"
body_rows="$(( X + 20 )) $(( Y + 260 )) 320 120"   # left of the dialogs the job shows
[ "$("$grab" --colours $body_rows)" -eq 1 ] || die "the body rows below the text are not blank"
keys alt+t a                                          # 作成ﾒｯｾｰｼﾞの暗号: 暗号化
# The job shows its progress window and asks for the password in a window of its own.
wait_for 20 window_of "${pid[a]}" "ﾊﾟｽﾜｰﾄﾞを入力してください"
wait_for 20 window_of "${pid[a]}" "変換中です..."
asking=$(window_of "${pid[a]}" "ﾊﾟｽﾜｰﾄﾞを入力してください")
focus "$asking"
# From the top: the hint, the password and its re-entry, each clicked into first (a window the
# worker shows while the progress window comes up takes typed keys only once it is clicked).
type_into "$asking" 140 167 "mountain and river"
type_into "$asking" 140 303 "$cipher_password"
type_into "$asking" 140 351 "$cipher_password"
shot "a-cipher-password.png"
keys Return
body_written() { [ "$("$grab" --colours $body_rows)" -gt 1 ]; }
wait_for 60 body_written
sleep 0.3
shot "a-cipher-body.png"
displays_of_b >"$work/before"
send a "$compose"
wait_for 20 box_holds b mrx_accept "暗号のお知らせ"
box_holds b mrx_accept "/+++BeginQuillonSoftHushvaultVersion3+++/" || die "B did not get a marked block"
box_lacks b mrx_accept "$secret" || die "the secret went over the network in clear"
at b
wait_for 20 has_new_display_of_b
arrived=$(new_displays_of_b | head -n1)
focus "$arrived"; keys Return
wait_for 10 window_gone "$arrived"
click_at "$frame_b" $(list_row 1)
keys alt+t f                                          # 送受信ﾛｸﾞの暗号: 暗号解除
wait_for 20 window_of "${pid[b]}" "ｾｷｭﾘﾃｨ"
wait_for 20 window_of "${pid[b]}" "変換中です..."
asking=$(window_of "${pid[b]}" "ｾｷｭﾘﾃｨ")
focus "$asking"
type_into "$asking" 200 66 "$cipher_password"
shot "b-cipher-password.png"
keys Return
wait_for 60 box_holds b mrx_accept "$secret"
box_lacks b mrx_accept "/+++BeginQuillonSoftHushvaultVersion3+++/" || die "B kept the block"
sleep 0.5
shot "b-deciphered.png"

step "10. each sees the other in the peer-list dialog and they chat, a line each way"
# open_peer_list <side>: the toolbar's "情報一覧ﾀﾞｲｱﾛｸﾞ" (its second button; the menu item has no
# key letter); its window goes to $peers.
open_peer_list() {
  at "$1"
  click_at "$(frame_of "${pid[$1]}")" 73 41
  wait_for 20 window_of "${pid[$1]}" "通信可能なMurex"
  peers=$(window_of "${pid[$1]}" "通信可能なMurex")
}
# chat_window_of <side>: the side's chat window "2人でﾁｬｯﾄ".
chat_window_of() { window_of "${pid[$1]}" "2人でﾁｬｯﾄ"; }
# log_rect <chat window> <n>: the screen rectangle of line n (from 0) of the window's log; blank
# until that line is there.
log_rect() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$(( X + 15 )) $(( Y + 68 + 14 * $2 )) 380 10"
}
log_line_shown() { [ "$("$grab" --colours $(log_rect "$1" "$2"))" -gt 1 ]; }
# A selects hanako in the tree and starts a chat with her.
open_peer_list a
sleep 0.5
shot "a-peer-list.png"
# The tree is filled again as presence is heard: the choice is made again until the chat opens.
for _ in 1 2 3 4 5; do
  click_at "$peers" "${peers_hanako[@]}"
  sleep 0.3
  click_at "$peers" "${peers_chat[@]}"                 # 2人でﾁｬｯﾄ with hanako
  wait_for 5 chat_window_of a >/dev/null && break
done
wait_for 5 chat_window_of a
chat_a=$(chat_window_of a)
click_at "$chat_a" 150 297                            # the input line
typed "hello hanako"; keys Return
at b
wait_for 20 chat_window_of b                          # B's chat window opens with A's line
chat_b=$(chat_window_of b)
wait_for 10 log_line_shown "$chat_b" 0
click_at "$chat_b" 150 297
typed "hello taro"; keys Return
wait_for 10 log_line_shown "$chat_b" 1                # B's own line under A's
sleep 0.3
shot "b-chat.png"
at a
wait_for 20 log_line_shown "$chat_a" 1                # B's line reaches A
sleep 0.3
shot "a-chat.png"
open_peer_list b                                       # B sees A in its list too
sleep 0.5
click_at "$peers" "${peers_taro[@]}"
sleep 0.3
shot "b-peer-list.png"

step "11. B refuses A; A's message comes back refused"
refused_of_b() { iconv -f CP932 -t UTF-8 <"$(user_dir_of b)/mrx_musi.pdt" 2>/dev/null | grep -qF "taro - murex-a"; }
at b
click_at "$peers" "${peers_refuse[@]}"                 # お断りする, with taro selected
wait_for 10 refused_of_b
sleep 0.3
shot "b-refused.png"
displays_of_b >"$work/before"
compose_to_b 1 "Lunch today" "At noon."
send a "$compose"
answer_box a "a-refused.png"                           # "hanakoさんは忙しいので…"
wait_for 10 state_is a mrx_send "Lunch today" 2
box_lacks b mrx_accept "Lunch today" || die "B stored a message from a computer it refuses"
! has_new_display_of_b || die "B showed a display for a refused message"

step "12. both exit, start again and log in; the boxes are as they were"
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
  [ "$(boxes_of $side)" = "${boxes_before[$side]}" ] || die "$side: the boxes changed across the restart"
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
