#pragma once
// Texture regions copied out whole for quads turned at an angle, which sample them texel by
// texel every frame (a texture may keep its pixels packed); kept while they are drawn.
#include "engine/core/Texture.h"
#include "engine/platform/FrameCache.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TexelRegions {
  public:
    // The texels of columns minU..maxU and rows minV..maxV, in rows of maxU - minU + 1.
    const std::vector<uint32_t>& of(const Texture* texture, int minU, int minV, int maxU, int maxV);
    // Once a frame.
    void endFrame() { regions_.endFrame(); }
    void forget(const Texture* texture);

  private:
    struct Key {
        const Texture* texture;
        int minU, minV, maxU, maxV;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    FrameCache<Key, std::vector<uint32_t>, KeyHash> regions_;
};

} // namespace engine
