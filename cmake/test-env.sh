#!/bin/sh
# Makes each test's own HOME and XDG_RUNTIME_DIR afresh: test-env.sh <root> <file of test names>.
# One CTest run at a time in a build folder: a second one's start empties the first one's folders.
set -eu
root=$1
names=$2
rm -rf "$root" || true
mkdir -p "$root"
sed -n "s|^\(..*\)\$|$root/\1/home|p" "$names" | xargs -r -d '\n' mkdir -p
sed -n "s|^\(..*\)\$|$root/\1/run|p" "$names" | xargs -r -d '\n' mkdir -p -m 700
