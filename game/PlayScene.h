#pragma once
#include "engine/core/Controller.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/tmx/TMXTiledMap.h"
#include "game/Ghost.h"
#include "game/HeldSteering.h"
#include "game/Kinds.h"
#include "game/LevelBuilder.h"
#include "game/PlayDelegate.h"
#include "game/Race.h"

#include <string>

class Gift;
class Monster;
class Gun;
class CompletedDialog;
class PauseDialog;

// The scene in which one level is played: its display and buttons, the level's map and
// loaders, the contact rules, the timed play logic and the controls.
class PlayScene : public engine::LayerColor, public PlayDelegate {
  public:
    static engine::Scene* createScene(int level);
    // A map file played instead of the numbered levels (a designer's draft: progress is not
    // saved); empty for the levels themselves.
    static void setDraftMap(const std::string& file) { draftMap = file; }
    static bool isDraft() { return !draftMap.empty(); }
    // Reads the map of level `number` for its loading to take, and starts decoding its pictures
    // (tilesets, image layers, background) on other threads; a map that cannot be read is left
    // for the level's loading to report.
    static void preloadPictures(int number);
    // Set when the run was asked for a level (or a draft): a level that cannot be played then
    // ends the run, failed, instead of returning to the main menu.
    static void setPlayedDirectly(bool directly) { playedDirectly = directly; }
    static PlayScene* create();
    ~PlayScene() override;
    void update(float dt) override;
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // --- starting, restarting and stopping play ---
    void reloadGame(int level) override;
    void reloadCheckPoint();
    void setTouchEnabled(bool on) override;
    bool isPlayOn() const override { return playOn; }
    void pauseGame(engine::Ref* sender);
    void gameOver(bool died) override;
    void continueAfterGameOver() override;
    // 3 for a play time under (mapWidth + mapHeight) / 15 seconds, else 2 with at least
    // coinTarget coins, else 1.
    int starsForAttempt() const;
    // Whole seconds of play: tickCount goes up once a frame, 60 times a second.
    int playSeconds() const override { return tickCount / 60; }
    // Whether this attempt has ended (completed or the game-over dialog shown) and not yet
    // been continued or restarted.
    bool isAttemptOver() const override { return attemptOver; }
    // The best time, the attempt's path and the rival.
    const Race& race() const { return racing; }
    void freezeLevel(bool frozen) override;

    // --- what the ghost and the dialogs read ---
    engine::Node* levelMap() const override { return tileMap; }
    int levelNumber() const override { return level; }
    int livesLeft() const override { return lifeCount; }
    int coinsCollected() const override { return coinCount; }
    bool playsDraft() const override { return isDraft(); }

    // --- loaders: what the map's object groups become (see LevelBuilder) ---
    void loadObjects();
    void loadItems();
    void loadObstacles();

    // --- contact rules ---
    bool onContactBegin(engine::PhysicsContact& contact);
    bool checkContactPhysis(engine::PhysicsShape* first, engine::PhysicsShape* second);

    // --- timed play logic ---
    void updateContact(float dt);
    bool checkContactCoin();
    void flyGiftAuto(Gift* gift);

    // --- controls ---
    void callJump(engine::Ref* sender);
    // Steering by keys and controllers: `source` (one bit per key or stick) holds or lets go
    // of a direction (-1 left, 1 right); the latest direction held wins.
    void holdDirection(int direction, unsigned source, bool held);
    void onKeyPressed(engine::KeyCode key) override;
    void onKeyReleased(engine::KeyCode key) override;

    int lifeCount = 0;
    engine::TMXTiledMap* tileMap = nullptr;
    int moveStep = 0;
    int level = 0;
    int coinCount = 0;
    int tickCount = 0;
    engine::Size visibleSize;
    engine::Label* coinLabel = nullptr;
    engine::Label* keyLabel = nullptr;
    engine::Label* lifeLabel = nullptr;
    int keyCount = 0;
    int mapHeight = 0;
    int mapWidth = 0;
    int chestCount = 0;
    int smokeTick = 0;
    int jumpCount = 0;
    int coinTarget = 0;
    engine::Sprite* background = nullptr;
    engine::RefVector<Gift> coins;
    engine::RefVector<Gift> gifts;
    engine::RefVector<Monster> monsters;
    engine::RefVector<Gun> guns;
    engine::Vec2 checkPoint;
    int tagCounter = 0;
    // The touch that steers, or noTouch.
    static constexpr int noTouch = 9999;
    int touchId = noTouch;

  private:
    LevelBuilder builder();
    void buildDisplay();
    void buildButtons();
    void startLevel(float dt);
    void restartCounters(int newLevel);
    void removePreviousStart();
    bool loadMap(int newLevel);
    static std::string mapFile(int number);
    MapIdentity mapIdentity() const;
    // A level that cannot be played is reported and left for the main menu.
    void abandonLevel(const std::string& reason);
    void followGhost();
    void resetJumps();
    void walk(int direction);
    void walkGhost(float step);
    bool stopsWalk(engine::PhysicsShape* shape) const;
    void releaseSteering();
    void steer(int direction);
    void listenToControllers();
    // The jump button and the walking arrows show while touches play, not keys or controllers.
    void showTouchControls(bool shown);
    void onKey(engine::KeyCode key, bool pressed);
    void onButton(engine::ControllerButton button, bool pressed);
    void onAxis(engine::ControllerAxis axis, float value);
    void puffSmoke();
    void collectGift(Gift* gift);
    void addChestIcon(int n);
    void showToast();
    void twinkleAt(Gift* gift);
    engine::Node* nodeOfBody(engine::PhysicsShape* shape) const;
    void hitBrick(engine::Node* brick);
    void pressSpring(engine::Node* spring);
    void meetMonster(engine::Node* monster);
    void takeSkill(engine::Node* pickup);

    static std::string draftMap;
    static bool playedDirectly;
    engine::RefPtr<Ghost> ghostRef;
    bool playOn = false;
    bool attemptOver = false;
    bool frozen = false;
    bool startFound = false;
    HeldSteering steering;
    Race racing;
    engine::Node* jumpButton = nullptr;
    engine::Node* walkArrows[2] = {};
};

// One play scene exists at a time; these refer to the latest one.
extern int firstLevel;
extern CompletedDialog* dialogCompleted;
extern PauseDialog* dialogPause;
extern int currTagSpring; // the spring pressed last; kept, but nothing reads it
