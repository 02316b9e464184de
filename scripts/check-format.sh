#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format
# says, without changing any file: clang-format 14 (Debian 12's) in dry-run
# mode, each difference an error. Another version lays some lines out
# otherwise, so elsewhere the check is skipped with a note, except under CI.
# To fix what it finds: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
  echo "format: clang-format is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
major=$("$tool" --version | grep -o 'version [0-9]*' | grep -o '[0-9]*$')
if [ "$major" != 14 ]; then
  echo "format: clang-format 14 is needed, $tool is version $major"
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  echo "format: skipped"
  exit 0
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if "$tool" --dry-run -Werror "${files[@]}"; then
  echo "format: ${#files[@]} files as .clang-format says"
else
  echo "format: the files above differ from .clang-format (clang-format -i FILE fixes them)"
  exit 1
fi
