/*
 * Keeps one touch as three view points, equal at the start, of which a move shifts two; the scene
 * location is worked out afresh at each request.
 */
#include "engine/core/Touch.h"

#include "engine/core/Director.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& viewLocation) {
    return createAutoreleased<Touch>(id, viewLocation);
}

bool Touch::init(int id, const Vec2& viewLocation) {
    id_ = id;
    viewLocation_ = previousViewLocation_ = startViewLocation_ = viewLocation;
    return true;
}

Vec2 Touch::getLocation() const {
    return Director::instance().convertToGL(viewLocation_);
}

void Touch::moveTo(const Vec2& viewLocation) {
    // Must come first, as the next line overwrites the old location.
    previousViewLocation_ = viewLocation_;
    viewLocation_ = viewLocation;
}

} // namespace engine
