#!/usr/bin/env bash
# Runs the three quality tools (monkey, sudden-death runner, content mutator) against one game
# binary, each with its own budget, and prints one closing "N passed, N failed" for all of them.
#   tools/quality/run_all.sh BINARY SEED MONKEY_INPUTS KILLS MUTANTS [SECONDS_EACH]
set -uo pipefail
if [[ ${1:-} == -h || ${1:-} == --help || $# -lt 5 ]]; then
  echo "usage: tools/quality/run_all.sh BINARY SEED MONKEY_INPUTS KILLS MUTANTS [SECONDS_EACH]"
  echo "Runs the monkey, the sudden-death runner and the content mutator on BINARY with those budgets."
  [[ ${1:-} == -h || ${1:-} == --help ]] && exit 0
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
binary=$1 seed=$2 inputs=$3 kills=$4 mutants=$5 seconds=${6:-0}
passed=0 failed=0
run() {  # name, command...
  local name=$1 out
  shift
  out=$("$@" 2>&1)
  local code=$?
  printf '%s\n' "$out"
  local line
  line=$(printf '%s\n' "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -1)
  if [[ -z $line ]]; then
    echo "quality: $name ended without a verdict (exit $code)"
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + $(echo "$line" | cut -d' ' -f1)))
  failed=$((failed + $(echo "$line" | cut -d' ' -f3)))
}
run monkey python3 "$here/monkey.py" --binary "$binary" --seed "$seed" --budget "$inputs" --seconds "$seconds"
run sudden-death python3 "$here/sudden_death.py" --binary "$binary" --seed "$seed" --budget "$kills" --seconds "$seconds"
run mutator python3 "$here/content_mutator.py" --binary "$binary" --seed "$seed" --budget "$mutants" --seconds "$seconds"
echo "quality: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
