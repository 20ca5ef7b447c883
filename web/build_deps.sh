#!/usr/bin/env bash
# Builds the C libraries of the web build with emcc, from Debian's source packages, into a cache
# folder that later builds reuse: zlib, libpng, libjpeg-turbo, FreeType, libmd, libogg and
# libvorbis, static, with their headers. A library already in the cache is not built again.
#   web/build_deps.sh CACHE_DIR
set -euo pipefail

CACHE=${1:?usage: build_deps.sh CACHE_DIR}
PREFIX=$CACHE/prefix
SOURCES=$CACHE/src
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SOURCES"

# The versions of Debian 12's main suite, whose source packages the archive serves.
ZLIB=zlib=1:1.2.13.dfsg-1
LIBPNG=libpng1.6=1.6.39-2+deb12u5
JPEG=libjpeg-turbo=1:2.1.5-2
FREETYPE=freetype=2.12.1+dfsg-5+deb12u4
LIBMD=libmd=1.0.4-2
LIBOGG=libogg=1.3.5-3
LIBVORBIS=libvorbis=1.3.7-1

export NODE_PATH=/usr/share/nodejs
JOBS=${JOBS:-2}
CFLAGS_WEB="-O2"

# fetch PACKAGE=VERSION: unpacks the source package once and prints its folder.
fetch() {
    local package=$1 name=${1%%=*}
    local folder
    folder=$(find "$SOURCES" -maxdepth 1 -type d -name "$name-*" | head -n 1)
    if [ -z "$folder" ]; then
        (cd "$SOURCES" && apt-get source "$package" >&2)
        folder=$(find "$SOURCES" -maxdepth 1 -type d -name "$name-*" | head -n 1)
    fi
    [ -n "$folder" ] || { echo "build_deps: cannot unpack $package" >&2; exit 1; }
    echo "$folder"
}

if [ ! -f "$PREFIX/lib/libz.a" ]; then
    echo "build_deps: zlib"
    src=$(fetch $ZLIB)
    (cd "$src" && CFLAGS=$CFLAGS_WEB emconfigure ./configure --static --prefix="$PREFIX" \
            >/dev/null &&
        emmake make -j"$JOBS" libz.a >/dev/null &&
        cp libz.a "$PREFIX/lib/" && cp zlib.h zconf.h "$PREFIX/include/")
fi

if [ ! -f "$PREFIX/lib/libpng16.a" ]; then
    echo "build_deps: libpng"
    src=$(fetch $LIBPNG)
    build=$CACHE/build/libpng
    rm -rf "$build" && mkdir -p "$build"
    cp "$src/scripts/pnglibconf.h.prebuilt" "$build/pnglibconf.h"
    objects=()
    for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
             pngtrans pngwio pngwrite pngwtran pngwutil; do
        emcc $CFLAGS_WEB -I"$build" -I"$PREFIX/include" -c "$src/$c.c" -o "$build/$c.o"
        objects+=("$build/$c.o")
    done
    emar rcs "$PREFIX/lib/libpng16.a" "${objects[@]}"
    cp "$src/png.h" "$src/pngconf.h" "$build/pnglibconf.h" "$PREFIX/include/"
fi

if [ ! -f "$PREFIX/lib/libjpeg.a" ]; then
    echo "build_deps: libjpeg-turbo"
    src=$(fetch $JPEG)
    build=$CACHE/build/libjpeg
    rm -rf "$build"
    # CMake's type-size checks read nonsense from emcc's output: wasm32's sizes are given.
    emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=OFF \
        -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$build" -j"$JOBS" --target jpeg-static >/dev/null
    cp "$build/libjpeg.a" "$PREFIX/lib/"
    cp "$src/jpeglib.h" "$src/jerror.h" "$src/jmorecfg.h" "$build/jconfig.h" "$PREFIX/include/"
fi

if [ ! -f "$PREFIX/lib/libfreetype.a" ]; then
    echo "build_deps: FreeType"
    src=$(fetch $FREETYPE)
    build=$CACHE/build/freetype
    rm -rf "$build"
    # On the zlib above (its own copy would clash with it), without PNG, HarfBuzz or Brotli,
    # which outline faces do not need.
    emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$PREFIX/include" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$build" -j"$JOBS" >/dev/null
    cmake --install "$build" >/dev/null
fi

if [ ! -f "$PREFIX/lib/libmd.a" ]; then
    echo "build_deps: libmd"
    src=$(fetch $LIBMD)
    build=$CACHE/build/libmd
    rm -rf "$build" && mkdir -p "$build"
    # Only MD5 is used: its one file, which asks the configure step for nothing it needs.
    : >"$build/config.h"
    emcc $CFLAGS_WEB -I"$build" -I"$src/include" -c "$src/src/md5.c" -o "$build/md5.o"
    emar rcs "$PREFIX/lib/libmd.a" "$build/md5.o"
    cp "$src/include/md5.h" "$PREFIX/include/"
fi

if [ ! -f "$PREFIX/lib/libogg.a" ]; then
    echo "build_deps: libogg"
    src=$(fetch $LIBOGG)
    build=$CACHE/build/libogg
    rm -rf "$build" && mkdir -p "$build/ogg"
    # The types configure would find, as wasm32 has them.
    sed -e 's/@INCLUDE_INTTYPES_H@/0/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/0/' \
        -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/' \
        -e 's/@USIZE32@/uint32_t/; s/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
        "$src/include/ogg/config_types.h.in" >"$build/ogg/config_types.h"
    for c in bitwise framing; do
        emcc $CFLAGS_WEB -I"$build" -I"$src/include" -c "$src/src/$c.c" -o "$build/$c.o"
    done
    emar rcs "$PREFIX/lib/libogg.a" "$build/bitwise.o" "$build/framing.o"
    mkdir -p "$PREFIX/include/ogg"
    cp "$src/include/ogg/ogg.h" "$src/include/ogg/os_types.h" "$build/ogg/config_types.h" \
        "$PREFIX/include/ogg/"
fi

if [ ! -f "$PREFIX/lib/libvorbisfile.a" ]; then
    echo "build_deps: libvorbis"
    src=$(fetch $LIBVORBIS)
    build=$CACHE/build/libvorbis
    rm -rf "$build" && mkdir -p "$build"
    # The decoder and vorbisfile: the encoder (vorbisenc) and the tuning tools are not needed.
    objects=()
    for c in mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 \
             floor0 res0 mapping0 registry codebook sharedbook lookup bitrate; do
        emcc $CFLAGS_WEB -I"$src/lib" -I"$src/include" -I"$PREFIX/include" \
            -c "$src/lib/$c.c" -o "$build/$c.o"
        objects+=("$build/$c.o")
    done
    emar rcs "$PREFIX/lib/libvorbis.a" "${objects[@]}"
    emcc $CFLAGS_WEB -I"$src/lib" -I"$src/include" -I"$PREFIX/include" \
        -c "$src/lib/vorbisfile.c" -o "$build/vorbisfile.o"
    emar rcs "$PREFIX/lib/libvorbisfile.a" "$build/vorbisfile.o"
    mkdir -p "$PREFIX/include/vorbis"
    cp "$src/include/vorbis/codec.h" "$src/include/vorbis/vorbisfile.h" "$PREFIX/include/vorbis/"
fi

echo "build_deps: the libraries are in $PREFIX"
