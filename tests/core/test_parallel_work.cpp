/*
 * Checks that parallelFor calls its body once per index, from an empty range up to a thousand.
 */
#include "engine/core/ParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace engine;

TEST(ParallelWork, EveryIndexIsWorkedOnceWhateverTheCount) {
    EXPECT_GE(usableCores(), 1);
    for (size_t count : {0u, 1u, 3u, 1000u}) {
        // Atomic, as several threads may be counting at once.
        std::vector<std::atomic<int>> visits(count);
        parallelFor(count, [&](size_t i) { ++visits[i]; });
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(visits[i], 1) << "index " << i << " of " << count;
    }
}
