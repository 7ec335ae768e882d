# Sourced by the fuzz runners. fuzz_flags: how libFuzzer targets are compiled.
# require_libfuzzer NAME CLANGXX WORK: exits 77 (ctest: skipped) unless CLANGXX exists and can
# build a libFuzzer target here; only that makes a fuzz test a skip.
fuzz_flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

require_libfuzzer() {
    local name=$1 clangxx=$2 work=$3
    if [[ -z "$clangxx" ]] || ! command -v "$clangxx" >/dev/null 2>&1; then
        echo "$name: clang++ not found, skipping"
        exit 77
    fi
    mkdir -p "$work"
    printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' >"$work/probe.cpp"
    if ! "$clangxx" "${fuzz_flags[@]}" "$work/probe.cpp" -o "$work/probe" 2>"$work/probe.log"; then
        cat "$work/probe.log"
        echo "$name: this clang++ cannot build libFuzzer targets here, skipping"
        exit 77
    fi
}
