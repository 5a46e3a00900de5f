#!/usr/bin/env bash
# Makes the Windows installer from the Windows zip's folder:
#
#   packaging/msi.sh PAYLOAD VERSION OUT.msi
#
# PAYLOAD holds vizsga.exe, vizsga.html, README.md, LICENSE.txt,
# CHANGELOG.md and examples/, as the zip has them; the Start-menu entry's
# icon comes from packaging/icons. Needs Debian's wixl, msitools and faketime.
#
# wixl has no Environment element, so the PATH entry is added to the
# database afterwards with msibuild, with the two standard actions that
# write and remove it. The same inputs give the same bytes: the product
# code follows the version, the package code the contents, and the clock
# and the files' dates are SOURCE_DATE_EPOCH.
set -euo pipefail
payload=$(cd "$1" && pwd)
version=$2
out=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
here=$(cd "$(dirname "$0")" && pwd)
epoch=${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH to the release date}
# faketime reads its clock in local time.
export TZ=UTC

# A GUID made from a text, in the form of a name-based UUID (version 5).
guid() {
  local hex
  hex=$(printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F)
  printf '%s-%s-5%s-%s%s-%s\n' "${hex:0:8}" "${hex:8:4}" "${hex:13:3}" \
    "$(printf '%X' $(( (0x${hex:16:1} & 3) | 8 )))" "${hex:17:3}" "${hex:20:12}"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$payload/." "$work/"
cp "$here/icons/vizsga.ico" "$work/"

product=$(guid "vizsga product $version")
package=$(guid "vizsga package $version $(cd "$work" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum)")
find "$work" -exec touch -h -d "@$epoch" {} +
clock=(faketime -f "@$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')")

# wixl takes only relative sources, from the folder it runs in.
(cd "$work" && "${clock[@]}" wixl -a x64 -D Version="$version" -D ProductCode="$product" \
  -D Manufacturer="The vizsga maintainers" -o vizsga.msi "$here/vizsga.wxs")

# The folder appended to the system PATH on install (=, *), taken away on
# removal (-).
cat >"$work/Environment.idt" <<'IDT'
Environment	Name	Value	Component_
s72	l255	L255	s72
Environment	Environment
PATH	=-*PATH	[~];[INSTALLDIR]	Main
IDT
"${clock[@]}" msibuild "$work/vizsga.msi" -i "$work/Environment.idt"
"${clock[@]}" msibuild "$work/vizsga.msi" -q \
  "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)"
"${clock[@]}" msibuild "$work/vizsga.msi" -s "vizsga $version" "The vizsga maintainers" "x64;1033" "{$package}"
cp "$work/vizsga.msi" "$out"
