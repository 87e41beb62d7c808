#!/bin/sh
# Takes the pictures of the windows that the README shows, on a virtual X server: every page
# of the wizard, its help window, the host window before and after an insertion, and the
# questions about a module outside the project, at 96 dpi into docs/screens/ and at twice that
# into docs/screens/2x/.
#
#     scripts/screenshots.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/bin/stubsmith-screenshots" ] || scripts/build.sh "$build"
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (scripts/setup.sh installs it)" >&2; exit 1; }
# The forms follow the size of the system font: the pictures are taken with this one, so that
# they come out the same on every machine (fonts-dejavu-core, from scripts/setup.sh).
STUBSMITH_SCREENSHOT_FONT=${STUBSMITH_SCREENSHOT_FONT:-DejaVu Sans,9}
export STUBSMITH_SCREENSHOT_FONT
# A screen as large at twice the pixels, so that the windows have the same room at both scales.
run() {
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 $2x24 -dpi 96" \
        "$build/bin/stubsmith-screenshots" "$1"
}
run docs/screens 1600x1200
QT_SCALE_FACTOR=2 run docs/screens/2x 3200x2400
