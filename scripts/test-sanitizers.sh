#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitizers/ and runs the whole suite there: a use of freed or half-destroyed memory,
# undefined behaviour or memory of ours never freed fails the run. The packages come from the
# set-up of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitizers -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitizers -j"$(nproc)"
# Leaks are reported: a test program (or a program it starts) that ends with memory of ours still
# allocated fails. The engine and Qt are not built with the sanitizers, and what they keep until
# the process ends is theirs: the suppression file names only their libraries and functions. It is
# handed over as a copy anyone can read, since some tests run as another user.
suppressioni="$(mktemp)"
trap 'rm -f "$suppressioni"' EXIT
cp scripts/lsan-suppressions.txt "$suppressioni"
chmod 0644 "$suppressioni"
# intercept_tls_get_addr=0: the sanitizers' run-time of this compiler takes a block of a library's
# thread storage for one laid out as before glibc 2.25 whenever its address falls on a certain offset
# of a page, and its leak checker then dies at the end of the process ("Tracer caught signal 11")
# with no leak to report; which process meets it depends on nothing but where memory falls.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$suppressioni:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd build-sanitizers
# The package is made from the plain build only: one linked with the sanitizers' run-time libraries
# would rightly fail its check of the declared dependencies.
ctest --output-on-failure -j"$(nproc)" -E '^platform\.pacchetto$' "$@"
