#!/usr/bin/env zsh
# What zsh's completion offers for a command line, one match a line: an interactive zsh
# on a pseudo-terminal loads the completion from the folder, the line is typed with a
# Tab, and every compadd reports its matches.
# Usage: zsh_offers.zsh COMPLETION-FOLDER LINE
emulate -L zsh
zmodload zsh/zpty
zpty -b offers zsh -f -i
zpty -w offers "PS1='' RPROMPT=''; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w offers 'compadd() { builtin compadd -O m "$@"; (( $#m )) && print -r -- "<M>${(j:|:)m}</M>" >/dev/tty; builtin compadd "$@" }'
zpty -w offers "setopt nobeep; bindkey '^I' complete-word"
zpty -n -w offers "$2"$'\t'
sleep 1
local chunk all=""
while zpty -r -t offers chunk; do all+=$chunk; done
zpty -d offers
# The typed definition echoes too; only lists that were really offered count.
for list in ${(f)"$(print -r -- ${all//$'\r'/} | grep -o '<M>[^<$]*</M>')"}; do
    list=${list#<M>}
    print -l -- ${(s:|:)${list%</M>}}
done
