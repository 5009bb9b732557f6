#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what the committed .clang-format makes of it.
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bad=$(git ls-files '*.cpp' '*.h' | xargs -P"$(nproc)" -n 20 clang-format --dry-run 2>&1 | grep -oE '^[^:]+\.(cpp|h)' | sort -u || true)
if [ -n "$bad" ]; then
  echo "check-format: these files are not formatted (run clang-format -i on them):"
  echo "$bad"
  exit 1
fi
echo "check-format: all C++ files formatted"
