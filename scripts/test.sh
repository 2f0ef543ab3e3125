#!/usr/bin/env bash
# Sets up and builds, then runs the whole test suite: unit, window-level and end-to-end
# tests; the unit and window-level tests again under the address and undefined-behaviour
# sanitizers, and in a Release build with Debian's hardening flags; a bounded fuzzing run of
# the settings store; and the Debian package built, installed, started and removed
# (scripts/test-package.sh); and the same build, tests, window and package on a minimal Debian 13
# made with debootstrap (scripts/test-debian13.sh); the Windows version, x64 and x86: its libraries
# and the game cross-built, the unit and window-level tests run under Wine, the zip and the installer built,
# the installer and the installed game tested under Wine (scripts/windows/); the browser version:
# its libraries and the page built with Emscripten, played in headless Chromium (scripts/web/); and
# the benchmarks that set the game beside its floor, on the desktop and in the browser (they print
# their figures and fail only when they cannot run). Every build treats warnings as errors.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# The builds go through ccache once it is installed (setup.sh installs it; a fresh machine's first
# build is without it, and would find nothing cached anyway). Paths are taken relative to the clone,
# so a clone elsewhere finds what an earlier run compiled.
through_ccache() {
  if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  fi
}
# Each stage's time, printed as it ends and together at the end: where the command's time goes.
STAGE_NAMES=()
STAGE_SECONDS=()
STAGE_NAME=""
STAGE_START=$SECONDS
end_stage() {
  [[ -n "$STAGE_NAME" ]] || return 0
  local took=$((SECONDS - STAGE_START))
  STAGE_NAMES+=("$STAGE_NAME")
  STAGE_SECONDS+=("$took")
  printf '== %s: %dm%02ds\n' "$STAGE_NAME" $((took / 60)) $((took % 60))
  STAGE_NAME=""
}
# stage NAME [WHAT]: ends the stage before and starts NAME.
stage() {
  end_stage
  STAGE_NAME=$1
  STAGE_START=$SECONDS
  printf '== [%dm%02ds] %s%s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$1" "${2:+ ($2)}"
}
stage_summary() {
  end_stage
  local i
  echo "== stage times"
  for i in "${!STAGE_NAMES[@]}"; do
    printf '   %-28s %3dm%02ds\n' "${STAGE_NAMES[i]}" $((STAGE_SECONDS[i] / 60)) $((STAGE_SECONDS[i] % 60))
  done
  printf '   %-28s %3dm%02ds\n' "whole command" $((SECONDS / 60)) $((SECONDS % 60))
}
# Beside the stages, at the lowest priority, from the set-up on: the Debian 13 system is made,
# what its check needs installed and its build compiled into its ccache (the check itself runs at
# the end); the libraries the Windows and browser builds link statically are built (from scratch
# mostly configure checks, one at a time; from the cache, nothing), and then the Windows programs
# and the web page. They fill what the builds, clang-tidy and the real-time tests leave of the two
# cores; the Windows and browser stages find them made, or wait for them (the libraries under the
# cache's lock).
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
debian13_prepare=""
web_build=""
windows_build=""
asan_build=""
release_build=""
# A job beside and what it started (a build's compilers, a chroot's installs).
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill "$1" 2>/dev/null
}
stop_beside() {
  local job
  for job in "$debian13_prepare" "$web_build" "$windows_build" "$asan_build" "$release_build"; do
    [[ -n "$job" ]] && kill_tree "$job" && wait "$job" 2>/dev/null
  done
  return 0
}
# beside LOG COMMAND...: runs a command (or a function of this script) beside the stages, at the
# lowest priority, its output to LOG; BESIDE_JOB is the job's process.
beside() {
  local log=$1
  shift
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    "$@"
  ) >"$log" 2>&1 </dev/null &
  BESIDE_JOB=$!
}
trap 'stop_beside; stage_summary' EXIT

stage "set-up" "packages, the default build"
# The packages first, then the build through ccache: on a fresh machine ccache comes with them,
# and the null profile's build below compiles most of the same files with the same flags.
scripts/setup.sh --test --no-build
through_ccache
scripts/setup.sh --test

beside build/debian13-prepare.log $sudo scripts/test-debian13.sh --prepare
debian13_prepare=$BESIDE_JOB
beside build/web-beside.log scripts/web/dist.sh
web_build=$BESIDE_JOB
windows_builds() {
  scripts/windows/test-windows.sh --build-only build-windows
  scripts/windows/test-windows.sh --arch x86 --build-only build-windows-x86
}
beside build/windows-beside.log windows_builds
windows_build=$BESIDE_JOB

status=0
stage "style" "clang-format, clang-tidy, desktop entry"
scripts/style.sh || status=1

# The builds of the sanitizers' and release stages: configured here, compiled beside the end-to-end
# tests (which spend their time waiting on servers in real time) and the stages before theirs. Each
# stage builds again in the foreground: that finishes what is left and reports errors as usual.
configure_asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRIKKON_SANITIZE=ON -DBRIKKON_BENCH=OFF \
    -DBRIKKON_WERROR=ON >/dev/null
}
build_asan() { cmake --build build-asan -j"$(nproc)" --target unit_tests window_tests; }
# The flags the Debian package is built with (debian/rules), at -O3 where the optimiser looks deepest.
debflags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
configure_release() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBRIKKON_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$(debflags CPPFLAGS) $(debflags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(debflags LDFLAGS)" >/dev/null
}
build_release() { cmake --build build-release -j"$(nproc)"; }
# Waits for a build beside (its failure is the foreground build's to report).
finish_beside() { [[ -z "$1" ]] || wait "$1" || true; }

stage "tests" "unit, window, end-to-end"
ctest --test-dir build --output-on-failure -j2 -LE e2e || status=1
configure_asan
beside build/asan-beside.log build_asan
asan_build=$BESIDE_JOB
configure_release
beside build/release-beside.log build_release
release_build=$BESIDE_JOB
# An end-to-end test that fails runs once more (ctest prints both runs): they meet real servers
# and window managers in real time, and a rare miss of theirs (a sound server reshaping a sound's
# first milliseconds, a window manager still animating) is told apart from a fault, which fails twice.
ctest --test-dir build --output-on-failure -L e2e --repeat until-pass:2 || status=1

stage "sanitizers" "address, undefined: built and tested"
finish_beside "$asan_build"
asan_build=""
build_asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 -LE e2e || status=1

stage "null-profile" "no system of its own: built, unit and window-level tests"
if cmake -S . -B build-null -DBRIKKON_PLATFORM=null -DBUILD_TESTING=ON -DBRIKKON_BENCH=OFF -DBRIKKON_WERROR=ON \
  >/dev/null && cmake --build build-null -j"$(nproc)"; then
  ctest --test-dir build-null --output-on-failure -j2 -LE e2e || status=1
else
  status=1
fi

stage "release" "Debian's hardening flags: the game, tests and benchmarks"
finish_beside "$release_build"
release_build=""
if build_release; then
  ctest --test-dir build-release --output-on-failure -j2 -LE e2e || status=1
else
  status=1
fi

if [[ -x scripts/fuzz.sh ]]; then
  stage "fuzzing" "the settings store"
  scripts/fuzz.sh 60 || status=1
fi

stage "debian-package" "built, lintian, installed, started, removed"
scripts/test-package.sh || status=1

stage "windows" "cross-built for x64 and x86, tested under Wine, packaged, installed and played under Wine (64- and 32-bit prefixes)"
# The builds beside (libraries and programs) leave the stage what is left; it reports any failure.
finish_beside "$windows_build"
windows_build=""
windows_ok=1
scripts/windows/test-windows.sh build-windows || windows_ok=""
scripts/windows/test-windows.sh --arch x86 build-windows-x86 || windows_ok=""
if [[ -n "$windows_ok" ]] &&
  BRIKKON_DIST_EXE=build-windows/brikkon.exe BRIKKON_DIST_EXE_X86=build-windows-x86/brikkon.exe scripts/windows/dist.sh; then
  setup=$(ls -t dist/brikkon-*-windows-setup.exe | head -n 1)
  bash tests/e2e/windows/test_installer.sh "$setup" || status=1
  # Once more after a failure, as the Linux end-to-end tests above.
  bash tests/e2e/windows/test_wine_game.sh "$setup" || bash tests/e2e/windows/test_wine_game.sh "$setup" || status=1
  bash tests/e2e/windows/test_wine_game.sh --arch x86 "$setup" ||
    bash tests/e2e/windows/test_wine_game.sh --arch x86 "$setup" || status=1
else
  status=1
fi

stage "browser" "built with Emscripten, played in headless Chromium"
# The build beside (libraries and page) leaves the stage what is left; it reports any failure.
finish_beside "$web_build"
web_build=""
scripts/web/test-web.sh || status=1

# Nothing beside may run while the benchmarks measure: the Debian 13 system's preparation (and its
# ahead-of-time build) is waited for here, and a failure of it is told here.
if ! wait "$debian13_prepare"; then
  echo "-- making the Debian 13 system beside the stages failed; its log ends:"
  tail -n 20 build/debian13-prepare.log
fi
debian13_prepare=""

stage "benchmarks" "beside the floor: a bare SDL2 program (Linux, Wine x64 and x86), a blank page"
# The Linux and Wine benchmarks run at once, each printing when both are done: what they measure
# is each process's own (its CPU time, wake-ups and peak memory, alternating with its floor), and
# the programs sleep nearly all the time (well under 1 % of a core together), so neither disturbs
# the other's figures; each prints how busy the machine was meanwhile. The page's first load is a
# time: the browser's benchmark runs alone.
scripts/windows/perf-wine.sh build-windows build-windows-x86 >build/perf-wine.log 2>&1 &
perf_wine=$!
scripts/perf-floor.sh build-release/brikkon || status=1
wait "$perf_wine" || status=1
cat build/perf-wine.log
scripts/web/bench-web.sh --no-build || status=1

stage "debian-13" "built, tested, started and packaged in a debootstrapped system"
# A failed preparation was told before the benchmarks; the check makes or finishes the system itself.
$sudo scripts/test-debian13.sh || status=1

exit $status
