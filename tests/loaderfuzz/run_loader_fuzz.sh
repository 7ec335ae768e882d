#!/usr/bin/env bash
# Usage: run_loader_fuzz.sh build|run TARGET CLANGXX SOURCE_DIR WORK_DIR [SECONDS]
# Builds one loader's libFuzzer target (targets/TARGET_fuzz.cpp) with clang++ and, for "run",
# fuzzes it for SECONDS from its seed corpus (seeds/TARGET plus the matching fixtures).
# Exit 77 (ctest: skipped) when clang++ cannot build libFuzzer targets here.
set -euo pipefail
mode=$1 target=$2 clangxx=$3 src=$4 work=$5 seconds=${6:-10}

work=$work/$target
source "$src/tests/support/libfuzzer.sh"
require_libfuzzer "${target}_fuzz" "$clangxx" "$work"
bin=$work/${target}_fuzz
flags=("${fuzz_flags[@]}")

core=$src/engine/core
case $target in
sheet) sources=("$core"/{SpriteFrameCache,SpriteFrame,Texture,PackedPixels,Ref,Check,FileUtils,Log,PropertyList,Value,ImageHeader,PngDecoder,WorkQueue,ParallelWork}.cpp)
       libs=(-lspng -lSDL2 -lpugixml -lzstd) ;;
font) sources=("$core"/{Texture,PackedPixels,Ref,Check,FileUtils,Log,ImageHeader,PngDecoder,WorkQueue,ParallelWork}.cpp) libs=(-lspng -lSDL2 -lzstd) ;;
png) sources=("$core"/{ImageHeader,PngDecoder}.cpp) libs=(-lspng -lSDL2) ;;
replay) sources=("$src"/engine/platform/{Replay,InputNames,SdlInput}.cpp "$core"/*.cpp) # key names need the input's table
        libs=(-lspng -lSDL2 -lsqlite3 -lpugixml -lzstd -lz) ;;

progress) sources=("$core"/{UserDefault,Log}.cpp) libs=(-lsqlite3) ;;
rivalpath) sources=("$src"/game/RivalPath.cpp "$core"/Compression.cpp) libs=(-lzstd -lz) ;;
*) echo "unknown fuzz target $target"; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
main=$here/targets/${target}_fuzz.cpp
if [[ ! -x "$bin" ]] || [[ -n "$(find "$main" "${sources[@]}" "$core" "$src/engine/platform" "$here/targets" -newer "$bin" 2>/dev/null | head -1)" ]]; then
    echo "${target}_fuzz: compiling with $clangxx"
    objects=$work/objects
    rm -rf "$objects" && mkdir -p "$objects"
    # Pictures decode as the desktop game decodes them.
    compile=("$clangxx" "${flags[@]}" -DNIMBOLARK_SPNG -I"$src" -I"$here/targets" $(pkg-config --cflags sdl2))
    # Four at a time, each source to its own object.
    if ! printf '%s\n' "$main" "${sources[@]}" |
        xargs -P 4 -I{} sh -c 'out=$1; shift; "$@" -c "$0" -o "$out/$(basename "$0" .cpp).o"' {} "$objects" "${compile[@]}" \
            2>"$work/compile.log" ||
        ! "$clangxx" "${flags[@]}" "$objects"/*.o "${libs[@]}" -o "$bin.tmp" 2>>"$work/compile.log"; then
        cat "$work/compile.log"
        exit 1
    fi
    mv "$bin.tmp" "$bin"
fi
[[ "$mode" == build ]] && exit 0

corpus=$work/corpus artifacts=$work/artifacts
mkdir -p "$corpus" "$artifacts"
seeds=("$here/seeds/$target")
case $target in
sheet) seeds+=("$src/tests/fixtures/core/sheets") ;;
font) seeds+=("$src/tests/fixtures/core/fonts") ;;
png) seeds+=("$src/tests/fixtures/core/png") ;;
replay) seeds+=("$src/tests/levels/replays") ;;
esac
# Inputs written as files go to memory where there is a tmpfs: the store syncs every write.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
echo "${target}_fuzz: fuzzing for ${seconds}s"
set +e
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" 2>&1 | tail -n 25
status=${PIPESTATUS[0]}
set -e
if [[ $status -ne 0 ]]; then
    echo "${target}_fuzz: FAILED (status $status); reproducers in $artifacts"
    exit 1
fi
echo "${target}_fuzz: no crash, leak or timeout in ${seconds}s"
