# bash completion for emblo-lib: its commands, each command's options, and the files
# each argument takes (icon files, modules and libraries to read; .icl, .ico or .png
# to write; folders for -o).

_emblo_lib_inputs='@(ico|ICO|icl|ICL|exe|EXE|dll|DLL|cpl|CPL|ocx|OCX|scr|SCR|mun|MUN)'

_emblo_lib()
{
    local cur prev words cword
    _init_completion || return

    local commands='list extract pack convert thumbnail make'
    local command='' i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    case $prev in
        -o | --output)
            _filedir -d
            return
            ;;
        -s | --size)
            COMPREPLY=($(compgen -W '16 24 32 48 64 128 256' -- "$cur"))
            return
            ;;
        --sizes)
            COMPREPLY=($(compgen -W '16,32,48,256 16,24,32,48,64,256' -- "$cur"))
            return
            ;;
        --depth)
            COMPREPLY=($(compgen -W '32 8 4' -- "$cur"))
            return
            ;;
        --name)
            return
            ;;
    esac

    local options
    case $command in
        list) options='--json --help' ;;
        extract) options='-o --output --png --force --help' ;;
        pack | convert) options='--force --help' ;;
        thumbnail) options='-s --size --help' ;;
        make) options='--sizes --depth --name --force --help' ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # Which file this word names: the first after make, pack and the second after
    # convert and thumbnail are written, the rest are read.
    local files=0
    for ((i = i + 1; i < cword; i++)); do
        case ${words[i]} in
            -o | --output | -s | --size | --sizes | --depth | --name) ((i++)) ;;
            -*) ;;
            *) ((files++)) ;;
        esac
    done
    case $command:$files in
        pack:0) _filedir '@(icl|ICL)' ;;
        make:0) _filedir '@(ico|ICO|icl|ICL)' ;;
        make:*) _filedir '@(png|PNG)' ;;
        pack:*) _filedir '@(ico|ICO)' ;;
        convert:1) _filedir '@(icl|ICL)' ;;
        thumbnail:1) _filedir '@(png|PNG)' ;;
        *) _filedir "$_emblo_lib_inputs" ;;
    esac
} &&
    complete -F _emblo_lib emblo-lib
