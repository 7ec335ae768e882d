#pragma once
// A scene change through a colour (black by default): the old scene fades out over the first
// half of the time, the new one fades in over the second. The new scene runs from the start;
// input is held back until the change is done.
#include "engine/core/Scene.h"

namespace engine {

class TransitionFade : public Scene {
  public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::BLACK);
    using Node::init;
    bool init(float duration, Scene* scene, Color3B color);
    Scene* getInScene() const { return in_.get(); }

    void onEnter() override;
    void update(float dt) override;

  protected:
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B color) override;

  private:
    RefPtr<Scene> in_, out_;
    float duration_ = 0, elapsed_ = 0;
    Color3B color_;
};

} // namespace engine
