#pragma once
// The trace of a run: one JSON object a line, each tagged with the frame it happened in.
//   {"frame":0,"scene":"SplashScreen"}  {"frame":3,"log":"TEXT"}
//   {"frame":9,"sound":"res/sound/coin.mp3"}  {"frame":9,"play":{...}}  {"frame":40,"exit":0}
//   {"frame":2,"music":"res/music/menu.ogg"}  {"frame":7,"musicVolume":0.175}
//   {"frame":8,"musicPaused":true}  {"frame":9,"music":null}
#include <fstream>
#include <string>

namespace engine {

std::string jsonEscape(const std::string& text);

class Trace {
  public:
    bool open(const std::string& path);
    bool isOpen() const { return out_.is_open(); }
    // Starts a frame: what the last one wrote goes to the file first, so a run that is killed
    // leaves its trace up to the frame before.
    void setFrame(unsigned frame);
    // Whether a write to the file has failed (a full disk, say).
    bool failed() const { return out_.is_open() && !out_; }

    void log(const std::string& line) { text("log", line); }
    void sound(const std::string& file) { text("sound", file); }
    void scene(const std::string& name) { text("scene", name); }
    // A track that starts; "" when the music stops.
    void music(const std::string& file) {
        file.empty() ? raw("music", "null") : text("music", file);
    }
    void musicVolume(float volume);
    void musicPaused(bool paused) { raw("musicPaused", paused ? "true" : "false"); }
    // `object` is JSON object text, written as it is.
    void play(const std::string& object) { raw("play", object); }
    // The last line; flushed at once.
    void exit(int status);

  private:
    void text(const char* key, const std::string& value) {
        std::string quoted(1, '"');
        quoted += jsonEscape(value);
        quoted += '"';
        raw(key, quoted);
    }
    void raw(const char* key, const std::string& value);

    std::ofstream out_;
    unsigned frame_ = 0;
};

} // namespace engine
