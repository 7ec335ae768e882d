/*
 * Builds small node trees by hand and checks what they report back: sibling order, lookup by tag
 * and name, reference counts, coordinate conversion, bounding boxes and the colours that reach the
 * renderer. Plain tests hold the root in a RefPtr and keep children as raw pointers, since the
 * parent owns them once added. The cleanup tests instead run on SceneFixture, whose scene and
 * runFrames let timers tick, to show what removal does to them.
 */
#include "support/SceneFixture.h"

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"

#include <cmath>

using namespace engine;

namespace {
// Compares each component within a thousandth, as rotation goes through floating-point sines and
// cosines that rarely land on exact values.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}
} // namespace

TEST(NodeTree, EqualZOrdersKeepInsertionOrderAndReorderMovesToEnd) {
    RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    parent->reorderChild(a, 1); // same z again: now after c
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, a}));
    // Leaving z 0 for z 5 carries b past both siblings at z 1.
    parent->reorderChild(b, 5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{c, a, b}));
}

TEST(NodeTree, LookUpAndRemoveByTagAndName) {
    RefPtr<Node> parent = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    // The type of the third argument chooses the lookup key: an integer sets a tag, a string sets
    // a name.
    parent->addChild(tagged, 0, 1001);
    parent->addChild(named, 0, "MAP");
    EXPECT_EQ(parent->getChildByTag(1001), tagged);
    EXPECT_EQ(parent->getChildByName("MAP"), named);
    EXPECT_EQ(parent->getChildByName("NONE"), nullptr);
    parent->removeChildByName("MAP");
    parent->removeChildByTag(1001);
    parent->removeChildByName("MAP"); // nothing left: no effect
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(NodeTree, ParentOwnsChildren) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> watch = Node::create();
    parent->addChild(watch.get());
    // A node fresh from create() still has a reference the pool will drop. Draining first leaves
    // just those of watch and the parent, hence 2, then 1 after removal.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(watch->getReferenceCount(), 2u);
    parent->removeChild(watch.get());
    EXPECT_EQ(watch->getReferenceCount(), 1u);
}

TEST(NodeTransform, RotationIsClockwiseAndWorldConversionRoundTrips) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(90); // clockwise: local +x points down
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    // The child's origin (10, 0) is doubled to (20, 0), turned clockwise to (0, -20), then moved
    // by (100, 50) to (100, 30).
    expectNear(child->convertToWorldSpace({0, 0}), {100, 30});
    expectNear(child->convertToNodeSpace({100, 30}), {0, 0});
    expectNear(parent->convertToNodeSpace(parent->convertToWorldSpace({3, 7})), {3, 7});
}

TEST(NodeTransform, BoundingBoxUsesAnchorScaleAndRotation) {
    RefPtr<Node> node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    // The anchor sits at the middle, so the left edge is 100 - 40 / 2 = 80 and the bottom 100 - 20
    // / 2 = 90.
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 90, 40, 20));
    node->setRotation(90);
    Rect box = node->getBoundingBox();
    // A quarter turn swaps width and height, while the centre stays on the position because the
    // anchor is there.
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
    EXPECT_NEAR(box.size.height, 40, 1e-3f);
    EXPECT_NEAR(box.getMidX(), 100, 1e-3f);
    node->setRotation(0);
    node->setScale(2, 0.5f);
    // Scaled to 80 by 10 about the centre: left is 100 - 40 = 60, bottom is 100 - 5 = 95.
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 95, 80, 10));
}

TEST(NodeTransform, AnchorTopLeftPlacesPictureBelowPosition) {
    RefPtr<Node> frame = Node::create();
    frame->setContentSize({80, 50});
    frame->setAnchorPoint({0, 1});
    frame->setPosition(10, 470);
    // With y pointing up, an anchor of (0, 1) puts the top edge at 470, so the bottom is 470 - 50
    // = 420.
    EXPECT_EQ(frame->getBoundingBox(), Rect(10, 420, 80, 50));
}

TEST(SpriteContent, ChangingFrameChangesContentSize) {
    RefPtr<Texture> texture = Texture::createPlaceholder("t");
    RefPtr<Sprite> sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 10, 12)));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 12));
    sprite->setSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 4, 6)));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 6));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

using NodeCleanup = SceneFixture;

TEST_F(NodeCleanup, RemovingWithCleanupStopsActionsAndTimersBelow) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    runFrames(2);
    EXPECT_EQ(ticks, 2);
    // Holds the child through its parent's removal, which may destroy the parent, so that
    // isScheduled can still be asked below.
    RefPtr<Node> keep = child;
    scene->removeChild(parent);
    runFrames(2);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeCleanup, RemovingWithoutCleanupFreezesThenResumesOnReAdd) {
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    RefPtr<Node> keep = node;
    // Passing false keeps the timer on the node but stops it while the node is off the scene.
    node->removeFromParentAndCleanup(false);
    runFrames(3);
    EXPECT_EQ(ticks, 0);
    scene->addChild(node);
    runFrames(1);
    // One frame gives one tick: the three frames spent outside the scene are not made up for.
    EXPECT_EQ(ticks, 1);
}

namespace {
// Records the colour of every picture drawn.
class ColourRecorder : public Renderer {
  public:
    void drawTexture(const TextureQuad& quad, const AffineTransform&) override {
        colours.push_back(quad.color);
    }
    // Fills go to their own list, so the layer's background is not counted among the pictures.
    void fillRect(const Rect&, const AffineTransform&, Color4B color) override {
        fills.push_back(color);
    }
    Rect visibleRect() const override { return Rect(0, 0, 800, 480); }
    std::vector<Color4B> colours, fills;
};
} // namespace

TEST(NodeColour, LayerColourIsItsFillAndMenusCascadeToTheirPictures) {
    RefPtr<Texture> texture = Texture::createPlaceholder("t");
    auto picture = [&] {
        return Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 8, 8)));
    };
    RefPtr<LayerColor> layer = LayerColor::create(Color4B(90, 216, 223, 255));
    Sprite* plain = picture();
    layer->addChild(plain);
    auto* item = MenuItemSprite::create(picture(), picture());
    item->setOpacity(70);
    item->setColor({255, 0, 0});
    layer->addChild(Menu::create(item));
    ColourRecorder recorder;
    // Full opacity and white change nothing when multiplied in, so any other colour recorded comes
    // from the nodes themselves.
    layer->visit(recorder, AffineTransform{}, 255, Color3B::WHITE);
    ASSERT_EQ(recorder.fills.size(), 1u);
    EXPECT_EQ(recorder.fills[0], Color4B(90, 216, 223, 255));
    ASSERT_EQ(recorder.colours.size(), 2u); // the plain sprite and the button's normal picture
    // The layer's blue is its fill alone and does not tint the child sprite.
    EXPECT_EQ(recorder.colours[0], Color4B(255, 255, 255, 255));
    // The item's red and its opacity of 70 both pass down to the picture it holds.
    EXPECT_EQ(recorder.colours[1], Color4B(255, 0, 0, 70));
}
