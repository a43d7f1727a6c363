// Closing everything and the chain of save questions: the question while
// the moving map runs, cancels that leave documents open, the set file of
// the open documents (read back with the set reader), saving and closing
// several elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/documento/TCjtoFicheros.h"
#include "app/visor_movil.h"
#include "tracks/TVolGPS.h"

namespace {

// Each test fills the document with elements backed by real files, queues the answers that the
// message boxes and save questions will get, runs a closing or saving call, and then compares what
// was asked, saved and closed, along with what is left in the document.
class VisorCierre : public EntornoVisor {
 protected:
  void SetUp() override {
    EntornoVisor::SetUp();
    visor->Fichero_Conjunto = DString(entorno.documentos.sistema("default.cjt").c_str());
  }
  // A waypoint file with one waypoint, saved under `nombre` (empty: none,
  // flagged new), modified when asked.
  TBalizas* Balizas(const char* nombre, bool modificado) {
    auto* f = new TBalizas(&doc.Ficheros_Balizas);
    auto* b = new TBaliza(f);
    b->Posicion_Baliza = vista.Punto_UTM(500000, 4980000);
    f->Anyade(b);
    if (*nombre) {
      f->Ruta = DString(entorno.documentos.sistema(nombre).c_str());
      std::ofstream(entorno.documentos.en(nombre)) << "x";
    } else {
      f->Flags |= FLAG_ELEM_NUEVO;
    }
    // Drops any modified mark left by building the element, so that the modificado argument alone
    // decides its state. The new flag is set after this call as well, so an unnamed file is new
    // whatever the call does to the flags.
    f->Borra_Modificado();
    if (*nombre == 0) f->Flags |= FLAG_ELEM_NUEVO;
    if (modificado) f->Marca_Modificado();
    doc.Ficheros_Balizas.Ficheros.Anyade(f);
    return f;
  }
  TVolGPS* Track(const char* nombre) {
    auto* t = new TVolGPS(&doc.Vuelos);
    t->Ruta = DString(entorno.documentos.sistema(nombre).c_str());
    std::ofstream(entorno.documentos.en(nombre)) << "x";
    auto* p = new TPuntVol;
    p->Posicion = vista.Punto_UTM(500000, 4980000);
    t->Anyade_Punto(p);
    doc.Vuelos.Tracks.Anyade(t);
    return t;
  }
  bool Hay_Conjunto() { return std::filesystem::exists(entorno.documentos.en("default.cjt")); }
  std::vector<std::string> Nombres(const VectorP<TStringNomFitx>& lista) {
    std::vector<std::string> r;
    for (int i = 0; i < lista.Numero(); ++i) r.emplace_back(Nombre_Fichero(*lista.Puntero(i)).Cadena());
    return r;
  }
};

TEST_F(VisorCierre, QuittingWhileTheMovingMapRunsAsksAndNoKeepsEverything) {
  Mapa();
  Balizas("a.wpt", true);
  Track("t.trk");
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  // The answer must be queued before Cierra, which asks at once. A No ends the closing before the
  // readers are stopped and before any save question, so preguntados stays empty although a.wpt is
  // modified.
  G().mensajes = {plat::kIdNo};
  EXPECT_FALSE(visor->Cierra(true));
  ASSERT_EQ(G().textos.size(), 1u);
  EXPECT_EQ(G().textos[0], Idioma_Comm.Texto(35).Cadena());
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  EXPECT_TRUE(visor->Acepta_Sentencias);
  EXPECT_TRUE(G().preguntados.empty());
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  EXPECT_FALSE(Hay_Conjunto());
}

TEST_F(VisorCierre, YesThenCancelAtASaveQuestionLeavesTheDocumentsOpenAndTheReadersStopped) {
  Mapa();
  TBalizas* f = Balizas("a.wpt", true);
  Track("t.trk");
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  G().mensajes = {plat::kIdYes};
  // false is a cancel at the save question. The readers were already stopped after the Yes and are
  // not started again, while no document has been closed yet.
  G().preguntas = {false};
  EXPECT_FALSE(visor->Cierra(true));
  ASSERT_EQ(G().preguntados.size(), 1u);
  EXPECT_EQ(G().preguntados[0], f);
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  EXPECT_FALSE(visor->Acepta_Sentencias);
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 1);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);
  EXPECT_FALSE(Hay_Conjunto());
}

TEST_F(VisorCierre, ClosingEverythingWritesTheSetWithoutTracksOnlyWhenAsked) {
  struct Caso {
    bool cargar_ultimos, escribe, esperado;
  } casos[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cargar_ultimos * 10 + c.escribe);
    // The first case writes the set, and its file would make the next two look as if they had
    // written one as well.
    std::filesystem::remove(entorno.documentos.en("default.cjt"));
    config.Windows_Cargar_Ultimos_Objetos.Asigna(c.cargar_ultimos);
    Mapa();
    Balizas("a.wpt", false);
    Track("t.trk");
    EXPECT_TRUE(visor->Cierra(c.escribe));
    EXPECT_EQ(Hay_Conjunto(), c.esperado);
    EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
    EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), 0);
    EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 0);
    if (!c.esperado) continue;
    TCjtoFicheros leido;
    DString error;
    ASSERT_TRUE(Lee_Perfil(leido, visor->Fichero_Conjunto, error)) << error.Cadena();
    // A track was open, yet closing leaves it out of the set. Guarda_Conjunto called directly, as
    // in the next test, does list tracks.
    EXPECT_EQ(leido.Vuelos.Numero(), 0);
    EXPECT_EQ(Nombres(leido.Balizas), std::vector<std::string>{"a.wpt"});
  }
}

TEST_F(VisorCierre, TheSetListsWhatHasAFileOfItsOwn) {
  Mapa("m.imp");
  std::ofstream(entorno.documentos.en("m.imp")) << "x";
  doc.Cjto_Mapas.Mapas.Puntero(0)->Ruta = DString(entorno.documentos.sistema("m.imp").c_str());
  Balizas("", false);  // new: never written
  Balizas("b.wpt", false);
  Track("t.trk");
  TVolGPS* nuevo = Track("n.trk");
  // This track has a path and a file on disk, so the new flag is the one thing that keeps it out
  // of the set.
  nuevo->Flags |= FLAG_ELEM_NUEVO;
  DString error;
  ASSERT_TRUE(visor->Guarda_Conjunto(visor->Fichero_Conjunto, error)) << error.Cadena();
  TCjtoFicheros leido;
  ASSERT_TRUE(Lee_Perfil(leido, visor->Fichero_Conjunto, error)) << error.Cadena();
  EXPECT_EQ(Nombres(leido.Balizas), std::vector<std::string>{"b.wpt"});
  EXPECT_EQ(Nombres(leido.Vuelos), std::vector<std::string>{"t.trk"});
  ASSERT_EQ(leido.Mapas.Numero(), 1);
  EXPECT_STREQ(Nombre_Fichero(leido.Mapas.Puntero(0)->Fichero).Cadena(), "m.imp");
}

TEST_F(VisorCierre, AViewThatShowsNothingWritesNoSet) {
  Balizas("b.wpt", false);
  DString error;
  // No map is loaded here, and an open waypoint file alone is not enough for a set to be written.
  EXPECT_FALSE(visor->Guarda_Conjunto(visor->Fichero_Conjunto, error));
  EXPECT_FALSE(Hay_Conjunto());
}

TEST_F(VisorCierre, SavingEveryWaypointFileHandlesTheLastFirst) {
  TBalizas* a = Balizas("a.wpt", true);
  TBalizas* b = Balizas("b.wpt", true);
  TBalizas* nuevo = Balizas("", true);
  EXPECT_TRUE(visor->Ejecuta_Comando(406));
  // The file without a path goes through the save-as route, and the two with paths are saved in
  // place, b before a. An empty operation stack at the end shows that the chain has run to its
  // end.
  EXPECT_EQ(G().guardados_como, std::vector<TElementoGPS*>{nuevo});
  EXPECT_EQ(G().guardados_en, (std::vector<TElementoGPS*>{b, a}));
  EXPECT_EQ(G().rutas_guardadas[0], entorno.documentos.sistema("b.wpt"));
  EXPECT_TRUE(visor->cerrados.empty());
  EXPECT_EQ(visor->Pila_Operaciones.Numero(), 0);
}

TEST_F(VisorCierre, AFailedSaveGoesOnWithTheNextAndAnEmptyElementIsNotSaved) {
  TBalizas* a = Balizas("a.wpt", true);
  ElementoPrueba vacio_(ELEMENTO_BALIZAS);  // empty: not saved
  vacio_.Ruta = "v.wpt";
  vacio_.Marca_Modificado();
  TElementoGPS* vacio = &vacio_;
  TBalizas* c = Balizas("c.wpt", true);
  G().guarda_bien = false;
  // The list must not delete its elements: vacio_ is a local object, and the document refers to
  // the other two.
  VectorP<TElementoGPS> lista(4, 4, false);
  for (TElementoGPS* e : {static_cast<TElementoGPS*>(a), static_cast<TElementoGPS*>(vacio), static_cast<TElementoGPS*>(c)})
    lista.Anyade(e);
  visor->Guarda_Varios(lista);
  // c is handled first and its save fails, yet a is still tried. The empty element between them is
  // skipped, although it is marked as modified.
  EXPECT_EQ(G().guardados_en, (std::vector<TElementoGPS*>{c, a}));
  EXPECT_TRUE(a->Modificado());
}

TEST_F(VisorCierre, ClosingSeveralAsksOnlyForTheModifiedOnes) {
  // Unmodified elements close without a question. For {false, true} answered with false, element 0
  // closes, element 1 is asked about and stays open, and the result is false. With two modified
  // elements the expected result is false even when both answers are true and cerrados lists every
  // element.
  struct Caso {
    std::vector<bool> modificados;
    std::deque<bool> respuestas;
    bool resultado;
    std::vector<int> preguntados, cerrados;  // indexes into the list
  } casos[] = {
      {{false, false}, {}, true, {}, {1, 0}},
      {{false, true}, {true}, true, {1}, {0, 1}},
      {{false, true}, {false}, false, {1}, {0}},
      // Two modified: the chain asks the last first; a cancel ends it.
      {{true, true, false}, {true, true}, false, {1, 0}, {2, 1, 0}},
      {{true, true}, {false, true}, false, {1}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modificados.size() * 10 + c.respuestas.size());
    // Clears the answers and records of the previous case, which would otherwise add to the lists
    // compared below.
    G() = Guion();
    visor->cerrados.clear();
    std::vector<TElementoGPS*> elementos;
    VectorP<TElementoGPS> lista(4, 4, false);
    for (bool m : c.modificados) {
      // All elements share one file name, so the checks below tell them apart by pointer.
      elementos.push_back(Balizas("x.wpt", m));
      lista.Anyade(elementos.back());
    }
    G().preguntas = c.respuestas;
    EXPECT_EQ(visor->Cierra_Varios(lista), c.resultado);
    std::vector<TElementoGPS*> preguntados, cerrados;
    for (int i : c.preguntados) preguntados.push_back(elementos[i]);
    for (int i : c.cerrados) cerrados.push_back(elementos[i]);
    EXPECT_EQ(G().preguntados, preguntados);
    EXPECT_EQ(visor->cerrados, cerrados);
    EXPECT_EQ(visor->Pila_Operaciones.Numero(), 0);
  }
}

}  // namespace
