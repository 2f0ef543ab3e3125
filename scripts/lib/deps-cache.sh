# Sourced by the scripts that build the libraries a program links statically from Debian's own
# source packages (scripts/windows/build-deps.sh, scripts/web/build-deps.sh): the cache they are
# kept in, its keys and lock, the sources fetched with an apt of its own, and the logged steps.
#
# The caller sets deps_name (its messages' prefix), then:
#   deps_cache_open <cache folder> <key>   prints the prefix and exits when it is complete; else
#                                          takes the key's lock and sets prefix, scratch, staged
#   deps_fetch_sources <package=version>…  fetches and unpacks them into $scratch/src (src_of finds one)
#   deps_build <package> <options>…        configures, builds and installs one with the options
#                                          in common and its own
#   deps_licences                          adds FreeType's licences, checks all are there
#   deps_cache_close <record>              writes the record as the prefix's .complete, moves it in place
#
# A prefix lives in a cache outside the clone (${BRIKKON_CACHE:-/var/cache/brikkon}/<name>/) under
# a key the caller makes of the source versions, its compilers' versions and its scripts'
# contents: a second run finds it and returns at once; changing any of them builds anew beside
# the old one. A build runs under a lock (two runs never build the same key twice) in a scratch
# folder beside the cache, installed through DESTDIR under the final path and renamed into place
# only once complete, so an interrupted build never leaves a half-filled prefix behind.

debian_suite=bookworm
debian_mirror=${BRIKKON_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

say() { echo "$deps_name: $*" >&2; }

# The prefix of key in the cache folder: printed (and the script ends) when it is complete.
deps_cache_open() {
  local cache=$1 key=$2
  prefix="$cache/$key"
  if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
  fi
  mkdir -p "$cache"
  exec 9>"$cache/$key.lock"
  flock 9
  # Another run may have finished it while this one waited for the lock.
  if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
  fi
  # Holding the lock, any scratch folder of this key is a killed run's: clear it.
  rm -rf "$cache/.build-$key".*
  scratch=$(mktemp -d "$cache/.build-$key.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  trap 'exit 130' INT TERM HUP
  log="$scratch/log"
  stage="$scratch/stage"
  staged="$stage$prefix"
}

# Everything goes to the log; on failure its tail tells why.
run() {
  if ! "$@" >>"$log" 2>&1; then
    say "failed: $*"
    tail -n 40 "$log" >&2
    exit 1
  fi
}

# Our own apt: a deb-src list, lists and archives in the scratch folder, downloads as root (the
# folder is not the sandbox user's), no dpkg status needed to fetch sources. The system's apt
# sources and lists are neither read for this nor changed.
deps_fetch_sources() {
  local apt_dir="$scratch/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
  echo "deb-src [signed-by=$debian_keyring] $debian_mirror $debian_suite main" >"$apt_dir/sources.list"
  local apt_opts=(-q
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache::archives=$apt_dir/archives"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "Dir::State::status=/dev/null"
    -o "APT::Sandbox::User=root")
  say "fetching sources ($debian_suite)"
  run apt-get "${apt_opts[@]}" update
  mkdir -p "$scratch/src"
  (cd "$scratch/src" && run apt-get "${apt_opts[@]}" source "$@")
}

# The unpacked source folder of a package.
src_of() {
  local dirs=("$scratch/src/$1"-[0-9]*/)
  [[ -d "${dirs[0]}" ]] || {
    say "no unpacked source for $1"
    exit 1
  }
  echo "${dirs[0]%/}"
}

# Configures, builds and installs the package name with the caller's options ("${common[@]}")
# and its own (the rest of the arguments). Installed under the final path through DESTDIR
# ($staged): the files carrying the prefix (pkg-config files, sdl2-config, CMake packages) name
# where the prefix ends up, and the staged tree is then renamed there.
deps_build() {
  local name=$1 dir
  dir=$(src_of "$name")
  shift
  say "building $name"
  run cmake -S "$dir" -B "$scratch/build-$name" "${common[@]}" "$@"
  run cmake --build "$scratch/build-$name" -j "$(nproc)"
  run env DESTDIR="$stage" cmake --install "$scratch/build-$name"
}

# The licence texts travel with the libraries, for whatever ships them: SDL2 and SDL2_ttf
# install theirs in share/licenses/; FreeType's (its choice of licences, and the FreeType
# licence it is shipped under here) are added beside them.
deps_licences() {
  mkdir -p "$staged/share/licenses/freetype"
  cp "$(src_of freetype)/LICENSE.TXT" "$(src_of freetype)/docs/FTL.TXT" "$staged/share/licenses/freetype/"
  local f
  for f in SDL2/LICENSE.txt SDL2_ttf/LICENSE.txt freetype/FTL.TXT; do
    [[ -f "$staged/share/licenses/$f" ]] || {
      say "licence text missing: $f"
      exit 1
    }
  done
}

# Marks the staged prefix complete with the record, moves it into place and prints it.
deps_cache_close() {
  printf '%s\n' "$1" >"$staged/.complete"
  rm -rf "$prefix"
  mv "$staged" "$prefix"
  say "built in $SECONDS s"
  echo "$prefix"
}
