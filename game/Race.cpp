/*
 * Runs one attempt against the stored best: start() clears the state and loads the best run,
 * record() and moveRival() then work frame by frame, and finish() offers the new run to the store.
 * Sample n of a path belongs to frame n + 1, so recording and replay must count frames alike. The
 * rival sprite is made only when a stored path was accepted, while the best time stands without
 * one. On level 0 nothing is recorded or kept.
 */
#include "game/Race.h"

#include "engine/core/BestRunStore.h"
#include "engine/core/Log.h"
#include "engine/core/SpriteFrameCache.h"

#include <cstdio>

using namespace engine;

bool Race::rivalShown = true;

namespace {
constexpr int ticksPerSecond = 60;
constexpr int rivalZ = 9; // just under the ghost
constexpr uint8_t rivalOpacity = 120;
const Color3B rivalTint{120, 190, 255};

BestRunStore& store() {
    return BestRunStore::instance();
}
} // namespace

// 891 ticks give 1485 hundredths, shown as 0:14.85. The product is taken in 64 bits because ticks
// * 100 could overflow an int; parts of a hundredth are cut off, not rounded.
std::string Race::timeText(int ticks) {
    int hundredths = int(int64_t(ticks) * 100 / ticksPerSecond);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

std::optional<int> Race::bestOf(int level) {
    return store().bestTicks(level);
}

void Race::start(int level, const MapIdentity& identity, Node* map) {
    // Set before loadRival() runs, as dropRival() uses it to name the level and to pick the
    // recording to drop.
    level_ = level;
    tick_ = 0;
    recording_ = RivalPath(identity);
    rivalPath_.reset();
    rival_ = nullptr;
    best_.reset();
    if (level == 0) return;
    std::optional<BestRunStore::Run> best = store().best(level);
    if (!best) return;
    best_ = best->ticks;
    if (!best->recording.empty()) loadRival(std::move(best->recording), identity);
    if (!rivalPath_) return;
    rival_ = Sprite::createWithSpriteFrameName("ghost1.png");
    rival_->setOpacity(rivalOpacity);
    rival_->setColor(rivalTint);
    rival_->setVisible(false);
    map->addChild(rival_.get(), rivalZ, "RIVAL");
}

void Race::loadRival(std::string packed, const MapIdentity& identity) {
    std::string problem;
    rivalPath_ = RivalPath::unpack(packed, problem);
    if (!rivalPath_) return dropRival(problem);
    const MapIdentity& ran = rivalPath_->map();
    if (ran.width != identity.width || ran.height != identity.height)
        return dropRival("it was run on a map of " + std::to_string(ran.width) + " by " +
                         std::to_string(ran.height) + " pixels");
    if (ran.checksum != identity.checksum) return dropRival("it was run on another map");
}

// Leaves best_ alone, so the time to beat remains although its path is gone.
void Race::dropRival(const std::string& why) {
    logError("saved data \"%s\": the rival path of level %d is dropped: %s", store().path().c_str(),
             level_, why.c_str());
    rivalPath_.reset();
    store().dropRecording(level_);
}

// Asks the cache for the name only when the picture has changed. The returned reference is to a
// member that the next change overwrites.
const std::string& Race::frameNameOf(const Sprite& ghost) {
    if (ghost.getSpriteFrame() != lastFrame_) {
        lastFrame_ = ghost.getSpriteFrame();
        lastFrameName_ = SpriteFrameCache::instance().nameOf(lastFrame_);
    }
    return lastFrameName_;
}

void Race::record(const Sprite& ghost) {
    if (level_ == 0) return;
    recording_.add(ghost.getPositionX(), ghost.getPositionY(), ghost.isFlippedX(),
                   frameNameOf(ghost));
}

void Race::moveRival(int tick) {
    tick_ = tick;
    if (!rival_) return;
    // With 300 samples the rival shows in ticks 1 to 300, reading samples 0 to 299. The test for 1
    // comes before the cast, which would turn a negative tick into a huge size.
    bool shows = rivalShown && tick >= 1 && size_t(tick) <= rivalPath_->size();
    rival_->setVisible(shows);
    if (!shows) return;
    const RivalPath::Sample& sample = rivalPath_->at(size_t(tick - 1));
    rival_->setPosition(sample.x, sample.y);
    rival_->setFlippedX(sample.flipX);
    const std::string& name = rivalPath_->frameName(sample);
    // A picture the cache does not hold leaves the previous one in place.
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
        frame && frame != rival_->getSpriteFrame())
        rival_->setSpriteFrame(frame);
}

bool Race::finish(int ticks) {
    if (level_ == 0) return false;
    bool kept = store().keepIfFaster(level_, ticks, recording_.pack());
    best_ = store().bestTicks(level_); // another game on the same save may have done better
    return kept;
}

void Race::toggleRival() {
    rivalShown = !rivalShown;
    log(rivalShown ? "RIVAL ON" : "RIVAL OFF");
    // Applies the switch at once, even if no further frame is played.
    moveRival(tick_);
}

const Sprite* Race::shownRival() const {
    return rival_ && rival_->isVisible() ? rival_.get() : nullptr;
}
