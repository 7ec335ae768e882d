// Pictures of scenes drawn by the software renderer, checked at chosen points.
#include "PictureFixture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// A w x h picture of four coloured quarters (see PictureFixture.h); `turned` stores it turned
// 90 degrees clockwise, as sheets keep rotated frames.
Texture* quarters(int w, int h, bool turned = false) {
    int tw = turned ? h : w, th = turned ? w : h;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            // The picture point that lands here: turning clockwise takes (px, py) to (h-1-py, px).
            int px = turned ? y : x, py = turned ? h - 1 - x : y;
            Rgb c = py < h / 2 ? (px < w / 2 ? red : green) : (px < w / 2 ? blue : white);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
    }
    return Texture::createWithSurface(s, "quarters");
}

Sprite* quartersSprite(int w, int h, bool turned = false) {
    Texture* texture = quarters(w, h, turned);
    return Sprite::createWithSpriteFrame(SpriteFrame::create(
        texture, Rect(0, 0, float(w), float(h)), turned, {}, Size(float(w), float(h))));
}

constexpr Vec2 centre{400, 240};

std::string testName(std::string name, RendererKind renderer) {
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + nameOf(renderer);
}
constexpr Rgb background{0, 0, 64};

struct SpriteCase {
    const char* name;
    bool turnedFrame; // a 16x8 picture kept turned in its texture (the others are 16x16)
    std::function<void(Sprite*)> pose;
    Vec2 quarter;     // from the centre to the centre of the upper-right quarter on screen
    float sampleTurn; // degrees clockwise that the quarter centres turn with the sprite
    Rgb upperLeft, upperRight, lowerLeft, lowerRight;
};

const SpriteCase spriteCases[] = {
    {"upright", false, [](Sprite*) {}, {16, 16}, 0, red, green, blue, white},
    {"flipX", false, [](Sprite* s) { s->setFlippedX(true); }, {16, 16}, 0, green, red, white, blue},
    {"flipY", false, [](Sprite* s) { s->setFlippedY(true); }, {16, 16}, 0, blue, white, red, green},
    {"negative scale",
     false,
     [](Sprite* s) { s->setScaleX(-4); },
     {16, 16},
     0,
     green,
     red,
     white,
     blue},
    {"turned clockwise",
     false,
     [](Sprite* s) { s->setRotation(90); },
     {16, 16},
     0,
     blue,
     red,
     white,
     green},
    {"turned by its parent too",
     false,
     [](Sprite* s) {
         s->setRotation(90);
         s->getParent()->setRotation(90);
     },
     {16, 16},
     0,
     white,
     blue,
     green,
     red},
    {"flipped under a turned parent",
     false,
     [](Sprite* s) {
         s->setFlippedX(true);
         s->getParent()->setRotation(-90);
     },
     {16, 16},
     0,
     red,
     blue,
     green,
     white},
    {"slanted",
     false,
     [](Sprite* s) { s->setRotation(30); },
     {16, 16},
     30,
     red,
     green,
     blue,
     white},
    {"rotated sheet frame", true, [](Sprite*) {}, {16, 8}, 0, red, green, blue, white},
    {"rotated sheet frame flipped",
     true,
     [](Sprite* s) { s->setFlippedX(true); },
     {16, 8},
     0,
     green,
     red,
     white,
     blue},
    {"rotated sheet frame flipped upside down",
     true,
     [](Sprite* s) { s->setFlippedY(true); },
     {16, 8},
     0,
     blue,
     white,
     red,
     green},
    {"rotated sheet frame turned",
     true,
     [](Sprite* s) { s->setRotation(90); },
     {8, 16},
     0,
     blue,
     red,
     white,
     green},
    {"rotated sheet frame slanted",
     true,
     [](Sprite* s) { s->setRotation(-20); },
     {16, 8},
     -20,
     red,
     green,
     blue,
     white},
};

class SpritePicture : public PictureFixture,
                      public ::testing::WithParamInterface<std::tuple<SpriteCase, RendererKind>> {};

} // namespace

// A 16x16 (or, for rotated frames, 16x8) picture scaled by 4 inside a parent at the centre; the
// quarters must land where the pose puts them.
TEST_P(SpritePicture, QuartersLandWhereThePosePutsThem) {
    const auto& [c, renderer] = GetParam();
    int h = c.turnedFrame ? 8 : 16;
    scene->addChild(LayerColor::create(background.opaque()));
    Node* parent = Node::create();
    parent->setPosition(centre);
    scene->addChild(parent);
    Sprite* sprite = quartersSprite(16, h, c.turnedFrame);
    sprite->setScale(4);
    parent->addChild(sprite);
    c.pose(sprite);
    draw(renderer);
    float turn = c.sampleTurn * float(M_PI) / 180, cs = std::cos(turn), sn = std::sin(turn);
    auto at = [&](float x, float y) {
        return colourAt(centre + Vec2(x * cs + y * sn, -x * sn + y * cs));
    };
    float dx = c.quarter.x, dy = c.quarter.y;
    EXPECT_EQ(at(-dx, dy), c.upperLeft);
    EXPECT_EQ(at(dx, dy), c.upperRight);
    EXPECT_EQ(at(-dx, -dy), c.lowerLeft);
    EXPECT_EQ(at(dx, -dy), c.lowerRight);
    EXPECT_EQ(colourAt(centre + Vec2(0, 60)), background) << "nothing drawn beyond the sprite";
}

INSTANTIATE_TEST_SUITE_P(Poses, SpritePicture,
                         ::testing::Combine(::testing::ValuesIn(spriteCases), everyRenderer),
                         [](const auto& info) {
                             return testName(std::get<0>(info.param).name, std::get<1>(info.param));
                         });

namespace {
struct ColourCase {
    const char* name;
    Color3B parentColour, colour;
    uint8_t parentOpacity, opacity;
    Rgb expected; // of the white quarter over the background
};
const ColourCase colourCases[] = {
    {"tinted", Color3B::WHITE, Color3B{255, 0, 0}, 255, 255, {255, 0, 0}},
    {"faded", Color3B::WHITE, Color3B::WHITE, 255, 128, {128, 128, 160}},
    {"tinted and faded by its parent",
     Color3B{255, 255, 0},
     Color3B::WHITE,
     128,
     255,
     {128, 128, 32}},
    {"both", Color3B{0, 255, 255}, Color3B{255, 128, 255}, 128, 255, {0, 64, 160}},
};
class ColourPicture : public PictureFixture,
                      public ::testing::WithParamInterface<std::tuple<ColourCase, RendererKind>> {};
} // namespace

TEST_P(ColourPicture, TintMultipliesAndOpacityBlends) {
    const auto& [c, renderer] = GetParam();
    scene->addChild(LayerColor::create(background.opaque()));
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(c.parentColour);
    parent->setOpacity(c.parentOpacity);
    scene->addChild(parent);
    Sprite* sprite = quartersSprite(16, 16);
    sprite->setPosition(centre);
    sprite->setScale(4);
    sprite->setColor(c.colour);
    sprite->setOpacity(c.opacity);
    parent->addChild(sprite);
    draw(renderer);
    Rgb seen = colourAt(centre + Vec2(16, -16));
    EXPECT_TRUE(seen.near(c.expected, 3)) << seen << " expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourPicture,
                         ::testing::Combine(::testing::ValuesIn(colourCases), everyRenderer),
                         [](const auto& info) {
                             return testName(std::get<0>(info.param).name, std::get<1>(info.param));
                         });

class ScenePicture : public PictureFixture, public ::testing::WithParamInterface<RendererKind> {};
INSTANTIATE_TEST_SUITE_P(Renderers, ScenePicture, everyRenderer,
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// At scale 1 texels map one to one, mirrored or not; see-through, half and opaque columns mix
// in every run of pixels.
TEST_P(ScenePicture, UnscaledSpriteKeepsEveryTexel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    auto alphaOf = [](int x) { return x % 3 == 0 ? 0 : x % 5 == 0 ? 128 : 255; };
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 255, p[1] = uint8_t(y * 16), p[2] = uint8_t(x * 16), p[3] = uint8_t(alphaOf(x));
        }
    }
    Texture* texture = Texture::createWithSurface(s, "columns");
    scene->addChild(LayerColor::create(background.opaque()));
    Sprite* upright =
        Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 16, 16)));
    upright->setPosition(centre); // texel (x, y) lands on scene point (392 + x, 248 - y)
    scene->addChild(upright);
    Sprite* mirrored =
        Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 16, 16)));
    mirrored->setPosition(centre + Vec2(0, 100)); // texel (x, y) at (407 - x, 348 - y)
    mirrored->setFlippedX(true);
    scene->addChild(mirrored);
    draw(GetParam());
    for (int y : {0, 7, 15}) {
        for (int x = 0; x < 16; ++x) {
            int a = alphaOf(x);
            Rgb expected{a, y * 16 * a / 255, (x * 16 * a + background.b * (255 - a)) / 255};
            Rgb seen = colourAt({392.5f + float(x), 247.5f - float(y)});
            EXPECT_TRUE(seen.near(expected, 2)) << "texel " << x << "," << y << ": " << seen;
            seen = colourAt({407.5f - float(x), 347.5f - float(y)});
            EXPECT_TRUE(seen.near(expected, 2)) << "mirrored " << x << "," << y << ": " << seen;
        }
    }
}

TEST_P(ScenePicture, ColourLayersBlendInDrawingOrder) {
    scene->addChild(LayerColor::create(background.opaque()));
    LayerColor* half = LayerColor::create(Color4B(255, 0, 0, 128), 100, 100);
    half->setPosition(600, 50);
    scene->addChild(half, 2);
    LayerColor* under = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    under->setPosition(650, 50);
    scene->addChild(under, 1); // added later but drawn first
    LayerColor* turned = LayerColor::create(Color4B(255, 255, 255, 255), 100, 10);
    turned->setPosition(100, 100);
    turned->setRotation(-90); // stands up from (100, 100)
    scene->addChild(turned);
    draw(GetParam());
    EXPECT_TRUE(colourAt({620, 100}).near({128, 0, 32}, 2)) << colourAt({620, 100});
    EXPECT_TRUE(colourAt({680, 100}).near({128, 127, 0}, 2)) << colourAt({680, 100});
    EXPECT_EQ(colourAt({760, 100}), background);
    EXPECT_EQ(colourAt({95, 150}), white);
    EXPECT_EQ(colourAt({150, 95}), background);
}

// Scaled up, the edge between an opaque texel and a clear one (stored black) shades from the
// texel's colour into what lies under it, never through a darker colour.
TEST_P(ScenePicture, ScaledEdgeShadesIntoWhatLiesUnder) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    static_cast<uint32_t*>(s->pixels)[0] = 0xff0000ffu; // opaque red: bytes R, G, B, A
    static_cast<uint32_t*>(s->pixels)[1] = 0;           // clear black
    Texture* texture = Texture::createWithSurface(s, "edge");
    scene->addChild(LayerColor::create(white.opaque()));
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 2, 1)));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    sprite->setScale(16); // 32 x 16 pixels
    scene->addChild(sprite);
    draw(GetParam());
    for (int x = 0; x < 32; ++x) {
        Rgb seen = colourAt({100.5f + float(x), 108});
        EXPECT_GE(seen.r, 253) << "pixel " << x << ": " << seen;
        EXPECT_NEAR(seen.g, seen.b, 2) << "pixel " << x << ": " << seen;
    }
    EXPECT_EQ(colourAt({100.5f, 108}), red);
    EXPECT_EQ(colourAt({131.5f, 108}), white);
}

// A sprite of one colour: a texture of its own.
Sprite* solidSprite(Rgb colour, int alpha = 255) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b),
                             uint8_t(alpha)));
    Texture* texture = Texture::createWithSurface(s, "solid");
    return Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 16, 16)));
}

// A window's renderer draws frame after frame from what it kept of the last ones; each frame
// must still show its own picture. The quarters sprite is scaled by 4 at the centre.
struct RedrawCase {
    const char* name;
    std::function<void(Scene*, Sprite*&)> change;
    Vec2 offset; // from the centre, in scene units
    Rgb before, after;
};

const RedrawCase redrawCases[] = {
    {"another region of its texture",
     [](Scene*, Sprite*& s) {
         s->setSpriteFrame(
             SpriteFrame::create(s->getSpriteFrame()->getTexture(), Rect(8, 0, 8, 8)));
     },
     {-8, 8},
     red,
     green},
    {"scaled down", [](Scene*, Sprite*& s) { s->setScale(2); }, {-24, 24}, red, background},
    {"scaled up", [](Scene*, Sprite*& s) { s->setScale(8); }, {40, 40}, background, green},
    {"mirrored", [](Scene*, Sprite*& s) { s->setFlippedX(true); }, {-16, 16}, red, green},
    {"faded", [](Scene*, Sprite*& s) { s->setOpacity(0); }, {-16, 16}, red, background},
    {"a new texture where a freed one was",
     [](Scene* scene, Sprite*& s) {
         s->removeFromParent(); // frees its texture once the frame's references are gone
         Director::instance().mainLoop();
         s = solidSprite(green);
         s->setPosition(centre);
         s->setScale(4);
         scene->addChild(s);
     },
     {-16, 16},
     red,
     green},
};

class RedrawPicture : public PictureFixture,
                      public ::testing::WithParamInterface<std::tuple<RedrawCase, RendererKind>> {};

TEST_P(RedrawPicture, EachFrameShowsItsOwnPicture) {
    const auto& [c, renderer] = GetParam();
    scene->addChild(LayerColor::create(background.opaque()));
    Sprite* sprite = quartersSprite(16, 16);
    sprite->setPosition(centre);
    sprite->setScale(4);
    scene->addChild(sprite);
    draw(renderer);
    EXPECT_EQ(colourAt(centre + c.offset), c.before);
    c.change(scene, sprite);
    Director::instance().mainLoop();
    drawAgain();
    EXPECT_EQ(colourAt(centre + c.offset), c.after);
}

INSTANTIATE_TEST_SUITE_P(Changes, RedrawPicture,
                         ::testing::Combine(::testing::ValuesIn(redrawCases), everyRenderer),
                         [](const auto& info) {
                             return testName(std::get<0>(info.param).name, std::get<1>(info.param));
                         });

// A frame may start with a picture over the whole screen; what it does not hide stays the
// colour under it.
TEST_P(ScenePicture, ScreenWidePictureShowsTheColourUnderItsClearParts) {
    scene->addChild(LayerColor::create(background.opaque()));
    Sprite* veil = solidSprite(red, 0);
    veil->setScale(100); // far beyond the screen
    veil->setPosition(centre);
    scene->addChild(veil);
    Sprite* half = solidSprite(white, 128);
    half->setScale(200);
    half->setPosition(centre);
    scene->addChild(half);
    draw(GetParam());
    EXPECT_TRUE(colourAt(centre).near({128, 128, 160}, 2)) << colourAt(centre);
    EXPECT_TRUE(colourAt({1, 1}).near({128, 128, 160}, 2)) << colourAt({1, 1});
}

// Opaque pictures hide only what is drawn before them: a see-through one over an opaque one
// still shows it, and what one hid shows again once it moves away.
TEST_P(ScenePicture, OpaquePicturesHideOnlyWhatIsDrawnBeforeThem) {
    Sprite* veil = solidSprite(blue);
    veil->setScale(100);
    veil->setPosition(centre);
    scene->addChild(veil);
    Sprite* under = solidSprite(red); // 160 wide
    under->setScale(10);
    under->setPosition(centre);
    scene->addChild(under);
    Sprite* glass = solidSprite(white, 128); // over the right half of `under` and beyond it
    glass->setScale(10);
    glass->setPosition(centre + Vec2(80, 0));
    scene->addChild(glass);
    Sprite* top = solidSprite(green); // 64 wide, over both
    top->setScale(4);
    top->setPosition(centre + Vec2(60, 0));
    scene->addChild(top);
    const Rgb pink{255, 128, 128}, paleBlue{128, 128, 255};
    const std::pair<Vec2, Rgb> before[] = {{centre + Vec2(-40, 0), red},
                                           {centre + Vec2(20, 50), pink},
                                           {centre + Vec2(120, 50), paleBlue},
                                           {centre + Vec2(60, 0), green},
                                           {{10, 10}, blue}};
    draw(GetParam());
    for (auto [at, colour] : before)
        EXPECT_TRUE(colourAt(at).near(colour, 2)) << at.x << "," << at.y << ": " << colourAt(at);
    under->setPosition(centre - Vec2(300, 0));
    Director::instance().mainLoop();
    drawAgain();
    EXPECT_EQ(colourAt(centre + Vec2(-40, 0)), blue);
    EXPECT_TRUE(colourAt(centre + Vec2(20, 50)).near(paleBlue, 2))
        << colourAt(centre + Vec2(20, 50));
}

TEST_P(ScenePicture, LabelDrawsItsGlyphsInItsColour) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_FIXTURES "/platform"});
    scene->addChild(LayerColor::create(background.opaque()));
    Label* label = Label::createWithBMFont("bar.fnt", "II"); // two bars 4 wide, 8 apart
    ASSERT_TRUE(label->getFont());
    label->setPosition(centre);
    label->setScale(2);
    label->setColor(Color3B{0, 255, 0});
    scene->addChild(label);
    draw(GetParam());
    Rect box = label->getBoundingBox();
    float y = box.getMidY();
    EXPECT_EQ(colourAt({box.getMinX() + 4, y}), green);
    EXPECT_EQ(colourAt({box.getMinX() + 12, y}), background);
    EXPECT_EQ(colourAt({box.getMinX() + 20, y}), green);
    EXPECT_EQ(colourAt({box.getMinX() + 4, box.getMaxY() + 4}), background);
}

// Design space scales with the view's height and widens with its aspect ratio.
TEST_P(ScenePicture, SceneUnitsScaleWithTheViewHeight) {
    for (auto [w, h] : {std::pair{800, 480}, {1200, 720}, {1000, 480}, {427, 240}}) {
        useFrame(w, h);
        Size visible = Director::instance().getVisibleSize();
        scene->addChild(LayerColor::create(background.opaque(), visible.width, visible.height));
        LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 255), 200, 100);
        box->setPosition(100, 100);
        scene->addChild(box);
        draw(GetParam());
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_EQ(colourAt({110, 110}), red);
        EXPECT_EQ(colourAt({290, 190}), red);
        EXPECT_EQ(colourAt({90, 110}), background);
        EXPECT_EQ(colourAt({110, 210}), background);
        EXPECT_EQ(colourAt({visible.width - 2, 470}), background) << "the right edge is covered";
    }
}

// Each body's outline in the colour of its type, placed by the map node that holds the bodies;
// nothing of it without the option.
TEST_P(ScenePicture, BodyOverlayOutlinesEachBodyInTheColourOfItsType) {
    auto& director = Director::instance();
    Scene* world = PhysicsWorld::createScene();
    world->getPhysicsWorld()->setGravity({0, 0});
    world->addChild(LayerColor::create(background.opaque()));
    Node* map = Node::create();
    map->setPosition(100, 0);
    world->addChild(map);
    auto box = [map](Vec2 centre, Size size, bool dynamic) {
        Node* node = Node::create();
        node->setContentSize(size);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(centre);
        PhysicsBody* body = PhysicsBody::createBox(size);
        body->setDynamic(dynamic);
        node->setPhysicsBody(body);
        map->addChild(node);
        return node;
    };
    box({100, 100}, {100, 40}, false);                  // left edge at scene x 150
    box({300, 100}, {100, 40}, true);                   // left edge at 350
    Node* elevator = box({500, 100}, {100, 40}, false); // left edge at 550 once moved
    director.replaceScene(world);
    director.mainLoop();
    elevator->setPosition(500, 101);
    director.mainLoop();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        director.setShowBodies(shown);
        draw(GetParam());
        Rgb staticBlue{51, 102, 255}, dynamicGreen{26, 230, 51}, kinematicOrange{255, 153, 0};
        EXPECT_TRUE(colourAt({149.5f, 100}).near(shown ? staticBlue : background, 2))
            << colourAt({149.5f, 100});
        EXPECT_TRUE(colourAt({349.5f, 100}).near(shown ? dynamicGreen : background, 2))
            << colourAt({349.5f, 100});
        EXPECT_TRUE(colourAt({549.5f, 101}).near(shown ? kinematicOrange : background, 2))
            << colourAt({549.5f, 101});
        EXPECT_EQ(colourAt({200, 100}), background); // outlines only
    }
}
