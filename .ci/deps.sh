#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
# Sourced by ./run and ./test.
ORVIKA_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-charts-dev libgl-dev
  fonts-liberation libgtest-dev libbenchmark-dev locales)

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

# Configures (once) and builds into the given folder.
orvika_build() {
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" || { echo "error: configuring the build in $dir failed" >&2; return 1; }
  fi
  cmake --build "$dir" -j "$(nproc)" || { echo "error: the build in $dir failed" >&2; return 1; }
}
