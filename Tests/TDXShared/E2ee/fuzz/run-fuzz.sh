#!/bin/sh
# Builds the message-parser fuzz target with clang's libFuzzer and runs it for a short while.
# Fails when the fuzzer finds a crash, a sanitizer report or a broken round trip; exits 77
# (skipped) only when clang is not installed.
# usage: run-fuzz.sh <source root> <work dir> [seconds]
set -eu

root=$1
work=$2
seconds=${3:-20}

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
    echo "run-fuzz: clang++ is not installed; skipping"
    exit 77
fi

core="$root/Sources/TDXShared/E2ee"
here="$root/Tests/TDXShared/E2ee/fuzz"
seeds="$root/Tests/Fixtures/e2ee-corpus"
binary="$work/fuzz_e2ee_messages"
sources="$here/fuzz_e2ee_messages.cpp $core/TextCodec.cpp $core/JsonValue.cpp $core/Messages.cpp"

mkdir -p "$work/corpus" "$work/artifacts"

stale=1
if [ -x "$binary" ]; then
    stale=0
    for f in $sources "$core/TextCodec.h" "$core/JsonValue.h" "$core/Messages.h"; do
        [ "$f" -nt "$binary" ] && stale=1
    done
fi
if [ "$stale" -eq 1 ]; then
    # shellcheck disable=SC2086
    "$cxx" -std=c++2b -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$core" $sources -o "$binary"
fi

# New finds go to the work corpus; the committed seeds are only read.
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -error_exitcode=1 -timeout_exitcode=1 -dict="$here/e2ee.dict" -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 "$work/corpus" "$seeds"
