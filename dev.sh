#!/usr/bin/env bash
# Corvane HD developer entry point; ./dev.sh alone prints the commands.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${CORVANE_BUILD_DIR:-$ROOT/build}

# What the build, the tests and the demo use. qt6-websockets-dev is there because the HTTP
# server module's CMake package asks for it; qt6-webengine-dev for the web views to come;
# clang-14 and its runtime for the fuzz targets; clang-format-14 for the format check; xvfb for
# the test that reads back a real window.
# The generators of committed resources in tools/ need more (imagemagick, icu-devtools);
# install those by hand to run them.
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-networkauth-dev qt6-httpserver-dev
  qt6-websockets-dev qt6-webengine-dev
  libsecret-1-dev libxml2-dev libsqlite3-dev sqlite3 libicu-dev libssl-dev
  fonts-noto-cjk fonts-noto-color-emoji gnome-keyring dbus-daemon dbus-bin
  libgtest-dev libbenchmark-dev xvfb
  clang-14 libclang-rt-14-dev clang-format-14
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

# build [cmake configure options...]: configures $BUILD once with the options, then builds
# (the targets in BUILD_TARGETS when set, everything otherwise).
build() {
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  # Paths relative to the checkout, so every clone shares one cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
  if [ ! -f "$BUILD/build.ninja" ]; then
    echo "First build in $BUILD: this takes a few minutes; later builds redo only what changed."
    cmake --log-level=WARNING -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
  fi
  local targets=()
  [ -n "${BUILD_TARGETS:-}" ] && targets=(--target ${BUILD_TARGETS})
  cmake --build "$BUILD" -j "${CORVANE_JOBS:-$(nproc)}" "${targets[@]}"
}

SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Address and undefined sanitizers with GCC; any report fails the test that caused it. Leaks
# are checked at every program's exit; tools/sanitizers/lsan.supp names the third-party
# libraries whose own leaks are not ours to mend.
build_sanitized() {
  BUILD=${CORVANE_SANITIZE_BUILD_DIR:-$ROOT/build-asan}
  build -DCMAKE_CXX_FLAGS="$SANITIZE_FLAGS" -DCMAKE_C_FLAGS="$SANITIZE_FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS=suppressions=$ROOT/tools/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

# libFuzzer needs clang; the libraries under test get coverage and sanitizer instrumentation.
fuzz() {
  local seconds=${1:-60}
  BUILD=${CORVANE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
  local flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  BUILD_TARGETS=corvane_fuzzers build -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCORVANE_FUZZ=ON
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  local failed=0 target name corpus
  for target in "$BUILD"/fuzz/bin/*; do
    name=$(basename "$target")
    # New inputs go to a scratch folder; the committed seeds stay as they are.
    corpus=$BUILD/fuzz/corpus/$name
    mkdir -p "$corpus"
    echo "== $name (${seconds}s)"
    if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
         -dict="$ROOT/fuzz/xml.dict" -artifact_prefix="$BUILD/fuzz/$name-" -print_final_stats=1 \
         "$corpus" "$ROOT/fuzz/corpus/$name" 2>"$BUILD/fuzz/$name.log"; then
      failed=1
      tail -n 60 "$BUILD/fuzz/$name.log"
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$BUILD/fuzz/$name.log" | tail -n 2 || true
  done
  return $failed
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

usage() {
  cat <<EOF
usage: $0 <command> [arguments]
  run [options]      install what is missing, build the application and the stand-in, start
                     the stand-in and the application
                     (--portrait, --screenshot FILE [--screenshot-delay S])
  test [ctest args]  install what is missing, build everything, run the test suite headless
                     (e.g. -L storage, -R name)
  test --sanitize [ctest args]
                     the same suite built with address and undefined sanitizers (leaks
                     checked) in build-asan/
  fuzz [seconds]     build the fuzz targets with clang-14 and its sanitizers in build-fuzz/,
                     run each for the given time (default 60)
  bench              install what is missing, build everything, run every benchmark
                     (bench/run-all.sh; its environment: RUNS, ONLY, KEEP, IDLE_SECONDS)
  build              install what is missing, build everything
  deps               install what is missing
Environment: CORVANE_JOBS (parallel jobs), CORVANE_BUILD_DIR (default ./build),
CORVANE_SANITIZE_BUILD_DIR (default ./build-asan), CORVANE_FUZZ_BUILD_DIR (default ./build-fuzz).
EOF
}

cmd=${1:-}; shift || true
case "$cmd" in
  deps)  need_packages ;;
  build) need_packages; build ;;
  test)
    need_packages
    if [ "${1:-}" = --sanitize ]; then shift; build_sanitized; else build; fi
    run_tests "$@" ;;
  fuzz)  need_packages; fuzz "$@" ;;
  bench) need_packages; build; exec "$ROOT/bench/run-all.sh" "$BUILD" ;;
  # Only what the demo runs: no tests, benchmarks or fuzz targets.
  run)   need_packages; BUILD_TARGETS="corvane-hd corvane-service" build
         exec "$ROOT/tools/demo.sh" "$BUILD" "$@" ;;
  ""|help|-h|--help) usage ;;
  *) usage >&2; exit 2 ;;
esac
