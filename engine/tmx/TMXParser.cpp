// The TMX reader's entry points (parseTMX, parseTMXFile) and the Parser's file reading.
//
// Every failure throws a ParseError internally; parseTMX turns it into the error text. Sizes
// are checked before anything is allocated, decompression is bounded by the expected size, and
// every read of layer data is checked against its length. See TMXMapInfo.h for what is supported.
#include "engine/tmx/TMXParser.h"

#include <new>

namespace engine {

namespace tmx::detail {

void Parser::parse(const std::string& xml) {
    pugi::xml_document doc;
    loadXml(doc, xml, "");
    pugi::xml_node mapNode = doc.child("map");
    if (!mapNode) fail("Not a map file: no <map> element");
    parseMap(mapNode);
    finish();
}

std::string Parser::readReferenced(const std::string& what, const std::string& path) {
    if (++filesRead_ > options_.maxFiles) fail(what + ": too many referenced files");
    std::optional<std::string> text;
    try {
        if (loader_) text = loader_(path);
    } catch (const TMXFileTooLarge&) {
        fail(what + ": file too large");
    }
    if (!text) fail(what + ": file not found or unreadable");
    if (text->size() > options_.maxFileBytes) fail(what + ": file too large");
    return std::move(*text);
}

void Parser::loadXml(pugi::xml_document& doc, const std::string& text, const std::string& context) {
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        fail(context + "XML error at offset " + std::to_string(result.offset) + ": " +
             result.description());
    }
}

} // namespace tmx::detail

bool parseTMX(const std::string& xml, const std::string& file, const TMXFileLoader& loader,
              TMXMapInfo& out, std::string& error, const TMXParseOptions& options) {
    out = TMXMapInfo();
    out.file = file;
    error.clear();
    try {
        tmx::detail::Parser parser(file, loader, options, out);
        parser.parse(xml);
        return true;
    } catch (const tmx::detail::ParseError& e) {
        error = file + ": " + e.what();
    } catch (const std::bad_alloc&) {
        error = file + ": out of memory";
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    std::string name = out.file;
    out = TMXMapInfo();
    out.file = name;
    return false;
}

bool parseTMXFile(const std::string& file, TMXMapInfo& out, std::string& error,
                  const TMXFileLoader& loader, const TMXParseOptions& options) {
    TMXFileLoader load = loader ? loader : defaultTMXFileLoader();
    std::optional<std::string> text;
    bool tooLarge = false;
    try {
        text = load(file);
        tooLarge = text && text->size() > options.maxFileBytes;
    } catch (const TMXFileTooLarge&) {
        tooLarge = true;
    }
    if (!text || tooLarge) {
        out = TMXMapInfo();
        out.file = file;
        error = file + (tooLarge ? ": file too large" : ": file not found or unreadable");
        return false;
    }
    return parseTMX(*text, file, load, out, error, options);
}

} // namespace engine
