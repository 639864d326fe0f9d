#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the libraries of the web build (SDL2, SDL2_image, SDL2_mixer,
# SDL2_ttf, libpng, libjpeg, zlib, freetype, mpg123, pixman) as static WebAssembly
# libraries from Debian's own source packages, into a prefix outside the
# clone keyed by the packages' versions and this recipe, so clean clones
# reuse it. Prints the prefix on its last line.
# Usage: scripts/web-deps.sh [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-6}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

packages=(zlib libpng1.6 libjpeg-turbo freetype pixman mpg123 libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf)

# apt-get source needs a deb-src entry; the one added mirrors the archive the
# machine already installs from.
ensure_source_entries() {
  local src=/etc/apt/sources.list.d/tillowby-deb-src.sources
  if ! apt-cache showsrc zlib 2>/dev/null | grep '^Version:' >/dev/null; then
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${as_root[@]}" tee "$src" >/dev/null
    "${as_root[@]}" apt-get update >&2
  fi
}

version_of() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1; }

ensure_source_entries
# Raise when the recipes below change what they build.
recipe=3
key_text=$(for p in "${packages[@]}"; do echo "$p=$(version_of "$p")"; done; emcc --version | head -1; echo "recipe $recipe")
key=$(echo "$key_text" | sha256sum | cut -c1-16)
cache=${TILLOWBY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tillowby-web}
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "$cache/build.XXXXXX" 2>/dev/null || { mkdir -p "$cache"; mktemp -d "$cache/build.XXXXXX"; })
trap 'status=$?; [ $status -eq 0 ] || { echo "failed; the end of $log:" >&2; tail -30 "$log" >&2; }; rm -rf "$work"' EXIT
# A build cut short resumes after the last library it finished.
mkdir -p "$prefix.partial"
p=$prefix.partial
log=$work/log
echo "Building the web build's libraries into $prefix (log: $log)" >&2

# The source tree of a Debian source package, unpacked with Debian's
# patches. Where the archive lacks one of its files: without the upstream
# signature when that is what is missing, else the upstream tarball alone
# (pixman's missing 1.0-format diff carries only its packaging).
unpack() {
  if ! (cd "$work" && apt-get source -qq "$1" >>"$log" 2>&1); then
    local dsc orig
    dsc=$(find "$work" -maxdepth 1 -name "${1}_*.dsc" | head -1)
    orig=$(find "$work" -maxdepth 1 -name "${1}_*.orig.tar.*" ! -name '*.asc' | head -1)
    [ -n "$orig" ] || { echo "cannot fetch the source package $1" >&2; return 1; }
    if ! (cd "$work" && dpkg-source --no-check -x "$dsc" >>"$log" 2>&1); then
      echo "    $1: no Debian changes in the archive; building its upstream source" >&2
      tar -C "$work" -xf "$orig"
    fi
  fi
  local dir
  dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)
  [ -n "$dir" ] || { echo "no source tree of $1" >&2; return 1; }
  echo "$dir"
}

export PKG_CONFIG_PATH=$p/lib/pkgconfig PKG_CONFIG_LIBDIR=$p/lib/pkgconfig
# -Os: the download's size counts more than the little speed -O2 adds.
export CFLAGS="-Os" CXXFLAGS="-Os" CPPFLAGS="-I$p/include" LDFLAGS="-L$p/lib"
configure_flags=(--prefix="$p" --host=wasm32-unknown-emscripten --disable-shared --enable-static)
cmake_flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$p" -DCMAKE_PREFIX_PATH="$p"
             -DCMAKE_FIND_ROOT_PATH="$p" -DBUILD_SHARED_LIBS=OFF)


build_zlib() {
  d=$(unpack zlib zlib-)
  (cd "$d" && emconfigure ./configure --static --prefix="$p" && emmake make -j"$jobs" libz.a && emmake make install) >>"$log" 2>&1
}

build_libpng() {
  d=$(unpack libpng1.6 libpng1.6-)
  (cd "$d" && emconfigure ./configure "${configure_flags[@]}" --disable-hardware-optimizations \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

# The plain C build: no SIMD code for WebAssembly, no TurboJPEG interface.
# Its type sizes given: CMake's check reads 9 for size_t from emscripten's
# objects. Its install leaves out the static library here, so it is copied.
build_libjpeg() {
  d=$(unpack libjpeg-turbo libjpeg-turbo-)
  (mkdir -p "$d/web" && cd "$d/web" && emcmake cmake .. "${cmake_flags[@]}" -DENABLE_SHARED=OFF \
     -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_LIBDIR=lib \
     -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE \
     && emmake make -j"$jobs" install && cp libjpeg.a "$p/lib/") >>"$log" 2>&1
}

# Only what reads and draws the pack's TrueType font: its driver, the
# hinters, and the grey and mono renderers; the other font formats' modules
# stay out of the module list, so none of them is linked.
build_freetype() {
  d=$(unpack freetype freetype-)
  grep -E '\b(autofit_module|tt_driver|psnames_module|sfnt_module|ft_smooth_renderer|ft_raster1_renderer)_class\b' \
    "$d/include/freetype/config/ftmodule.h" >"$work/ftmodule.h"
  cp "$work/ftmodule.h" "$d/include/freetype/config/ftmodule.h"
  (mkdir -p "$d/web" && cd "$d/web" && emcmake cmake .. "${cmake_flags[@]}" -DFT_DISABLE_HARFBUZZ=ON \
     -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

build_pixman() {
  d=$(unpack pixman pixman-)
  (cd "$d" && emconfigure ./configure "${configure_flags[@]}" --disable-openmp --disable-gtk --disable-libpng \
     --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
     --disable-arm-a64-neon --disable-arm-iwmmxt --disable-mips-dspr2 --disable-loongson-mmi --disable-timers \
     && emmake make -j"$jobs" -C pixman install && emmake make install-pkgconfigDATA) >>"$log" 2>&1
}

# MPEG layer III only, decoded to 16-bit samples (what SDL_mixer takes first).
build_mpg123() {
  d=$(unpack mpg123 mpg123-)
  # Its CMake port calls check_type_size without including the module.
  echo 'include(CheckTypeSize)' >"$work/check_type_size.cmake"
  (mkdir -p "$d/web" && cd "$d/web" && emcmake cmake ../ports/cmake "${cmake_flags[@]}" -DBUILD_PROGRAMS=OFF \
     -DBUILD_LIBOUT123=OFF -DCPU=generic_fpu -DSIZEOF_LONG=4 -DHAVE_SIZEOF_LONG=TRUE -DSIZEOF_OFF_T=8 \
     -DHAVE_SIZEOF_OFF_T=TRUE -DCMAKE_C_FLAGS=-Os -DNO_LAYER1=ON -DNO_LAYER2=ON -DNO_ICY=ON -DNO_8BIT=ON \
     -DNO_32BIT=ON -DNO_REAL=ON \
     -DCMAKE_PROJECT_INCLUDE="$work/check_type_size.cmake" \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

# Without what a page never uses: joysticks and their HID and haptic
# drivers, sensors, power, shared objects, the C library's iconv (SDL's own
# does UTF-8), YUV textures and RLE-coded surfaces.
build_sdl2() {
  d=$(unpack libsdl2 libsdl2-)
  (cd "$d" && CFLAGS="$CFLAGS -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0" emconfigure ./configure "${configure_flags[@]}" \
     --disable-assembly --disable-threads --enable-cpuinfo=false --disable-joystick --disable-haptic \
     --disable-hidapi --disable-sensor --disable-power --disable-loadso --disable-system-iconv \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

# Debian's tarballs of the SDL2 add-ons carry no generated configure: their
# CMake builds, against the static SDL2 above.
sdl_addon_flags=("${cmake_flags[@]}" -DSDL2_DIR="$p/lib/cmake/SDL2" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

# PNG and JPEG, read only: the game writes its pictures with libpng itself.
build_sdl2_image() {
  d=$(unpack libsdl2-image libsdl2-image-)
  (mkdir -p "$d/web" && cd "$d/web" && emcmake cmake .. "${sdl_addon_flags[@]}" -DSDL2IMAGE_SAMPLES=OFF \
     -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
     -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_JPG_SHARED=OFF -DSDL2IMAGE_PNG_SAVE=OFF \
     -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
     -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
     -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

build_sdl2_mixer() {
  d=$(unpack libsdl2-mixer libsdl2-mixer-)
  (mkdir -p "$d/web" && cd "$d/web" && emcmake cmake .. "${sdl_addon_flags[@]}" -DSDL2MIXER_SAMPLES=OFF \
     -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=OFF \
     -DSDL2MIXER_MP3_MPG123=ON -DSDL2MIXER_MP3_MPG123_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
     -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVPACK=OFF \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

build_sdl2_ttf() {
  d=$(unpack libsdl2-ttf libsdl2-ttf-)
  (mkdir -p "$d/web" && cd "$d/web" && emcmake cmake .. "${sdl_addon_flags[@]}" -DSDL2TTF_SAMPLES=OFF \
     -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
     && emmake make -j"$jobs" install) >>"$log" 2>&1
}

for lib in zlib libpng libjpeg freetype pixman mpg123 sdl2 sdl2_image sdl2_mixer sdl2_ttf; do
  [ -f "$p/.built-$lib" ] && continue
  echo "  $lib" >&2
  "build_$lib"
  touch "$p/.built-$lib"
done

# nlohmann's JSON library is headers only: Debian's installed copy serves.
mkdir -p "$p/include"
cp -r /usr/include/nlohmann "$p/include/"

echo "$key_text" >"$p/.versions"
rm -f "$p"/.built-*
touch "$p/.complete"
rm -rf "$prefix"
mv "$p" "$prefix"
echo "$prefix"
