#!/usr/bin/env bash
# Soaks the game under the sanitizers (AddressSanitizer + UBSan) for as long as asked: the
# console monkey, the sudden-death runner and the content mutator, several of each in parallel,
# each with its own seeds. The minutes count from the end of the build. Prints every tool's
# figures, the totals (inputs, kills, mutants) and a closing verdict.
usage() {
  cat <<'EOF'
usage: scripts/soak.sh [-j JOBS] [MINUTES] [JOBS]
  MINUTES   minutes of soaking after the build (default 60)
  -j JOBS   tools run in parallel, one process each (default: one per two cores); the jobs
            take turns: monkey, sudden death, content mutator, monkey, ...
  SOAK_TOOLS="monkey sudden_death content_mutator content_mutator" sets the turns (a tool
            named twice gets twice the jobs; the mutator is the slowest per unit).
  Logs: build/soak/<date-time>/job<N>.log (one per job), named again at the start and the end.
  SOAK_BINARY=path runs that sanitizer build instead of building build/asan.
EOF
}
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=
args=()
while (($#)); do
  case $1 in
    -h | --help) usage; exit 0 ;;
    -j) jobs=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    -j*) jobs=${1#-j}; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
minutes=${args[0]:-60}
[[ -z $jobs ]] && jobs=${args[1]:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
if ! [[ $minutes =~ ^[0-9]+$ && $minutes -gt 0 && $jobs =~ ^[0-9]+$ && $jobs -gt 0 ]]; then
  usage >&2
  exit 2
fi
read -ra turns <<<"${SOAK_TOOLS:-monkey sudden_death content_mutator}"
for t in "${turns[@]}"; do
  [[ -f $root/tools/quality/$t.py ]] || { echo "soak: no tool $t in SOAK_TOOLS" >&2; exit 2; }
done
export CCACHE_DIR=${CCACHE_DIR:-$root/build/ccache} SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
binary=${SOAK_BINARY:-$root/build/asan/app/orvanta}
if [[ -z ${SOAK_BINARY:-} ]]; then
  echo "soak: building $binary (-j $jobs)"
  cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON >/dev/null
  cmake --build "$root/build/asan" -j "$jobs" --target orvanta >/dev/null || exit 1
fi
seconds=$((minutes * 60))
logs=$root/build/soak/$(date +%Y%m%d-%H%M%S)
mkdir -p "$logs"
echo "soak: $jobs jobs for $minutes min, logs in $logs"
base=$(date +%s)
for ((j = 0; j < jobs; ++j)); do
  # Budgets are far beyond what fits; the time limit ends each tool (after the input, kill or
  # mutant under way).
  python3 "$root/tools/quality/${turns[j % ${#turns[@]}]}.py" --binary "$binary" --seed $((base + j)) \
    --budget 100000000 --seconds "$seconds" >"$logs/job$j.log" 2>&1 &
done
wait
passed=0 failed=0 inputs=0 kills=0 mutants=0 read=0
for log in "$logs"/job*.log; do
  grep -E '^(monkey|sudden death|content mutator):' "$log"
  grep -E 'FAILED' "$log" | head -5
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
  [[ -z $line ]] && { echo "soak: $log has no verdict"; failed=$((failed + 1)); continue; }
  passed=$((passed + $(echo "$line" | cut -d' ' -f1)))
  failed=$((failed + $(echo "$line" | cut -d' ' -f3)))
  n=$(sed -nE 's/^monkey: ([0-9]+) inputs.*/\1/p' "$log") && inputs=$((inputs + ${n:-0}))
  n=$(sed -nE 's/^sudden death: ([0-9]+) kills.*/\1/p' "$log") && kills=$((kills + ${n:-0}))
  n=$(sed -nE 's/^content mutator: ([0-9]+) mutants.*/\1/p' "$log") && mutants=$((mutants + ${n:-0}))
  n=$(sed -nE 's/^content mutator: [0-9]+ mutants, ([0-9]+) read.*/\1/p' "$log") && read=$((read + ${n:-0}))
done
echo "soak: $(($(date +%s) - base)) s: $inputs monkey inputs, $kills kills, $mutants mutants" \
  "($read reading their mutated file); logs in $logs"
echo "soak: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
