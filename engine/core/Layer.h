#pragma once
// Layers: full-screen nodes that can take touches and keys, and the colour-filled kind.
#include "engine/core/EventListeners.h"
#include "engine/core/Node.h"

#include <vector>

namespace engine {

class Layer : public Node {
  public:
    static Layer* create() { return createAutoreleased<Layer>(); }
    bool init() override;

    // Multi-touch: while on, touches reach onTouchesBegan/Moved/Ended (and Cancelled).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void onTouchesBegan(const std::vector<Touch*>& /*touches*/) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& /*touches*/) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& /*touches*/) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { onTouchesEnded(touches); }

    // Key events: while on, pressed keys reach onKeyPressed and released ones onKeyReleased.
    void setKeyboardEnabled(bool enabled);
    virtual void onKeyPressed(KeyCode /*key*/) {}
    virtual void onKeyReleased(KeyCode /*key*/) {}

  private:
    bool touchEnabled_ = false;
    // Kept across clean-ups, which unregister them; enabling registers them again.
    RefPtr<EventListenerTouchAllAtOnce> touchListener_;
    RefPtr<EventListenerKeyboard> keyListener_;
};

class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color) {
        return createAutoreleased<LayerColor>(color);
    }
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override { return initWithColor(Color4B(0, 0, 0, 0)); }
    bool init(const Color4B& color) { return initWithColor(color); }
    bool init(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

  protected:
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B color) override;
};

} // namespace engine
