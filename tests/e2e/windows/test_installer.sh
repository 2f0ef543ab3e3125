#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own, with the player's scores in the
# registry (HKCU\Software\Velmoc\Brikkon) from the start:
# - it asks for no administrator's rights (its manifest runs it as the one who starts it), and a
#   silent installation goes to the player's own %LOCALAPPDATA%\Programs\Brikkon, with the
#   Start-menu entry and the entry in the list of programs under the player's profile and
#   HKEY_CURRENT_USER, nothing for the machine's other users;
# - over an older installation while the game runs, a silent upgrade and a silent uninstallation
#   both stop with exit code 3 and a message, changing nothing; once the game is closed the
#   upgrade replaces every file and removes those the new version no longer ships, keeping the
#   player's own (a portable copy's Brikkon.reg);
# - the uninstallation removes every file of the program, its entries, and no score;
# - /ALLUSERS installs into Program Files\Brikkon with the entries for every user (HKLM), and its
#   uninstaller takes them away again.
# Usage: test_installer.sh [brikkon-<version>-windows-setup.exe]
# Without an installer named, scripts/windows/dist.sh builds one (and the zips) into dist/. The
# x86_64 zip beside the installer, when there is one, is what the installed files must match (the
# prefix is a 64-bit Windows; tests/e2e/windows/test_wine_game.sh --arch x86 installs the x86
# program on a 32-bit one).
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
  setup=$(ls -t "$root"/dist/brikkon-*-windows-setup.exe | head -n 1)
fi
setup=$(readlink -f "$setup")
[[ -f "$setup" ]] || fail "no installer at $setup"
version=$(basename "$setup")
version=${version#brikkon-}
version=${version%-windows-setup.exe}
zip=$(dirname "$setup")/brikkon-$version-windows-x86_64.zip

work=$(mktemp -d /tmp/brikkon-wine-installer.XXXXXX)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
use_64bit_wine_tools
# No Gecko or Mono prompts; no menu entries for the host's desktop from the installer's shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

note "making the Wine prefix"
# No persistent server: `wineserver -w` below waits for the server itself to end, which is how
# the uninstaller, finishing in the background, is waited for.
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"

c=$WINEPREFIX/drive_c
# The player's folders, as Wine names them for this prefix.
localappdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
[[ "$localappdata" == [A-Z]:\\* && "$appdata" == [A-Z]:\\* ]] || fail "no user folders in the prefix"
user_win="$localappdata\\Programs\\Brikkon"
user_dir=$(winepath -u "$user_win" 2>/dev/null)
user_shortcut="$(winepath -u "$appdata" 2>/dev/null)/Microsoft/Windows/Start Menu/Programs/Brikkon.lnk"
all_dir="$c/Program Files/Brikkon"
all_shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brikkon.lnk"
uninstall_path='Software\Microsoft\Windows\CurrentVersion\Uninstall\Brikkon'
scores_key='HKCU\Software\Velmoc\Brikkon'

# The value of Name under Key as `wine reg query` shows it ("" when there is none).
reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v n="$2" '$1 == n && $2 ~ /^REG_/ { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
scores_kept() {
  [[ "$(reg_value "$scores_key" Count)" == 1 && "$(reg_value "$scores_key" Name1)" == Ada &&
    "$(reg_value "$scores_key" Score1)" == 1234 ]] || fail "the player's scores were not kept ($1)"
}

# check_installed DIR WINDOWS_DIR SHORTCUT ROOT: the zip's files, byte for byte, and nothing
# else of the program's in DIR; the Start-menu entry; the entry in the list of programs under
# ROOT (HKCU or HKLM).
check_installed() {
  local dir=$1 win=$2 shortcut=$3 key="$4\\$uninstall_path" f
  [[ -f "$dir/brikkon.exe" ]] || fail "no brikkon.exe in $dir"
  [[ -f "$dir/uninstall.exe" ]] || fail "no uninstaller in $dir"
  for f in LICENSE.txt README-Windows.txt licenses/SDL2-LICENSE.txt licenses/SDL2_ttf-LICENSE.txt \
    licenses/FreeType-FTL.txt; do
    [[ -s "$dir/$f" ]] || fail "$f is not installed"
  done
  grep -q "FreeType Project" "$dir/README-Windows.txt" || fail "the README lacks the FreeType credit"
  grep -q "Brikkon $version" "$dir/README-Windows.txt" || fail "the README does not name version $version"
  if [[ -n "$unpacked" ]]; then
    # The installer's own files beside them: the uninstaller and the list of what it installed;
    # and the player's own, which are not the installer's to touch.
    diff <(cd "$unpacked" && find . -type f | sort) \
      <(cd "$dir" && find . -type f ! -name uninstall.exe ! -name installed-files.txt ! -name 'Brikkon.reg*' | sort) ||
      fail "the installed files are not the zip's"
    while read -r f; do
      cmp -s "$unpacked/$f" "$dir/$f" || fail "$f differs from the zip's"
    done < <(cd "$unpacked" && find . -type f)
  fi
  [[ -f "$shortcut" ]] || fail "no Start-menu entry at $shortcut"
  grep -aqi 'brikkon.exe' "$shortcut" || fail "the Start-menu entry does not start brikkon.exe"
  [[ "$(reg_value "$key" DisplayName)" == Brikkon ]] || fail "$key: DisplayName"
  [[ "$(reg_value "$key" DisplayVersion)" == "$version" ]] || fail "$key: DisplayVersion"
  [[ "$(reg_value "$key" Publisher)" == Velmoc ]] || fail "$key: Publisher"
  [[ "$(reg_value "$key" InstallLocation)" == "$win" ]] || fail "$key: InstallLocation"
  [[ "$(reg_value "$key" UninstallString)" == "\"$win\\uninstall.exe\"" ]] ||
    fail "$key: UninstallString is $(reg_value "$key" UninstallString)"
}

# A player's table from an earlier game, in place before the installation.
wine reg add "$scores_key" /v Count /t REG_SZ /d 1 /f >/dev/null
wine reg add "$scores_key" /v Name1 /t REG_SZ /d Ada /f >/dev/null
wine reg add "$scores_key" /v Score1 /t REG_SZ /d 1234 /f >/dev/null
scores_kept "before the installation"

unpacked=""
if [[ -f "$zip" ]]; then
  note "unpacking $(basename "$zip") to compare with"
  mkdir "$work/zip"
  if command -v unzip >/dev/null; then
    (cd "$work/zip" && unzip -q "$zip")
  else
    python3 -m zipfile -e "$zip" "$work/zip"
  fi
  unpacked=$work/zip/$(basename "$zip" .zip)
  [[ -d "$unpacked" ]] || fail "the zip has no folder $(basename "$unpacked")"
fi

note "the installer asks for no administrator's rights"
grep -aq 'requestedExecutionLevel level="asInvoker"' "$setup" ||
  fail "the installer's manifest does not run it as the one who starts it"

note "installing silently for the player: $(basename "$setup")"
wine "$setup" /S || fail "the installer exited with $?"
wineserver -w
check_installed "$user_dir" "$user_win" "$user_shortcut" HKCU
[[ ! -e "$all_dir" && ! -e "$all_shortcut" ]] || fail "the installation for one player wrote for every user"
has_key "HKLM\\$uninstall_path" && fail "the installation for one player has an entry under HKLM"

note "an older version's installation, and the game running"
# What an older version left: a file this one no longer ships, on the installation's list, and
# other contents in the files it still ships; a portable copy's scores beside the program.
printf 'an older library\r\n' >"$user_dir/OldLibrary.dll"
printf 'an older licence\r\n' >"$user_dir/licenses/OldLibrary-LICENSE.txt"
printf '\\OldLibrary.dll\r\n\\licenses\\OldLibrary-LICENSE.txt\r\n' >>"$user_dir/installed-files.txt"
printf 'an older README\r\n' >>"$user_dir/README-Windows.txt"
printf 'older' >>"$user_dir/brikkon.exe"
wine reg add "HKCU\\$uninstall_path" /v DisplayVersion /t REG_SZ /d 0.9 /f >/dev/null
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\r\n"Count"="1"\r\n"Name1"="Bea"\r\n"Score1"="77"\r\n' \
  >"$user_dir/Brikkon.reg"
cp -a "$user_dir" "$work/older"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
SDL_AUDIODRIVER=dummy wine "$user_win\\brikkon.exe" >"$work/game.log" 2>&1 &
game_pid=$!
end=$((SECONDS + 60))
until xdotool search --onlyvisible --name '^Brikkon$' >/dev/null 2>&1; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended at its start: $(cat "$work/game.log")"
  ((SECONDS < end)) || fail "the game's window did not open within 60 s"
  sleep 0.2
done

# unchanged WHAT: the installation is still the older one, whole.
unchanged() {
  diff -r -x Brikkon.reg.lock "$work/older" "$user_dir" >/dev/null ||
    fail "$1 changed the installation: $(diff -rq -x Brikkon.reg.lock "$work/older" "$user_dir")"
  [[ "$(reg_value "HKCU\\$uninstall_path" DisplayVersion)" == 0.9 ]] || fail "$1 changed the entry in the list of programs"
  [[ -f "$user_shortcut" ]] || fail "$1 removed the Start-menu entry"
  scores_kept "$1"
}

note "a silent upgrade while the game runs"
status=0
wine "$setup" /S 2>"$work/setup.err" || status=$?
((status == 3)) || fail "the installer exited with $status, not 3 (the game runs)"
grep -q "^Brikkon is running: close the game" "$work/setup.err" || fail "the installer did not say why: $(cat "$work/setup.err")"
unchanged "the installer"

note "a silent uninstallation while the game runs"
# Run in place (_?=): an uninstaller run as the list of programs runs it copies itself away and
# its first process ends at once, with no exit code to read.
status=0
wine "$user_win\\uninstall.exe" /S "_?=$user_win" 2>"$work/uninstall.err" || status=$?
((status == 3)) || fail "the uninstaller exited with $status, not 3 (the game runs)"
grep -q "^Brikkon is running: close the game" "$work/uninstall.err" || fail "the uninstaller did not say why: $(cat "$work/uninstall.err")"
unchanged "the uninstaller"

note "the game closed (as its close box does), then the upgrade"
wine taskkill /im brikkon.exe >/dev/null 2>&1 || fail "taskkill found no game to close"
status=0
wait "$game_pid" || status=$?
game_pid=""
((status == 0)) || fail "the game ended with $status"
# The game has written its options into the portable copy's file, beside the scores.
grep -aq Bea <(iconv -f UTF-16LE -t UTF-8 "$user_dir/Brikkon.reg" 2>/dev/null || cat "$user_dir/Brikkon.reg") ||
  fail "the game lost the portable copy's scores"
cp "$user_dir/Brikkon.reg" "$work/portable.reg"
wine "$setup" /S || fail "the installer exited with $?"
wineserver -w
[[ ! -e "$user_dir/OldLibrary.dll" && ! -e "$user_dir/licenses/OldLibrary-LICENSE.txt" ]] ||
  fail "the upgrade left the files the older version shipped"
check_installed "$user_dir" "$user_win" "$user_shortcut" HKCU
cmp -s "$work/portable.reg" "$user_dir/Brikkon.reg" || fail "the upgrade changed the portable copy's Brikkon.reg"
scores_kept "the upgrade"

note "uninstalling silently"
# The uninstaller copies itself away and finishes in the background: wait for every Wine process.
wine "$user_win\\uninstall.exe" /S || fail "the uninstaller exited with $?"
wineserver -w
# Only the player's own file stays, and the folder for it.
left=$(cd "$user_dir" && find . -type f ! -name 'Brikkon.reg*' | tr '\n' ' ')
[[ -z "$left" ]] || fail "left behind: $left"
cmp -s "$work/portable.reg" "$user_dir/Brikkon.reg" || fail "the uninstaller removed or changed Brikkon.reg"
[[ ! -e "$user_shortcut" ]] || fail "the Start-menu entry is still there"
has_key "HKCU\\$uninstall_path" && fail "the entry in the list of programs is still there"
scores_kept "the uninstallation"

note "installing silently for every user (/ALLUSERS)"
wine "$setup" /S /ALLUSERS || fail "the installer exited with $?"
wineserver -w
check_installed "$all_dir" 'C:\Program Files\Brikkon' "$all_shortcut" HKLM
has_key "HKCU\\$uninstall_path" && fail "the installation for every user has an entry under HKCU"
[[ ! -e "$user_dir/brikkon.exe" && ! -e "$user_shortcut" ]] || fail "the installation for every user wrote for the player"

note "uninstalling it silently"
wine 'C:\Program Files\Brikkon\uninstall.exe' /S || fail "the uninstaller exited with $?"
wineserver -w
[[ ! -e "$all_dir" ]] || fail "left behind: $(cd "$all_dir" && find . | tr '\n' ' ')"
[[ ! -e "$all_shortcut" ]] || fail "the Start-menu entry is still there"
has_key "HKLM\\$uninstall_path" && fail "the entry in the list of programs is still there"
scores_kept "the uninstallation for every user"
note "PASS"
