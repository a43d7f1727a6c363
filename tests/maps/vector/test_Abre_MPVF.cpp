// Opening fast vector maps: the header of every version, the symbol archive,
// the layer styles, the zoom levels and the opening errors.
#include <filesystem>
#include <string>

#include "entorno_mpvf.h"

namespace {

// A one-cell map whose cell holds one named point.
TMapaEscrito Mapa_Simple(int32_t version) {
  TCeldaEscrita c;
  c.variante_propia = 4;
  TObjetoEscrito o;
  o.tipo = 3000;
  o.geometria = GEOM_PUNTO;
  o.modo_nombre = 2;
  o.grid = {{100, 200}};
  o.plano = {{1.5f, 2.5f}};
  o.nombre = "Uno";
  c.objetos = {o};
  return Mapa_Con(version, {c});
}

class AbreMPVF : public EntornoMPVF {};

TEST_F(AbreMPVF, EveryVersionReadsItsFieldsAndCells) {
  // 4 and 23 are the oldest and newest versions that open; OpeningErrors has 3 and 24 refused. A
  // field keeps its default below the version that brought it in, so the expectations switch at a
  // version number: Tamanyo_Pixel is 0 for version 10 and 2.5 for version 11.
  for (int32_t v = 4; v <= 23; ++v) {
    SCOPED_TRACE("version " + std::to_string(v));
    TMapaEscrito m = Mapa_Simple(v);
    m.capas = &capas;
    // These fields are filled so that the reader has something to step over. A wrong step would
    // shift what is read after them and show in the checks on the level and its cell.
    m.textos_saltados = {"skip", "these"};
    m.campo14 = "fourteen";
    m.campo17 = "seventeen";
    TMapaVectorialFast mapa;
    std::string error;
    ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m), &error)) << error;
    EXPECT_EQ(mapa.Version, v);
    EXPECT_EQ(mapa.Datum, Lista_Datums.Busca_Datum("WGS 84"));
    EXPECT_EQ(mapa.Rectangulo.x_min, 400000);
    EXPECT_EQ(mapa.Rectangulo.y_min, 4540000);
    EXPECT_EQ(mapa.Rectangulo.x_max, 410000);
    EXPECT_EQ(mapa.Rectangulo.y_max, 4550000);
    EXPECT_TRUE(mapa.Extension.valido);
    EXPECT_EQ(mapa.Proyeccion.Retorna_Tipo(), 0);
    EXPECT_EQ(mapa.Tamanyo_Pixel, v >= 11 ? 2.5 : 0);
    // A missing field does not have to mean zero: Entero_Mapa falls back to 1 before version 14,
    // and Entero_Cabecera to -1 before version 9.
    EXPECT_EQ(mapa.Entero_Mapa, v >= 14 ? 7 : 1);
    EXPECT_EQ(mapa.Pagina_Codigos, v >= 19 ? 1252 : 0);
    EXPECT_EQ(mapa.Enteros[0], v >= 23 ? 3 : 0);
    EXPECT_EQ(mapa.Enteros[1], v >= 23 ? 4 : 0);
    EXPECT_EQ(mapa.Almacen_Celdas, v >= 7 ? 1 : 0);
    EXPECT_EQ(mapa.Entero_Cabecera, v >= 9 ? 5 : -1);
    EXPECT_STREQ(mapa.Texto_Cabecera.Cadena() ? mapa.Texto_Cabecera.Cadena() : "", v >= 9 ? "cabecera" : "");
    EXPECT_EQ(mapa.Fecha_Datos.anyo, v >= 15 ? 2020 : 0);
    EXPECT_EQ(mapa.Fecha_Datos.dia, v >= 15 ? 17 : 0);
    EXPECT_EQ(mapa.Real_Mapa, v >= 15 ? 1.5 : 0);
    EXPECT_EQ(mapa.Capas.Numero(), v >= 6 ? 3 : 0);
    const std::string simbolos = mapa.Conjunto_Simbolos.Cadena() ? mapa.Conjunto_Simbolos.Cadena() : "";
    EXPECT_EQ(simbolos.empty(), v < 6);
    if (v >= 6) {
      // From version 19 the name comes from the map, here the simbolos_prueba that Mapa_Con puts
      // in; versions 6 to 18 get the fixed name teleatlas.
      EXPECT_NE(simbolos.find(v >= 19 ? "symbols\\simbolos_prueba" : "symbols\\teleatlas"), std::string::npos);
    }
    ASSERT_EQ(mapa.Niveles.Numero(), 1);
    TDibVect d;
    ASSERT_TRUE(mapa.Lee_Celda(mapa.Fichero, *mapa.Niveles.Puntero(0), 0, 0, d));
    ASSERT_EQ(d.objetos.size(), 1u);
    EXPECT_STREQ(d.Nombre(0), "Uno");
    EXPECT_EQ(d.objetos[0].Tipo(), 3000);
    // The object holds the index of its layer, not the id. Versions 4 and 5 have an empty layer
    // set, so there both sides are what Busca_Id gives for an id it lacks.
    EXPECT_EQ(d.objetos[0].estilo, mapa.Capas.Busca_Id(3000));
  }
}

TEST_F(AbreMPVF, HeaderOnlyStopsBeforeTheLevels) {
  TMapaVectorialFast mapa;
  ASSERT_TRUE(Abre(mapa, Escribe_MPVF(Mapa_Simple(23)), nullptr, true));
  EXPECT_EQ(mapa.Niveles.Numero(), 0);
  EXPECT_EQ(mapa.Capas.Numero(), 0);
  EXPECT_EQ(mapa.Tamanyo_Pixel, 2.5);
}

TEST_F(AbreMPVF, Version5HasNoArchiveStylesOrStorage) {
  // Hand-assembled: header, one level, one cell of its own variant 4.
  std::string s;
  // Building the bytes without Escribe_MPVF matters: a layout error made alike in that writer and
  // in the reader would go unnoticed in the other tests.
  Pon_Int(s, 5);
  Pon_Texto(s, "WGS 84");
  for (double c : {2.0, 41.0, 0.0, 2.1, 41.1, 0.0}) Pon_Double(s, c);
  Pon_Texto(s, "0,UTM,31,N,");
  for (double c : {0.0, 0.0, 100.0, 100.0}) Pon_Double(s, c);
  Pon_Int(s, 1);
  // Offsets count from the start of the file. The argument is worked out before the eight bytes
  // are appended, so size + 8 is the position just after this number, where the level begins.
  Pon_Int64(s, static_cast<int64_t>(s.size()) + 8);
  Pon_Int(s, 1);
  Pon_Int(s, 1);
  Pon_Double(s, 0);
  // The directory of a 1 x 1 level has one entry, and by the same sum it points at the cell that
  // follows at once.
  Pon_Int64(s, static_cast<int64_t>(s.size()) + 8);
  Pon_Short(s, 4);
  for (double c : {0.0, 0.0, 100.0, 100.0}) Pon_Double(s, c);
  Pon_Int(s, 1);
  Pon_Float(s, 50);
  Pon_Float(s, 60);
  Pon_Int(s, 1);
  std::string r(33, '\0');
  r[4] = 1;     // one point
  r[29] = 1;    // a point
  r[24] = 7;    // type 7
  s += r;
  Pon_Int(s, 0);  // texts
  Pon_Int(s, 0);  // labels
  TMapaVectorialFast mapa;
  std::string error;
  ASSERT_TRUE(Abre(mapa, s, &error)) << error;
  EXPECT_EQ(mapa.Almacen_Celdas, 0);
  EXPECT_EQ(mapa.Capas.Numero(), 0);
  EXPECT_TRUE(mapa.Conjunto_Simbolos.Es_Vacia());
  TDibVect d;
  ASSERT_TRUE(mapa.Lee_Celda(mapa.Fichero, *mapa.Niveles.Puntero(0), 0, 0, d));
  EXPECT_EQ(d.variante, 4);
  ASSERT_EQ(d.objetos.size(), 1u);
  EXPECT_EQ(d.objetos[0].Tipo(), 7);
  EXPECT_EQ(d.Punto_Plano(0).x, 50);
}

TEST_F(AbreMPVF, Version18UsesTheFixedArchiveName) {
  TMapaEscrito m = Mapa_Simple(18);
  m.zip = "never written";
  TMapaVectorialFast mapa;
  ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m)));
  DString esperado;
  Une_Directorio(esperado, Directorio_Programa(), DString("symbols\\teleatlas"));
  EXPECT_STREQ(mapa.Conjunto_Simbolos.Cadena(), esperado.Cadena());
  EXPECT_FALSE(std::filesystem::exists(entorno.programa.en("symbols/teleatlas.zip")));
}

TEST_F(AbreMPVF, AbsentLevelsKeepTheNumbersOfTheOthers) {
  TMapaEscrito m = Mapa_Simple(23);
  // The copies are taken before niveles[0] is marked absent, so one level of the three is missing.
  // The two that remain keep their places in the file, 1 and 2, though they sit at 0 and 1 in
  // Niveles.
  m.niveles.push_back(m.niveles[0]);
  m.niveles.push_back(m.niveles[0]);
  m.niveles[0].ausente = true;
  m.niveles[2].limite = 20.0;
  TMapaVectorialFast mapa;
  ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m)));
  ASSERT_EQ(mapa.Niveles.Numero(), 2);
  EXPECT_EQ(mapa.Niveles.Puntero(0)->Numero, 1);
  EXPECT_EQ(mapa.Niveles.Puntero(1)->Numero, 2);
  EXPECT_EQ(mapa.Niveles.Puntero(1)->Limite, 20.0);
}

TEST_F(AbreMPVF, ThePlaneCellOfAPoint) {
  TMapaEscrito m = Mapa_Simple(23);
  // Four columns over 10000 make cells 2500 wide, and three rows make them 3333.33 high. So y =
  // 4543334 gives 3334 / 3333.33 = 1.0002, row 1. To the west, x = 399000 gives -0.4, which
  // truncates to column 0 and counts as inside, while 397000 gives -1.2, column -1, outside. The
  // far edges are outside: 410000 gives column 4.
  m.niveles[0].columnas = 4;
  m.niveles[0].filas = 3;
  m.niveles[0].celdas.assign(12, m.niveles[0].celdas[0]);
  TMapaVectorialFast mapa;
  ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m)));
  const TCapaVectorialFast& nivel = *mapa.Niveles.Puntero(0);
  struct Caso {
    double x, y;
    bool dentro;
    int columna, fila;
  };
  // Over 400000-410000 x 4540000-4550000; truncation toward zero keeps
  // points less than one cell west or south in the first column or row.
  const Caso casos[] = {
      {400000, 4540000, true, 0, 0},     {402500, 4543334, true, 1, 1}, {409999.9, 4549999.9, true, 3, 2},
      {410000, 4545000, false, 0, 0},    {405000, 4550000, false, 0, 0}, {399000, 4540000, true, 0, 0},
      {397000, 4540000, false, 0, 0},    {400000, 4536000, false, 0, 0},
  };
  for (const Caso& c : casos) {
    // -9 is no valid index, so a Celda_De that returned true without setting its outputs would be
    // caught.
    int columna = -9, fila = -9;
    EXPECT_EQ(nivel.Celda_De(c.x, c.y, columna, fila), c.dentro) << c.x << "," << c.y;
    if (c.dentro) {
      EXPECT_EQ(columna, c.columna) << c.x;
      EXPECT_EQ(fila, c.fila) << c.y;
    }
  }
}

TEST_F(AbreMPVF, TheSymbolArchiveIsWrittenOnceAndOnlyUnderABareName) {
  const std::string zip = "PK\3\4 pretend archive bytes";
  TMapaEscrito m = Mapa_Simple(23);
  m.archivo = "mis_simbolos";
  m.zip = zip;
  const std::string destino = entorno.programa.en("symbols/mis_simbolos.zip");
  {
    TMapaVectorialFast mapa;
    ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m)));
    EXPECT_EQ(Lee_Fichero_Entero(destino), zip);
    EXPECT_FALSE(std::filesystem::exists(destino + ".tmp"));
    const std::string conjunto = mapa.Conjunto_Simbolos.Cadena();
    EXPECT_TRUE(conjunto.ends_with("\\symbols\\mis_simbolos.zip")) << conjunto;
    ASSERT_EQ(mapa.Niveles.Numero(), 1);  // read on past the archive
  }
  {
    // Present: skipped, the file kept.
    m.zip = "other bytes";
    TMapaVectorialFast mapa;
    ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m)));
    // The file already on disk wins over the archive in the map, whose bytes and length differ.
    // Those bytes still have to be stepped over, or the levels after them would be misread.
    EXPECT_EQ(Lee_Fichero_Entero(destino), zip);
    ASSERT_EQ(mapa.Niveles.Numero(), 1);
  }
  // The name becomes part of a path under symbols, so separators of either kind, a drive colon, a
  // parent folder and an empty name make the whole opening fail, not just the archive step.
  for (const char* nombre : {"..\\x", "../x", "a\\b", "c:x", "..", ""}) {
    m.archivo = nombre;
    TMapaVectorialFast mapa;
    EXPECT_FALSE(Abre(mapa, Escribe_MPVF(m))) << nombre;
  }
  EXPECT_FALSE(std::filesystem::exists(entorno.programa.en("x")));
}

TEST_F(AbreMPVF, TheLanguageListChoosesTheNameParts) {
  TCapasPolilineas tres;
  Llena_Capas_Tres_Niveles(tres);
  TMapaEscrito m = Mapa_Simple(23);
  m.capas = &tres;
  m.idiomas = "en,es";
  // An index into the map's language list, counted from 0: in "en,es" 1 picks the second language.
  // It is set before Abre, which fills the layer names.
  Idioma_Prueba() = 1;  // es
  TMapaVectorialFast mapa;
  ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m)));
  ASSERT_GT(mapa.Capas.Numero(), 0);
  EXPECT_STREQ(mapa.Capas.Capa(0)->Nombre_Capa.Cadena(), "Calle");
}

// A version-23 header up to the given field, for the errors below.
std::string Con_Version(int32_t v) {
  // The zero bytes after the datum keep the file from ending early, so that a refusal comes from
  // the version number and not from a short read.
  std::string s;
  Pon_Int(s, v);
  Pon_Texto(s, "WGS 84");
  return s + std::string(200, '\0');
}

TEST_F(AbreMPVF, OpeningErrors) {
  // The expected text is taken from the projection parser itself, fed the same string as the map
  // below, so the test does not depend on its wording.
  DString error_proyeccion;
  TProyeccion p;
  ASSERT_FALSE(p.Lee_Texto(DString("99,No such projection,"), error_proyeccion));
  TMapaEscrito datum = Mapa_Simple(23);
  datum.datum = "Nowhere Datum";
  TMapaEscrito proyeccion = Mapa_Simple(23);
  proyeccion.proyeccion = "99,No such projection,";
  TMapaEscrito capas18 = Mapa_Simple(23);
  capas18.capas = &capas;
  capas18.version_capas = 18;
  TMapaEscrito niveles101 = Mapa_Simple(23);
  niveles101.niveles.assign(101, TNivelEscrito());
  // Absent levels leave their number as the one thing to refuse.
  for (TNivelEscrito& n : niveles101.niveles) n.ausente = true;
  TMapaEscrito ancho0 = Mapa_Simple(23);
  ancho0.rect[2] = ancho0.rect[0];
  TMapaEscrito alto0 = Mapa_Simple(23);
  alto0.rect[3] = alto0.rect[1];
  TMapaEscrito columnas0 = Mapa_Simple(23);
  columnas0.niveles[0].columnas = 0;
  TMapaEscrito bits9 = Mapa_Simple(23);
  bits9.niveles[0].bits = 9;
  TMapaEscrito grande = Mapa_Simple(23);
  grande.niveles[0].columnas = 1000;  // a directory of 1000 entries the file does not hold
  TMapaEscrito enorme = Mapa_Simple(23);
  // About 2^31 x 2^31 x 8 = 2^65 bytes: a product kept in a signed 64-bit number would wrap to a
  // negative value, which could pass a check against the file size.
  enorme.niveles[0].columnas = 0x7FFFFFFF;  // columns x rows x 8 beyond 64 bits
  enorme.niveles[0].filas = 0x7FFFFFF0;
  struct Caso {
    const char* nombre;
    std::string bytes;
    std::string error;
  };
  // An empty text means that Abre fails without a message. In "(24,23)" the first number is the
  // version found and the second the newest that opens.
  const Caso casos[] = {
      {"version 3", Con_Version(3), "Old version mpvf file (3)"},
      {"version 24", Con_Version(24), "ZarazERI:49 (24,23)"},
      {"unknown datum", Escribe_MPVF(datum), "ZarazERI:56Nowhere Datum"},
      {"bad projection", Escribe_MPVF(proyeccion), error_proyeccion.Cadena()},
      {"layer set version 18", Escribe_MPVF(capas18), " _c1 ZarazERI:49"},
      {"101 levels", Escribe_MPVF(niveles101), ""},
      {"zero width", Escribe_MPVF(ancho0), ""},
      {"zero height", Escribe_MPVF(alto0), ""},
      {"no columns", Escribe_MPVF(columnas0), ""},
      {"9 coordinate bits", Escribe_MPVF(bits9), ""},
      {"a directory beyond the end", Escribe_MPVF(grande), ""},
      {"a directory beyond 64 bits", Escribe_MPVF(enorme), ""},
      {"an empty file", "", "mapa.mpvf is empty: nothing was read"},
  };
  for (const Caso& c : casos) {
    TMapaVectorialFast mapa;
    std::string error = "unset";
    EXPECT_FALSE(Abre(mapa, c.bytes, &error)) << c.nombre;
    EXPECT_EQ(error, c.error) << c.nombre;
    // A failed opening leaves no levels behind, even when the fault lies in the level itself, as
    // with the 9 coordinate bits.
    EXPECT_EQ(mapa.Niveles.Numero(), 0) << c.nombre;
  }
  TMapaVectorialFast mapa;
  DString error;
  EXPECT_FALSE(mapa.Abre(DString("\\no\\such\\map.mpvf"), error, nullptr, false));
  EXPECT_STREQ(error.Cadena(), "Error opening file /no/such/map.mpvf");  // as the user writes it
}

TEST_F(AbreMPVF, LengthsOfTheSkippedFieldsAreChecked) {
  // Field 14 with L < 8, field 17 with L < 4, and both beyond the file.
  const std::string base = Escribe_MPVF(Mapa_Simple(23));
  TMapaEscrito m = Mapa_Simple(23);
  m.campo14 = "abcd";
  const std::string con14 = Escribe_MPVF(m);
  // The length sits in the 8 bytes just before the text; for field 17 it takes 4 bytes, hence the
  // shorter step back there.
  const size_t en14 = con14.find("abcd") - 8;  // its int64 length
  m.campo14.clear();
  m.campo17 = "wxyz";
  const std::string con17 = Escribe_MPVF(m);
  const size_t en17 = con17.find("wxyz") - 4;
  struct Caso {
    const char* nombre;
    const std::string* base;
    size_t en;
    int64_t longitud;
    int ancho;
  };
  const Caso casos[] = {
      {"field 14 below 8", &con14, en14, 7, 8},
      {"field 14 beyond the file", &con14, en14, 1 << 30, 8},
      {"field 17 below 4", &con17, en17, 3, 4},
      {"field 17 beyond the file", &con17, en17, 1 << 30, 4},
  };
  for (const Caso& c : casos) {
    std::string s = *c.base;
    std::string l;
    if (c.ancho == 8)
      Pon_Int64(l, c.longitud);
    else
      Pon_Int(l, static_cast<int32_t>(c.longitud));
    // The new length takes as many bytes as the old one, so nothing after it moves and the offsets
    // stored in the file still hold.
    s.replace(c.en, size_t(c.ancho), l);
    TMapaVectorialFast mapa;
    EXPECT_FALSE(Abre(mapa, s)) << c.nombre;
  }
  // The untouched files open, so the refusals above come from the altered lengths. One map object
  // opens the three in turn, so a later Abre must also cope with a map that is already open.
  TMapaVectorialFast mapa;
  EXPECT_TRUE(Abre(mapa, con14));
  EXPECT_TRUE(Abre(mapa, con17));
  EXPECT_TRUE(Abre(mapa, base));
}

TEST_F(AbreMPVF, CellBlocksOfBadLengthsAreNotRead) {
  // The compressed block: scrambled lengths, then the data.
  const std::string contenido = Escribe_Contenido_Celda(Mapa_Simple(23).niveles[0].celdas[0], 13, 12);
  const std::string z = Comprime(contenido);
  auto bloque = [&](int32_t a, int32_t b, const std::string& datos) {
    std::string s;
    Pon_Int(s, Codifica_Longitud_MPVF(a));
    Pon_Int(s, Codifica_Longitud_MPVF(b));
    return s + datos;
  };
  const int32_t zn = static_cast<int32_t>(z.size()), cn = static_cast<int32_t>(contenido.size());
  struct Caso {
    const char* nombre;
    std::string bloque;
    bool bien;
  };
  std::string danado = z;
  // XOR with a nonzero value is sure to change the byte. Both lengths stay right, so the data
  // alone is at fault.
  danado[danado.size() / 2] ^= 0x55;
  // The limit is tested one byte over: 16 x 1024 x 1024 + 1 = 16777217. The block lies at the end
  // of the file, so zn + 10 asks for 10 bytes past it.
  const Caso casos[] = {
      {"the block reads", bloque(zn, cn, z), true},
      {"compressed length above 16 MB", bloque(16777217, cn, z), false},
      {"negative length", bloque(-1, cn, z), false},
      {"uncompressed length above 16 MB", bloque(zn, 16777217, z), false},
      {"compressed length beyond the file", bloque(zn + 10, cn, z), false},
      {"uncompressed length too short", bloque(zn, cn - 1, z), false},
      {"damaged data", bloque(zn, cn, danado), false},
  };
  for (const Caso& c : casos) {
    // The level's one cell at the end of the file, replaced.
    TMapaEscrito m = Mapa_Simple(23);
    std::string s = Escribe_MPVF(m);
    const std::string original = Escribe_Bloque_Celda(contenido, 1);
    // Makes sure the block being cut off really is the tail of the file. Being last, it can be
    // replaced by one of another length without moving anything the directory points at.
    ASSERT_EQ(s.compare(s.size() - original.size(), original.size(), original), 0);
    s.replace(s.size() - original.size(), original.size(), c.bloque);
    TMapaVectorialFast mapa;
    // Opening succeeds even with a bad block; the fault comes out when Lee_Celda reads the cell.
    ASSERT_TRUE(Abre(mapa, s)) << c.nombre;
    TDibVect d;
    EXPECT_EQ(mapa.Lee_Celda(mapa.Fichero, *mapa.Niveles.Puntero(0), 0, 0, d), c.bien) << c.nombre;
  }
  // Directory entries outside the file, and cells outside the level.
  TMapaVectorialFast mapa;
  std::string s = Escribe_MPVF(Mapa_Simple(23));
  ASSERT_TRUE(Abre(mapa, s));
  TCapaVectorialFast& nivel = *mapa.Niveles.Puntero(0);
  TDibVect d;
  for (auto [c, f] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) EXPECT_FALSE(mapa.Lee_Celda(mapa.Fichero, nivel, c, f, d));
  // The last of these is the first position past the end. Directorio is the file offset of the
  // directory, whose first 8 bytes are the entry of cell 0, 0, so overwriting them redirects that
  // cell.
  for (int64_t posicion : {int64_t(0), int64_t(-8), static_cast<int64_t>(s.size())}) {
    std::string t = s;
    std::string p;
    Pon_Int64(p, posicion);
    t.replace(static_cast<size_t>(nivel.Directorio), 8, p);
    TMapaVectorialFast otro;
    ASSERT_TRUE(Abre(otro, t));
    EXPECT_FALSE(otro.Lee_Celda(otro.Fichero, *otro.Niveles.Puntero(0), 0, 0, d)) << posicion;
  }
}

}  // namespace
