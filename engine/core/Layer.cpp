/*
 * Gives a node sized to the visible screen optional touch and key input, and adds a kind that
 * fills its area with a colour. Each listener is created when first enabled and forwards its
 * events to the layer's virtual handlers, so subclasses just override those. The colour kind
 * stores its fill as the node's colour and opacity, and draws with the colour passed to draw().
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/EventListeners.h"
#include "engine/core/Renderer.h"

namespace engine {

bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (enabled && !touchListener_) {
        touchListener_ = EventListenerTouchAllAtOnce::create();
        // The callbacks hold a bare `this`; a counted reference would make a cycle, as the layer
        // already owns the listener.
        touchListener_->onTouchesBegan = [this](const auto& touches) { onTouchesBegan(touches); };
        touchListener_->onTouchesMoved = [this](const auto& touches) { onTouchesMoved(touches); };
        touchListener_->onTouchesEnded = [this](const auto& touches) { onTouchesEnded(touches); };
        touchListener_->onTouchesCancelled = [this](const auto& t) { onTouchesCancelled(t); };
    }
    // Having no owner means not registered, so repeated enabling does not add the listener twice.
    // Disabling leaves it registered and only switches it off.
    if (enabled && !touchListener_->getOwner())
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener_.get(),
                                                                           this);
    if (touchListener_) touchListener_->setEnabled(enabled);
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled && !keyListener_) {
        keyListener_ = EventListenerKeyboard::create();
        keyListener_->onKeyPressed = [this](KeyCode key) { onKeyPressed(key); };
        keyListener_->onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    }
    if (enabled && !keyListener_->getOwner())
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keyListener_.get(),
                                                                           this);
    if (keyListener_) keyListener_->setEnabled(enabled);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    // The call must stay qualified: a plain init() would pick this class's override, which calls
    // initWithColor() again without end.
    Layer::init();
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    initWithColor(color);
    // Has to come after initWithColor(), which sets the size to the visible screen.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    if (color.a > 0) renderer.fillRect(Rect({}, getContentSize()), transform, color);
}

} // namespace engine
