// The track text files: a golden file, the lossless round trip of the
// header, statistics and points, the reader's edge cases, and the live
// append that trims the points held in memory.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "elements/TFitxCont.h"
#include "geodesy/TPuntoGrados.h"
#include "platform/disco_prueba.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"
#include "support/nombres_escrituras.h"

namespace {

// Tests the track text files by filling a TVolGPS, saving it, reading it into another track and
// comparing the two. Llena_Completo fills the header, statistics, points and linked files, and
// Compara checks them after the round trip, beside a byte comparison with a golden file. Short
// texts written by hand cover what the writer does not produce, with point lines borrowed from the
// real writer through Linea_Punto. The last tests follow one track through repeated live appends,
// and a save on a disk that has turned read-only.
class TrkTest : public EntornoTracks {
 protected:
  DString Ruta(const std::string& nombre) { return DString(entorno.documentos.sistema(nombre).c_str()); }
  std::string Ruta_Nativa(const std::string& nombre) { return entorno.documentos.en(nombre); }

  // A track with every header line, three points in two segments, a file
  // linked to a point and one to the second segment.
  void Llena_Completo(TVolGPS& t) {
    t.Id_Logger = "LOG 1";
    t.Texto_Logger = "model 2";
    t.Piloto = "Ana Ruiz";
    t.Piloto_2 = "Second";
    t.Nombre_Icono = "glider";
    t.Nombre_Icono_3D = "glider3d";
    t.Despegue = "Take; off";  // the ";" is written as ","
    t.Aterrizaje = "Landing";
    t.Color = TColorIG(10, 20, 30);
    t.Ancho_Linea = 4;
    t.Ancho_Linea_Metros = 2.5;
    t.Pon_Diferencia_Horaria(TDifTemps(-3600));
    t.Descenso_Max_Guardado = -3.5f;
    t.Ascenso_Max_Guardado = 2.5f;
    t.Entero_132 = 7;
    t.Altitud_Max_Guardada = 2100;
    t.Entero_Guardado = 11;
    t.Altitud_Min_Guardada = 320;
    t.Distancia_Recta_Guardada = 12345.5;
    t.Reales_Guardados[2] = 150.5f;
    t.Distancias_Propias = 1;
    t.Descripcion = "first line\r\nsecond line";
    t.Copiloto = "Crew";
    t.Nombre_Polar = "Polar A";
    t.Nombre_Corto = "short";
    t.Sin_Tiempos = 0;
    t.Linea_E = 1;
    t.Horas_Editables = 1;
    t.Textos_IGC[5] = "I023638FXA3940SIU";
    t.Id_Competicion = "C1";
    t.Clase_Competicion = "Open";
    t.Id_Planeador = "EC-ABC";
    t.Tipo_Planeador = "Wing";
    t.Id_Usuario = "user7";
    // Each point is longitude, latitude, altitude and seconds after the test's start time.
    Llena_Track(t, {{2.0, 46.5, 1000, 0}, {2.001, 46.501, 1010, 1}, {2.002, 46.5, 990, 2}});
    t.Puntos[0].Ficheros = new TListaFitxCont(&t);
    t.Puntos[0].Ficheros->Anyade(DString("photo.jpg"), DString("A photo"), 1);
    // Segment data hang from a point. Here it is the third, so after reading the first two must
    // still have none, which Compara checks.
    TDatosTramoTrack& d = t.Puntos[2].Crea_Datos_Tramo();
    d.Color = 0x0000FF;
    d.Nombre = "Glide";
    d.Ancho = 3;
    d.Ficheros = new TListaFitxCont(&t);
    d.Ficheros->Anyade(DString("note.txt"), DString("Note"), 2);
  }
};

// Every header field, stored statistic and point value that the file carries.
void Compara(TVolGPS& a, TVolGPS& b) {
  // Pointers to members let one loop cover all these texts. Despegue is not among them because its
  // ";" comes back as ",", so the golden test checks it on its own.
  for (DString TVolGPS::*c :
       {&TVolGPS::Id_Logger, &TVolGPS::Texto_Logger, &TVolGPS::Piloto, &TVolGPS::Piloto_2, &TVolGPS::Nombre_Icono,
        &TVolGPS::Nombre_Icono_3D, &TVolGPS::Aterrizaje, &TVolGPS::Descripcion, &TVolGPS::Copiloto,
        &TVolGPS::Nombre_Polar, &TVolGPS::Nombre_Corto, &TVolGPS::Id_Competicion, &TVolGPS::Clase_Competicion,
        &TVolGPS::Id_Planeador, &TVolGPS::Tipo_Planeador, &TVolGPS::Id_Usuario})
    EXPECT_STREQ((a.*c).Cadena(), (b.*c).Cadena());
  EXPECT_STREQ(a.Textos_IGC[5].Cadena(), b.Textos_IGC[5].Cadena());
  EXPECT_EQ(a.Color.Valor(), b.Color.Valor());
  EXPECT_EQ(a.Ancho_Linea, b.Ancho_Linea);
  EXPECT_DOUBLE_EQ(a.Ancho_Linea_Metros, b.Ancho_Linea_Metros);
  EXPECT_EQ(a.Diferencia_Propia, b.Diferencia_Propia);
  EXPECT_DOUBLE_EQ(a.Diferencia.segundos, b.Diferencia.segundos);
  EXPECT_FLOAT_EQ(a.Descenso_Max_Guardado, b.Descenso_Max_Guardado);
  EXPECT_FLOAT_EQ(a.Ascenso_Max_Guardado, b.Ascenso_Max_Guardado);
  EXPECT_EQ(a.Entero_132, b.Entero_132);
  EXPECT_EQ(a.Altitud_Max_Guardada, b.Altitud_Max_Guardada);
  EXPECT_EQ(a.Entero_Guardado, b.Entero_Guardado);
  EXPECT_EQ(a.Altitud_Min_Guardada, b.Altitud_Min_Guardada);
  EXPECT_DOUBLE_EQ(a.Distancia_Recta_Guardada, b.Distancia_Recta_Guardada);
  EXPECT_FLOAT_EQ(a.Reales_Guardados[2], b.Reales_Guardados[2]);
  EXPECT_EQ(a.Distancias_Propias, b.Distancias_Propias);
  EXPECT_EQ(a.Sin_Tiempos, b.Sin_Tiempos);
  EXPECT_EQ(a.Linea_E, b.Linea_E);
  EXPECT_EQ(a.Horas_Editables, b.Horas_Editables);
  // Ends only this function, before the loop would index points that one of the tracks lacks.
  ASSERT_EQ(a.Num_Puntos(), b.Num_Puntos());
  for (int i = 0; i < a.Num_Puntos(); ++i) {
    const TPuntVol &p = a.Puntos[i], &q = b.Puntos[i];
    // Positions and altitudes go through decimal text and get a tolerance; times and joins must
    // match exactly.
    EXPECT_NEAR(p.Posicion.x, q.Posicion.x, 1e-6) << i;
    EXPECT_NEAR(p.Posicion.y, q.Posicion.y, 1e-6) << i;
    EXPECT_NEAR(p.Altitud(), q.Altitud(), 0.1) << i;
    EXPECT_TRUE(p.Hora == q.Hora) << i;
    EXPECT_EQ(p.Unido, q.Unido) << i;
    // Checks only that both points have a file list or both lack one; the names inside are covered
    // by the byte comparison of the files.
    EXPECT_EQ(p.Ficheros != nullptr, q.Ficheros != nullptr) << i;
    EXPECT_EQ(p.Datos_Tramo != nullptr, q.Datos_Tramo != nullptr) << i;
    // The EXPECT above reports a mismatch but does not stop, so both pointers are tested before
    // they are followed.
    if (p.Datos_Tramo && q.Datos_Tramo) {
      EXPECT_EQ(p.Datos_Tramo->Color, q.Datos_Tramo->Color);
      EXPECT_STREQ(p.Datos_Tramo->Nombre.Cadena(), q.Datos_Tramo->Nombre.Cadena());
      EXPECT_EQ(p.Datos_Tramo->Ancho, q.Datos_Tramo->Ancho);
      EXPECT_EQ(p.Datos_Tramo->Ficheros != nullptr, q.Datos_Tramo->Ficheros != nullptr);
    }
  }
}

TEST_F(TrkTest, GoldenFileAndRoundTrip) {
  TVolGPS t;
  Llena_Completo(t);
  DString error;
  ASSERT_EQ(t.Guarda_Como(Ruta("golden.trk"), error, nullptr), 1) << error.Cadena();
  EXPECT_FALSE(t.Modificado());
  const std::string escrito = entorno.documentos.lee("golden.trk");
  const std::string dorado = std::string(LURMA_TEST_DATA) + "/tracks/golden.trk";
  // Binary mode, so that line ends are compared as they are stored.
  std::ifstream f(dorado, std::ios::binary);
  // Without a golden file, the output is left beside its place as .new and the test fails on the
  // next line. It passes only once someone has checked that file and given it the golden name.
  if (!f) std::ofstream(dorado + ".new", std::ios::binary) << escrito;
  ASSERT_TRUE(f) << "missing " << dorado << ": written as .new to be checked";
  const std::string esperado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(escrito, esperado);

  TVolGPS u;
  ASSERT_EQ(u.Lee(Ruta("golden.trk"), error, nullptr), 1) << error.Cadena();
  t.Despegue = "Take, off";
  EXPECT_STREQ(u.Despegue.Cadena(), "Take, off");
  EXPECT_EQ(u.Campos_Extra.Numero(), 2);  // rebuilt from the I record text
  Compara(t, u);
  // Written again, the file is the same.
  ASSERT_EQ(u.Guarda_Como(Ruta("again.trk"), error, nullptr), 1);
  // Comparing bytes also catches a loss in reading that Compara does not look at, such as the name
  // of a linked file.
  EXPECT_EQ(entorno.documentos.lee("again.trk"), esperado);
}

// The track's texts in any script come back whole from its text file, in a
// folder named in Greek and Japanese.
TEST_F(TrkTest, TextsInEveryScriptComeBackWhole) {
  const std::string carpeta = std::string(prueba::kGriego) + "_" + prueba::kJapones;
  // The folder is made from the native path while the track is saved through Ruta, so both forms
  // of the name must lead to the same place.
  std::filesystem::create_directories(Ruta_Nativa(carpeta));
  TVolGPS t;
  Llena_Completo(t);
  t.Piloto = prueba::kJapones;
  t.Piloto_2 = prueba::kEmoji;
  t.Despegue = prueba::kPolaco;
  t.Aterrizaje = prueba::kCheco;
  t.Descripcion = prueba::kGriego;
  const DString ruta = Ruta(carpeta + "/" + prueba::kPolaco + ".trk");
  DString error;
  ASSERT_EQ(t.Guarda_Como(ruta, error, nullptr), 1) << error.Cadena();
  TVolGPS u;
  ASSERT_EQ(u.Lee(ruta, error, nullptr), 1) << error.Cadena();
  // The expected texts are taken from the track that was saved, so a text changed above needs no
  // second edit here.
  for (auto campo : {&TVolGPS::Piloto, &TVolGPS::Piloto_2, &TVolGPS::Despegue, &TVolGPS::Aterrizaje,
                     &TVolGPS::Descripcion})
    EXPECT_STREQ((u.*campo).Cadena(), (t.*campo).Cadena());
}

// A .PLE or .trk ending is kept, in either case of letters. Another ending is replaced by .TRK,
// and only the last one: d.gpx.txt becomes d.gpx.TRK.
TEST_F(TrkTest, SavedNames) {
  struct Caso {
    const char* nombre;
    const char* guardado;
  } casos[] = {{"a.PLE", "a.PLE"}, {"b.ple", "b.ple"}, {"c.trk", "c.trk"}, {"d.gpx.txt", "d.gpx.TRK"}};
  for (const Caso& c : casos) {
    TVolGPS t;
    Llena_Track(t, {{2.0, 46.5, 1000, 0}});
    t.Ruta = Ruta(c.nombre);
    DString error;
    ASSERT_EQ(t.Guarda_TRK(error, nullptr), 1) << c.nombre;
    EXPECT_TRUE(entorno.documentos.existe(c.guardado)) << c.nombre;
  }
}

// Files written by hand: what a reader meets beyond what our writer writes.
// The point line of a point at (lon, lat), one second per index, in a
// coordinate system (0 UTM, 1 geographic).
std::string Linea_Punto(double lon, double lat, int segundos, int sistema = 1) {
  // The real writer makes the line, so the cases do not depend on a copy of its format. The line
  // comes back without its line end, which the callers add.
  TVolGPS t;
  Llena_Track(t, {{lon, lat, 1000, static_cast<double>(segundos)}});
  DString texto;
  t.Puntos[0].Escribe_Linea(texto, sistema);
  return std::string(texto.Cadena());
}

// A line's value starts at its fourth character: "N  A" gives "A", and "M    two" keeps two of its
// four blanks. Repeated M lines are joined with CRLF, while the P line's value loses its outer
// blanks.
TEST_F(TrkTest, ReaderEdgeCases) {
  // A geographic point, which is why the cases that use it begin with "U  1"; without that line
  // the reader would take it as UTM.
  const std::string punto = Linea_Punto(2.0, 46.5, 0) + "\r\n";
  struct Caso {
    const char* nombre;
    std::string texto;
    // True reads only the header.
    bool cabecera;
    std::function<void(TVolGPS&, const DString&)> comprueba;
  } casos[] = {
      {"no datum or system lines: UTM on the configured datum",
       Linea_Punto(3.0, 46.5, 0, 0) + "\r\n", false,
       [](TVolGPS& t, const DString&) {
         ASSERT_EQ(t.Num_Puntos(), 1);
         // The point was written in UTM, so it is turned back to degrees first. At this latitude
         // 1e-3 degrees of longitude is about 77 m.
         EXPECT_NEAR(t.Puntos[0].Posicion.A_Grados().x, 3.0, 1e-3);
       }},
      {"N line of 4 characters", "N  A\r\n", false, [](TVolGPS& t, const DString&) { EXPECT_STREQ(t.Piloto.Cadena(), "A"); }},
      {"N line of 3 characters", "N A\r\n", false, [](TVolGPS& t, const DString&) { EXPECT_STREQ(t.Piloto.Cadena(), ""); }},
      {"P with blanks", "P     logger   \r\n", false,
       [](TVolGPS& t, const DString&) { EXPECT_STREQ(t.Id_Logger.Cadena(), "logger"); }},
      {"two M lines", "M  one\r\nM    two\r\n", false,
       [](TVolGPS& t, const DString&) { EXPECT_STREQ(t.Descripcion.Cadena(), "one\r\n  two"); }},
      {"z with 3 numbers in header-only reading goes on", "z  1,2,3\r\nN  Pilot\r\n", true,
       [](TVolGPS& t, const DString&) { EXPECT_STREQ(t.Piloto.Cadena(), "Pilot"); }},
      {"z with 4 numbers in header-only reading ends it", "z  2,46,3,47\r\nN  Pilot\r\n", true,
       [](TVolGPS& t, const DString&) {
         EXPECT_STREQ(t.Piloto.Cadena(), "");
         // Four numbers on the z line give the track's area, and a header-only reading stops
         // there, before the N line. With three numbers it goes on and finds the pilot.
         EXPECT_TRUE(t.Area.valido);
       }},
      {"F mid-file", "U  1\r\n" + punto + "F\r\n" + punto, false, [](TVolGPS& t, const DString&) { EXPECT_EQ(t.Num_Puntos(), 1); }},
      {"t before any T", "U  1\r\nt 255|x|3|0|-1\r\n" + punto, false,
       [](TVolGPS& t, const DString&) {
         ASSERT_EQ(t.Num_Puntos(), 1);
         // A t line needs a point before it to hang its data from. Here there is none yet, so its
         // data are dropped and do not pass to the point that follows.
         EXPECT_EQ(t.Puntos[0].Datos_Tramo, nullptr);
       }},
      {"E line of a track never dated", "E 1|0|00-NUL-00 00:00:00|00:00:00|1|5\r\n", false,
       [](TVolGPS& t, const DString&) {
         // Reading the undated line sets Sin_Tiempos and Horas_Editables but leaves Linea_E at 0.
         EXPECT_EQ(t.Sin_Tiempos, 1);
         EXPECT_EQ(t.Linea_E, 0);
         EXPECT_EQ(t.Horas_Editables, 1);
       }},
      {"last line without its line end", "U  1\r\n" + punto + Linea_Punto(2.1, 46.6, 1), false,
       [](TVolGPS& t, const DString&) {
         ASSERT_EQ(t.Num_Puntos(), 2);
         EXPECT_NEAR(t.Puntos[1].Posicion.y, 46.6, 1e-9);
       }},
      {"a bad T line is dropped with a warning", "U  1\r\nT  2.0\r\n" + punto, false,
       [](TVolGPS& t, const DString& error) {
         // The bad point is left out and the read still returns 1, with the warning in the error
         // text. A text there is therefore no proof of failure; the return value decides.
         EXPECT_EQ(t.Num_Puntos(), 1);
         EXPECT_STREQ(error.Cadena(), "There are some aberrant points in this track");
       }},
      {"V values beyond the integer range are clamped", "V  1 2 99999999999999 -99999999999999 3 4 5 6 1\r\n", false,
       [](TVolGPS& t, const DString&) {
         // The third and fourth numbers of the V line lie far outside 32 bits, and each stops at
         // the nearest limit instead of wrapping round.
         EXPECT_EQ(t.Entero_132, INT32_MAX);
         EXPECT_EQ(t.Altitud_Max_Guardada, INT32_MIN);
       }},
      {"C line split at blanks only", "C  1 2 3 5 7.5\r\n", false,
       [](TVolGPS& t, const DString&) {
         // The first three numbers are the colour, then come the width 5 and the width in metres
         // 7.5.
         EXPECT_EQ(t.Color.Valor(), TColorIG(1, 2, 3).Valor());
         EXPECT_EQ(t.Ancho_Linea, 5);
         EXPECT_DOUBLE_EQ(t.Ancho_Linea_Metros, 7.5);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    entorno.documentos.escribe("caso.trk", c.texto);
    TVolGPS t;
    // The pilot is set before reading, so the cases that check it see what the reader did and not
    // a new track's starting value.
    t.Piloto = "";
    DString error;
    EXPECT_EQ(t.Lee_TRK(Ruta("caso.trk"), error, nullptr, c.cabecera), 1) << error.Cadena();
    c.comprueba(t, error);
  }
}

TEST_F(TrkTest, ReaderFailures) {
  DString error;
  TVolGPS t;
  EXPECT_EQ(t.Lee_TRK(Ruta("missing.trk"), error, nullptr, false), 0);
  EXPECT_FALSE(error.Es_Vacia());
  // The unknown datum stands between two points: the first stays in the track, the second is never
  // read, and the error names the datum.
  entorno.documentos.escribe("datum.trk", "U  1\r\n" + Linea_Punto(2.0, 46.5, 0) + "\r\nG  No such datum\r\n" +
                                              Linea_Punto(2.0, 46.6, 1) + "\r\n");
  TVolGPS u;
  EXPECT_EQ(u.Lee_TRK(Ruta("datum.trk"), error, nullptr, false), 0);
  EXPECT_NE(std::string(error.Cadena()).find("No such datum"), std::string::npos);
  EXPECT_EQ(u.Num_Puntos(), 1);
  TVolGPS v;
  EXPECT_EQ(v.Lee_TRK(DString(""), error, nullptr, false), 1);
}

// The limit of 3 applies to memory, not to the file. Puntos_Escritos counts the points already
// written and no longer held, so it plus Num_Puntos is the number of points in the file.
TEST_F(TrkTest, LiveAppendTrimsMemory) {
  TVolGPS t;
  t.Ruta = Ruta("vivo.trk");
  Llena_Track(t, {{2.0, 46.5, 1000, 0}, {2.001, 46.5, 1001, 1}, {2.002, 46.5, 1002, 2}, {2.003, 46.5, 1003, 3},
                  {2.004, 46.5, 1004, 4}});
  DString error;
  ASSERT_EQ(t.GravateAppendReduciendo(error, 3, nullptr), 1) << error.Cadena();
  EXPECT_EQ(t.Num_Puntos(), 3);
  // Five points were written and the last three kept, so 5 - 3 = 2 have left memory and the first
  // one held is now at 2.002.
  EXPECT_EQ(t.Puntos_Escritos, 2);
  EXPECT_NEAR(t.Puntos[0].Posicion.x, 2.002, 1e-9);
  // The point with the start time is no longer in memory, so the start must be stored apart from
  // the points.
  EXPECT_TRUE(t.Hora_Inicio_Guardada == Inicio_Prueba());
  // The next append starts after the last written time.
  Llena_Track(t, {{2.005, 46.5, 1005, 5}, {2.006, 46.5, 1006, 6}});
  ASSERT_EQ(t.GravateAppendReduciendo(error, 3, nullptr), 1) << error.Cadena();
  // The 3 points held plus 2 new ones make 5, trimmed to 3 again. Two more have left memory, which
  // brings Puntos_Escritos to 4.
  EXPECT_EQ(t.Num_Puntos(), 3);
  EXPECT_EQ(t.Puntos_Escritos, 4);
  TVolGPS leido;
  ASSERT_EQ(leido.Lee(Ruta("vivo.trk"), error, nullptr), 1) << error.Cadena();
  ASSERT_EQ(leido.Num_Puntos(), 7);
  // The file must hold 4 + 3 = 7 points in order. A point written twice or missed where the two
  // appends meet would shift the positions after it.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(leido.Puntos[i].Posicion.x, 2.0 + 0.001 * i, 1e-7) << i;

  // The file gone while in append mode: rewritten directly, without recursion.
  std::filesystem::remove(Ruta_Nativa("vivo.trk"));
  Llena_Track(t, {{2.007, 46.5, 1007, 7}});
  ASSERT_EQ(t.GravateAppendReduciendo(error, 3, nullptr), 1) << error.Cadena();
  TVolGPS otra;
  ASSERT_EQ(otra.Lee(Ruta("vivo.trk"), error, nullptr), 1);
  // The new file can only hold what was in memory, the 3 points kept plus the new one. The 4
  // points trimmed earlier went with the removed file.
  EXPECT_EQ(otra.Num_Puntos(), 4);
}

TEST_F(TrkTest, FailedWriteKeepsTheOldFile) {
  DiscoPrueba disco(Ruta_Nativa("disco"));
  // The test disk cannot be set up everywhere; Motivo gives the reason and the test is skipped.
  if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
  TVolGPS t;
  Llena_Track(t, {{2.0, 46.5, 1000, 0}});
  DString error;
  ASSERT_EQ(t.Guarda_Como(Ruta("disco/seguro.trk"), error, nullptr), 1);
  // Saved a second time so that there is an earlier file to become the .BAK.
  ASSERT_EQ(t.Guarda_Como(Ruta("disco/seguro.trk"), error, nullptr), 1);
  const std::string antes = entorno.documentos.lee("disco/seguro.trk");
  ASSERT_TRUE(entorno.documentos.existe("disco/seguro.trk.BAK"));
  // A read-only disk: the safe save cannot write.
  ASSERT_TRUE(disco.Solo_Lectura());
  // One more point makes the content differ from the saved file, so finding the old bytes below
  // shows that nothing was written over them.
  Llena_Track(t, {{2.1, 46.5, 1000, 1}});
  EXPECT_EQ(t.Guarda_Como(Ruta("disco/seguro.trk"), error, nullptr), 0);
  EXPECT_FALSE(error.Es_Vacia());
  EXPECT_EQ(entorno.documentos.lee("disco/seguro.trk"), antes);
  // The failed save must leave the backup in place as well as the file.
  EXPECT_TRUE(entorno.documentos.existe("disco/seguro.trk.BAK"));
}

}  // namespace
