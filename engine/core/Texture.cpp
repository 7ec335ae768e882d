/*
 * Loads pictures into textures and manages how their pixels are held: whole in an SDL surface,
 * packed, or both for a while. A texture from a file starts with a pending decode, which may run
 * on another thread; methods that need pixels call decoded(), which takes the result and may start
 * a packing thread. finishPacking() then swaps the whole pixels for the packed ones, unless
 * getSurface() has handed them out. The packing switches and the count of unsettled work are
 * shared by all textures without a lock, so these methods belong on one thread.
 */
#include "engine/core/Texture.h"

#include "engine/core/Check.h"
#include "engine/core/FileUtils.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Log.h"
#include "engine/core/PngDecoder.h"
#include "engine/core/WorkQueue.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {

namespace {
bool packingPixels = false;
bool packingHeld = false;
int unsettled = 0; // decodes on threads not yet taken, and packings not yet taken

// Never destroyed: textures held by other static caches die during the program's exit.
std::vector<std::function<void(const Texture*)>>& destroyListeners() {
    static auto* listeners = new std::vector<std::function<void(const Texture*)>>();
    return *listeners;
}

// The surface in RGBA32, taking it over; nullptr when it cannot be converted.
SDL_Surface* inRgba32(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

SDL_Surface* checkerBoard(int width = 16, int height = 16) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    uint32_t magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    uint32_t black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    // Squares are 4 pixels wide: (0,0) is black, (4,0) magenta and (4,4) black again. The pitch is
    // in bytes, so it is divided by 4 to index whole pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * surface->pitch / 4 + x] = ((x / 4 + y / 4) % 2) ? magenta : black;
    return surface;
}
} // namespace

// Runs on worker threads too, so a failure is returned in image.error and logged by whoever takes
// the image.
DecodedImage decodeImage(const std::string& path) {
    DecodedImage image;
    bool tooLarge = false;
    std::optional<std::string> bytes = readFile(path, &tooLarge);
    if (bytes)
        image.surface = decodePng(*bytes, image.error);
    else
        image.error = tooLarge ? "the file is too large" : "cannot read the file";
    return image;
}

struct Texture::Decode {
    std::string path;
    DecodedImage image;
    std::shared_ptr<WorkQueue::Task> task; // when it is decoded on another thread
    // Without a task the picture was decoded inside createFromFile(), so nothing is left to wait
    // for.
    bool done() const { return !task || task->done(); }
};

// The whole pixels are only read meanwhile, here and by the texture's owner.
struct Texture::Packing {
    const SDL_Surface* source;
    std::unique_ptr<PackedPixels> packed;
    std::atomic<bool> done = false;
    SDL_Thread* thread = nullptr;
};

int Texture::runPacking(void* packing) {
    auto* p = static_cast<Packing*>(packing);
    const SDL_Surface* s = p->source;
    p->packed = std::make_unique<PackedPixels>(s->pixels, s->pitch, s->w, s->h);
    // The release store pairs with the acquire load in finishPacking(): a thread that sees done
    // set also sees the complete packed pixels.
    p->done.store(true, std::memory_order_release);
    return 0;
}

void Texture::keepPixelsPacked(bool packed) {
    // Only sets the switch. Pictures already decoded stay whole until holdPacking(false) goes over
    // the cache or packPixels() is called on them.
    packingPixels = packed;
}

void Texture::holdPacking(bool held) {
    packingHeld = held;
    if (held) return;
    for (const auto& [name, texture] : TextureCache::instance().textures_)
        if (!texture->decode_) texture->startPacking(); // the others once they are looked at
}

void Texture::settlePacking() {
    // With nothing unsettled the walk over the cache is skipped, which keeps repeated calls cheap.
    if (!packingPixels || packingHeld || unsettled == 0) return;
    for (const auto& [name, texture] : TextureCache::instance().textures_) {
        // A picture decoded but not looked at yet packs now; a failed one waits for its look.
        const Decode* decode = texture->decode_.get();
        if (decode && decode->done() && decode->image.surface) texture->decoded();
        texture->finishPacking(false);
    }
}

void Texture::startPacking() const {
    // Packing in the background is for file pictures whose surface nobody else holds. A surface
    // that was handed out may be written to while the thread reads it.
    if (!packingPixels || packingHeld || !surface_ || path_.empty() || placeholder_ || packed_ ||
        packing_ || handedOut_)
        return;
    packing_ = std::make_unique<Packing>();
    packing_->source = surface_;
    ++unsettled;
    auto aside = [](void* packing) {
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW); // frames come first
        return runPacking(packing);
    };
    packing_->thread = SDL_CreateThread(aside, "pack", packing_.get());
    // If no thread can be created, the packing runs here and sets done, so finishPacking() needs
    // no special case.
    if (!packing_->thread) runPacking(packing_.get());
}

void Texture::finishPacking(bool wait) const {
    if (!packing_ || (!wait && !packing_->done.load(std::memory_order_acquire))) return;
    // Joining is needed even when done is set, because it also releases the thread's resources.
    if (packing_->thread) SDL_WaitThread(packing_->thread, nullptr);
    packed_ = std::move(packing_->packed);
    packing_.reset();
    --unsettled;
    // A caller of getSurface() may still use the whole pixels, so both copies stay until
    // releasePixels().
    if (handedOut_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

Texture::~Texture() {
    // Listeners run first, while the texture's members are still intact.
    for (const auto& listener : destroyListeners())
        listener(this);
    if (decode_ && decode_->task) {
        decode_->task->cancel();
        --unsettled;
    }
    if (decode_) SDL_FreeSurface(decode_->image.surface);
    // The packing thread reads surface_, so it must be joined before the surface is freed. If this
    // call already freed it, surface_ is null and the next line does nothing.
    finishPacking(true);
    SDL_FreeSurface(surface_);
}

void Texture::addDestroyListener(std::function<void(const Texture*)> listener) {
    destroyListeners().push_back(std::move(listener));
}

void Texture::take(SDL_Surface* surface) const {
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
}

const Texture& Texture::decoded() const {
    if (!decode_) return *this;
    if (decode_->task) {
        decode_->task->finish();
        --unsettled;
    }
    // The image is moved out and decode_ cleared before anything else, so later calls return at
    // once and a failure is logged only once.
    DecodedImage image = std::move(decode_->image);
    decode_.reset();
    if (!image.surface) {
        logError("image \"%s\": %s", path_.c_str(), image.error.c_str());
        // A size known from the header is kept for the checker board, so frames already checked
        // against that size still lie within the texture.
        image.surface = width_ > 0 ? checkerBoard(width_, height_) : checkerBoard();
        placeholder_ = true;
    }
    take(image.surface);
    startPacking();
    return *this;
}

SDL_Surface* Texture::getSurface() const {
    // Set before decoded(), which would otherwise start packing the very surface that is about to
    // be handed out.
    handedOut_ = true;
    // Returns what is there, or null when neither a packed copy nor a path exists to restore the
    // pixels from.
    if (decoded().surface_ || (path_.empty() && !packed_) || placeholder_) return surface_;
    if (packed_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) packed_->copy(0, 0, width_, height_, surface_->pixels, surface_->pitch);
        return surface_;
    }
    DecodedImage image = decodeImage(path_); // released before, wanted again
    if (!image.surface) logError("image \"%s\": %s", path_.c_str(), image.error.c_str());
    surface_ = image.surface;
    return surface_;
}

void Texture::releasePixels() const {
    decoded().finishPacking(true);
    // Pixels with neither a path nor a packed copy could not be restored, so they stay. Otherwise
    // surfaces got earlier from getSurface() are invalid after this call.
    if (placeholder_ || (path_.empty() && !packed_)) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    handedOut_ = false;
}

// Packs at once on the calling thread, whatever the packing switches say. Surfaces handed out
// before may be freed here.
void Texture::packPixels() const {
    decoded().finishPacking(true);
    if (packed_ || !surface_ || placeholder_) return;
    packed_ = std::make_unique<PackedPixels>(surface_->pixels, surface_->pitch, width_, height_);
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void Texture::copyTexels(int x, int y, int w, int h, void* out, int outPitch) const {
    ENGINE_CHECK(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= getPixelsWide() &&
                     y + h <= getPixelsHigh(),
                 "texels were asked for outside the texture");
    // Does not wait: while a packing still runs, the whole pixels are there to copy from.
    decoded().finishPacking(false);
    if (packed_ && !surface_) return packed_->copy(x, y, w, h, out, outPitch);
    const SDL_Surface* s = surface_ ? surface_ : getSurface();
    for (int row = 0; row < h; ++row) {
        auto* to = static_cast<uint8_t*>(out) + size_t(row) * outPitch;
        // RGBA32 has 4 bytes per texel: with a pitch of 64, x 2 and y 1, the first row starts at
        // byte 64 + 8 = 72. Without a surface the texels are filled with zeros.
        if (s)
            std::memcpy(to,
                        static_cast<const uint8_t*>(s->pixels) + size_t(y + row) * s->pitch +
                            size_t(x) * 4,
                        size_t(w) * 4);
        else
            std::memset(to, 0, size_t(w) * 4);
    }
}

const SDL_Surface* Texture::wholePixels() const {
    // Does not mark the surface as handed out, so the pointer may become invalid when a packing is
    // finished. Null when only packed pixels are left.
    return decoded().surface_;
}

bool Texture::isPacked() const {
    // Waits for a running packing, so the answer does not depend on the thread's timing.
    decoded().finishPacking(true);
    return packed_ != nullptr;
}

Texture* Texture::createWithSurface(SDL_Surface* surface, std::string name) {
    // Takes ownership of the surface. One that is null or cannot be converted gives a placeholder
    // under the same name.
    surface = inRgba32(surface);
    if (!surface) return createPlaceholder(std::move(name));
    auto* texture = new Texture();
    texture->take(surface);
    texture->name_ = std::move(name);
    texture->autorelease();
    return texture;
}

Texture* Texture::createPlaceholder(std::string name, int width, int height) {
    Texture* texture = createWithSurface(checkerBoard(width, height), std::move(name));
    texture->placeholder_ = true;
    return texture;
}

Texture* Texture::createFromFile(std::string name, std::string path, bool inBackground) {
    auto* texture = new Texture();
    texture->name_ = std::move(name);
    texture->path_ = path;
    texture->decode_ = std::make_unique<Decode>();
    texture->decode_->path = std::move(path);
    std::string headerError;
    // Only the header is read here, so the size is known while the pixels are still being decoded.
    std::optional<PictureSize> size =
        inBackground ? pngFileSize(texture->path_, headerError) : std::nullopt;
    Decode* decode = texture->decode_.get();
    if (size) {
        texture->width_ = size->width;
        texture->height_ = size->height;
        preparePngDecoding(); // on this thread: decoders on others then only read what it set
        // The job holds a bare pointer to the Decode, so decoded() finishes the task before it
        // resets decode_.
        decode->task = WorkQueue::post([decode] { decode->image = decodeImage(decode->path); });
        ++unsettled;
    } else {
        decode->image = decodeImage(decode->path);
    }
    texture->autorelease();
    return texture;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    return add(name, false);
}

Texture* TextureCache::addImageInBackground(const std::string& name) {
    return add(name, true);
}

Texture* TextureCache::add(const std::string& name, bool inBackground) {
    // The first request for a name decides how it is loaded; later ones get the same texture, and
    // a missing file's placeholder is cached likewise, so its error is logged once.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    std::string path = FileUtils::instance().fullPathForName(name);
    Texture* texture = nullptr;
    if (path.empty()) {
        logError("image \"%s\": file not found", name.c_str());
        texture = Texture::createPlaceholder(name);
    } else {
        texture = Texture::createFromFile(name, path, inBackground);
        if (!inBackground) texture->getPixelsWide(); // ready, or its error logged, at once
    }
    textures_[name] = texture;
    return texture;
}

} // namespace engine
