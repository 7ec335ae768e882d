#pragma once
// Moves its node every frame so that the followed node shows at the centre of the screen, but
// never so far that an edge of the boundary (in the node's own space) comes inside the screen.
#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

class Follow : public Action {
  public:
    // A zero boundary means no limit.
    static Follow* create(Node* followed, const Rect& boundary = Rect());
    bool init(Node* followed, const Rect& boundary);
    void step(float dt) override;
    bool isDone() const override;

  private:
    RefPtr<Node> followed_;
    Rect boundary_;
};

} // namespace engine
