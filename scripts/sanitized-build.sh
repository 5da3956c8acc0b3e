#!/usr/bin/env bash
# Configures and builds the one sanitized build the tests and the fuzzers
# share, in build-sanitize/ (or $SANITIZE_BUILD_DIR): clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzers' coverage,
# the tests and the libFuzzer targets beside each other. One build instead
# of two: the libraries are compiled once, for the suite under the
# sanitizers and for the fuzz run. BUILD_TARGETS (space-separated) builds
# only those and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SANITIZE_BUILD_DIR:-build-sanitize}" scripts/build.sh -DCMAKE_CXX_COMPILER=clang++ \
  -DVORK_FUZZ=ON -DVORK_BENCH=OFF -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
