#pragma once
// The path of one run as the ghost was drawn, one sample a frame: where it stood, which way it
// faced and its picture. It packs into a few kilobytes (deltas, then zstd) with the identity
// of the map it was run on, so that a path of another map is not played on this one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MapIdentity {
    int width = 0, height = 0; // in pixels
    uint32_t checksum = 0;     // of the map file
    bool operator==(const MapIdentity&) const = default;
};

class RivalPath {
  public:
    struct Sample {
        float x = 0, y = 0;
        bool flipX = false;
        uint8_t frame = 0; // index into frameNames()
    };

    static constexpr size_t maxSamples = 60 * 60 * 60; // an hour of play; later ones are left out

    explicit RivalPath(MapIdentity map = {}) : map_(map) {}
    void add(float x, float y, bool flipX, const std::string& frameName);
    size_t size() const { return samples_.size(); }
    const Sample& at(size_t i) const { return samples_[i]; }
    const std::string& frameName(const Sample& sample) const { return frames_[sample.frame]; }
    const MapIdentity& map() const { return map_; }

    std::string pack() const;
    // The path in `bytes`, or nothing with the reason in `problem`.
    static std::optional<RivalPath> unpack(const std::string& bytes, std::string& problem);

  private:
    uint8_t frameIndex(const std::string& name);

    MapIdentity map_;
    std::vector<std::string> frames_;
    std::vector<Sample> samples_;
};
