#!/usr/bin/env bash
# Checks the artifacts of packaging/release.sh as a user gets them:
#
#   packaging/check-release.sh [ARTIFACTS]     (default: build/artifacts)
#
# Every artifact is there and matches SHA256SUMS; each .deb is lintian-clean,
# hardened, with dependencies found by dpkg-shlibdeps; the amd64 package,
# installed with apt (as root), runs its example and shows both manuals; the
# zip's program runs its example under wine with CR LF line ends and shows
# its version resource; the installer installs, upgrades and uninstalls
# under wine; the source archive builds and passes its tests offline.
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
for want in "vizsga_${version}_"{amd64,arm64,armhf,i386}.deb "vizsga-${version}-win64.zip" \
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

echo "-- the amd64 package installed: its program on its example, its man pages"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
  "./$artifacts/vizsga_${version}_amd64.deb"
(cd /usr/share/doc/vizsga/examples && vizsga >"$unpacked/deb-report")
cmp "$unpacked/deb-report" /usr/share/doc/vizsga/examples/expected-output.txt
warnings=""
for page in man1/vizsga.1.gz hu/man1/vizsga.1.gz; do
  warnings+=$(man --warnings -l "/usr/share/man/$page" 2>&1 >/dev/null)
done
warnings+=$(mandoc -T lint -W style man/vizsga.1 man/hu/vizsga.1 2>&1 || true)
[ -z "$warnings" ] || { echo "$warnings"; echo "a man page has warnings"; exit 1; }
# The Hungarian page is the one shown in a Hungarian locale.
shown=$(LC_ALL=C.UTF-8 MANPAGER=cat man -L hu vizsga 2>/dev/null)
grep -qF "KILÉPÉSI ÁLLAPOT" <<<"$shown" || { echo "man -L hu vizsga: $shown"; exit 1; }
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y vizsga

echo "-- the zip's program on the zip's example; on Windows every line end is CR LF"
export WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
cmake -E chdir "$unpacked" cmake -E tar xf "$PWD/$artifacts/vizsga-${version}-win64.zip"
folder="$unpacked/vizsga-${version}-win64"
(cd "$folder/examples" && "$wine" ../vizsga.exe >"$unpacked/zip-report")
sed '$!s/$/\r/' "$folder/examples/expected-output.txt" >"$unpacked/expected-crlf"
cmp "$unpacked/zip-report" "$unpacked/expected-crlf"

echo "-- what Windows shows of the program: its version resource, read back"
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
