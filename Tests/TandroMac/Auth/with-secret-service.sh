#!/bin/sh
# Runs a test program against a private Secret Service: its own D-Bus session and a fresh,
# unlocked gnome-keyring in a temporary home. Exits 77 (skipped) only when the tools are missing.
set -eu

if [ "${1:-}" != "--inside" ]; then
    command -v dbus-run-session >/dev/null 2>&1 || { echo "skip: dbus-run-session is not installed"; exit 77; }
    command -v gnome-keyring-daemon >/dev/null 2>&1 || { echo "skip: gnome-keyring-daemon is not installed"; exit 77; }
    exec dbus-run-session -- sh "$0" --inside "$@"
fi
shift

home="$(mktemp -d "${TMPDIR:-/tmp}/tandro-keyring-XXXXXX")"
trap 'kill "${GNOME_KEYRING_PID:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A service the bus starts on demand gets the temporary home too, never the user's own.
dbus-update-activation-environment HOME XDG_DATA_HOME XDG_RUNTIME_DIR

# An empty password leaves no collection on a headless machine; a random one is never reused.
password="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
eval "$(printf '%s' "$password" | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
unset password

# The daemon answers before it holds the Secret Service's name on the bus; a test that asked
# sooner would have the bus start a second, locked keyring. Wait for the name.
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
tries=0
until owned; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
        echo "the keyring daemon did not take the Secret Service's name in 20 s" >&2
        exit 1
    fi
    sleep 0.1
done

export TANDRO_KEYRING_DIR="$XDG_DATA_HOME/keyrings"
"$@"
