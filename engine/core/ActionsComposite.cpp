/*
 * Runs child actions on one shared target by turning the parent's progress into a time and that
 * time into a progress for each child. A Sequence keeps one child current and moves on as each
 * ends; a Spawn starts all its children together and stops each at its own end. RepeatForever
 * drives one inner action through step and restarts it when it is done. A child's update can end
 * the parent, so target_ is tested again after children have run.
 */
#include "engine/core/ActionsComposite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Progress of a child that started at `start` and lasts `duration`, at time `now`.
float childProgress(float now, float start, float duration) {
    // A child within timeSlack of its end counts as finished, so rounding cannot leave it just
    // short of 1. A child of zero duration also returns here, before the division below.
    if (now - start + ActionInterval::timeSlack >= duration) return 1.0f;
    return std::clamp((now - start) / duration, 0.0f, 1.0f);
}
} // namespace

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

// Null entries are left out, so startTimes_ stays parallel to actions_. Children of 1, 0 and 2
// seconds get start times 0, 1 and 1 and a total of 3.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        startTimes_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the current child can still be running: earlier ones were stopped in update and later ones
// were not started.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_ && actions_[current_]->getTarget())
        actions_[current_]->stop();
    ActionInterval::stop();
}

// Carries on from the current child and may finish several in one call, so a long frame skips
// none. With children of 1, 0 and 2 seconds, progress 0.5 gives time 1.5: the first two get 1 and
// are stopped, and the third gets 0.25. A smaller progress later does not bring back finished
// children.
void Sequence::update(float progress) {
    float now = progress * getDuration();
    Node* target = target_;
    while (current_ < actions_.size()) {
        RefPtr<FiniteTimeAction> child = actions_[current_];
        // The child before may have ended a little early through timeSlack; the next one still
        // waits for its own start time.
        if (now < startTimes_[current_]) return;
        if (!currentStarted_) {
            child->startWithTarget(target);
            currentStarted_ = true;
        }
        float childDone = childProgress(now, startTimes_[current_], child->getDuration());
        child->update(childDone);
        // The child may have stopped this sequence (say, by removing the target).
        if (!target_) return;
        if (childDone < 1) return;
        child->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared at each start, so that a spawn run again updates all its children again.
    finished_.assign(actions_.size(), false);
    for (auto& child : actions_)
        child->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    float now = progress * getDuration();
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        RefPtr<FiniteTimeAction> child = actions_[i];
        float childDone = childProgress(now, 0, child->getDuration());
        child->update(childDone);
        // If the update ended the spawn, stop() has already dealt with the children, so this child
        // is not stopped a second time.
        if (childDone >= 1 && target_) {
            finished_[i] = true;
            child->stop();
        }
    }
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    inner_ = action;
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    // Start the next round with the time left over, so the rounds keep their period.
    float duration = inner_->getDuration();
    float leftover = inner_->getElapsed() - duration;
    // After a long frame whole missed rounds are dropped: with a duration of 2 and 5 seconds left
    // over, the new round starts 1 second in.
    if (duration > 0 && leftover > duration) leftover = std::fmod(leftover, duration);
    inner_->stop();
    inner_->startWithTarget(target_);
    inner_->step(0);
    // The target is tested again because step(0) may have ended this action.
    if (target_ && duration > 0 && leftover > 0) inner_->step(leftover);
}

} // namespace engine
