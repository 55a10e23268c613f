#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
# Sourced by ./run and ./test.
ORVIKA_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-charts-dev libgl-dev
  fonts-liberation libgtest-dev libbenchmark-dev)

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
  "${sudo[@]}" apt-get update -qq || { echo "error: apt-get update failed" >&2; return 1; }
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null \
    || { echo "error: apt-get install ${missing[*]} failed" >&2; return 1; }
}

# Configures the given folder with the given options: the first time, and
# again whenever the options differ from the last configuration's.
orvika_configure() {
  local dir=$1; shift
  # The defaults are passed every time, so an option dropped since the last
  # run goes back to its default instead of staying in the cache.
  set -- -DORVIKA_BUILD_GUI=ON -DORVIKA_BUILD_TESTS=ON "$@"
  local stamp="$dir/.orvika-options"
  local wanted
  wanted=$(printf '%s\n' "$@")
  if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" || { echo "error: configuring the build in $dir failed" >&2; return 1; }
    mkdir -p "$dir" && printf '%s' "$wanted" > "$stamp.tmp" && mv "$stamp.tmp" "$stamp"
  fi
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
