#include "platform/sound/sound.h"

#include <SDL.h>

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/paths.h"
#include "platform/system/thread.h"

namespace plat {

namespace {

std::atomic<SoundOutput*> installed{nullptr};

// The default beep: 880 Hz for 120 ms, 16-bit mono.
constexpr int kBeepRate = 22050;
constexpr int kBeepMs = 120;
constexpr double kBeepHz = 880.0;

std::mutex notice_mutex;
SoundNoticeHook notice_hook;
std::atomic<bool> notice_told{false};

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A sound server to talk to, or an ALSA card's playback device.
bool sound_device_present() {
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string folder(runtime);
    if (exists(folder + "/pulse/native") || exists(folder + "/pipewire-0")) return true;
  }
  DIR* dir = opendir("/dev/snd");
  if (!dir) return false;
  bool card = false;
  while (dirent* e = readdir(dir))
    if (std::strncmp(e->d_name, "pcmC", 4) == 0) card = true;
  closedir(dir);
  return card;
}

void tell_notice(const std::string& text) {
  if (notice_told.exchange(true)) return;
  SoundNoticeHook hook;
  {
    std::lock_guard<std::mutex> lock(notice_mutex);
    hook = notice_hook;
  }
  if (hook) hook(text);
}

}  // namespace

SoundNoticeHook set_sound_notice_hook(SoundNoticeHook hook) {
  std::lock_guard<std::mutex> lock(notice_mutex);
  SoundNoticeHook previous = std::move(notice_hook);
  notice_hook = std::move(hook);
  return previous;
}

SoundOutput::~SoundOutput() = default;

// ---------------------------------------------------------------- SDL

SdlSoundOutput::~SdlSoundOutput() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundOutput::start() {
  if (started_) return true;
  // Nothing to play to and no driver asked for: the silent output, rather
  // than drivers that print their failures on stderr.
  bool silent = false;
  if (!std::getenv("SDL_AUDIODRIVER") && !sound_device_present()) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    silent = true;
  }
  // A failed start is tried again at the next sound: a device may appear.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (silent) tell_notice("No sound card or sound server: sounds are played silently");
  started_ = true;
  return true;
}

SoundResult SdlSoundOutput::play_samples(const void* formato, const unsigned char* data, unsigned int size) {
  const SDL_AudioSpec& audio = *static_cast<const SDL_AudioSpec*>(formato);
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts the samples to the device's format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &audio, &obtained, 0);
  if (device == 0) return SoundResult::no_device;
  SDL_QueueAudio(device, data, size);
  SDL_PauseAudioDevice(device, 0);
  while (SDL_GetQueuedAudioSize(device) > 0) SDL_Delay(5);
  // The last buffer taken from the queue is still being played.
  const int buffer_ms = audio.freq > 0 ? static_cast<int>(1000.0 * obtained.samples / audio.freq) : 0;
  SDL_Delay(static_cast<Uint32>(buffer_ms + 5));
  SDL_CloseAudioDevice(device);
  return SoundResult::played;
}

SoundResult SdlSoundOutput::play_sync(std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string native = resolve_path(path);
  if (!start()) return SoundResult::no_device;
  SDL_AudioSpec audio{};
  Uint8* data = nullptr;
  Uint32 size = 0;
  if (!SDL_LoadWAV(native.c_str(), &audio, &data, &size)) return SoundResult::bad_file;
  const SoundResult r = play_samples(&audio, data, size);
  SDL_FreeWAV(data);
  return r;
}

void SdlSoundOutput::beep() {
  // While a sound plays the beep is dropped: a reader thread must not wait
  // for a voice prompt to end.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !start()) return;
  std::vector<int16_t> tone(kBeepRate * kBeepMs / 1000);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979323846 * kBeepHz * i / kBeepRate));
  SDL_AudioSpec audio{};
  audio.freq = kBeepRate;
  audio.format = AUDIO_S16SYS;
  audio.channels = 1;
  audio.samples = 1024;
  play_samples(&audio, reinterpret_cast<const unsigned char*>(tone.data()),
               static_cast<unsigned int>(tone.size() * sizeof(int16_t)));
}

// ---------------------------------------------------------------- recording

SoundResult RecordingSoundOutput::play_sync(std::string_view path) {
  unsigned ms;
  bool fails = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    played_.emplace_back(path);
    ++started_;
    ms = play_ms_;
    for (const std::string& f : failing_)
      if (std::string_view(path).find(f) != std::string_view::npos) fails = true;
  }
  if (fails) return SoundResult::bad_file;
  for (unsigned t = 0; t < ms; t += 10) sleep_ms(10);
  return SoundResult::played;
}

void RecordingSoundOutput::beep() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++beeps_;
}

void RecordingSoundOutput::set_play_ms(unsigned ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  play_ms_ = ms;
}

void RecordingSoundOutput::fail_containing(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_.push_back(text);
}

std::vector<std::string> RecordingSoundOutput::played() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return played_;
}

int RecordingSoundOutput::beeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return beeps_;
}

int RecordingSoundOutput::started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

void RecordingSoundOutput::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  played_.clear();
  beeps_ = 0;
  started_ = 0;
}

// ---------------------------------------------------------------- the output in use

SoundOutput& sound_output() {
  if (SoundOutput* o = installed.load()) return *o;
  // Never destroyed: sounds may still be asked for while the process ends.
  static SdlSoundOutput* sdl = new SdlSoundOutput();
  return *sdl;
}

SoundOutput* install_sound_output(SoundOutput* output) { return installed.exchange(output); }

}  // namespace plat
