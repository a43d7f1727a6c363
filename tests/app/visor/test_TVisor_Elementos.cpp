// The popup command list and the commands on one element: the popup of an
// empty spot, of a waypoint and in edit; the search of the nearest shown
// track point and its segment pass; the segment commands at the stylus
// point; simplifying with the prompt; the signature question; a track from
// a route; closing the other tracks through the chain; elements the
// document no longer holds; the moving object's segment; linked files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/visor_movil.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TFitxCont.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/files/shell_open.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// What the text prompt, the file dialog and the save of the shell saw.
struct Dialogos {
  std::deque<std::string> respuestas;  // none left: Cancel
  std::vector<std::string> preguntas;
  int tipo = -1, modo = -1;
  std::string ruta, titulo;
  bool acepta = true;
  std::vector<std::string> guardados;  // path and point count
};
Dialogos& D() {
  static Dialogos d;
  return d;
}
std::vector<std::string> abiertos;

TGanchosShell Ganchos_Dialogos() {
  TGanchosShell g = Ganchos_Guion();
  g.Pide_Texto = [](const char* pregunta, const char*, DString& texto) {
    D().preguntas.emplace_back(pregunta);
    if (D().respuestas.empty()) return false;
    texto = D().respuestas.front().c_str();
    D().respuestas.pop_front();
    return true;
  };
  g.Dialogo_Fichero = [](int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>*, const char*, int*,
                         TFiltroFichero, void*) {
    D().tipo = tipo;
    D().modo = modo;
    D().ruta = ruta.Cadena();
    D().titulo = titulo ? titulo : "";
    return D().acepta;
  };
  g.Guarda_Elemento = [](void*, TElementoGPS* e) {
    auto* t = dynamic_cast<TVolGPS*>(e);
    D().guardados.push_back(std::string(e->Ruta.Cadena()) + " " + std::to_string(t ? t->Puntos.Numero() : -1));
    return true;
  };
  return g;
}

class VisorElementos : public EntornoVisor {
 protected:
  void SetUp() override {
    EntornoVisor::SetUp();
    D() = Dialogos();
    Pon_Ganchos_Shell(Ganchos_Dialogos());
    abiertos.clear();
    anterior_abridor_ = plat::set_shell_launcher([](const std::string& ruta) {
      abiertos.push_back(ruta);
      return true;
    });
  }
  void TearDown() override {
    plat::set_shell_launcher(anterior_abridor_);
    EntornoVisor::TearDown();
  }
  // A shown track of the document whose points were drawn at the pixels,
  // at the map positions under them.
  TVolGPS* Track(const std::vector<TPuntoIG>& pixeles, const char* nombre = "t.trk") {
    auto* t = new TVolGPS(&doc.Vuelos);
    t->Ruta = DString(entorno.documentos.sistema(nombre).c_str());
    for (const TPuntoIG& p : pixeles) {
      auto* q = new TPuntVol;
      q->Posicion = Bajo(p);
      q->Marca_X = p.x;
      q->Marca_Y = p.y;
      t->Anyade_Punto(q);
    }
    t->Borra_Modificado();
    doc.Vuelos.Anyade(t);
    return t;
  }
  std::vector<int32_t> Comandos(const TVectorComandas& lista) {
    std::vector<int32_t> r;
    for (int i = 0; i < lista.Numero(); ++i) r.push_back(lista.Puntero(i)->Comando);
    return r;
  }
  std::string Fichero(const std::string& nombre) {
    std::ofstream(entorno.documentos.en(nombre)) << "x";
    return entorno.documentos.sistema(nombre);
  }
  plat::ShellLauncher anterior_abridor_ = nullptr;
};

TEST_F(VisorElementos, ThePopupOfAnEmptySpot) {
  TVectorComandas lista;
  lista.Anyade_Comando(999);
  visor->Menu_Contextual(lista, nullptr, 0);
  EXPECT_TRUE(Comandos(lista).empty());  // an empty view offers nothing
  Mapa();
  visor->Menu_Contextual(lista, nullptr, 0);
  EXPECT_EQ(Comandos(lista), (std::vector<int32_t>{-1, 352, 351, 10, 805, 235, 128, 10, 329}));
  const TItemComanda* nuevo = lista.Puntero(0);
  EXPECT_STREQ(nuevo->Titulo.Cadena(), (std::string(Idioma_Windows.Nuevo->Texto.Cadena()) + "..").c_str());
  ASSERT_NE(nuevo->Sublista, nullptr);
  EXPECT_EQ(Comandos(*nuevo->Sublista), (std::vector<int32_t>{450, 868, 2214}));
  // In edit: no 868, 651 after 352, no 329.
  visor->Menu_Contextual(lista, nullptr, TVisor_LurmaGPS_Comun::MENU_EN_EDICION);
  EXPECT_EQ(Comandos(lista), (std::vector<int32_t>{-1, 352, 651, 351, 10, 805, 235, 128, 10}));
  EXPECT_EQ(Comandos(*lista.Puntero(0)->Sublista), (std::vector<int32_t>{450, 2214}));
}

TEST_F(VisorElementos, ThePopupOfAnElementEndsWithItsOwnEntries) {
  Mapa();
  TBalizas* f = doc.Retorna_Balizas_Activas();
  auto* b = new TBaliza(f);
  f->Anyade(b);
  TVectorComandas propios, lista;
  b->Comandos_Menu(propios, 1, 0, -1);
  visor->Menu_Contextual(lista, b, TVisor_LurmaGPS_Comun::MENU_EN_EDICION);
  std::vector<int32_t> esperado{-1, 352, 651, 351, 10, 805, 235, 128, 10};
  for (int32_t c : Comandos(propios)) esperado.push_back(c);
  EXPECT_EQ(Comandos(lista), esperado);
  EXPECT_EQ(Comandos(*lista.Puntero(0)->Sublista), (std::vector<int32_t>{868, 2214}));
  // A track: 805, then its own; only the element: its own, even in an empty view.
  TVolGPS* t = Track({TPuntoIG(10, 10)});
  TVectorComandas del_track;
  t->Comandos_Menu(del_track, 0, 0, -1);
  visor->Menu_Contextual(lista, t, 0);
  esperado = {805};
  for (int32_t c : Comandos(del_track)) esperado.push_back(c);
  EXPECT_EQ(Comandos(lista), esperado);
  doc.Cjto_Mapas.Vacia();
  TVectorComandas solo;
  t->Comandos_Menu(solo, 0, 1, -1);
  visor->Menu_Contextual(lista, t, TVisor_LurmaGPS_Comun::MENU_SOLO_ELEMENTO);
  EXPECT_EQ(Comandos(lista), Comandos(solo));
}

TEST_F(VisorElementos, TheNearestTrackPointAndTheSegmentPass) {
  struct Caso {
    TPuntoIG punto;
    bool unido;  // the second point's line flag
    double distancia;
    int indice;
  } casos[] = {
      {TPuntoIG(5, 5), true, 10, 0},    // 10 px: the point, no segment pass
      {TPuntoIG(5, 6), true, 6, 1},     // 11 px: the segment to point 1 is nearer
      {TPuntoIG(5, 6), false, 11, 0},   // without its line the segment is not searched
      {TPuntoIG(50, 30), true, 30, 1},  // far from both points, 30 px from the segment
      {TPuntoIG(100, 0), true, 0, 1},
  };
  double d;
  int v, i;
  visor->Busca_Punto_Vuelo(TPuntoIG(5, 5), d, v, i);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(i, -1);
  Track({TPuntoIG(200, 200)})->Flags &= ~FLAG_ELEM_VISIBLE;  // hidden: never found
  TVolGPS* t = Track({TPuntoIG(0, 0), TPuntoIG(100, 0)});
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.punto.x << "," << c.punto.y << " " << c.unido);
    t->Puntos[1].Unido = c.unido ? 1 : 0;
    visor->Busca_Punto_Vuelo(c.punto, d, v, i);
    EXPECT_DOUBLE_EQ(d, c.distancia);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(i, c.indice);
  }
}

TEST_F(VisorElementos, ASegmentOfMoreThanTwoPointsIsOfferedAsANewTrack) {
  TVolGPS* corto = Track({TPuntoIG(0, 0), TPuntoIG(10, 0)}, "corto.trk");
  visor->Punto_Lapiz = TPuntoIG(0, 0);
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(788, corto));
  EXPECT_EQ(D().tipo, -1);  // two points: nothing offered
  TVolGPS* t = Track({TPuntoIG(0, 50), TPuntoIG(10, 50), TPuntoIG(20, 50), TPuntoIG(30, 50)}, "vuelo.trk");
  visor->Punto_Lapiz = TPuntoIG(20, 50);
  D().acepta = false;
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(788, t));
  EXPECT_EQ(D().tipo, 0);
  EXPECT_EQ(D().modo, 3);
  EXPECT_EQ(D().titulo, Idioma_Menu.Texto(93).Cadena());
  EXPECT_EQ(D().ruta, entorno.documentos.sistema("vuelo") + "_subtrack.TRK");
  EXPECT_TRUE(D().guardados.empty());  // refused: not saved
  D().acepta = true;
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(788, t));
  EXPECT_EQ(D().guardados, std::vector<std::string>{D().ruta + " 4"});
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 2);  // not added to the document
  EXPECT_FALSE(t->Modificado());
}

TEST_F(VisorElementos, SimplifyingUsesAtLeastThreeMetresAndTheDefaultForNoNumber) {
  struct Caso {
    const char* respuesta;  // null: Cancel
    int puntos;
  } casos[] = {{"1", 4}, {"3", 4}, {"abc", 2}, {"", 2}, {"1.5e3", 2}, {nullptr, 5}, {"-7", 4}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta ? c.respuesta : "Cancel");
    // Off the line by 2 m and 5 m; the middle point 3.33 m off the first chord.
    auto* t = new TVolGPS(&doc.Vuelos);
    for (auto [este, norte] : {std::pair{500000, 4980000}, {500100, 4980002}, {500200, 4980000}, {500300, 4980005},
                               {500400, 4980000}}) {
      auto* p = new TPuntVol;
      p->Posicion = vista.Punto_UTM(este, norte);
      t->Anyade_Punto(p);
    }
    doc.Vuelos.Anyade(t);
    D().respuestas.clear();
    if (c.respuesta) D().respuestas.push_back(c.respuesta);
    D().preguntas.clear();
    EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(754, t));
    EXPECT_EQ(D().preguntas, std::vector<std::string>{Idioma_Rutas.Texto(36).Cadena()});
    EXPECT_EQ(t->Puntos.Numero(), c.puntos);
  }
}

TEST_F(VisorElementos, ASignedTrackAsksBeforeItChanges) {
  TVolGPS* t = Track({TPuntoIG(0, 0), TPuntoIG(10, 0), TPuntoIG(20, 0), TPuntoIG(30, 0), TPuntoIG(40, 0)});
  t->Texto_Firma = "GABC";  // another maker's record: state 2
  ASSERT_EQ(t->Estado_Firma(), 2);
  visor->Punto_Lapiz = TPuntoIG(20, 0);
  G().mensajes = {plat::kIdNo};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(768, t));
  EXPECT_EQ(t->Puntos.Numero(), 5);
  EXPECT_EQ(t->Estado_Firma(), 2);
  ASSERT_EQ(G().textos.size(), 1u);
  EXPECT_NE(G().textos[0].find(Idioma_Vuelos.Texto(124).Cadena()), std::string::npos);
  G().mensajes = {plat::kIdYes};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(768, t));
  EXPECT_EQ(t->Puntos.Numero(), 6);  // split: the point starts a new segment
  EXPECT_EQ(t->Estado_Firma(), 0);   // the signature given up
  // Unsigned: no question.
  G().textos.clear();
  EXPECT_TRUE(visor->Permite_Editar(t, false));
  EXPECT_TRUE(G().textos.empty());
}

TEST_F(VisorElementos, ATrackFromARouteIsNewAndModified) {
  auto* r = new TRuta(&doc.Rutas);
  r->Ruta = DString(entorno.documentos.sistema("paseo.rte").c_str());
  r->Anyade_Punto(vista.Punto_UTM(500000, 4980000), "a");
  r->Anyade_Punto(vista.Punto_UTM(501000, 4980000), "b");
  doc.Rutas.Rutas.Anyade(r);
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(861, r));
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  auto* t = dynamic_cast<TVolGPS*>(doc.Vuelos.Tracks.Puntero(0));
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->Ruta.Cadena(), "Track from paseo.trk");
  EXPECT_TRUE(t->Flags & FLAG_ELEM_NUEVO);
  EXPECT_TRUE(t->Modificado());
  EXPECT_GE(t->Puntos.Numero(), 2);
  // Once more: a track of that name is loaded already, nothing is added.
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(861, r));
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
}

TEST_F(VisorElementos, ClosingTheOtherTracksChainsTheQuestions) {
  TVolGPS* a = Track({TPuntoIG(0, 0)}, "a.trk");
  TVolGPS* b = Track({TPuntoIG(0, 0)}, "b.trk");
  TVolGPS* c = Track({TPuntoIG(0, 0)}, "c.trk");
  TVolGPS* d = Track({TPuntoIG(0, 0)}, "d.trk");
  a->Marca_Modificado();
  c->Marca_Modificado();
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(786, b));
  EXPECT_EQ(G().preguntados, (std::vector<TElementoGPS*>{a, c}));
  EXPECT_EQ(visor->cerrados, (std::vector<TElementoGPS*>{d, a, c}));
  EXPECT_EQ(visor->Pila_Operaciones.Numero(), 0);
  // A cancel ends the chain with the rest left open.
  visor->cerrados.clear();
  G().preguntados.clear();
  G().preguntas = {false};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(786, b));
  EXPECT_EQ(G().preguntados, std::vector<TElementoGPS*>{a});
  EXPECT_EQ(visor->cerrados, std::vector<TElementoGPS*>{d});
  EXPECT_EQ(visor->Pila_Operaciones.Numero(), 0);
}

TEST_F(VisorElementos, AnElementTheDocumentNoLongerHoldsIsLeftAlone) {
  Mapa();
  TVolGPS ajeno;
  for (int k = 0; k < 5; ++k) {
    auto* p = new TPuntVol;
    p->Posicion = Bajo(TPuntoIG(10 * k, 0));
    ajeno.Anyade_Punto(p);
  }
  ajeno.Marca_Modificado();
  TBalizas ajenas;
  auto* baliza = new TBaliza(&ajenas);
  ajenas.Anyade(baliza);
  TRuta ruta_ajena;
  ruta_ajena.Anyade_Punto(vista.Punto_UTM(500000, 4980000), "a");
  TMapa mapa_ajeno;
  visor->Punto_Lapiz = TPuntoIG(20, 0);
  G().mensajes = {plat::kIdYes, plat::kIdYes, plat::kIdYes};
  const int comandos[] = {123, 150, 280, 285, 286, 355, 357, 358, 361, 367, 368, 374, 375, 403, 452, 453, 454,
                          580, 581, 582, 650, 654, 750, 752, 753, 754, 756, 768, 769, 786, 788, 852, 853, 855,
                          860, 861, 866, 2206, 2207, 2209, 2215};
  TElementoGPS* elementos[] = {&ajeno, baliza, &ajenas, &ruta_ajena, &mapa_ajeno};
  const int mapas = doc.Cjto_Mapas.Num_Mapas();
  for (TElementoGPS* e : elementos)
    for (int comando : comandos) {
      SCOPED_TRACE(testing::Message() << comando << " on type " << static_cast<int>(e->Tipo));
      EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(comando, e));
    }
  EXPECT_EQ(ajeno.Puntos.Numero(), 5);
  EXPECT_EQ(ajenas.Numero(), 1);
  EXPECT_EQ(ruta_ajena.Balizas.Numero(), 1);
  EXPECT_TRUE(G().textos.empty());
  EXPECT_TRUE(G().preguntados.empty());
  EXPECT_TRUE(G().guardados_en.empty());
  EXPECT_TRUE(G().guardados_como.empty());
  EXPECT_TRUE(D().preguntas.empty());
  EXPECT_TRUE(D().guardados.empty());
  EXPECT_TRUE(visor->cerrados.empty());
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), mapas);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  // Not an element command: the plain table's answer.
  EXPECT_FALSE(visor->Ejecuta_Comando_Elemento(2508, &ajeno));
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(2501, &ajeno));
  EXPECT_FALSE(visor->Ejecuta_Comando_Elemento(754, nullptr));
}

TEST_F(VisorElementos, DeletingTheSegmentOfAMovingObjectGoesThroughIt) {
  TDatosMovilMovingMap& m = *doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(0, DString()));
  TVolGPS* t = Track_De_Prueba(m);
  for (int k = 0; k < 6; ++k) {
    auto* p = new TPuntVol;
    p->Posicion = vista.Punto_UTM(500000 + 10 * k, 4980000);
    t->Anyade_Punto(p);
  }
  t->Divide_Tramo(3);  // segments 0-3 and 4-6 (a copy of point 3 starts it)
  ASSERT_EQ(t->Puntos.Numero(), 7);
  visor->Punto_Lapiz = TPuntoIG(-500, -500);  // no track point near: no search
  G().mensajes = {plat::kIdNo};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(769, &m));
  EXPECT_EQ(t->Puntos.Numero(), 7);
  EXPECT_EQ(G().textos, std::vector<std::string>{Idioma_Vuelos.Texto(215).Cadena()});
  G().mensajes = {plat::kIdYes};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(769, &m));
  // The recorded segment went; recording goes on in a new one from its last point.
  ASSERT_EQ(t->Puntos.Numero(), 5);
  EXPECT_EQ(t->Puntos[4].Posicion.Distancia(vista.Punto_UTM(500050, 4980000), 0), 0.0);
  EXPECT_EQ(t->Inicio_Tramo(4), 4);
}

TEST_F(VisorElementos, LinkedFilesBySoundPictureAndDocument) {
  TBalizas* f = doc.Retorna_Balizas_Activas();
  auto* b = new TBaliza(f);
  f->Anyade(b);
  b->Crea_Lista_Fitx();
  TListaFitxCont* lista = b->Lista_Fitx();
  ASSERT_NE(lista, nullptr);
  const std::string sonido = Fichero("s.wav"), foto = Fichero("f.jpg"), nota = Fichero("n.pdf");
  lista->Anyade(DString(sonido.c_str()), DString(), FITX_SONIDO);
  lista->Anyade(DString(foto.c_str()), DString(), FITX_IMAGEN);
  lista->Anyade(DString(nota.c_str()), DString(), FITX_DOCUMENTO);
  // One by index.
  visor->Abre_Fichero_Asociado(b, lista, 0, 1);
  EXPECT_EQ(visor->avisos, std::vector<std::string>{foto});
  visor->Abre_Fichero_Asociado(b, lista, 0, 2);
  EXPECT_EQ(abiertos.size(), 1u);
  visor->Abre_Fichero_Asociado(b, lista, 0, 3);  // past the end: nothing
  visor->Abre_Fichero_Asociado(b, lista, 0, 0);
  EXPECT_EQ(Sonidos(1).size(), 1u);
  // Its own files: with kind 6 only the sound.
  visor->avisos.clear();
  abiertos.clear();
  visor->Abre_Fichero_Asociado(b, lista, FITX_DOCUMENTO, -1);
  EXPECT_TRUE(visor->avisos.empty());
  EXPECT_TRUE(abiertos.empty());
  EXPECT_EQ(Sonidos(2).size(), 2u);
  // Command 150 on the waypoint in edit: every own file; with a name, that one.
  visor->Elemento_Editado = b;
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(150, b));
  EXPECT_EQ(visor->avisos, std::vector<std::string>{foto});
  EXPECT_EQ(abiertos.size(), 1u);
  EXPECT_EQ(Sonidos(3).size(), 3u);
  visor->avisos.clear();
  visor->Abre_Ficheros_Baliza(b, DString("F.JPG"));
  EXPECT_EQ(visor->avisos, std::vector<std::string>{foto});
  visor->Abre_Ficheros_Baliza(b, DString("otro.jpg"));
  EXPECT_EQ(visor->avisos.size(), 1u);
}

TEST_F(VisorElementos, AMessageToAMovingObjectIsAskedAndKeptNowhere) {
  TDatosMovilMovingMap& m = *doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(0, DString()));
  D().respuestas = {"hola"};
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(285, &m));
  ASSERT_EQ(D().preguntas.size(), 1u);
  EXPECT_EQ(D().preguntas[0].rfind("Introduzca mensaje a enviar a ", 0), 0u);
}

}  // namespace
