#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix of its own:
#
#   tests/msi_test.sh WINE NEW.msi OLD.msi PAYLOAD
#
# Installs NEW.msi, checks the installed files against PAYLOAD (the Windows
# zip's folder), the Start-menu entry that opens the page, the machine PATH,
# and the example's report from a new command prompt that finds vizsga on
# the PATH, then removes it: the files, the menu entry, the entry in
# Programs and Features and the PATH entry must be gone. Then OLD.msi, an
# older version of the same package, and NEW.msi over it: one entry of
# each kind must remain.
set -euo pipefail
wine=$1
new=$2
old=$3
payload=$(cd "$4" && pwd)
# Wine's menu builder would copy the Start menu into this machine's own
# desktop menus.
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d WINEPREFIX
WINEPREFIX=$(mktemp -d)
trap '"${wine%/*}/wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/vizsga"
failures=0
check() { # what, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

"$wine" wineboot -i >/dev/null 2>&1
cp "$new" "$drive/new.msi"
cp "$old" "$drive/old.msi"

machinePath() {
  "$wine" reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH |
    tr -d '\r' | sed -n 's/.*REG_[A-Z_]*SZ[[:space:]]*//p'
}
# The folder, as [INSTALLDIR] writes it, with its final backslash or without.
inPath() { machinePath | tr ';' '\n' | grep -ciE '^C:\\Program Files\\vizsga\\?$' || true; }
onPath() { test "$(inPath)" -ge 1; }
entries() { "$wine" uninstaller --list | tr -d '\r' | grep -c 'vizsga' || true; }
# A value of the entry in Programs and Features (DisplayVersion, Publisher).
entry() {
  local code
  code=$("$wine" uninstaller --list | tr -d '\r' | sed -n 's/^\({[^}]*}\)|||vizsga$/\1/p')
  "$wine" reg query "HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\\$code" /v "$1" |
    tr -d '\r' | sed -n 's/.*REG_[A-Z_]*SZ[[:space:]]*//p'
}
# The Start-menu entries: the installer is per machine, so Windows puts
# the entry in the common Start menu; wine 8 gives even a per-machine
# install the user's, so both are looked in.
menuEntries() {
  find "$drive/ProgramData" "$drive/users" -path '*/Start Menu/Programs/*.lnk' 2>/dev/null |
    grep -ci 'vizsga' || true
}
# The entry is named as the page calls itself, and its target is the
# installed page (the link's local path, as the shell link format holds it).
opensPage() {
  local link
  link=$(find "$drive/ProgramData" "$drive/users" -path '*/Start Menu/Programs/Vizsgaértékelés.lnk' |
    head -n 1)
  [ -n "$link" ] && grep -qaF 'C:\Program Files\vizsga\vizsga.html' "$link"
}
newVersion=$(msiinfo export "$new" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')
[ -n "$newVersion" ] || { echo "no ProductVersion in $new"; exit 1; }

# A fresh install.
check "it installs" "$wine" msiexec /i 'C:\new.msi' /qn
check "one entry in Programs and Features" test "$(entries)" = 1
check "the entry names its version" test "$(entry DisplayVersion)" = "$newVersion"
check "the entry names its publisher" test "$(entry Publisher)" = "The vizsga maintainers"
for file in vizsga.exe vizsga.html README.md LICENSE.txt CHANGELOG.md examples/input.txt \
  examples/expected-output.txt; do
  check "installed $file equals the zip's" cmp -s "$payload/$file" "$folder/$file"
done
check "the machine PATH holds the folder" onPath
check "one Start-menu entry" test "$(menuEntries)" = 1
check "the Start-menu entry opens the installed page" opensPage

# A new command prompt, in a folder that holds only the example's input.txt.
# wine's cmd exits 0 even for an unknown command, so the bytes decide. Wine
# gives a process the registry's environment when its session starts, so
# the session is ended first, as a user who logs in again.
"${wine%/*}/wineserver" -k 2>/dev/null || true
exam=$(mktemp -d)
cp "$payload/examples/input.txt" "$exam/"
(cd "$exam" && "$wine" cmd /c vizsga >"$exam/report" 2>/dev/null) || true
sed '$!s/$/\r/' "$payload/examples/expected-output.txt" >"$exam/expected"
check "cmd /c vizsga gives the example's report" cmp -s "$exam/report" "$exam/expected"
rm -rf "$exam"

check "it is removed" "$wine" msiexec /x 'C:\new.msi' /qn
check "its files are gone" test ! -e "$folder/vizsga.exe"
check "no entry is left" test "$(entries)" = 0
check "no Start-menu entry is left" test "$(menuEntries)" = 0
# wine leaves the separator behind: the entry is what counts.
offPath() { ! onPath; }
check "the PATH entry is gone" offPath

# An upgrade: the newer version replaces the older one in place. (After
# it, wine's cmd stops at the empty entry that the older one's separator
# leaves in PATH, so the prompt was tested above.)
check "the older version installs" "$wine" msiexec /i 'C:\old.msi' /qn
check "the newer one installs over it" "$wine" msiexec /i 'C:\new.msi' /qn
check "one entry after the upgrade" test "$(entries)" = 1
check "the entry is the newer version" test "$(entry DisplayVersion)" = "$newVersion"
check "the machine PATH holds the folder once" test "$(inPath)" = 1
check "one Start-menu entry after the upgrade" test "$(menuEntries)" = 1
check "the upgraded one is removed" "$wine" msiexec /x 'C:\new.msi' /qn
check "nothing is left of either" test "$(entries)" = 0 -a ! -e "$folder/vizsga.exe" -a "$(menuEntries)" = 0

echo "$failures failed"
[ "$failures" -eq 0 ]
