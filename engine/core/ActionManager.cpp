#include "engine/core/ActionManager.h"

#include "engine/core/Check.h"

#include <algorithm>

namespace engine {

ActionManager& ActionManager::instance() {
    static ActionManager manager;
    return manager;
}

ActionManager::Element* ActionManager::elementFor(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    return const_cast<ActionManager*>(this)->elementFor(target);
}

void ActionManager::addAction(Action* action, Node* target) {
    ENGINE_CHECK(target, "an action was run on no node");
    Element* element = elementFor(target);
    if (!element) {
        index_[target] = elements_.size();
        elements_.push_back({target, {}});
        element = &elements_.back();
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

// Stopped actions keep their slot (with no target) until compact(), so that a frame in
// progress never sees its lists shift.
void ActionManager::stopInPlace(RefPtr<Action>& action) {
    if (!action || !action->getTarget()) return;
    action->stop();
    dirty_ = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    const Node* target = action->getTarget();
    if (Element* element = elementFor(target))
        for (auto& a : element->actions)
            if (a.get() == action) stopInPlace(a);
    tidy(target);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Element* element = elementFor(target)) {
        for (auto& a : element->actions) {
            if (a->getTarget() && a->getTag() == tag) {
                stopInPlace(a);
                break;
            }
        }
    }
    tidy(target);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (Element* element = elementFor(target))
        for (auto& a : element->actions)
            stopInPlace(a);
    tidy(target);
}

// Outside a frame, drops the stopped actions of one target at once, and the target with them
// when it has none left; its slot stays empty until enough slots are, so that removing the
// actions of n targets costs n steps, not n times the list.
void ActionManager::tidy(const Node* target) {
    if (updating_) return;
    auto it = index_.find(target);
    if (it == index_.end()) return;
    Element& element = elements_[it->second];
    std::erase_if(element.actions, [](const RefPtr<Action>& a) { return !a->getTarget(); });
    if (!element.actions.empty()) return;
    index_.erase(it);
    RefPtr<Node> released = std::move(element.target);
    if (++emptySlots_ * 2 > elements_.size()) compact();
    // Releasing the target may destroy it; its destructor's forgetTarget() then finds nothing.
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* element = elementFor(target))
        for (auto& a : element->actions)
            if (a->getTarget() && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = elementFor(target);
    if (!element) return 0;
    return std::count_if(element->actions.begin(), element->actions.end(),
                         [](const RefPtr<Action>& a) { return a->getTarget() != nullptr; });
}

void ActionManager::forgetTarget(const Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    // Only reachable when nothing holds the node any more, so its element holds no reference.
    Element& element = elements_[it->second];
    for (auto& a : element.actions)
        stopInPlace(a);
    tidy(target);
}

void ActionManager::stepTarget(size_t index, float dt) {
    Node* target = elements_[index].target.get();
    if (!target || !target->isRunning() || target->isPaused()) return;
    // Index loops throughout: actions may run new actions, which grows these vectors. The
    // actions run during the frame take their first step in the next one.
    size_t count = elements_[index].actions.size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<Action> action = elements_[index].actions[i];
        if (!action->getTarget()) continue;
        action->step(dt);
        if (action->getTarget() && action->isDone()) stopInPlace(elements_[index].actions[i]);
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copy the target reference: the element vector may grow while actions run.
        RefPtr<Node> keepAlive = elements_[i].target;
        stepTarget(i, dt);
    }
    updating_ = false;
    compact();
}

// Shifts the elements that keep actions down over those that lost all theirs, in place, so that
// an action ending allocates nothing.
void ActionManager::compact() {
    if (!dirty_ && emptySlots_ == 0) return;
    dirty_ = false;
    emptySlots_ = 0;
    std::vector<RefPtr<Node>> dropped;
    dropped.swap(dropped_); // reuse its room; a release below may compact again
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& element = elements_[i];
        if (!element.target) continue; // emptied by tidy()
        std::erase_if(element.actions, [](const RefPtr<Action>& a) { return !a->getTarget(); });
        if (element.actions.empty()) {
            index_.erase(element.target.get());
            dropped.push_back(std::move(element.target));
            continue;
        }
        if (kept != i) {
            index_[element.target.get()] = kept;
            elements_[kept] = std::move(element);
        }
        ++kept;
    }
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(kept), elements_.end());
    // Releasing a target may destroy it; its destructor's forgetTarget() then finds nothing.
    dropped.clear();
    if (dropped_.empty()) dropped_.swap(dropped);
}

void ActionManager::reset() {
    for (Element& element : elements_)
        for (auto& a : element.actions)
            stopInPlace(a);
    compact();
}

} // namespace engine
