/*
 * Creates views through one replaceable factory, which affects only the createWithTitle calls made
 * after it is set.
 */
#include "engine/core/View.h"

namespace engine {

namespace {
// Built on first use, so setFactory also works during static initialisation.
View::Factory& factory() {
    static View::Factory f;
    return f;
}
} // namespace

View* View::createWithTitle(const std::string& title) {
    if (factory()) return factory()(title);
    return createAutoreleased<View>(title, Size(800, 480));
}

void View::setFactory(Factory f) {
    factory() = std::move(f);
}

bool View::init(const std::string& title, Size frameSize) {
    title_ = title;
    frameSize_ = frameSize;
    return true;
}

} // namespace engine
