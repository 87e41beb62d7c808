#!/usr/bin/env bash
# Installs, with apt-get, the packages that building and testing need; only those missing.
# Quiet when everything is there. Runs as root, or through sudo otherwise.
set -euo pipefail

packages=(
    cmake make g++            # the build
    clang libclang-rt-dev     # the sanitizer and fuzzing builds
    libgtest-dev              # tests
    libbenchmark-dev          # benchmarks
    libsimdjson-dev           # the JSON parser of the description reader
    clang-format              # the format check
    qt6-base-dev qt6-svg-dev libgl-dev   # the windows (Qt 6 Widgets, SVG artwork)
    fonts-dejavu-core         # a font, without which windows draw no text
    xvfb xauth                # a real X server for the clipboard's hand-over test
    xdotool xclip             # driving and reading that X server from outside
    pkg-config libxcb1-dev    # asking the X server whether a clipboard manager runs
    desktop-file-utils appstream   # checking the installed desktop entry and metainfo
    shared-mime-info          # update-mime-database: checking the installed MIME types
    man-db groff-base         # checking the manual pages
    bash-completion zsh fish  # loading the completions in each shell
    dpkg-dev file binutils lintian   # building the Debian package and checking it
    patch git                 # applying the diff of insert --dry-run, with both tools
    strace                    # watching which system calls an insertion makes
    passwd                    # useradd, for the test that needs a password entry
    time                      # the peak memory of a run, for the benchmarks
    python3-jsonschema        # checking descriptions against their JSON Schema
    neovim emacs-nox elpa-eglot   # real editors' LSP clients against the language server
    zlib1g-dev                # the deflated entries of Office packages
    python3-olefile python3-uno   # the two readings of office-vba-dump after an insertion
    libreoffice-calc-nogui libreoffice-writer-nogui libreoffice-impress-nogui   # (its LibreOffice one)
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
        missing+=("$package")
    fi
done
# Node.js and npm for the npm packages below: Debian's, unless the machine has its own.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

install_packages() {
    if [ "$(id -u)" -eq 0 ]; then
        as_root=()
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "setup.sh: installing ${missing[*]} needs root or sudo" >&2
        exit 1
    fi

    echo "setup.sh: installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
if [ ${#missing[@]} -gt 0 ]; then
    install_packages
fi

# The npm packages, each folder pinned by its lock file: the reference client of the Model
# Context Protocol's SDK for the tests of the agent tools, and what the VS Code extension is
# built with. Installed again only when the lock file changed since.
cd "$(dirname "$0")/.."
for folder in tests/lsp/mcp editors/vscode; do
    if [ ! -f "$folder/node_modules/.package-lock.json" ] ||
        [ "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
        echo "setup.sh: npm ci in $folder"
        (cd "$folder" && npm ci --no-audit --no-fund --silent)
    fi
done
