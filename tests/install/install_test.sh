#!/usr/bin/env bash
# Tests of the installed program, each run as `install_test.sh CHECK`, with SOURCE_DIR,
# BUILD_DIR, PREFIX and VERSION in the environment (tests/install/CMakeLists.txt sets them):
#   prefix      installs into PREFIX afresh (the fixture of the others)
#   files       the installed files, and the installed programs run away from the tree
#   sealed      an install of its own run with the source and build trees out of reach (a
#               private mount namespace with empty folders over them): the command line
#               generates, the wizard shows its picture and its help, read from the program
#               itself. Needs root (skipped, exit 77, otherwise); the wizard's part runs on a
#               virtual X server and needs xvfb-run and xdotool.
#   desktop     the desktop entry and the metainfo, by their validators
#   manual      the manual pages, by man, and what they document
#   bash|zsh|fish   the completion of stubsmith-cli in that shell
#   package     the Debian package: built, listed, unpacked and checked by lintian
# The commands and options that the manual pages and the completions must know are read
# from the installed program's own help, so a new option is missed nowhere.
set -euo pipefail

check=$1
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}" "${PREFIX:?}" "${VERSION:?}"
app_id=io.github.stubsmith.stubsmith

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/stubsmith-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Compares two lists of lines as sets; the name says what they are.
same_lines() {
    local name=$1 expected=$2 actual=$3
    if [[ $(sort -u <<<"$expected") != "$(sort -u <<<"$actual")" ]]; then
        fail "$name"
        diff <(sort -u <<<"$expected") <(sort -u <<<"$actual") | sed 's/^/    /' >&2 || true
    fi
}

# Fails unless every line of `wanted` is among `actual`.
has_lines() {
    local name=$1 wanted=$2 actual=$3 line
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qxF -- "$line" <<<"$actual" || fail "$name: no \"$line\" among: $(echo $actual)"
    done <<<"$wanted"
}

# The installed command line with nothing of the source or build tree around it: an empty
# environment but for PATH, a home of its own, the working directory in the scratch folder.
cli() {
    (cd "$scratch/work" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" \
        STUBSMITH_AUTHOR="Test Author" "$PREFIX/bin/stubsmith-cli" "$@")
}

mkdir -p "$scratch/work" "$scratch/home"

# --- What the program's help says it has -------------------------------------------------

# The commands, as the command list of --help shows them.
commands() {
    cli --help | sed -n '/^Commands:$/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p'
}

# Each place that takes options, one per line: "generate", "insert", "options init" ... A
# command whose usage is alternatives that each begin with a word has those subcommands.
contexts() {
    local command usage piece
    for command in $(commands); do
        usage=$(cli "$command" --help | sed -n "s/^Usage: stubsmith-cli $command //p")
        if [[ $usage =~ ^[a-z]+( |$) ]]; then
            while IFS= read -r piece; do
                echo "$command ${piece%% *}"
            done < <(sed 's/ | /\n/g' <<<"$usage")
        else
            echo "$command"
        fi
    done
}

# The long options of one place, from its usage: `options_of "options init"`.
options_of() {
    local context=$1 command=${1%% *} usage
    usage=$(cli "$command" --help | sed -n "s/^Usage: stubsmith-cli $command //p")
    if [[ $context == *" "* ]]; then
        usage=$(sed 's/ | /\n/g' <<<"$usage" | grep "^${context#* }\( \|$\)")
    fi
    { grep -o -- '--[a-z][a-z-]*' <<<"$usage" || true; echo --help; } | sort -u
}

# --- The checks ----------------------------------------------------------------------------

check_prefix() {
    rm -rf "$PREFIX"
    cmake --install "$BUILD_DIR" --prefix "$PREFIX" >/dev/null
}

# The files of an install, relative to its prefix, whatever the prefix.
installed_files() {
    cat <<EOF
bin/stubsmith
bin/stubsmith-cli
share/applications/$app_id.desktop
share/mime/packages/$app_id.xml
share/metainfo/$app_id.metainfo.xml
share/icons/hicolor/scalable/apps/$app_id.svg
share/bash-completion/completions/stubsmith-cli
share/zsh/vendor-completions/_stubsmith-cli
share/fish/vendor_completions.d/stubsmith-cli.fish
share/stubsmith/description.schema.json
share/stubsmith/members.schema.json
EOF
}

check_files() {
    same_lines "the installed files" \
        "$(installed_files; printf '%s\n' share/man/man1/stubsmith.1 share/man/man1/stubsmith-cli.1)" \
        "$(cd "$PREFIX" && find . -type f -o -type l | sed 's|^\./||')"
    cmp -s "$SOURCE_DIR/resources/icons/stubsmith.svg" \
        "$PREFIX/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the icon is not the program's"

    local program
    for program in stubsmith stubsmith-cli; do
        [[ -x $PREFIX/bin/$program ]] || fail "bin/$program is not executable"
        # Nothing that the program loads may come from the build tree, and it names neither
        # tree: not in a path it reads, not in its debug information.
        if readelf -d "$PREFIX/bin/$program" | grep -E 'R(UN)?PATH'; then
            fail "bin/$program has a library path"
        fi
        local tree
        [[ -n ${SANITIZED:-} ]] && continue
        while IFS= read -r tree; do
            grep -qF -- "$tree" "$PREFIX/bin/$program" && fail "bin/$program holds the path $tree"
        done < <(trees)
    done

    # The examples, generated by the installed program from copies, byte for byte.
    local example name
    for example in "$SOURCE_DIR"/examples/*.json; do
        name=$(basename "$example" .json)
        cp "$example" "$scratch/work/$name.json"
        cli generate "$name.json" >"$scratch/$name.out" 2>"$scratch/$name.err" ||
            fail "generate $name.json: $(cat "$scratch/$name.err")"
        cmp -s "$SOURCE_DIR/examples/$name.bas" "$scratch/$name.out" ||
            fail "generate $name.json differs from examples/$name.bas"
    done

    cp -r "$SOURCE_DIR/tests/fixtures/Inventory" "$scratch/work/"
    same_lines "components of the Inventory project" "$(printf '%s\n' frmMain Module1 CItem)" \
        "$(cli components Inventory/Inventory.vbp)"
    [[ $(cli --version) == "stubsmith-cli $VERSION" ]] || fail "stubsmith-cli --version"
    # The desktop program's help needs no display.
    [[ $(env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$PREFIX/bin/stubsmith" --version) == \
        "stubsmith $VERSION" ]] || fail "stubsmith --version"
}

check_desktop() {
    local entry=$PREFIX/share/applications/$app_id.desktop
    local metainfo=$PREFIX/share/metainfo/$app_id.metainfo.xml
    local said
    said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
    [[ -z $said ]] || fail "desktop-file-validate: $said"
    said=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli failed"
    [[ $(grep -v '^$' <<<"$said") == "✔ Validation was successful." ]] ||
        fail "appstreamcli validate: $said"
    said=$(appstreamcli validate-tree --no-net --pedantic "$PREFIX" 2>&1) ||
        fail "appstreamcli validate-tree failed"
    [[ $(grep -v '^$' <<<"$said") == "✔ Validation was successful." ]] ||
        fail "appstreamcli validate-tree: $said"

    # The entry opens the types that the install adds: a database made from the installed
    # package (as shared-mime-info's trigger makes it) knows .vbp and .vbg files by them.
    local types mime=$scratch/mime type
    types=$(sed -n 's/^MimeType=//p' "$entry")
    [[ $types == "text/x-vb-project;text/x-vb-group;" ]] || fail "MimeType=$types"
    mkdir -p "$mime/packages"
    cp "$PREFIX/share/mime/packages/$app_id.xml" "$mime/packages/"
    # It notes that the scratch folder is not among the ones searched: only its status counts.
    said=$(update-mime-database "$mime" 2>&1) || fail "update-mime-database: $said"
    for type in "text/x-vb-project:*.vbp" "text/x-vb-group:*.vbg"; do
        cut -d: -f2- "$mime/globs2" | grep -qxF "$type" || fail "the database lacks $type"
    done

    # The entry starts an installed program with the installed icon; the metainfo names the
    # entry, and its newest release is this version.
    local exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -x $PREFIX/bin/$exec ]] || fail "Exec=$exec is not an installed program"
    [[ -f $PREFIX/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
        fail "Icon=$icon is not an installed icon"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not name $app_id.desktop"
    [[ $(grep -m1 -o '<release version="[^"]*"' "$metainfo") == "<release version=\"$VERSION\"" ]] ||
        fail "the metainfo's newest release is not $VERSION"
}

# The folders that must be out of reach of the installed programs: the source and build
# trees, as given and with their links resolved, the build tree first (it may lie inside the
# source tree, which then covers it).
trees() {
    printf '%s\n' "$BUILD_DIR" "$(realpath "$BUILD_DIR")" "$SOURCE_DIR" "$(realpath "$SOURCE_DIR")" |
        awk '!seen[$0]++'
}

# Runs a command in a private mount namespace whose source and build trees are empty folders:
# `sealed COMMAND...`. The mounts stay inside it.
sealed() {
    unshare --mount --propagation private bash -c '
        while IFS= read -r tree; do
            [[ -d $tree ]] && { mount -t tmpfs -o size=1m,mode=0555 sealed "$tree" || exit 1; }
        done <<<"$1"
        shift
        exec "$@"' sealed "$(trees)" "$@"
}

# The environment of the sealed programs: nothing but what they need, and the sanitizers'
# settings of a sanitized build, with its leak suppressions copied out of the source tree.
sealed_environment() {
    sealed_env=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" STUBSMITH_AUTHOR="Test Author")
    local variable
    for variable in ASAN_OPTIONS UBSAN_OPTIONS; do
        [[ -n ${!variable:-} ]] && sealed_env+=("$variable=${!variable}")
    done
    if [[ -n ${LEAK_SUPPRESSIONS:-} ]]; then
        cp "$LEAK_SUPPRESSIONS" "$scratch/leak_suppressions.txt"
        sealed_env+=(LSAN_OPTIONS="suppressions=$scratch/leak_suppressions.txt")
    fi
}

check_sealed() {
    if ! sealed true 2>/dev/null; then
        echo "skipped: cannot make a private mount namespace (root is needed)" >&2
        exit 77
    fi
    # An install of its own, outside both trees (the fixture's prefix lies in the build tree).
    local prefix=$scratch/prefix
    cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
    local tree
    while IFS= read -r tree; do
        [[ $prefix/ != "$tree"/* && $scratch/ != "$tree"/* ]] ||
            { fail "the scratch folder $scratch lies in $tree"; return; }
    done < <(trees)
    # Everything the programs get is copied out of the trees first.
    cp "$SOURCE_DIR/examples/calc.json" "$SOURCE_DIR/examples/calc.bas" "$scratch/work/"
    # The seal holds: in the namespace each tree is gone or an empty folder.
    sealed bash -c 'for tree; do [[ ! -e $tree || -z $(ls -A "$tree") ]] || exit 1; done' \
        sealed "$SOURCE_DIR" "$BUILD_DIR" || fail "the trees can be read inside the seal"

    local out=$scratch/calc.out
    sealed_environment
    (cd "$scratch/work" && sealed "${sealed_env[@]}" "$prefix/bin/stubsmith-cli" generate calc.json) \
        >"$out" 2>"$scratch/calc.err" || fail "sealed generate calc.json: $(cat "$scratch/calc.err")"
    cmp -s "$scratch/work/calc.bas" "$out" || fail "sealed generate calc.json differs from calc.bas"

    local tool missing=
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || missing+=" $tool"
    done
    if [[ -n $missing ]]; then
        echo "skipped the wizard:$missing missing" >&2
        ((failures == 0)) && exit 77
        return
    fi
    SEALED_PREFIX=$prefix xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' \
        bash "${BASH_SOURCE[0]}" sealed_wizard || fail "the sealed wizard"
}

# Part of check_sealed, on the virtual X server: the installed wizard by itself inside the
# seal, driven and photographed from outside it. The pictures are left in the build tree
# (sealed-wizard.png: the first page; sealed-help.png: the screen with F1's topic).
check_sealed_wizard() {
    local prefix=${SEALED_PREFIX:?} shots=$BUILD_DIR/tests/install
    local grab=$BUILD_DIR/bin/stubsmith-window-grab
    mkdir -p "$scratch/home/program" "$shots"
    sealed_environment
    (cd "$scratch/work" && sealed "${sealed_env[@]}" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
        QT_QPA_PLATFORM=xcb STUBSMITH_HOME="$scratch/home/program" "$prefix/bin/stubsmith") \
        2>"$scratch/wizard.err" &
    local pid=$! window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^The Stubsmith - Step 1 of 12$' |
        head -n 1) || true
    if [[ -z $window ]]; then
        fail "the wizard did not show: $(cat "$scratch/wizard.err")"
        kill "$pid" 2>/dev/null
        wait "$pid"
        return
    fi
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    local said
    said=$("$grab" "$window" "$shots/sealed-wizard.png" --find-picture) ||
        fail "the first page shows no picture: $said"
    # F1 on the first page: its topic, whose title the window takes from the page.
    xdotool key F1
    timeout 10 xdotool search --sync --onlyvisible --name '^Step 1: Name and kind of the procedure$' \
        >/dev/null || fail "F1 showed no help topic"
    "$grab" root "$shots/sealed-help.png" || fail "no picture of the screen"
    # Exit, and Yes to its question.
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key Escape
    timeout 10 xdotool search --sync --onlyvisible --name '^The Stubsmith$' >/dev/null &&
        xdotool key Return
    local waited
    for waited in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the wizard did not end after Exit"
        kill "$pid"
    fi
    wait "$pid" || fail "the wizard ended with status $?: $(cat "$scratch/wizard.err")"
}

# The roff source of a section (.SH NAME) or subsection (.SS NAME ...), hyphens plain.
manual_section() {
    local page=$1 macro=$2 name=$3
    sed 's/\\-/-/g' "$page" | awk -v start="^\\.$macro $name( |$)" -v macro="$macro" '
        $0 ~ start { inside = 1; next }
        inside && (/^\.SH / || (macro == "SS" && /^\.SS /)) { inside = 0 }
        inside { print }'
}

# The tags of a list's items: the lines after .TP.
items() {
    awk 'tagged { print } { tagged = ($0 == ".TP") }'
}

check_manual() {
    local page said
    for page in stubsmith stubsmith-cli; do
        said=$(MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/$page.1" 2>&1 >/dev/null) ||
            fail "man $page.1 failed"
        [[ -z $said ]] || fail "man --warnings $page.1: $said"
        for section in SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
            grep -q "^\.SH \"\{0,1\}$section\"\{0,1\}$" "$PREFIX/share/man/man1/$page.1" ||
                fail "$page.1 has no section $section"
        done
    done
    local cli_page=$PREFIX/share/man/man1/stubsmith-cli.1 gui_page=$PREFIX/share/man/man1/stubsmith.1

    # Every command has its subsection, with an item for every option of its usage.
    local context option items
    while IFS= read -r context; do
        items=$(manual_section "$cli_page" SS "$context" | items)
        [[ -n $items ]] || fail "stubsmith-cli.1 has no subsection \"$context\" with items"
        for option in $(options_of "$context"); do
            grep -qE -- "(^| |\")$option( |\"|$)" <<<"$items" ||
                fail "stubsmith-cli.1 has no item $option under \"$context\""
        done
    done < <(contexts)
    items=$(manual_section "$cli_page" SH OPTIONS | items)
    for option in --help --version; do
        grep -qE -- "(^| )$option( |$)" <<<"$items" || fail "stubsmith-cli.1 has no item $option"
    done

    # The desktop program's options, from the usage lines of its help, are items of its page;
    # the option of the copy that keeps the clipboard is no user's, in neither.
    local usage
    usage=$(env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$PREFIX/bin/stubsmith" --help |
        sed -n '/^Usage:/,/^$/p')
    items=$(manual_section "$gui_page" SH OPTIONS | items)
    for option in $( (grep -o -- '--[a-z][a-z-]*' <<<"$usage"; echo --help) | sort -u); do
        grep -qE -- "(^| )$option( |$)" <<<"$items" || fail "stubsmith.1 has no item $option"
    done
    grep -q -- --serve-clipboard <<<"$usage" && fail "stubsmith's usage names --serve-clipboard"
    sed 's/\\-/-/g' "$gui_page" | grep -q -- --serve-clipboard &&
        fail "stubsmith.1 names --serve-clipboard"

    # Every variable that the programs read or their help names, every file they keep.
    local variable
    for variable in $( (echo STUBSMITH_HOME XDG_CONFIG_HOME STUBSMITH_WINDIR STUBSMITH_AUTHOR \
        STUBSMITH_HELP; cli --help; cli options --help; "$PREFIX/bin/stubsmith" --help) |
        grep -o 'STUBSMITH_[A-Z_]*\|XDG_[A-Z_]*' | sort -u); do
        grep -q "^\.B $variable$" <<<"$(manual_section "$gui_page" SH ENVIRONMENT)" ||
            fail "stubsmith.1 does not describe $variable"
        [[ $variable == STUBSMITH_HELP ]] && continue  # the windows' help only
        grep -q "^\.B $variable$" <<<"$(manual_section "$cli_page" SH ENVIRONMENT)" ||
            fail "stubsmith-cli.1 does not describe $variable"
    done
    for page in "$gui_page" "$cli_page"; do
        for file in SBW.INI VB.INI; do
            grep -q "$file" <<<"$(manual_section "$page" SH FILES)" ||
                fail "$(basename "$page") does not describe $file"
        done
    done
}

# The folder the completions are asked in: the Inventory project, descriptions (one with a
# blank in its name) and a text that is neither.
completion_folder() {
    cp -r "$SOURCE_DIR/tests/fixtures/Inventory/." "$scratch/work/"
    cp "$SOURCE_DIR/examples/calc.json" "$scratch/work/"
    cp "$SOURCE_DIR/examples/calc.json" "$scratch/work/my calc.json"
    echo notes >"$scratch/work/notes.txt"
}

# A project whose modules name themselves with words that a shell would expand or split.
hostile_names=('$(touch ran1)' '`touch ran2`' 'Two Words' 'a\nb' '$HOME' "it's" MixedCase MIXED)
hostile_project() {
    local folder=$scratch/work/Hostile name i=0
    mkdir -p "$folder"
    printf 'Type=Exe\r\n' >"$folder/Hostile.vbp"
    for name in "${hostile_names[@]}"; do
        i=$((i + 1))
        printf 'Attribute VB_Name = "%s"\r\nOption Explicit\r\n' "$name" >"$folder/M$i.bas"
        printf 'Module=M%s.bas\r\n' "$i" >>"$folder/Hostile.vbp"
    done
}

# Checks what `complete LINE` (the shell's matches, one per line) offers: the commands, the
# options of every command, description and module files, and component names.
check_completion() {
    local shell=$1
    completion_folder
    # What the shell offers for a line, each folder with a slash after it, as fish shows it.
    offered() {
        local match
        complete "$1" | while IFS= read -r match; do
            [[ -z $match ]] && continue
            [[ -d $scratch/work/$match && $match != */ ]] && match+=/
            printf '%s\n' "$match"
        done
    }
    local all_commands
    all_commands=$(commands)
    same_lines "$shell: the commands" "$all_commands" "$(offered "stubsmith-cli ")"
    has_lines "$shell: the options" "$(printf '%s\n' --help --version)" \
        "$(offered "stubsmith-cli --")"
    local context
    while IFS= read -r context; do
        has_lines "$shell: the options of $context" "$(options_of "$context")" \
            "$(offered "stubsmith-cli $context --")"
    done < <(contexts)
    has_lines "$shell: the subcommands of options" "$(printf '%s\n' init show)" \
        "$(offered "stubsmith-cli options ")"

    local names
    names=$(printf '%s\n' frmMain Module1 CItem)
    same_lines "$shell: the components after --component" "$names" \
        "$(offered "stubsmith-cli insert --project Inventory.vbp --component ")"
    same_lines "$shell: the components after --component= from --project=" "$names" \
        "$(offered "stubsmith-cli insert --project=Inventory.vbp --component=" |
            sed 's/^--component=//')"
    same_lines "$shell: the components that begin with M" Module1 \
        "$(offered "stubsmith-cli insert --project Inventory.vbp --component M")"
    same_lines "$shell: no components without a project" "" \
        "$(offered "stubsmith-cli insert --component ")"

    # Names are the project's author's text: offered whole and quoted for the line, never
    # expanded by the shell, and matched without regard to case.
    hostile_project
    local line
    line="stubsmith-cli insert --project Hostile/Hostile.vbp --component "
    matches=$(offered "$line")
    has_lines "$shell: hostile names offered as they are" "$(as_typed "${hostile_names[@]}")" \
        "$matches"
    [[ -z $(find "$scratch/work" -name 'ran*') ]] ||
        fail "$shell: a component name ran a command: $(find "$scratch/work" -name 'ran*')"
    same_lines "$shell: the components that begin with mixe, in any case" \
        "$(as_typed MixedCase MIXED)" "$(offered "${line}mixe")"
    same_lines "$shell: the components that begin with MOD, in any case" Module1 \
        "$(offered "stubsmith-cli insert --project Inventory.vbp --component MOD")"
    same_lines "$shell: the components that begin with a dollar" \
        "$(as_typed '$(touch ran1)' '$HOME')" "$(offered "${line}\\\$")"

    local matches
    matches=$(offered "stubsmith-cli generate ")
    has_lines "$shell: descriptions and folders" "$(printf '%s\n' calc.json "my calc.json" Modules/)" \
        "$matches"
    grep -q notes.txt <<<"$matches" && fail "$shell: generate offers notes.txt"
    matches=$(offered "stubsmith-cli insert --project ")
    has_lines "$shell: projects" Inventory.vbp "$matches"
    grep -q calc.json <<<"$matches" && fail "$shell: --project offers calc.json"
    has_lines "$shell: modules" Modules/Module1.bas \
        "$(offered "stubsmith-cli insert --module Modules/")"
    has_lines "$shell: classes in capitals" Classes/citem.CLS \
        "$(offered "stubsmith-cli insert --module Classes/")"
    return 0
}

# The environment of a shell asked to complete: the installed programs first on the path, a
# home of its own, the completions found where the shell looks in the prefix.
shell_environment=(env -i PATH="$PREFIX/bin:/usr/bin:/bin" HOME="$scratch/home"
    TERM=dumb XDG_DATA_DIRS="$PREFIX/share")

check_bash() {
    # bash-completion loads the file from the prefix, as it does on first use.
    complete() {
        (cd "$scratch/work" && "${shell_environment[@]}" bash --norc -c '
            source /usr/share/bash-completion/bash_completion
            __load_completion stubsmith-cli || exit 3
            COMP_LINE=$1 COMP_POINT=${#1}
            # The words as readline splits them, with "=" a word of its own.
            read -ra COMP_WORDS <<<"${1//=/ = }"
            [[ $1 == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            $(complete -p stubsmith-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p") \
                stubsmith-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
            printf "%s\n" "${COMPREPLY[@]}"' complete "$1")
    }
    [[ $(complete "stubsmith-cli ") ]] || fail "bash: the completion does not load"
    # bash puts a match into the line as it is: the completion quotes it.
    as_typed() { printf '%q\n' "$@"; }
    check_completion bash
}

check_zsh() {
    complete() {
        # zsh's matches lose the folder that the line already has.
        (cd "$scratch/work" && "${shell_environment[@]}" zsh -f "$SOURCE_DIR/tests/install/zsh_complete.zsh" \
            "$PREFIX/share/zsh/vendor-completions" "$1" "$scratch/zcompdump") |
            sed "s|^|$(sed -n 's|.* \([^ ]*/\)[^ /]*$|\1|p' <<<"$1")|"
    }
    # zsh quotes a match itself; the harness gives it back unquoted.
    as_typed() { printf '%s\n' "$@"; }
    check_completion zsh
}

check_fish() {
    # fish finds the file among the vendor completions of XDG_DATA_DIRS.
    complete() {
        (cd "$scratch/work" && "${shell_environment[@]}" fish -c 'complete -C $argv[1]' "$1") |
            cut -f1
    }
    # fish quotes a match itself.
    as_typed() { printf '%s\n' "$@"; }
    check_completion fish
}

check_package() {
    local out=$scratch/package
    cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >"$scratch/cpack.log" 2>&1 || {
        cat "$scratch/cpack.log" >&2
        fail "cpack -G DEB"
        return
    }
    local debs=("$out"/stubsmith_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "no one stubsmith_*.deb: ${debs[*]}"; return; }
    local deb=${debs[0]} version="$VERSION-1"
    [[ $(basename "$deb") == "stubsmith_${version}_$(dpkg --print-architecture).deb" ]] ||
        fail "the package's name: $(basename "$deb")"

    # The files of an install under /usr, the manual pages compressed, the Debian documents.
    same_lines "the package's files" \
        "$(installed_files | sed 's|^|/usr/|'
            printf '%s\n' /usr/share/man/man1/stubsmith.1.gz /usr/share/man/man1/stubsmith-cli.1.gz \
                /usr/share/doc/stubsmith/copyright /usr/share/doc/stubsmith/changelog.Debian.gz)" \
        "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|')"
    [[ -z $(dpkg-deb -c "$deb" | awk '$2 != "root/root"') ]] || fail "a file not owned by root"

    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version: $(dpkg-deb -f "$deb" Version)"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6svg6 libsimdjson14; do
        grep -q "\b$library (>= " <<<"$depends" || fail "Depends has no $library: $depends"
    done

    local root=$scratch/unpacked
    dpkg-deb -x "$deb" "$root"
    for program in stubsmith stubsmith-cli; do
        file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
    done
    (cd "$scratch/work" && cp "$SOURCE_DIR/examples/calc.json" . &&
        env -i PATH=/usr/bin:/bin HOME="$scratch/home" "$root/usr/bin/stubsmith-cli" generate calc.json) |
        cmp -s - "$SOURCE_DIR/examples/calc.bas" || fail "the packaged stubsmith-cli generates otherwise"

    local doc=$root/usr/share/doc/stubsmith
    head -n1 "$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not machine-readable"
    zcat "$doc/changelog.Debian.gz" | head -n1 | grep -q "^stubsmith ($version) " ||
        fail "the changelog's newest entry is not $version"
    for gz in "$doc/changelog.Debian.gz" "$root"/usr/share/man/man1/*.gz; do
        # gzip -n: no name (flag 8) and no time (bytes 4 to 7) in the header.
        [[ $(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n') == 0000000000 ]] ||
            fail "$(basename "$gz") has a name or a time in its header"
    done

    # lintian: no error, and no warning but those written down here with their reason.
    #   initial-upload-closes-no-bugs: the package is not meant for Debian's archive, so its
    #   first changelog entry closes no request for packaging.
    local allowed='initial-upload-closes-no-bugs'
    local said status=0
    said=$(lintian "$deb" 2>&1) || status=$?
    # Not 0: an error among the tags, or lintian could not check the package.
    [[ $status -eq 0 ]] || fail "lintian exited with $status: $said"
    if grep '^W: ' <<<"$said" | grep -vE "^W: stubsmith: ($allowed)( |$)" >&2; then
        fail "lintian warns"
    fi
}

"check_$check"
if ((failures > 0)); then
    echo "$check: $failures failed" >&2
    exit 1
fi
