# fish completion for emblo-lib: its commands, each command's options, and the files
# each argument takes.

set -l commands list extract pack convert thumbnail make

complete -c emblo-lib -f
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c emblo-lib -s h -l help -d 'Show help'
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -a list -d 'Show the icons and images each file holds'
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -a extract -d 'Write every icon as NAME.ico'
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -a pack -d 'Pack .ico files into one icon library'
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Put every icon of a file into an icon library'
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -a thumbnail -d 'Write a preview of the first icon'
complete -c emblo-lib -n "not __fish_seen_subcommand_from $commands" -a make -d 'Build one icon from PNG pictures'

# Every command reads or writes files.
complete -c emblo-lib -n "__fish_seen_subcommand_from $commands" -F

complete -c emblo-lib -n '__fish_seen_subcommand_from list' -l json -d 'Print one JSON array'
complete -c emblo-lib -n '__fish_seen_subcommand_from extract' -s o -l output -x -a '(__fish_complete_directories)' -d 'Folder to write into'
complete -c emblo-lib -n '__fish_seen_subcommand_from extract' -l png -d 'Also write each image as PNG'
complete -c emblo-lib -n '__fish_seen_subcommand_from extract pack convert make' -l force -d 'Replace existing files'
complete -c emblo-lib -n '__fish_seen_subcommand_from thumbnail' -s s -l size -x -a '16 24 32 48 64 128 256' -d 'Width and height to fit'
complete -c emblo-lib -n '__fish_seen_subcommand_from make' -l sizes -x -a '16,32,48,256 16,24,32,48,64,256' -d 'Also make these sizes'
complete -c emblo-lib -n '__fish_seen_subcommand_from make' -l depth -x -a '32 8 4' -d 'Bits per pixel of bitmap images'
complete -c emblo-lib -n '__fish_seen_subcommand_from make' -l name -x -d 'Name of the icon in an .icl'
