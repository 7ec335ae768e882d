// The trace's play state stays valid JSON when a number in it is not finite.
#include "PlayFixture.h"
#include "game/PlayTrace.h"

#include <cmath>
#include <limits>

class PlayTraceNumbers : public PlayFixture {};

TEST_F(PlayTraceNumbers, ANumberThatIsNotFiniteIsWrittenAsNull) {
    startPlay();
    play().checkPoint = engine::Vec2(std::nanf(""), -std::numeric_limits<float>::infinity());
    std::string state = PlayTrace::state(true);
    EXPECT_NE(state.find(R"("checkPoint":[null,null])"), std::string::npos) << state;
    for (const char* word : {"nan", "inf"})
        EXPECT_EQ(state.find(word), std::string::npos) << word << " in " << state;
}
