#!/usr/bin/env bash
# Nothing above the platform sees SDL, the operating system or the display server: the engine
# (src/engine) includes only the standard library and its own headers; the game (src/game) and the
# program (src/Brikkon.cpp) only the standard library, the engine's and the game's headers, the
# platform subsystems' public headers (src/platform/*/include/) and the assets' (assets/include/).
# The compilers would find more (the system's headers are always on their path), so the includes
# are read here. Exits non-zero, naming each file and line, on any other include.
set -euo pipefail
cd "$(dirname "$0")/.."

# The C++ standard library's headers by their C++ names (the C library's <stdio.h> forms are
# left out: <cstdio> is the game's way, and <unistd.h> and the like must not pass for them).
standard=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
  csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
  execution expected filesystem format forward_list fstream functional future initializer_list iomanip
  ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
  numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
  syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
  utility valarray variant vector version "
standard=$(tr -s ' \n' '  ' <<<"$standard")

status=0
# check LAYER FOLDERS... -- FILES...: each "..." include of FILES names a header in one of FOLDERS.
check() {
  local layer=$1
  shift
  local folders=()
  while [[ $1 != -- ]]; do
    folders+=("$1")
    shift
  done
  shift
  local file number line name found folder
  local include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
  for file in "$@"; do
    number=0
    while IFS= read -r line || [[ -n $line ]]; do
      number=$((number + 1))
      [[ $line =~ $include ]] || continue
      name=${BASH_REMATCH[2]}
      if [[ ${BASH_REMATCH[1]} == '<' ]]; then
        [[ $standard == *" $name "* ]] && continue
        echo "$file:$number: <$name> is not a C++ standard library header: the $layer includes no other system header" >&2
        status=1
        continue
      fi
      found=0
      for folder in "${folders[@]}"; do
        [[ -f $folder/$name ]] && found=1 && break
      done
      ((found)) && continue
      echo "$file:$number: \"$name\" is none of the headers the $layer may include (${folders[*]})" >&2
      status=1
    done <"$file"
  done
}

shopt -s nullglob
check engine src/engine -- src/engine/*.cpp src/engine/*.h
check game src/game src/engine src/platform/*/include assets/include -- src/game/*.cpp src/game/*.h src/Brikkon.cpp
if ((status)); then
  echo "layers: the engine and the game reach the system only through the platform's public headers" >&2
fi
exit $status
