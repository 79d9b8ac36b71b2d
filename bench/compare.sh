#!/usr/bin/env bash
# Times Emblo side by side with the tools people use today and prints every figure of
# bench/README.md with its goal and the ratio measured in this run, on this machine.
#
# Usage: bench/compare.sh [build-dir]      (default: build-bench, beside the sources)
# Environment:
#   EMBLO_BENCH_CACHE   where the downloaded Debian package is kept
#                       (default: ~/.cache/emblo-bench)
#   EMBLO_BENCH_RUNS    hyperfine runs per command (default: 20)
#
# Needs what scripts/setup.sh installs (hyperfine, icoutils, time, libbenchmark-dev) and
# apt-get to fetch the wine library package the first time.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-bench"}
cache=${EMBLO_BENCH_CACHE:-"${XDG_CACHE_HOME:-$HOME/.cache}/emblo-bench"}
runs=${EMBLO_BENCH_RUNS:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/emblo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

for tool in hyperfine wrestool /usr/bin/time apt-get dpkg-deb cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "compare.sh: $tool is missing; run scripts/setup.sh first." >&2
    exit 1
  fi
done

# ---------------------------------------------------------------- build
echo "== Building the benchmarks (RelWithDebInfo, as scripts/setup.sh builds) in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEMBLO_BUILD_BENCH=ON -DEMBLO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel --target \
  emblo-lib emblo-bench emblo-bench-icl emblo-bench-startup emblo-bench-minimal emblo-bench-core >/dev/null
bin="$build/bin"

# ---------------------------------------------------------------- helpers
results=()        # one line per figure, printed together at the end

# hyperfine's mean time in seconds of the command named $2 in the CSV file $1.
mean_of() {
  awk -F, -v name="$2" 'NR > 1 && $1 == name { print $2 }' "$1"
}

# Google Benchmark CSV: column $3 of the row whose name is $2, from the file $1. The file
# starts with a description of the machine; the table begins at its "name," line.
bench_value() {
  awk -F, -v name="\"$2\"" -v column="$3" '
    /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); index_of[$i] = i }; next }
    $1 == name && (column in index_of) { print $(index_of[column]) }' "$1"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "n/a"; else printf "%.2f", a / b }'; }
# "met" when $1 <= $2, "NOT met" when above, "not measured" when $1 is no number.
verdict() {
  awk -v r="$1" -v goal="$2" 'BEGIN {
    if (r !~ /^[0-9.]+$/) print "not measured"; else print (r + 0 <= goal + 0 ? "met" : "NOT met") }'
}
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }

# Times two commands in one hyperfine run; $1 is the CSV file, then name/command pairs.
side_by_side() {
  local csv=$1 name_a=$2 command_a=$3 name_b=$4 command_b=$5
  shift 5
  hyperfine --style basic --warmup 3 --runs "$runs" --export-csv "$csv" "$@" \
    --command-name "$name_a" "$command_a" --command-name "$name_b" "$command_b"
}

add_result() { # figure, what was measured, ratio, goal
  results+=("$(printf '%-34s %-44s ratio %6s  goal <= %-5s %s' "$1" "$2" "$3" "$4" "$(verdict "$3" "$4")")")
}

# ---------------------------------------------------------------- the module
# The largest icon-bearing PE module in Debian's packages that we found: wine's own
# shell32.dll (PE32+, about 14.8 MB, 184 icon groups) from the package libwine.
module_dir="$cache/libwine"
module="$module_dir/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll"
if [ ! -f "$module" ]; then
  echo "== Fetching Debian's libwine package into $cache (once)"
  mkdir -p "$cache"
  (cd "$cache" && rm -f libwine_*.deb && apt-get download libwine)
  dpkg-deb -x "$cache"/libwine_*.deb "$module_dir"
fi
echo "== Module: $module ($(stat -c %s "$module") bytes," \
  "$(wrestool -l -t14 "$module" | wc -l) icon groups)"

# ---------------------------------------------------------------- 1. list
echo; echo "== 1. List a large module"
csv="$work/list.csv"
side_by_side "$csv" wrestool "wrestool -l '$module'" emblo-lib "'$bin/emblo-lib' list '$module'"
add_result "1. list shell32.dll" "emblo-lib list / wrestool -l" \
  "$(ratio "$(mean_of "$csv" emblo-lib)" "$(mean_of "$csv" wrestool)")" 0.5

# ---------------------------------------------------------------- 2. extract
echo; echo "== 2. Extract a module"
csv="$work/extract.csv"
# Each tool writes into a folder emptied before each of its runs.
side_by_side "$csv" \
  wrestool "wrestool -x -t14 -o '$work/x-wrestool' '$module'" \
  emblo-lib "'$bin/emblo-lib' extract -o '$work/x-emblo' '$module'" \
  --prepare "rm -rf '$work/x-wrestool' && mkdir '$work/x-wrestool'" \
  --prepare "rm -rf '$work/x-emblo' && mkdir '$work/x-emblo'"
add_result "2. extract shell32.dll" "emblo-lib extract / wrestool -x -t14" \
  "$(ratio "$(mean_of "$csv" emblo-lib)" "$(mean_of "$csv" wrestool)")" 0.5
echo "   wrote $(ls "$work/x-wrestool" | wc -l) files (wrestool), $(ls "$work/x-emblo" | wc -l) (emblo-lib)"

# ---------------------------------------------------------------- 3. big .icl
echo; echo "== 3. Big library round trip"
"$bin/emblo-bench-icl" make "$work/one.icl" 1 16
# The writer stores at most 5454 icons and pictures together (the names table's offset
# is a 16-bit field), so the largest libraries it writes are 1818 icons of two pictures
# and 2727 icons of one.
for layout in "1818 16 32" "2727 16"; do
  read -r icons sides <<<"$layout"
  name="icl-$icons-$(echo "$sides" | tr ' ' x)"
  file="$work/$name.icl"
  # shellcheck disable=SC2086  # the sides are separate arguments
  "$bin/emblo-bench-icl" make "$file" "$icons" $sides
  size=$(stat -c %s "$file")
  pictures=$(( icons * $(wc -w <<<"$sides") ))
  echo "-- $icons icons, $pictures pictures ($sides px, 4 bits), $size bytes"
  csv="$work/$name.csv"
  side_by_side "$csv" cp "cp '$file' '$work/copy.icl'" \
    emblo "'$bin/emblo-bench-icl' roundtrip '$file' '$work/roundtrip.icl'"
  add_result "3. .icl $icons icons x $(wc -w <<<"$sides") pictures" \
    "read, write, read back / cp" \
    "$(ratio "$(mean_of "$csv" emblo)" "$(mean_of "$csv" cp)")" 5
  # Peak memory: what the round trip holds beyond the same round trip of a one-icon
  # library, in file sizes.
  base_kb=$(/usr/bin/time -f %M "$bin/emblo-bench-icl" roundtrip "$work/one.icl" "$work/one-copy.icl" 2>&1 >/dev/null | tail -1)
  peak_kb=$(/usr/bin/time -f %M "$bin/emblo-bench-icl" roundtrip "$file" "$work/roundtrip.icl" 2>&1 >/dev/null | tail -1)
  echo "   peak memory ${peak_kb} KiB, base ${base_kb} KiB, file $(( size / 1024 )) KiB"
  add_result "3. .icl $icons icons x $(wc -w <<<"$sides") memory" \
    "(peak - one-icon peak) / file size" \
    "$(ratio "$(( (peak_kb - base_kb) * 1024 ))" "$size")" 2
done

# ---------------------------------------------------------------- 4 and 6, in process
echo; echo "== 4 and 6. Library window and editing (Google Benchmark, offscreen)"
# One CSV file per family: the CSV writer wants the same counters on every row.
run_bench() { # family, CSV file
  "$bin/emblo-bench" --benchmark_filter="^$1(/|\$)" --benchmark_out="$2" --benchmark_out_format=csv
}
for family in BM_LibraryFirstFrame BM_LibraryShowFromMemory BM_LibraryScrollPage \
  BM_PointerMove BM_PointerRelease BM_FreehandStroke1000; do
  QT_QPA_PLATFORM=offscreen run_bench "$family" "$work/$family.csv"
done
csv="$work/BM_LibraryFirstFrame.csv"
small=$(bench_value "$csv" "BM_LibraryFirstFrame/100" real_time)
large=$(bench_value "$csv" "BM_LibraryFirstFrame/2727" real_time)
add_result "4. first frame, 2727 vs 100 icons" "LoadFromFile to painted list" "$(ratio "$large" "$small")" 3
csv="$work/BM_LibraryShowFromMemory.csv"
small=$(bench_value "$csv" "BM_LibraryShowFromMemory/100" real_time)
large=$(bench_value "$csv" "BM_LibraryShowFromMemory/32767" real_time)
add_result "4. window only, 32767 vs 100 icons" "list and paint a library in memory" "$(ratio "$large" "$small")" 3
csv="$work/BM_LibraryScrollPage.csv"
beyond=$(bench_value "$csv" "BM_LibraryScrollPage/2727" decodes_beyond_new_rows)
per_page=$(bench_value "$csv" "BM_LibraryScrollPage/2727" decoded_per_page)
new_rows=$(bench_value "$csv" "BM_LibraryScrollPage/2727" new_rows_per_page)
results+=("$(printf '%-34s %s decodes per page for %s new rows; %s decodes beyond them (goal 0): %s' \
  "4. scroll a page" "$per_page" "$new_rows" "$beyond" \
  "$(awk -v b="$beyond" 'BEGIN { print (b != "" && b + 0 == 0 ? "met" : "NOT met") }')")")

# ---------------------------------------------------------------- 5. start-up
echo; echo "== 5. Start-up"
csv="$work/startup.csv"
export QT_QPA_PLATFORM=offscreen
hyperfine --style basic --warmup 3 --runs "$runs" --export-csv "$csv" -N \
  --command-name minimal "$bin/emblo-bench-minimal" \
  --command-name minimal-text "$bin/emblo-bench-minimal --text" \
  --command-name emblo "$bin/emblo-bench-startup"
unset QT_QPA_PLATFORM
add_result "5. start-up to idle window" "editor / minimal Qt Widgets window" \
  "$(ratio "$(mean_of "$csv" emblo)" "$(mean_of "$csv" minimal)")" 1.5
add_result "5. (context) the same" "editor / minimal window with menu and text" \
  "$(ratio "$(mean_of "$csv" emblo)" "$(mean_of "$csv" minimal-text)")" 1.5

# ---------------------------------------------------------------- 6. editing
growth=$(bench_value "$work/BM_FreehandStroke1000.csv" "BM_FreehandStroke1000" growth)
add_result "6. freehand stroke of 1000 moves" "last 100 moves / first 100 (per move)" "$(ratio "$growth" 1)" 1.25
editing="6. per event (us): "
for tool in 0 1 2 3 4 5 6 7; do
  label=$(bench_value "$work/BM_PointerMove.csv" "BM_PointerMove/$tool" label | tr -d '"')
  move=$(bench_value "$work/BM_PointerMove.csv" "BM_PointerMove/$tool" real_time)
  release=$(bench_value "$work/BM_PointerRelease.csv" "BM_PointerRelease/$tool" real_time)
  editing+=$(printf '%s move %.1f release %.1f; ' "$label" "$move" "$release")
done
results+=("$editing(reported; no goal)")

# ---------------------------------------------------------------- 8. size-independent cost
echo; echo "== 8. A module with 800 MB appended (an installer's payload)"
# Wine's 64-bit notepad.exe, bare and with 800 MB of zeros after its sections (a sparse
# file, so the copy costs no disk; readers that read it whole still read every byte).
bare="$module_dir/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/notepad.exe"
big="$work/notepad-800mb.exe"
cp "$bare" "$big" && truncate -s +800M "$big"
csv="$work/appended-list.csv"
side_by_side "$csv" bare "'$bin/emblo-lib' list '$bare'" appended "'$bin/emblo-lib' list '$big'"
add_result "8. list, 800 MB appended" "appended / bare module" \
  "$(ratio "$(mean_of "$csv" appended)" "$(mean_of "$csv" bare)")" 1.5
csv="$work/appended-thumbnail.csv"
side_by_side "$csv" bare "'$bin/emblo-lib' thumbnail -s 128 '$bare' '$work/t1.png'" \
  appended "'$bin/emblo-lib' thumbnail -s 128 '$big' '$work/t2.png'"
add_result "8. thumbnail -s 128, 800 MB appended" "appended / bare module" \
  "$(ratio "$(mean_of "$csv" appended)" "$(mean_of "$csv" bare)")" 1.5
for command in "list '$big'" "thumbnail -s 128 '$big' '$work/t3.png'"; do
  peak_kb=$(eval /usr/bin/time -f %M "'$bin/emblo-lib'" "$command" 2>&1 >/dev/null | tail -1 || true)
  add_result "8. peak memory: ${command%% *}" "MiB / 64 MiB" "$(ratio "$peak_kb" $((64 * 1024)))" 1
done

# ---------------------------------------------------------------- 9. amplification
echo; echo "== 9. A 1 MB .ico naming one 16 KB picture 65535 times"
python3 - "$work/repeat.ico" <<'PY'
import struct, sys
side = 64  # a 64x64 32-bit picture: 16 KB of colours and a 512-byte mask
picture = struct.pack('<IiiHHIIiiII', 40, side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0) \
    + b'\x80' * (side * side * 4) + b'\0' * (side * side // 8)
count = 65535
offset = 6 + 16 * count
entry = struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(picture), offset)
open(sys.argv[1], 'wb').write(struct.pack('<HHH', 0, 1, count) + entry * count + picture)
PY
for command in "list '$work/repeat.ico'" "thumbnail '$work/repeat.ico' '$work/t4.png'"; do
  start=$(date +%s.%N)
  peak_kb=$(eval /usr/bin/time -f %M "'$bin/emblo-lib'" "$command" 2>&1 >/dev/null | tail -1 || true)
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  add_result "9. ${command%% *} of the repeated .ico" "seconds / 2 s" "$(ratio "$seconds" 2)" 1
  add_result "9. ${command%% *} of the repeated .ico" "MiB / 128 MiB" "$(ratio "$peak_kb" $((128 * 1024)))" 1
done

# ---------------------------------------------------------------- 10. batch
echo; echo "== 10. List every 64-bit wine module in one call"
csv="$work/batch.csv"
modules="$module_dir/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
side_by_side "$csv" wrestool "wrestool -l '$modules'/*.dll '$modules'/*.exe" \
  emblo-lib "'$bin/emblo-lib' list '$modules'/*.dll '$modules'/*.exe" -i
add_result "10. list every 64-bit wine module" "emblo-lib list / wrestool -l" \
  "$(ratio "$(mean_of "$csv" emblo-lib)" "$(mean_of "$csv" wrestool)")" 0.5

# ---------------------------------------------------------------- 14. batch as JSON Lines
echo; echo "== 14. JSON Lines of every 64-bit wine module, two jobs, with and without hashes"
csv="$work/jsonl.csv"
every=$(printf "'%s' " "$modules"/*)
side_by_side "$csv" wrestool "wrestool -l $every" \
  jsonl "'$bin/emblo-lib' list --jsonl -j 2 $every" -i
add_result "14. list --jsonl -j 2, every wine module" "emblo-lib / wrestool -l" \
  "$(ratio "$(mean_of "$csv" jsonl)" "$(mean_of "$csv" wrestool)")" 0.2
csv="$work/hashes.csv"
side_by_side "$csv" wrestool "wrestool -l $every" \
  hashes "'$bin/emblo-lib' list --jsonl --hashes -j 2 $every" -i
add_result "14. list --jsonl --hashes -j 2, every wine module" "emblo-lib / wrestool -l" \
  "$(ratio "$(mean_of "$csv" hashes)" "$(mean_of "$csv" wrestool)")" 0.4
# 10 000 names: the modules over and over, as a list.
# (Written whole first: with pipefail, head closing the pipe early would end the script.)
for _ in $(seq 15); do printf '%s\n' "$modules"/*; done >"$work/list-over"
head -10000 "$work/list-over" >"$work/list10k"
for options in "--jsonl -j 2" "--jsonl --hashes -j 2"; do
  peak_kb=$(/usr/bin/time -f %M "$bin/emblo-lib" list $options --files-from "$work/list10k" 2>&1 >/dev/null | tail -1)
  add_result "14. peak memory, list $options of 10 000 files" "MiB / 64 MiB" "$(ratio "$peak_kb" $((64 * 1024)))" 1
done

# ---------------------------------------------------------------- 11. thumbnailer
echo; echo "== 11. Thumbnail of a module, against a thumbnailer built on icoextract"
csv="$work/thumbnailer.csv"
side_by_side "$csv" icoextract "/usr/bin/python3 '$root/bench/icoextract_thumbnail.py' 128 '$big' '$work/t5.png'" \
  emblo-lib "'$bin/emblo-lib' thumbnail -s 128 '$big' '$work/t6.png'"
add_result "11. thumbnail -s 128, 800 MB appended" "emblo-lib / icoextract + Pillow" \
  "$(ratio "$(mean_of "$csv" emblo-lib)" "$(mean_of "$csv" icoextract)")" 0.5

# ---------------------------------------------------------------- 15. many small outputs
echo; echo "== 15. extract --png of 16002 icons of one 32x32 picture each"
# A 16-bit .icl names at most 5454 icons and pictures together, so six libraries of
# 2667 icons make one call of 16002 icons: 16002 .ico files and 16002 PNG files.
many=()
for i in 1 2 3 4 5 6; do
  "$bin/emblo-bench-icl" make "$work/many$i.icl" 2667 32
  many+=("$work/many$i.icl")
done
csv="$work/many.csv"
hyperfine --style basic --warmup 1 --runs "$(( runs < 10 ? runs : 10 ))" --export-csv "$csv" \
  --prepare "rm -rf '$work/x-many' && mkdir '$work/x-many'" \
  --command-name emblo-lib "'$bin/emblo-lib' extract --png -o '$work/x-many' ${many[*]}"
add_result "15. extract --png, 16002 icons" "seconds / 2 s" "$(ratio "$(mean_of "$csv" emblo-lib)" 2)" 1
echo "   wrote $(ls "$work/x-many" | wc -l) files, $(du -sh "$work/x-many" | cut -f1)"

# ---------------------------------------------------------------- 16. start-up
echo; echo "== 16. emblo-lib --version against the same program linking Qt Core alone"
csv="$work/version.csv"
side_by_side "$csv" core "'$bin/emblo-bench-core'" emblo-lib "'$bin/emblo-lib' --version" -N
add_result "16. emblo-lib --version" "emblo-lib / Qt Core only" \
  "$(ratio "$(mean_of "$csv" emblo-lib)" "$(mean_of "$csv" core)")" 1.5
echo "   emblo-lib needs $(ldd "$bin/emblo-lib" | wc -l) libraries, the Qt Core program $(ldd "$bin/emblo-bench-core" | wc -l)"

# ---------------------------------------------------------------- 17. tens of thousands of tiny pictures
echo; echo "== 17. extract --png of 65531 1x1 pictures, against making as many files"
generator="$root/tests/fixtures/hostile/make_many_pictures.py"
python3 "$generator" tiny "$work/tiny.ico"
python3 "$generator" entries "$work/entries.ico"
# The floor: a loop that only creates, writes and closes as many files in one folder.
cat >"$work/floor.py" <<'PY'
import os, sys
os.makedirs(sys.argv[1])
for i in range(65531):
    fd = os.open(os.path.join(sys.argv[1], 'f%d.png' % i), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
    os.write(fd, b'x' * 91)
    os.close(fd)
PY
# Where it is there, tmpfs too: file creation costs there a third of what ext4 takes.
for place in "$work" /dev/shm; do
  [ -d "$place" ] && [ -w "$place" ] || continue
  out=$(mktemp -d "$place/emblo-tiny.XXXXXX")
  csv="$work/tiny.csv"
  hyperfine --style basic --runs "$(( runs < 10 ? runs : 10 ))" -N --export-csv "$csv" \
    --prepare "rm -rf '$out/x'" \
    --command-name emblo-lib "'$bin/emblo-lib' extract --png -o '$out/x' '$work/tiny.ico'" \
    --command-name floor "python3 '$work/floor.py' '$out/x'" \
    --command-name entries "'$bin/emblo-lib' extract -o '$out/x' '$work/entries.ico'"
  fs=$(stat -f -c %T "$place")
  add_result "17. extract --png, 65531 1x1 pictures ($fs)" "seconds / 2 s" "$(ratio "$(mean_of "$csv" emblo-lib)" 2)" 1
  add_result "17. the same / making as many files ($fs)" "emblo-lib / floor" \
    "$(ratio "$(mean_of "$csv" emblo-lib)" "$(mean_of "$csv" floor)")" 1.1
  add_result "17. extract, 65535 16x16 pictures ($fs)" "seconds / 2 s" "$(ratio "$(mean_of "$csv" entries)" 2)" 1
  rm -rf "$out"
done

# ---------------------------------------------------------------- summary
echo
echo "== Figures (ratios measured in this run on $(nproc) cores; goals from bench/README.md)"
printf '%s\n' "${results[@]}"
