#pragma once
// Copies made for drawing, kept by key while they are drawn: one not asked for in 30 frames is
// dropped.
#include <unordered_map>
#include <utility>

namespace engine {

template <class Key, class Value, class Hash> class FrameCache {
  public:
    // The value for `key`, made by `make()` unless kept.
    template <class Make> Value& get(const Key& key, Make make) {
        auto it = entries_.find(key);
        if (it == entries_.end()) it = entries_.emplace(key, Entry{make(), 0}).first;
        it->second.lastUsed = frame_;
        return it->second.value;
    }
    bool contains(const Key& key) const { return entries_.count(key) != 0; }
    // Once a frame.
    void endFrame() {
        ++frame_;
        if (frame_ % 10 != 0) return;
        std::erase_if(entries_, [this](const auto& entry) {
            return frame_ - entry.second.lastUsed > keepFrames;
        });
    }
    // Drops the values whose keys `matches`.
    template <class Matches> void forget(Matches matches) {
        std::erase_if(entries_, [&](const auto& entry) { return matches(entry.first); });
    }

  private:
    static constexpr unsigned keepFrames = 30;
    struct Entry {
        Value value;
        unsigned lastUsed;
    };
    std::unordered_map<Key, Entry, Hash> entries_;
    unsigned frame_ = 0;
};

} // namespace engine
