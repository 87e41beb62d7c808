#!/bin/sh
# The desktop program itself on a real X server, driven from outside as a person would: the
# wizard by itself finishes to the clipboard and ends, and the text stays pasteable, served
# by a copy of the program in the background until another program takes the clipboard; with
# --foreground the program serves it itself, and its help window closes with the wizard; the
# host hands its clipboard to the copy in the same way after File > Exit; the host starts
# while another process holds the lock of VB.INI; a project that cannot be opened is a message
# box and exit status 2. Run under xvfb-run.
#
#     desktop_program_test.sh STUBSMITH STUBSMITH_CLI
set -u
stubsmith=$1
cli=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export STUBSMITH_HOME="$work/home" STUBSMITH_WINDIR="$work/windows" STUBSMITH_AUTHOR=Ann
mkdir -p "$STUBSMITH_HOME" "$STUBSMITH_WINDIR"

# Waits up to 10 seconds for a window with this exact title and gives it the focus.
focus_window() {
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$id" ] || return 1
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
}

# --- Help and the version need no display. --------------------------------------------------
env -u DISPLAY QT_QPA_PLATFORM= "$stubsmith" --help | grep -q '^Usage: stubsmith' ||
    fail "--help without a display"
env -u DISPLAY QT_QPA_PLATFORM= "$stubsmith" --version | grep -q '^stubsmith ' ||
    fail "--version without a display"
env -u DISPLAY "$stubsmith" --frob 2>/dev/null
[ $? -eq 2 ] || fail "an unknown option is exit status 2"

# --- Without a display: the arguments and the project first, then one line and exit 1. ------
# Each case: the arguments, the exit status, and what the one line on standard error says.
printf 'Module=M1; m1.bas\n\033[31mnot a setting\n' >"$work/Bad.vbp"
printf 'Module=M1; m1.bas\n' >"$work/Good.vbp"
printf 'Attribute VB_Name = "M1"\r\n' >"$work/m1.bas"
check_no_display() {
    expected_status=$1 expected=$2
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$stubsmith" "$@" >/dev/null 2>"$work/err"
    status=$?
    [ "$status" -eq "$expected_status" ] || fail "$*: exit status $status, not $expected_status"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: not one line: $(cat "$work/err")"
    grep -qF -- "$expected" "$work/err" || fail "$*: $(cat "$work/err") lacks $expected"
    if grep -q "$(printf '\033')" "$work/err"; then fail "$*: an escape reached the terminal"; fi
}
check_no_display 1 "stubsmith: error: cannot open a display (DISPLAY is not set); stubsmith-cli works without one"
check_no_display 1 "cannot open a display" -- "$work/Good.vbp"
check_no_display 2 "Bad.vbp:2:1: the line is neither blank" "$work/Bad.vbp"
check_no_display 2 '\x1b[31mnot a setting' "$work/Bad.vbp"
check_no_display 2 'a\nb.vbp: No such file or directory' -- "$work/a
b.vbp"
# A display that is named but does not answer.
env -u WAYLAND_DISPLAY DISPLAY=:97 QT_QPA_PLATFORM= "$stubsmith" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || fail "a display that does not answer is exit status 1"
grep -qF 'stubsmith: error: cannot open display ":97"; stubsmith-cli works without one' \
    "$work/err" || fail "no display answers: $(cat "$work/err")"

# Qt's standard options are taken, with one dash or two, their values apart or after '=';
# -platform reaches the display check: offscreen needs no DISPLAY, and the wizard then runs
# (until the timeout ends it) instead of failing for want of a display.
env -u DISPLAY QT_QPA_PLATFORM= "$stubsmith" -platform offscreen -style=fusion --reverse \
    -stylesheet /dev/null --frob 2>"$work/err"
[ $? -eq 2 ] && grep -qF "unknown option '--frob'" "$work/err" ||
    fail "Qt's options before an unknown one: $(cat "$work/err")"
env -u DISPLAY QT_QPA_PLATFORM= "$stubsmith" -platform 2>"$work/err"
[ $? -eq 2 ] && grep -qF "option '-platform' needs a value" "$work/err" ||
    fail "-platform without its value: $(cat "$work/err")"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 3 "$stubsmith" -platform offscreen \
    >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 124 ] || fail "-platform offscreen without DISPLAY: status $status, $(cat "$work/err")"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$stubsmith" -platform xcb \
    >/dev/null 2>"$work/err"
[ $? -eq 1 ] && grep -qF "cannot open a display" "$work/err" ||
    fail "-platform xcb over QT_QPA_PLATFORM=offscreen: $(cat "$work/err")"

# The wizard by itself: a Sub named Calc, Next on every page, Finish. Fails when it does not
# show.
finish_calc() {
    focus_window "The Stubsmith - Step 1 of 12" || { fail "the wizard did not show"; return 1; }
    xdotool type --delay 20 Calc
    # Next through the pages a Sub shows, then Finish, the default button on the last page.
    for step in 1 2 3 4 5 6 7 8; do
        xdotool key --delay 40 Return
        sleep 0.2
        if xdotool search --onlyvisible --name '^The Stubsmith - Step 12 of 12$' >/dev/null; then
            break
        fi
    done
    xdotool key Return
}

# Whether the process has ended within 10 seconds.
ends() {
    for wait in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.5
    done
    return 1
}

# The background copies of the program that serve a clipboard: the processes of its binary
# whose command line is the copy's.
program_binary=$(readlink -f "$stubsmith")
copies() {
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$program_binary" ] || continue
        process=${exe%/exe}
        [ "$(tr '\0' ' ' <"$process/cmdline" 2>/dev/null)" = "stubsmith --serve-clipboard " ] &&
            echo "${process#/proc/}"
    done
}

"$cli" generate - >"$work/expected" <<'JSON'
{"procedures": [{"procName": "Calc"}]}
JSON
check_pasted() {
    timeout 5 xclip -o -selection clipboard >"$work/pasted" 2>/dev/null ||
        fail "$1: nothing could be pasted after the wizard closed"
    cmp -s "$work/expected" "$work/pasted" || {
        fail "$1: the clipboard does not hold the command line's text"
        od -c "$work/pasted" | head -20
    }
}

# --- The wizard by itself: after Finish the program ends at once, and a copy of it serves
# --- the clipboard in the background until another program takes it. Its output goes to a
# --- pipe, whose reader ends only when nothing holds the pipe open: not the copy either. ---
(
    "$stubsmith" &
    echo $! >"$work/pid"
    wait $!
    echo $? >"$work/status"
) 2>&1 | cat >"$work/out" &
reader=$!
if finish_calc; then
    if ends "$reader"; then
        [ "$(cat "$work/status")" = 0 ] || fail "the program ended with status $(cat "$work/status")"
    elif [ -s "$work/status" ]; then
        fail "the program ended, but its output stays open"
    else
        fail "the program did not end after Finish"
        kill "$(cat "$work/pid")"
    fi
    check_pasted "in the background"
    copy=$(copies)
    [ "$(echo "$copy" | wc -w)" -eq 1 ] || fail "not one copy serves the clipboard: '$copy'"
    # Another program takes the clipboard over; the copy then ends.
    printf 'other' | xclip -i -selection clipboard
    if [ -n "$copy" ] && ! ends "$copy"; then
        fail "the copy did not end when the clipboard was taken over"
        kill "$copy"
    fi
    [ "$(timeout 5 xclip -o -selection clipboard)" = other ] || fail "the other program's text is not pasted"
else
    kill "$(cat "$work/pid")"
fi
wait "$reader"

# --- --foreground: the program itself serves the clipboard until another program takes it;
# --- a help window open at Finish closes with the wizard. ------------------------------------
"$stubsmith" --foreground &
pid=$!
if focus_window "The Stubsmith - Step 1 of 12"; then
    xdotool key F1
    timeout 10 xdotool search --sync --onlyvisible --name '^Step 1: Name and kind of the procedure$' \
        >/dev/null || fail "F1 opened no help window"
fi
if finish_calc; then
    sleep 1
    check_pasted "--foreground"
    kill -0 "$pid" 2>/dev/null || fail "the program did not stay to serve the clipboard"
    [ -z "$(copies)" ] || fail "--foreground started a copy: $(copies)"
    if xdotool search --onlyvisible --name '^Step 1: Name and kind of the procedure$' >/dev/null; then
        fail "the help window stayed open after the wizard had closed"
    fi
    printf 'other' | xclip -i -selection clipboard
    if ! ends "$pid"; then
        fail "the program did not end when the clipboard was taken over"
        kill "$pid"
    fi
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
else
    kill "$pid"
fi

# --- The host: the wizard from its Add-Ins menu puts the code on the clipboard (no module is
# --- selected), and after File > Exit the program ends at once and hands the clipboard to a
# --- copy in the background, as the wizard by itself does; its output pipe closes too. ------
printf '[Add-Ins32]\r\nStubsmith.Connector=1\r\n' >"$STUBSMITH_WINDIR/VB.INI"
rm -f "$work/pid" "$work/status"
(
    "$stubsmith" "$work/Good.vbp" &
    echo $! >"$work/pid"
    wait $!
    echo $? >"$work/status"
) 2>&1 | cat >"$work/out" &
reader=$!
if focus_window "Good - Stubsmith Host"; then
    xdotool key --delay 100 alt+a s
    if finish_calc; then
        sleep 0.5
        kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "the host ended with the wizard"
        [ -z "$(copies)" ] || fail "a copy started while the host still runs: $(copies)"
        focus_window "Good - Stubsmith Host" || fail "the host window is gone after Finish"
        xdotool key --delay 100 alt+f x
        if ends "$reader"; then
            [ "$(cat "$work/status")" = 0 ] ||
                fail "the host ended with status $(cat "$work/status")"
        elif [ -s "$work/status" ]; then
            fail "the host ended, but its output stays open"
        else
            fail "the host did not end after File > Exit"
            kill "$(cat "$work/pid")"
        fi
        check_pasted "after the host"
        copy=$(copies)
        [ "$(echo "$copy" | wc -w)" -eq 1 ] || fail "not one copy serves the host's clipboard: '$copy'"
        printf 'other' | xclip -i -selection clipboard
        if [ -n "$copy" ] && ! ends "$copy"; then
            fail "the host's copy did not end when the clipboard was taken over"
            kill "$copy"
        fi
    else
        kill "$(cat "$work/pid")"
    fi
else
    fail "the host window did not show"
    kill "$(cat "$work/pid")"
fi
wait "$reader"
rm -f "$STUBSMITH_WINDIR/VB.INI"

# --- The host starts while another process holds the lock of VB.INI, which it has to write:
# --- the box says what it waits for, and after the bound the host's window shows. -----------
ini="$STUBSMITH_WINDIR/VB.INI"
printf '[Add-Ins32]\r\n' >"$ini"
# One process (the subshell becomes sleep) holds a reader's lock, as anyone who may read it can.
(
    exec 9<"$ini"
    flock -s 9
    exec sleep 60
) &
holder=$!
while flock -n -x "$ini" true; do sleep 0.05; done
STUBSMITH_LOCK_WAIT=2 "$stubsmith" "$work/Good.vbp" 2>"$work/err" &
pid=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Stubsmith Host$' >/dev/null ||
    fail "no box while the host waits for the lock of VB.INI"
if focus_window "Good - Stubsmith Host"; then
    grep -q Stubsmith "$ini" && fail "VB.INI was written while another process held its lock"
    xdotool key --delay 100 alt+f x
    ends "$pid" || { fail "the host did not end after File > Exit"; kill "$pid"; }
else
    fail "the host did not start while another process held the lock of VB.INI"
    kill "$pid"
fi
kill "$holder"
wait "$pid" "$holder" 2>/dev/null
rm -f "$ini"

# --- A project that cannot be opened: a message box, then exit status 2. ----------------------
mkdir "$work/Folder.vbp"
"$stubsmith" "$work/Folder.vbp" 2>"$work/err" &
pid=$!
if focus_window "Stubsmith Host"; then
    xdotool key Return
else
    fail "no message box for a project that cannot be opened"
    kill "$pid"
fi
wait "$pid"
status=$?
[ "$status" -eq 2 ] || fail "a project that cannot be opened ended with status $status"
grep -q 'Is a directory' "$work/err" || fail "the error line does not say why: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
