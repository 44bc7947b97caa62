#!/bin/sh
# scripts/retried-tests on a ctest run with retries: a test that failed and
# then passed is listed, one that kept failing or passed at once is not,
# whatever the order the parallel jobs printed their lines in.
script=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
cat >"$out" <<'LOG'
Test project /tmp/build
    Start 1: menu.HotKeys
    Start 2: loader.Good
2/4 Test #2: loader.Good ......................   Passed    0.01 sec
1/4 Test #1: menu.HotKeys .....................***Failed    3.10 sec
some output of the failed run
    Start 3: saver.Broken
    Start 1: menu.HotKeys
3/4 Test #3: saver.Broken .....................***Timeout 600.00 sec
    Test #1: menu.HotKeys .....................   Passed    2.20 sec
    Start 3: saver.Broken
    Test #3: saver.Broken .....................***Exception: SegFault  0.20 sec
    Start 4: fuzz_replay.keys
4/4 Test #4: fuzz_replay.keys .................***Failed    0.01 sec
    Start 4: fuzz_replay.keys
    Test #4: fuzz_replay.keys .................***Failed    0.01 sec
    Start 4: fuzz_replay.keys
    Test #4: fuzz_replay.keys .................   Passed    0.01 sec
LOG
got=$(sh "$script" "$out")
want="passed only on a retry: menu.HotKeys fuzz_replay.keys"
if [ "$got" != "$want" ]; then
    echo "got:  $got"
    echo "want: $want"
    exit 1
fi
printf '1/1 Test #1: a.b ....   Passed    0.01 sec\n' >"$out"
got=$(sh "$script" "$out")
if [ -n "$got" ]; then
    echo "a test that passed at once was listed: $got"
    exit 1
fi
