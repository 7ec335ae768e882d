#pragma once
// Animations by name, registered once and played anywhere.
#include "engine/core/Animation.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class AnimationCache {
  public:
    static AnimationCache& instance();

    // Replaces any animation of that name.
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when no animation has that name; the first miss of each name is logged.
    Animation* getAnimation(const std::string& name) const;
    void removeAll() {
        animations_.clear();
        reportedMissing_.clear();
    }

  private:
    std::map<std::string, RefPtr<Animation>> animations_;
    mutable std::set<std::string> reportedMissing_;
};

} // namespace engine
