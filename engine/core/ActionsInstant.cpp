/*
 * Carries out a single effect on the target in update, whatever the progress passed in. Calling a
 * function or removing the node can end the action itself, so those two hold extra references
 * during the call.
 */
#include "engine/core/ActionsInstant.h"

#include "engine/core/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}
void CallFunc::update(float) {
    // The function may remove the target and so end this action: keep both alive for the call.
    RefPtr<Ref> self(this);
    RefPtr<Node> target(target_);
    // A copy is called, so the callable lasts through the call even if function_ changes. An empty
    // function does nothing.
    auto function = function_;
    if (function) function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    // Keeps the node alive until the removal has returned, even if its parent held the last other
    // reference.
    RefPtr<Node> target(target_);
    target->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::update(float) {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(float) {
    target_->setVisible(false);
}

} // namespace engine
