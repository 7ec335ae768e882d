/*
 * Declares the timed actions on a node's properties. Each keeps its settings from init apart from
 * the start value it reads in startWithTarget, so one object can be run again from wherever the
 * target then is. The relative and absolute kinds share one update: MoveTo and RotateTo fill in
 * the delta for their base class, and ScaleBy fills in the end for ScaleTo.
 */
#pragma once
// Actions that change one property of their target over time.
#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace engine {

// Moves by an offset from wherever the target is when the action starts.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    // For a plain MoveBy delta_ is fixed by init; MoveTo works it out anew at each start. start_
    // is valid only once the action has started.
    Vec2 delta_, start_;
};

// Keeps the wanted position in end_ and leaves the movement to MoveBy::update.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

// Turns by the full signed angle, so 720 makes two whole turns; only RotateTo shortens the way.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool init(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    float delta_ = 0, start_ = 0;
};

// Turns the shorter way round to the given angle.
class RotateTo : public RotateBy {
  public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;

  private:
    float end_ = 0;
};

// Scales each axis on its own from its present value to the given one.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  protected:
    Vec2 start_, end_;
};

// Multiplies both axes by one factor, so a node with unequal axes keeps its proportions.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    bool init(float duration, float factor);
    void startWithTarget(Node* target) override;

  private:
    // Kept apart from end_, which is overwritten at every start.
    float factor_ = 1;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    uint8_t start_ = 0, end_ = 0;
};

// Not an action itself: it makes a FadeTo that ends at 255. The fade begins at the target's
// present opacity, so a node that is already opaque shows no change.
struct FadeIn {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 255); }
};
// Fades to 0 from the present opacity. It changes only the opacity and does not hide or remove the
// node.
struct FadeOut {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 0); }
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, Color3B color) {
        return create(duration, color.r, color.g, color.b);
    }
    bool init(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Color3B start_, end_;
};

// Changes nothing on the target; only its duration counts. In a Sequence it pushes back the start
// times of the children after it.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float) override {}
};

} // namespace engine
