#!/bin/sh
# The desktop entry and the icons: the entry passes desktop-file-validate and
# says what the menu needs, the icons are what tools/make_icon.py draws, and
# `cmake --install` puts both where the desktop looks (applications/ and the
# hicolor theme). Usage: check_desktop_files.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$1
build_dir=$2
fail() { echo "check_desktop_files: $*" >&2; exit 1; }

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing: install desktop-file-utils"
# Not even a hint: two main categories, say, show the entry twice in a menu.
said=$(desktop-file-validate "$source_dir/data/numerov.desktop" 2>&1) || fail "the desktop entry is not valid: $said"
test -z "$said" || fail "desktop-file-validate: $said"
# One main category (Education, for its students and teachers), and Physics under it.
for line in 'Terminal=false' 'Categories=Education;Physics;' 'Icon=numerov' 'Type=Application'; do
  grep -qxF "$line" "$source_dir/data/numerov.desktop" || fail "the desktop entry lacks $line"
done
grep -q '^Exec=numerov' "$source_dir/data/numerov.desktop" || fail "the desktop entry does not start numerov"
python3 "$source_dir/tools/make_icon.py" --check || fail "the icons are not as tools/make_icon.py draws them"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build_dir" --prefix "$root/usr" >/dev/null || fail "cmake --install failed"
test -f "$root/usr/share/applications/numerov.desktop" || fail "no share/applications/numerov.desktop"
desktop-file-validate "$root/usr/share/applications/numerov.desktop" || fail "the installed entry is not valid"
for size in 16 32 48 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/numerov.png"
  test -f "$icon" || fail "no icon at ${size}x${size}"
  # The PNG's own header: its width and height.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
  test "$dims" = "0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ||
    fail "the ${size}x${size} icon is $dims"
done
test -x "$root/usr/bin/numerov" || fail "no bin/numerov"
echo "desktop entry and icons: ok"
