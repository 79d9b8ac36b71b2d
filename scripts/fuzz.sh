#!/usr/bin/env bash
# The fuzz targets under fuzz/: clang's libFuzzer with ASan and UBSan.
#
#   scripts/fuzz.sh build                  configure and build them in build-fuzz
#   scripts/fuzz.sh run SECONDS [TARGET..] fuzz each target (all by default) for SECONDS,
#                                          starting from its seeds and regression files
#   scripts/fuzz.sh check [SECONDS]        what CI runs: every regression file once, then
#                                          each target briefly (default 5 s); fails on any report
#
# Seeds are listed per target in fuzz/seeds/<target>.list (globs relative to the
# repository). A line starting with "@libwine/" names real modules from Debian's
# libwine package, which the script downloads and unpacks into the build folder the
# first time a list needs it (never into the repository). A crash leaves its input in build-fuzz/findings/<target>/; minimise it
# (the target binary with -minimize_crash=1 -runs=10000 FILE) and keep it under
# fuzz/regressions/<target>/ together with the fix.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${EMBLO_FUZZ_BUILD:-"$root/build-fuzz"}
targets=(ico_load icon_image bmp_open pe_module ne_library ini_file editor_ico gif_export icns_read svg_drawing cursor_files file_names)

export QT_QPA_PLATFORM=offscreen
# Leaks count as failures; what Qt keeps at exit is listed in the suppressions.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

build_targets() {
    # The project's other packages come with scripts/setup.sh (which lists these too).
    local p sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    for p in clang libclang-rt-14-dev; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            $sudo apt-get update -qq
            DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$p"
        fi
    done
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DEMBLO_FUZZ=ON -DEMBLO_BUILD_TESTS=OFF \
        -DEMBLO_WERROR=ON
    cmake --build "$build" --target fuzzers --parallel "$(nproc)"
}

# Unpacks Debian's libwine once and prints the folder of its Windows modules.
libwine_modules() {
    local folder="$build/libwine"
    if [ ! -d "$folder/usr" ]; then
        mkdir -p "$folder"
        (cd "$folder" && rm -f libwine_*.deb \
            && { apt-get download libwine >&2 || { apt-get update -qq && apt-get download libwine >&2; }; } \
            && dpkg-deb -x libwine_*.deb . && rm -f libwine_*.deb) || return 1
    fi
    echo "$folder/usr/lib/x86_64-linux-gnu/wine"
}

# Copies the target's seeds into a fresh corpus folder and prints its path.
seed_corpus() {
    local target=$1 corpus="$build/corpus/$1" wine=""
    mkdir -p "$corpus"
    if grep -q '^@libwine/' "$root/fuzz/seeds/$target.list"; then
        wine=$(libwine_modules) || echo "fuzz.sh: libwine could not be fetched; its seeds are left out." >&2
    fi
    (cd "$root" && grep -v '^#' "fuzz/seeds/$target.list" | while read -r pattern; do
        case $pattern in
        @libwine/*) [ -n "$wine" ] || continue; pattern="$wine/${pattern#@libwine/}" ;;
        esac
        for file in $pattern; do [ -f "$file" ] && cp "$file" "$corpus/"; done
    done) || true
    if [ "$target" = icon_image ]; then
        python3 "$root/fuzz/seeds/cut_pictures.py" "$corpus" "$root"/src/resources/icons/*.ico \
            "$root"/fuzz/seeds/files/*.ico
    fi
    echo "$corpus"
}

regressions_of() {
    local folder="$root/fuzz/regressions/$1"
    mkdir -p "$folder"
    echo "$folder"
}

# Real modules keep their resources far into the file; other inputs stay small.
max_len_of() {
    case $1 in
    pe_module) echo 16777216 ;;
    *) echo 65536 ;;
    esac
}

run_target() {
    local target=$1 seconds=$2 corpus regressions
    corpus=$(seed_corpus "$target")
    regressions=$(regressions_of "$target")
    mkdir -p "$build/findings/$target"
    echo "== $target: $seconds s"
    "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$(max_len_of "$target")" -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
        "$corpus" "$regressions"
}

check_regressions() {
    local target=$1 files
    # A target without regression files has no folder in a fresh clone.
    [ -d "$root/fuzz/regressions/$target" ] || return 0
    files=$(find "$root/fuzz/regressions/$target" -type f | sort)
    [ -z "$files" ] && return 0
    echo "== $target: regression files"
    # shellcheck disable=SC2086
    "$build/bin/fuzz_$target" -runs=1 -timeout=10 $files
}

case ${1:-} in
build)
    build_targets
    ;;
run)
    seconds=${2:?seconds}
    shift 2
    for target in "${@:-${targets[@]}}"; do run_target "$target" "$seconds"; done
    ;;
check)
    seconds=${2:-5}
    for target in "${targets[@]}"; do check_regressions "$target"; done
    for target in "${targets[@]}"; do run_target "$target" "$seconds"; done
    echo "Fuzz check: every target ran clean."
    ;;
*)
    sed -n '2,14p' "$0"
    exit 2
    ;;
esac
