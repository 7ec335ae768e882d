/*
 * Declares the actions that hold other actions and pass a target and time on to them. Children are
 * held through RefPtr, so they live as long as the parent. Sequence and Spawn have a duration
 * worked out from their children in init, while RepeatForever has none and goes on until it is
 * stopped.
 */
#pragma once
// Actions made of other actions: one after another, all at once, and for ever.
#include "engine/core/Action.h"

#include <cstddef>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
  public:
    // Gathers the arguments into a vector for the overload below. A typed null pointer is accepted
    // and left out by init, but a bare nullptr does not match A*.
    template <class... A> static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Seconds from the start of the sequence, one entry for each child in actions_.
    std::vector<float> startTimes_;
    size_t current_ = 0;
    // Whether the child at current_ has been started; update starts a child only when its time
    // comes.
    bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
  public:
    template <class... A> static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // One flag for each child, set when it has been stopped at its own end, so that update and
    // stop pass over it.
    std::vector<bool> finished_;
};

class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

  private:
    RefPtr<ActionInterval> inner_;
};

} // namespace engine
