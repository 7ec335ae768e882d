/*
 * Turns a recorded run into compact bytes and back. add() collects samples, pack() writes a plain
 * header and a compressed block, and unpack() reads both in the same order, so a change of layout
 * has to be made in both and needs a new version number. Reader does not stop at a short read: it
 * remembers the failure and hands back filler values, and unpack() tests for it once after the
 * header and once after the samples.
 */
#include "game/RivalPath.h"

#include "engine/core/Compression.h"

#include <cmath>
#include <cstring>

namespace {
constexpr char magic[4] = {'N', 'L', 'R', 'P'};
constexpr uint8_t version = 1;
constexpr float unitsPerPixel = 64; // positions are kept to 1/64 pixel
constexpr size_t maxFrames = 128;   // the facing takes the eighth bit of a sample's picture byte
constexpr int64_t maxCoordinate = int64_t(1) << 40;

// Lowest byte first, whatever the byte order of the machine.
void putWord(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// Zigzag, then seven bits a byte.
void putSigned(std::string& out, int64_t value) {
    // Zigzag keeps small steps small whatever their sign: 3 becomes 6 and -3 becomes 5, one byte
    // each.
    uint64_t bits = (uint64_t(value) << 1) ^ uint64_t(value >> 63);
    // Runs at least once, so that zero still takes a byte.
    do {
        out += char((bits & 0x7F) | (bits > 0x7F ? 0x80 : 0));
        bits >>= 7;
    } while (bits);
}

int64_t fixed(float pixels) {
    return std::llround(double(pixels) * unitsPerPixel);
}

// Reads what pack() wrote; every read fails once the bytes run out.
class Reader {
  public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    std::string rest() { return take(bytes_.size() - at_); }

    uint8_t byte() {
        if (at_ >= bytes_.size()) return fail(), 0;
        return uint8_t(bytes_[at_++]);
    }
    uint32_t word() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= uint32_t(byte()) << shift;
        return value;
    }
    int64_t signedNumber() {
        uint64_t bits = 0;
        // Ten bytes of seven bits cover all 64, so a number that still goes on after shift 63 is
        // refused.
        for (int shift = 0; shift < 64 && ok_; shift += 7) {
            uint8_t b = byte();
            bits |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return int64_t(bits >> 1) ^ -int64_t(bits & 1);
        }
        return fail(), 0;
    }
    std::string take(size_t count) {
        // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + count could.
        if (count > bytes_.size() - at_) return fail(), std::string();
        at_ += count;
        return bytes_.substr(at_ - count, count);
    }

  private:
    void fail() { ok_ = false; }
    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};
} // namespace

uint8_t RivalPath::frameIndex(const std::string& name) {
    for (size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i] == name) return uint8_t(i);
    // Once 128 names are held, each further new picture is recorded as the last one, index 127,
    // since seven bits hold no more.
    if (frames_.size() == maxFrames) return uint8_t(maxFrames - 1);
    frames_.push_back(name);
    return uint8_t(frames_.size() - 1);
}

void RivalPath::add(float x, float y, bool flipX, const std::string& frameName) {
    if (samples_.size() == maxSamples) return;
    samples_.push_back({x, y, flipX, frameIndex(frameName)});
}

// Header: magic, version, the map (width, height, checksum), the sample count and the picture
// names; then one zstd frame of the x steps, the y steps and the picture bytes, each in turn.
std::string RivalPath::pack() const {
    std::string out(magic, sizeof magic);
    out += char(version);
    putWord(out, uint32_t(map_.width));
    putWord(out, uint32_t(map_.height));
    putWord(out, map_.checksum);
    putWord(out, uint32_t(samples_.size()));
    out += char(frames_.size());
    for (const std::string& name : frames_) {
        // The length has one byte, so it and the name are both cut at 255.
        out += char(std::min<size_t>(name.size(), 255));
        out += name.substr(0, 255);
    }
    std::string steps;
    for (float Sample::*axis : {&Sample::x, &Sample::y}) {
        int64_t last = 0;
        for (const Sample& sample : samples_) {
            // Steps are taken between rounded positions, so rounding errors do not add up along
            // the run. Positions 10 and 10.5 become 640 and 672, written as the steps 640 and 32.
            int64_t at = fixed(sample.*axis);
            putSigned(steps, at - last);
            last = at;
        }
    }
    for (const Sample& sample : samples_)
        steps += char(sample.frame | (sample.flipX ? 0x80 : 0));
    return out + engine::compressBytes(steps);
}

std::optional<RivalPath> RivalPath::unpack(const std::string& bytes, std::string& problem) {
    Reader in(bytes);
    if (in.take(sizeof magic) != std::string(magic, sizeof magic))
        return problem = "not a rival path", std::nullopt;
    if (uint8_t got = in.byte(); got != version)
        return problem = "path version " + std::to_string(got) + " is not known", std::nullopt;
    MapIdentity map;
    map.width = int(in.word());
    map.height = int(in.word());
    map.checksum = in.word();
    uint32_t count = in.word();
    RivalPath path(map);
    size_t frameCount = in.byte();
    for (size_t i = 0; i < frameCount && in.ok(); ++i)
        path.frames_.push_back(in.take(in.byte()));
    // Checked before count sizes anything below. Samples without a single picture name are
    // refused, as they would have nothing to point to.
    if (!in.ok() || count > maxSamples || frameCount > maxFrames || (count && !frameCount))
        return problem = "its header is cut short or out of range", std::nullopt;
    // 21 bytes is the most one sample can take: ten for each of its two steps and one for the
    // picture.
    auto steps = engine::decompressBytes(in.rest(), size_t(count) * 21);
    if (!steps) return problem = "its samples are damaged", std::nullopt;

    Reader samples(*steps);
    path.samples_.resize(count);
    for (float Sample::*axis : {&Sample::x, &Sample::y}) {
        int64_t at = 0;
        for (Sample& sample : path.samples_) {
            at += samples.signedNumber();
            if (at > maxCoordinate || at < -maxCoordinate)
                return problem = "a sample lies out of range", std::nullopt;
            sample.*axis = float(double(at) / unitsPerPixel);
        }
    }
    for (Sample& sample : path.samples_) {
        uint8_t b = samples.byte();
        sample.flipX = b & 0x80;
        sample.frame = b & 0x7F;
        if (sample.frame >= frameCount) return problem = "a sample names no picture", std::nullopt;
    }
    // Reads past the end give picture 0, which passes the check above, so it falls to this test to
    // catch them. Bytes left over are refused too.
    if (!samples.ok() || !samples.atEnd())
        return problem = "its samples are cut short or run on", std::nullopt;
    return path;
}
