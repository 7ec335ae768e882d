/*
 * Deletes objects when their last reference is released, and holds references that the pool gives
 * up at the next drain.
 */
#include "engine/core/Ref.h"

#include "engine/core/Check.h"

#include <algorithm>

namespace engine {

void Ref::release() {
    ENGINE_CHECK(referenceCount_ > 0, "an object was released more often than it was retained");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Swapped out first, as a release can run a destructor that calls add(), which would grow the
    // vector being walked.
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* object : pending)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
