#!/usr/bin/env bash
# Makes every release artifact of the commit in hand into build/artifacts/:
#
#   vizsga_<version>_{amd64,arm64,armhf,i386}.deb   Debian packages
#   vizsga-<version>-1.{x86_64,aarch64}.rpm         Fedora and openSUSE packages
#   vizsga-<version>-win64.zip                      64-bit Windows
#   vizsga-<version>-x64.msi                        its installer
#   vizsga-<version>.html                           the page, for any browser
#   vizsga-<version>.tar.gz                         the source (git archive)
#   SHA256SUMS                                      their checksums
#
# The same commit gives the same bytes wherever, whenever and by whomever it
# is built: the file dates are the date of CHANGELOG.md's top entry (or
# SOURCE_DATE_EPOCH, if set), and neither the folder, the umask, the locale
# nor the time zone gets into any artifact.
#
# Needs what the presets need: Debian's cross compilers and the target's
# libraries through multiarch (libc6:arm64 and the like, for the packages'
# dependencies), mingw-w64, emscripten and git; wixl, msitools and faketime
# for the installer; rpm (rpmbuild) and rpmlint for the RPMs.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(vizsga VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
released=$(sed -n 's/^## \[[^]]*\] - \([0-9-]*\)$/\1/p' CHANGELOG.md | head -n 1)
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(date -u -d "$released" +%s)}"
# CPack gives the members of a .deb's ar archive the modes of the files it
# wrote, and a zip's DOS time is local time; everything else is fixed by the
# build itself.
umask 022
export TZ=UTC
out=build/artifacts
rm -rf "$out"
mkdir -p "$out"

# The page first: every package carries it, byte for byte.
echo "== web"
cmake --preset web >/dev/null
cmake --build --preset web
page=$PWD/build/web/vizsga.html
cp "$page" "$out/vizsga-${version}.html"

for preset in release linux-arm64 linux-armhf linux-i386; do
  echo "== $preset"
  cmake --preset "$preset" -DVIZSGA_PAGE="$page" >/dev/null
  cmake --build --preset "$preset" --target package
  cp "build/$preset/vizsga_${version}_"*.deb "$out/"
done

# The RPMs hold the same files as the .debs of their machines. rpmlint
# checks them as the two distributions do; packaging/rpmlint.toml explains
# the messages that cannot be mended, and any other fails the release.
for preset in release linux-arm64; do
  echo "== $preset, RPM"
  (cd "build/$preset" && cpack -G RPM)
  cp "build/$preset/vizsga-${version}-1."*.rpm "$out/"
done
if ! lint=$(rpmlint -c packaging/rpmlint.toml "$out"/*.rpm); then
  echo "$lint"; echo "rpmlint: the RPMs have errors"; exit 1
fi
if ! grep -q ' 0 errors, 0 warnings' <<<"$lint"; then
  echo "$lint"; echo "rpmlint: the RPMs have warnings"; exit 1
fi

echo "== windows"
cmake --preset windows -DVIZSGA_PAGE="$page" >/dev/null
cmake --build --preset windows --target package
cp "build/windows/vizsga-${version}-win64.zip" "$out/"

echo "== windows installer"
# The installer holds the zip's files, byte for byte.
unzipped=$(mktemp -d)
cmake -E chdir "$unzipped" cmake -E tar xf "$PWD/$out/vizsga-${version}-win64.zip"
packaging/msi.sh "$unzipped/vizsga-${version}-win64" "$version" "$out/vizsga-${version}-x64.msi"
rm -rf "$unzipped"

echo "== source"
# The commit's files with fixed modes, dated by the commit, gzipped with no
# name or time of its own.
git -c tar.umask=0022 archive --format=tar --prefix="vizsga-${version}/" HEAD |
  gzip -9n >"$out/vizsga-${version}.tar.gz"

# In byte order: a glob sorts by the locale's collation, which differs
# from builder to builder.
(cd "$out" && printf '%s\n' vizsga* | LC_ALL=C sort | xargs -d '\n' sha256sum -- >SHA256SUMS &&
 cat SHA256SUMS)
