#!/usr/bin/env bash
# Tandro's one entry point: setup | build | run | test | bench.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="${TANDRO_BUILD_DIR:-$ROOT/build}"
JOBS="$(nproc 2>/dev/null || echo 4)"

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-httpserver-dev qt6-svg-dev qt6-websockets-dev qt6-l10n-tools
    qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev libqt6sql6-sqlite libgl-dev libxkbcommon-dev
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick qml6-module-qtquick-controls
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtquick-shapes qml6-module-qtquick-dialogs
    libbenchmark-dev xvfb xauth dbus-x11 gnome-keyring libsecret-tools curl
    clang libclang-rt-14-dev
)

say() { printf 'tandro: %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

cmd_setup() {
    local missing=()
    local pkg
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    say "installing ${#missing[@]} packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

cmd_build() {
    if [ ! -f "$BUILD/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${TANDRO_BUILD_TYPE:-RelWithDebInfo}" "$@"
    fi
    cmake --build "$BUILD" -j "$JOBS"
}

# Starts tandro-service on a free loopback port; sets SERVICE_PID and SERVICE_BASE.
start_service() {
    local data="${XDG_DATA_HOME:-$HOME/.local/share}/tandro-service"
    mkdir -p "$data"
    local out
    out="$(mktemp)"
    "$BUILD/bin/tandro-service" --port 0 --db "$data/demo.sqlite" --seed demo >"$out" 2>&1 &
    SERVICE_PID=$!
    local i
    for i in $(seq 1 100); do
        SERVICE_BASE="$(sed -n 's/^tandro-service: listening on //p' "$out")"
        if [ -n "$SERVICE_BASE" ]; then
            rm -f "$out"
            return 0
        fi
        if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
            cat "$out" >&2
            rm -f "$out"
            say "the stand-in service did not start"
            exit 1
        fi
        sleep 0.1
    done
    say "the stand-in service did not answer in time"
    exit 1
}

cmd_run() {
    cmd_setup
    cmd_build
    start_service
    trap 'kill "$SERVICE_PID" 2>/dev/null || true' EXIT
    trap 'exit 130' INT TERM
    say "stand-in service at $SERVICE_BASE"
    local status=0
    TANDRO_API_BASE="$SERVICE_BASE" no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}" \
        "$BUILD/bin/tandro" "$@" || status=$?
    return "$status"
}

cmd_test() {
    cmd_setup
    cmd_build
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" "$@"
}

cmd_bench() {
    cmd_setup
    cmd_build
    local found=0
    local b
    for b in "$BUILD"/bench/*; do
        [ -x "$b" ] || continue
        found=1
        say "benchmark $(basename "$b")"
        "$b"
    done
    [ "$found" -eq 1 ] || say "no benchmarks built"
}

case "${1:-}" in
    setup) shift; cmd_setup "$@" ;;
    build) shift; cmd_setup; cmd_build "$@" ;;
    run) shift; cmd_run "$@" ;;
    test) shift; cmd_test "$@" ;;
    bench) shift; cmd_bench "$@" ;;
    *)
        echo "usage: $0 setup|build|run|test|bench" >&2
        exit 2
        ;;
esac
