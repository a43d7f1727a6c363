// Set files: reading every version, the golden bytes of version 8, the
// dropping of missing files and the refusal of damaged counts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/documento/TCjtoFicheros.h"
#include "app/entorno_app.h"
#include "geodesy/TPuntoUTM.h"
#include "platform/carpeta_temporal.h"
#include "platform/disco_prueba.h"
#include "support/nombres_escrituras.h"

namespace {

std::string Datos(const std::string& nombre) { return std::string(LURMA_TEST_DATA) + "/app/conjuntos/" + nombre; }

std::string Lee_Bytes(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Joins the names of a list with "|", so that a whole list compares as one string. The index
// starts at Base(), which need not be 0.
template <class L>
std::string Une(const L& lista) {
  std::string s;
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i) {
    // The separator depends on the position and not on the text so far, so empty names stay
    // visible: "a.trk" followed by "" gives "a.trk|", as the v7.cjt row expects.
    if (!s.empty() || i > lista.Base()) s += "|";
    s += lista[i].Cadena();
  }
  return s;
}

std::string Une_Mapas(const TCjtoFicheros& c) {
  std::string s;
  for (int i = 0; i < c.Mapas.Numero(); ++i) s += (i ? "|" : "") + std::string(c.Mapas[i].Fichero.Cadena());
  return s;
}

class Conjuntos : public EntornoApp {};

// One set file and what must be read from it; each list is given as its names joined with "|".
struct CasoLectura {
  const char* fichero;
  bool correcto;
  const char* error;  // prefix of the error text
  const char* mapas;
  const char* vuelos;
  const char* relieves;
  const char* rutas;
  const char* balizas;
  bool vista;
  const char* textos;  // texto1|texto2|texto3|texto4
  const char* otros;
};

// A failed read does not always leave the set empty: v9.cjt is refused but keeps the flight read
// before that point, while enorme.cjt yields nothing. A file that ends early, such as corto.cjt,
// is still a success with the lists it reached.
const CasoLectura kCasos[] = {
    {"v1.cjt", true, "", "m0.imp", "t.trk", "", "", "", true, "|||", ""},
    {"v3.PRF", true, "", "m.imp", "t.trk", "d.ldem", "r.rte", "", true, "|||", ""},
    {"v5.cjt", true, "", "http://x/y", "", "", "", "w5.wpt", false, "T1||T3|", ""},
    {"v7.cjt", true, "", "m7.imp", "a.trk|", "", "", "w1.wpt", true, "|||", "n1"},
    {"v8.cjt", true, "", "m.imp", "a.trk", "d.ldem", "r.rte", "w.wpt", true, "|||", ""},
    {"v9.cjt", false, "ZarazERI:49", "", "t.trk", "", "", "", false, "|||", ""},
    {"corto.cjt", true, "", "", "t.trk", "d.ldem", "", "", false, "|||", ""},
    {"lf.cjt", true, "", "", "t.trk", "", "", "", false, "|||", ""},
    {"enorme.cjt", false, "Error opening file", "", "", "", "", "", false, "|||", ""},
    {"no-such.cjt", false, "Error opening file", "", "", "", "", "", false, "|||", ""},
    {"vacio.cjt", false, "vacio.cjt is empty: nothing was read", "", "", "", "", "", false, "|||", ""},
};

TEST_F(Conjuntos, EveryVersionReadsWhatItHolds) {
  for (const CasoLectura& caso : kCasos) {
    SCOPED_TRACE(caso.fichero);
    TCjtoFicheros c;
    DString error;
    EXPECT_EQ(Lee_Perfil(c, Datos(caso.fichero).c_str(), error), caso.correcto);
    // Searching backwards from position 0 can match at the start and nowhere else, so this is a
    // prefix test; the path that follows the prefix depends on where the test data lies.
    EXPECT_EQ(std::string(error.Cadena()).rfind(caso.error, 0), 0u) << error.Cadena();
    EXPECT_EQ(Une_Mapas(c), caso.mapas);
    EXPECT_EQ(Une(c.Vuelos), caso.vuelos);
    EXPECT_EQ(Une(c.Relieves), caso.relieves);
    EXPECT_EQ(Une(c.Rutas), caso.rutas);
    EXPECT_EQ(Une(c.Balizas), caso.balizas);
    EXPECT_EQ(c.Tiene_Vista, caso.vista);
    // The set says twice whether it has a view, in its own flag and in the rectangle, and the two
    // must agree.
    EXPECT_EQ(c.Rect_Vista.valido, caso.vista);
    std::string textos = std::string(c.Texto1.Cadena()) + "|" + c.Texto2.Cadena() + "|" + c.Texto3.Cadena() + "|" +
                         c.Texto4.Cadena();
    EXPECT_EQ(textos, caso.textos);
    EXPECT_EQ(Une(c.Otros_Nombres), caso.otros);
  }
}

TEST_F(Conjuntos, ViewCornersReadAsUtm) {
  TCjtoFicheros c;
  DString error;
  ASSERT_TRUE(Lee_Perfil(c, Datos("v8.cjt").c_str(), error));
  const TPuntoUTM a = c.Rect_Vista.esquina1.Como_UTM(), b = c.Rect_Vista.esquina2.Como_UTM();
  EXPECT_DOUBLE_EQ(a.x, 430000);
  EXPECT_DOUBLE_EQ(a.y, 4580000);
  EXPECT_EQ(a.zona.numero, 31);
  EXPECT_EQ(a.zona.letra, 'T');
  EXPECT_DOUBLE_EQ(b.x, 440000);
  EXPECT_DOUBLE_EQ(b.y, 4590000);
}

// The last extension decides: "set.cjt.bak" is refused although ".cjt" stands inside the name, and
// so is a name without one.
TEST_F(Conjuntos, OtherExtensionsAreNeitherReadNorWritten) {
  CarpetaTemporal dir;
  for (const char* nombre : {"x.txt", "set.cjt.bak", "sin_extension"}) {
    SCOPED_TRACE(nombre);
    TCjtoFicheros c;
    DString error;
    EXPECT_FALSE(Lee_Perfil(c, nombre, error));
    EXPECT_EQ(std::string(error.Cadena()), std::string("Unknown file format: ") + nombre);
    // Emptied so that the next check sees the text of the write and not what the read left behind.
    error.Vacia();
    const std::string ruta = dir.sistema(nombre);
    EXPECT_FALSE(Guarda_Perfil(c, ruta.c_str(), error));
    // The path is handed over in the form dir.sistema gives, but the message shows it in the form
    // of dir.en.
    EXPECT_EQ(std::string(error.Cadena()), "Unknown file format: " + dir.en(nombre));
    // The refusal comes before a file is created, so no empty file is left on the disk.
    EXPECT_FALSE(dir.existe(nombre));
  }
}

// A set as written: the golden file of version 8, byte for byte, and read back.
TEST_F(Conjuntos, Version8GoldenBytesAndRoundTrip) {
  TCjtoFicheros c;
  c.Vuelos.Anyade(new TStringNomFitx("a.trk"));
  c.Relieves.Anyade(new TStringNomFitx("d.ldem"));
  c.Rutas.Anyade(new TStringNomFitx("r.rte"));
  c.Mapas.Anyade(new TFitxPerfil("m.imp"));
  // The empty map here and the empty waypoint file below are written as "VOID" entries and
  // counted, but the reader leaves them out.
  c.Mapas.Anyade(new TFitxPerfil(""));
  c.Balizas.Anyade(new TStringNomFitx("w.wpt"));
  c.Balizas.Anyade(new TStringNomFitx(""));
  TPuntoUTM a(430000, 4580000, TZonaUTM(31, 'T')), b(440000, 4590000, TZonaUTM(31, 'T'));
  c.Rect_Vista.esquina1.Asigna_UTM(a);
  c.Rect_Vista.esquina2.Asigna_UTM(b);
  c.Rect_Vista.valido = true;
  EXPECT_EQ(Texto_Perfil(c), Lee_Bytes(Datos("v8.cjt")));

  // A zone under 10 keeps its two digits.
  TCjtoFicheros z;
  z.Rect_Vista.esquina1.Asigna_UTM(TPuntoUTM(500000, 4000000, TZonaUTM(5, 'S')));
  z.Rect_Vista.esquina2.Asigna_UTM(TPuntoUTM(510000, 4010000, TZonaUTM(5, 'S')));
  // The corners are already set at this point; it is the valid flag that decides whether they are
  // written.
  EXPECT_EQ(Texto_Perfil(z).find("\r\n05S\r\n"), std::string::npos);  // no view: empty corner lines
  z.Rect_Vista.valido = true;
  EXPECT_NE(Texto_Perfil(z).find("\r\n05S\r\n"), std::string::npos);

  TCjtoFicheros leido;
  DString error;
  const std::string bytes = Texto_Perfil(c);
  // Text and length are passed separately, so the reader works on memory; the name serves for the
  // error text.
  ASSERT_TRUE(Lee_Perfil_Texto(leido, bytes.data(), bytes.size(), "m", error));
  EXPECT_EQ(Une_Mapas(leido), "m.imp");  // the empty map is not read back
  EXPECT_EQ(Une(leido.Balizas), "w.wpt");
  // An empty entry takes 6 bytes, four letters and the line end. Two are gone, so the text is 12
  // bytes shorter; the counts fall from 2 to 1 and keep their single digit.
  EXPECT_EQ(Texto_Perfil(leido).size() + 2 * 6, bytes.size());  // two "VOID\r\n" entries fewer
}

TEST_F(Conjuntos, WritingDropsMissingFilesButKeepsAddresses) {
  CarpetaTemporal dir;
  for (const char* f : {"a.trk", "a.imp", "w.wpt", "d.ldem", "r.rte"}) dir.escribe(f, "x");
  auto ruta = [&](const char* f) { return DString(dir.sistema(f).c_str()); };
  TCjtoFicheros c;
  // Missing files stand before and after the one that exists, here and in the flights, so a loop
  // that removes an entry must not pass over its neighbour.
  for (const char* m : {"gone1.imp", "a.imp", "gone2.imp"}) c.Mapas.Anyade(new TFitxPerfil(ruta(m)));
  for (const char* m : {"http://host/map", "ecwp://host/map", "HTTP://host/upper", "ftp://host/map"})
    c.Mapas.Anyade(new TFitxPerfil(m));
  for (const char* v : {"gone.trk", "a.trk", "gone2.trk"}) c.Vuelos.Anyade(new TStringNomFitx(ruta(v)));
  for (const char* w : {"w.wpt", "gone.wpt"}) c.Balizas.Anyade(new TStringNomFitx(ruta(w)));
  for (const char* d : {"gone.ldem", "d.ldem"}) c.Relieves.Anyade(new TStringNomFitx(ruta(d)));
  for (const char* r : {"r.rte", "gone.rte", "http://host/r.rte"}) c.Rutas.Anyade(new TStringNomFitx(ruta(r)));
  DString error("kept");
  ASSERT_TRUE(Guarda_Perfil(c, dir.sistema("set.cjt").c_str(), error));
  // A successful write leaves the caller's error text alone.
  EXPECT_STREQ(error.Cadena(), "kept");
  EXPECT_EQ(Une_Mapas(c), std::string(ruta("a.imp").Cadena()) + "|http://host/map|ecwp://host/map");
  EXPECT_EQ(Une(c.Vuelos), ruta("a.trk").Cadena());
  EXPECT_EQ(Une(c.Balizas), ruta("w.wpt").Cadena());
  EXPECT_EQ(Une(c.Relieves), ruta("d.ldem").Cadena());
  EXPECT_EQ(Une(c.Rutas), ruta("r.rte").Cadena());
  // The set was pruned before it was written, so composing its text again must give the bytes on
  // the disk.
  EXPECT_EQ(dir.lee("set.cjt"), Texto_Perfil(c));

  TCjtoFicheros leido;
  // The name is asked for in other letter case than it was written, and both the file and its
  // extension must still be recognised.
  ASSERT_TRUE(Lee_Perfil(leido, dir.sistema("SET.CJT").c_str(), error));
  EXPECT_EQ(Une_Mapas(leido), Une_Mapas(c));
  EXPECT_EQ(Une(leido.Vuelos), Une(c.Vuelos));
}

// A set in a folder of a long path, naming files there: written and read
// back whole.
TEST_F(Conjuntos, LongPathsGoRoundWhole) {
  CarpetaTemporal dir;
  // The length runs 1, 202, 403, 604, as each turn adds a slash and 200 letters. The whole path is
  // then far beyond the classic 260-character limit of Windows, while each folder name stays short
  // enough for common file systems.
  std::string larga = "d";
  while (larga.size() < 600) larga += "/" + std::string(200, 'c');
  for (const char* f : {"a.trk", "a.imp"}) dir.escribe(larga + "/" + f, "x");
  auto ruta = [&](const char* f) { return DString(dir.sistema(larga + "/" + f).c_str()); };
  TCjtoFicheros c;
  c.Mapas.Anyade(new TFitxPerfil(ruta("a.imp")));
  c.Vuelos.Anyade(new TStringNomFitx(ruta("a.trk")));
  DString error;
  ASSERT_TRUE(Guarda_Perfil(c, ruta("set.cjt").Cadena(), error)) << error.Cadena();
  TCjtoFicheros leido;
  ASSERT_TRUE(Lee_Perfil(leido, ruta("set.cjt").Cadena(), error)) << error.Cadena();
  EXPECT_EQ(Une_Mapas(leido), ruta("a.imp").Cadena());
  EXPECT_EQ(Une(leido.Vuelos), ruta("a.trk").Cadena());
}

// Paths in any script, in a folder named in Greek and Japanese, are kept by
// the set file and found again.
TEST_F(Conjuntos, PathsInEveryScriptAreKept) {
  CarpetaTemporal dir;
  const std::string carpeta = std::string(prueba::kGriego) + "_" + prueba::kJapones + "/";
  std::filesystem::create_directories(dir.en(carpeta));
  TCjtoFicheros c;
  for (const char* nombre : prueba::kNombres) {
    const std::string relativa = carpeta + nombre + ".trk";
    dir.escribe(relativa, "x");
    c.Vuelos.Anyade(new TStringNomFitx(DString(dir.sistema(relativa).c_str())));
  }
  DString error;
  const std::string conjunto = dir.sistema(carpeta + prueba::kPolaco + ".cjt");
  ASSERT_TRUE(Guarda_Perfil(c, conjunto.c_str(), error)) << error.Cadena();
  // Writing drops the files it cannot find, so a full count shows that no path was damaged on the
  // way to the disk check.
  ASSERT_EQ(c.Vuelos.Numero(), 5);  // every file was found
  TCjtoFicheros leido;
  ASSERT_TRUE(Lee_Perfil(leido, conjunto.c_str(), error)) << error.Cadena();
  EXPECT_EQ(Une(leido.Vuelos), Une(c.Vuelos));
  // The folder's name must survive in the list itself; two lists damaged in the same way would
  // still be equal.
  EXPECT_NE(Une(leido.Vuelos).find(prueba::kJapones), std::string::npos);
}

TEST_F(Conjuntos, FailedWriteKeepsTheOldFile) {
  CarpetaTemporal dir;
  dir.escribe("set.cjt", "old");
  TCjtoFicheros c;
  DString error;
  // The folder "missing" was never created, so there is no place to write the set.
  EXPECT_FALSE(Guarda_Perfil(c, (dir.sistema("missing") + "\\set.cjt").c_str(), error));
  EXPECT_EQ(dir.lee("set.cjt"), "old");
  ASSERT_TRUE(Guarda_Perfil(c, dir.sistema("set.cjt").c_str(), error));
  // An empty set still writes its whole frame: a zero count for each of the first two lists, the
  // version, then six empty lines because there is no view.
  EXPECT_EQ(dir.lee("set.cjt").rfind("VOID\r\n0\r\n0\r\n8\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n", 0), 0u);
}

// A set file saved onto a full or a read-only disk: the old file stays and
// the error names the file, the step and the system's reason.
TEST_F(Conjuntos, AFailedWriteSaysWhichFileWhichStepAndWhy) {
  for (const DiscoQueFalla& d : kDiscosQueFallan) {
    CarpetaTemporal dir;
    DiscoPrueba disco(dir.en("disco"));
    // Where such a disk cannot be set up the test is skipped with the reason, instead of counting
    // as a failure.
    if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
    TCjtoFicheros c;
    DString error;
    // This save has to succeed before the disk starts to fail, since it provides the old file that
    // must survive.
    ASSERT_TRUE(Guarda_Perfil(c, dir.sistema("disco/set.cjt").c_str(), error));
    const std::string antes = dir.lee("disco/set.cjt");
    ASSERT_TRUE(disco.Falla(d));
    EXPECT_FALSE(Guarda_Perfil(c, dir.sistema("disco/set.cjt").c_str(), error));
    EXPECT_EQ(std::string(error.Cadena()), "Cannot save " + dir.en("disco/set.cjt") + d.por_que);
    // The bytes are compared, not just the file's existence: a half-written or truncated file
    // would fail here.
    EXPECT_EQ(dir.lee("disco/set.cjt"), antes);
  }
}

// Counts never make the reader allocate beyond the file: each row is a
// count line followed by fewer lines than it announces.
TEST_F(Conjuntos, CountsBeyondTheFileFail) {
  // The excessive count moves from list to list, since each one is read separately. The second row
  // announces 3 names and has 2; the third writes its count in hexadecimal; the last count does
  // not fit in 32 bits.
  const char* kTextos[] = {
      "VOID\r\n2000000000\r\n",
      "VOID\r\n0\r\n3\r\na\r\nb\r\n",
      "VOID\r\n0\r\n0\r\n8\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0x7fffffff\r\nr\r\n",
      "VOID\r\n0\r\n0\r\n3\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n5\r\nm\r\n",
      "VOID\r\n0\r\n0\r\n8\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n0\r\nVOID\r\nVOID\r\n99999999999999\r\n",
  };
  for (const char* t : kTextos) {
    SCOPED_TRACE(t);
    TCjtoFicheros c;
    DString error;
    EXPECT_FALSE(Lee_Perfil_Texto(c, t, std::strlen(t), "bad.cjt", error));
    EXPECT_EQ(std::string(error.Cadena()), "Error opening file bad.cjt");
  }
  // A count that matches the lines left exactly is read; a negative one reads nothing.
  const char* exacto = "VOID\r\n2\r\na\r\nb";
  TCjtoFicheros c;
  DString error;
  EXPECT_TRUE(Lee_Perfil_Texto(c, exacto, std::strlen(exacto), "ok.cjt", error));
  EXPECT_EQ(Une(c.Vuelos), "a|b");
  // The -5 takes no lines, so the next line is read as the next count.
  const char* negativo = "VOID\r\n-5\r\n0\r\n";
  TCjtoFicheros n;
  EXPECT_TRUE(Lee_Perfil_Texto(n, negativo, std::strlen(negativo), "n.cjt", error));
  EXPECT_EQ(n.Vuelos.Numero(), 0);
}

}  // namespace
