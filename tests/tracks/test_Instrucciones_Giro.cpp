// Turn instructions: the distance announcement by distance, the icons and
// samples of the instruction codes, roundabout exits, and the folder of the
// symbol sets with and without its trailing '\'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracks/Instrucciones_Giro.h"
#include "tracks/entorno_tracks.h"

namespace {

// Checks which sound files and icons the turn instructions choose. Codes and distances go in, and
// the paths put in the sound queue or written to a string are compared with literal names. The
// announcement functions append to the queue they are given, so the table tests start a new one
// for each case. Paths are built from the configured symbol folder, which the last test changes.
class InstruccionesTest : public EntornoTracks {};

// The file names of the queue without the samples' folder.
std::vector<std::string> Nombres(const TColaSonidos& cola, const std::string& carpeta) {
  std::vector<std::string> nombres;
  for (int i = 0; i < cola.Numero(); ++i) {
    std::string ruta = cola[i].Cadena();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(ruta.rfind(carpeta, 0), 0u) << ruta;
    // A wrong folder does not stop the loop. A path shorter than the folder name would make substr
    // throw.
    nombres.push_back(ruta.substr(carpeta.size()));
  }
  return nombres;
}

// The samples' folder under the default setting; only the last test uses another one.
const std::string kSonidos = ".\\sounds\\current\\";

// The table sits on the edges between samples. A round hundred is announced from one metre before
// it: 99 gives 100 and 199 gives 200, while 98 still gives 80. Between 50 and 80 the change comes
// after 65, and between 1 km and 3 km after 1500. Distances beyond either end take the nearest
// sample, so -1e300 gives 50 and 20000 gives 3 km.
TEST_F(InstruccionesTest, DistanceAnnouncement) {
  struct Caso {
    double metros;
    std::vector<std::string> muestras;
  };
  const std::vector<Caso> casos = {
      {98.0, {"after.wav", "80.wav", "meters.wav"}},
      {99.0, {"after.wav", "100.wav", "meters.wav"}},
      {60.0, {"after.wav", "50.wav", "meters.wav"}},
      {65.0, {"after.wav", "50.wav", "meters.wav"}},
      {65.5, {"after.wav", "80.wav", "meters.wav"}},
      {199.0, {"after.wav", "200.wav", "meters.wav"}},
      {450.0, {"after.wav", "400.wav", "meters.wav"}},
      {799.0, {"after.wav", "800.wav", "meters.wav"}},
      {899.0, {"after.wav", "800.wav", "meters.wav"}},
      {999.9, {"after.wav", "800.wav", "meters.wav"}},
      {1000.0, {"after.wav", "1Km.wav"}},
      {1500.0, {"after.wav", "1Km.wav"}},
      {1501.0, {"after.wav", "3Km.wav"}},
      {20000.0, {"after.wav", "3Km.wav"}},
      {-1e300, {"after.wav", "50.wav", "meters.wav"}},
  };
  for (const Caso& c : casos) {
    // A queue kept from the previous case would still hold its samples.
    TColaSonidos cola;
    EXPECT_EQ(Anuncia_Distancia(c.metros, cola), 1);
    EXPECT_EQ(Nombres(cola, kSonidos), c.muestras) << c.metros;
  }
}

TEST_F(InstruccionesTest, IconsAndSamplesOfCodes) {
  struct Caso {
    int codigo;
    const char* icono;   // nullptr: none
    const char* sonido;  // nullptr: none
  };
  // Besides the known codes, the table holds neighbours just outside the ranges, such as 504 and
  // 513 around the roundabouts, and a negative code.
  const Caso casos[] = {
      {100, "strait", "Straight"},      {200, "right_light", "BearRight"},
      {201, "right", "TurnRight"},      {202, "right_strong", "TurnRight"},
      {203, "right_lane", "LnRight"},   {301, "left_light", "BearLeft"},
      {302, "left", "TurnLeft"},        {303, "left_strong", "TurnLeft"},
      {304, "left_lane", "LnLeft"},     {401, "start", nullptr},
      {402, "end", "Arrive"},           {505, "Roundpoint1", "Roundpoint1"},
      {507, "Roundpoint3", "Roundpoint3"}, {512, "Roundpoint8", "Roundpoint8"},
      {600, nullptr, "then"},           {700, "enter_hw_right", "MwEnter"},
      {701, "right_hw_exit", "MwExitRight"}, {702, "left_hw_exit", "MwExitLeft"},
      {703, nullptr, nullptr},          {704, "follow_hw_right", "BearRight"},
      {705, "follow_hw_left", "BearLeft"}, {801, "now_onroad", "Onroad"},
      {802, "now_offroad", "Offroad"},  {1000, "continue_derecha", nullptr},
      {1001, "continue_izquierda", nullptr}, {1002, nullptr, nullptr},
      {1100, "permanezca_carril_izquierdo", nullptr}, {1101, "permanezca_carril_derecho", nullptr},
      {1200, "tome_primera_derecha", nullptr}, {1201, "tome_segunda_derecha", nullptr},
      {1202, "tome_tercera_derecha", nullptr}, {1303, "tome_primera_izquierda", nullptr},
      {1304, "tome_segunda_izquierda", nullptr}, {1305, "tome_tercera_izquierda", nullptr},
      {1400, "tome_salida_izquierda", nullptr}, {1401, "tome_salida_derecha", nullptr},
      {1500, "tome_coja_ferry", nullptr}, {0, nullptr, nullptr},
      {504, nullptr, nullptr},          {513, nullptr, nullptr},
      {-201, nullptr, nullptr},
  };
  for (const Caso& c : casos) {
    // The starting text shows whether a code without an icon or sample leaves the caller's string
    // alone.
    DString icono("untouched"), sonido("untouched");
    EXPECT_EQ(Icono_Instruccion(c.codigo, icono), c.icono ? 1 : 0) << c.codigo;
    EXPECT_EQ(Sonido_Instruccion(c.codigo, sonido), c.sonido ? 1 : 0) << c.codigo;
    // The temporary path lives until the comparison ends, so passing its c_str() is valid.
    EXPECT_STREQ(icono.Cadena(), c.icono ? (std::string(".\\navigation.zip\\") + c.icono + ".bmp").c_str()
                                         : "untouched") << c.codigo;
    EXPECT_STREQ(sonido.Cadena(), c.sonido ? (kSonidos + c.sonido + ".wav").c_str() : "untouched") << c.codigo;

    // An instruction speaks its sample, roundabouts their crossing and exit.
    TColaSonidos cola;
    // Codes 505 to 512 are exits 1 to 8, the code less 504: 507 is exit 3.
    const bool rotonda = c.codigo >= 505 && c.codigo <= 512;
    // The result is 1 for a roundabout too, although two samples are queued, so it is not a count.
    EXPECT_EQ(Anuncia_Instruccion(c.codigo, cola), c.sonido ? 1 : 0) << c.codigo;
    std::vector<std::string> esperadas;
    if (rotonda) {
      // Anuncia_Instruccion does not queue the Roundpoint sample that Sonido_Instruccion gives for
      // the same code.
      esperadas = {"RbCross.wav", "RbExit" + std::to_string(c.codigo - 504) + ".wav"};
    } else if (c.sonido) {
      esperadas = {std::string(c.sonido) + ".wav"};
    }
    // For a code without a sample the expected list is empty, so the queue must stay empty.
    EXPECT_EQ(Nombres(cola, kSonidos), esperadas) << c.codigo;
  }
}

TEST_F(InstruccionesTest, AnnouncementsAppendToTheQueue) {
  TColaSonidos cola;
  Anuncia_Distancia(300.0, cola);
  DString luego;
  ASSERT_EQ(Sonido_Instruccion(INSTRUCCION_LUEGO, luego), 1);
  // Position -1 adds at the end, which puts "then" between the distance and the second
  // instruction.
  cola.Inserta(TStringNomFitx(luego), -1);
  Anuncia_Instruccion(507, cola);
  EXPECT_EQ(Nombres(cola, kSonidos),
            (std::vector<std::string>{"after.wav", "300.wav", "meters.wav", "then.wav", "RbCross.wav", "RbExit3.wav"}));
  // The queue holds copies: changing one leaves the next alone.
  TColaSonidos copia(cola);
  // Changes the copy and then checks the original, which a shared buffer would have altered.
  copia[0] = "x.wav";
  EXPECT_STREQ(cola[0].Cadena(), (kSonidos + "after.wav").c_str());
}

TEST_F(InstruccionesTest, FolderOfTheSymbolSets) {
  // With or without the final '\' the paths must come out the same, with one separator after the
  // folder.
  for (const char* carpeta : {"\\data\\symbols", "\\data\\symbols\\"}) {
    config.Directorios_IconosBalizas_Tot_2.Asigna(carpeta);
    DString icono, sonido;
    ASSERT_EQ(Icono_Instruccion(401, icono), 1);
    // Code 401 has an icon but no sample, so the sound path is checked with 402.
    ASSERT_EQ(Sonido_Instruccion(402, sonido), 1);
    EXPECT_STREQ(icono.Cadena(), "\\data\\symbols\\navigation.zip\\start.bmp") << carpeta;
    EXPECT_STREQ(sonido.Cadena(), "\\data\\symbols\\sounds\\current\\Arrive.wav") << carpeta;
  }
}

}  // namespace
