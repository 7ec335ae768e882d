/*
 * Builds a translucent panel with centred lines of help, then hands its own removal to a timed
 * sequence. The key names are read from KeyBindings in init(), so the text shows the bindings of
 * that moment.
 */
#include "game/FirstHelp.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "game/KeyBindings.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float width = 560, lineHeight = 24, textScale = 0.6f;
constexpr float shownSeconds = 7, fadeSeconds = 1;
} // namespace

bool FirstHelp::init() {
    using Action = KeyBindings::Action;
    const std::string lines[] = {
        "WALK: " + KeyBindings::names(Action::Left) + " and " + KeyBindings::names(Action::Right) +
            ", or hold the left half",
        "JUMP: " + KeyBindings::names(Action::Jump) + ", or tap the right half",
        "Jump again in the air!   PAUSE: " + KeyBindings::names(Action::Pause),
        "MENUS: arrows, " + KeyBindings::names(Action::Select) + " to press, " +
            KeyBindings::names(Action::Back) + " back",
    };
    // Four lines give 24 * 4 + 16 = 112, with 8 units free above and below. The count comes from
    // the array, so the panel grows with an added line.
    float height = lineHeight * float(std::size(lines)) + 16;
    addChild(LayerColor::create(Color4B(20, 30, 60, 150), width, height));
    Size visible = Director::instance().getVisibleSize();
    setPosition((visible.width - width) / 2, visible.height - 96 - height); // under the counters
    // The centre of the top line: 112 - 8 - 12 = 92, then 68, 44 and 20.
    float y = height - 8 - lineHeight / 2;
    for (const std::string& line : lines) {
        Label* label = Label::createWithBMFont("res/fonts/fontScore.fnt", line);
        // Long bindings shrink their line to fit.
        float fit = (width - 16) / std::max(label->getContentSize().width, 1.0f);
        // A label 1000 wide gets 544 / 1000 = 0.544; one 800 wide could take 0.68 but stays at
        // 0.6.
        label->setScale(std::min(textScale, fit));
        label->setPosition(width / 2, y);
        addChild(label);
        y -= lineHeight;
    }
    // Without this the fade would not reach the panel and the labels.
    setCascadeOpacityEnabled(true);
    runAction(Sequence::create(DelayTime::create(shownSeconds), FadeOut::create(fadeSeconds),
                               RemoveSelf::create()));
    return true;
}
