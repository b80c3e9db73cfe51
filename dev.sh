#!/usr/bin/env bash
# Corvane HD developer entry point.
#   ./dev.sh run     install what is missing, build, start the demo
#   ./dev.sh test    install what is missing, build, run the whole test suite headless
#   ./dev.sh build   build only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${CORVANE_BUILD_DIR:-$ROOT/build}

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-multimedia-dev
  qt6-networkauth-dev qt6-httpserver-dev qt6-websockets-dev qtkeychain-qt6-dev libsecret-1-dev
  libxml2-dev libsqlite3-dev sqlite3 libicu-dev icu-devtools
  fonts-noto-cjk fonts-noto-color-emoji gnome-keyring dbus dbus-daemon dbus-bin
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openssl libssl-dev ca-certificates
)

need_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local SUDO=()
    [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
    "${SUDO[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  # Paths relative to the checkout, so every clone shares one cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
  fi
  cmake --build "$BUILD" -j "${CORVANE_JOBS:-$(nproc)}"
}

run_tests() {
  export QT_QPA_PLATFORM=offscreen
  export CORVANE_SOURCE_DIR=$ROOT
  [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
  # A private session bus with a throw-away, unlocked keyring in a temporary folder, so the
  # credential-store tests use a real keyring and never the user's own.
  local keyhome
  keyhome=$(mktemp -d)
  trap 'rm -rf "$keyhome"' RETURN
  XDG_DATA_HOME=$keyhome dbus-run-session -- bash -c '
    if printf throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
      # The daemon forks before it owns the Secret Service name; wait for it, or the first
      # test would start a second daemon that reads a half-written keyring file.
      for _ in $(seq 1 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
             org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
          export CORVANE_REQUIRE_KEYRING=1
          break
        fi
        sleep 0.1
      done
    fi
    build=$0
    cd "$build" && ctest --output-on-failure -j "${CORVANE_JOBS:-$(nproc)}" --timeout 300 "$@"
  ' "$BUILD" "$@"
}

cmd=${1:-test}; shift || true
case "$cmd" in
  deps)  need_packages ;;
  build) need_packages; build ;;
  test)  need_packages; build; run_tests "$@" ;;
  run)   need_packages; build; exec "$ROOT/tools/demo.sh" "$BUILD" "$@" ;;
  *) echo "usage: $0 {run|test|build|deps}" >&2; exit 2 ;;
esac
