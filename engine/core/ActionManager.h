#pragma once
// Steps the running actions of every node, in the order the nodes first got an action and,
// per node, in the order the actions were run. A node's actions wait while the node is paused
// or out of the running scene. Actions may stop actions or remove nodes, their own included.
#include "engine/core/Action.h"
#include "engine/core/Node.h"

#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager {
  public:
    static ActionManager& instance();

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // The target is being destroyed: forget it without touching it.
    void forgetTarget(const Node* target);

    void update(float dt);
    void reset();

  private:
    struct Element {
        RefPtr<Node> target; // kept alive while its actions run
        std::vector<RefPtr<Action>> actions;
    };
    Element* elementFor(const Node* target);
    const Element* elementFor(const Node* target) const;
    void stepTarget(size_t index, float dt);
    void stopInPlace(RefPtr<Action>& action);
    void tidy(const Node* target);
    void compact();

    std::vector<Element> elements_;
    std::vector<RefPtr<Node>> dropped_; // room for the targets compact() lets go of
    std::unordered_map<const Node*, size_t> index_;
    bool updating_ = false;
    bool dirty_ = false;    // some action stopped since the last compact()
    size_t emptySlots_ = 0; // elements tidy() emptied since the last compact()
};

} // namespace engine
