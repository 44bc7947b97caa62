#!/bin/sh
# The peers on the entries of the benchmarks' catalog (65535 files in
# 1000 folders on 100 volumes), as a tree of empty files: plocate listing
# every entry of its database into a file, and ncdu reading its export of
# the tree and writing it out again; LISTMAKR's full listing of the same
# entries (listing_process_bench) beside them, and the ratios. A peer that
# is not installed is skipped (Debian: apt-get install plocate ncdu).
#
# Usage: bench/peers.sh [BUILD]   (run by make bench)
build=${1:-build}
bench="$build/bench/listing_process_bench"
if [ ! -x "$bench" ]; then
    echo "peers: $bench is not built (the benchmarks of programs need the tests' build)"
    exit 0
fi
have() { command -v "$1" >/dev/null 2>&1; }
if ! have plocate && ! have ncdu; then
    echo "peers: neither plocate nor ncdu is installed; skipped"
    exit 0
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/krv_peers_XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT INT TERM
"$bench" --tree "$dir/tree" || exit 1

now_us() { echo $(( $(date +%s%N) / 1000 )); }
# The best of 7 runs of a command, in microseconds, less what the clock
# itself costs (a run of nothing).
best_of_7() {
    raw=$(raw_best_of_7 "$@") || return 1
    echo $(( raw > clock_us ? raw - clock_us : 0 ))
}
raw_best_of_7() {
    best=
    for _ in 1 2 3 4 5 6 7; do
        t0=$(now_us)
        "$@" >/dev/null 2>&1 || return 1
        t=$(( $(now_us) - t0 ))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}
nothing() { :; }
clock_us=$(raw_best_of_7 nothing)
ms() { awk -v us="$1" 'BEGIN { printf "%8.3f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

listing_ms=$("$bench" | awk '/^  listing/ { print $2 }')
if [ -z "$listing_ms" ]; then
    echo "peers: the listing benchmark failed"
    exit 1
fi
listing_us=$(awk -v ms="$listing_ms" 'BEGIN { printf "%d", ms * 1000 }')

echo
echo "LISTMAKR's full listing of 65535 files against the peers on the same entries (best of 7 each):"
echo "  LISTMAKR listing to a disk file $(ms "$listing_us")"
status=0
if have plocate && have updatedb; then
    updatedb -l 0 -U "$dir/tree" -o "$dir/plocate.db" || exit 1
    listed() { plocate -d "$dir/plocate.db" / > "$dir/plocate.txt"; }
    t=$(best_of_7 listed) || { echo "  plocate failed"; status=1; }
    [ -n "$t" ] && echo "  plocate listing every entry      $(ms "$t")  LISTMAKR / plocate $(ratio "$listing_us" "$t") (goal < 1)"
else
    echo "  plocate: not installed; skipped"
fi
if have ncdu; then
    ncdu -q -o "$dir/ncdu.json" "$dir/tree" >/dev/null 2>&1 || exit 1
    round_trip() { ncdu -q -f "$dir/ncdu.json" -o "$dir/ncdu.out.json"; }
    t=$(best_of_7 round_trip) || { echo "  ncdu failed"; status=1; }
    [ -n "$t" ] && echo "  ncdu import and export           $(ms "$t")  LISTMAKR / ncdu $(ratio "$listing_us" "$t")"
else
    echo "  ncdu: not installed; skipped"
fi
exit $status
