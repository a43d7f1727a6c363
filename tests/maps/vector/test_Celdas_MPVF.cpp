// Cells of fast vector maps: the writer's cells of every variant and both
// storages read back whole, and the decoder's edge cases on hand-assembled
// bytes.
#include <cstring>
#include <string>
#include <vector>

#include "entorno_mpvf.h"

namespace {

// What a variant keeps of an object (the rest decodes as 0, none or -1).
struct Conserva {
  bool tipo, id, sentido, modo, marcas, byte7, flag_d, nombre;
};

// The tests run from low variants to high and the first match wins, so the exact tests for 4, 8
// and 9 have to stay ahead of the wider ranges below them.
Conserva Que_Conserva(int v, const TObjetoEscrito& o) {
  // Only the last return uses this: from variant 12 on, a polyline written with its attributes
  // switched on keeps id, direction, marks and byte 7, while a point or a polyline without them
  // keeps just type, name mode and name.
  const bool attr = o.geometria == GEOM_POLILINEA && o.atributos;
  if (v <= 2) return {false, false, false, false, false, false, false, false};
  if (v == 4) return {true, true, false, false, false, false, false, true};
  if (v <= 7) return {true, true, true, false, false, false, false, true};
  if (v == 8) return {true, true, true, true, true, true, true, true};
  if (v == 9) return {true, true, true, true, true, false, false, true};
  if (v <= 11) return {true, true, true, true, true, true, true, true};
  return {true, attr, attr, true, attr, attr, attr && v >= 13, true};
}

struct CasoVariante {
  int32_t version;  // of the map
  int variante;     // of the cells
  int32_t almacen;
  bool flujo;
};

// For either storage this gives seven cells in maps of version 12, one each for versions 13 and
// 15, and six for variants 11 to 13 with packed or streamed points: 15 per storage, 30 in all.
std::vector<CasoVariante> Casos_Variante() {
  std::vector<CasoVariante> casos;
  for (int32_t almacen : {0, 1}) {
    for (int v : {1, 2, 4, 5, 6, 7, 8}) casos.push_back({12, v, almacen, false});
    casos.push_back({13, 9, almacen, false});
    casos.push_back({15, 10, almacen, false});
    // The point stream is an option from variant 11 up, so only these three variants run both
    // ways.
    for (bool flujo : {false, true}) {
      casos.push_back({20, 11, almacen, flujo});
      casos.push_back({22, 12, almacen, flujo});
      casos.push_back({23, 13, almacen, flujo});
    }
  }
  return casos;
}

class CeldasVariantes : public EntornoMPVF, public ::testing::WithParamInterface<CasoVariante> {};

// The decoded cell against what the writer was given.
void Compara_Celda(const TCeldaEscrita& escrita, int v, const TDibVect& d, const TCapasPolilineas& capas) {
  EXPECT_EQ(d.variante, v);
  // The loop below indexes both lists with one counter, so a size mismatch has to stop here. In a
  // void helper ASSERT leaves only the helper, and the calling test goes on.
  ASSERT_EQ(d.objetos.size(), escrita.objetos.size());
  EXPECT_EQ(d.rectangulo.x_min, escrita.rect[0]);
  EXPECT_EQ(d.rectangulo.y_max, escrita.rect[3]);
  // The tolerance is the cell's width times 0.00025, so a cell 4000 wide expects 1.0.
  EXPECT_FLOAT_EQ(d.tolerancia, static_cast<float>((escrita.rect[2] - escrita.rect[0]) * 0.00025));
  // Index of the current object's first point in the cell-wide list. Objects own consecutive runs:
  // with 3 and 2 points they start at 0 and 3, and the final value, 5, must equal num_puntos.
  int32_t punto = 0;
  for (size_t i = 0; i < escrita.objetos.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    const TObjetoEscrito& e = escrita.objetos[i];
    const TObjetoVect& o = d.objetos[i];
    const Conserva k = Que_Conserva(v, e);
    EXPECT_EQ(o.Tipo(), k.tipo ? e.tipo : 0);
    EXPECT_EQ(o.Geometria(), e.geometria);
    EXPECT_EQ(o.Num_Puntos(), static_cast<int>(e.grid.size()));
    EXPECT_EQ(o.primer_punto, punto);
    // A missing id has two forms: 0 in variants 1 and 2, which hold no ids at all, and -1 in an
    // object of variant 12 or 13 without attributes.
    EXPECT_EQ(o.Id(), k.id ? e.id : (v <= 2 ? 0 : -1));
    EXPECT_EQ(o.Sentido_Unico(), k.sentido && e.sentido_unico);
    EXPECT_EQ(o.Modo_Nombre(), k.modo ? e.modo_nombre : 0);
    EXPECT_EQ(o.Marcado(), k.marcas && e.marcado);
    EXPECT_EQ(o.Flag_C(), k.marcas && e.flag_c);
    EXPECT_EQ(o.Velocidad(), k.byte7 ? e.velocidad : 0);
    EXPECT_EQ(o.Clase_Via(), k.byte7 ? e.clase : 0);
    EXPECT_EQ(o.Flag_D(), k.flag_d && e.flag_d);
    const std::string nombre = k.nombre ? e.nombre : "";
    // The split is expected at the first bar whatever the variant, so a cell passed here may have
    // a bar in its names in variant 13 but not in 12, which keeps the name whole. Two bars would
    // fail too: for "A|B|C" this expects "B|C" as second line, while variant 13 gives "B".
    const size_t barra = nombre.find('|');
    EXPECT_STREQ(d.Nombre(static_cast<int>(i)), nombre.substr(0, barra).c_str());
    EXPECT_STREQ(d.Segunda_Linea(static_cast<int>(i)), barra == std::string::npos ? "" : nombre.substr(barra + 1).c_str());
    const TCapaPolilineas* estilo = capas.Busca_Id(o.Tipo());
    // Styles are compared by Id, with -1 standing for no style, so a type without a style must
    // leave the pointer null instead of picking up another type's style.
    EXPECT_EQ(o.estilo ? o.estilo->Id : -1, estilo ? estilo->Id : -1);
    // The seeds lie beyond both ends of the grid, so the first point replaces all four values.
    int caja[4] = {1 << 20, 1 << 20, -1, -1};
    for (size_t p = 0; p < e.grid.size(); ++p) {
      const int k2 = punto + static_cast<int>(p);
      // From variant 9 points are grid integers and must match exactly. Below that they are plane
      // floats stored as x, y pairs, so point 3 is at positions 6 and 7, and no box is checked.
      if (v >= 9) {
        EXPECT_EQ(d.Grid_X(k2), e.grid[p].first) << p;
        EXPECT_EQ(d.Grid_Y(k2), e.grid[p].second) << p;
        caja[0] = std::min(caja[0], e.grid[p].first);
        caja[1] = std::min(caja[1], e.grid[p].second);
        caja[2] = std::max(caja[2], e.grid[p].first);
        caja[3] = std::max(caja[3], e.grid[p].second);
      } else {
        EXPECT_EQ(d.puntos_float[2 * size_t(k2)], e.plano[p].first) << p;
        EXPECT_EQ(d.puntos_float[2 * size_t(k2) + 1], e.plano[p].second) << p;
      }
    }
    if (v >= 9) {
      for (int c = 0; c < 4; ++c) EXPECT_EQ(o.caja[c], caja[c]) << c;
    }
    punto += static_cast<int32_t>(e.grid.size());
  }
  EXPECT_EQ(d.num_puntos, punto);
  ASSERT_EQ(d.etiquetas.Numero(), static_cast<int>(escrita.etiquetas.size()));
  for (int i = 0; i < d.etiquetas.Numero(); ++i) {
    const TLabelFast& l = *d.etiquetas.Puntero(i);
    EXPECT_EQ(l.x, escrita.etiquetas[size_t(i)].x);
    EXPECT_EQ(l.y, escrita.etiquetas[size_t(i)].y);
    // EXPECT_STREQ treats a null pointer and "" as different, so a label whose text is null is
    // turned into "" before comparing.
    EXPECT_STREQ(l.Texto.Cadena() ? l.Texto.Cadena() : "", escrita.etiquetas[size_t(i)].texto.c_str());
    // Labels carry a type from variant 7 on; before that it decodes as 0.
    EXPECT_EQ(l.Tipo, v >= 7 ? escrita.etiquetas[size_t(i)].tipo : 0);
  }
  // Expected memory is 8 bytes a point plus a fixed 36 * 8, 28 an object, and the text block. With
  // 10 points, 2 objects and 20 text bytes that is 368 + 56 + 20 = 444. Labels do not enter the
  // sum.
  EXPECT_EQ(d.Retorna_Memoria(), (int64_t(punto) + 36) * 8 + int64_t(escrita.objetos.size()) * 28 + d.longitud_textos);
}


TEST_P(CeldasVariantes, ReadBackWhatWasWritten) {
  const CasoVariante caso = GetParam();
  const TCeldaEscrita escrita = Celda_Muestra(caso.variante, caso.flujo);
  TMapaEscrito m = Mapa_Con(caso.version, {escrita}, 1, caso.almacen);
  // The styles have to be attached before Escribe_MPVF runs, since Compara_Celda expects objects
  // to resolve their types against this same list.
  m.capas = &capas;
  TMapaVectorialFast mapa;
  std::string error;
  ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m), &error)) << error;
  ASSERT_EQ(mapa.Niveles.Numero(), 1);
  TDibVect d;
  ASSERT_TRUE(mapa.Lee_Celda(mapa.Fichero, *mapa.Niveles.Puntero(0), 0, 0, d));
  Compara_Celda(escrita, caso.variante, d, capas);
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, CeldasVariantes, ::testing::ValuesIn(Casos_Variante()));

// A large point-stream cell read back whole, in every variant and storage
// of point streams: points of every delta width (zero, small, up to the
// coordinate's own width), objects without an absolute start, and types
// whose styles share the decoder's lookup slots (3000, 3064 and 3128 apart
// by its table's size, only 3000 a style).
class CeldaGrandeMPVF : public EntornoMPVF {};

TEST_F(CeldaGrandeMPVF, ReadsBackWholeInEveryStreamVariant) {
  for (const CasoVariante& caso : Casos_Variante()) {
    // Leaves variants 11, 12 and 13 in both storages, six maps in all.
    if (!caso.flujo) continue;
    SCOPED_TRACE("variant " + std::to_string(caso.variante) + " storage " + std::to_string(caso.almacen));
    TCeldaEscrita escrita = Celda_Grande(600);
    // 3000, 3064 and 3128 all leave 56 when divided by 64, so they compete for one slot. Cycling
    // through them makes 3000 find its style again after the others, and the others find none
    // after 3000.
    const int32_t tipos[] = {3000, 3064, 3001, 3128, 9000, 3000, 3000, 7};
    for (size_t i = 0; i < escrita.objetos.size(); ++i) {
      TObjetoEscrito& o = escrita.objetos[i];
      o.tipo = tipos[i % 8];
      // Objects that start relative to the previous one are left to variants 12 and 13; in variant
      // 11 all of them get an absolute first point.
      if (caso.variante < 12) o.absoluto = true;
      if (i % 11 == 3)  // repeated points: widths of zero
        for (auto& g : o.grid) g = o.grid[0];
      // This runs after the repeated points and wins where both conditions hold, first at object
      // 135.
      if (i % 13 == 5)  // steps of one in x only
        for (size_t k = 0; k < o.grid.size(); ++k) o.grid[k] = {100 + int(k), 200};
      // The grids may have just changed, so the plane points are rebuilt to agree with them.
      // Compara_Celda itself reads only the grid for these variants.
      o.plano.clear();
      for (auto [x, y] : o.grid) o.plano.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    for (int32_t t : {3000, 3064, 9000, 3128}) escrita.etiquetas.push_back({1.5f, 2.5f, "label", t});
    TMapaEscrito m = Mapa_Con(caso.version, {escrita}, 1, caso.almacen);
    m.capas = &capas;
    TMapaVectorialFast mapa;
    std::string error;
    ASSERT_TRUE(Abre(mapa, Escribe_MPVF(m), &error)) << error;
    TDibVect d;
    ASSERT_TRUE(mapa.Lee_Celda(mapa.Fichero, *mapa.Niveles.Puntero(0), 0, 0, d));
    Compara_Celda(escrita, caso.variante, d, capas);
    // Compara_Celda checks label types but not their styles, so those are checked here, where only
    // labels of type 3000 should have one.
    for (int i = 0; i < d.etiquetas.Numero(); ++i) {
      const TLabelFast& e = *d.etiquetas.Puntero(i);
      const TCapaPolilineas* estilo = capas.Busca_Id(e.Tipo);
      EXPECT_EQ(e.Estilo ? e.Estilo->Id : -1, estilo ? estilo->Id : -1) << i;
    }
  }
}

class MuestrasMPVF : public EntornoMPVF {};

// The committed sample maps (tools/make-mpvf-fixtures) read as the cells
// they were written from.
TEST_F(MuestrasMPVF, SampleFilesReadAsTheirCells) {
  for (const TMuestraMPVF& m : Muestras_MPVF(&capas)) {
    SCOPED_TRACE(m.nombre);
    const std::string bytes = Lee_Fichero_Entero(Datos_Vector(m.nombre));
    // Separates a sample that is missing or empty from one that fails to open.
    ASSERT_FALSE(bytes.empty());
    TMapaVectorialFast mapa;
    std::string error;
    ASSERT_TRUE(Abre(mapa, bytes, &error)) << error;
    ASSERT_EQ(mapa.Niveles.Numero(), 1);
    const TCapaVectorialFast& nivel = *mapa.Niveles.Puntero(0);
    EXPECT_EQ(nivel.Numero, 1);
    // The one level that opens carries number 1, so its cells are compared with entry 1 of the
    // written levels, not entry 0.
    const std::vector<TCeldaEscrita>& celdas = m.mapa.niveles[1].celdas;
    // The cells lie in a single row, so the column is also the index into the written list. The
    // variant is asked for cell by cell because it may differ within a map.
    ASSERT_EQ(nivel.Columnas, static_cast<int32_t>(celdas.size()));
    for (size_t c = 0; c < celdas.size(); ++c) {
      SCOPED_TRACE("cell " + std::to_string(c));
      TDibVect d;
      ASSERT_TRUE(mapa.Lee_Celda(mapa.Fichero, nivel, static_cast<int>(c), 0, d));
      Compara_Celda(celdas[c], Variante_Muestra(m, static_cast<int>(c)), d, capas);
    }
  }
}

// ---- hand-assembled cells

// The head of a cell of variant 9 and above: the non-empty byte and the rectangle.
std::string Cabeza(int v, float x0 = 0, float y0 = 0, float x1 = 4091, float y1 = 4091) {
  std::string s(1, '\1');
  for (float f : {x0, y0, x1, y1}) Pon_Float(s, f);
  // From variant 11 one more byte tells how the points are stored: 0 for packed points, 1 for a
  // point stream. The head is 17 bytes before that and 18 from there on.
  if (v >= 11) s += '\0';
  return s;
}

// Packs two 12-bit coordinates into three bytes: low byte of x, then the high nibble of x below
// the low nibble of y, then the rest of y. For x = 0x123 and y = 0x456 the bytes are 23 61 45.
// Both values must be within 0 to 4095.
void Pon_Punto(std::string& s, int x, int y) {
  s += static_cast<char>(x);
  s += static_cast<char>(((x >> 8) & 15) | (y & 15) << 4);
  s += static_cast<char>(y >> 4);
}

// A variant-10 record: header word, id, byte 7.
void Pon_Registro10(std::string& s, int n, int geometria, int modo) {
  // The header word is built with the object's own setters, so these tests hold no second copy of
  // its bit layout.
  TObjetoVect o;
  o.Pon_Num_Puntos(n);
  o.Pon_Geometria(geometria);
  o.Pon_Modo_Nombre(modo);
  Pon_Int(s, static_cast<int32_t>(o.cabecera));
  // The id and the last byte stay 0, which completes a record of 8 bytes.
  s += std::string(4, '\0');
}

// Decodes bare cell bytes without a map around them. Variant 0 makes the decoder take the variant
// from the short that opens the cell; any other value is used as given.
bool Decodifica(TDibVect& d, const std::string& s, int variante, int bits = 12) {
  TParamsCeldaMPVF p;
  p.variante = variante;
  p.bits = bits;
  return d.Decodifica(s.data(), s.size(), p);
}

// A single zero byte is a whole cell from variant 9 on. It must decode successfully with nothing
// in it, which differs from a refusal, where the result is false.
TEST(CeldaMPVF, EmptyCellDecodesWithNothing) {
  for (int v : {9, 10, 11, 12, 13}) {
    TDibVect d;
    EXPECT_TRUE(Decodifica(d, std::string(1, '\0'), v)) << v;
    EXPECT_TRUE(d.objetos.empty());
    EXPECT_EQ(d.etiquetas.Numero(), 0);
    EXPECT_EQ(d.num_puntos, 0);
  }
}

TEST(CeldaMPVF, GridEdgesOfA12BitLevel) {
  // Grid 2 falls on the rectangle's low edge and 4093 on the high one, 4091 steps for 4000 units
  // here, so 0 and 1 are about two units and one unit outside it.
  std::string s = Cabeza(10, 1000, 2000, 5000, 6000);
  Pon_Int(s, 4);
  Pon_Punto(s, 2, 2);
  Pon_Punto(s, 4093, 4093);
  Pon_Punto(s, 0, 1);
  Pon_Punto(s, 1, 0);
  Pon_Int(s, 1);
  Pon_Registro10(s, 4, GEOM_POLILINEA, 0);
  Pon_Int(s, 0);  // texts
  Pon_Int(s, 0);  // labels
  TDibVect d;
  ASSERT_TRUE(Decodifica(d, s, 10));
  EXPECT_NEAR(d.Punto_Plano(0).x, 1000, 1e-6);
  EXPECT_NEAR(d.Punto_Plano(0).y, 2000, 1e-6);
  EXPECT_NEAR(d.Punto_Plano(1).x, 5000, 1e-6);
  EXPECT_NEAR(d.Punto_Plano(1).y, 6000, 1e-6);
  EXPECT_LT(d.Punto_Plano(2).x, 1000);
  EXPECT_LT(d.Punto_Plano(2).y, 2000);
  EXPECT_LT(d.Punto_Plano(3).x, 1000);
  EXPECT_LT(d.Punto_Plano(3).y, 2000);
  EXPECT_FALSE(d.rectangulo.Contiene(d.Punto_Plano(2)));
  EXPECT_TRUE(d.rectangulo.Contiene(d.Punto_Plano(1)));
  // The object's box covers all four points, including those outside the cell's rectangle, so it
  // starts at 0 and not at 2.
  const int16_t caja[4] = {0, 0, 4093, 4093};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.objetos[0].caja[i], caja[i]);
}

TEST(CeldaMPVF, NameModesTakeConsecutiveTextsAndRepeat) {
  // Modes 2, 2, 1, 2, 0 over "A", "BB", "CCC": the fourth takes "CCC", the
  // third repeats "BB".
  std::string s = Cabeza(10);
  Pon_Int(s, 5);
  for (int i = 0; i < 5; ++i) Pon_Punto(s, i + 2, i + 2);
  Pon_Int(s, 5);
  for (int modo : {2, 2, 1, 2, 0}) Pon_Registro10(s, 1, GEOM_PUNTO, modo);
  // The length is explicit because the text contains zero bytes, at which a plain literal would be
  // cut to "A". Two zeros close each name.
  const std::string textos("A\0\0BB\0\0CCC\0\0", 12);
  Pon_Int(s, static_cast<int32_t>(textos.size()));
  s += textos;
  Pon_Int(s, 0);
  TDibVect d;
  ASSERT_TRUE(Decodifica(d, s, 10));
  const char* esperados[5] = {"A", "BB", "BB", "CCC", ""};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(d.Nombre(i), esperados[i]) << i;
  // Mode 0 leaves the offset at -1, and Nombre answers "" for it.
  EXPECT_EQ(d.objetos[4].nombre, -1);
  // Past the end of the block no later object gets a name.
  std::string corto = s;
  // The second name ends with a single zero right at the end of the block and still reads as "BB".
  // That uses up the six bytes, so the third object, also of mode 2, finds no text.
  const std::string dos("A\0\0BB\0", 6);
  corto = Cabeza(10);
  Pon_Int(corto, 3);
  for (int i = 0; i < 3; ++i) Pon_Punto(corto, 2, 2);
  Pon_Int(corto, 3);
  for (int modo : {2, 2, 2}) Pon_Registro10(corto, 1, GEOM_PUNTO, modo);
  Pon_Int(corto, 6);
  corto += dos;
  Pon_Int(corto, 0);
  // The same d is decoded into again, so what the first cell left must be replaced: object 2 had a
  // name before and now must have -1.
  ASSERT_TRUE(Decodifica(d, corto, 10));
  EXPECT_STREQ(d.Nombre(1), "BB");
  EXPECT_EQ(d.objetos[2].nombre, -1);
}

// A variant-11 cell whose point stream is given: one polyline of n points.
std::string Celda_Flujo(const std::vector<uint8_t>& flujo, int n, int32_t p) {
  std::string s(1, '\1');
  for (float f : {0.f, 0.f, 100.f, 100.f}) Pon_Float(s, f);
  s += '\1';
  Pon_Int(s, p);
  Pon_Int(s, static_cast<int32_t>(flujo.size()));
  s.append(flujo.begin(), flujo.end());
  Pon_Int(s, 1);
  Pon_Registro10(s, n, GEOM_POLILINEA, 0);
  Pon_Int(s, 0);
  Pon_Int(s, 0);
  return s;
}

TEST(CeldaMPVF, PointStreamWidthsAndEnd) {
  // An absolute point (10, 20), then widths (wx, wy) and one delta each.
  auto flujo = [](int wx, int wy, int dx, int dy, bool palabra_extra) {
    // The bits go in as 12 + 12 for the absolute point, two 4-bit widths, then the deltas. A width
    // of 0 adds no delta bits.
    TEscritorBits e;
    e.Escribe_Bits(10, 12);
    e.Escribe_Bits(20, 12);
    e.Escribe_Bits(uint32_t(wx), 4);
    e.Escribe_Bits(uint32_t(wy), 4);
    e.Escribe_Bits(uint32_t(dx), wx);
    e.Escribe_Bits(uint32_t(dy), wy);
    std::vector<uint8_t> b = e.Bytes();
    if (palabra_extra) b.insert(b.end(), 4, 0);
    return b;
  };
  struct Caso {
    const char* nombre;
    std::vector<uint8_t> bytes;
    int n;
    int32_t p;
    bool bien;
    int x, y;
  };
  // With widths 4 and 3, the deltas -3 and 2 take (10, 20) to (7, 22); -3 is stored as 1101 and
  // has to be sign-extended. A width of 12 equals the coordinate's own, so 4000 replaces x instead
  // of being added to it, while y still moves by 1 to 21.
  const Caso casos[] = {
      {"signed deltas", flujo(4, 3, -3, 2, false), 2, 2, true, 7, 22},
      {"zero widths keep the point", flujo(0, 0, 0, 0, false), 2, 2, true, 10, 20},
      {"a width of b is the coordinate", flujo(12, 2, 4000, 1, false), 2, 2, true, 4000, 21},
      {"a width nibble of 1", flujo(1, 3, 0, 1, false), 2, 2, false, 0, 0},
      {"a width above b", flujo(13, 3, 0, 1, false), 2, 2, false, 0, 0},
      {"a word left unread", flujo(4, 3, 1, 1, true), 2, 2, false, 0, 0},
      {"more points than P", flujo(4, 3, 1, 1, false), 2, 1, false, 0, 0},
      {"a stream that ends early", std::vector<uint8_t>(3, 0), 2, 2, false, 0, 0},
      {"an absolute point for no points", flujo(0, 0, 0, 0, false), 0, 0, false, 0, 0},
  };
  for (const Caso& c : casos) {
    TDibVect d;
    EXPECT_EQ(Decodifica(d, Celda_Flujo(c.bytes, c.n, c.p), 11), c.bien) << c.nombre;
    // A refused cell must leave no objects behind, and there are no points to compare, so the rest
    // is skipped.
    if (!c.bien) {
      EXPECT_TRUE(d.objetos.empty()) << c.nombre;
      continue;
    }
    EXPECT_EQ(d.Grid_X(0), 10) << c.nombre;
    EXPECT_EQ(d.Grid_X(1), c.x) << c.nombre;
    EXPECT_EQ(d.Grid_Y(1), c.y) << c.nombre;
  }
}

// Cells every check of counts and lengths must refuse, whole.
TEST(CeldaMPVF, CountsAndLengthsBeyondTheBytesAreRefused) {
  // The counts are written as given, but at most two points and one record follow, so a large
  // count claims bytes that are not there.
  auto v10 = [](int32_t p, int32_t n, int32_t t, int32_t etiquetas, int puntos_objeto) {
    std::string s = Cabeza(10);
    Pon_Int(s, p);
    for (int i = 0; i < 2 && i < p; ++i) Pon_Punto(s, 2, 2);
    Pon_Int(s, n);
    for (int i = 0; i < 1 && i < n; ++i) Pon_Registro10(s, puntos_objeto, GEOM_POLILINEA, 2);
    Pon_Int(s, t);
    // The text is written only for small positive lengths, so the case of 1 << 30 states its
    // length without building a gigabyte of it.
    s += std::string(t > 0 && t < 100 ? size_t(t) : 0, 'a');
    Pon_Int(s, etiquetas);
    return s;
  };
  // A variant-4 cell (own variant in a short, doubles) with one record.
  auto v4 = [](int32_t primero, int32_t n_puntos, int32_t nombre, int32_t t) {
    std::string s;
    Pon_Short(s, 4);
    for (double d : {0.0, 0.0, 10.0, 10.0}) Pon_Double(s, d);
    Pon_Int(s, 2);
    for (int i = 0; i < 4; ++i) Pon_Float(s, 1.0f);
    Pon_Int(s, 1);
    // One 33-byte record, zero but for three little-endian integers: first point at byte 0, point
    // count at 4 and name offset at 20. A name offset of -2 becomes FE FF FF FF.
    std::string r(33, '\0');
    for (int i = 0; i < 4; ++i) {
      r[size_t(i)] = static_cast<char>(uint32_t(primero) >> (8 * i));
      r[size_t(4 + i)] = static_cast<char>(uint32_t(n_puntos) >> (8 * i));
      r[size_t(20 + i)] = static_cast<char>(uint32_t(nombre) >> (8 * i));
    }
    s += r;
    Pon_Int(s, t);
    s += std::string(size_t(t), 'x');
    Pon_Int(s, 0);
    return s;
  };
  // A variant-12 object stream of one object with the given geometry code.
  auto v12 = [](int geometria, int32_t n, int32_t longitud_extra) {
    TEscritorBits e;
    // The leading 1 says that a type and the attribute switch follow. After them come two bits of
    // geometry, the point count and two bits of name mode, here 0.
    e.Escribe_Bits(1, 1);
    e.Escribe_Bits(3000, 14);
    e.Escribe_Bits(0, 1);
    e.Escribe_Bits(uint32_t(geometria), 2);
    e.Escribe_Cuenta(1);
    e.Escribe_Bits(0, 2);
    const std::vector<uint8_t> b = e.Bytes();
    std::string s = Cabeza(12);
    Pon_Int(s, 1);
    Pon_Punto(s, 2, 2);
    Pon_Int(s, n);
    // The stated length can exceed the bytes written, which is how one case points past the end of
    // the cell.
    Pon_Int(s, static_cast<int32_t>(b.size()) + longitud_extra);
    s.append(b.begin(), b.end());
    Pon_Int(s, 0);
    Pon_Int(s, 0);
    return s;
  };
  struct Caso {
    const char* nombre;
    std::string bytes;
    int variante;
    bool bien;
  };
  // Each refused case changes one number of a base case that reads, so the refusal can be put down
  // to that number. With two points, a first point of 1 and a count of 2 would need a third; with
  // five text bytes, offset 3 is valid and 5 is already past the end.
  const Caso casos[] = {
      {"the base case reads", v10(2, 1, 4, 0, 2), 10, true},
      {"P beyond the bytes", v10(1000, 1, 4, 0, 2), 10, false},
      {"P negative", v10(-1, 1, 4, 0, 2), 10, false},
      {"N beyond the bytes", v10(2, 500, 4, 0, 2), 10, false},
      {"T beyond the bytes", v10(2, 1, 1 << 30, 0, 2), 10, false},
      {"T negative", v10(2, 1, -4, 0, 2), 10, false},
      {"labels beyond the bytes", v10(2, 1, 4, 7, 2), 10, false},
      {"an object past the last point", v10(2, 1, 4, 0, 3), 10, false},
      {"record base case reads", v4(0, 2, 3, 5), 0, true},
      {"record first point past P", v4(1, 2, 3, 5), 0, false},
      {"record name offset at T", v4(0, 2, 5, 5), 0, false},
      {"record name offset negative", v4(0, 2, -2, 5), 0, false},
      {"object stream base case reads", v12(1, 1, 0), 12, true},
      {"geometry code 0", v12(0, 1, 0), 12, false},
      {"more objects than the stream holds", v12(1, 40, 0), 12, false},
      {"stream length beyond the bytes", v12(1, 1, 100), 12, false},
  };
  for (const Caso& c : casos) {
    TDibVect d;
    EXPECT_EQ(Decodifica(d, c.bytes, c.variante), c.bien) << c.nombre;
    if (!c.bien) {
      EXPECT_TRUE(d.objetos.empty()) << c.nombre;
    }
  }
}

TEST(CeldaMPVF, PointStreamsOfMoreThan16MPointsAreRefused) {
  // 8197 polylines of 2047 points whose stream would hold only zero deltas.
  auto celda = [](int32_t objetos) {
    TEscritorBits e;
    for (int32_t i = 0; i < objetos; ++i) {
      // Only the first object writes its type; the others put a 0 here and repeat it, which keeps
      // the stream short.
      e.Escribe_Bits(i == 0, 1);
      if (i == 0) e.Escribe_Bits(3000, 15);  // type and the attribute switch off
      e.Escribe_Bits(1, 2);
      e.Escribe_Cuenta(2047);
      e.Escribe_Bits(0, 2);
    }
    const std::vector<uint8_t> b = e.Bytes();
    std::string s = Cabeza(12);
    s.back() = '\1';  // the point stream
    // The total agrees with the objects' own counts, so the cell is not refused over a mismatch
    // between them.
    Pon_Int(s, objetos * 2047);
    Pon_Int(s, 0);  // an empty point stream
    Pon_Int(s, objetos);
    Pon_Int(s, static_cast<int32_t>(b.size()));
    s.append(b.begin(), b.end());
    Pon_Int(s, 0);
    Pon_Int(s, 0);
    return s;
  };
  TDibVect d;
  // 8197 * 2047 is 16,779,259, just above 2^24 = 16,777,216; one object fewer would give
  // 16,777,212, below it. After the refusal the point array must still be empty.
  EXPECT_FALSE(Decodifica(d, celda(8197), 12));
  EXPECT_TRUE(d.puntos_empaquetados.empty());
}

TEST(CeldaMPVF, OwnVariantsOutsideTheKnownOnesAreRefused) {
  // 0 is refused as a variant stored in the cell, although passing 0 to Decodifica is what asks
  // for the stored one.
  for (int16_t v : {0, 3, 14, -1}) {
    std::string s;
    Pon_Short(s, v);
    // Enough bytes for the rectangle and the zero counts of an empty variant-4 cell, which take
    // 48, so that the stored variant and not a short buffer is what gets tested.
    s += std::string(64, '\0');
    TDibVect d;
    EXPECT_FALSE(Decodifica(d, s, 0)) << v;
  }
}

TEST(CeldaMPVF, Variant13SplitsNamesAtTheBar) {
  TCeldaEscrita c;
  TObjetoEscrito o;
  o.geometria = GEOM_PUNTO;
  // Mode 2 makes the object take a text of its own from the block; with mode 0 it would have no
  // name to split.
  o.modo_nombre = 2;
  o.grid = {{5, 5}};
  o.nombre = "Name|Second|Third";
  c.objetos = {o};
  TDibVect d;
  ASSERT_TRUE(Decodifica(d, Escribe_Contenido_Celda(c, 13, 12), 13));
  EXPECT_STREQ(d.Nombre(0), "Name");
  EXPECT_STREQ(d.Segunda_Linea(0), "Second");
  // The same object written as variant 12 keeps the bars in its name and has an empty second line,
  // whereas variant 13 drops what follows the second bar.
  ASSERT_TRUE(Decodifica(d, Escribe_Contenido_Celda(c, 12, 12), 12));
  EXPECT_STREQ(d.Nombre(0), "Name|Second|Third");
  EXPECT_STREQ(d.Segunda_Linea(0), "");
}

}  // namespace
