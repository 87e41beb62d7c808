# Completion of stubsmith-cli for bash: the commands, each command's options, description
# files, project and module files, and the component names of the project given earlier.
# It needs nothing but bash itself; bash-completion loads it when it is first needed.

# The command's options, one list per command: a new option goes into its command's list,
# and one that takes a value into _stubsmith_cli_value too.
_stubsmith_cli_options() {
    case $1 in
    generate) echo "--strict --language --options --no-options --encoding --help" ;;
    insert) echo "--strict --force --language --options --no-options --encoding --allow-outside --dry-run --backup --lock-wait --remove-signature --project --component --module --document --help" ;;
    implement) echo "--interface --not-implemented --skeleton --options --strict --force --language --allow-outside --dry-run --backup --lock-wait --project --component --module --document --help" ;;
    handlers) echo "--object --event --all-events --object-type --not-implemented --skeleton --options --strict --force --language --allow-outside --dry-run --backup --lock-wait --project --component --module --document --help" ;;
    encapsulate) echo "--field --read-only --write-only --not-implemented --skeleton --options --strict --force --language --allow-outside --dry-run --backup --lock-wait --project --component --module --document --help" ;;
    members) echo "--json --options --object-type --project --component --module --document --help" ;;
    components) echo "-z --kinds --help" ;;
    fill) echo "--module --project --component --line --template --language --allow-outside --help" ;;
    lsp) echo "--help" ;;
    mcp) echo "--help" ;;
    help) echo "--help" ;;
    "options init") echo "--force --help" ;;
    "options show") echo "--origin --help" ;;
    "options set") echo "--help" ;;
    "") echo "--help --version" ;;
    esac
}

# Adds the files whose names end in one of the extensions (in any case), and directories;
# without extensions, every file.
_stubsmith_cli_files() {
    local cur=$1 extension pattern letter i IFS=$'\n'
    shift
    compopt -o filenames 2>/dev/null
    if (($# == 0)); then
        COMPREPLY+=($(compgen -f -- "$cur"))
        return
    fi
    COMPREPLY+=($(compgen -d -- "$cur"))
    for extension in "$@"; do
        pattern=
        for ((i = 0; i < ${#extension}; i++)); do
            letter=${extension:i:1}
            pattern+="[${letter,}${letter^}]"
        done
        COMPREPLY+=($(compgen -f -X "!*.$pattern" -- "$cur"))
    done
}

# A word as the shell will pass it: without its quotes and backslashes, ~ expanded.
_stubsmith_cli_unquote() {
    local word=$1
    case $word in
    \'*) word=${word#\'} word=${word%\'} ;;
    \"*) word=${word#\"} word=${word%\"} ;;
    *) word=${word//\\/} ;;
    esac
    [[ $word == "~/"* ]] && word=$HOME/${word#"~/"}
    printf '%s' "$word"
}

# Adds the components of the project whose names begin with the word, in any case, as names
# are. The names come NUL-ended from `components -z` and are compared and offered by bash
# itself, each quoted: a name is the project's author's text, and the shell never expands it
# (compgen -W would run a "$(...)" written into one).
_stubsmith_cli_components() {
    local program=$1 project=$2 typed name quoted
    typed=$(_stubsmith_cli_unquote "$3")
    typed=${typed,,}
    while IFS= read -r -d '' name; do
        [[ ${name,,} == "$typed"* ]] || continue
        printf -v quoted '%q' "$name"
        COMPREPLY+=("$quoted")
    done < <("$program" components -z -- "$project" 2>/dev/null)
}

# Completes the value of an option that takes one.
_stubsmith_cli_value() {
    local option=$1 cur=$2 program=$3 project=$4
    case $option in
    --project) _stubsmith_cli_files "$cur" vbp ;;
    --options) _stubsmith_cli_files "$cur" ;;
    --module) _stubsmith_cli_files "$cur" bas cls frm ctl pag dob dsr ;;
    --document) _stubsmith_cli_files "$cur" xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc ;;
    --language) COMPREPLY+=($(compgen -W "4 6 7" -- "$cur")) ;;
    --encoding) COMPREPLY+=($(compgen -W "utf-8 windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1257" -- "$cur")) ;;
    --lock-wait) COMPREPLY+=($(compgen -W "1 10 60" -- "$cur")) ;;
    --skeleton) _stubsmith_cli_files "$cur" json ;;
    --options) _stubsmith_cli_files "$cur" ini ;;
    --object-type)
        COMPREPLY+=($(compgen -W "Workbook Worksheet Document CommandButton TextBox Label CheckBox OptionButton ToggleButton ListBox ComboBox Frame MultiPage TabStrip ScrollBar SpinButton Image" -- "$cur"))
        ;;
    --interface | --object | --event | --field) return 0 ;;
    --template) _stubsmith_cli_files "$cur" json ;;
    --line) ;;
    --component)
        [[ -n $project ]] || return 0
        _stubsmith_cli_components "$program" "$project" "$cur"
        ;;
    *) return 1 ;;
    esac
}

_stubsmith_cli() {
    COMPREPLY=()
    local -a words=()
    local i word
    # bash splits "--project=P.vbp" at the "=": the words as they were typed.
    for ((i = 0; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((${#words[@]} > 1)) && [[ $word == "=" && ${words[-1]} == --* ]]; then
            words[-1]+="="
        elif ((${#words[@]} > 1)) && [[ ${words[-1]} == --*= && $i -gt 0 &&
            ${COMP_WORDS[i - 1]} == "=" ]]; then
            words[-1]+=$word
        else
            words+=("$word")
        fi
    done
    local cur=${words[-1]}
    local program
    program=$(_stubsmith_cli_unquote "${words[0]}")
    command -v "$program" >/dev/null 2>&1 || program=stubsmith-cli

    # What stands before the word: the command, the project, the end of the options.
    local command= project= ended= pending=
    for ((i = 1; i < ${#words[@]} - 1; i++)); do
        word=${words[i]}
        if [[ -n $pending ]]; then
            [[ $pending == --project || $pending == --document ]] &&
                project=$(_stubsmith_cli_unquote "$word")
            pending=
        elif [[ -z $ended && $word == -- ]]; then
            ended=1
        elif [[ -z $ended && $word == --project=* ]]; then
            project=$(_stubsmith_cli_unquote "${word#--project=}")
        elif [[ -z $ended && $word == --document=* ]]; then
            project=$(_stubsmith_cli_unquote "${word#--document=}")
        elif [[ -z $ended && $word == --*=* ]]; then
            :
        elif [[ -z $ended && $word == -* ]]; then
            case $word in
            --project | --component | --module | --document | --language | --encoding | --lock-wait | --skeleton | --options | \
                --object-type | --interface | --object | --event | --field) pending=$word ;;
            esac
        elif [[ -z $command ]]; then
            command=$word
        elif [[ $command == options ]]; then
            command="options $word"
        fi
    done

    if [[ -n $pending ]]; then
        _stubsmith_cli_value "$pending" "$cur" "$program" "$project"
        return 0
    fi
    if [[ -z $ended && $cur == --*=* ]]; then
        # Without "=" among the word breaks the reply replaces the whole word.
        local prefix=
        [[ ${COMP_WORDS[COMP_CWORD]} == --*=* ]] && prefix=${cur%%=*}=
        _stubsmith_cli_value "${cur%%=*}" "${cur#*=}" "$program" "$project"
        ((${#COMPREPLY[@]})) && [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
        return 0
    fi
    if [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_stubsmith_cli_options "$command")" -- "$cur"))
        return 0
    fi
    case $command in
    "") COMPREPLY=($(compgen -W "generate insert implement handlers encapsulate members fill components lsp mcp options help" -- "$cur")) ;;
    help) COMPREPLY=($(compgen -W "generate insert implement handlers encapsulate members fill components lsp mcp options help description schema members-schema" -- "$cur")) ;;
    options) COMPREPLY=($(compgen -W "init show" -- "$cur")) ;;
    generate | insert) _stubsmith_cli_files "$cur" json ;;
    components) _stubsmith_cli_files "$cur" vbp xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc ;;
    "options init" | "options show") _stubsmith_cli_files "$cur" ;;
    esac
    return 0
}

complete -F _stubsmith_cli stubsmith-cli
