#!/usr/bin/env bash
# Shell completion of emblo-lib: each case types a command line and checks what the
# shell offers for its last word, in a folder holding one file of every kind the
# commands read or write.
# Usage: completion_test.sh path/to/dist/completion
set -euo pipefail

completion=$(cd "$1" && pwd)
work=$(mktemp -d)
# fish makes its configuration and data folders in the home: a home of the run's own,
# apart from the folder whose files the cases complete.
home=$(mktemp -d)
trap 'rm -rf "$work" "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
tests=$(cd "$(dirname "$0")" && pwd)
cd "$work"
touch a.ico b.icl c.exe d.png e.txt
mkdir out
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# bash: what _emblo_lib leaves in COMPREPLY for the line, one word a line, sorted.
bash_offers() {
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        read -ra COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$2 COMP_POINT=${#2}
        _emblo_lib emblo-lib "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion/emblo-lib.bash" "$1"
}

# Each row: the line typed | the words that must be offered | words that must not be.
bash_cases=(
    "emblo-lib |list extract pack convert thumbnail make|a.ico"
    "emblo-lib ex|extract|list"
    "emblo-lib -|--help --version|list"
    "emblo-lib thumbnail -|-s --size --help|--json"
    "emblo-lib thumbnail -s |16 32 256|a.ico"
    "emblo-lib make --depth |32 8 4|a.ico"
    "emblo-lib list |a.ico b.icl c.exe out|d.png e.txt"
    "emblo-lib extract -o |out|a.ico"
    "emblo-lib pack |b.icl out|a.ico"
    "emblo-lib pack x.icl |a.ico out|b.icl c.exe"
    "emblo-lib make |a.ico b.icl|d.png c.exe"
    "emblo-lib make --depth 8 x.ico |d.png|a.ico"
    "emblo-lib thumbnail c.exe |d.png|a.ico"
    "emblo-lib convert c.exe |b.icl|c.exe"
)
for row in "${bash_cases[@]}"; do
    IFS='|' read -r line wanted unwanted <<<"$row"
    offers=$(bash_offers "$line")
    for word in $wanted; do
        grep -qxF -- "$word" <<<"$offers" || fail "bash: '$line' does not offer $word (offers: $(echo $offers))"
    done
    for word in $unwanted; do
        ! grep -qxF -- "$word" <<<"$offers" || fail "bash: '$line' offers $word"
    done
done

# fish: its own completer over the line, the first column of each offer.
fish_cases=(
    "emblo-lib |list extract pack convert thumbnail make|a.ico"
    "emblo-lib extract --|--output --png --force|--json"
    "emblo-lib make --depth |32 8 4|"
    "emblo-lib list |a.ico c.exe|list"
)
for row in "${fish_cases[@]}"; do
    IFS='|' read -r line wanted unwanted <<<"$row"
    offers=$(fish --no-config -c "source $completion/emblo-lib.fish; complete -C '$line'" | cut -f1)
    for word in $wanted; do
        grep -qxF -- "$word" <<<"$offers" || fail "fish: '$line' does not offer $word (offers: $(echo $offers))"
    done
    for word in $unwanted; do
        ! grep -qxF -- "$word" <<<"$offers" || fail "fish: '$line' offers $word"
    done
done

# zsh: the function must parse, and offer on a pseudo-terminal what the line needs.
zsh -n "$completion/_emblo-lib" || fail "zsh: _emblo-lib does not parse"
zsh_cases=(
    "emblo-lib |list extract pack convert thumbnail make|a.ico"
    "emblo-lib make |a.ico b.icl|d.png"
    "emblo-lib make x.ico |d.png|a.ico"
    "emblo-lib convert c.exe |b.icl|d.png"
)
for row in "${zsh_cases[@]}"; do
    IFS='|' read -r line wanted unwanted <<<"$row"
    offers=$(zsh "$tests/zsh_offers.zsh" "$completion" "$line" 2>/dev/null)
    for word in $wanted; do
        grep -qxF -- "$word" <<<"$offers" || fail "zsh: '$line' does not offer $word (offers: $(echo $offers))"
    done
    for word in $unwanted; do
        ! grep -qxF -- "$word" <<<"$offers" || fail "zsh: '$line' offers $word"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "completion: every case passed"
