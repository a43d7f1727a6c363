/*
 * Tests the waypoint element: its starting values, reading and writing by field number, symbols,
 * fonts, linked files, copies, menu and import from a plug-in record. Field access goes through a
 * TValCampo, which carries a number, a text and two attachments used for pointers. Each test runs
 * with fresh settings and a symbol library of its own, because a new waypoint takes its values
 * from the settings. Texts such as "Balizas:20" are the fixture's language texts.
 */
#include "elements/TBaliza.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/utiles/TVectorComandas.h"
#include "elements/Campos_Registrados.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TFitxCont.h"
#include "entorno_elementos.h"
#include "graphics/values/TFontIG.h"

namespace {

namespace fs = std::filesystem;

std::string S(const DString& t) { return t.Cadena(); }

// Adds a folder of symbols and a library to the common fixture. The library in use is swapped in
// SetUp and the former one put back in TearDown, before the member it points to is destroyed.
class BalizaTest : public EntornoElementos {
 protected:
  void SetUp() override {
    EntornoElementos::SetUp();
    fs::copy(fs::path(LURMA_TEST_DATA) / "elements" / "symbols", entorno.programa.en("symbols"));
    anterior_ = Cambia_Biblioteca_Simbolos(&biblioteca);
  }
  void TearDown() override {
    Cambia_Biblioteca_Simbolos(anterior_);
    EntornoElementos::TearDown();
  }
  // Returns the text of a field. The result code tells an empty answer (1) from no answer (0),
  // which the text alone cannot show.
  std::string Campo(TBaliza& b, int32_t campo, int* resultado = nullptr, int bruto = 1) {
    TValCampo v;
    const int r = b.Retorna_Val_Campo_Global(campo, v, bruto, 0);
    if (resultado) *resultado = r;
    return S(v.texto);
  }
  // Writes a field and expects it to be accepted. Some fields use the text and others the number,
  // so both can be given.
  void Pon(TBaliza& b, int32_t campo, const char* texto, double valor = 0) {
    TValCampo v(valor, texto, campo);
    EXPECT_EQ(b.Pon_Val_Campo(campo, v, nullptr), 1);
  }

  TBibliotecaSimbolos biblioteca;
  TBibliotecaSimbolos* anterior_ = nullptr;
};

TEST_F(BalizaTest, ANewWaypointTakesTheSettings) {
  config.Balizas_Simbolo.Asigna("Flag");
  TBaliza b;
  EXPECT_EQ(b.Tipo, ELEMENTO_BALIZA);
  // Longitude 200 is outside the valid range and marks a waypoint that has no position yet.
  EXPECT_EQ(b.Posicion_Baliza.x, 200.0);
  EXPECT_FALSE(b.Posicion_Baliza.Tiene_Posicion());
  EXPECT_EQ(b.Posicion_Baliza.altitud, 0.0f);
  EXPECT_EQ(b.Numero_Simbolo, 18);
  EXPECT_EQ(S(b.Nombre_Simbolo), "Flag");
  EXPECT_EQ(b.Presentacion, 39);
  EXPECT_EQ(b.Escala_Maxima, -1.0f);
  EXPECT_EQ(b.Radio, 0.0f);
  EXPECT_EQ(b.Velocidad, -1.0f);
  EXPECT_EQ(b.Color_Texto.Valor(), 255u);
  EXPECT_EQ(b.Color_Fondo.Valor(), 0xFFFFFFu);
  EXPECT_TRUE(b.Texto_Transparente);
  DString error;
  // Fails because there is no position, and the reason is left in the text.
  EXPECT_EQ(b.Valida(error), 0);
  EXPECT_EQ(S(error), "Error in Coordinates");
  // Later changes of the settings leave it as it was.
  config.Balizas_Simbolo.Asigna("Pin");
  EXPECT_EQ(S(b.Nombre_Simbolo), "Flag");

  // Only the low byte of the setting is used, so 0x1C5 gives 0xC5. A negative setting gives the
  // built-in 39, while 0 is a valid choice and stays 0.
  for (auto [modo, esperada] : {std::pair{0, 0}, {0x1C5, 0xC5}, {-3, 39}}) {
    config.Balizas_PresentationMode.Asigna(modo);
    EXPECT_EQ(TBaliza().Presentacion, esperada) << modo;
  }
  // Bit 64 does not count when comparing with the default.
  EXPECT_EQ(TBaliza::Presentacion_Es_Defecto(39 | 64), 1);
  EXPECT_EQ(TBaliza::Presentacion_Es_Defecto(7), 0);
}

TEST_F(BalizaTest, SymbolField) {
  TBaliza b;
  b.Nombre_Simbolo = "Pin";
  int r = 0;
  EXPECT_EQ(Campo(b, 703, &r), "Pin");
  EXPECT_EQ(r, 1);
  TValCampo v;
  b.Retorna_Val_Campo_Global(703, v, 1, 0);
  // The first attachment carries the pointer to the loaded picture.
  EXPECT_EQ(v.adjunto1, reinterpret_cast<uintptr_t>(b.Simbolo()));
  ASSERT_NE(b.Simbolo(), nullptr);
  EXPECT_EQ(b.Simbolo()->Retorna_Ancho(), 8);

  // This text stands for "no symbol": writing it empties the name, and an empty name reads back as
  // this text.
  Pon(b, 703, "Balizas:26");
  EXPECT_EQ(S(b.Nombre_Simbolo), "");
  EXPECT_EQ(Campo(b, 703), "Balizas:26");
  // Folder and extension are removed, so only "Pin" is stored.
  Pon(b, 703, "\\a\\b\\Pin.bmp");
  EXPECT_EQ(S(b.Nombre_Simbolo), "Pin");
  EXPECT_NE(b.Simbolo(), nullptr);
  Pon(b, 704, "Nothing.bmp");
  // The symbol was not found, so the field reads as if there were none.
  EXPECT_EQ(Campo(b, 703), "Balizas:26");
  EXPECT_EQ(b.Carga_Simbolo(), 0);  // the failure is kept: no search again
  int icono = 0;
  DString nombre("x");
  EXPECT_EQ(b.Icono(icono, nombre), 0);
  EXPECT_EQ(icono, -1);
  // With no symbol the name is left alone and only the icon number is set, to -1.
  EXPECT_EQ(S(nombre), "x");
  EXPECT_TRUE(b.Modificado());

  // A picture beside the owner's file, named without extension.
  fs::create_directories(entorno.documentos.en("w"));
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "elements" / "suelto.bmp", entorno.documentos.en("w/propio.bmp"));
  TContenedorPrueba fichero;
  fichero.Ruta = entorno.documentos.sistema("w/lista.wpt").c_str();
  // The waypoint gets the file as its owner, whose path tells where to look for the picture.
  TBaliza hija(&fichero);
  hija.Nombre_Simbolo = "propio";
  EXPECT_EQ(hija.Icono(icono, nombre), 0);
  EXPECT_EQ(S(nombre), "propio");
}

TEST_F(BalizaTest, FieldValues) {
  TBaliza b;
  b.Nombre_Baliza = "Cima";
  b.Comentario = "Alta";
  b.Enlace = "http://x";
  b.Radio = 50;
  b.Posicion_Texto = 2;
  int r = 0;
  EXPECT_EQ(Campo(b, 701), "Cima");
  EXPECT_EQ(Campo(b, 722), "http://x");
  // Text position 2 is shown as text 20 of the section, and position 3 as text 21, which is
  // written further down.
  EXPECT_EQ(Campo(b, 711), "Balizas:20");
  EXPECT_EQ(Campo(b, 709), "ZarazERI:54");
  // The maximum scale is still -1, meaning none: there is a text to show but the result is 0, as
  // there is no number.
  EXPECT_EQ(Campo(b, 706, &r), "ZarazERI:143");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Campo(b, 999, &r), "Internal Error");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Campo(b, 717, &r), "");  // no list: empty, answered
  EXPECT_EQ(r, 1);

  Pon(b, 706, "5");
  // The scale is stored a hundred times larger than the field shows: 5 is kept as 500 and read
  // back as 5.
  EXPECT_FLOAT_EQ(b.Escala_Maxima, 500);
  TValCampo v;
  EXPECT_EQ(b.Retorna_Val_Campo_Global(706, v, 1, 0), 1);
  EXPECT_DOUBLE_EQ(v.valor, 5);
  Pon(b, 709, "", 0x123456);
  // Giving a background colour also ends the transparent background.
  EXPECT_FALSE(b.Texto_Transparente);
  EXPECT_EQ(b.Color_Fondo.Valor(), 0x123456u);
  Pon(b, 711, "Balizas:21");
  EXPECT_EQ(b.Posicion_Texto, 3);
  // A text that matches no position is accepted without changing anything.
  Pon(b, 711, "no such text");
  EXPECT_EQ(b.Posicion_Texto, 3);
  Pon(b, 718, "", 0);
  Pon(b, 720, "", 3);
  // Each of these fields is one bit of the presentation. Writing 0 to 718 clears bit 1, and any
  // value other than 0, here 3, sets bit 8 through 720: 39 - 1 + 8 = 46.
  EXPECT_EQ(b.Presentacion, 39 - 1 + 8);
  Pon(b, 707, "1234.5");
  EXPECT_FLOAT_EQ(b.Posicion_Baliza.altitud, 1234.5f);

  // The field "Wpt:View": registered once, listed with its sub-fields.
  VectorP<TDatosCampo> lista(20, 10, true), otra(20, 10, true);
  b.Lista_Campos(lista);
  // The second listing shows that asking again does not register the field twice.
  b.Lista_Campos(otra);
  const int32_t vista = Id_Campo_Registrado("Wpt:View");
  ASSERT_GE(vista, 10000);
  EXPECT_EQ(Campo_Wpt_View(), vista);
  ASSERT_EQ(lista.Numero(), 14);
  EXPECT_EQ(lista[2].id, vista);
  ASSERT_NE(lista[2].sublista, nullptr);
  EXPECT_EQ(lista[2].sublista->Numero(), 6);
  EXPECT_EQ(lista[13].id, Id_Campo_Registrado("Wpt:databaseid"));
  EXPECT_EQ(Campo(b, vista, &r), "");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(b.Campo_Modificable(vista), 1);
  EXPECT_EQ(b.Campo_Modificable(704), 0);
  EXPECT_EQ(b.Campo_Modificable(716), 1);
  EXPECT_EQ(b.Tiene_Valores_Campo(711), 1);
  EXPECT_EQ(b.Tiene_Valores_Campo(708), 1);
  EXPECT_EQ(b.Tiene_Valores_Campo(701), 0);
  VectorP<TValCampo> posiciones(5, 5, true);
  // The list starts empty and gets one entry for each of the five text positions.
  EXPECT_EQ(b.Valores_Campo(nullptr, 711, posiciones), 5);
  EXPECT_EQ(S(posiciones[4].texto), "Balizas:22");
}

TEST_F(BalizaTest, FontAndLinkedFilesHandedOver) {
  TBaliza b;
  TFontIG font;
  font.Define("Arial", 20);
  TValCampo v;
  // The second attachment passes the font by pointer. The font is a local variable, so the
  // waypoint has to keep a copy of its own.
  v.adjunto2 = reinterpret_cast<uintptr_t>(&font);
  EXPECT_EQ(b.Pon_Val_Campo(716, v, nullptr), 1);
  ASSERT_NE(b.Fuente, nullptr);
  EXPECT_EQ(b.Fuente->Registro().lfHeight, font.Registro().lfHeight);

  // Created with new and not deleted here, because the waypoint becomes its owner when field 717
  // is written.
  auto* lista = new TListaFitxCont(nullptr);
  lista->Anyade("\\a.jpg", "", 0);
  v.adjunto2 = reinterpret_cast<uintptr_t>(lista);
  b.Pon_Val_Campo(717, v, nullptr);
  EXPECT_EQ(b.Ficheros.get(), lista);
  EXPECT_EQ(b.Lista_Fitx(), lista);
  // The entries must point to their new owner, as the list was built without one.
  EXPECT_EQ(lista->Elem(0).Padre, &b);
  // Handing over its own list again keeps it.
  b.Pon_Val_Campo(717, v, nullptr);
  EXPECT_EQ(b.Ficheros.get(), lista);
  TValCampo leido;
  b.Retorna_Val_Campo_Global(717, leido, 1, 0);
  // The text shows the file name without its folder.
  EXPECT_EQ(S(leido.texto), "a.jpg");
  EXPECT_EQ(leido.adjunto2, reinterpret_cast<uintptr_t>(lista));
}

TEST_F(BalizaTest, PositionsCopiesAndNames) {
  TBaliza b;
  b.Posicion_Baliza = TPuntoCoord(2, 41, 250);
  EXPECT_EQ(b.Pon_Posicion(-1, TPuntoCoord(3, 42, 900)), 1);
  EXPECT_EQ(b.Posicion_Baliza.x, 3);
  // A new position keeps the altitude already there and ignores the 900. Only -9999, which stands
  // for no altitude, lets the new one in below.
  EXPECT_EQ(b.Posicion_Baliza.altitud, 250.0f);
  b.Posicion_Baliza.altitud = -9999;
  b.Pon_Posicion(-1, TPuntoCoord(4, 43, 900));
  EXPECT_EQ(b.Posicion_Baliza.altitud, 900.0f);
  EXPECT_TRUE(b.Modificado());

  TBaliza a;
  a.Nombre_Baliza = "A";
  a.Enlace = "http://a";
  a.Radio = 30;
  a.Presentacion = 0xC1;
  a.Crea_Lista_Fitx();
  a.Ficheros->Anyade("\\f.jpg", "F", 2);
  a.Fuente = std::make_unique<TFontIG>();
  a.Fuente->Define("Arial", 15);
  a.Tramo = std::make_unique<TContenedorPrueba>();
  TBaliza c;
  c.Enlace = "http://c";
  auto* tramo = new TContenedorPrueba();
  c.Tramo.reset(tramo);
  // The values go from a into the argument c, in spite of the name. Copia further down works the
  // other way round and fills the object it is called on.
  EXPECT_EQ(a.Copia_De(ELEMENTO_BALIZA, &c), 1);
  // An element type other than waypoint is refused.
  EXPECT_EQ(a.Copia_De(ELEMENTO_TRACK, &c), 0);
  EXPECT_EQ(S(c.Nombre_Baliza), "A");
  EXPECT_EQ(c.Radio, 30.0f);
  EXPECT_EQ(c.Presentacion, 0xC1);
  // Link and Tramo are not part of the copy, so c keeps its own.
  EXPECT_EQ(S(c.Enlace), "http://c");
  EXPECT_EQ(c.Tramo.get(), tramo);
  ASSERT_NE(c.Ficheros, nullptr);
  // Files and font are duplicated, as each waypoint owns its own and deletes them.
  EXPECT_NE(c.Ficheros.get(), a.Ficheros.get());
  EXPECT_EQ(S(c.Ficheros->Elem(0).Descripcion), "F");
  EXPECT_EQ(c.Ficheros->Elem(0).Padre, &c);
  ASSERT_NE(c.Fuente, nullptr);
  EXPECT_NE(c.Fuente.get(), a.Fuente.get());
  // Copying one without files and font drops this one's.
  TBaliza vacia;
  c.Copia(vacia);
  EXPECT_EQ(c.Ficheros, nullptr);
  EXPECT_EQ(c.Fuente, nullptr);

  TBaliza n;
  n.Nombre_Baliza = "caf\xE9 \xC1guila";
  // The literal is split because b and e are hexadecimal digits and would otherwise be read as
  // part of \xFC.
  n.Comentario = "\xFC" "ber";
  DString gps;
  // Names for the device are upper case without accents: the bytes E9 and C1 of CP1252 become E
  // and A.
  EXPECT_EQ(S(n.Nombre_GPS(gps)), "CAFE AGUILA");
  EXPECT_EQ(S(n.Comentario_GPS(gps)), "UBER");
  EXPECT_EQ(n.Mismo_Nombre(n), 1);
  EXPECT_EQ(n.Mismo_Nombre(a), 0);
}

TEST_F(BalizaTest, MenuAndDroppedPhotos) {
  // The preselected command depends on what the waypoint has: 150 with a linked file, even if
  // there is also a link, 583 with a link alone and 451 with neither.
  struct Caso {
    const char* enlace;
    bool con_fichero;
    int32_t seleccionado;
  } casos[] = {{"", false, 451}, {"http://x", false, 583}, {"http://x", true, 150}, {"", true, 150}};
  for (const Caso& c : casos) {
    TBaliza b;
    b.Enlace = c.enlace;
    if (c.con_fichero) {
      b.Crea_Lista_Fitx();
      b.Ficheros->Anyade("\\d\\foto.jpg", "", 2);
    }
    TVectorComandas menu;
    EXPECT_EQ(b.Comandos_Menu(menu, 0, 1), 1);
    EXPECT_EQ(menu.Comando_Seleccionado(), c.seleccionado) << c.enlace << c.con_fichero;
    if (c.con_fichero) {
      const int i = menu.Indice_Comando(150);
      ASSERT_GE(i, 0);
      // The title is the menu text followed by the file name without its folder.
      EXPECT_EQ(S(menu[i].Titulo), "ZarazERI:137: foto.jpg");
    }
    EXPECT_GE(menu.Indice_Comando(453), 0);
    EXPECT_GE(menu.Indice_Comando(123), 0);
    EXPECT_LT(menu.Indice_Comando(455), 0);
  }

  TBaliza b;
  TContenedorPrueba foto;
  foto.Tipo = 36;
  foto.Ruta = "\\fotos\\f1.jpg";
  EXPECT_EQ(b.Acepta_Tipo(&foto, 1), 1);
  // The same photo is taken only when the second argument is 1.
  EXPECT_EQ(b.Acepta_Tipo(&foto, 0), 0);
  EXPECT_EQ(b.Anyade_Fichero(&foto), 0);
  ASSERT_NE(b.Ficheros, nullptr);
  EXPECT_EQ(S(b.Ficheros->Elem(0).Ruta), "\\fotos\\f1.jpg");
  EXPECT_TRUE(b.Modificado());
  TContenedorPrueba otro;
  // The result is 0 whether or not the file was added, so the count below shows that this one,
  // which is not a photo, was left out.
  EXPECT_EQ(b.Anyade_Fichero(&otro), 0);
  EXPECT_EQ(b.Ficheros->Numero(), 1);
}

TEST_F(BalizaTest, DefaultsAndPlugInRecords) {
  TBaliza b;
  b.Nombre_Simbolo = "Pin";
  b.Presentacion = 0x85;
  b.Posicion_Texto = 3;
  b.Texto_Transparente = false;
  // Writes the look of this waypoint into the settings, from which new waypoints take theirs.
  b.Guarda_Defectos();
  EXPECT_EQ(S(config.Balizas_Simbolo.Valor()), "Pin");
  EXPECT_EQ(config.Balizas_PresentationMode.Valor(), 0x85);
  EXPECT_EQ(config.Balizas_TextPos.Valor(), 3);
  EXPECT_FALSE(config.Balizas_Texto_Transp.Valor());

  TBaliza p;
  // Only the name is filled in among the texts.
  TRegistroBalizaPlugIn r;
  r.longitud = 2.5;
  r.latitud = 41.5;
  r.altitud = 123.25;
  r.nombre = "P1";
  ASSERT_EQ(p.Lee_Registro_PlugIn(r), 1);
  EXPECT_EQ(S(p.Nombre_Baliza), "P1");
  EXPECT_EQ(S(p.Comentario), "");  // a null text reads as empty
  EXPECT_EQ(S(p.Nombre_Simbolo), "");
  EXPECT_FLOAT_EQ(p.Posicion_Baliza.altitud, 123.25f);
  EXPECT_NEAR(p.Posicion_Baliza.x, 2.5, 0.01);
  EXPECT_NEAR(p.Posicion_Baliza.y, 41.5, 0.01);
}

}  // namespace
