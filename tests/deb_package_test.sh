#!/usr/bin/env bash
# The Debian package end to end: built by CPack, checked by lintian, installed
# with dpkg, its programs run from PATH on a copy of the sample board, and
# removed again so that the machine is left as it was.
# Usage: deb_package_test.sh BUILD_DIR VERSION PROGRAM...
set -euo pipefail
build=$1
version=$2
shift 2
programs=("$@")
skip=77

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit $skip
fi
if dpkg-query -W -f='${Status}' vestrel 2>/dev/null | grep -q " installed"; then
  echo "skipped: a vestrel package is installed already and is left alone"
  exit $skip
fi
for program in "${programs[@]}"; do
  if command -v "$program" >/dev/null; then
    echo "skipped: $(command -v "$program") is there already and is left alone"
    exit $skip
  fi
done

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
deb=("$build"/packages/vestrel_"$version"_*.deb)
[ -f "${deb[0]}" ] || fail "no vestrel_${version}_*.deb in $build/packages"
deb=${deb[0]}
echo "built $(basename "$deb")"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | awk '{print $6}'

# Every tag lintian shows is printed; an error or a warning fails the test.
lintian --info --display-info --fail-on error,warning "$deb"

work=$(mktemp -d)
installed=no
cleanup() {
  if [ $installed = yes ]; then dpkg -r vestrel >/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

snapshot() {
  find /usr/bin /usr/share/man/man1 /usr/share/doc -maxdepth 1 | sort
}
snapshot > "$work/before"

# Images that drop manual pages and docs on install still get this package's.
installed=yes
dpkg --path-include='/usr/share/man/man1/*' --path-include='/usr/share/doc/vestrel/*' -i "$deb" >/dev/null

for program in "${programs[@]}"; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program on PATH"
  [ "$("$program" --version)" = "$program (Vestrel) $version" ] || fail "$program --version: $("$program" --version)"
  "$program" --help >"$work/help" || fail "$program --help ended with status $?"
  grep -q "$program" "$work/help" || fail "$program --help does not name the program"
  [ "$(man -w "$program")" = "/usr/share/man/man1/$program.1.gz" ] || fail "man -w $program: $(man -w "$program" 2>&1)"
done
[ "$(vestrel /?)" = "$(vestrel --help)" ] || fail "vestrel /? is not the help"

# vestrel from PATH on a copy of the installed sample board: Init mode, then
# door 5 for a caller on node 1, with no file left behind but the menus.
cp -r /usr/share/doc/vestrel/examples/board "$work/board"
cd "$work/board"
export VESTREL_DRIVE_C="$work/board"
vestrel >"$work/init" 2>&1
tail -n 1 "$work/init" | grep -qx "V e s t r e l    Complete !!" || fail "vestrel in Init mode: $(cat "$work/init")"
vestrel '*05' '#01' >"$work/door" 2>&1
grep -q "^Door Number  5  Updated$" "$work/door" || fail "vestrel '*05' '#01': $(cat "$work/door")"
[ -s NODE1/VESTREL.RIP ] && [ -s NODE1/VESTREL.BBS ] || fail "the menus were not written"
[ "$(sed -n 29p DOORS/vestrel.dat | tr -d '\r')" = "$(date +%m-%d)" ] || fail "door 5 was not stamped with today's date"

# A sysop's mistake in an empty directory creates nothing.
mkdir "$work/empty" && cd "$work/empty"
status=0
vledit --bogus 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "vledit --bogus ended with status $status, not 2"
[ -z "$(ls -A)" ] || fail "vledit --bogus left $(ls -A)"
cd /

dpkg -r vestrel >/dev/null
installed=no
state=$(dpkg-query -W -f='${db:Status-Status}' vestrel 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "after dpkg -r the package is $state"
snapshot > "$work/after"
diff -u "$work/before" "$work/after" || fail "dpkg -r did not leave /usr as it was"
! man -w vestrel >/dev/null 2>&1 || fail "man -w vestrel still finds a page"
echo "package installed, run, and removed"
