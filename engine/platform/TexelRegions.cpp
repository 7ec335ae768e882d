/*
 * Copies a box of a texture's texels out on a cache miss and hands back the cached copy for later
 * requests with the same texture and bounds.
 */
#include "engine/platform/TexelRegions.h"

#include <functional>

namespace engine {

const std::vector<uint32_t>& TexelRegions::of(const Texture* texture, int minU, int minV, int maxU,
                                              int maxV) {
    return regions_.get({texture, minU, minV, maxU, maxV}, [&] {
        // Both bounds are inclusive: columns 4..7 give a width of 4 and rows of 16 bytes.
        int width = maxU - minU + 1, height = maxV - minV + 1;
        std::vector<uint32_t> texels(size_t(width) * size_t(height));
        texture->copyTexels(minU, minV, width, height, texels.data(), width * 4);
        return texels;
    });
}

void TexelRegions::forget(const Texture* texture) {
    // Keys compare the bare pointer, so a new texture at a reused address could match these
    // entries.
    regions_.forget([texture](const Key& key) { return key.texture == texture; });
}

size_t TexelRegions::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    for (int v : {k.minU, k.minV, k.maxU, k.maxV})
        h ^= size_t(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

} // namespace engine
