#!/usr/bin/env bash
# The C libraries the engine links, compiled for WebAssembly from Debian's own source packages and
# installed into DEPS/prefix. Each library is built once; its stamp file keeps it for later builds.
# Usage: host/web/deps.sh DEPS   (emcmake and apt-get on the PATH)
set -euo pipefail
deps="$(mkdir -p "$1" && cd "$1" && pwd)"
prefix="$deps/prefix"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
mkdir -p "$prefix" "$deps/src" "$deps/build"

# Source entries for apt-get source, made from the machine's own binary entries (same mirrors,
# suites and keys), in a private apt state so the system's apt set-up stays as it is.
apt_dir="$deps/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/none.list" -o "Dir::Etc::SourceParts=$apt_dir/sources"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
[[ "$(id -u)" == 0 ]] && apt_opts+=(-o "APT::Sandbox::User=root")
apt_ready() {
  [[ -f "$apt_dir/updated" ]] && return
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/none.list"
  # deb822 files: every stanza of Types: deb becomes one of Types: deb-src.
  local n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
      > "$apt_dir/sources/src$((n++)).sources"
  done
  # One-line files: "deb ..." lines become "deb-src ...".
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$apt_dir/sources/src$((n++)).list"
  done
  apt-get -q "${apt_opts[@]}" update > "$apt_dir/update.log" 2>&1 || {
    cat "$apt_dir/update.log" >&2
    return 1
  }
  touch "$apt_dir/updated"
}

# Unpacks a Debian source package (with Debian's patches) into src/NAME. A mirror may list a
# version it no longer has, so every listed version is tried, newest first.
fetch() {
  local name="$1" dir="$deps/src/$1"
  [[ -f "$dir/.unpacked" ]] && return
  apt_ready
  rm -rf "$dir" "$deps/src/dl-$name" && mkdir -p "$deps/src/dl-$name"
  local versions version ok=""
  versions="$(apt-cache "${apt_opts[@]}" showsrc "$name" | sed -n 's/^Version: //p' | sort -urV)"
  for version in $versions; do
    if (cd "$deps/src/dl-$name" && apt-get -q "${apt_opts[@]}" source --download-only "$name=$version") \
      > "$deps/src/dl-$name.log" 2>&1; then
      ok="$version"
      break
    fi
    rm -f "$deps/src/dl-$name"/*
  done
  [[ -n "$ok" ]] || {
    echo "web: cannot fetch the source of $name" >&2
    cat "$deps/src/dl-$name.log" >&2
    return 1
  }
  dpkg-source --no-check -x "$deps/src/dl-$name"/*.dsc "$dir" > /dev/null
  touch "$dir/.unpacked"
}

# Configures, builds and installs one CMake project for WebAssembly.
build() {
  local name="$1"
  shift
  [[ -f "$prefix/.$name" ]] && return
  fetch "$name"
  echo "web: building $name for WebAssembly"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$deps/src/$name" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" > "$deps/build/$name.log" 2>&1 &&
    cmake --build "$deps/build/$name" -j"$jobs" >> "$deps/build/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >> "$deps/build/$name.log" 2>&1 || {
    tail -40 "$deps/build/$name.log" >&2
    echo "web: building $name failed (log: $deps/build/$name.log)" >&2
    return 1
  }
  touch "$prefix/.$name"
}

# zlib's CMake file wants the Windows resources that Debian's source leaves out; its own
# configure script builds the static library alone.
if [[ ! -f "$prefix/.zlib" ]]; then
  fetch zlib
  echo "web: building zlib for WebAssembly"
  rm -rf "$deps/build/zlib" && cp -a "$deps/src/zlib" "$deps/build/zlib"
  (cd "$deps/build/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$jobs" libz.a && emmake make install) > "$deps/build/zlib.log" 2>&1 || {
    tail -40 "$deps/build/zlib.log" >&2
    echo "web: building zlib failed" >&2
    exit 1
  }
  touch "$prefix/.zlib"
fi
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
  -DZLIB_ROOT="$prefix"
# The type-size probe misreads WebAssembly; its sizes are fixed (32-bit).
build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE
build freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
build chipmunk -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON
build pugixml -DPUGIXML_BUILD_TESTS=OFF
build nlohmann-json3 -DJSON_BuildTests=OFF
# Debian's patch drops the git probe, so the version is given.
build benchmark -DGIT_VERSION=1.7.1 -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
  -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF
# The kernel test runs compiled for WebAssembly too (node); gmock is not needed there.
build googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
