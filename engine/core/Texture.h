#pragma once
// A picture in memory (RGBA pixels), loaded from an image file. Renderers upload it as they
// need; the engine core itself never draws. A texture may be decoding on another thread: the
// first look at its pixels waits for the decode (its size is read from the file's header at
// once). A renderer that keeps its own copy releases the pixels; a texture read from a file
// decodes them again only if asked later. Where the renderer reads pictures a block at a time,
// textures read from files keep their pixels packed (see PackedPixels) instead of whole: they
// are packed on a thread of their own once decoded, and read whole until that is done.
#include "engine/core/PackedPixels.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Thread;

namespace engine {

// An image file decoded into RGBA32 pixels, or the reason it could not be.
struct DecodedImage {
    SDL_Surface* surface = nullptr;
    std::string error;
};
DecodedImage decodeImage(const std::string& path);

class Texture : public Ref {
  public:
    ~Texture() override;
    // The surface is taken over (converted to RGBA32 when needed).
    static Texture* createWithSurface(SDL_Surface* surface, std::string name);
    // A magenta and black checker board (16 x 16 unless sized) that stands in for a picture that
    // failed to load.
    static Texture* createPlaceholder(std::string name, int width = 16, int height = 16);
    // The picture of the image file at `path`, decoded on another thread from now on when
    // `inBackground` (and its header is sound), else here and now. A file that cannot be
    // decoded is logged (at the first look) and shows the placeholder, of the header's size
    // when the header was read.
    static Texture* createFromFile(std::string name, std::string path, bool inBackground);

    int getPixelsWide() const { return sized().width_; }
    int getPixelsHigh() const { return sized().height_; }
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    // The pixels; nullptr only when they could not be decoded again after a release. Packed
    // pixels are unpacked whole, until released again.
    SDL_Surface* getSurface() const;
    // Frees the whole pixels, unless there is no file or packed copy to make them again from.
    void releasePixels() const;
    // Copies the texels of the rectangle (x, y, w, h), which must lie inside the picture, into
    // `out`, rows `outPitch` bytes apart: from the packed pixels when there are no whole ones.
    // Pixels that cannot be made again read as clear.
    void copyTexels(int x, int y, int w, int h, void* out, int outPitch) const;
    // The whole pixels as they are now, if the texture has them (not when it keeps them packed
    // only): other threads may read them while this one leaves the texture alone.
    const SDL_Surface* wholePixels() const;
    // Keeps the pixels packed from now on (the whole ones are freed); a placeholder stays whole.
    void packPixels() const;
    // Whether the pixels are kept packed, once a packing under way is over.
    bool isPacked() const;
    // From now on, whether textures read from files keep their pixels packed.
    static void keepPixelsPacked(bool packed);
    // While held, pictures decoded stay whole, so that a first frame drawn meanwhile reads them
    // without packing and unpacking them first; releasing starts packing the ones that wait.
    static void holdPacking(bool held);
    // Takes the pictures packed on other threads meanwhile, freeing their whole pixels: once a
    // frame, on the thread that draws.
    static void settlePacking();
    const std::string& getName() const { return name_; }
    bool isPlaceholder() const { return decoded().placeholder_; }
    // Each listener is told about every texture as it is destroyed, so a renderer can drop
    // its copies.
    static void addDestroyListener(std::function<void(const Texture*)> listener);

  private:
    Texture() = default;
    // This texture once its decode (if any) is over.
    const Texture& decoded() const;
    // This texture with its size known: from the header while decoding, else once decoded.
    const Texture& sized() const { return width_ > 0 ? *this : decoded(); }
    void take(SDL_Surface* surface) const;
    // Packs the whole pixels on another thread, when they are to be kept packed.
    void startPacking() const;
    // Takes the packed pixels of a packing that is over (or, when `wait`, once it is), freeing
    // the whole ones unless getSurface() handed them out.
    void finishPacking(bool wait) const;

    struct Decode;
    struct Packing;
    static int runPacking(void* packing);

    // Filled in when a decode finishes: the texture stands for the same picture throughout.
    mutable SDL_Surface* surface_ = nullptr;
    mutable int width_ = 0, height_ = 0;
    mutable bool placeholder_ = false;
    mutable std::unique_ptr<PackedPixels> packed_;
    mutable std::unique_ptr<Decode> decode_; // until its result is taken
    mutable std::unique_ptr<Packing> packing_;
    mutable bool handedOut_ = false; // getSurface() gave the whole pixels since the last release
    std::string name_;
    std::string path_; // the file it was read from, if any
};

// Keeps every texture loaded once by resource name.
class TextureCache {
  public:
    static TextureCache& instance();
    // The texture for an image file found through FileUtils. A missing or unreadable file is
    // logged with its name and gives the placeholder, never nullptr.
    Texture* addImage(const std::string& name);
    // The same, but the pixels are decoded on another thread; a missing file is logged at once.
    Texture* addImageInBackground(const std::string& name);
    void removeAll() { textures_.clear(); }

  private:
    friend class Texture;
    Texture* add(const std::string& name, bool inBackground);
    std::map<std::string, RefPtr<Texture>> textures_;
};

} // namespace engine
