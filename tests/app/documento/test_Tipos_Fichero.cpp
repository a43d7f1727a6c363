/*
 * Checks the lookup from file name to element type, and the texts built for map scales and route
 * legs. The lookup has to be installed before use and is removed again with a null pointer: the
 * type tests do this themselves, while the text tests get it from their fixture. Expected texts
 * contain entries such as "ZarazERI:143", the numbered language texts that the fixture supplies.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/documento/Tipos_Fichero.h"
#include "app/entorno_app.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/IDC_LurmaGPS.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

struct CasoTipo {
  const char* nombre;
  int tipo;
};

// Installs the lookup but leaves it in place, so the calling test can go on querying it and must
// remove it at the end.
void Comprueba_Tipos(const CasoTipo* casos, size_t n) {
  Instala_Tipos_Fichero();
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(Retorna_Tipo_Elemento_Fichero(casos[i].nombre), casos[i].tipo) << casos[i].nombre;
}

TEST(TipoFichero, FixedExtensions) {
  // Type 0 is a real type, so -1 marks no match. Case is ignored, and a dot in a folder name does
  // not count: "\\d.x\\nombre" has no extension, while "\\a.b\\c.trk" gives 0.
  const CasoTipo casos[] = {
      {"\\v\\a.IGZ", 0},     {"\\v\\a.igz", 0},     {"b.TXT", -1},         {"trk.txt", -1},   {"a.", -1},
      {"sin_extension", -1}, {"\\d.x\\nombre", -1}, {"m.ldem", 6},         {"s.cjt", 19},     {"p.pol", 13},
      {"x.imp", 8},          {"x.RMAP", 8},         {"w.wpt", 3},          {"w.loc", 3},      {"r.rte", 1},
      {"g.gpx", 19},         {"k.kmz", 19},         {"t.nmea", 0},         {"t.aprs", 0},     {"z.zna", 10},
      {"d.hdr", 6},          {"f.jpg", 36},         {"v.mpeg", 37},        {"o.fgrp", 35},    {"\\a.b\\c.trk", 0},
      {"t.ple", 0},          {"t.PLE", 0},
  };
  Comprueba_Tipos(casos, std::size(casos));
  Pon_Tipo_Elemento_Fichero(nullptr);
}

// A plug-in's declared extensions count only after the fixed ones of a row
// failed: GPX stays a set although the plug-in reads it as a track.
TEST(TipoFichero, PlugInsAddExtensionsButNeverChangeFixedOnes) {
  DString error;
  const int indice = Lista_PlugIns.Anyade_PlugIn(LURMA_PLUGIN_FORMATOS, error);
  ASSERT_GE(indice, 0) << error.Cadena();
  const CasoTipo casos[] = {{"a.gpx", 19}, {"a.GPX", 19}, {"a.ptrk", 0}, {"a.cal", 8},
                            {"a.dem", 6},  {"a.pwpt", 3}, {"a.vmx", 8},  {"a.zzz", -1}};
  Comprueba_Tipos(casos, std::size(casos));
  Lista_PlugIns.Descarga_PlugIns();
  // The lookup is still installed here, so the change from 0 to -1 comes from unloading the
  // plug-in.
  EXPECT_EQ(Retorna_Tipo_Elemento_Fichero("a.ptrk"), -1);
  Pon_Tipo_Elemento_Fichero(nullptr);
}

class TextosEscala : public EntornoApp {};

TEST_F(TextosEscala, ScaleTexts) {
  // The metres per pixel are n / 10000: 50000 gives 5, 5000 gives 0.50 and 12345 gives 1.2. With
  // es_resolucion set, language text 185 replaces the "1:n" part.
  struct Caso {
    int32_t n;
    double resolucion;
    bool invierte, es_resolucion;
    const char* texto;
  } casos[] = {
      {50000, 0, false, false, "5 m/pix   1:50000"},
      {5000, 0, false, false, "0.50 m/pix   1:5000"},
      {20000, 0, false, false, "2.0 m/pix   1:20000"},
      {40000, 0, false, false, "4.0 m/pix   1:40000"},
      // A map finer than the scale (r > m): line 145; coarser: 144; inverted: swapped.
      {50000, 10.0, false, false, "5 m/pix   1:50000 (ZarazERI:145)"},
      {50000, 1.0, false, false, "5 m/pix   1:50000 (ZarazERI:144)"},
      {50000, 10.0, true, false, "5 m/pix   1:50000 (ZarazERI:144)"},
      {50000, 1.0, true, false, "5 m/pix   1:50000 (ZarazERI:145)"},
      {50000, 0.000001, false, false, "5 m/pix   1:50000"},
      {12345, 1.0, false, true, "1.2 m/pix   ZarazERI:185"},
  };
  for (const Caso& c : casos) {
    // The old content must vanish, since the function replaces the text instead of appending to
    // it.
    DString t("old");
    Texto_Escala(c.n, t, c.resolucion, c.invierte, c.es_resolucion);
    EXPECT_STREQ(t.Cadena(), c.texto) << c.n << " " << c.resolucion;
  }
}

class VistaEscala : public IDC_LurmaGPS {
 public:
  void Retorna_Tamanyo(int& ancho, int& alto) const override { ancho = alto = 100; }
};

TEST_F(TextosEscala, ScaleListWithoutAViewAndWithOne) {
  VectorP<TValCampo> lista;
  // Starts as true so that the false expected below proves the call wrote it.
  bool listado = true;
  Lista_Escalas(nullptr, lista, listado, 0, false);
  // One entry with value 0 plus twelve fixed scales, from 5000000 to 1000.
  ASSERT_EQ(lista.Numero(), 13);
  EXPECT_FALSE(listado);
  EXPECT_EQ(lista[0].valor, 0);
  EXPECT_STREQ(lista[0].texto.Cadena(), "ZarazERI:143");
  EXPECT_EQ(lista[1].valor, 5000000);
  EXPECT_STREQ(lista[1].texto.Cadena(), "500 m/pix   1:5000000");
  EXPECT_EQ(lista[12].valor, 1000);
  EXPECT_STREQ(lista[12].texto.Cadena(), "0.10 m/pix   1:1000");

  // A view at 0.5 pixels a metre (2 m/pix) and a current value of 5 m/pix:
  // the current entry, then the resolution entry, then the fixed twelve.
  VistaEscala vista;
  vista.Asigna_Escala(0.5);
  Lista_Escalas(&vista, lista, listado, 5.0, false);
  // The list still held 13 entries, so 15 shows that the call empties it before filling it.
  ASSERT_EQ(lista.Numero(), 15);
  EXPECT_TRUE(listado);
  EXPECT_EQ(lista[1].valor, 5.0);
  EXPECT_STREQ(lista[1].texto.Cadena(), "5 m/pix   1:50000 (ZarazERI:144)");
  EXPECT_EQ(lista[2].valor, 2.0);
  EXPECT_STREQ(lista[2].texto.Cadena(), "2.0 m/pix   ZarazERI:185");
}

TEST_F(TextosEscala, LegTextGolden) {
  // Coordinates are longitude, then latitude. In the last case the target lies 0.05 west and 0.1
  // south, a bearing of about 206.6 degrees, shown as 206 because it is truncated; 63.4 is padded
  // to 063.
  struct Caso {
    TPuntoCoord desde, hasta;
    const char* texto;
  } casos[] = {
      // 0.1 degree of a meridian on the 6371 km sphere: 11.1195 km, shown truncated.
      {TPuntoCoord(0, 0.1), TPuntoCoord(0, 0), "ZarazERI:7= 11.11 km\r\nZarazERI:59=180ZarazERI:97"},
      {TPuntoCoord(0, 0), TPuntoCoord(0.1, 0.05), "ZarazERI:7= 12.43 km\r\nZarazERI:59=063ZarazERI:97"},
      {TPuntoCoord(0, 0), TPuntoCoord(-0.05, -0.1), "ZarazERI:7= 12.43 km\r\nZarazERI:59=206ZarazERI:97"},
  };
  for (const Caso& c : casos) {
    // The prefix must survive, because the leg text is appended.
    DString t("> ");
    Escribe_Texto_Tramo(c.desde, c.hasta, t);
    EXPECT_EQ(std::string(t.Cadena()), std::string("> ") + c.texto);
  }
}

}  // namespace
