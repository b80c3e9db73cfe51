#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format-14 makes of it under .clang-format.
# Hand-aligned tables are fenced with // clang-format off / on.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 40 clang-format-14 --dry-run -Werror
