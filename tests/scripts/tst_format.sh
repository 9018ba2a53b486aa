#!/usr/bin/env bash
# The program's sources stay as .clang-format lays them out: clang-format names
# every file it would change, and the test fails.
set -euo pipefail
cd "${1:?usage: tst_format.sh SOURCE_DIR}"
mapfile -t sources < <(find app data ui orders production reference reports supply technology warehouses tests \
    \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} files formatted as .clang-format says"
