#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
# Sourced by ./run and ./test.
# What the window and orvika-cli need to build and run (./run installs these
# alone): the compiler and build tools, Qt, Eigen and pugixml for the core,
# and the fonts the pictures are drawn with.
ORVIKA_PACKAGES=(g++ cmake ninja-build ccache qt6-base-dev qt6-charts-dev qt6-svg-dev libgl-dev
  libeigen3-dev libpugixml-dev fonts-liberation)
# What only the tests, the benchmarks, the Python module, the browser page and
# the packaging need (./test installs these too). The configure of a build
# without them leaves those parts out.
ORVIKA_TEST_PACKAGES=(libgtest-dev libbenchmark-dev
  librsvg2-bin desktop-file-utils appstream man-db groff-base dpkg-dev fakeroot file locales parallel
  pybind11-dev python3-dev python3-numpy python3-pytest python3-xarray
  emscripten node-acorn nodejs chromium)
# What only the tests need beyond the build: clang and its runtime for
# the fuzz targets' build (the test fuzz_targets_build, fuzz/run-fuzzer).
ORVIKA_TEST_PACKAGES=(clang libclang-rt-dev)

# How long to wait for another package installation to finish, in seconds.
ORVIKA_LOCK_WAIT=${ORVIKA_LOCK_WAIT:-600}

# True while some process holds the file: apt and dpkg lock it with fcntl, flock(1) with
# flock, and each keeps it open while it holds the lock. /proc/locks lists both kinds
# where the kernel shows them; open descriptors are looked at as well.
orvika_file_locked() {
  [ -e "$1" ] || return 1
  local dev ino id fd
  if [ -r /proc/locks ] && dev=$(stat -L -c %d "$1") && ino=$(stat -L -c %i "$1"); then
    id=$(printf '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$ino")
    grep -q " $id " /proc/locks && return 0
  fi
  for fd in /proc/[0-9]*/fd/*; do
    [ "$fd" -ef "$1" ] && return 0
  done 2>/dev/null
  return 1
}

# Waits while another apt or dpkg run holds the package manager's lock, saying so,
# and gives up after ORVIKA_LOCK_WAIT seconds.
orvika_wait_for_dpkg_lock() {
  local lock=/var/lib/dpkg/lock-frontend waited=0
  while orvika_file_locked "$lock"; do
    if [ "$waited" -eq 0 ]; then
      echo "Waiting for another package installation to finish (the lock $lock is held), up to ${ORVIKA_LOCK_WAIT} s..."
    fi
    if [ "$waited" -ge "$ORVIKA_LOCK_WAIT" ]; then
      echo "error: the package manager's lock $lock is still held after ${ORVIKA_LOCK_WAIT} s; finish the other installation and try again" >&2
      return 1
    fi
    sleep 2
    waited=$((waited + 2))
  done
  [ "$waited" -eq 0 ] || echo "The lock is free after ${waited} s; installing."
}

orvika_install_deps() {
  local missing=()
  local p
  for p in "${ORVIKA_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "error: packages ${missing[*]} are missing and there is no root access (run as root or install sudo)" >&2
      return 1
    fi
  fi
  orvika_wait_for_dpkg_lock || return 1
  # apt itself also waits, should another run take the lock in between.
  local wait=(-o "DPkg::Lock::Timeout=$ORVIKA_LOCK_WAIT")
  "${sudo[@]}" apt-get "${wait[@]}" update -qq || { echo "error: apt-get update failed" >&2; return 1; }
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait[@]}" install -y -qq "${missing[@]}" >/dev/null \
    || { echo "error: apt-get install ${missing[*]} failed" >&2; return 1; }
}

# The browser page's test drives the system's chromium through puppeteer-core
# (web/test/package.json, locked): installed by npm ci whenever the lock
# file changed since the last install, from npm's cache when it has the
# packages; no browser is downloaded.
orvika_install_web_deps() {
  local dir=web/test
  [ -f "$dir/package-lock.json" ] || return 0
  # npm comes with the machine's Node.js (Debian's npm package would replace it).
  command -v npm >/dev/null 2>&1 || { echo "error: npm is missing: the page's test needs Node.js with npm" >&2; return 1; }
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    echo "Installing the page test's npm packages in $dir"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund --loglevel=error) \
      || { echo "error: npm ci in $dir failed" >&2; return 1; }
  fi
}

# Configures the given folder with the given options: the first time, and
# again whenever the options differ from the last configuration's.
orvika_configure() {
  local dir=$1; shift
  # The defaults are passed every time, so an option dropped since the last
  # run goes back to its default instead of staying in the cache.
  # ORVIKA_BUILD_TESTS (ON unless the caller says otherwise) goes in the same
  # place every time, so ./run and ./test on the same folder ask for the same.
  set -- -DORVIKA_BUILD_GUI=ON "-DORVIKA_BUILD_TESTS=${ORVIKA_BUILD_TESTS:-ON}" "$@"
  local stamp="$dir/.orvika-options"
  local wanted
  wanted=$(printf '%s\n' "$@")
  if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" || { echo "error: configuring the build in $dir failed" >&2; return 1; }
    mkdir -p "$dir" && printf '%s' "$wanted" > "$stamp.tmp" && mv "$stamp.tmp" "$stamp"
  fi
}

# The value of a boolean option in the given folder's CMake cache, or the
# default where the folder has none.
orvika_cached_option() {
  local value
  value=$(sed -n "s/^$2:BOOL=//p" "$1/CMakeCache.txt" 2>/dev/null)
  echo "${value:-$3}"
}

# Builds into the given folder; ORVIKA_TARGETS (space-separated) limits the
# build to those targets. Remaining arguments are configure options.
orvika_build() {
  local dir=$1; shift
  orvika_configure "$dir" "$@" || return 1
  local targets=()
  local t
  for t in ${ORVIKA_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}" || { echo "error: the build in $dir failed" >&2; return 1; }
}
