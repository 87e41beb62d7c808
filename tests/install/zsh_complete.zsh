#!/usr/bin/env zsh
# Prints the matches that zsh's completion offers at the end of a command line, one per line:
#   zsh_complete.zsh FUNCTION_DIR LINE [DUMP_FILE]
# An interactive zsh on a pseudo-terminal loads the completion functions of FUNCTION_DIR,
# is given LINE and a tab, and reports every match that the functions add. DUMP_FILE keeps
# compinit's findings for the next run (none when omitted).
emulate -L zsh
zmodload zsh/zpty || exit 2
local dir=$1 line=$2 dump=(-D)
[[ -n $3 ]] && dump=(-d $3)

zpty shell zsh -f -i
zpty -w shell "PS1= RPS1= PS2=; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u ${(q)dump}"
# Every match that a function adds goes out on a line of its own after the byte 1 (which the
# echo of these lines does not hold), and the end of the completion as that byte alone. A
# match added with -Q (as _files adds them) is quoted already; any other is quoted here as
# compadd quotes it for the line, so that the report below unquotes every match alike.
zpty -w shell 'typeset -g mark=$'"'"'\x01'"'"
zpty -w shell 'compadd() {
    if (( ${@[(I)-[OAD]]} )); then builtin compadd "$@"; return; fi
    local -a found
    builtin compadd -O found "$@"
    (( ${@[(I)-Q*]} || ${@[(I)-[A-Za-z]*Q*]} )) || found=(${(q)found})
    (( $#found )) && print -rl -- $mark${^found}
    builtin compadd "$@"
}'
zpty -w shell '_report_completion() { _main_complete; print -r -- $mark }'
zpty -w shell 'zle -C report-completion complete-word _report_completion'
zpty -w shell 'bindkey "^I" report-completion'
zpty -w -n shell "$line"$'\t'

local output chunk
while zpty -r shell chunk; do
    output+=$chunk
    [[ ${chunk//[$'\r\n']/} == *$'\x01' ]] && break
done
zpty -d shell
# A match may follow the echo of the line and the terminal's escapes on its line; a file's
# name comes quoted as it would go into the line.
local -a lines=(${(M)${(f)output//$'\r'/}:#*$'\x01'?*})
(( $#lines == 0 )) || print -rl -- ${(Q)${lines##*$'\x01'}}
