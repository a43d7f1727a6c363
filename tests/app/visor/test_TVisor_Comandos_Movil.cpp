// The controller's element and moving-map commands: closing without a
// question, linked files to the desktop, the text prompt, steering the
// moving objects, transfers that pause the moving map (on a recording
// protocol without a port), the clock from the receiver and the end of
// live-tracking sending.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/visor_movil.h"
#include "gps/TListaProtocolos.h"
#include "gps/TProtocolo.h"
#include "platform/files/shell_open.h"
#include "tracks/TPuntVol.h"

namespace {

// What the fake protocol saw. It lives outside the protocol object because the instances come from
// a factory and the tests hold no pointer to them.
struct Receptor {
  int envios_balizas = 0, balizas = 0;
  // Starts as true, so a test expecting false also fails when no transfer took place.
  bool canal_durante = true;  // channel 0 was running during the last transfer
};
Receptor& R() {
  static Receptor r;
  return r;
}
// Lets the fake protocol look at the fleet in mid-transfer. It points into the fixture's document,
// so it is set in SetUp and cleared in TearDown.
TControlFlota* flota_prueba = nullptr;

// A receiver over no port: records what it is sent, answers a valid fix.
class ProtocoloReceptor : public TProtocolo {
 public:
  // The first name must stay the same as Nombre_Protocolo in the fixture's port profile.
  ProtocoloReceptor() : TProtocolo("Receptor", "RCP") {}
  bool ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, std::atomic<uint8_t>*, int32_t, bool, TErrorPr&) override {
    modelo = "R";
    return true;
  }
  // The channel is sampled here, inside the transfer, because afterwards the moving map may
  // already have been resumed and the pause would no longer show.
  void Envia_Balizas(TEventoGPS*, TBalizas& b, TPuertoCom&, std::atomic<uint8_t>*) override {
    ++R().envios_balizas;
    R().balizas = b.Numero();
    R().canal_durante = flota_prueba && flota_prueba->Canal_Activo(0);
  }
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                             TEventoGPS*) override {
    // The fix is written over the last entry of the caller's list; nothing is appended here.
    TDatosGPSActual& f = fixes.Ultimo();
    f = Fix_En(0, 0, 0);
    return true;
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Usa_Puerto_Serie() override { return false; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
};
// SetUp registers one instance together with this function, so further instances can be made from
// the same entry.
TProtocolo* Crea_Receptor() { return new ProtocoloReceptor(); }

std::vector<std::string> abiertos;
// Has no state of its own, so the paths go to the list above. It always reports success: a "Cannot
// open file" message in a test therefore comes from the checks made before the launcher.
bool Abridor_Prueba(const std::string& ruta) {
  abiertos.push_back(ruta);
  return true;
}

// Joins the scripted environment to the fake receiver and the recording launcher. The protocol
// list, the launcher and R() outlive a test, so SetUp puts them in a known state and TearDown
// undoes what would leak into the next one.
class VisorComandos : public EntornoVisor {
 protected:
  void SetUp() override {
    EntornoVisor::SetUp();
    R() = Receptor();
    flota_prueba = &doc.Flota;
    Lista_Protocolos.Vacia();
    Lista_Protocolos.Anyade_Entrada(Crea_Receptor(), Crea_Receptor);
    TConfigPuerto perfil(&config);
    perfil.Nombre_Protocolo = "Receptor";
    config.Puertos.Pon_Puerto_Unico(perfil);
    abiertos.clear();
    // The launcher replaced here is kept so that TearDown can put it back.
    anterior_abridor_ = plat::set_shell_launcher(Abridor_Prueba);
  }
  void TearDown() override {
    plat::set_shell_launcher(anterior_abridor_);
    Lista_Protocolos.Vacia();
    flota_prueba = nullptr;
    EntornoVisor::TearDown();
  }
  // The object of channel 0 with an empty identifier, created on first use. After Vacia_Flota call
  // it again instead of keeping the old reference.
  TDatosMovilMovingMap& Propio() { return *doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(0, DString())); }
  // With `valida` false, `este` is ignored and the position stays as the constructor left it,
  // which the go-to command rejects.
  TBaliza* Baliza(double este, bool valida = true) {
    TBalizas* f = doc.Retorna_Balizas_Activas();
    auto* b = new TBaliza(f);
    if (valida) b->Posicion_Baliza = vista.Punto_UTM(este, 4980000);
    f->Anyade(b);
    return b;
  }
  plat::ShellLauncher anterior_abridor_ = nullptr;
};

TEST_F(VisorComandos, ClosingAnUnmodifiedElementAsksNothing) {
  TBaliza* b = Baliza(500000);
  TBalizas* f = doc.Retorna_Balizas_Activas();
  // Adding the waypoint may have marked the file, so the mark is dropped first: the test is about
  // a file with nothing to save.
  f->Borra_Modificado();
  EXPECT_TRUE(visor->Ejecuta_Comando_Elemento(750, f));
  EXPECT_TRUE(G().preguntados.empty());
  EXPECT_EQ(visor->cerrados, std::vector<TElementoGPS*>{f});
  f->Marca_Modificado();
  // The scripted answer is a refusal: the call returns false and the list of closed elements stays
  // at the one from before.
  G().preguntas = {false};
  EXPECT_FALSE(visor->Cierra_Elemento_Preguntando(f));
  EXPECT_EQ(visor->cerrados.size(), 1u);
  (void)b;
}

TEST_F(VisorComandos, LinkedFilesOpenOnlyWhenTheyArePlainDocuments) {
  RegistroPrueba log;
  // A mode of 0 means the file is never created. The script is refused with its executable bits
  // set, the .desktop file even without them, and the three refusals give the three log lines
  // counted at the end.
  struct Caso {
    const char* nombre;
    mode_t modo;
    bool abierto;
  } casos[] = {{"foto.jpg", 0644, true}, {"script.sh", 0755, false}, {"lanza.desktop", 0644, false},
               {"falta.pdf", 0, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    abiertos.clear();
    G().textos.clear();
    if (c.modo) {
      std::ofstream(entorno.documentos.en(c.nombre)) << "x";
      // A stream creates files without executable bits and subject to the umask, so the exact mode
      // has to be set afterwards.
      chmod(entorno.documentos.en(c.nombre).c_str(), c.modo);
    }
    // The program's form without its leading "\" gets one.
    std::string ruta = entorno.documentos.sistema(c.nombre);
    // The next line skips one character; without this check it could cut off a real letter of the
    // path.
    ASSERT_EQ(ruta[0], '\\');
    visor->Abre_Con_Shell(DString(ruta.c_str() + 1));
    EXPECT_EQ(abiertos.size(), c.abierto ? 1u : 0u);
    if (c.abierto) {
      EXPECT_EQ(abiertos[0], entorno.documentos.en(c.nombre));
      EXPECT_TRUE(G().textos.empty());
    } else {
      ASSERT_EQ(G().textos.size(), 1u);
      // The message carries the bare file name, not the path.
      EXPECT_EQ(G().textos[0], std::string("Cannot open file: ") + c.nombre);
    }
  }
  EXPECT_EQ(log.Con("Cannot open file: ").size(), 3u);
}

TEST_F(VisorComandos, TheTextPromptHandsOverToTheCallbackWhenOneIsSet) {
  // Static, because the lambda below must not capture anything: only then can it become a plain
  // function pointer.
  static std::string preguntado;
  static int llamadas;
  // A static keeps its value when the test is repeated in the same process, so it is reset by
  // hand.
  llamadas = 0;
  // The unary plus turns the lambda into a function pointer, which the cast to void* needs. Its
  // parameters have to match what the caller of Funcion passes, since the cast hides any
  // difference from the compiler.
  visor->Pide_Texto.Funcion = reinterpret_cast<void*>(+[](uintptr_t contexto, const char* pregunta) {
    preguntado = pregunta;
    // Adding the context checks two things at once: the sum is 1 only for one call with context 1.
    // Two calls would give 2, a lost context 0.
    llamadas += static_cast<int>(contexto);
  });
  visor->Pide_Texto.Contexto = 1;
  DString respuesta("10");
  bool pendiente = false;
  EXPECT_TRUE(visor->Pide_Texto_Dialogo("Title", "Tolerance?", respuesta, pendiente));
  // Pending means the answer comes later through the callback, so `respuesta` still holds the "10"
  // it was given.
  EXPECT_TRUE(pendiente);
  EXPECT_EQ(llamadas, 1);
  EXPECT_EQ(preguntado, "Tolerance?");
  EXPECT_STREQ(respuesta.Cadena(), "10");
  // Without the callback the shell's prompt answers (none installed: Cancel).
  visor->Pide_Texto.Funcion = nullptr;
  EXPECT_FALSE(visor->Pide_Texto_Dialogo("Title", "Tolerance?", respuesta, pendiente));
  // `pendiente` was left true by the first call, so this shows that the second call writes it too.
  EXPECT_FALSE(pendiente);
}

TEST_F(VisorComandos, GoingToAWaypointNeedsAMovingObjectAndAValidPosition) {
  TBaliza* invalida = Baliza(0, false);
  TBaliza* buena = Baliza(500500);
  // Without a moving object nothing happens at all.
  doc.Flota.Vacia_Flota();
  // The valid waypoint is used here, so the silence can only come from the missing object.
  visor->Ejecuta_Comando_Elemento(453, buena);
  EXPECT_TRUE(G().textos.empty());
  EXPECT_EQ(visor->iniciados, 0);
  TDatosMovilMovingMap& m = Propio();
  m.Quita_Posicion();  // an object, but no activity
  visor->Ejecuta_Comando_Elemento(453, invalida);
  EXPECT_EQ(G().textos, std::vector<std::string>{"Wrong Coordinates!"});
  visor->Ejecuta_Comando_Elemento(453, buena);
  EXPECT_EQ(visor->iniciados, 1);  // no activity: the moving map starts first
  // The destination is guarded by the navigation lock and is read only while holding it.
  TBloqueo b(m.Cerrojo_Navegacion);
  EXPECT_EQ(m.Baliza_Destino, buena);
}

TEST_F(VisorComandos, HomeRecordingAndNavigationSteerTheOwnObject) {
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* track = Track_De_Prueba(m);
  // Command 263 takes the current position as home, so the object needs one first.
  m.Anyade(true, Fix_UTM(500000, 4980000, 0));
  EXPECT_TRUE(visor->Ejecuta_Comando(263));
  {
    // The block ends before the next command runs, so that the command can take the same lock.
    TBloqueo b(m.Cerrojo_Navegacion);
    ASSERT_NE(m.Baliza_Destino, nullptr);
    EXPECT_STREQ(m.Baliza_Destino->Nombre_Baliza.Cadena(), "Home");
    EXPECT_STREQ(m.Baliza_Destino->Nombre_Simbolo.Cadena(), "Residence 2");
    EXPECT_LT(m.Baliza_Destino->Posicion_Baliza.Distancia(vista.Punto_UTM(500000, 4980000), 0), 1.0);
  }
  EXPECT_TRUE(visor->Ejecuta_Comando(235));
  {
    TBloqueo b(m.Cerrojo_Navegacion);
    EXPECT_EQ(m.Baliza_Destino, nullptr);
  }
  // Recording off, then on again: the current position starts a segment.
  config.TiempoReal_GravarTrack_MovingMap.Asigna(true);
  EXPECT_TRUE(visor->Ejecuta_Comando(202));
  EXPECT_FALSE(config.TiempoReal_GravarTrack_MovingMap.Valor());
  // Counted while recording is off; the point added by switching it on again then has exactly this
  // index.
  const int antes = track->Puntos.Numero();
  const int repintados = vista.repintados;
  EXPECT_TRUE(visor->Ejecuta_Comando(202));
  EXPECT_TRUE(config.TiempoReal_GravarTrack_MovingMap.Valor());
  ASSERT_EQ(track->Puntos.Numero(), antes + 1);
  EXPECT_EQ(track->Puntos[antes].Unido, 0);
  EXPECT_GT(vista.repintados, repintados);
}

TEST_F(VisorComandos, TogglesInvertTheirSettings) {
  config.TiempoReal_Autozoom_MovingMap.Asigna(false);
  config.TiempoReal_XX_OffRoadOnRoadMode.Asigna(0);
  visor->Ejecuta_Comando(270);
  visor->Ejecuta_Comando(276);
  EXPECT_TRUE(config.TiempoReal_Autozoom_MovingMap.Valor());
  EXPECT_EQ(config.TiempoReal_XX_OffRoadOnRoadMode.Valor(), 1);
  // The second round shows that the commands invert: one that merely set the value would pass the
  // first round and fail here.
  visor->Ejecuta_Comando(270);
  visor->Ejecuta_Comando(276);
  EXPECT_FALSE(config.TiempoReal_Autozoom_MovingMap.Valor());
  EXPECT_EQ(config.TiempoReal_XX_OffRoadOnRoadMode.Valor(), 0);
}

TEST_F(VisorComandos, ATransferPausesARunningMovingMapAndStartsItAgain) {
  TBaliza* b = Baliza(500000);
  // The order matters: the second round starts nothing itself and relies on the first leaving the
  // channel stopped, since the resume is only counted in `reanudados`.
  for (bool corriendo : {true, false}) {
    SCOPED_TRACE(corriendo);
    R() = Receptor();
    visor->reanudados = 0;
    if (corriendo) doc.Flota.Inicia_Tiempo_Real(0, &notificador);
    visor->Ejecuta_Comando_Elemento(454, b);
    EXPECT_EQ(R().envios_balizas, 1);
    EXPECT_EQ(R().balizas, 1);
    EXPECT_FALSE(R().canal_durante);
    EXPECT_EQ(visor->reanudados, corriendo ? 1 : 0);
  }
}

TEST_F(VisorComandos, TheClockFromTheReceiverIsSetOnlyWithTheRight) {
  RegistroPrueba log;
  visor->Ejecuta_Comando(1012);
  EXPECT_EQ(reloj.set_count(), 1);
  reloj.refuse_setting(true);
  visor->Ejecuta_Comando(1012);
  // The refused attempt is not counted, so the number stays at 1 and the log line is the only
  // trace of it.
  EXPECT_EQ(reloj.set_count(), 1);
  EXPECT_EQ(log.Con("Fija_Reloj_UTC: the universal clock could not be set").size(), 1u);
}

// A sender that has failed from the start. Its text is static because the objects are made by the
// creator function and the test never sets up an instance.
class EnviadorFallido : public TEnviadorSeguimiento {
 public:
  void Envia(const TMLP_data*, int) override {}
  bool Listo_Para_Enviar() override { return false; }
  bool Fallo() override { return true; }
  DString Texto_Estado() override { return DString("Log Err."); }
  DString Texto_Error() override { return DString(texto.c_str()); }
  static inline std::string texto;
};

TEST_F(VisorComandos, AFailedSenderIsForgottenAndSendingSwitchedOff) {
  // With an empty error text the message is built from the status instead, giving "Error NULL! Log
  // Err."; otherwise the error text is shown as it is.
  for (const char* texto : {"", "MLP sending err: refused"}) {
    SCOPED_TRACE(texto);
    G().textos.clear();
    EnviadorFallido::texto = texto;
    Pon_Creador_Enviador([]() -> TEnviadorSeguimiento* { return new EnviadorFallido; });
    ASSERT_NE(Enviador_Seguimiento(true), nullptr);
    config.GPRS_GPRS_Sending_Enabled.Asigna(true);
    visor->MsgTiempoReal(4, 0);
    EXPECT_EQ(G().textos, std::vector<std::string>{*texto ? texto : "Error NULL! Log Err."});
    EXPECT_FALSE(config.GPRS_GPRS_Sending_Enabled.Valor());
    // Asked with false, no new sender is made, so null proves that the failed one was dropped. The
    // second message then finds nothing to report and the text count stays at 1.
    EXPECT_EQ(Enviador_Seguimiento(false), nullptr);
    visor->MsgTiempoReal(4, 0);
    EXPECT_EQ(G().textos.size(), 1u);
  }
}

TEST_F(VisorComandos, AnEmptyDocumentHoldsNothingAndNoActivity) {
  EXPECT_TRUE(visor->Documento_Vacio());
  // A waypoint file without waypoints and without a path is nothing yet.
  auto* f = new TBalizas(&doc.Ficheros_Balizas);
  doc.Ficheros_Balizas.Ficheros.Anyade(f);
  EXPECT_TRUE(visor->Documento_Vacio());
  f->Ruta = "x.wpt";
  EXPECT_FALSE(visor->Documento_Vacio());
  // The path is cleared again so that the waypoint alone has to make the document count as not
  // empty.
  f->Ruta.Vacia();
  f->Anyade(new TBaliza(f));
  EXPECT_FALSE(visor->Documento_Vacio());
  f->Balizas.Vacia();
  Mapa();  // a map with contents
  // The expected value comes from the map itself, so the check holds whether or not the test map
  // counts as empty.
  EXPECT_EQ(visor->Documento_Vacio(), doc.Cjto_Mapas.Mapas.Puntero(0)->Esta_Vacio() != 0);
  // The maps go first, so only the activity can be the reason in the last check.
  doc.Cjto_Mapas.Vacia();
  Propio().Activa_Posicion();
  EXPECT_FALSE(visor->Documento_Vacio());
}

}  // namespace
