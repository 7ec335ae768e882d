#!/usr/bin/env bash
# Usage: run_tmx_fuzz.sh build|run CLANGXX SOURCE_DIR WORK_DIR [SECONDS]
# Builds the TMX libFuzzer target with clang++ and, for "run", fuzzes it for SECONDS from a
# seed corpus made of tests/fixtures/tmx and the play fixtures' maps (plus map+tileset pairs
# joined by the byte 0x1E).
# Exit 77 (ctest: skipped) when clang++ or the libraries are missing.
set -euo pipefail
mode=$1 clangxx=$2 src=$3 work=$4 seconds=${5:-20}

source "$src/tests/support/libfuzzer.sh"
require_libfuzzer tmx_fuzz "$clangxx" "$work"
bin=$work/tmx_fuzz
flags=("${fuzz_flags[@]}")

sources=("$src/tests/tmx/fuzz/tmx_fuzz.cpp" "$src"/engine/tmx/TMXParse*.cpp "$src/engine/tmx/TMXMapInfo.cpp"
         "$src/engine/core/Value.cpp" "$src/engine/core/FileUtils.cpp")
headers=("$src"/engine/tmx/TMX{MapInfo,Parse}*.h)
if [[ ! -x "$bin" ]] || [[ -n "$(find "${sources[@]}" "${headers[@]}" -newer "$bin" 2>/dev/null)" ]]; then
    echo "tmx_fuzz: compiling with $clangxx"
    if ! "$clangxx" "${flags[@]}" -I"$src" "${sources[@]}" -lpugixml -lz -lzstd -o "$bin.tmp" 2>"$work/compile.log"; then
        cat "$work/compile.log"
        exit 1
    fi
    mv "$bin.tmp" "$bin"
fi
[[ "$mode" == build ]] && exit 0

seeds=$work/seeds corpus=$work/corpus artifacts=$work/artifacts
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts"
fixtures=$src/tests/fixtures/tmx
n=0
while IFS= read -r -d '' f; do
    cp "$f" "$seeds/seed_$n"
    n=$((n + 1))
done < <(find "$fixtures" "$src/tests/fixtures/play/res/maps" -name '*.tmx' -print0 | sort -z)
for map in "$fixtures"/source.tmx "$fixtures"/enc_zstd.tmx "$fixtures"/enc_zlib.tmx; do
    { cat "$map"; printf '\036'; cat "$fixtures/tiles.tsx"; } >"$seeds/pair_$n"
    n=$((n + 1))
done
{ cat "$fixtures/source.tmx"; printf '\036'; cat "$fixtures/sub/coin.tx"; } >"$seeds/pair_tx"
echo "tmx_fuzz: $n seeds, fuzzing for ${seconds}s"
set +e
"$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 \
    -dict="$src/tests/tmxfuzz/tmx.dict" -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" 2>&1 | tail -n 25
status=${PIPESTATUS[0]}
set -e
if [[ $status -ne 0 ]]; then
    echo "tmx_fuzz: FAILED (status $status); reproducers in $artifacts"
    exit 1
fi
echo "tmx_fuzz: no crash, leak or timeout in ${seconds}s"
