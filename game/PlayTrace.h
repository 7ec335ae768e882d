#pragma once
#include <string>

// The state of the running play scene as one JSON object, for the trace of a run; empty when
// no play scene runs.
class PlayTrace {
  public:
    PlayTrace() = delete;
    // With `objects`, also the map's children that carry a tag, in child order.
    static std::string state(bool objects);
};
