#!/usr/bin/env bash
# Builds every PELKAN package from the committed tree into dist/: the amd64
# .deb, the static tarballs for x86-64 and aarch64 Linux, the Windows zip,
# and SHA256SUMS beside them. It refuses a tree with uncommitted changes, so
# that every package is made from the one commit it names, and builds from a
# fresh copy of that commit, so that nothing left in the tree gets in.
#
#   tools/release.sh
#
# Needs, on an x86-64 Debian machine: cmake g++ dpkg-dev file groff
# g++-aarch64-linux-gnu g++-mingw-w64-x86-64-posix. JOBS sets the build's
# parallel jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "$(git status --porcelain)" ]; then
  echo "tools/release.sh: the tree has uncommitted changes; commit or stash them first:" >&2
  git status --short >&2
  exit 1
fi
version=$(sed -n 's/^project(pelkan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
commit=$(git rev-parse --short HEAD)
if ! git describe --exact-match --tags HEAD 2>/dev/null | grep -qx "v$version"; then
  echo "note: $commit is not tagged v$version; these packages are not a release yet"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"
git archive HEAD | tar -x -C "$work/source"

# package  build folder  what CMake is given besides the package's kind
builds=(
  "deb build-deb -DPELKAN_STATIC=OFF"
  "tgz build-tgz"
  "tgz build-tgz-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake"
  "zip build-zip -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake"
)
rm -rf dist
mkdir dist
for build in "${builds[@]}"; do
  read -r kind folder settings <<< "$build"
  echo "== $folder: the $kind package of PELKAN $version ($commit)"
  # shellcheck disable=SC2086  # settings are words for CMake
  cmake -S "$work/source" -B "$work/$folder" -DPELKAN_PACKAGE="$kind" -DPELKAN_TESTS=OFF \
        $settings > "$work/$folder.log" || { cat "$work/$folder.log"; exit 1; }
  cmake --build "$work/$folder" -j"${JOBS:-2}" --target package >> "$work/$folder.log" ||
    { tail -n 40 "$work/$folder.log"; exit 1; }
  find "$work/$folder" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \) \
       -exec cp {} dist/ \;
done
(cd dist && sha256sum -- *.deb *.tar.gz *.zip > SHA256SUMS)
echo "== dist/"
ls -l dist
