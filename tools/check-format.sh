#!/usr/bin/env bash
# Checks that the C++ lines a change adds or alters follow .clang-format,
# before a commit. The change is everything in the work tree (committed or
# not, and new files not yet added) against a base: the given commit, or else
# the merge base of HEAD with origin/main, or with main. Only the changed
# lines are checked, so a change never has to reformat the code around it.
#
#   tools/check-format.sh [<base>]
#
# Exits 0 when the lines are formatted, 1 when some are not (and prints how to
# format them), 2 when it cannot check (no base, no clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi

if [ $# -gt 1 ]; then
  echo "usage: tools/check-format.sh [<base>]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  if ! base=$(git rev-parse --verify --quiet "$1^{commit}"); then
    echo "check-format: no commit $1" >&2
    exit 2
  fi
else
  base=
  for branch in origin/main main; do
    if git rev-parse --verify --quiet "$branch^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$branch") && break
    fi
  done
  if [ -z "$base" ]; then
    echo "check-format: no origin/main or main to compare with; name the base: tools/check-format.sh <base>" >&2
    exit 2
  fi
fi

cxx=('*.cpp' '*.hpp' '*.h')
mapfile -t changed < <(git diff --name-only --diff-filter=AMR "$base" -- "${cxx[@]}")
mapfile -t added < <(git ls-files --others --exclude-standard -- "${cxx[@]}")

# The --lines ranges of one file's new side in the diff against the base. The
# diff spans every C++ file, so that a moved file is compared with where it
# came from and only the lines the move changed count.
line_ranges() {
  git diff -U0 -M "$base" -- "${cxx[@]}" |
    awk -v file="$1" '/^diff --git /{ inside = 0 } /^\+\+\+ /{ inside = ($2 == "b/" file) } inside' |
    sed -nE 's/^@@ -[0-9,]+ \+([0-9]+)(,([0-9]+))? @@.*/\1 \3/p' |
    while read -r start count; do
      count=${count:-1}
      if [ "$count" -gt 0 ]; then echo "--lines=$start:$((start + count - 1))"; fi
    done
}

unformatted=()
check() {
  local file=$1
  shift
  if ! "$clang_format" --dry-run --Werror "$@" "$file" 2>/dev/null; then
    "$clang_format" --dry-run "$@" "$file" 2>&1 | sed 's/^/  /' >&2 || true
    unformatted+=("$(printf '%s ' "$clang_format" -i "$@")$file")
  fi
}

for file in "${changed[@]}"; do
  mapfile -t ranges < <(line_ranges "$file")
  if [ ${#ranges[@]} -gt 0 ]; then check "$file" "${ranges[@]}"; fi
done
for file in "${added[@]}"; do check "$file"; done

files=$((${#changed[@]} + ${#added[@]}))
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "check-format: the changed lines of $files C++ file(s) since ${base:0:12} are formatted"
  exit 0
fi
echo "check-format: ${#unformatted[@]} of $files changed C++ file(s) have lines to format; to format just those lines:" >&2
printf '  %s\n' "${unformatted[@]}" >&2
exit 1
