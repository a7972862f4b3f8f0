#!/usr/bin/env bash
# Soaks the game under the sanitizers for as long as asked: the console monkey, the sudden-death
# runner and the content mutator, several of each in parallel, each with its own seeds, until the
# time is up. Prints every tool's figures (inputs, kills, mutants) and a closing verdict.
#   scripts/soak.sh [MINUTES] [JOBS]     (default 60 minutes, one job per two cores)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-60}
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
export CCACHE_DIR=${CCACHE_DIR:-$root/build/ccache} SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# SOAK_BINARY runs a given sanitizer build instead (one that is not rebuilt under the soak).
binary=${SOAK_BINARY:-$root/build/asan/app/orvanta}
if [[ -z ${SOAK_BINARY:-} ]]; then
  cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON >/dev/null
  cmake --build "$root/build/asan" -j "$(nproc)" --target orvanta >/dev/null || exit 1
fi
seconds=$((minutes * 60))
logs=$(mktemp -d /tmp/orv-soak-XXXXXX)
echo "soak: $jobs jobs for $minutes min, logs in $logs"
base=$(date +%s)
for ((j = 0; j < jobs; ++j)); do
  # Budgets are far beyond what fits; the time limit ends each tool.
  case $((j % 3)) in
    0) tool=(monkey.py --budget 100000000) ;;
    1) tool=(sudden_death.py --budget 100000000) ;;
    2) tool=(content_mutator.py --budget 100000000) ;;
  esac
  python3 "$root/tools/quality/${tool[0]}" --binary "$binary" --seed $((base + j)) "${tool[@]:1}" \
    --seconds "$seconds" >"$logs/job$j.log" 2>&1 &
done
wait
passed=0 failed=0
for log in "$logs"/job*.log; do
  grep -E '^(monkey|sudden death|content mutator):' "$log"
  grep -E 'FAILED' "$log" | head -5
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
  [[ -z $line ]] && { echo "soak: $log has no verdict"; failed=$((failed + 1)); continue; }
  passed=$((passed + $(echo "$line" | cut -d' ' -f1)))
  failed=$((failed + $(echo "$line" | cut -d' ' -f3)))
done
echo "soak: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
