#pragma once
// The sound player: short effects, and one music track at a time, looped. The platform sets the
// real backend (a sound device, or a recorder in headless runs); until then plays go to a silent
// player. The game obtains it once, at start.
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;
    // The process-wide player; it forwards to the backend the platform sets.
    static AudioEngine* getInstance();

    // Plays an effect file (loaded on first use and kept). Returns an effect handle, 0 when
    // nothing sounds.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);

    // Loops a music file, streamed, fading over from the track before. The track that plays
    // already goes on undisturbed.
    void playMusic(const std::string& file);
    // Fades the music out.
    void stopMusic();
    // The track playing (or fading in), empty for none.
    const std::string& currentMusic() const { return music_; }
    // Starts the track last asked for if it could not start then, for a platform whose files
    // may arrive after the game asked for them (a browser fetching the music).
    void retryMusic();
    // How loud the music plays, as a fraction of the player's music volume: 1, or less under
    // a dialog.
    void setMusicLevel(float level);
    // Holds the music while the player is away (window in the background or out of focus).
    void setMusicPaused(bool paused);
    // The player's volumes, 0 (off) to 1.
    void setVolumes(float music, float effects);
    // Once a frame: lets the backend carry on a change of track.
    void update();

    class Backend {
      public:
        virtual ~Backend() = default;
        virtual unsigned play(const std::string& file, bool loop, float pitch, float pan,
                              float gain) = 0;
        // False when the file cannot be played.
        virtual bool playMusic(const std::string& file, float volume) = 0;
        virtual void stopMusic() = 0;
        virtual void setMusicVolume(float volume) = 0;
        virtual void setMusicPaused(bool paused) = 0;
        virtual void update() = 0;
    };
    // The player does not own the backend; nullptr makes it silent. Whatever the player holds
    // (the track, the level, the volumes) starts afresh.
    static void setBackend(Backend* backend);

  private:
    AudioEngine() = default;
    float musicGain() const { return musicVolume_ * musicLevel_; }
    void silenceMusic();

    std::string music_, asked_;
    float musicLevel_ = 1.0f;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    bool paused_ = false;
};

} // namespace engine
