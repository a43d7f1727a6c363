// The map's popup list of the application object (zoom area, empty view,
// command 456), its element commands (track file delete and rename, route
// reverse, logging) and the list hooks of the maps manager (rows of kind 0,
// opening and closing a row, moving a loaded map).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/TVectorComandas.h"
#include "elements/TBalizas.h"
#include "entorno_comandos.h"
#include "base/TFicheroJVQ.h"
#include "graphics/TDibIG.h"
#include "platform/carpeta_temporal.h"
#include "shell/Dialogos_Entrada.h"
#include "terrain/TRelieve.h"
#include "tracks/TRuta.h"

namespace {

// Keeps the menu's order, so comparing the result checks the sequence as well as the entries.
std::vector<int> Comandos(const TVectorComandas& lista) {
  std::vector<int> v;
  for (int i = 0; i < lista.Numero(); ++i) v.push_back(lista.Puntero(i)->Comando);
  return v;
}

bool Tiene(const TVectorComandas& lista, int comando) { return lista.Indice_Comando(comando) >= 0; }

class ElementosPocket : public EntornoComandos {
 protected:
  // Gives the view something to show. Without a map it counts as empty and the popup offers at
  // most the full screen entry, so most popup tests start here. It returns void because
  // ASSERT_TRUE requires that.
  void Con_Mapa() {
    auto* mapa = new TMapa(&doc.Cjto_Mapas);
    Calibra_UTM(*mapa, "\\maps\\valle.map", 499000, 4981000, 2000, 10);
    ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(mapa));
    Centra(500000, 4980000, 0.5);
  }
  // The popup at a point, into `lista`; its command numbers.
  std::vector<int> Popup(TPuntoIG punto, TVectorComandas& lista) {
    lista.Vacia();
    lista.Anyade_Comando(999);  // emptied first
    // The menu is built for the stored stylus position, so this has to be set before the call.
    visor->Punto_Lapiz = punto;
    visor->Menu_Contextual(lista, nullptr, 0);
    return Comandos(lista);
  }
  // The text dialog's next opening answers `texto` with OK.
  void Responde_Texto(const char* texto) {
    // Serves one opening of the dialog; a test that opens it several times calls this before each.
    script.on_dialog(125).set_text(ID_PIDE_TEXTO_EDIT, texto).click(plat::kIdOk);
  }
  CarpetaTemporal carpeta;
};

// The order counts, because the popup is compared with the whole list.
const std::vector<int> kZoom = {119, 120, 124, 121, 122};

TEST_F(ElementosPocket, TheZoomAreaGivesTheFiveZoomEntriesWhateverIsUnderTheStylus) {
  Con_Mapa();
  TVolGPS* t = Track(5, 1);
  // With a track selected and edited, a point outside the zoom area yields a menu of its own, so
  // the test can tell the two apart.
  visor->Elemento_Editado = visor->Elemento_Seleccionado = t;
  const TRectIG r = visor->Vista.Retorna_Rect();
  struct Caso {
    int dx, y;  // dx from the right edge
    bool zoom;
  };
  // The area reaches from 95 to 33 pixels left of the right edge and over rows 0 to 15, limits
  // included. The cases at -96, -32 and row 16 are the first ones outside.
  const Caso casos[] = {{-95, 0, true},  {-33, 15, true}, {-60, 8, true},   {-96, 5, false},
                        {-32, 5, false}, {-60, 16, false}, {-120, 5, false}, {-60, 100, false}};
  for (const Caso& c : casos) {
    TVectorComandas lista;
    const std::vector<int> v = Popup(TPuntoIG(r.right + c.dx, r.top + c.y), lista);
    if (c.zoom)
      EXPECT_EQ(v, kZoom) << c.dx << "," << c.y;
    else
      EXPECT_TRUE(!v.empty() && v != kZoom && !Tiene(lista, 999)) << c.dx << "," << c.y;
  }
}

TEST_F(ElementosPocket, AnEmptyViewOffersOnlyLeavingFullScreen) {
  // No map is loaded in this test, and that is what makes the view empty.
  ASSERT_TRUE(visor->Vista_Vacia());
  for (bool completa : {true, false}) {
    visor->Pantalla_Completa = completa;
    TVectorComandas lista;
    EXPECT_EQ(Popup(TPuntoIG(100, 100), lista), completa ? std::vector<int>{128} : std::vector<int>{});
  }
}

TEST_F(ElementosPocket, AddToRouteIsOfferedOnlyWhileEditingARouteWithAFileWaypointSelected) {
  Con_Mapa();
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  // What sets the two waypoints apart is their parent: this one belongs to the active file,
  // `de_ruta` to a route.
  auto* de_fichero = new TBaliza(activas);
  activas->Anyade(de_fichero);
  auto* ruta = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(ruta);
  auto* de_ruta = new TBaliza(ruta);
  ruta->Anyade(de_ruta);
  TVolGPS* track = Track(3, 1);
  struct Caso {
    int modo;
    TElementoGPS* editado;
    TElementoGPS* seleccionado;
    bool ofrecido;
  };
  // The first row meets all the conditions. The others break one each: the pen mode, the edited
  // element, or the selection, which is a route's waypoint, a track or nothing.
  const Caso casos[] = {{LAPIZ_EDITA, ruta, de_fichero, true},   {LAPIZ_NORMAL, ruta, de_fichero, false},
                        {LAPIZ_EDITA, track, de_fichero, false}, {LAPIZ_EDITA, ruta, de_ruta, false},
                        {LAPIZ_EDITA, ruta, track, false},       {LAPIZ_EDITA, ruta, nullptr, false}};
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    visor->Modo_Lapiz = c.modo;
    visor->Elemento_Editado = c.editado;
    visor->Elemento_Seleccionado = c.seleccionado;
    TVectorComandas lista;
    Popup(TPuntoIG(100, 200), lista);
    EXPECT_EQ(Tiene(lista, 456), c.ofrecido) << i;
    if (c.ofrecido) {
      // When offered, the entry comes last in the menu.
      EXPECT_EQ(lista.Puntero(lista.Numero() - 1)->Comando, 456);
    }
  }
  // 456 puts a copy of the waypoint into the edited route.
  visor->Modo_Lapiz = LAPIZ_EDITA;
  visor->Elemento_Editado = ruta;
  visor->Indice_Edicion = 0;
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(456, de_fichero));
  // The route already held `de_ruta`, so the copy makes two, and the file keeps its own waypoint.
  EXPECT_EQ(ruta->Numero(), 2);
  EXPECT_EQ(activas->Numero(), 1);
}

TEST_F(ElementosPocket, DeletingATrackFileAsksAndNoKeepsTrackAndFile) {
  carpeta.escribe("vuelo.trk", "x");
  const DString ruta(carpeta.sistema("vuelo.trk").c_str());
  // No comes first on purpose: it must leave the track and the file in place for the Yes round to
  // delete.
  for (int respuesta : {plat::kIdNo, plat::kIdYes}) {
    // The first round creates the track. The second takes the one left in the document, so the
    // count can drop from 1 to 0.
    TVolGPS* t = doc.Vuelos.Tracks.Numero() ? dynamic_cast<TVolGPS*>(doc.Vuelos.Tracks.Puntero(0)) : Track(3, 1);
    t->Ruta = ruta;
    respuestas = {respuesta};
    cajas.clear();
    EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(758, t));
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_NE(cajas[0].texto.find("vuelo.trk"), std::string::npos) << cajas[0].texto;
    // The question names the file only and must not show the folder it is in.
    EXPECT_EQ(cajas[0].texto.find(carpeta.ruta()), std::string::npos) << "no folder in " << cajas[0].texto;
    EXPECT_EQ(cajas[0].estilo, 0x24u);
    const bool queda = respuesta == plat::kIdNo;
    EXPECT_EQ(doc.Vuelos.Tracks.Numero(), queda ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(carpeta.en("vuelo.trk")), queda);
  }
}

TEST_F(ElementosPocket, RenamingATrackTakesOnlyABareNameInItsFolder) {
  carpeta.escribe("vuelo.trk", "x");
  TVolGPS* t = Track(3, 1);
  const DString ruta(carpeta.sistema("vuelo.trk").c_str());
  // Each name would lead out of the folder or into another one: through "..", either kind of
  // slash, or a drive letter.
  for (const char* nombre : {"../x.trk", "..", "sub\\x.trk", "sub/x.trk", "C:x.trk", "\\tmp\\x.trk"}) {
    // Put back each round, so that every name is tried against the same starting path.
    t->Ruta = ruta;
    Responde_Texto(nombre);
    // A refused name still answers true: the result says that the command was handled, not that
    // the file was renamed.
    EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(759, t));
    EXPECT_STREQ(t->Ruta.Cadena(), ruta.Cadena()) << nombre;
    EXPECT_TRUE(std::filesystem::exists(carpeta.en("vuelo.trk"))) << nombre;
  }
  // This is where "../x.trk" would have ended up.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(carpeta.ruta()).parent_path() / "x.trk"));
  Responde_Texto("nuevo.trk");
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(759, t));
  // The new name is joined to the folder of the old path.
  EXPECT_STREQ(t->Ruta.Cadena(), carpeta.sistema("nuevo.trk").c_str());
}

TEST_F(ElementosPocket, ReversingARouteTheDocumentDoesNotHoldDoesNothing) {
  // Never added to the document, unlike `tenida`. Both get the same points, so being held is the
  // only difference.
  TRuta suelta;
  TRuta* tenida = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(tenida);
  for (TRuta* r : {&suelta, tenida}) {
    r->Anyade_Punto(Punto_UTM(500000, 4980000), "a");
    r->Anyade_Punto(Punto_UTM(500100, 4980000), "b");
  }
  // Answers true although nothing is reversed: "a" is still first, whereas the held route below
  // starts with "b".
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(854, &suelta));
  EXPECT_STREQ(suelta.Baliza(0)->Nombre_Baliza.Cadena(), "a");
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(854, tenida));
  EXPECT_STREQ(tenida->Baliza(0)->Nombre_Baliza.Cadena(), "b");
}

TEST_F(ElementosPocket, AnExceptionIsLoggedWithTheNumberAndThrownOn) {
  auto* ruta = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(ruta);
  // Throws from inside the dialog that command 870 opens, so the exception passes through the
  // command's own handling on its way out.
  script.on_dialog(112).run([](plat::Hwnd) { throw std::runtime_error("form"); });
  EXPECT_THROW(visor->Ejecuta_Comando_Elemento(870, ruta), std::runtime_error);
  // One entry only, ending in the number of the command that failed. The exception must still
  // reach the caller.
  EXPECT_EQ(registro.Con("UEx: ECO-"), std::vector<std::string>{"UEx: ECO-870"});
  // Numbers of its own answer true; others get the controller's answer.
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(757, ruta));
  EXPECT_FALSE(visor->Ejecuta_Comando_Elemento(424242, nullptr));
}

// ---- the maps manager's rows

class ListasMapas : public ElementosPocket {
 protected:
  void SetUp() override {
    ElementosPocket::SetUp();
    Con_Mapa();
    // A fresh index, so the rows listed are just those a test puts in.
    doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  }
  // An index map around the view centre.
  TChartIndex* Indexa(const char* nombre, const char* descripcion, uint8_t remoto = 0) {
    auto* m = Mapa_UTM<TChartIndex>(carpeta.sistema(nombre).c_str(), 499500, 4980500, 1000, 10);
    m->Nombre_Mostrado = descripcion;
    m->Remoto = remoto;
    doc.Indice_Mapas->Inserta_Mapa(m);
    return m;
  }
  // A map file of ours (calibration and picture) around the view centre.
  void Escribe_Mapa(const std::string& nombre) {
    TDibIG dib;
    dib.Crea(40, 40, 24);
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(DString(carpeta.sistema(nombre + ".bmp").c_str()), FJVQ_ESCRITURA | FJVQ_BINARIO));
    dib.Guarda_BMP(f, true);
    f.Cierra();
    carpeta.escribe(nombre + ".imp",
                    "LurmaGPS MAP File\r\n<Header>\r\nProjection=0,UTM,31,N,\r\nCoordinates=0\r\nDatum=WGS 84\r\n"
                    "</Header>\r\n<Map>\r\nBitmap=" + nombre + ".bmp\r\nBitmapWidth=40\r\nBitmapHeight=40\r\n</Map>\r\n"
                    "<Calibration>\r\nP0=0,0,31N,499800,4980200\r\nP1=40,40,31N,500200,4979800\r\n"
                    "P2=40,0,31N,500200,4980200\r\n</Calibration>\r\n");
  }
  // Each row becomes its file name with "+" for loaded or "-" for not loaded, in list order, so
  // one comparison covers content, order and state.
  std::vector<std::string> Filas() {
    VectorP<TElementoGPS> lista(10, 10, false);
    visor->Elementos_Lista(0, lista);
    std::vector<std::string> v;
    for (int i = 0; i < lista.Numero(); ++i) {
      TElementoGPS* e = lista.Puntero(i);
      v.push_back(std::string(Nombre_Fichero(e->Ruta).Cadena()) + ((e->Flags & FLAG_ELEM_CARGADO) ? "+" : "-"));
    }
    return v;
  }
};

TEST_F(ListasMapas, KindZeroListsLoadedMapsThenDescribedUndescribedOtherSourcesThenDEMs) {
  // Inserted in an order unlike the expected one, so the result cannot come from insertion order.
  Indexa("c_otro.imp", "remote", 2);
  Indexa("b_sin.imp", "");
  Indexa("a_desc.imp", "Valley");
  Indexa("valle.map", "already loaded");  // the map set holds its file
  // Gives the loaded map the same path as the last index entry. The file must then be listed once,
  // as the loaded row.
  doc.Cjto_Mapas.Mapas.Puntero(0)->Ruta = carpeta.sistema("valle.map").c_str();
  auto* dem = new TDemIndice;
  dem->Ruta = carpeta.sistema("z.ldem").c_str();
  // Geographic, one degree around the view centre.
  dem->Proyeccion_Dem.Crea_Proyeccion(1);
  dem->Datum = 0;
  // Easting 500000 in UTM zone 31 is 3 degrees east, and northing 4980000 is just short of 45
  // degrees north, so this box surrounds the view centre.
  dem->Rect_Plano.x_min = 2.5;
  dem->Rect_Plano.x_max = 3.5;
  dem->Rect_Plano.y_min = 44.5;
  dem->Rect_Plano.y_max = 45.5;
  doc.Indice_Mapas->Inserta_DEM(dem);
  EXPECT_EQ(Filas(), (std::vector<std::string>{"valle.map+", "a_desc.imp-", "b_sin.imp-", "c_otro.imp-", "z.ldem-"}));
}

TEST_F(ListasMapas, OpeningAnIndexRowLoadsItAsRecentAndALoadedRowCloses) {
  Escribe_Mapa("m");
  TChartIndex* entrada = Indexa("m.imp", "M");
  visor->Abre_Entrada_Lista(0, entrada);
  // The fixture's own map plus the one just opened.
  ASSERT_EQ(doc.Cjto_Mapas.Num_Mapas(), 2);
  TMapa* abierto = doc.Cjto_Mapas.Busca_Mapa_Fichero(DString(carpeta.sistema("m.imp").c_str()));
  ASSERT_NE(abierto, nullptr);
  EXPECT_STREQ(config.Ficheros_Recientes.Entrada(0).Cadena(), carpeta.sistema("m.imp").c_str());
  const std::vector<std::string> filas = Filas();
  ASSERT_GE(filas.size(), 2u);  // the loaded maps first
  // Either place is accepted: what matters is that the new map is among the two loaded ones at the
  // head of the list.
  EXPECT_TRUE(filas[0] == "m.imp+" || filas[1] == "m.imp+") << filas[0] << " " << filas[1];
  // The flag marks the row as loaded, and opening a loaded row closes its map.
  abierto->Flags |= FLAG_ELEM_CARGADO;
  visor->Abre_Entrada_Lista(0, abierto);
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  // Searched by path, because `abierto` must not be used once its map has been closed.
  EXPECT_EQ(doc.Cjto_Mapas.Busca_Mapa_Fichero(DString(carpeta.sistema("m.imp").c_str())), nullptr);
}

TEST_F(ListasMapas, AnIndexRowWhoseFileIsGoneIsReportedAndStaysListed) {
  // Only the index entry is made; no such file is written to the folder.
  Indexa("gone.imp", "Gone");
  cajas.clear();
  visor->Abre_Entrada_Lista(0, doc.Indice_Mapas->Busca_Mapa(DString(carpeta.sistema("gone.imp").c_str())));
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  ASSERT_FALSE(cajas.empty());
  // The user has to learn which file failed, so the name must be in the box. The row stays in the
  // list, and the path must not enter the recent files.
  EXPECT_NE(cajas.back().texto.find("gone.imp"), std::string::npos) << cajas.back().texto;
  EXPECT_EQ(Filas(), (std::vector<std::string>{"valle.map+", "gone.imp-"}));
  EXPECT_TRUE(config.Ficheros_Recientes.Entrada(0).Es_Vacia());
}

}  // namespace
