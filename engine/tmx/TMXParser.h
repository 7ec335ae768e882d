#pragma once
// The TMX reader's Parser class and what it keeps between reading and finishing (internal).
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXParseText.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::tmx::detail {

// A pending tile layer of an infinite map: its chunks before they are laid out.
struct Chunk {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> gids;
};

// An object as read, before coordinates are converted (they need the final map size).
struct PendingObject {
    TMXObjectInfo info;
    ValueMap properties;   // custom properties, including the template's and the tile's
    std::string rawPoints; // polygon/polyline points as written
    bool hasRotation = false;
};

struct PendingGroup {
    TMXObjectGroupInfo group;
    std::vector<PendingObject> objects;
};

// Where a template's tile object points: its tileset's resolved source and its own gid.
struct TemplateInfo {
    pugi::xml_document doc;
    pugi::xml_node object;
    std::string tilesetSource; // resolved path, empty when none
    uint32_t tilesetFirstGid = 0;
};

class Parser {
  public:
    Parser(const std::string& file, const TMXFileLoader& loader, const TMXParseOptions& options,
           TMXMapInfo& out)
        : file_(file), loader_(loader), options_(options), map_(out) {}

    void parse(const std::string& xml);

  private:
    // --- files (TMXParser.cpp) ---
    std::string readReferenced(const std::string& what, const std::string& path);
    void loadXml(pugi::xml_document& doc, const std::string& text, const std::string& context);
    void charge(size_t bytes) {
        payload_ += bytes;
        if (payload_ > options_.maxPayloadBytes)
            fail("Too much property and object data (more than " +
                 std::to_string(options_.maxPayloadBytes) +
                 " bytes, templates and inherited tile properties included)");
    }

    // --- the map and its layers (TMXParseLayers.cpp) ---
    void parseMap(pugi::xml_node mapNode);
    void parseChildren(pugi::xml_node parent, Vec2 offset, float opacity, bool visible, int depth);
    // Name, id, visibility, opacity, offset and properties of a tile or image layer.
    TMXLayerInfo layerHeader(pugi::xml_node node, TMXLayerInfo::Kind kind, Vec2 offset,
                             float opacity, bool visible);
    void parseTileLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible);
    void readChunks(pugi::xml_node data, const std::string& layer, const std::string& encoding,
                    const std::string& compression, std::vector<Chunk>& out);
    void parseImageLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible);
    void parseObjectGroup(pugi::xml_node node, Vec2 offset, float opacity, bool visible);
    void checkTileBudget(uint64_t tiles, const std::string& layer);

    // --- tilesets (TMXParseTilesets.cpp) ---
    void parseMapTileset(pugi::xml_node node);
    void parseTilesetElement(pugi::xml_node node, const std::string& baseFile, TMXTilesetInfo& ts);
    void parseTiles(pugi::xml_node node, const std::string& baseFile, TMXTilesetInfo& ts);
    const TMXTilesetInfo& externalTileset(const std::string& path, const std::string& label);

    // --- properties, objects and templates (TMXParseObjects.cpp) ---
    // "file" properties are resolved against baseFile, as the other references are.
    void parseProperties(pugi::xml_node owner, ValueMap& out, const std::string& baseFile,
                         const std::string& prefix = {}, int depth = 0);
    void readObject(pugi::xml_node node, const std::string& groupName, PendingObject& out,
                    bool isTemplate, const std::string& baseFile);
    void readObjectAttributes(pugi::xml_node node, const std::string& groupName,
                              PendingObject& out);
    void readPoints(pugi::xml_node node, pugi::xml_node pointsNode, const std::string& groupName,
                    TMXObjectShape shape, PendingObject& out);
    const TemplateInfo& loadTemplate(const std::string& path);
    uint32_t mapTemplateGid(const TemplateInfo& tpl, uint32_t gid, const std::string& ctx);

    // --- after the whole file (TMXParseFinish.cpp) ---
    void finish();
    void layOutChunks();
    void convertObjects();
    ValueMap objectValueMap(PendingObject& po, int mapHeight, const ValueMap* tileProperties);

    const std::string& file_;
    const TMXFileLoader& loader_;
    const TMXParseOptions& options_;
    TMXMapInfo& map_;

    uint64_t totalTiles_ = 0;
    size_t totalObjects_ = 0;
    size_t filesRead_ = 0;
    size_t payload_ = 0;
    // external tilesets by resolved path (firstGid not set)
    std::map<std::string, std::unique_ptr<TMXTilesetInfo>> tsxCache_;
    std::map<std::string, std::unique_ptr<TemplateInfo>> templates_;
    // tile layers of an infinite map, parallel to map_.layers (empty for image layers)
    std::vector<std::vector<Chunk>> chunks_;
    std::vector<PendingGroup> groups_;
};

} // namespace engine::tmx::detail
