#!/usr/bin/env bash
# Builds the Debian package build-pkg/aeris_<version>_<architecture>.deb: the whole program in a
# build folder of its own (build-pkg, RelWithDebInfo as build/, so the compiler cache serves both;
# the package's executables are stripped), then CPack. Install it with
#   sudo apt install ./build-pkg/aeris_<version>_<architecture>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/deps.sh

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f build-pkg/CMakeCache.txt ]; then
  cmake -S . -B build-pkg "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Everything: the program folder is filled by several targets (the databases, the printed forms,
# the engine's templates, the manual and the worked example).
cmake --build build-pkg --parallel "$(nproc)"
rm -f build-pkg/aeris_*.deb
cpack -G DEB --config build-pkg/CPackConfig.cmake -B build-pkg
rm -rf build-pkg/_CPack_Packages
ls -l build-pkg/aeris_*.deb
