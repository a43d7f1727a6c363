// Sound output: plays a WAV file to its end, and the default beep. The
// program plays every sound through the installed output; the default one
// goes through SDL audio. Without an audio device it plays nothing and
// reports so, without an error; a file that cannot be loaded is reported
// apart, so that the caller can log it. Paths use either syntax (see
// paths.h). Calls may come from any thread; one sound plays at a time.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class SoundResult {
  played,      // the whole sound went to the device
  no_device,   // no audio device could be opened: nothing was played
  bad_file,    // missing, unreadable or not a WAV that SDL can load
};

class SoundOutput {
 public:
  virtual ~SoundOutput();
  // Returns once the sound has been played whole (or at once on a failure).
  virtual SoundResult play_sync(std::string_view path) = 0;
  // The default system beep: a short tone (120 ms), played to its end;
  // dropped while another sound plays.
  virtual void beep() = 0;
};

// SDL audio: the WAV is loaded (SDL_LoadWAV), a device opened in its format,
// the samples queued and the call waits until the queue has drained. The
// audio subsystem starts at the first sound; SDL_AUDIODRIVER chooses the
// driver as SDL does (the "disk" driver writes the samples to a file, which
// the tests read). Without SDL_AUDIODRIVER, on a machine with neither a sound
// card nor a sound server, SDL's silent "dummy" output is chosen, so that no
// sound library prints its failures; the notice hook is told so once.
class SdlSoundOutput : public SoundOutput {
 public:
  ~SdlSoundOutput() override;
  SoundResult play_sync(std::string_view path) override;
  void beep() override;

 private:
  bool start();  // caller holds mutex_
  SoundResult play_samples(const void* formato, const unsigned char* data, unsigned int size);

  std::mutex mutex_;
  bool started_ = false;
};

// Records every call instead of playing: the sounds asked for, in order, and
// the beeps. A play may be made to take time (a sound's length) and files may
// be marked as failing to load. For tests.
class RecordingSoundOutput : public SoundOutput {
 public:
  SoundResult play_sync(std::string_view path) override;
  void beep() override;

  // Every later play takes this long (milliseconds, slept in steps).
  void set_play_ms(unsigned ms);
  // Plays of a path containing this text answer bad_file (and are recorded).
  void fail_containing(const std::string& text);

  std::vector<std::string> played() const;
  int beeps() const;
  // Plays started; a play counts here before it ends.
  int started() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> played_;
  std::vector<std::string> failing_;
  int beeps_ = 0;
  int started_ = 0;
  unsigned play_ms_ = 0;
};

// Told once per process, when the SDL output falls back to silence (the
// program logs it). Returns the previous hook.
using SoundNoticeHook = std::function<void(const std::string&)>;
SoundNoticeHook set_sound_notice_hook(SoundNoticeHook hook);

// The output in use: the installed one, else the process's SDL output.
SoundOutput& sound_output();
// Installs an output (nullptr: back to SDL); returns the previous one
// installed. The output must outlive its installation.
SoundOutput* install_sound_output(SoundOutput* output);

class ScopedSoundOutput {
 public:
  explicit ScopedSoundOutput(SoundOutput& output) : previous_(install_sound_output(&output)) {}
  ~ScopedSoundOutput() { install_sound_output(previous_); }
  ScopedSoundOutput(const ScopedSoundOutput&) = delete;
  ScopedSoundOutput& operator=(const ScopedSoundOutput&) = delete;

 private:
  SoundOutput* previous_;
};

}  // namespace plat
