#!/usr/bin/env bash
# package_test.sh PACKAGE_DIR — the Debian package that tools/package built, installed with dpkg into
# a fresh root of its own (a dpkg database of its own, nothing else installed there), and the
# installed quarnix-cli run from that root: it makes the demo configuration from the data the
# package carries and shows a demo order. Exit 77 (skipped, saying why) when no package was built.
set -euo pipefail

package_dir=$1
shopt -s nullglob
packages=("$package_dir"/quarnix_*.deb)
if [ ${#packages[@]} -eq 0 ]; then
  echo "package test skipped: no package in $package_dir (tools/package builds it)"
  exit 77
fi
package=${packages[-1]}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/tmp"
touch "$root/var/lib/dpkg/status"
# The libraries the programs need are the package's dependencies, installed on this system; the
# fresh root holds only the package itself.
force=(--force-depends --force-not-root --force-script-chrootless)
if ! dpkg --root="$root" --log=/dev/null "${force[@]}" -i "$package" >"$work/dpkg.log" 2>&1; then
  cat "$work/dpkg.log"
  exit 1
fi
status=$(dpkg --root="$root" -s quarnix | sed -n 's/^Status: //p')
[ "$status" = "install ok installed" ] || { echo "dpkg shows the package as: $status"; exit 1; }
for file in usr/bin/quarnix usr/bin/quarnix-cli usr/share/quarnix/demo/QXFurniture.ini \
  usr/share/doc/quarnix/copyright usr/share/doc/quarnix/changelog.gz usr/share/man/man1/quarnix.1.gz \
  usr/share/man/man1/quarnix-cli.1.gz usr/share/applications/quarnix.desktop; do
  [ -e "$root/$file" ] || { echo "not installed: /$file"; exit 1; }
done

cli="$root/usr/bin/quarnix-cli"
export QT_QPA_PLATFORM=offscreen
export QUARNIX_USER_SETTINGS="$work/home/user-settings.ini"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
"$cli" config demo DUV
order="$XDG_DATA_HOME/quarnix/DUV/server/Orders/01-windows.qfo370"
shown=$("$cli" order show "$order")
echo "$shown" | head -n 5
echo "$shown" | grep -q '^Всего: ' || { echo "order show did not show the order's total"; exit 1; }
listed=$("$cli" registry list | tail -n 1)
[ "$listed" = "Заказов: 5" ] || { echo "the demo registry lists: $listed"; exit 1; }
echo "package test: $(basename "$package") installed into a fresh root; config demo and order show ran from there"
