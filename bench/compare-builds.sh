#!/usr/bin/env bash
# Compares the benchmarks of two builds in turns: each side one process at a time,
# pinned, the order swapped every round, and prints per benchmark the median gain
# over the rounds with their range. A side is a build folder (one with
# bench/VeskBenchmarks in it) or a commit, which is built first in a worktree of its
# own under $VESK_COMPARE_DIR (default /tmp/vesk-compare), benchmarks only, Release,
# through the compiler cache.
#
#   bench/compare-builds.sh --before <build|commit> --after <build|commit> --filter <regex>
#       [--counter <name> [--lower-is-better]] [--rounds <n>] [--cpus <list>] [--args '<more arguments>']
#
# The figure is each benchmark's CPU time (the gain is before's over after's) or a
# counter it sets (after's over before's, or before's over after's with
# --lower-is-better): above 1, after is faster. Always run a control beside a
# comparison, in the same hour: the same build as both sides. A change gains only
# where its range stands clear of the control's.
set -euo pipefail

before= after= filter= counter= lower=0 rounds=9 cpus=4,5 args=
while [ $# -gt 0 ]; do
    case "$1" in
        --before) before="$2"; shift 2 ;;
        --after) after="$2"; shift 2 ;;
        --filter) filter="$2"; shift 2 ;;
        --counter) counter="$2"; shift 2 ;;
        --lower-is-better) lower=1; shift ;;
        --rounds) rounds="$2"; shift 2 ;;
        --cpus) cpus="$2"; shift 2 ;;
        --args) args="$2"; shift 2 ;;
        -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "compare-builds: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
done
if [ -z "$before" ] || [ -z "$after" ] || [ -z "$filter" ]; then
    echo "compare-builds: --before, --after and --filter are needed (see --help)" >&2
    exit 2
fi

source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
compare_dir="${VESK_COMPARE_DIR:-/tmp/vesk-compare}"
fonts="${VESK_FONT_DIR:-$HOME/.cache/vesk-tolvane/fonts}"

# The benchmark binary of a side, building a commit first when it is one.
binary_of() {
    local side="$1"
    if [ -x "$side/bench/VeskBenchmarks" ]; then
        echo "$side/bench/VeskBenchmarks"
        return
    fi
    local commit
    if ! commit="$(git -C "$source_root" rev-parse --verify --quiet "$side^{commit}")"; then
        echo "compare-builds: $side is neither a build folder with bench/VeskBenchmarks nor a commit" >&2
        exit 2
    fi
    local tree="$compare_dir/$commit"
    if [ ! -d "$tree/src" ]; then
        mkdir -p "$tree"
        git -C "$source_root" worktree add --detach "$tree/src" "$commit" >&2
    fi
    if [ ! -x "$tree/build/bench/VeskBenchmarks" ]; then
        (
            export CCACHE_BASEDIR="$tree/src" CCACHE_NOHASHDIR=1
            cmake -S "$tree/src" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
                -DVESK_BUILD_BENCHMARKS=ON -DVESK_BUILD_TESTS=OFF -DVESK_FONT_DIR="$fonts" >&2
            cmake --build "$tree/build" --target VeskBenchmarks >&2
        )
    fi
    echo "$tree/build/bench/VeskBenchmarks"
}

before_binary="$(binary_of "$before")"
after_binary="$(binary_of "$after")"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

echo "before: $before_binary"
echo "after:  $after_binary"
echo "$rounds rounds on cpus $cpus from $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"

run_side() {
    local binary="$1" out="$2" home
    home="$(mktemp -d)"
    # shellcheck disable=SC2086
    HOME="$home" taskset -c "$cpus" "$binary" --benchmark_filter="$filter" --benchmark_format=json \
        --benchmark_out="$out" --benchmark_out_format=json $args > /dev/null 2> "$out.log" \
        || { cat "$out.log" >&2; exit 1; }
    rm -rf "$home"
}

for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then
        run_side "$before_binary" "$results/before-$round.json"
        run_side "$after_binary" "$results/after-$round.json"
    else
        run_side "$after_binary" "$results/after-$round.json"
        run_side "$before_binary" "$results/before-$round.json"
    fi
    echo "round $((round + 1)) of $rounds done" >&2
done

python3 - "$results" "$rounds" "$counter" "$lower" <<'EOF'
import json, statistics, sys

folder, rounds, counter, lower = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4] == "1"

def figures(path):
    """Each benchmark's figure in one run: the median aggregate where repetitions ran, else the mean of its runs."""
    try:
        with open(path) as f:
            entries = json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError):
        sys.exit(f"compare-builds: no figures in {path}: did the filter match a benchmark? (--benchmark_list_tests)")
    pick = lambda e: e[counter] if counter else e["cpu_time"]
    medians = {e["run_name"]: pick(e) for e in entries if e.get("aggregate_name") == "median"}
    if medians:
        return medians
    runs = {}
    for e in entries:
        if e.get("run_type", "iteration") == "iteration":
            runs.setdefault(e.get("run_name", e["name"]), []).append(pick(e))
    return {name: sum(v) / len(v) for name, v in runs.items()}

gains = {}
for r in range(rounds):
    b, a = figures(f"{folder}/before-{r}.json"), figures(f"{folder}/after-{r}.json")
    for name in b:
        if name in a and a[name] > 0 and b[name] > 0:
            faster_after = (a[name] / b[name]) if (counter and not lower) else (b[name] / a[name])
            gains.setdefault(name, []).append(faster_after)

if not gains:
    sys.exit("compare-builds: no benchmark ran on both sides")
figure = counter if counter else "cpu_time"
print(f"gain in {figure}, above 1: after is faster")
print(f"{'benchmark':60} {'median':>8} {'range':>16}")
for name, values in gains.items():
    print(f"{name:60} {statistics.median(values):8.3f} {min(values):7.3f} to {max(values):.3f}")
EOF
