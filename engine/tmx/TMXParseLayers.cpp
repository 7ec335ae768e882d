// The walk over the map: its attributes, group layers, tile and image layers, object groups.
#include "engine/tmx/TMXParseData.h"
#include "engine/tmx/TMXParser.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace engine::tmx::detail {

namespace {

// Id, visibility, opacity and offset of a layer or object group, combined with its groups'.
template <class Layer>
void readLayerAttributes(pugi::xml_node node, const std::string& ctx, Vec2 offset, float opacity,
                         bool visible, Layer& layer) {
    // Ids outside the range of int are pulled to its nearest end and negative ones to 0, rather
    // than failing the file.
    layer.id =
        int(std::clamp<int64_t>(intAttr(node, "id", 0, ctx), 0, std::numeric_limits<int>::max()));
    // A hidden group hides what it contains, whatever the layer itself says.
    layer.visible = visible && boolAttr(node, "visible", true);
    // Opacities multiply down the tree: a layer with 0.8 inside two groups with 0.5 each ends up
    // at 0.2. Only the node's own value is clamped here, since the groups' values were clamped on
    // the way down.
    layer.opacity = opacity * float(std::clamp(doubleAttr(node, "opacity", 1, ctx), 0.0, 1.0));
    layer.offset = offset + Vec2(float(std::clamp(doubleAttr(node, "offsetx", 0, ctx), -1e9, 1e9)),
                                 float(std::clamp(doubleAttr(node, "offsety", 0, ctx), -1e9, 1e9)));
}

} // namespace

// Reads the map's attributes first, since the later steps use them: parseTileLayer takes its
// default size from the map and chooses between plain data and chunks by the infinite flag.
// Properties and tilesets follow, then the walk over the layers. Gids are not checked against the
// tilesets here; that is left to finish.
void Parser::parseMap(pugi::xml_node node) {
    const std::string ctx = "<map>";
    std::string orientation = node.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal")
        fail("Unsupported map orientation: \"" + quoted(orientation) + "\"");
    map_.orientation = orientation;
    map_.renderOrder = node.attribute("renderorder").as_string("right-down");
    map_.infinite = boolAttr(node, "infinite", false);
    int64_t width = intAttr(node, "width", 0, ctx), height = intAttr(node, "height", 0, ctx);
    int64_t tw = intAttr(node, "tilewidth", 0, ctx), th = intAttr(node, "tileheight", 0, ctx);
    // The upper limit also keeps the pixel products below small: 16384 is 1 << 14.
    if (tw <= 0 || th <= 0 || tw > 16384 || th > 16384)
        fail("Invalid tile size " + std::to_string(tw) + "x" + std::to_string(th));
    if (!map_.infinite) {
        if (width <= 0 || height <= 0)
            fail("Invalid map size " + std::to_string(width) + "x" + std::to_string(height));
        if (uint64_t(width) * uint64_t(height) > options_.maxLayerTiles)
            fail("Map too large: " + std::to_string(width) + "x" + std::to_string(height) +
                 " tiles (at most " + std::to_string(options_.maxLayerTiles) + ")");
        // Keeps the pixel size within an int. With 16384 pixel tiles, 65536 columns make exactly 1
        // << 30 and pass; one more column is refused.
        if (width * tw > (1 << 30) || height * th > (1 << 30))
            fail("Map too large: " + std::to_string(width * tw) + "x" +
                 std::to_string(height * th) + " pixels");
    } else {
        // An infinite map takes its size from its chunks and uses the declared one only if there
        // are none, so a senseless value is dropped instead of being an error.
        if (width < 0 || height < 0 || width > (1 << 24) || height > (1 << 24)) width = height = 0;
    }
    map_.width = int(width);
    map_.height = int(height);
    map_.tileWidth = int(tw);
    map_.tileHeight = int(th);
    map_.backgroundColor = node.attribute("backgroundcolor").as_string();
    parseProperties(node, map_.properties, file_);
    // A pass of its own, so the tilesets are read before the layers wherever they stand in the
    // file.
    for (pugi::xml_node child : node.children("tileset"))
        parseMapTileset(child);
    parseChildren(node, Vec2(), 1.0f, true, 0);
}

// Walks the children in document order, which becomes the order of map_.layers. Groups leave no
// entry of their own: their offset, opacity and visibility are passed down and combined into the
// layers below them. Elements with other names are skipped.
void Parser::parseChildren(pugi::xml_node parent, Vec2 offset, float opacity, bool visible,
                           int depth) {
    // depth is the number of groups around the children, so 64 nested groups are accepted and the
    // 65th fails. This bounds the recursion and with it the use of the stack.
    if (depth > 64) fail("Group layers nested too deeply");
    for (pugi::xml_node child : parent.children()) {
        std::string_view name = child.name();
        if (name == "layer") {
            parseTileLayer(child, offset, opacity, visible);
        } else if (name == "objectgroup") {
            parseObjectGroup(child, offset, opacity, visible);
        } else if (name == "imagelayer") {
            parseImageLayer(child, offset, opacity, visible);
        } else if (name == "group") {
            std::string ctx = where("group", child.attribute("name").as_string());
            Vec2 o(float(doubleAttr(child, "offsetx", 0, ctx)),
                   float(doubleAttr(child, "offsety", 0, ctx)));
            float op = float(std::clamp(doubleAttr(child, "opacity", 1, ctx), 0.0, 1.0));
            parseChildren(child, offset + o, opacity * op,
                          visible && boolAttr(child, "visible", true), depth + 1);
        }
    }
}

// Called before the cells are allocated, so an oversized layer fails on its declared size alone.
// totalTiles_ runs over the whole map; for an infinite map each chunk is counted separately.
void Parser::checkTileBudget(uint64_t tiles, const std::string& layer) {
    if (tiles > options_.maxLayerTiles)
        fail("Layer '" + quoted(layer) + "' too large: " + std::to_string(tiles) +
             " tiles (at most " + std::to_string(options_.maxLayerTiles) + ")");
    // Added only after the single limit has passed, so one huge value cannot make the sum wrap
    // around.
    totalTiles_ += tiles;
    if (totalTiles_ > options_.maxTotalTiles)
        fail("Too many tiles in all layers together (at most " +
             std::to_string(options_.maxTotalTiles) + "), at layer '" + quoted(layer) + "'");
}

// Builds the part that tile and image layers have in common; the caller fills in the rest and
// appends the layer.
TMXLayerInfo Parser::layerHeader(pugi::xml_node node, TMXLayerInfo::Kind kind, Vec2 offset,
                                 float opacity, bool visible) {
    TMXLayerInfo layer;
    layer.kind = kind;
    layer.name = node.attribute("name").as_string();
    readLayerAttributes(node, where(node.name(), layer.name), offset, opacity, visible, layer);
    parseProperties(node, layer.properties, file_);
    return layer;
}

void Parser::parseTileLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible) {
    TMXLayerInfo layer = layerHeader(node, TMXLayerInfo::Kind::Tile, offset, opacity, visible);
    const std::string ctx = where("layer", layer.name);

    // Without a data element this is a null node, whose attributes read as empty strings, so the
    // two lines below need no check.
    pugi::xml_node data = node.child("data");
    std::string encoding = data.attribute("encoding").as_string();
    std::string compression = data.attribute("compression").as_string();
    std::vector<Chunk> chunks;
    if (!map_.infinite) {
        // The layer may have a size of its own; the map's is only the default.
        int64_t w = intAttr(node, "width", map_.width, ctx),
                h = intAttr(node, "height", map_.height, ctx);
        if (w <= 0 || h <= 0)
            fail("Invalid size " + std::to_string(w) + "x" + std::to_string(h) + " of layer '" +
                 quoted(layer.name) + "'");
        layer.width = int(w);
        layer.height = int(h);
        checkTileBudget(uint64_t(w) * uint64_t(h), layer.name);
        if (data) {
            // The cells of a finite layer are expected directly in the data element. Unencoded
            // chunks would otherwise go unnoticed, as a data element without tile children reads
            // as an empty layer.
            if (data.child("chunk"))
                fail("Corrupt layer data for layer '" + quoted(layer.name) +
                     "': chunks in a finite map");
            decodeLayerData(data, layer.name, layer.width, layer.height, layer.gids, encoding,
                            compression);
        } else {
            // A layer without data is valid and has only empty cells; gids still gets its full
            // size, so it can be indexed by row and column.
            layer.gids.assign(size_t(w) * size_t(h), 0);
        }
    } else if (data) {
        // The layer keeps no size and no gids for now. The box around the tiles depends on the
        // chunks of all layers, so layOutChunks fills them in after the walk.
        readChunks(data, layer.name, encoding, compression, chunks);
    }
    map_.layers.push_back(std::move(layer));
    // Pushed for finite maps too, as an empty list, so that chunks_[i] belongs to map_.layers[i].
    chunks_.push_back(std::move(chunks));
}

void Parser::readChunks(pugi::xml_node data, const std::string& layer, const std::string& encoding,
                        const std::string& compression, std::vector<Chunk>& out) {
    size_t count = 0;
    for (pugi::xml_node c : data.children("chunk")) {
        // Limits the number of chunks separately, since very small ones would use up memory for
        // their own records long before reaching the tile budget.
        if (++count > 1000000) fail("Too many chunks in layer '" + quoted(layer) + "'");
        const std::string cctx = "<chunk> of layer '" + quoted(layer) + "'";
        Chunk chunk;
        int64_t x = intAttr(c, "x", 0, cctx), y = intAttr(c, "y", 0, cctx);
        int64_t w = intAttr(c, "width", 0, cctx), h = intAttr(c, "height", 0, cctx);
        const int64_t lim = int64_t(1) << 24;
        // Positions may be negative, as an infinite map extends in each direction, but must lie
        // within 16777216 cells of the origin.
        if (w <= 0 || h <= 0 || x < -lim || y < -lim || x > lim || y > lim)
            fail("Invalid chunk " + std::to_string(x) + "," + std::to_string(y) + " " +
                 std::to_string(w) + "x" + std::to_string(h) + " in layer '" + quoted(layer) + "'");
        // Has to precede decodeLayerData, which allocates width*height cells.
        checkTileBudget(uint64_t(w) * uint64_t(h), layer);
        chunk.x = int(x);
        chunk.y = int(y);
        chunk.width = int(w);
        chunk.height = int(h);
        // Encoding and compression come from the enclosing data element, while each chunk holds a
        // complete piece of text that is decoded on its own.
        decodeLayerData(c, layer, chunk.width, chunk.height, chunk.gids, encoding, compression);
        out.push_back(std::move(chunk));
    }
}

void Parser::parseImageLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible) {
    TMXLayerInfo layer = layerHeader(node, TMXLayerInfo::Kind::Image, offset, opacity, visible);
    if (pugi::xml_node image = node.child("image")) {
        std::string source = image.attribute("source").as_string();
        // The source is resolved against the map file's path; a missing or empty one leaves the
        // layer without an image.
        if (!source.empty()) layer.image = resolveTMXPath(file_, source);
        layer.imageWidth =
            int(std::clamp<int64_t>(intAttr(image, "width", 0, "<image>"), 0, 1 << 20));
        layer.imageHeight =
            int(std::clamp<int64_t>(intAttr(image, "height", 0, "<image>"), 0, 1 << 20));
    }
    map_.layers.push_back(std::move(layer));
    // An image layer has no chunks but needs its empty entry, or the later layers would be paired
    // with the wrong lists.
    chunks_.emplace_back();
}

// Only collects the group and its objects. Converting them has to wait for convertObjects, because
// the origin and height of an infinite map are not known until its chunks have been laid out.
void Parser::parseObjectGroup(pugi::xml_node node, Vec2 offset, float opacity, bool visible) {
    PendingGroup pg;
    TMXObjectGroupInfo& g = pg.group;
    g.name = node.attribute("name").as_string();
    const std::string ctx = where("objectgroup", g.name);
    readLayerAttributes(node, ctx, offset, opacity, visible, g);
    g.color = node.attribute("color").as_string();
    parseProperties(node, g.properties, file_);
    for (pugi::xml_node obj : node.children("object")) {
        // Counted across the groups and not per group, and before the object is read, so the one
        // over the limit is not parsed.
        if (++totalObjects_ > options_.maxObjects)
            fail("Too many objects (at most " + std::to_string(options_.maxObjects) + ")");
        PendingObject po;
        readObject(obj, g.name, po, false, file_);
        pg.objects.push_back(std::move(po));
    }
    // Moves the group that g refers to, so g must not be used after this.
    groups_.push_back(std::move(pg));
}

} // namespace engine::tmx::detail
