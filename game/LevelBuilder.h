#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/tmx/TMXTiledMap.h"

#include <functional>
#include <map>

class Gift;
class Gun;
class Monster;

// What the play scene keeps of a level's things, filled in as they are built.
struct LevelPieces {
    engine::RefVector<Gift>& coins;
    engine::RefVector<Gift>& gifts; // keys, chests, checkpoints and the finish
    engine::RefVector<Monster>& monsters;
    engine::RefVector<Gun>& guns;
    int& nextTag; // each thing takes the next tag (an item also when it builds nothing)
};

// Makes the things of a level out of its map's object groups and puts them into the map. Each
// item code has one builder in a table.
class LevelBuilder {
  public:
    LevelBuilder(engine::TMXTiledMap* map, LevelPieces pieces);

    // The sky colour and the background picture's file (in res/bg, or empty) that the
    // decoration group's properties give; false when the map has no decoration group.
    bool backdrop(engine::Color3B& sky, std::string& picture) const;
    void buildDecorations();
    void buildTerrain();
    // `atStart` is called with the place the ghost enters at, for each start object.
    void buildItems(const std::function<void(engine::Vec2)>& atStart);
    // The coins; returns their number.
    int buildCoins();
    void buildBricks();
    void buildMonsters();
    void buildElevators();

  private:
    using ItemBuilder = void (LevelBuilder::*)(const engine::ValueMap& object, float x, float y);
    static const std::map<int, ItemBuilder>& itemBuilders();
    void buildGift(const engine::ValueMap& object, float x, float y);
    void buildBoard(const engine::ValueMap& object, float x, float y);
    void buildStart(const engine::ValueMap& object, float x, float y);
    void buildSpring(const engine::ValueMap& object, float x, float y);
    void buildGun(const engine::ValueMap& object, float x, float y);
    void buildSpinner(const engine::ValueMap& object, float x, float y);
    void buildSign(const engine::ValueMap& object, float x, float y);
    void addGift(Gift* gift);

    engine::TMXTiledMap* map;
    LevelPieces pieces;
    int mapWidth = 0;
    int mapHeight = 0;
    std::function<void(engine::Vec2)> atStart;
};
