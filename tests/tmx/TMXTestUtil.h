#pragma once
// Shared helpers of the TMX tests.
#include "engine/core/Renderer.h"
#include "engine/tmx/TMXMapInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tmxtest {

inline std::string fixture(const std::string& name) {
    return std::string(NIMBOLARK_FIXTURES) + "/tmx/" + name;
}

constexpr int kEncW = 6, kEncH = 4;
// The grid of the enc_*.tmx fixtures (mirrors expected_gids in make_fixtures.py).
inline std::vector<uint32_t> expectedEncodingGids() {
    std::vector<uint32_t> gids;
    for (int r = 0; r < kEncH; ++r)
        for (int c = 0; c < kEncW; ++c)
            gids.push_back(uint32_t((c + r * kEncW) % 8 + 1));
    gids[1] |= engine::tmx::FLIPPED_HORIZONTALLY;
    gids[2] |= engine::tmx::FLIPPED_VERTICALLY;
    gids[3] |= engine::tmx::FLIPPED_DIAGONALLY;
    gids[4] |= engine::tmx::FLIPPED_HORIZONTALLY | engine::tmx::FLIPPED_VERTICALLY |
               engine::tmx::FLIPPED_DIAGONALLY;
    gids[kEncW * kEncH - 1] = 0;
    return gids;
}

// A renderer that records what it is asked to draw.
class RecordingRenderer : public engine::Renderer {
  public:
    struct Draw {
        engine::TextureQuad quad;
        engine::AffineTransform transform;
    };
    engine::Rect visible{0, 0, 10000, 10000};
    std::vector<Draw> draws;
    void drawTexture(const engine::TextureQuad& quad,
                     const engine::AffineTransform& transform) override {
        draws.push_back({quad, transform});
    }
    void fillRect(const engine::Rect&, const engine::AffineTransform&, engine::Color4B) override {}
    engine::Rect visibleRect() const override { return visible; }
};

// Parses a map text held in memory; referenced files come from `files` (by resolved path).
inline bool parseText(const std::string& xml, engine::TMXMapInfo& info, std::string& error,
                      std::vector<std::pair<std::string, std::string>> files = {},
                      const engine::TMXParseOptions& options = {}) {
    auto loader = [files](const std::string& path) -> std::optional<std::string> {
        for (auto& [name, text] : files)
            if (name == path) return text;
        return std::nullopt;
    };
    return engine::parseTMX(xml, "mem/test.tmx", loader, info, error, options);
}

} // namespace tmxtest
