#!/bin/sh
# Checks cmake/test_batch.sh, which every test's CTest entry runs: how a test's entry
# reads its batch's record, and when it runs the test on its own instead.
# Usage: test_batch_runner.sh RUNNER
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in test program: says how it was started and exits with $FAKE_STATUS.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
echo "ran alone: $*"
exit "${FAKE_STATUS:-0}"
PROGRAM
chmod +x "$work/program"

expect() { # what, expected status, actual status, output, text the output must hold ("" for none)
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: exit status $3, expected $2"
        failures=$((failures + 1))
    elif [ -n "$5" ] && ! printf '%s' "$4" | grep -qF -- "$5"; then
        echo "FAIL: $1: output lacks \"$5\":"
        printf '%s\n' "$4"
        failures=$((failures + 1))
    fi
}

results=$work/results
printf 'PASS\tSuite.Passes\t\nFAIL\tSuite.Fails\tExpected 1, got 2\nSKIP\tSuite.Skips\tno tool here\nEND\n' >"$results.0.records"
printf '[ RUN      ] Suite.Fails\nthe failure in the batch\n[  FAILED  ] Suite.Fails (1 ms)\n[ RUN      ] Suite.Next\n' >"$results.0.log"
# A name that only prefixes another must not take the other's record.
printf 'PASS\tSuite.Passes/1\t\nEND\n' >"$results.1.records"

out=$(FAKE_STATUS=0 "$runner" result "$work/program" "$results" Suite.Passes 2>&1)
expect "a passed test" 0 $? "$out" "[       OK ] Suite.Passes"
case $out in *"ran alone"*) echo "FAIL: a passed test ran again"; failures=$((failures + 1)) ;; esac

out=$(FAKE_STATUS=0 "$runner" result "$work/program" "$results" Suite.Fails 2>&1)
expect "a failed test fails even when it passes alone" 1 $? "$out" "the failure in the batch"
expect "a failed test shows its message" 1 1 "$out" "Expected 1, got 2"
expect "a failed test runs alone" 1 1 "$out" "ran alone: --gtest_filter=Suite.Fails"
case $out in *"Suite.Next"*) echo "FAIL: a failed test shows the next test's output"; failures=$((failures + 1)) ;; esac

out=$("$runner" result "$work/program" "$results" Suite.Skips 2>&1)
expect "a skipped test" 0 $? "$out" "[  SKIPPED ] Suite.Skips: no tool here"

for status in 0 3; do
    out=$(FAKE_STATUS=$status "$runner" result "$work/program" "$results" Suite.Pass 2>&1)
    expect "a test without a record takes its own run's status ($status)" $status $? "$out" \
        "ran alone: --gtest_filter=Suite.Pass"
done

"$runner" clean "$results"
out=$(FAKE_STATUS=4 "$runner" result "$work/program" "$results" Suite.Passes 2>&1)
expect "after clean-up no old record is read" 4 $? "$out" "ran alone"

# A batch whose program stops early still succeeds, so its tests are not all "not run".
cat >"$work/crashes" <<'PROGRAM'
#!/bin/sh
for argument; do case $argument in --emblo_results=*) file=${argument#*=} ;; esac; done
printf 'PASS\tSuite.First\t\n' >"$file"
echo "index $GTEST_SHARD_INDEX of $GTEST_TOTAL_SHARDS"
exit 134
PROGRAM
chmod +x "$work/crashes"
out=$("$runner" batch "$work/crashes" "$results" 1 3 2>&1)
expect "a batch that stops early" 0 $? "$out" "stopped early (exit status 134)"
expect "a batch runs its shard" 0 0 "$out" "index 1 of 3"
out=$("$runner" result "$work/crashes" "$results" Suite.First 2>&1)
expect "a test the stopped batch finished" 0 $? "$out" "[       OK ] Suite.First"

[ "$failures" -eq 0 ] && echo "test_batch.sh behaves as its tests' entries need."
exit "$((failures > 0))"
