#!/bin/sh
# The desktop program itself on a real X server, driven from outside as a person would: the
# wizard by itself finishes to the clipboard and the text stays pasteable after the wizard has
# closed, until another program takes the clipboard; a project that cannot be opened is a
# message box and exit status 2. Run under xvfb-run.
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

# --- The wizard by itself: a Sub named Calc, Next on every page, Finish. ---------------------
"$stubsmith" &
pid=$!
if focus_window "The Stubsmith - Step 1 of 12"; then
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
else
    fail "the wizard did not show"
fi
sleep 1
"$cli" generate - >"$work/expected" <<'JSON'
{"procedures": [{"procName": "Calc"}]}
JSON
timeout 5 xclip -o -selection clipboard >"$work/pasted" 2>/dev/null ||
    fail "nothing could be pasted after the wizard closed"
cmp -s "$work/expected" "$work/pasted" || {
    fail "the clipboard does not hold the command line's text"
    od -c "$work/pasted" | head -20
}
kill -0 "$pid" 2>/dev/null || fail "the program did not stay to serve the clipboard"
# Another program takes the clipboard over; the program then ends.
printf 'other' | xclip -i -selection clipboard
for wait in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end when the clipboard was taken over"
    kill "$pid"
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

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
