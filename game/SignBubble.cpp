/*
 * Builds a bubble from a bitmap-font label and stretched sprites, then fades it as one node.
 * initWithText() wraps the text first, because the measured label sets the panel's size, and
 * buildPanel() returns the height above which the label is centred. The layout is not touched
 * again; later calls change only the opacity. fadeIn() and fadeOut() share one flag and one action
 * tag, so that a new fade replaces the one still running.
 */
#include "game/SignBubble.h"

#include "engine/core/ActionsInterval.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

#include <algorithm>
#include <sstream>

using namespace engine;

namespace {
const char* const fontFile = "res/fonts/fontSign.fnt";
constexpr float padX = 12, padY = 9, minWidth = 80;
constexpr float pieceHeight = 64, endWidth = 16, middleWidth = 8;
constexpr float tailOverlap = 3; // the point's top covers the panel's lower edge
constexpr float fadeSeconds = 0.25f;
constexpr int fadeTag = 77;

// Anchored at the lower left corner, so scaling stretches the piece to the right and up from its
// position.
Sprite* piece(const char* frame, Vec2 at, float scaleX, float scaleY) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(at);
    sprite->setScale(scaleX, scaleY);
    return sprite;
}
} // namespace

std::string wrapToWidth(const std::string& font, const std::string& text, float width) {
    std::istringstream words(text);
    std::string word, lines, line;
    while (words >> word) {
        std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is taken unmeasured, so a word that is too wide leaves no empty
        // line before it.
        if (!line.empty() &&
            Label::createWithBMFont(font, longer)->getContentSize().width > width) {
            lines += line + "\n";
            line = word;
        } else {
            line = longer;
        }
    }
    return lines + line;
}

SignBubble* SignBubble::create(const std::string& text, float lineWidth) {
    auto* bubble = new SignBubble();
    if (!bubble->initWithText(text, lineWidth)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool SignBubble::initWithText(const std::string& text, float lineWidth) {
    if (!Node::init()) return false;
    label = Label::createWithBMFont(fontFile, wrapToWidth(fontFile, text, lineWidth));
    Size textSize = label->getContentSize();
    // A text 50 wide and 20 high gives 80 by 38, since 50 + 24 falls short of the minimum width.
    Size inner(std::max(textSize.width + 2 * padX, minWidth), textSize.height + 2 * padY);
    float bottom = buildPanel(inner);
    label->setPosition(inner.width / 2, bottom + inner.height / 2);
    addChild(label, 1);
    setContentSize({inner.width, bottom + inner.height});
    setAnchorPoint({0.5f, 0});
    // The fades act on this node alone; cascading carries its opacity to the label and the panel.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    return true;
}

float SignBubble::buildPanel(Size inner) {
    Sprite* tail = Sprite::createWithSpriteFrameName("bubbleTail.png");
    float bottom = tail->getContentSize().height - tailOverlap, scaleY = inner.height / pieceHeight;
    addChild(piece("bubbleEnd.png", {0, bottom}, 1, scaleY));
    Sprite* right = piece("bubbleEnd.png", {inner.width - endWidth, bottom}, 1, scaleY);
    right->setFlippedX(true);
    addChild(right);
    // The middle fills what the two ends leave: at a width of 176 that is 144, so the piece is
    // stretched 18 times.
    addChild(piece("bubbleMiddle.png", {endWidth, bottom},
                   (inner.width - 2 * endWidth) / middleWidth, scaleY));
    tail->setAnchorPoint({0.5f, 0});
    tail->setPosition(inner.width / 2, 0);
    addChild(tail, 1);
    return bottom;
}

const std::string& SignBubble::getLines() const {
    return label->getString();
}

void SignBubble::fadeIn() {
    // Sign::update() calls this every frame while the ghost reads; without the test the fade would
    // start anew each time.
    if (shown) return;
    shown = true;
    stopActionByTag(fadeTag);
    Action* fade = FadeIn::create(fadeSeconds);
    fade->setTag(fadeTag);
    runAction(fade);
}

void SignBubble::fadeOut() {
    if (!shown) return;
    // False from the start of the fade, not its end, so the bubble can still be seen while
    // isShown() is false.
    shown = false;
    stopActionByTag(fadeTag);
    Action* fade = FadeOut::create(fadeSeconds);
    fade->setTag(fadeTag);
    runAction(fade);
}
