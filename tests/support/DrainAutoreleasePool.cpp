// Releases what each test left in the autorelease pool, as the end of a frame would, so that
// objects made outside a running main loop are freed (and leaks show up as real leaks).
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

namespace {
class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::AutoreleasePool::instance().drain();
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return true;
}();
} // namespace
