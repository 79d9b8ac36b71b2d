#!/bin/sh
# What the CTest entries of a test program run (see EmbloTestBatches.cmake): a program
# starts once per batch of its tests, not once per test, and each test's own entry
# reports from the batch's results.
#
#   test_batch.sh batch PROGRAM RESULTS INDEX COUNT
#       runs shard INDEX of COUNT of the program's tests, recording them in RESULTS.INDEX.records
#   test_batch.sh result PROGRAM RESULTS TEST
#       reports TEST from the batches' records. A test that failed there runs again on
#       its own to show its whole output, and still fails; a test with no record (its
#       batch crashed or was not run) runs on its own and that run decides.
#   test_batch.sh clean RESULTS
#       removes the batches' records, so a later run never reads old ones
set -u
mode=$1
shift

case $mode in
batch)
    program=$1 results=$2 index=$3 count=$4
    record=$results.$index.records
    log=$results.$index.log
    rm -f "$record" "$log"
    mkdir -p "$(dirname "$record")"
    GTEST_TOTAL_SHARDS=$count GTEST_SHARD_INDEX=$index \
        "$program" "--emblo_results=$record" >"$log" 2>&1
    status=$?
    if ! tail -n 1 "$record" 2>/dev/null | grep -qx END; then
        # Not a failure of its own: each test without a record runs alone and reports.
        echo "The batch stopped early (exit status $status); its unfinished tests run one by one."
        tail -n 40 "$log"
    fi
    exit 0
    ;;
result)
    program=$1 results=$2 test=$3
    line=$(awk -F '\t' -v name="$test" '$2 == name { print; exit }' "$results".*.records 2>/dev/null)
    status=${line%%	*}
    message=${line#*	*	}
    case $status in
    PASS)
        echo "[       OK ] $test (run in its program's batch)"
        exit 0
        ;;
    SKIP)
        echo "[  SKIPPED ] $test: $message"
        exit 0
        ;;
    FAIL)
        echo "$test failed in its program's batch: $message"
        echo "Its output there:"
        # From its start line to its end line, wherever the batch's output holds them.
        awk -v start="[ RUN      ] $test" -v end="[  FAILED  ] $test" \
            'index($0, start) == 1 { shown = 1 } shown { print } shown && index($0, end) == 1 { exit }' \
            "$results".*.log 2>/dev/null
        echo "It runs again on its own:"
        "$program" "--gtest_filter=$test"
        exit 1
        ;;
    esac
    exec "$program" "--gtest_filter=$test"
    ;;
clean)
    rm -f "$1".*
    ;;
*)
    sed -n '2,14p' "$0"
    exit 2
    ;;
esac
