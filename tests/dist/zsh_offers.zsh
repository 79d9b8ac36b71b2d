#!/usr/bin/env zsh
# What zsh's completion offers for a command line, one match a line: an interactive zsh
# on a pseudo-terminal loads the completion from the folder, the line is typed with a
# Tab, and every compadd reports its matches. The Tab's widget prints an end mark once
# the completion is done, so the output is read until the mark, however long the shell
# takes.
# Usage: zsh_offers.zsh COMPLETION-FOLDER LINE
emulate -L zsh
zmodload zsh/zpty
zpty offers zsh -f -i
zpty -w offers "PS1='' RPROMPT=''; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w offers 'compadd() { builtin compadd -O m "$@"; (( $#m )) && print -r -- "<M>${(j:|:)m}</M>" >/dev/tty; builtin compadd "$@" }'
# Quoted apart, so that the echo of the typed definition is not taken for the mark.
zpty -w offers "complete-then-mark() { zle complete-word; print -r -- '<E''ND>' >/dev/tty }"
zpty -w offers "setopt nobeep; zle -N complete-then-mark; bindkey '^I' complete-then-mark"
zpty -n -w offers "$2"$'\t'
local chunk all=""
while [[ $all != *'<END>'* ]] && zpty -r offers chunk; do all+=$chunk; done
zpty -d offers
# The typed definitions echo too; only lists that were really offered count.
for list in ${(f)"$(print -r -- ${all//$'\r'/} | grep -o '<M>[^<$]*</M>')"}; do
    list=${list#<M>}
    print -l -- ${(s:|:)${list%</M>}}
done
