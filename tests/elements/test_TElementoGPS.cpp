/*
 * These tests drive TElementoGPS, the base of the tree of elements, mostly on small trees of
 * TContenedorPrueba nodes linked by the owner pointer given at construction. Requests that an
 * element doesn't answer itself climb that chain, and the tests check both what reaches the root
 * and what comes back. Unique file names, the file-kind lookup, the scale lookup and the symbol
 * lookup rest on state outside the elements, so each test that changes it puts it back to zero or
 * null. The field tests paint into a memory device context and read single pixels back.
 */
#include "elements/TElementoGPS.h"

#include <gtest/gtest.h>

#include <string>

#include "elements/Campos.h"
#include "entorno_elementos.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/Simbolos.h"
#include "graphics/idc_memoria.h"
#include "graphics/values/TRectIG.h"
#include "platform/carpeta_temporal.h"
#include "support/paleta_guardada.h"

namespace {

TEST(TElementoGPS, AFreshElementGivesTheNeutralAnswers) {
  TElementoGPS e(ELEMENTO_BALIZA);
  EXPECT_EQ(e.Tipo, ELEMENTO_BALIZA);
  EXPECT_EQ(e.Flags, FLAG_ELEM_VISIBLE);
  EXPECT_EQ(e.Padre, nullptr);
  EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
  EXPECT_EQ(e.Bloqueos_Compartidos, 0);
  EXPECT_EQ(e.Modificado(), 0);
  EXPECT_EQ(e.Num_Hijos(), 0);
  EXPECT_EQ(e.Tipo_Hijos(), -1);
  EXPECT_EQ(e.Esta_Vacio(), 0);
  // The text starts as "x" so that the last check shows a call has emptied it; a text that was
  // empty from the start would prove nothing.
  DString error("x");
  EXPECT_EQ(e.Valida(error), 1);
  EXPECT_EQ(e.Datos_En_Memoria(), 1);
  EXPECT_EQ(e.Carga_Datos(), 0);
  EXPECT_EQ(e.Formato_Guardable(), 1);
  EXPECT_EQ(e.Formato_Solo_Exportar("gpx"), 0);
  EXPECT_EQ(e.Consulta_42(), 1);
  EXPECT_EQ(e.Consulta_74(), -1);
  EXPECT_EQ(e.Pon_Estado_Firma(2), 1);
  EXPECT_EQ(e.Prepara_Datos(nullptr), 1);
  EXPECT_EQ(e.Indice_Hijo(nullptr), -1);
  EXPECT_EQ(e.Consulta_11(717), nullptr);
  EXPECT_EQ(e.Consulta_20(), 0);
  EXPECT_EQ(e.Posicion(), nullptr);
  EXPECT_EQ(e.Lista_Fitx(), nullptr);
  EXPECT_EQ(e.Hijo_Modificado(nullptr, 1), 0);
  DString ruta;
  EXPECT_EQ(e.Ruta_Simbolos(ruta, 0), 0);
  // Both outputs start with other values: an element without an icon returns 0 but still resets
  // them, the number to -1 and the name to empty.
  int icono = 5;
  DString nombre("x");
  EXPECT_EQ(e.Icono(icono, nombre), 0);
  EXPECT_EQ(icono, -1);
  EXPECT_TRUE(nombre.Es_Vacia());
  e.Nombre(nombre);
  EXPECT_TRUE(nombre.Es_Vacia());
  TPuntoCoord p;
  int64_t indice = 3;
  EXPECT_EQ(e.Inserta_Punto(p, indice, nullptr, error), 0);
  EXPECT_TRUE(error.Es_Vacia());
}

TEST(TElementoGPS, SaveAndLoadAreNotImplementedInTheBase) {
  TElementoGPS e(ELEMENTO_AUXILIAR);
  e.Ruta = "\\tmp\\a.wpt";
  DString error;
  EXPECT_EQ(e.Guarda(error, nullptr), 0);
  EXPECT_STREQ(error.Cadena(), "Save: Command not implemented");
  // The same text is passed again, so the load message must replace the save message and not be
  // added to it.
  EXPECT_EQ(e.Lee_Opciones("a.wpt", error, nullptr, 1, "/nobits"), 0);
  EXPECT_STREQ(error.Cadena(), "Load: Command not implemented");
}

TEST(TElementoGPS, FileNameAndEmptying) {
  struct {
    const char* ruta;
    const char* nombre;
  } casos[] = {{"\\maps\\a\\b.wpt", "b.wpt"}, {"/home/u/t.trk", "t.trk"}, {"x\\y/z.plt", "z.plt"},
               {"plain", "plain"},          {"", ""},                     {"dir\\", ""}};
  // The name is what follows the last separator of either kind, so "x\y/z.plt" gives "z.plt" and a
  // path ending in a separator gives an empty name. Fichero returns the whole path unchanged.
  for (const auto& c : casos) {
    TElementoGPS e(ELEMENTO_AUXILIAR);
    e.Ruta = c.ruta;
    DString nombre;
    e.Nombre_Fichero(nombre);
    EXPECT_STREQ(nombre.Cadena(), c.nombre) << c.ruta;
    EXPECT_STREQ(e.Fichero().Cadena(), c.ruta);
  }
  TElementoGPS e(ELEMENTO_AUXILIAR);
  e.Marca_Modificado();
  e.Vacia();
  // The comparison is exact: after emptying, only the visible and new flags may be left, whatever
  // was set before.
  EXPECT_EQ(e.Flags, FLAG_ELEM_VISIBLE | FLAG_ELEM_NUEVO);
}

TEST(TElementoGPS, TheModifiedMarkClimbsTheOwnersAndIsClearedOnlyWhereSaved) {
  TContenedorPrueba raiz;
  TContenedorPrueba lista(&raiz);
  TContenedorPrueba fichero(&lista);
  TElementoGPS baliza(ELEMENTO_BALIZA, &fichero);
  // Marking the leaf is enough: each owner up to the root answers 1 afterwards, without a call of
  // its own.
  baliza.Marca_Modificado();
  for (TElementoGPS* e : {static_cast<TElementoGPS*>(&baliza), static_cast<TElementoGPS*>(&fichero),
                          static_cast<TElementoGPS*>(&lista), static_cast<TElementoGPS*>(&raiz)})
    EXPECT_EQ(e->Modificado(), 1);
  fichero.Flags |= FLAG_ELEM_NUEVO;
  // Clearing works on this one element and takes the new flag with it. The child below and the two
  // owners above keep their marks, as they may hold other unsaved changes.
  fichero.Borra_Modificado();
  EXPECT_EQ(fichero.Modificado(), 0);
  EXPECT_EQ(fichero.Flags & FLAG_ELEM_NUEVO, 0u);
  EXPECT_EQ(baliza.Modificado(), 1);
  EXPECT_EQ(lista.Modificado(), 1);
  EXPECT_EQ(raiz.Modificado(), 1);
}

// A root that answers the notices and the symbol path passed up to it.
class TRaizAvisos : public TContenedorPrueba {
 public:
  int Hijo_Modificado(TElementoGPS* hijo, int64_t aviso) override {
    ultimo = hijo;
    // Adding one makes the root's answer differ from the notice: 6 comes back as 7 only if the
    // call got here and its result was handed down unchanged.
    return static_cast<int>(aviso) + 1;
  }
  int Ruta_Simbolos(DString& ruta, int) override {
    ruta = "symbols\\garmin.zip";
    return 1;
  }
  // Keeps the element named in the notice, to show that the leaf itself is passed up and not the
  // node in between. It is only compared, never owned.
  TElementoGPS* ultimo = nullptr;
};

TEST(TElementoGPS, NoticesAndTheSymbolPathClimbToTheRoot) {
  TRaizAvisos raiz;
  TContenedorPrueba medio(&raiz);
  TElementoGPS hoja(ELEMENTO_BALIZA, &medio);
  EXPECT_EQ(hoja.Hijo_Modificado(&hoja, 6), 7);
  EXPECT_EQ(raiz.ultimo, &hoja);
  EXPECT_EQ(hoja.Hijo_Modificado_2(&hoja, 6), 0);  // the root does not answer 49
  DString ruta;
  EXPECT_EQ(hoja.Ruta_Simbolos(ruta, 0), 1);
  EXPECT_STREQ(ruta.Cadena(), "symbols\\garmin.zip");
}

class NombreUnico : public ::testing::Test {
 protected:
  // The counter outlives a single element and goes on from call to call, so the numbers expected
  // below hold only if it starts at 0. It is reset afterwards too, for the tests that follow.
  void SetUp() override { Contador_Nombre_Unico() = 0; }
  void TearDown() override { Contador_Nombre_Unico() = 0; }
  CarpetaTemporal carpeta;
};

TEST_F(NombreUnico, APatternWithoutNumberLeavesThePath) {
  TElementoGPS e(ELEMENTO_BALIZAS);
  e.Ruta = "kept.wpt";
  // With no "%d" there is nothing to number: the call returns 0, keeps the old path and uses up no
  // number. A null pattern is treated the same way.
  EXPECT_EQ(e.Nombre_Fichero_Unico((carpeta.ruta() + "/plain.wpt").c_str()), 0);
  EXPECT_EQ(e.Nombre_Fichero_Unico(nullptr), 0);
  EXPECT_STREQ(e.Ruta.Cadena(), "kept.wpt");
  EXPECT_EQ(Contador_Nombre_Unico().load(), 0);
}

TEST_F(NombreUnico, ExistingFilesAreSkipped) {
  carpeta.escribe("0.wpt", "x");
  carpeta.escribe("1.wpt", "x");
  std::filesystem::create_directory(carpeta.en("2.wpt.d"));
  TElementoGPS e(ELEMENTO_BALIZAS);
  // Numbers 0 and 1 are taken, 2 is free, and the counter is left at 3, the next number to try.
  // The folder "2.wpt.d" has a different name and doesn't block 2.
  EXPECT_EQ(e.Nombre_Fichero_Unico((carpeta.ruta() + "/%d.wpt").c_str()), 1);
  EXPECT_EQ(std::string(e.Ruta.Cadena()), carpeta.en("2.wpt"));
  EXPECT_EQ(Contador_Nombre_Unico().load(), 3);
  // A folder of that name is not a file.
  std::filesystem::create_directory(carpeta.en("3.wpt"));
  EXPECT_EQ(e.Nombre_Fichero_Unico((carpeta.ruta() + "/%d.wpt").c_str()), 1);
  EXPECT_EQ(std::string(e.Ruta.Cadena()), carpeta.en("3.wpt"));
}

TEST_F(NombreUnico, OtherConversionsStayLiteral) {
  // Folder settings and editable names may hold "%": only the first "%d" is a number.
  const std::string carpeta_rara = carpeta.en("a%sb%n");
  std::filesystem::create_directory(carpeta_rara);
  TElementoGPS e(ELEMENTO_POLAR);
  // The first "%d" becomes 0, while the second one and the "%s" and "%n" of the folder are copied
  // as they are. Passing such a pattern straight to a printf function would read arguments that
  // don't exist.
  EXPECT_EQ(e.Nombre_Fichero_Unico((carpeta_rara + "/polar%d%d.pol").c_str()), 1);
  EXPECT_EQ(std::string(e.Ruta.Cadena()), carpeta_rara + "/polar0%d.pol");
}

TEST_F(NombreUnico, WhenAHundredAndOneNamesExistThePathIsKept) {
  // The loop writes 0 to 100, which is 101 files, as many as one call tries before it gives up.
  // The counter still moves on to 101, so a repeated call starts on fresh numbers.
  for (int i = 0; i <= 100; ++i) carpeta.escribe(std::to_string(i) + ".wpt", "x");
  TElementoGPS e(ELEMENTO_BALIZAS);
  e.Ruta = "old.wpt";
  EXPECT_EQ(e.Nombre_Fichero_Unico((carpeta.ruta() + "/%d.wpt").c_str()), 0);
  EXPECT_STREQ(e.Ruta.Cadena(), "old.wpt");
  EXPECT_EQ(Contador_Nombre_Unico().load(), 101);
  // The next call goes on from there.
  EXPECT_EQ(e.Nombre_Fichero_Unico((carpeta.ruta() + "/%d.wpt").c_str()), 1);
  EXPECT_EQ(std::string(e.Ruta.Cadena()), carpeta.en("101.wpt"));
}

TEST(TElementoGPS, NeighboursAndPositionText) {
  TContenedorPrueba padre;
  TElementoGPS hijos[5] = {TElementoGPS(2, &padre), TElementoGPS(2, &padre), TElementoGPS(2, &padre),
                           TElementoGPS(2, &padre), TElementoGPS(2, &padre)};
  // The children know their owner from construction, but the owner finds them only through this
  // list, and neighbours are counted by position in it.
  for (auto& h : hijos) padre.hijos.push_back(&h);
  // Steps of one wrap round at both ends: from index 4 forward to 0, and from index 0 back to 4.
  EXPECT_EQ(hijos[4].Vecino(1), &hijos[0]);
  EXPECT_EQ(hijos[0].Vecino(-1), &hijos[4]);
  EXPECT_EQ(hijos[1].Vecino(1), &hijos[2]);
  // Index 2 + 2 = 4 is in the list, yet the answer is null: a step of two is not taken, nor is a
  // step of zero.
  EXPECT_EQ(hijos[2].Vecino(2), nullptr);
  EXPECT_EQ(hijos[2].Vecino(0), nullptr);
  DString texto;
  bool anterior = false, siguiente = false;
  // The text counts from one, so index 2 of five children reads "3/5". The two flags tell whether
  // a child comes before and after, and here the ends don't wrap.
  EXPECT_EQ(hijos[2].Texto_Posicion(texto, anterior, siguiente), 1);
  EXPECT_STREQ(texto.Cadena(), "3/5");
  EXPECT_TRUE(anterior);
  EXPECT_TRUE(siguiente);
  EXPECT_EQ(hijos[4].Texto_Posicion(texto, anterior, siguiente), 1);
  EXPECT_STREQ(texto.Cadena(), "5/5");
  EXPECT_FALSE(siguiente);

  // An element that its owner does not list: no position, and the candidate
  // index 0 is the first child.
  TElementoGPS extranjero(2, &padre);
  texto = "kept";
  EXPECT_EQ(extranjero.Texto_Posicion(texto, anterior, siguiente), 0);
  EXPECT_STREQ(texto.Cadena(), "kept");
  EXPECT_EQ(extranjero.Vecino(1), &hijos[0]);
  // A step back from an unlisted element isn't wrapped to the last child, unlike the step back
  // from the first child above.
  EXPECT_EQ(extranjero.Vecino(-1), nullptr);

  TContenedorPrueba solo_padre;
  TElementoGPS unico(2, &solo_padre);
  solo_padre.hijos.push_back(&unico);
  // An only child is its own neighbour in both directions, but it gets no position text.
  EXPECT_EQ(unico.Vecino(1), &unico);
  EXPECT_EQ(unico.Vecino(-1), &unico);
  EXPECT_EQ(unico.Texto_Posicion(texto, anterior, siguiente), 0);
  TElementoGPS huerfano(2);
  EXPECT_EQ(huerfano.Vecino(1), nullptr);
  EXPECT_EQ(huerfano.Texto_Posicion(texto, anterior, siguiente), 0);
}

int Tipo_Por_Extension(const char* ruta) { return std::string(ruta).ends_with(".trk") ? 0 : -1; }

TEST(TElementoGPS, FileKindHook) {
  // Without an installed function every kind is unknown, which is -1. The function is global, so
  // it is taken out again at the end of the test.
  EXPECT_EQ(Retorna_Tipo_Elemento_Fichero("a.trk"), -1);
  Pon_Tipo_Elemento_Fichero(Tipo_Por_Extension);
  EXPECT_EQ(Retorna_Tipo_Elemento_Fichero("a.trk"), 0);
  EXPECT_EQ(Retorna_Tipo_Elemento_Fichero("a.xyz"), -1);
  Pon_Tipo_Elemento_Fichero(nullptr);
}

// An element with a colour field (169), a symbol field (703) and a scale (706).
class TElementoCampos : public TElementoGPS {
 public:
  TElementoCampos() : TElementoGPS(ELEMENTO_BALIZA) {}
  // The id is filled in for any field, but 1 is returned only for 169 and 706. Field 703 has no
  // value here, so the tests that paint a symbol pass the value themselves.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) override {
    valor.id = campo;
    if (campo == 169) valor.valor = 0x0000FF;
    if (campo == 706) valor.valor = 25000;
    return campo == 169 || campo == 706;
  }
};

double escala_pedida = 0;
// Stands in for the view: it records the scale it was asked about and offers half of it, so the
// element's 25000 gives one value of 12500.
int Escalas(TElementoGPS*, double escala, VectorP<TValCampo>& valores) {
  escala_pedida = escala;
  valores.Anyade(new TValCampo(escala / 2, "half", 706));
  return 1;
}

using ElementoCampos = EntornoElementos;

TEST_F(ElementoCampos, GraphicFieldsAndSelectableValues) {
  TElementoCampos e;
  EXPECT_EQ(e.Unidad_Campo(169), 14);
  EXPECT_EQ(e.Campo_Grafico(169), 1);
  EXPECT_EQ(e.Campo_Grafico(703), 1);
  EXPECT_EQ(e.Campo_Grafico(3), 0);
  EXPECT_EQ(e.Campo_Grafico(99999), 0);

  PaletaGuardada paleta;
  // The palette is set through a static call and so is shared by all colours, which is why the
  // guard object is created before it changes.
  TColorIG::Define_Paleta("0x0000FF,0x00FF00,0xFF0000");
  VectorP<TValCampo> valores(10, 10, true);
  EXPECT_EQ(e.Valores_Campo(nullptr, 169, valores), 1);
  ASSERT_EQ(valores.Numero(), 3);
  EXPECT_EQ(valores[1].valor, static_cast<double>(0x00FF00));
  EXPECT_EQ(e.Tiene_Valores_Campo(3), 0);

  // Scales come from the view, around the element's own value.
  EXPECT_EQ(e.Tiene_Valores_Campo(706), 0);
  Pon_Escalas_Vista(Escalas);
  // The three colours are dropped first, so that the count below is of scales alone.
  valores.Vacia();
  EXPECT_EQ(e.Valores_Campo(nullptr, 706, valores), 1);
  EXPECT_EQ(escala_pedida, 25000);
  ASSERT_EQ(valores.Numero(), 1);
  Pon_Escalas_Vista(nullptr);
}

TEST_F(ElementoCampos, AColourValueFillsTheCell) {
  TElementoCampos e;
  IDCMemoria dc(20, 10);
  const TRectIG celda(2, 2, 12, 8);
  EXPECT_EQ(e.Pinta_Val_Campo(&dc, celda, TColorIG::Blanco(), 3, nullptr), 0);
  EXPECT_EQ(dc.ventana.cuenta(0x0000FF), 0);
  EXPECT_EQ(e.Pinta_Val_Campo(&dc, celda, TColorIG::Blanco(), 169, nullptr), 1);
  // The cell runs from 2 to 12 and from 2 to 8, so 10 x 6 = 60 pixels. The second count covers the
  // whole window: the same 60 mean that nothing was painted outside the cell. The red 0xFF reads
  // back as 0xF8 because the low bits are lost.
  EXPECT_EQ(dc.ventana.cuenta(0x0000F8, 2, 2, 12, 8), 60);
  EXPECT_EQ(dc.ventana.cuenta(0x0000F8), 60);
  // A symbol without picture: the cell takes the background, the name is drawn.
  TValCampo simbolo(0, "Flag, Blue.bmp", 703);
  EXPECT_EQ(e.Pinta_Val_Campo(&dc, celda, TColorIG::Blanco(), 703, &simbolo), 1);
  EXPECT_NE(dc.ventana.pixel(3, 3), 0x0000F8u);
}

TSimboloIG* simbolo_prueba = nullptr;
// The lookup receives only a name, so the test's picture reaches it through the variable above.
// Any other name gives null, which means no picture.
TSimboloIG* Busca_Simbolo(const DString& nombre) {
  return std::string(nombre.Cadena()) == "symbol24.bmp" ? simbolo_prueba : nullptr;
}

TEST_F(ElementoCampos, ASymbolIsDrawnUnscaledWhenItFitsAndScaledToTheCellOtherwise) {
  TSimboloIG simbolo;  // 4 x 3 pixels, (0, 0) is not white
  DString error;
  ASSERT_EQ(simbolo.Lee(DString((std::string(LURMA_TEST_DATA) + "/graphics/symbol24.bmp").c_str()), error), 1);
  simbolo_prueba = &simbolo;
  Pon_Busca_Simbolo_Campo(Busca_Simbolo);
  TElementoCampos e;
  IDCMemoria dc(40, 40);
  TValCampo valor(0, "symbol24.bmp", 703);
  const plat::ColorRef blanco = 0xF8FCF8;
  // The 4 x 3 picture fits into a cell 10 pixels high and is drawn unscaled from (1, 1): the
  // corner (0, 0) stays background, and row 5 lies below its last row.
  EXPECT_EQ(e.Pinta_Val_Campo(&dc, TRectIG(0, 0, 40, 10), TColorIG::Blanco(), 703, &valor), 1);
  EXPECT_EQ(dc.ventana.pixel(0, 0), blanco);
  EXPECT_NE(dc.ventana.pixel(1, 1), blanco);
  EXPECT_EQ(dc.ventana.pixel(1, 5), blanco);
  // A cell 2 pixels high: the picture becomes 2 x 2 at the cell's corner.
  EXPECT_EQ(e.Pinta_Val_Campo(&dc, TRectIG(0, 20, 40, 22), TColorIG::Blanco(), 703, &valor), 1);
  EXPECT_NE(dc.ventana.pixel(0, 20), blanco);
  EXPECT_EQ(dc.ventana.pixel(2, 20), blanco);
  // The lookup hands out the address of a local picture, so it must be removed before the test
  // returns.
  Pon_Busca_Simbolo_Campo(nullptr);
}

}  // namespace
