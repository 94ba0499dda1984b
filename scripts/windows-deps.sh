#!/usr/bin/env bash
# Builds the libraries of the Windows build for Windows, static, with the
# mingw-w64 toolchain (cmake/mingw-w64-x86_64.cmake), into one prefix that
# the "windows" preset uses (build/windows-deps):
#   SDL2        from Debian's source package (Debian ships no mingw build)
#   GoogleTest  and GoogleMock, from Debian's /usr/src/googletest
#   FLTK 1.3.8  from its release tarball, checked against its SHA-256
# A library is built again only when its stamp (its version and checksum,
# its build options, the toolchain file and the compiler) has changed; its
# previous files are removed first. Each step is timed.
#
# Usage: scripts/windows-deps.sh
#   WINDOWS_DEPS_PREFIX  the prefix (default: build/windows-deps)
#   FLTK_SOURCE          the FLTK tarball (default: the release tarball in
#                        ../shared/deps/ beside the repository)
#   JOBS                 parallel build jobs (default: 6)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sdl2_version=2.26.5+dfsg-1
fltk_version=1.3.8
fltk_sha256=135b5e713676126fc569aebd4e073c02146e00ef1eafc01aac2ab599641c877b

prefix=${WINDOWS_DEPS_PREFIX:-$root/build/windows-deps}
work=$prefix.work
stamps=$prefix/stamps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-6}

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# The release tarballs lie in ../shared/deps beside the repository; a git
# worktree elsewhere finds them beside its main checkout.
shared_deps() {
  local dir=$root/../shared/deps common
  if [ ! -d "$dir" ] && common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
    dir=$(dirname "$common")/../shared/deps
  fi
  echo "$dir"
}
fltk_source=${FLTK_SOURCE:-$(shared_deps)/fltk-$fltk_version-source.tar.gz}

# Steps' times, reported at the end.
report=()
timed() {
  local what=$1 start=$SECONDS
  shift
  "$@" || return
  report+=("$what: $((SECONDS - start)) s")
}

# What a build depends on beyond its sources: the same stamp, the same build.
toolchain_stamp() {
  echo "toolchain $(sha256sum <"$toolchain" | cut -d' ' -f1)"
  echo "compiler $(x86_64-w64-mingw32-g++-posix --version | head -n1)"
}

up_to_date() {  # NAME STAMP
  [ -f "$stamps/$1" ] && [ "$(cat "$stamps/$1")" = "$2" ]
}

# Removes what the library's last build installed, so that no file of an
# older version stays in the prefix.
uninstall() {  # NAME
  local manifest=$stamps/$1.files
  [ -f "$manifest" ] || return 0
  tr '\n' '\0' <"$manifest" | xargs -0 rm -f
  rm -f "$manifest" "$stamps/$1"
}

# Configures, builds and installs one CMake project into the prefix, then
# records its stamp and its installed files.
cmake_install() {  # NAME STAMP SOURCE_DIR [CMAKE_ARGS...]
  local name=$1 stamp=$2 source=$3
  shift 3
  local build=$work/$name/build
  timed "$name: configure" cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/$name/configure.log" 2>&1 ||
    { cat "$work/$name/configure.log" >&2; return 1; }
  timed "$name: build and install" cmake --build "$build" --target install --parallel "$jobs" \
    >"$work/$name/build.log" 2>&1 || { tail -n 50 "$work/$name/build.log" >&2; return 1; }
  mkdir -p "$stamps"
  cp "$build/install_manifest.txt" "$stamps/$name.files"
  echo "$stamp" >"$stamps/$name"
  rm -rf "${work:?}/$name"
}

start_library() {  # NAME: a fresh work folder, nothing of the last build
  uninstall "$1"
  rm -rf "${work:?}/$1"
  mkdir -p "$work/$1"
}

# apt-get source needs a deb-src entry: Debian's own archive entries again,
# as deb-src, in a file of our own.
add_deb_src() {
  local list=/etc/apt/sources.list.d/vtrsetuptest-deb-src.sources entries
  entries=$(awk -v RS= -v ORS='\n\n' '
    /(^|\n)Types:([^\n]*[ \t])?deb([ \t][^\n]*)?(\n|$)/ && /debian-archive-keyring/ &&
    !/(^|\n)Enabled:[ \t]*no/ {
      gsub(/(^|\n)#[^\n]*/, "")
      sub(/Types:[^\n]*/, "Types: deb-src")
      print
    }' /etc/apt/sources.list.d/*.sources)
  if [ -z "$entries" ]; then
    echo "windows-deps: no Debian archive entry (deb822, Signed-By the Debian archive keyring) in /etc/apt/sources.list.d to make a deb-src entry of" >&2
    return 1
  fi
  printf '%s' "$entries" | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get update -q >/dev/null
}

fetch_sdl2() {
  if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'; then
    add_deb_src
  fi
  # apt checks the source files against the archive's signed index.
  (cd "$work/sdl2" && apt-get source -q --only-source "libsdl2=$sdl2_version" >fetch.log 2>&1) ||
    { cat "$work/sdl2/fetch.log" >&2; return 1; }
}

sdl2() {
  local options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
  local stamp
  stamp=$(echo "sdl2 $sdl2_version ${options[*]}"; toolchain_stamp)
  if up_to_date sdl2 "$stamp"; then report+=("sdl2: up to date"); return; fi
  start_library sdl2
  timed "sdl2: apt-get source" fetch_sdl2
  cmake_install sdl2 "$stamp" "$work/sdl2/libsdl2-${sdl2_version%-*}" "${options[@]}"
}

googletest() {
  local version options=(-DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)
  local stamp
  version=$(dpkg-query -W -f='${Version}' googletest)
  stamp=$(echo "googletest $version ${options[*]}"; toolchain_stamp)
  if up_to_date googletest "$stamp"; then report+=("googletest: up to date"); return; fi
  start_library googletest
  cmake_install googletest "$stamp" /usr/src/googletest "${options[@]}"
}

fltk() {
  if [ ! -f "$fltk_source" ]; then
    echo "windows-deps: the FLTK $fltk_version release tarball is missing: $fltk_source" >&2
    echo "  (it belongs in ../shared/deps/ beside the repository; FLTK_SOURCE=PATH names another)" >&2
    return 1
  fi
  local sum
  sum=$(sha256sum <"$fltk_source" | cut -d' ' -f1)
  if [ "$sum" != "$fltk_sha256" ]; then
    echo "windows-deps: $fltk_source is not the FLTK $fltk_version release:" >&2
    echo "  its SHA-256 is $sum, expected $fltk_sha256; not building it" >&2
    return 1
  fi
  local options=(-DOPTION_USE_GL=OFF -DFLTK_BUILD_TEST=OFF -DOPTION_BUILD_SHARED_LIBS=OFF
                 -DOPTION_USE_SYSTEM_ZLIB=OFF -DOPTION_USE_SYSTEM_LIBPNG=OFF
                 -DOPTION_USE_SYSTEM_LIBJPEG=OFF)
  local stamp
  stamp=$(echo "fltk $fltk_version sha256 $sum ${options[*]}"; toolchain_stamp)
  if up_to_date fltk "$stamp"; then report+=("fltk: up to date"); return; fi
  start_library fltk
  timed "fltk: unpack" tar -xzf "$fltk_source" -C "$work/fltk"
  cmake_install fltk "$stamp" "$work/fltk/fltk-$fltk_version" "${options[@]}"
}

mkdir -p "$prefix"
total=$SECONDS
sdl2
googletest
fltk
rmdir "$work" 2>/dev/null || true
printf '%s\n' "${report[@]}" "windows-deps: $prefix ready in $((SECONDS - total)) s"
