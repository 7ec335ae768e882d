/*
 * Changes a node's position, rotation, scale, opacity or colour over time. Starting an action
 * reads the target's present value, and update sets start plus a share of the change, so the
 * result depends on progress alone and rounding does not build up from frame to frame. The kinds
 * that derive from another compute their missing end or delta at start, after the base class has
 * read the start value.
 */
#include "engine/core/ActionsInterval.h"

#include "engine/core/Node.h"

#include <cmath>

namespace engine {

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Rounds to the nearest value: halfway from 0 to 255 is 127.5, which becomes 128. For t from 0 to
// 1 the result lies between a and b, so the cast fits a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(lerp(a, b, t)));
}
} // namespace

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}
bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
// Sets an absolute position, so any other change to the node's position while this runs is
// overwritten.
void MoveBy::update(float progress) {
    target_->setPosition(start_ + delta_ * progress);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}
bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}
// The base class must run first, because the delta needs start_. From x 30 to x 100 the delta is
// 70; run again from there, it is 0.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createAutoreleased<RotateBy>(duration, deltaDegrees);
}
bool RotateBy::init(float duration, float deltaDegrees) {
    delta_ = deltaDegrees;
    return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float progress) {
    target_->setRotation(start_ + delta_ * progress);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}
bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}
// Reduces the difference to at most half a turn either way. From 350 to 10 the difference is -340,
// which becomes 20, so the node turns forward and ends at 370, the same direction as 10.
void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Whole turns already made are dropped, so a start of 450 becomes 90.
    start_ = std::fmod(start_, 360.0f);
    // The remainder lies strictly between -360 and 360, so one correction of 360 is enough. A
    // difference of exactly 180 or -180 keeps its sign.
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return createAutoreleased<ScaleTo>(duration, sx, sy);
}
bool ScaleTo::init(float duration, float sx, float sy) {
    end_ = {sx, sy};
    return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}
void ScaleTo::update(float progress) {
    target_->setScale(lerp(start_.x, end_.x, progress), lerp(start_.y, end_.y, progress));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, factor);
}
bool ScaleBy::init(float duration, float factor) {
    factor_ = factor;
    return initWithDuration(duration);
}
// The end is taken from the scale at each start, so repeats multiply: with a factor of 1.5 a scale
// of 2 goes to 3, then to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    end_ = start_ * factor_;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}
bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float progress) {
    target_->setOpacity(lerpByte(start_, end_, progress));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, Color3B{r, g, b});
}
bool TintTo::init(float duration, Color3B color) {
    end_ = color;
    return initWithDuration(duration);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
// Each channel is blended and rounded on its own.
void TintTo::update(float progress) {
    target_->setColor({lerpByte(start_.r, end_.r, progress), lerpByte(start_.g, end_.g, progress),
                       lerpByte(start_.b, end_.b, progress)});
}

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

} // namespace engine
