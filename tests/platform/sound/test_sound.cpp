// The SDL sound output through SDL's disk driver (the samples written to a
// file instead of a device): a WAV's samples reach the output whole; a file
// that does not load and a driver that does not exist are told apart.
#include <gtest/gtest.h>

#include <SDL.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "platform/sound/sound.h"

namespace {

bool Hay_Driver(const char* nombre) {
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    if (std::string(SDL_GetAudioDriver(i)) == nombre) return true;
  return false;
}

void Pon16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Pon32(std::string& s, uint32_t v) {
  Pon16(s, static_cast<uint16_t>(v & 0xFFFF));
  Pon16(s, static_cast<uint16_t>(v >> 16));
}

// A 16-bit mono PCM WAV of the samples.
std::string Wav(const std::string& muestras, uint32_t frecuencia) {
  std::string s = "RIFF";
  Pon32(s, 36 + static_cast<uint32_t>(muestras.size()));
  s += "WAVEfmt ";
  Pon32(s, 16);
  Pon16(s, 1);
  Pon16(s, 1);
  Pon32(s, frecuencia);
  Pon32(s, frecuencia * 2);
  Pon16(s, 2);
  Pon16(s, 16);
  s += "data";
  Pon32(s, static_cast<uint32_t>(muestras.size()));
  return s + muestras;
}

// Sets an environment variable for the scope.
class Entorno {
 public:
  Entorno(const char* nombre, const std::string& valor) : nombre_(nombre) { setenv(nombre, valor.c_str(), 1); }
  ~Entorno() { unsetenv(nombre_); }

 private:
  const char* nombre_;
};

}  // namespace

TEST(SdlSound, TheDiskDriverReceivesTheSamples) {
  if (!Hay_Driver("disk")) GTEST_SKIP() << "SDL has no disk audio driver";
  CarpetaTemporal carpeta;
  std::string muestras;
  for (int i = 0; i < 4410; ++i) Pon16(muestras, static_cast<uint16_t>(i * 7 - 9000));
  carpeta.escribe("tono.wav", Wav(muestras, 22050));
  carpeta.escribe("roto.wav", "RIFF....WAVEjunk");
  Entorno driver("SDL_AUDIODRIVER", "disk");
  Entorno fichero("SDL_DISKAUDIOFILE", carpeta.en("salida.raw"));
  {
    plat::SdlSoundOutput salida;
    EXPECT_EQ(salida.play_sync(carpeta.sistema("tono.wav")), plat::SoundResult::played);
    EXPECT_EQ(salida.play_sync(carpeta.sistema("roto.wav")), plat::SoundResult::bad_file);
    EXPECT_EQ(salida.play_sync(carpeta.sistema("no-such.wav")), plat::SoundResult::bad_file);
  }
  const std::string escrito = carpeta.lee("salida.raw");
  ASSERT_GE(escrito.size(), muestras.size());
  // The device plays silence until the queued samples reach it (longer on a
  // loaded machine): the samples follow that silence whole.
  const size_t inicio = escrito.find_first_not_of('\0');
  ASSERT_NE(inicio, std::string::npos);
  EXPECT_TRUE(escrito.compare(inicio, muestras.size(), muestras) == 0) << "the samples start at byte " << inicio;
}

TEST(SdlSound, WithoutADeviceNothingIsPlayed) {
  CarpetaTemporal carpeta;
  carpeta.escribe("tono.wav", Wav(std::string(200, '\0'), 22050));
  Entorno driver("SDL_AUDIODRIVER", "no-such-driver");
  plat::SdlSoundOutput salida;
  EXPECT_EQ(salida.play_sync(carpeta.sistema("tono.wav")), plat::SoundResult::no_device);
  salida.beep();
}

bool Hay_Tarjeta() {
  DIR* dir = opendir("/dev/snd");
  if (!dir) return false;
  bool tarjeta = false;
  while (dirent* e = readdir(dir))
    if (std::strncmp(e->d_name, "pcmC", 4) == 0) tarjeta = true;
  closedir(dir);
  return tarjeta;
}

// On a machine without a sound card or server, sounds go to SDL's silent
// output: nothing is printed on stderr, and the program is told once.
TEST(SdlSound, WithoutACardOrServerSoundsAreSilentAndQuiet) {
  if (Hay_Tarjeta()) GTEST_SKIP() << "this machine has a sound card";
  CarpetaTemporal carpeta;
  carpeta.escribe("tono.wav", Wav(std::string(400, '\0'), 22050));
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("PULSE_SERVER");
  Entorno runtime("XDG_RUNTIME_DIR", carpeta.en(""));
  std::vector<std::string> avisos;
  plat::set_sound_notice_hook([&avisos](const std::string& t) { avisos.push_back(t); });
  const std::string errores = carpeta.en("stderr.txt");
  std::fflush(stderr);
  const int guardado = dup(2);
  FILE* f = std::fopen(errores.c_str(), "w");
  ASSERT_NE(f, nullptr);
  dup2(fileno(f), 2);
  plat::SoundResult r1, r2;
  {
    plat::SdlSoundOutput salida;
    r1 = salida.play_sync(carpeta.sistema("tono.wav"));
    salida.beep();
    r2 = salida.play_sync(carpeta.sistema("tono.wav"));
  }
  std::fflush(stderr);
  dup2(guardado, 2);
  close(guardado);
  std::fclose(f);
  plat::set_sound_notice_hook(nullptr);
  EXPECT_EQ(r1, plat::SoundResult::played);
  EXPECT_EQ(r2, plat::SoundResult::played);
  EXPECT_EQ(carpeta.lee("stderr.txt"), "");
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_NE(avisos[0].find("silently"), std::string::npos);
}

TEST(RecordingSound, RecordsPlaysBeepsAndFailures) {
  plat::RecordingSoundOutput r;
  plat::ScopedSoundOutput activo(r);
  r.fail_containing(".ogg");
  EXPECT_EQ(plat::sound_output().play_sync("a.wav"), plat::SoundResult::played);
  EXPECT_EQ(plat::sound_output().play_sync("b.ogg"), plat::SoundResult::bad_file);
  plat::sound_output().beep();
  EXPECT_EQ(r.played(), (std::vector<std::string>{"a.wav", "b.ogg"}));
  EXPECT_EQ(r.beeps(), 1);
}
