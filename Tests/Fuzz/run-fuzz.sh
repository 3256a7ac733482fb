#!/bin/sh
# Builds one reader's fuzz target with clang's libFuzzer (under ASan and UBSan) beside the g++
# build, replays its seeds and runs it for a while. Each target is a folder here holding the
# harness, a `target` file naming the few sources of ours it needs, and its seeds.
# A target may use what the main build generated (its folder is two above the work dir, or
# TANDRO_FUZZ_BUILD): include folders and static libraries, uninstrumented like Qt.
# Fails on a crash, a hang over 1 s, a leak or a sanitizer report; exits 77 (skipped) only when
# clang is not installed.
# usage: run-fuzz.sh <source root> <work dir> <target> [seconds]
set -eu

root=$1
work=$2
name=$3
seconds=${4:-5}
build=${TANDRO_FUZZ_BUILD:-$work/../..}

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
    echo "run-fuzz: clang++ is not installed; skipping"
    exit 77
fi

here="$root/Tests/Fuzz/$name"
[ -f "$here/target" ] || { echo "run-fuzz: no target $name" >&2; exit 2; }

# What the target file may set.
sources=""   # our sources, relative to the root
includes=""  # include folders, relative to the root
moc=""       # headers of ours with Q_OBJECT, relative to the root
plain=""     # our sources clang's C++ library cannot take (std::expected): built uninstrumented by g++
built_includes="" # include folders of the main build, relative to it
built_archives="" # static libraries of the main build, relative to it
system_includes="" # include folders outside the tree with no pkg-config module, absolute
libs=""      # libraries with no pkg-config module, as linker flags
clang_flags="" # more flags for clang's objects (a check clang 14 cannot build for some code)
qt="Qt6Core" # pkg-config modules
max_len=8192
. "$here/target"

work="$work/$name"
binary="$work/fuzz_$name"
mkdir -p "$work/corpus" "$work/artifacts" "$work/moc"

all="$here/fuzz_$name.cpp $root/Tests/Fuzz/support/FuzzStubs.cpp"
for s in $sources; do all="$all $root/$s"; done
plains=""
for s in $plain; do plains="$plains $root/$s"; done
flags="-I$root/Tests/Fuzz/support -I$root/Sources/TandroMac/Base/Core"
for i in $includes; do flags="$flags -I$root/$i"; done
for i in $system_includes; do flags="$flags -isystem $i"; done
archives=""
for i in $built_includes; do flags="$flags -isystem $build/$i"; done
for a in $built_archives; do
    [ -f "$build/$a" ] || { echo "run-fuzz: $name needs $a of the main build: build it first" >&2; exit 2; }
    archives="$archives $build/$a"
done

# An object is built again when it is missing or older than its source, one of our headers or
# the target file; the binary when an object or a library is newer.
headers="$here/target"
for dir in $includes Tests/Fuzz/support; do
    for h in "$root/$dir"/*.h; do
        [ -e "$h" ] && headers="$headers $h"
    done
done
fresh() {
    [ -f "$1" ] && [ ! "$2" -nt "$1" ] || return 1
    for h in $headers; do
        [ "$h" -nt "$1" ] && return 1
    done
    return 0
}
mocs=""
for h in $moc; do
    out="$work/moc/moc_$(basename "$h" .h).cpp"
    [ -f "$out" ] && [ ! "$root/$h" -nt "$out" ] || /usr/lib/qt6/libexec/moc "$root/$h" -o "$out"
    mocs="$mocs $out"
done
# Each file compiles on its own, six at a time; then one link.
cflags="-std=c++2b -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cflags="$cflags $clang_flags -DQT_NO_DEBUG_OUTPUT $flags $(pkg-config --cflags $qt)"
objects="" pids="" running=0 relink=0
mkdir -p "$work/obj"
for f in $all $mocs $plains; do
    # Named by the path: two folders may hold files of one name.
    o="$work/obj/$(printf %s "${f#"$root"/}" | sed -e 's|^/||' -e 's|\.cpp$||' | tr / _).o"
    objects="$objects $o"
    fresh "$o" "$f" && continue
    relink=1
    case " $plains " in
    *" $f "*)
        # shellcheck disable=SC2086
        c++ -std=c++23 -g -O1 -fPIC -DQT_NO_DEBUG_OUTPUT $flags $(pkg-config --cflags $qt) -c "$f" -o "$o" & ;;
    *)
        # shellcheck disable=SC2086
        "$cxx" $cflags -c "$f" -o "$o" & ;;
    esac
    pids="$pids $!"
    running=$((running + 1))
    if [ "$running" -ge 6 ]; then
        for p in $pids; do wait "$p"; done
        pids="" running=0
    fi
done
for p in $pids; do wait "$p"; done
[ -x "$binary" ] || relink=1
for a in $archives; do
    [ "$a" -nt "$binary" ] && relink=1
done
if [ "$relink" -eq 1 ]; then
    # A link that fails must not leave the last binary to be run next time as if it were new.
    rm -f "$binary"
    # shellcheck disable=SC2086
    "$cxx" -fsanitize=fuzzer,address,undefined $objects $archives $(pkg-config --libs $qt) $libs -o "$binary.new"
    mv "$binary.new" "$binary"
fi

dict=""
[ -f "$here/$name.dict" ] && dict="-dict=$here/$name.dict"

# The committed seeds are replayed first; new finds go to the work corpus, never to the tree.
export QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2086
exec "$binary" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len="$max_len" \
    -error_exitcode=1 -timeout_exitcode=1 $dict -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 "$work/corpus" "$here/seeds"
