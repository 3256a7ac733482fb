#!/usr/bin/env bash
# Tandro's one entry point: setup | build | run | test | bench.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="${TANDRO_BUILD_DIR:-$ROOT/build}"
JOBS="${TANDRO_JOBS:-$(nproc 2>/dev/null || echo 4)}"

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
    libxss-dev
    dbus-daemon
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-pulseaudio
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

# Registers the "tandro:" link scheme for this user, opening links with this build. Never fails the run.
install_desktop_entry() {
    local apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
    local entry="$apps/tandro.desktop"
    mkdir -p "$apps" 2>/dev/null || return 0
    # Inside a quoted Exec argument: \ " ` $ are escaped, and % is doubled.
    local quoted
    quoted="$(printf '%s' "$BUILD/bin/tandro" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')"
    { cat "$ROOT/Sources/TandroMac/App/desktop/tandro.desktop" &&
        printf 'Exec="%s" %%u\n' "$quoted"; } >"$entry.tmp" 2>/dev/null &&
        mv -f "$entry.tmp" "$entry" 2>/dev/null || { rm -f "$entry.tmp"; return 0; }
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database "$apps" >/dev/null 2>&1 || true
    fi
    if command -v xdg-mime >/dev/null 2>&1; then
        xdg-mime default tandro.desktop x-scheme-handler/tandro >/dev/null 2>&1 || true
    fi
    return 0
}

cmd_run() {
    cmd_setup
    cmd_build
    install_desktop_entry || true
    start_service
    trap 'kill "$SERVICE_PID" 2>/dev/null || true' EXIT
    trap 'exit 130' INT TERM
    say "stand-in service at $SERVICE_BASE"
    local status=0
    TANDRO_API_BASE="$SERVICE_BASE" no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}" \
        "$BUILD/bin/tandro" "$@" || status=$?
    return "$status"
}

# The plain cores and the core state run once more under address and undefined-behaviour sanitizers.
SANITIZED_TESTS='^tst_(e2ee_.*|settings_store|log|app_state|sh_api|room_token|loopback_room|stage_layout|tile_layers|tile_layers_room|send_plan|platform_host_stats)$'

cmd_test() {
    cmd_setup
    cmd_build
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" "$@"
    if [ "$#" -eq 0 ] && [ "${TANDRO_NO_SANITIZE:-}" != 1 ]; then
        local asan="$BUILD-sanitize"
        if [ ! -f "$asan/build.ninja" ]; then
            cmake -S "$ROOT" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTANDRO_SANITIZE=ON >/dev/null
        fi
        local targets
        targets="$(ctest --test-dir "$BUILD" -N -R "$SANITIZED_TESTS" | sed -n 's/^ *Test *#[0-9]*: //p')"
        # shellcheck disable=SC2086
        cmake --build "$asan" -j "$JOBS" --target $targets
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
            ctest --test-dir "$asan" --output-on-failure -j "$JOBS" -R "$SANITIZED_TESTS"
    fi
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
