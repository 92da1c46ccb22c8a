#!/usr/bin/env bash
# One entry point for setting up, building, running and testing Kelvane.
#   scripts/kelvane.sh run [FOLDER]   install what is missing, build, start Kelvane
#   scripts/kelvane.sh test           install what is missing, build, run every test
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev python3
  qt6-base-dev qt6-base-dev-tools libgl-dev
  zlib1g-dev liblzma-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev libfreetype-dev libfontconfig-dev
  libmpg123-dev libavcodec-dev libsdl2-dev lame
  xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-noto-core
  dpkg-dev file desktop-file-utils appstream shared-mime-info
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

case "${1:-}" in
  run)
    shift
    install_missing
    build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # The help file ships with the program; the install step records where it is.
    "$root/build/app/kelvane" --register-help "$root/docs/help/index.html" >/dev/null 2>&1 || true
    exec "$root/build/app/kelvane" "$@"
    ;;
  test)
    install_missing
    werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=$werror
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" -LE fuzz
    # Fuzz targets: every reader of outside bytes, instrumented, for a bounded time.
    cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKELVANE_FUZZ=ON \
      -DKELVANE_FUZZ_SECONDS="${KELVANE_FUZZ_SECONDS:-30}" >/dev/null
    cmake --build "$root/build-fuzz" --target kelvane_fuzzers -j "$(nproc)"
    # Each target runs on one core for its time: as many at once as there are cores.
    ctest --test-dir "$root/build-fuzz" --output-on-failure -L fuzz -j "$(nproc)"
    ;;
  *)
    echo "usage: scripts/kelvane.sh run [FOLDER] | test" >&2
    exit 2
    ;;
esac
