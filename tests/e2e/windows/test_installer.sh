#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own: a silent installation puts the
# zip's files into Program Files\Brikkon with a Start-menu entry and an entry in the list of
# programs; a silent uninstallation takes them all away again and leaves the player's scores
# (HKCU\Software\Velmoc\Brikkon) where they are.
# Usage: test_installer.sh [brikkon-<version>-windows-x86_64-setup.exe]
# Without an installer named, scripts/windows/dist.sh builds one (and its zip) into dist/. The zip
# beside the installer, when there is one, is what the installed files must match.
# Exit code 77 (skipped) when Wine or makensis is missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$root/tests/e2e/windows/need-wine.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "-- [${SECONDS}s] $*"; }

setup=${1:-}
if [[ -z "$setup" ]]; then
  note "building the installer"
  "$root/scripts/windows/dist.sh"
  setup=$(ls -t "$root"/dist/brikkon-*-windows-x86_64-setup.exe | head -n 1)
fi
setup=$(readlink -f "$setup")
[[ -f "$setup" ]] || fail "no installer at $setup"
version=$(basename "$setup")
version=${version#brikkon-}
version=${version%-windows-x86_64-setup.exe}
zip=${setup%-setup.exe}.zip

work=$(mktemp -d /tmp/brikkon-wine-installer.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Gecko or Mono prompts; no menu entries for the host's desktop from the installer's shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

note "making the Wine prefix"
# No persistent server: `wineserver -w` below waits for the server itself to end, which is how
# the uninstaller, finishing in the background, is waited for.
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"

c=$WINEPREFIX/drive_c
dir="$c/Program Files/Brikkon"
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brikkon.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brikkon'
scores_key='HKCU\Software\Velmoc\Brikkon'

# The value of Name under Key as `wine reg query` shows it ("" when there is none).
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v n="$2" '$1 == n && $2 ~ /^REG_/ { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'
}

# A player's table from an earlier game, in place before the installation.
wine reg add "$scores_key" /v Count /t REG_SZ /d 1 /f >/dev/null
wine reg add "$scores_key" /v Name1 /t REG_SZ /d Ada /f >/dev/null
wine reg add "$scores_key" /v Score1 /t REG_SZ /d 1234 /f >/dev/null
[[ "$(reg_value "$scores_key" Name1)" == Ada ]] || fail "could not prepare the scores key"

note "installing silently: $(basename "$setup")"
wine "$setup" /S || fail "the installer exited with $?"
wineserver -w

[[ -f "$dir/brikkon.exe" ]] || fail "no brikkon.exe in $dir"
[[ -f "$dir/uninstall.exe" ]] || fail "no uninstaller in $dir"
for f in LICENSE.txt README-Windows.txt licenses/SDL2-LICENSE.txt licenses/SDL2_ttf-LICENSE.txt \
  licenses/FreeType-FTL.txt; do
  [[ -s "$dir/$f" ]] || fail "$f is not installed"
done
grep -q "FreeType Project" "$dir/README-Windows.txt" || fail "the README lacks the FreeType credit"
grep -q "Brikkon $version" "$dir/README-Windows.txt" || fail "the README does not name version $version"
if [[ -f "$zip" ]]; then
  note "comparing with $(basename "$zip")"
  mkdir "$work/zip"
  if command -v unzip >/dev/null; then
    (cd "$work/zip" && unzip -q "$zip")
  else
    python3 -m zipfile -e "$zip" "$work/zip"
  fi
  unpacked=$work/zip/$(basename "$zip" .zip)
  [[ -d "$unpacked" ]] || fail "the zip has no folder $(basename "$unpacked")"
  diff <(cd "$unpacked" && find . -type f | sort) \
    <(cd "$dir" && find . -type f ! -name uninstall.exe | sort) || fail "the installed files are not the zip's"
  (cd "$unpacked" && find . -type f) | while read -r f; do
    cmp -s "$unpacked/$f" "$dir/$f" || fail "$f differs from the zip's"
  done
fi

[[ -f "$shortcut" ]] || fail "no Start-menu entry at $shortcut"
grep -aqi 'brikkon.exe' "$shortcut" || fail "the Start-menu entry does not start brikkon.exe"

[[ "$(reg_value "$uninstall_key" DisplayName)" == Brikkon ]] || fail "Uninstall key: DisplayName"
[[ "$(reg_value "$uninstall_key" DisplayVersion)" == "$version" ]] || fail "Uninstall key: DisplayVersion"
[[ "$(reg_value "$uninstall_key" Publisher)" == Velmoc ]] || fail "Uninstall key: Publisher"
uninstall_string=$(reg_value "$uninstall_key" UninstallString)
[[ "$uninstall_string" == '"C:\Program Files\Brikkon\uninstall.exe"' ]] ||
  fail "Uninstall key: UninstallString is $uninstall_string"

note "uninstalling silently"
# The uninstaller copies itself away and finishes in the background: wait for every Wine process.
wine 'C:\Program Files\Brikkon\uninstall.exe' /S || fail "the uninstaller exited with $?"
wineserver -w

[[ ! -e "$dir" ]] || fail "left behind: $(cd "$dir" && find . | tr '\n' ' ')"
[[ ! -e "$shortcut" ]] || fail "the Start-menu entry is still there"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Uninstall key is still there"
[[ "$(reg_value "$scores_key" Count)" == 1 && "$(reg_value "$scores_key" Name1)" == Ada &&
  "$(reg_value "$scores_key" Score1)" == 1234 ]] || fail "the player's scores were not kept"
note "PASS"
