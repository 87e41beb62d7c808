# Completion of stubsmith-cli for fish: the commands, each command's options, description
# files, project and module files, and the component names of the project given earlier.
# Each command's options are the `complete` lines of its block below: a new option goes
# there.

# The command typed so far ("options init" for a subcommand), without options and values.
function __stubsmith_cli_command
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l words
    set -l value
    set -l ended
    for token in $tokens
        if set -q value[1]
            set -e value[1]
        else if set -q ended[1]
            set -a words $token
        else if test "$token" = --
            set ended 1
        else if contains -- $token --project --component --module --document --language --encoding --lock-wait --skeleton --options \
                --object-type --interface --object --event --field
            set value 1
        else if not string match -q -- '-*' $token
            set -a words $token
        end
    end
    if test "$words[1]" = options
        echo $words[1..2]
    else
        echo $words[1]
    end
end

# Whether the command typed so far is the one given ("" for none yet).
function __stubsmith_cli_using
    test (__stubsmith_cli_command) = "$argv"
end

# The files whose names end in one of the extensions (in any case), and directories.
function __stubsmith_cli_files
    set -l pattern '(?i)\.('(string join '|' -- $argv)')$'
    set -l token (commandline -ct | string escape)
    for file in (complete -C"__fish_command_without_completions $token" | string split -f1 \t)
        string match -q -- '*/' $file; or string match -qr -- $pattern $file; and echo $file
    end
end

# The components of the project that --project names earlier on the line.
function __stubsmith_cli_components
    set -l tokens (commandline -opc)
    set -l project
    for i in (seq (count $tokens))
        switch $tokens[$i]
            case --project --document
                set project $tokens[(math $i + 1)]
            case '--project=*'
                set project (string replace -- --project= '' $tokens[$i])
            case '--document=*'
                set project (string replace -- --document= '' $tokens[$i])
        end
    end
    test -n "$project"; or return
    set project (string replace -r -- '^~/' $HOME/ $project)
    set -l program $tokens[1]
    command -q $program; or set program stubsmith-cli
    # NUL-ended names, each taken whole; fish quotes a match for the line and matches without
    # regard to case. A name with a line break or a tab cannot be one line of matches.
    for name in (command $program components -z -- $project 2>/dev/null | string split0)
        string match -qr '[\n\t]' -- $name; or printf '%s\n' $name
    end
end

complete -c stubsmith-cli -f

# Without a command yet.
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a generate \
    -d 'print the code that Finish delivers for a JSON description'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a insert \
    -d 'insert the code into a module of a project, a module file or an Office document'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a implement \
    -d 'write the members of the interfaces a class implements that it has not yet'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a handlers \
    -d 'write event handlers for controls, the module itself and WithEvents variables'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a encapsulate \
    -d "write properties for the module's fields"
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a members \
    -d 'list the interfaces, event sources and fields of a module, and what is missing'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a components \
    -d "list a project's components or a document's modules, one name per line"
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a fill \
    -d 'fill in the skeleton of the procedure declared at a line of a module'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a lsp \
    -d 'serve the Language Server Protocol on standard input and output'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a mcp \
    -d "serve the Model Context Protocol's tools on standard input and output"
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a options \
    -d 'write the built-in options file, show the options a file puts in effect, set one'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -a help \
    -d "show the help, a command's, or the description format and its JSON Schema"
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -s h -l help -d 'show the list of commands'
complete -c stubsmith-cli -n '__stubsmith_cli_using ""' -l version -d 'show the version'

# generate [--strict] [--language 4|6|7] [--options FILE | --no-options] [--encoding ENC] DESCRIPTION.json
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -l strict \
    -d 'any message or warning is a failure: nothing is written'
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -l language -x \
    -a '4\tVB4 6\tVB5/VB6 7\tVBA7' -d 'the version of Visual Basic the code is for'
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -l options -r -F \
    -d 'read this options file in place of SBW.INI'
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -l no-options \
    -d "read no options file but the description's"
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -l encoding -x \
    -a 'utf-8 windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1257' \
    -d 'the encoding of the code (of a module that is not UTF-8)'
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -s h -l help \
    -d 'show the help of the command'
complete -c stubsmith-cli -n '__stubsmith_cli_using generate' -k -a '(__stubsmith_cli_files json)'

# insert [--strict] [--force] [--language 4|6|7] [--options FILE | --no-options] [--encoding ENC] [--allow-outside] [--dry-run] [--backup] [--lock-wait SECONDS] [--remove-signature] --project P.vbp --component NAME | --module FILE | --document DOC --component NAME  DESCRIPTION.json
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l strict \
    -d 'any message or warning is a failure: nothing is written'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l language -x \
    -a '4\tVB4 6\tVB5/VB6 7\tVBA7' -d 'the version of Visual Basic the code is for'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l options -r -F \
    -d 'read this options file in place of SBW.INI'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l no-options \
    -d "read no options file but the description's"
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l encoding -x \
    -a 'utf-8 windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1257' \
    -d 'the encoding of the code (of a module that is not UTF-8)'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l force \
    -d 'insert a procedure that the module has already all the same'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l allow-outside \
    -d "write a module outside the project's folder too"
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l dry-run \
    -d 'change nothing: print the diff of what the insertion would do'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l backup \
    -d "first keep the module's bytes in FILE~ beside it"
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l lock-wait -x -a '1 10 60' \
    -d "how long to wait for the module's lock"
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l project -x -k \
    -a '(__stubsmith_cli_files vbp)' -d 'the project file'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l component -x \
    -a '(__stubsmith_cli_components)' -d 'the component whose module takes the code'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l module -x -k \
    -a '(__stubsmith_cli_files bas cls frm ctl pag dob dsr)' -d 'one module file without a project'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l document -x -k \
    -a '(__stubsmith_cli_files xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc)' -d 'an Office document with a VBA project'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -l remove-signature \
    -d 'write into a signed project and remove its signature'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -s h -l help \
    -d 'show the help of the command'
complete -c stubsmith-cli -n '__stubsmith_cli_using insert' -k -a '(__stubsmith_cli_files json)'

# implement
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l interface -x \
    -d 'only this interface'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l strict \
    -d 'any warning is a failure: nothing is written'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l language -x -a '4\tVB4 6\tVB5/VB6 7\tVBA7' \
    -d 'the version of Visual Basic the code is for'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l force \
    -d 'write the stubs that clash with nothing all the same'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l allow-outside \
    -d "write a module outside the project's folder too"
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l dry-run \
    -d 'change nothing: print the diff of what the insertion would do'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l backup \
    -d "first keep the module's bytes in FILE~ beside it"
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l lock-wait -x \
    -d "how long to wait for the module's lock"
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l not-implemented \
    -d 'bodies that raise run-time error 445'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l skeleton -x -k -a '(__stubsmith_cli_files json)' \
    -d 'a description whose procedure gives the settings'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l options -x -k -a '(__fish_complete_path)' \
    -d 'the options file'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l project -x -k -a '(__stubsmith_cli_files vbp)' \
    -d 'the project file'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l component -x -k -a '(__stubsmith_cli_components)' \
    -d 'the component whose module takes the stubs'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l module -x -k -a '(__stubsmith_cli_files bas cls frm ctl pag dob dsr)' \
    -d 'one module file, read with its folder'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l document -x -k -a '(__stubsmith_cli_files xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc)' \
    -d 'an Office document with a VBA project'
complete -c stubsmith-cli -n '__stubsmith_cli_using implement' -l help \
    -d 'show the help of the command'

# handlers
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l object -x \
    -d 'an event source'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l event -x \
    -d 'this event'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l all-events \
    -d 'every event not handled yet'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l object-type -x -a 'Workbook Worksheet Document CommandButton TextBox Label CheckBox OptionButton ToggleButton ListBox ComboBox Frame MultiPage TabStrip ScrollBar SpinButton Image' \
    -d 'the host class or MSForms type'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l strict \
    -d 'any warning is a failure: nothing is written'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l language -x -a '4\tVB4 6\tVB5/VB6 7\tVBA7' \
    -d 'the version of Visual Basic the code is for'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l force \
    -d 'write the stubs that clash with nothing all the same'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l allow-outside \
    -d "write a module outside the project's folder too"
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l dry-run \
    -d 'change nothing: print the diff of what the insertion would do'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l backup \
    -d "first keep the module's bytes in FILE~ beside it"
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l lock-wait -x \
    -d "how long to wait for the module's lock"
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l not-implemented \
    -d 'bodies that raise run-time error 445'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l skeleton -x -k -a '(__stubsmith_cli_files json)' \
    -d 'a description whose procedure gives the settings'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l options -x -k -a '(__fish_complete_path)' \
    -d 'the options file'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l project -x -k -a '(__stubsmith_cli_files vbp)' \
    -d 'the project file'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l component -x -k -a '(__stubsmith_cli_components)' \
    -d 'the component whose module takes the stubs'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l module -x -k -a '(__stubsmith_cli_files bas cls frm ctl pag dob dsr)' \
    -d 'one module file, read with its folder'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l document -x -k -a '(__stubsmith_cli_files xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc)' \
    -d 'an Office document with a VBA project'
complete -c stubsmith-cli -n '__stubsmith_cli_using handlers' -l help \
    -d 'show the help of the command'

# encapsulate
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l field -x \
    -d 'this field'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l read-only \
    -d 'Property Get only'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l write-only \
    -d 'Property Let or Set only'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l strict \
    -d 'any warning is a failure: nothing is written'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l language -x -a '4\tVB4 6\tVB5/VB6 7\tVBA7' \
    -d 'the version of Visual Basic the code is for'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l force \
    -d 'write the stubs that clash with nothing all the same'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l allow-outside \
    -d "write a module outside the project's folder too"
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l dry-run \
    -d 'change nothing: print the diff of what the insertion would do'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l backup \
    -d "first keep the module's bytes in FILE~ beside it"
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l lock-wait -x \
    -d "how long to wait for the module's lock"
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l not-implemented \
    -d 'bodies that raise run-time error 445'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l skeleton -x -k -a '(__stubsmith_cli_files json)' \
    -d 'a description whose procedure gives the settings'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l options -x -k -a '(__fish_complete_path)' \
    -d 'the options file'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l project -x -k -a '(__stubsmith_cli_files vbp)' \
    -d 'the project file'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l component -x -k -a '(__stubsmith_cli_components)' \
    -d 'the component whose module takes the stubs'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l module -x -k -a '(__stubsmith_cli_files bas cls frm ctl pag dob dsr)' \
    -d 'one module file, read with its folder'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l document -x -k -a '(__stubsmith_cli_files xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc)' \
    -d 'an Office document with a VBA project'
complete -c stubsmith-cli -n '__stubsmith_cli_using encapsulate' -l help \
    -d 'show the help of the command'

# members
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l json \
    -d 'print it as JSON'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l options -x -k -a '(__fish_complete_path)' \
    -d 'the options file'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l object-type -x -a 'Workbook Worksheet Document' \
    -d 'the host class or MSForms type'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l project -x -k -a '(__stubsmith_cli_files vbp)' \
    -d 'the project file'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l component -x -k -a '(__stubsmith_cli_components)' \
    -d 'the component whose module takes the stubs'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l module -x -k -a '(__stubsmith_cli_files bas cls frm ctl pag dob dsr)' \
    -d 'one module file, read with its folder'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l document -x -k -a '(__stubsmith_cli_files xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc)' \
    -d 'an Office document with a VBA project'
complete -c stubsmith-cli -n '__stubsmith_cli_using members' -l help \
    -d 'show the help of the command'

# components [-z] [--kinds] P.vbp | DOC
complete -c stubsmith-cli -n '__stubsmith_cli_using components' -s z \
    -d 'each name as it is, ended by a NUL byte'
complete -c stubsmith-cli -n '__stubsmith_cli_using components' -l kinds \
    -d "add each component's kind after a tab"
complete -c stubsmith-cli -n '__stubsmith_cli_using components' -s h -l help \
    -d 'show the help of the command'
complete -c stubsmith-cli -n '__stubsmith_cli_using components' -k -a '(__stubsmith_cli_files vbp xlsm xlsb xlam xltm docm dotm pptm potm ppam xls doc)'

# fill --module FILE | --project P.vbp --component NAME --line N
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l line -x -d "the declaration's line"
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l template -x -k \
    -a '(__stubsmith_cli_files json)' -d 'the procedure template'
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l language -x \
    -a '4\tVB4 6\tVB5/VB6 7\tVBA7' -d 'the version of Visual Basic the code is for'
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l allow-outside \
    -d "write a module outside the project's folder too"
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l project -x -k \
    -a '(__stubsmith_cli_files vbp)' -d 'the project file'
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l component -x \
    -a '(__stubsmith_cli_components)' -d 'the component whose module is filled in'
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -l module -x -k \
    -a '(__stubsmith_cli_files bas cls frm ctl dob pag dsr)' -d 'one module file'
complete -c stubsmith-cli -n '__stubsmith_cli_using fill' -s h -l help \
    -d 'show the help of the command'

# lsp
complete -c stubsmith-cli -n '__stubsmith_cli_using lsp' -s h -l help \
    -d 'show the help of the command'

# mcp
complete -c stubsmith-cli -n '__stubsmith_cli_using mcp' -s h -l help \
    -d 'show the help of the command'

# options init [--force] [FILE] | show [--origin] [FILE] | set KEY VALUE
complete -c stubsmith-cli -n '__stubsmith_cli_using options' -a init \
    -d 'write the built-in options file'
complete -c stubsmith-cli -n '__stubsmith_cli_using options' -a show \
    -d 'show the options a file puts in effect'
complete -c stubsmith-cli -n '__stubsmith_cli_using options' -a set \
    -d 'set one key of SBW.INI'
complete -c stubsmith-cli -n '__stubsmith_cli_using options show' -l origin \
    -d 'say where each value comes from'
complete -c stubsmith-cli -n '__stubsmith_cli_using options set' -s h -l help \
    -d 'show the help of the command'
complete -c stubsmith-cli -n '__stubsmith_cli_using options init' -l force \
    -d 'replace an existing file'
complete -c stubsmith-cli -n '__stubsmith_cli_using options init' -s h -l help \
    -d 'show the help of the command'
complete -c stubsmith-cli -n '__stubsmith_cli_using options init' -F
complete -c stubsmith-cli -n '__stubsmith_cli_using options show' -s h -l help \
    -d 'show the help of the command'
complete -c stubsmith-cli -n '__stubsmith_cli_using options show' -F

# help [COMMAND | description | schema]
complete -c stubsmith-cli -n '__stubsmith_cli_using help' -a 'generate insert implement handlers encapsulate members fill components lsp mcp options help'
complete -c stubsmith-cli -n '__stubsmith_cli_using help' -a members-schema \
    -d 'the JSON Schema of members --json'
complete -c stubsmith-cli -n '__stubsmith_cli_using help' -a description \
    -d 'every field of a description'
complete -c stubsmith-cli -n '__stubsmith_cli_using help' -a schema \
    -d 'the JSON Schema of a description'
complete -c stubsmith-cli -n '__stubsmith_cli_using help' -s h -l help \
    -d 'show the help of the command'
