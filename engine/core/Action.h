#pragma once
// Timed actions. An action runs on one target node; the action manager steps it every frame
// until it is done.
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called once when the action ends or is stopped.
    virtual void stop() { target_ = nullptr; }
    // Advances the action by one frame's time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr;

  private:
    int tag_ = INVALID_TAG;
};

// An action with a duration; it can run inside a sequence or a spawn.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    // Sets the progress, 0 at the start and 1 at the end.
    virtual void update(float progress) = 0;

  protected:
    float duration_ = 0;
};

// Runs over time: each step adds the frame's time and updates with the progress made.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Frame times summed in floats fall a hair short of whole seconds; the slack absorbs that.
    static constexpr float timeSlack = 1e-5f;
    bool isDone() const override { return elapsed_ + timeSlack >= duration_; }
    float getElapsed() const { return elapsed_; }

  protected:
    bool initWithDuration(float duration);

  private:
    float elapsed_ = 0;
    bool firstStep_ = true;
};

// Happens at once, on the first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float) override;
    bool isDone() const override { return done_; }

  private:
    bool done_ = false;
};

} // namespace engine
