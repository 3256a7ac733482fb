#!/bin/sh
# Runs a command in a network namespace of its own: loopback, plus a veth holding 127.0.0.2/32
# because libwebrtc gathers no candidates when loopback is the only interface. Nothing leaves it.
set -eu
if [ "${TANDRO_IN_NETNS:-}" != 1 ]; then
    opts="--map-root-user --net"
    [ "$(id -u)" -eq 0 ] && opts="--net"
    # Where the kernel refuses namespaces the test is skipped (CTest's skip code), never run outside one.
    # shellcheck disable=SC2086
    if ! unshare $opts true 2>/dev/null; then
        echo "skipped: this kernel refuses network namespaces (unshare $opts)" >&2
        exit 77
    fi
    # shellcheck disable=SC2086
    exec env TANDRO_IN_NETNS=1 unshare $opts -- "$0" "$@"
fi
ip link set lo up
ip link add tdxv0 type veth peer name tdxv1
echo 1 >/proc/sys/net/ipv6/conf/tdxv0/disable_ipv6 2>/dev/null || true
echo 1 >/proc/sys/net/ipv6/conf/tdxv1/disable_ipv6 2>/dev/null || true
ip addr add 127.0.0.2/32 dev tdxv0
ip link set tdxv0 up
ip link set tdxv1 up
exec "$@"
