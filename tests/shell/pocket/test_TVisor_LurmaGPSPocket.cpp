// The application object: construction, the small overrides, the start-up
// work, closing elements and the field editors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/documento/TCjtoFicheros.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "elements/TBaliza.h"
#include "entorno_pocket.h"
#include "platform/carpeta_temporal.h"
#include "platform/dialogs/ui_script.h"
#include "platform/system/thread.h"
#include "tracks/TRuta.h"

namespace {

// Adds nothing to EntornoPocket but a suite name. The two fixtures further down derive from it, so
// a member added here reaches their tests too.
class VisorPocket : public EntornoPocket {};

TEST_F(VisorPocket, IsTheApplicationElementLinkedWithTheDocumentAndTheView) {
  EXPECT_EQ(visor->Tipo, ELEMENTO_APLICACION);
  EXPECT_TRUE(visor->Visible());
  EXPECT_EQ(visor->Datos, &doc);
  // The document is not given the application object itself but its part Aplicacion_Documento,
  // while the way back, Datos, points at the whole document.
  EXPECT_EQ(doc.Aplicacion, &visor->Aplicacion_Documento);
  EXPECT_EQ(visor->Interfaz_Vista, &visor->Vista);
  // The cast gives the address of the TPropietarioVista base inside the object, which is the form
  // in which the view keeps its owner.
  EXPECT_EQ(visor->Vista.propietario, static_cast<TPropietarioVista*>(visor.get()));
  EXPECT_TRUE(visor->Actividad_Reciente);
  EXPECT_EQ(visor->Modo_Lapiz, LAPIZ_NORMAL);
  EXPECT_EQ(std::string(visor->Fichero_Conjunto.Cadena()), entorno.programa.sistema("default.cjt"));
  DString nombre;
  visor->Nombre(nombre);
  EXPECT_STREQ(nombre.Cadena(), "ZarazERI:1");

  // The children: map set, tracks, waypoint files, routes (not the DEMs).
  VectorP<TElementoGPS> hijos(4, 4, false);
  visor->Anyade_Hijos(hijos);
  ASSERT_EQ(hijos.Numero(), 4);
  EXPECT_EQ(hijos.Puntero(0), &doc.Cjto_Mapas);
  EXPECT_EQ(hijos.Puntero(1), &doc.Vuelos);
  EXPECT_EQ(hijos.Puntero(2), &doc.Ficheros_Balizas);
  EXPECT_EQ(hijos.Puntero(3), &doc.Rutas);
  // Num_Hijos() answers 1 although Anyade_Hijos has just handed over four, so it is no count of
  // that list.
  EXPECT_EQ(visor->Num_Hijos(), 1);
}

TEST_F(VisorPocket, VersionWords) {
  EXPECT_EQ(visor->Retorna_Version_Programa(), 272);
  uint32_t version = 0, extra = 0;
  visor->Retorna_Palabra_Version(version, extra);
  // The program version fills the upper 16 bits and the letter the low ones: 272 is 0x110 and 'e'
  // is 0x65, which gives 0x01100065.
  EXPECT_EQ(version, (272u << 16) + 'e');  // the letter after the build text's second '.'
  EXPECT_EQ(extra, 0x10000000u);
  EXPECT_TRUE(visor->Existe_DLL_Zlib());
}

TEST_F(VisorPocket, MemoryFieldIsInKilobytes) {
  TValCampo v;
  ASSERT_TRUE(visor->Retorna_Val_Campo_Global(831, v, 0, 0));
  const std::string texto = v.texto.Cadena();
  // Without this stop a text shorter than three characters would make size() - 3 wrap round, and
  // substr would throw instead of the test failing plainly.
  ASSERT_GE(texto.size(), 3u);
  EXPECT_EQ(texto.substr(texto.size() - 3), " kB");
  EXPECT_FALSE(visor->Retorna_Val_Campo_Global(832, v, 0, 0));
  // The same v still held the text of field 831, so a refused field also empties the text it was
  // given.
  EXPECT_TRUE(v.texto.Es_Vacia());
}

TEST_F(VisorPocket, ASecondErrorWhileTheBoxIsOpenOnlyPostsTheRefresh) {
  dentro_de_caja = [&] {
    dentro_de_caja = nullptr;
    visor->Muestra_Error("second");
  };
  visor->Muestra_Error("first");
  ws->pump_until_idle();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].texto, "first");
  EXPECT_EQ(cajas[0].titulo, "ZarazERI:1");
  EXPECT_EQ(cajas[0].estilo, plat::kMbIconStop);
  // Each of the two errors posts its refresh to the main window, the one without a box included:
  // two messages against one box.
  EXPECT_EQ(De(principal, MSG_REFRESCA_PANEL).size(), 2u);
  // Once closed, the next error shows again.
  visor->Muestra_Error("third");
  EXPECT_EQ(cajas.size(), 2u);
}

TEST_F(VisorPocket, TheMovingMapCommandTogglesAndWaitsForTheReplay) {
  Puerto_Simulado();
  visor->Inicia_Moving_Map();
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  // The setting for animated extrapolation is not touched here; the next test switches it on and
  // gets true.
  EXPECT_FALSE(visor->Animar_Extrapolacion);
  ws->pump_until_idle();
  EXPECT_FALSE(De(ventana_vista, MSG_REFRESCA_VISTA).empty());
  visor->Inicia_Moving_Map();
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));

  // A replay running or paused: the request does nothing.
  config.Puertos.Retorna_Puerto(0).Puerto = -100;
  Track(10, 5);
  // The replay needs a track to run on, hence the one made just before. The test stops here if it
  // does not start, as the checks below would then say nothing about a replay.
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  visor->Inicia_Moving_Map();
  // The channel was off before the request, so a request that got through would have switched it
  // on. False here means it was dropped, and the state below shows the replay untouched.
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_REPRODUCIENDO);
  visor->Pausa_Reproduccion();
  ASSERT_EQ(visor->Estado_Simulacion(), SIM_PAUSADA);
  visor->Inicia_Moving_Map();
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_PAUSADA);
}

TEST_F(VisorPocket, AnimatedExtrapolationStartsTheTimerWithTheMovingMap) {
  Puerto_Simulado();
  // Set before the moving map starts: the start then sets Animar_Extrapolacion and arms the
  // simulation timer by itself, with no call to Inicia_Timer here.
  config.TiempoReal_Animate_Extrapolating.Asigna(1);
  visor->Inicia_Moving_Map();
  EXPECT_TRUE(visor->Animar_Extrapolacion);
  EXPECT_EQ(visor->Timer_Activo, TIMER_SIMULACION);
  visor->Para_Moving_Map_Pocket();
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
}

TEST_F(VisorPocket, StartingTheTimerTwiceKeepsOneTimerAndTheFirstTick) {
  reloj.set_tick(1000);
  EXPECT_TRUE(visor->Inicia_Timer());
  reloj.set_tick(1150);
  EXPECT_TRUE(visor->Inicia_Timer());
  EXPECT_EQ(visor->Timer_Activo, TIMER_SIMULACION);
  // The second call, 150 ms later, also answers true but leaves the first tick in place: 1000, not
  // 1150.
  EXPECT_EQ(visor->Tick_Anterior, 1000u);
  // One timer: a period gives one WM_TIMER (the tick then stops it, there
  // being nothing to animate).
  Avanza(PERIODO_TIMER_SIMULACION);
  EXPECT_EQ(De(ventana_vista, plat::kWmTimer).size(), 1u);
  EXPECT_EQ(visor->Timer_Activo, 0u);
}

// Puts two files on disk before each test: a small track, and the default set that names it.
// Inicio_Diferido then has something to open either way, and the tests tell the two apart by
// whether the set file is still there afterwards.
class InicioDiferido : public VisorPocket {
 protected:
  void SetUp() override {
    // The base goes first, because the steps below use the environment's folders and visor.
    VisorPocket::SetUp();
    // A local track that serves only to write the file. The document itself holds no track yet, so
    // the counts in the tests show what the start opened.
    TVolGPS t;
    for (int i = 0; i < 3; ++i) {
      auto* p = new TPuntVol;
      p->Posicion = Punto_UTM(500100 + 10 * i, 4979900);
      t.Anyade_Punto(p);
    }
    DString error;
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without its
    // track file. The error text is added to the message.
    ASSERT_EQ(t.Guarda_Como(Ruta_Track(), error, nullptr), 1) << error.Cadena();
    Escribe_Conjunto();
  }
  // sistema() gives the path as the program spells it, en() the path as the host's file functions
  // take it; the tests need both for the same file.
  DString Ruta_Track() const { return DString(entorno.documentos.sistema("t.trk").c_str()); }
  // The default set, naming the track.
  void Escribe_Conjunto() {
    TCjtoFicheros c;
    c.Vuelos.Anyade(new TStringNomFitx(Ruta_Track()));
    DString error;
    // ASSERT leaves only this helper. In SetUp that is enough, being the last step there, but a
    // test that calls the helper runs on after a failure.
    ASSERT_TRUE(Guarda_Perfil(c, visor->Fichero_Conjunto, error)) << error.Cadena();
  }
  // Looks on the disk rather than asking the program, since the deletion of the file is what the
  // tests want to see.
  bool Existe_Conjunto() { return std::filesystem::exists(entorno.programa.en("default.cjt")); }
};

TEST_F(InicioDiferido, ACommandLineOfOptionsOpensTheDefaultSetAndDeletesIt) {
  // The cast is needed because all elements of a braced list in a range for must have one type,
  // and a bare nullptr has its own.
  for (const char16_t* linea : {static_cast<const char16_t*>(nullptr), u"", u"/start"}) {
    SCOPED_TRACE(linea ? std::string(DString(linea).Cadena()) : "null");
    // Each round starts from no tracks and an existing set. The first finds the set from SetUp;
    // later ones must write it again, as the round before had it deleted.
    doc.Vuelos.Tracks.Vacia();
    if (!Existe_Conjunto()) Escribe_Conjunto();
    visor->Inicio_Diferido(linea);
    EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
    EXPECT_FALSE(Existe_Conjunto());
  }
}

TEST_F(InicioDiferido, AFileOnTheCommandLineOpensAloneAndTheSetStays) {
  const TCadenaW linea(Ruta_Track().Cadena());
  // Switched off first, so that the true at the end can only come from Inicio_Diferido.
  visor->Acepta_Sentencias = false;
  visor->Inicio_Diferido(linea.Cadena());
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_TRUE(Existe_Conjunto());
  EXPECT_TRUE(visor->Acepta_Sentencias);
}

// Every absolute path here begins with '/', as the program's options do: a
// command line naming an existing file is that file; "/reloadmenu" and other
// option texts name none and stay options.
TEST_F(InicioDiferido, AnAbsolutePathOfAnExistingFileOpensAsAFile) {
  const std::string nativa = entorno.documentos.en("t.trk");
  // The point of the test is a path that looks like an option. Where native paths began otherwise
  // it would prove nothing, so it stops.
  ASSERT_EQ(nativa[0], '/');
  const TCadenaW linea(nativa.c_str());
  visor->Inicio_Diferido(linea.Cadena());
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_TRUE(Existe_Conjunto());
  doc.Vuelos.Tracks.Vacia();
  // The set is still on disk because the first start opened a file of its own. With the tracks
  // emptied, the 1 below can only come from the set.
  visor->Inicio_Diferido(u"/reloadmenu");
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 1);  // the default set's track
  EXPECT_FALSE(Existe_Conjunto());
}

// A path too long for the system is still a path, not an option: it is
// refused in words, and the default set stays for the next start.
TEST_F(InicioDiferido, APathTooLongForTheSystemIsRefusedInWords) {
  // The last part has 304 characters, more than the 255 bytes usual file systems allow for a name,
  // so the lookup fails with an error of its own and not with a plain "not found".
  const std::string larga = entorno.documentos.en(std::string(300, 'x') + ".gpx");
  const TCadenaW linea(larga.c_str());
  visor->Inicio_Diferido(linea.Cadena());
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  EXPECT_TRUE(Existe_Conjunto());
  ASSERT_EQ(cajas.size(), 1u);
  // The message joins the path as it was given and the system's words for the error.
  EXPECT_EQ(cajas[0].texto, "Cannot open " + larga + ": File name too long");
}

// Several arguments arrive joined by blanks: each run of words naming an
// existing file is one file (a name with blanks stays whole), the rest is
// handed on as it stands, so that a missing file is still told.
TEST(FicherosLinea, EachExistingFileOfTheJoinedArgumentsIsOne) {
  CarpetaTemporal carpeta;
  // The content is a mere "x", so the split can go only by whether a file exists. falta.map is
  // named below but never written.
  for (const char* n : {"a.trk", "b c.map", "d.cjt"}) std::ofstream(carpeta.en(n)) << "x";
  const std::string a = carpeta.en("a.trk"), bc = carpeta.en("b c.map"), d = carpeta.en("d.cjt"),
                    falta = carpeta.en("falta.map");
  const struct {
    std::string linea;
    std::vector<std::string> ficheros;
  } casos[] = {
      {a, {a}},
      {bc, {bc}},
      {d + " " + a, {d, a}},
      {d + " " + bc + " " + a, {d, bc, a}},
      {a + " " + falta, {a, falta}},
      {falta, {falta}},
  };
  // In the fourth case the line holds the words d.cjt, b, c.map and a.trk, the first, second and
  // last with their folder. No file is called b, but b and c.map joined by their blank name one,
  // so three files come out, in the order of the line.
  for (const auto& c : casos) {
    Vector<DString> ficheros(4, 4);
    Ficheros_Linea(DString(c.linea.c_str()), ficheros);
    std::vector<std::string> vistos;
    // Copied into a plain vector so that one comparison covers number, order and spelling, and a
    // failure prints the whole list.
    for (int i = 0; i < ficheros.Numero(); ++i) vistos.push_back(ficheros[i].Cadena());
    EXPECT_EQ(vistos, c.ficheros) << c.linea;
  }
}

// Two files named by absolute paths (the arguments joined by a blank) both
// open: the line is no option although it begins with '/'.
TEST_F(InicioDiferido, SeveralAbsolutePathsOpenEachFile) {
  const std::string otra = entorno.documentos.en("u.trk");
  // A copy of the first track, so that both names lead to a file that loads.
  std::filesystem::copy_file(entorno.documentos.en("t.trk"), otra);
  const std::string linea = entorno.documentos.en("t.trk") + " " + otra;
  ASSERT_EQ(linea[0], '/');
  const TCadenaW ancha(linea.c_str());
  visor->Inicio_Diferido(ancha.Cadena());
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 2);
  EXPECT_TRUE(Existe_Conjunto());
}

TEST_F(InicioDiferido, TheSettingsDecideTheSetAndTheMovingMap) {
  // With this setting off, an option line such as "/x" no longer opens the default set, and a set
  // that was not opened is not deleted either.
  config.Windows_Cargar_Ultimos_Objetos.Asigna(false);
  config.Puertos.Com_ActivateMovingMap_at_Start.Asigna(true);
  Puerto_Simulado();
  visor->Acepta_Sentencias = false;
  visor->Inicio_Diferido(u"/x");
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  EXPECT_TRUE(Existe_Conjunto());
  // Sentences are accepted again even though this start opened nothing.
  EXPECT_TRUE(visor->Acepta_Sentencias);
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
}

TEST_F(VisorPocket, ClosingARoutePointMovesTheEditIndexBack) {
  // The route gets eight points, and the edit index stands at 5 when one before it is closed.
  auto* ruta = new TRuta(&doc.Rutas);
  for (int i = 0; i < 8; ++i) {
    auto* b = new TBaliza(ruta);
    b->Posicion_Baliza = Punto_UTM(500000 + 100 * i, 4980000);
    ruta->Anyade(b);
  }
  doc.Rutas.Anyade(ruta);
  TBaliza* tercero = ruta->Baliza(3);
  visor->Elemento_Editado = ruta;
  visor->Indice_Edicion = 5;
  EXPECT_TRUE(visor->Cierra_Elemento(tercero));
  EXPECT_EQ(ruta->Numero(), 7);
  // The index falls from 5 to 2, not to the 4 that allowing for one lost point would give. Code
  // that edits on after a close must read it again.
  EXPECT_EQ(visor->Indice_Edicion, 2);
  EXPECT_TRUE(ruta->Modificado());
  // A point after the edit index leaves it alone.
  EXPECT_TRUE(visor->Cierra_Elemento(ruta->Baliza(6)));
  EXPECT_EQ(visor->Indice_Edicion, 2);
}

// Three things the document does not own are tried: a track, a loose waypoint and null. The first
// two live on the stack, so the refusal has to come before anything is deleted.
TEST_F(VisorPocket, ClosingAnElementTheDocumentDoesNotHoldChangesNothing) {
  TVolGPS ajeno;
  TBaliza suelta(nullptr);
  TVistaIDCgps antes, despues;
  // The view is saved before and after, because a refused close must not move or rescale it.
  visor->Vista.Guarda_Vista_En(antes);
  visor->Elemento_Seleccionado = &ajeno;
  EXPECT_FALSE(visor->Cierra_Elemento(&ajeno));
  EXPECT_FALSE(visor->Cierra_Elemento(&suelta));
  EXPECT_FALSE(visor->Cierra_Elemento(nullptr));
  visor->Vista.Guarda_Vista_En(despues);
  EXPECT_EQ(antes.escala, despues.escala);
  EXPECT_EQ(antes.origen.x, despues.origen.x);
  EXPECT_EQ(antes.desplazamiento.y, despues.desplazamiento.y);
  EXPECT_EQ(visor->Elemento_Seleccionado, nullptr);  // forgotten all the same
}

TEST_F(VisorPocket, ClosingRemovesEachKindFromItsList) {
  TVolGPS* track = Track(3, 1);
  auto* fichero = new TBalizas(&doc.Ficheros_Balizas);
  fichero->Ruta = "w.wpt";
  auto* baliza = new TBaliza(fichero);
  fichero->Anyade(baliza);
  ASSERT_TRUE(doc.Anyade_Balizas(fichero));
  auto* ruta = new TRuta(&doc.Rutas);
  doc.Rutas.Anyade(ruta);
  // Read rather than assumed, since the document may hold waypoint files besides the one added
  // here.
  const int ficheros = doc.Ficheros_Balizas.Ficheros.Numero();

  visor->Elemento_Editado = track;
  EXPECT_TRUE(visor->Cierra_Elemento(track));
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  // Closing the edited element also clears the pointer to it, which would otherwise outlive the
  // track.
  EXPECT_EQ(visor->Elemento_Editado, nullptr);
  // The waypoint is closed before its file: the two checks below still read the file, and once
  // that is closed the pointer must not be used.
  EXPECT_TRUE(visor->Cierra_Elemento(baliza));
  EXPECT_EQ(fichero->Numero(), 0);
  EXPECT_TRUE(fichero->Flags & FLAG_ELEM_MODIFICADO);
  EXPECT_TRUE(visor->Cierra_Elemento(fichero));
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), ficheros - 1);
  EXPECT_TRUE(visor->Cierra_Elemento(ruta));
  EXPECT_EQ(doc.Rutas.Rutas.Numero(), 0);
}

TEST_F(VisorPocket, RecentActivityEndsAtTheFirstRealTimeMessageAfter30Seconds) {
  visor->Marca_Actividad();
  reloj.advance_ms(30000);
  visor->MsgTiempoReal(99, 0);
  // Exactly 30000 ms still counts as recent. The message did not renew the time either, or the one
  // at 30100 ms would not end the activity.
  EXPECT_TRUE(visor->Actividad_Reciente);
  reloj.advance_ms(100);
  EXPECT_TRUE(visor->Actividad_Reciente);  // only a message clears it
  visor->MsgTiempoReal(99, 0);
  EXPECT_FALSE(visor->Actividad_Reciente);
  visor->Ejecuta_Comando(253);  // any command counts as activity
  EXPECT_TRUE(visor->Actividad_Reciente);
}

TEST_F(VisorPocket, MarkModeFlattensTheView) {
  // Perspective, zoom mode and the marked point start with other values than the mode leaves, so
  // each check shows a real change.
  visor->Vista.perspectiva = 1;
  visor->Vista.modo = TZoomScrolls::MODO_ZOOM_RECT;
  visor->Punto_Marcado = Punto_UTM(500000, 4980000);
  visor->Modo_Marca(LAPIZ_MARCA);
  EXPECT_EQ(visor->Modo_Lapiz, LAPIZ_MARCA);
  EXPECT_TRUE(visor->Marcando_Punto());
  EXPECT_FALSE(visor->Punto_Marcado.Tiene_Posicion());
  EXPECT_EQ(visor->Vista.perspectiva, 0);
  EXPECT_EQ(visor->Vista.modo, TZoomScrolls::MODO_DESPLAZA);
  // The rotation is set to 0.01, not to zero; code that tests for an unrotated view must allow for
  // that.
  EXPECT_DOUBLE_EQ(visor->Vista.rotacion, 0.01);
  visor->Modo_Marca(LAPIZ_EDITA);
  EXPECT_TRUE(visor->Editando());
  EXPECT_FALSE(visor->Marcando_Punto());
}

TEST_F(VisorPocket, ForegroundIsTheMainWindowOrTheViewWithoutOne) {
  struct Caso {
    bool con_principal;
    int actual;  // 0 none, 1 main, 2 view
    bool esperado;
  };
  // The view counts as foreground only when the document has no main window; with one, the same
  // view in front gives false.
  for (const Caso& c : {Caso{true, 1, true}, Caso{true, 2, false}, Caso{true, 0, false}, Caso{false, 2, true},
                        Caso{false, 1, false}}) {
    doc.Ventana_Principal = c.con_principal ? principal : 0;
    Ventana_Dialogo_Actual = c.actual == 1 ? principal : c.actual == 2 ? ventana_vista : 0;
    EXPECT_EQ(visor->En_Primer_Plano(), c.esperado) << c.con_principal << " " << c.actual;
  }
  // The last round leaves a window handle here, so it is put back to none.
  Ventana_Dialogo_Actual = 0;
}

TEST_F(VisorPocket, ADisconnectedGpsStopsPlaysAndAsks) {
  Puerto_Simulado();
  visor->Inicia_Moving_Map();
  ASSERT_TRUE(doc.Flota.Canal_Activo(0));
  respuestas = {plat::kIdNo};
  // The second call comes while the question is still open. It must return without a box of its
  // own, so one answer is enough and one box is counted.
  dentro_de_caja = [&] { visor->GPS_Desconectado(); };  // asked again meanwhile: no second question
  visor->GPS_Desconectado();
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].texto, "MovingMap:131");
  EXPECT_EQ(cajas[0].estilo, plat::kMbYesNo | plat::kMbIconStop);
  // Yes starts the moving map again.
  dentro_de_caja = nullptr;
  respuestas = {plat::kIdYes};
  visor->GPS_Desconectado();
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  // The sounds may come after the calls have returned, so this waits for two of them, at most 200
  // times 10 ms, about 2 s. Only the first is then required.
  for (int i = 0; i < 200 && sonido.played().size() < 2; ++i) plat::sleep_ms(10);
  ASSERT_FALSE(sonido.played().empty());
  EXPECT_NE(sonido.played()[0].find("GpsDsc.wav"), std::string::npos);
  // The Yes above left the moving map running, so it is stopped before the test ends.
  visor->Para_Moving_Map_Pocket();
}

TEST_F(VisorPocket, AGpsTransferPausesTheMovingMapForItsScope) {
  Puerto_Simulado();
  {
    // The guard notes on construction whether the moving map runs. Here it does not, so the end of
    // the block must not start it.
    TPausaMovingMap pausa(*visor);  // nothing running: nothing to restart
    EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  }
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  visor->Inicia_Moving_Map();
  ASSERT_TRUE(doc.Flota.Canal_Activo(0));
  {
    // Now it runs: construction stops it and the end of the block starts it again. The braces are
    // part of the test, as they set the moment of the restart.
    TPausaMovingMap pausa(*visor);
    EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  }
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  visor->Para_Moving_Map_Pocket();
}

TEST_F(VisorPocket, PicturesGoToTheViewerHookAndPropertiesRepaint) {
  std::vector<std::string> fotos;
  visor->Muestra_Aviso(nullptr, "a.jpg", 0, 0);  // no viewer installed: nothing
  visor->Ganchos.Muestra_Foto = [&](TVisor_LurmaGPSPocket& v, const char* f) {
    EXPECT_EQ(&v, visor.get());
    fotos.emplace_back(f);
  };
  visor->Muestra_Aviso(nullptr, "a.jpg", 0, 0);
  // A null file name is dropped before the hook, which would otherwise build a string from it. Of
  // the three calls only the second is recorded.
  visor->Muestra_Aviso(nullptr, nullptr, 0, 0);
  EXPECT_EQ(fotos, std::vector<std::string>{"a.jpg"});

  ui::Script script;
  Ventana_Dialogo_Actual = principal;
  TBaliza baliza(nullptr);
  EXPECT_TRUE(visor->Propiedades_Elemento(&baliza));
  EXPECT_EQ(script.opened().size(), 1u);
}

// Holds the dialog script as a member, so that it is in place for the whole test and answers each
// dialog a field editor opens.
class CamposPocket : public VisorPocket {
 protected:
  ui::Script script;
};

TEST_F(CamposPocket, MapFolderFieldsEditTheirEntry) {
  // Writing a file creates the folder Maps/Sub, which is then entered in the list in other letter
  // case, as maps\SUB.
  entorno.documentos.escribe("Maps/Sub/x.imp", "1");
  TDirectoriosMapas& carpetas = config.Directorios_Mapas;
  carpetas.Vacia();
  carpetas.Inserta(DString((entorno.documentos.sistema() + "\\maps\\SUB").c_str()));
  carpetas.Guarda();
  Ventana_Dialogo_Actual = principal;
  script.on_dialog(150).click(plat::kIdOk);
  EXPECT_TRUE(visor->Edita_Campo(visor.get(), 2911));
  ASSERT_EQ(script.opened().size(), 1u);
  EXPECT_EQ(DString(script.opened()[0].caption.c_str()).Compara("Opciones:11"), 0);
  // The folder's own spelling, stored.
  EXPECT_EQ(std::string(carpetas[0].Cadena()), entorno.documentos.sistema() + "\\Maps\\Sub");
  // OK does more than correct the list in memory: the setting behind the entry holds the spelling
  // found on disk as well.
  EXPECT_EQ(std::string(carpetas.Directorios_Maps2.Valor().Cadena()), entorno.documentos.sistema() + "\\Maps\\Sub");

  // Past the list: an empty caption; cancelled, nothing is added.
  script.on_dialog(150).click(plat::kIdCancel);
  // The answer is true even though the dialog is cancelled: it says that the field has an editor,
  // not that a value changed.
  EXPECT_TRUE(visor->Edita_Campo(visor.get(), 2914));
  ASSERT_EQ(script.opened().size(), 2u);
  EXPECT_TRUE(script.opened()[1].caption.empty());
  EXPECT_EQ(carpetas.Numero(), 1);
}

TEST_F(CamposPocket, APositionFieldOpensTheCoordinateDialog) {
  TBaliza baliza(nullptr);
  baliza.Posicion_Baliza = Punto_UTM(500000, 4980000);
  // The editor is chosen by the field's unit, and 18 is the one that leads to dialog 145. If field
  // 0 had another unit, the script below would wait for the wrong dialog.
  ASSERT_EQ(baliza.Unidad_Campo(0), 18);
  Ventana_Dialogo_Actual = principal;
  script.on_dialog(145).click(plat::kIdCancel);
  EXPECT_TRUE(visor->Edita_Campo(&baliza, 0));
  ASSERT_EQ(script.opened().size(), 1u);
  EXPECT_EQ(script.opened()[0].number, 145);
  // A field without an editor of its own is left to the caller.
  EXPECT_FALSE(visor->Edita_Campo(&baliza, 831));
}

}  // namespace
