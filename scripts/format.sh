#!/usr/bin/env bash
# Formats every C++ source with the repository's .clang-format (--check: list what differs).
set -euo pipefail
case ${1:-} in
  -h | --help)
    echo "usage: scripts/format.sh [--check]"
    echo "Formats every C++ source in place with .clang-format; --check only lists what differs (exit 1)."
    exit 0 ;;
  "" | --check) ;;
  *) echo "format: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
if [[ ${1:-} == --check ]]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
else
  git ls-files '*.cpp' '*.h' | xargs clang-format -i
fi
