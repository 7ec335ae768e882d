#pragma once
// Sprite frames by name, filled from sheet descriptions (property lists as texture packers
// write them).
#include "engine/core/SpriteFrame.h"

#include <map>
#include <string>

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();

    // Loads every frame of a sheet description and its texture (named in the description, or
    // the description's name with ".png", relative to the description's folder), which is
    // decoded on another thread meanwhile. A missing or malformed description is logged with
    // its name and the problem, and adds nothing: false. A frame whose rectangle does not lie
    // in the texture is logged and left out; when the texture is missing or unusable, the
    // frames show a placeholder checker board.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The name `frame` is cached under; empty when it is not cached. Looks through every frame.
    std::string nameOf(const SpriteFrame* frame) const;
    void removeAll() { frames_.clear(); }

  private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

} // namespace engine
