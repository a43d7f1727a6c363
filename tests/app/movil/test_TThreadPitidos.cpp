// The sound thread against a recording output: replaced requests, the
// status sound files by kind and language, repetition, files that do not
// load, and the stop while a sound plays.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "app/movil/TThreadPitidos.h"
#include "app/movil_prueba.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/paths.h"
#include "platform/sound/sound.h"

class PitidosRace : public EntornoApp {
 protected:
  // Waits (real time) until the condition holds, at most 10 s.
  template <class F>
  static bool Espera(F condicion) {
    for (int i = 0; i < 10000 && !condicion(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condicion();
  }
  // An empty file in the status sounds' folder.
  void Crea_Sonido(const char* nombre) {
    const std::string carpeta = plat::program_folder() + "/symbols/sounds";
    std::filesystem::create_directories(carpeta);
    std::ofstream(carpeta + "/" + nombre) << "RIFF";
  }
  plat::RecordingSoundOutput sonido;
  plat::ScopedSoundOutput sonido_activo{sonido};
  RegistroPrueba registro;
};

// Two requests in quick succession: the second is played, the first only
// when the thread took it in between; nothing is played twice.
TEST_F(PitidosRace, TheLaterOfTwoQuickRequestsIsPlayed) {
  TThreadPitidos p;
  EXPECT_FALSE(p.Iniciado());
  p.Reproduce("\\s\\uno.wav", false);
  p.Reproduce("\\s\\dos.wav", false);
  EXPECT_TRUE(p.Iniciado());
  ASSERT_TRUE(Espera([&] { return !sonido.played().empty() && sonido.played().back() == "\\s\\dos.wav"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<std::string> v = sonido.played();
  EXPECT_TRUE(v == std::vector<std::string>{"\\s\\dos.wav"} ||
              (v == std::vector<std::string>{"\\s\\uno.wav", "\\s\\dos.wav"}))
      << v.size();
  EXPECT_TRUE(p.Termina());
  EXPECT_TRUE(p.Acabado());
}

// The status sound's file by kind and language.
TEST_F(PitidosRace, StatusSoundFiles) {
  struct Caso {
    int tipo, idioma;
    const char* nombre;
  };
  const Caso casos[] = {
      {1, 0, "posokgps_es.wav"}, {2, 8, "conngps_es.wav"},  {3, 1, "discgps_es.wav"}, {4, 2, "noposgps_en.wav"},
      {5, -1, "errorgps_en.wav"}, {9, 2, "_en.wav"},        {0, 8, "_es.wav"},
  };
  DString carpeta = Directorio_Programa();
  carpeta += "\\symbols\\sounds\\";
  for (const Caso& c : casos) {
    EXPECT_STREQ(TThreadPitidos::Fichero_Estado_GPS(c.tipo, c.idioma).Cadena(), (carpeta + c.nombre).Cadena())
        << c.tipo << " " << c.idioma;
  }
}

// A status sound plays only when its file exists: kind 9 in English looks
// for "_en.wav"; kind 2 in language 8 plays "conngps_es.wav".
TEST_F(PitidosRace, StatusSoundsPlayWhenTheirFileExists) {
  TThreadPitidos p;
  config.General_num_idioma.Asigna(2);
  p.Sonido_Estado_GPS(9);
  EXPECT_EQ(p.Ultimo_Estado_GPS(), 9);
  EXPECT_FALSE(p.Iniciado());
  Crea_Sonido("_en.wav");
  p.Sonido_Estado_GPS(9);
  ASSERT_TRUE(Espera([&] { return sonido.played().size() == 1; }));
  EXPECT_NE(sonido.played()[0].find("_en.wav"), std::string::npos);
  config.General_num_idioma.Asigna(8);
  Crea_Sonido("conngps_es.wav");
  p.Sonido_Estado_GPS(2);
  ASSERT_TRUE(Espera([&] { return sonido.played().size() == 2; }));
  EXPECT_NE(sonido.played()[1].find("symbols\\sounds\\conngps_es.wav"), std::string::npos);
  EXPECT_EQ(p.Ultimo_Estado_GPS(), 2);
  EXPECT_FALSE(p.Hora_Ultimo_Estado_GPS().Es_Nulo());
}

// A repeated request plays again every 2 s (on the clock seam) until a
// request without repetition ends it after the pass that plays; a list
// plays in order; a file that does not load is skipped and logged.
TEST_F(PitidosRace, RepetitionListsAndBadFiles) {
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo(reloj);
  TThreadPitidos p;
  p.Reproduce("a.wav", true);
  ASSERT_TRUE(Espera([&] { return sonido.played().size() >= 3; }));
  Vector<TStringNomFitx> lista(10, 10, true);
  for (const char* n : {"malo.wav", "b.wav", "c.ogg"}) lista.Inserta(TStringNomFitx(n));
  sonido.fail_containing("malo");
  sonido.fail_containing(".ogg");
  // As the moving objects queue their announcements.
  TReproductorSonidos* antes = Pon_Reproductor_Sonidos(&p);
  Encola_Sonidos(lista);
  Pon_Reproductor_Sonidos(antes);
  ASSERT_TRUE(Espera([&] { return sonido.played().back() == "c.ogg"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::vector<std::string> v = sonido.played();
  ASSERT_GE(v.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(v.end() - 3, v.end()), (std::vector<std::string>{"malo.wav", "b.wav", "c.ogg"}));
  for (size_t i = 0; i + 3 < v.size(); ++i) EXPECT_EQ(v[i], "a.wav");
  EXPECT_EQ(registro.Con("TThreadPitidos: cannot play malo.wav").size(), 1u);
  EXPECT_EQ(registro.Con("TThreadPitidos: cannot play c.ogg").size(), 1u);
  EXPECT_TRUE(p.Termina());
}

// Stopping while a 2 s sound plays returns after the sound, within 10 s.
TEST_F(PitidosRace, StoppingWaitsForTheSoundPlaying) {
  sonido.set_play_ms(2000);
  TThreadPitidos p;
  p.Reproduce("largo.wav", false);
  ASSERT_TRUE(Espera([&] { return sonido.started() == 1; }));
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_TRUE(p.Termina());
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_GT(s, 1.5);
  EXPECT_LT(s, 10.0);
  EXPECT_TRUE(p.Acabado());
  // A player never started stops at once.
  TThreadPitidos q;
  EXPECT_TRUE(q.Termina());
}

// A sound longer than the 10 s wait: the stop gives up (on the clock seam,
// 10 s of fake time) and the destruction waits for the sound to end rather
// than leave the thread playing on a freed object.
TEST_F(PitidosRace, ASoundLongerThanTheWaitIsWaitedForAtDestruction) {
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo(reloj);
  sonido.set_play_ms(1000);
  auto p = std::make_unique<TThreadPitidos>();
  p->Reproduce("largo.wav", false);
  ASSERT_TRUE(Espera([&] { return sonido.started() == 1; }));
  const uint32_t antes = reloj.tick_ms();
  EXPECT_FALSE(p->Termina());
  EXPECT_GE(reloj.tick_ms() - antes, 10000u);
  EXPECT_FALSE(p->Acabado());
  p.reset();
  EXPECT_EQ(sonido.played(), std::vector<std::string>{"largo.wav"});
}
