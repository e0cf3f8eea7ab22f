#!/usr/bin/env bash
# The README's pictures are what the program draws today: made again by
# tools/make_readme_pictures.sh into a scratch folder, each is the committed
# one byte for byte.
# usage: tests/package/check_readme_pictures.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/numerov-readme-pictures-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
"$source_dir/tools/make_readme_pictures.sh" "$1" "$scratch" 2>/dev/null
made=$(cd "$scratch" && ls)
committed=$(cd "$source_dir/docs/pictures" && ls)
[[ $made == "$committed" ]] || { echo "pictures made: $made; committed: $committed" >&2; exit 1; }
for picture in $made; do
  cmp -s "$scratch/$picture" "$source_dir/docs/pictures/$picture" ||
    { echo "docs/pictures/$picture is not what the program draws: run tools/make_readme_pictures.sh" >&2; exit 1; }
done
echo "check_readme_pictures: $(wc -w <<<"$made") pictures as drawn"
