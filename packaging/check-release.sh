#!/usr/bin/env bash
# Checks the artifacts of packaging/release.sh as a user gets them:
#
#   packaging/check-release.sh [ARTIFACTS]     (default: build/artifacts)
#
# Every artifact is there and matches SHA256SUMS; each .deb is lintian-clean,
# hardened, with dependencies found by dpkg-shlibdeps; the amd64 package,
# installed with apt (as root), runs its example, shows both manuals, and
# its menu entry opens its page, the release's page byte for byte; removed,
# it leaves nothing. Each RPM is rpmlint-clean, holds the files of the .deb
# of its machine with the same modes, needs the libraries that rpmbuild
# found, and its unpacked program, on its own machine or under qemu, runs
# the example. The zip's program runs its example under wine with CR LF
# line ends and shows its icon and version resource; the installer
# installs, upgrades and uninstalls under wine, with its Start-menu entry;
# the source archive builds and passes its tests offline.
#
# Needs what .ci/setup installs, and the release's builds (build/release and
# build/windows) beside the artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
artifacts=${1:-build/artifacts}
version=$(sed -n 's/^project(vizsga VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

echo "-- every artifact, and its checksum"
(cd "$artifacts" && sha256sum -c SHA256SUMS)
for want in "vizsga_${version}_"{amd64,arm64,armhf,i386}.deb "vizsga-${version}-1."{x86_64,aarch64}.rpm \
            "vizsga-${version}-win64.zip" \
            "vizsga-${version}-x64.msi" "vizsga-${version}.html" "vizsga-${version}.tar.gz" SHA256SUMS; do
  [ -f "$artifacts/$want" ] || { echo "the release has no $want"; exit 1; }
done

echo "-- the .debs: lintian, hardening, dependencies"
for deb in "$artifacts"/*.deb; do
  # Errors and warnings fail the run, and so does any hardening tag.
  if ! tags=$(lintian --pedantic -I --fail-on error,warning "$deb" 2>/dev/null); then
    echo "$tags"; echo "lintian found errors or warnings in $deb"; exit 1
  fi
  echo "$deb"; echo "$tags"
  if grep -q hardening <<<"$tags"; then echo "lintian: $deb is not hardened"; exit 1; fi
  # No dependency is written by hand: dpkg-shlibdeps found the libraries.
  dpkg-deb -f "$deb" Depends | grep -q "libc6 (>= " || { echo "$deb: no dependencies"; exit 1; }
done
# The package overrides lintian's fortify tag (its one fortifiable call cannot
# be sized), so the flag itself is checked in what the release build compiled.
grep -q -- -D_FORTIFY_SOURCE=2 build/release/compile_commands.json ||
  { echo "the release build is not fortified"; exit 1; }

echo "-- the amd64 package installed: its program on its example, its man pages, its page"
page="$artifacts/vizsga-${version}.html"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
  "./$artifacts/vizsga_${version}_amd64.deb"
(cd /usr/share/doc/vizsga/examples && vizsga >"$unpacked/deb-report")
cmp "$unpacked/deb-report" /usr/share/doc/vizsga/examples/expected-output.txt
warnings=""
for manual in man1/vizsga.1.gz hu/man1/vizsga.1.gz; do
  warnings+=$(man --warnings -l "/usr/share/man/$manual" 2>&1 >/dev/null)
done
warnings+=$(mandoc -T lint -W style man/vizsga.1 man/hu/vizsga.1 2>&1 || true)
[ -z "$warnings" ] || { echo "$warnings"; echo "a man page has warnings"; exit 1; }
# The Hungarian page is the one shown in a Hungarian locale.
shown=$(LC_ALL=C.UTF-8 MANPAGER=cat man -L hu vizsga 2>/dev/null)
grep -qF "KILÉPÉSI ÁLLAPOT" <<<"$shown" || { echo "man -L hu vizsga: $shown"; exit 1; }
cmp "$page" /usr/share/vizsga/vizsga.html
desktop-file-validate /usr/share/applications/vizsga.desktop
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
  ls "/usr/share/icons/hicolor/$size/apps/vizsga."* >/dev/null || { echo "no $size icon"; exit 1; }
done
# The menu entry's command, run as a desktop runs it, with an xdg-open that
# records what it was asked to open.
mkdir "$unpacked/recorder"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened"\n' "$unpacked" >"$unpacked/recorder/xdg-open"
chmod +x "$unpacked/recorder/xdg-open"
PATH="$unpacked/recorder:$PATH" python3 - /usr/share/applications/vizsga.desktop <<'PY'
import configparser, re, shlex, subprocess, sys
entry = configparser.RawConfigParser(interpolation=None)
entry.optionxform = str
entry.read(sys.argv[1], encoding="utf-8")
desktop = entry["Desktop Entry"]
assert desktop["Name[hu]"] == "Vizsgaértékelés", desktop["Name[hu]"]
assert desktop["Icon"] == "vizsga", desktop["Icon"]
command = [word for word in shlex.split(desktop["Exec"]) if not re.fullmatch(r"%[fFuUick]", word)]
subprocess.run(command, check=True)
PY
[ "$(cat "$unpacked/opened")" = /usr/share/vizsga/vizsga.html ] ||
  { echo "the menu entry opened $(cat "$unpacked/opened")"; exit 1; }
# Removed, the package leaves none of its files behind.
installed=$(dpkg -L vizsga | while read -r path; do [ -d "$path" ] || echo "$path"; done)
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y vizsga
left=$(while read -r path; do [ ! -e "$path" ] || echo "$path"; done <<<"$installed")
[ -z "$left" ] || { echo "removed, the package left $left"; exit 1; }
[ ! -e /usr/share/vizsga ] || { echo "removed, the package left /usr/share/vizsga"; exit 1; }

echo "-- the RPMs: rpmlint, the .deb's files, dependencies, the program on its example"
lint=$(rpmlint -c packaging/rpmlint.toml "$artifacts"/*.rpm)
grep -q ' 0 errors, 0 warnings' <<<"$lint" || { echo "$lint"; echo "rpmlint is not clean"; exit 1; }
for pair in x86_64:amd64 aarch64:arm64; do
  rpm=$artifacts/vizsga-${version}-1.${pair%:*}.rpm
  deb=$artifacts/vizsga_${version}_${pair#*:}.deb
  # Every file with its mode, as each package lists it.
  rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | grep -v '^d' |
    LC_ALL=C sort >"$unpacked/rpm-files"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $6 }' |
    LC_ALL=C sort >"$unpacked/deb-files"
  diff "$unpacked/deb-files" "$unpacked/rpm-files" || { echo "$rpm holds other files than $deb"; exit 1; }
  requires=$(rpm -qp --requires "$rpm")
  for library in libc.so.6 libstdc++.so.6; do
    grep -q "^$library" <<<"$requires" || { echo "$rpm does not require $library"; exit 1; }
  done
  root="$unpacked/rpm-${pair%:*}"
  mkdir "$root"
  rpm2cpio "$rpm" | (cd "$root" && cpio -idm --quiet)
  cmp "$page" "$root/usr/share/vizsga/vizsga.html"
  desktop-file-validate "$root/usr/share/applications/vizsga.desktop"
  case ${pair%:*} in
    x86_64) machine="x86-64" run=() ;;
    *) machine="ARM aarch64" run=(qemu-aarch64 -L /) ;;
  esac
  file -b "$root/usr/bin/vizsga" | grep -q "^ELF 64-bit LSB pie executable, $machine" ||
    { echo "$rpm: $(file -b "$root/usr/bin/vizsga")"; exit 1; }
  (cd "$root/usr/share/doc/vizsga/examples" && "${run[@]}" "$root/usr/bin/vizsga" >"$unpacked/rpm-report")
  cmp "$unpacked/rpm-report" "$root/usr/share/doc/vizsga/examples/expected-output.txt"
done

echo "-- the zip's program on the zip's example; on Windows every line end is CR LF"
export WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
cmake -E chdir "$unpacked" cmake -E tar xf "$PWD/$artifacts/vizsga-${version}-win64.zip"
folder="$unpacked/vizsga-${version}-win64"
(cd "$folder/examples" && "$wine" ../vizsga.exe >"$unpacked/zip-report")
sed '$!s/$/\r/' "$folder/examples/expected-output.txt" >"$unpacked/expected-crlf"
cmp "$unpacked/zip-report" "$unpacked/expected-crlf"

cmp "$page" "$folder/vizsga.html"

echo "-- what Windows shows of the program: its icon and its version resource, read back"
wrestool -l -t 14 "$folder/vizsga.exe" | grep -q group_icon || { echo "vizsga.exe has no icon"; exit 1; }
wrestool -x --raw -t 16 "$folder/vizsga.exe" >"$unpacked/version.res"
python3 - "$unpacked/version.res" "$version" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-16-le", "replace")
wanted = ["ProductName", "vizsga", "ProductVersion", sys.argv[2], "FileVersion",
          "vizsga \u2013 kilist\u00e1zza a sikeres vizsg\u00e1z\u00f3kat",
          "vizsga \u2013 list the entrants who passed", "Copyright (c) 2026 The vizsga maintainers",
          "040E04B0", "040904B0"]
missing = [w for w in wanted if w not in text]
sys.exit(f"the version resource lacks {missing}" if missing else 0)
PY

echo "-- the installer under wine, in a prefix of its own, upgrading an older version"
SOURCE_DATE_EPOCH=$(date -u -d "$(sed -n 's/^## \[[^]]*\] - \([0-9-]*\)$/\1/p' CHANGELOG.md | head -n 1)" +%s) \
  packaging/msi.sh "$folder" 0.9.0 "$unpacked/older.msi"
tests/msi_test.sh "$wine" "$artifacts/vizsga-${version}-x64.msi" "$unpacked/older.msi" "$folder"
unset WINEDEBUG

echo "-- the source archive builds and passes its tests with the README's commands, offline"
tar -C "$unpacked" -xzf "$artifacts/vizsga-${version}.tar.gz"
offline=()
unshare --net true 2>/dev/null && offline=(unshare --net)
(cd "$unpacked/vizsga-${version}" &&
 "${offline[@]}" bash -c 'cmake --preset dev && cmake --build --preset dev && ctest --preset dev')
echo "every artifact is as a user should get it"
