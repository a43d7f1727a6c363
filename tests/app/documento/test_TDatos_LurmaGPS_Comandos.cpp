// The document's device, channel and external-interface commands: GPS
// commands run through the headless transfer dialog on a recording
// protocol, questions answered by a chosen button, the route number asked
// through the document's text-input service.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/documento/Servicios_Documento.h"
#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "app/lector_prueba.h"
#include "base/ajustes/TConfig.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "gps/TListaProtocolos.h"
#include "gps/TProtocolo.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// What the recording protocol was asked to do.
struct Registro {
  // When false, connecting fails as with a device that does not answer.
  bool conecta = true;
  bool requiere_login = false;
  bool pide_numero = true;
  int envios_balizas = 0;
  int balizas_enviadas = 0;
  std::vector<int> rutas;  // the number of each route sent
  int envios_tracks = 0;
  int tracks_enviados = 0;
};
// One record for the whole program, because the protocol objects are made by the creator function
// and the tests never hold one. SetUp assigns a fresh Registro, so nothing is carried over from
// one test to the next.
Registro& Reg() {
  static Registro r;
  return r;
}

// A protocol over no serial port that records what it is sent.
class ProtocoloRegistro : public TProtocolo {
 public:
  ProtocoloRegistro() : TProtocolo("Registro", "REG") {}
  // Either names a model or fills in the error, as Reg().conecta says; the transfer commands go no
  // further after a failure.
  bool ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, std::atomic<uint8_t>*, int32_t, bool,
                TErrorPr& error) override {
    if (!Reg().conecta) {
      error = TErrorPr(TErrorPr::kOtro, "Device asleep", "Registro");
      return false;
    }
    modelo = "Model T";
    return true;
  }
  // Keeps how often waypoints were sent apart from how many came the last time, so a test can tell
  // one transfer of two from two transfers of one.
  void Envia_Balizas(TEventoGPS*, TBalizas& b, TPuertoCom&, std::atomic<uint8_t>*) override {
    ++Reg().envios_balizas;
    Reg().balizas_enviadas = b.Numero();
  }
  // Called once for each route, and notes the number it carries at that moment, which shows
  // whether the answer was stored before sending.
  void Envia_Rutas(TEventoGPS*, TRuta& r, TPuertoCom&, std::atomic<uint8_t>*) override {
    Reg().rutas.push_back(r.Numero_Ruta);
  }
  void Envia_Track(TEventoGPS*, TVecVuelos& t, TPuertoCom&, std::atomic<uint8_t>*) override {
    ++Reg().envios_tracks;
    Reg().tracks_enviados = t.Tracks.Numero();
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Usa_Puerto_Serie() override { return false; }
  bool Requiere_Login() override { return Reg().requiere_login; }
  bool Pide_Numero_Ruta() override { return Reg().pide_numero; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
};
TProtocolo* Crea_Registro() { return new ProtocoloRegistro(); }

// Answers the text question with a scripted text (or Cancel), recording it.
class TextoGuion : public TServiciosDocumento {
 public:
  // The object installs itself as the document's services and takes itself out when destroyed, so
  // it must live as long as the commands that may ask something.
  TextoGuion() { Pon_Servicios_Documento(this); }
  ~TextoGuion() override { Pon_Servicios_Documento(nullptr); }
  // texto goes in as the field's first content and comes out as the answer. The question is
  // recorded before the cancel is looked at, so cancelled questions count too, and a cancel leaves
  // texto as it was.
  bool Pide_Texto(const char* titulo, const char* pregunta, DString& texto) override {
    titulos.push_back(titulo);
    preguntas.push_back(pregunta);
    iniciales.push_back(texto.Cadena());
    if (cancela) return false;
    texto = respuesta.c_str();
    return true;
  }
  std::string respuesta = "5";
  bool cancela = false;
  std::vector<std::string> titulos, preguntas, iniciales;
};

// Widens byte by byte, which is right for plain ASCII text and for nothing else.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ComandosDocumento : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    // The record outlives the tests, so it goes back to its defaults first.
    Reg() = Registro();
    Lista_Protocolos.Vacia();
    // The list takes a ready protocol together with the function that makes further ones.
    Lista_Protocolos.Anyade_Entrada(Crea_Registro(), Crea_Registro);
    TConfigPuerto perfil(&config);
    // Must be the name the protocol gives itself in its constructor, as the port's profile finds
    // its protocol by name.
    perfil.Nombre_Protocolo = "Registro";
    config.Puertos.Pon_Puerto_Unico(perfil);
    while (Idioma_Rutas.Numero_Lineas() <= 31) new TIdiomaLinea("", &Idioma_Rutas);
    // The loop above first lengthens the language list until index 31 exists; each new line enters
    // the list through its constructor. Without it there would be no line to set.
    Idioma_Rutas.Pon_Texto(31, "Rutas:31");
    LectorGuion::Reinicia();
    // The former creator is kept so that TearDown can put it back.
    anterior_lector_ = Pon_Creador_Lector(LectorGuion::Crea);
  }
  void TearDown() override {
    // Real time is stopped first, while the scripted reader's creator and the protocol list it was
    // started with are still in place.
    doc.Flota.Para_Tiempo_Real(-1);
    Pon_Creador_Lector(anterior_lector_);
    Lista_Protocolos.Vacia();
    EntornoApp::TearDown();
  }
  TBalizas& Activas() { return *doc.Retorna_Balizas_Activas(); }
  TBaliza& Baliza(int i) { return *Activas().Baliza(i); }
  std::string Texto(const char* peticion) {
    // Starts with old text, so a reply that was appended to it or never written would show.
    DString r("previous");
    doc.Ejecuta_Peticion_API_Texto(DString(peticion), r);
    return r.Cadena();
  }
  TRuta* Ruta(int numero) {
    auto* r = new TRuta(&doc.Rutas);
    r->Numero_Ruta = numero;
    doc.Rutas.Rutas.Anyade(r);
    return r;
  }
  void Track() { doc.Vuelos.Tracks.Anyade(new TVolGPS(&doc.Vuelos)); }

  DocumentoPrueba doc;
  TCreaLector anterior_lector_ = nullptr;
};

// ---------------------------------------------------------------- text requests

TEST_F(ComandosDocumento, TextRequestsCountReadAddAndDelete) {
  // In text requests the number before the first comma is the command: 4 counts the waypoints, 5
  // reads one by its index, 6 adds one and 7 deletes by name. With an empty list even index 0 is
  // out of range.
  EXPECT_EQ(Texto("5,0"), "Error:Out of Range");
  EXPECT_EQ(Texto("4"), "0");
  EXPECT_EQ(Texto("6,2.0,41.5,120,A"), "ok");
  ASSERT_EQ(Activas().Numero(), 1);
  EXPECT_STREQ(Baliza(0).Nombre_Baliza.Cadena(), "A");
  EXPECT_FLOAT_EQ(Baliza(0).Posicion_Baliza.altitud, 120.0f);
  EXPECT_TRUE(Activas().Modificado());
  // The request named no symbol, so the one the document chose is read here and expected again in
  // the reply.
  const std::string simbolo = Baliza(0).Nombre_Simbolo.Cadena();
  EXPECT_EQ(Texto("5,0"), "2.00000000,41.50000000,120.0,A,," + simbolo);

  // The rows run in order on the same list and build on each other: starting from A, the additions
  // of B, C and D raise the count from 1 to 4, which is why index 3 reads D and index 4 is out of
  // range. A row put in between shifts the ones after it.
  const struct {
    const char* peticion;
    const char* respuesta;
    int numero;  // waypoints afterwards
  } casos[] = {
      {"6,2.0,41.5,120", "Error:Wrong Parameters", 1},  // no name
      {"6,x,41.5,120,B", "Error:Wrong Parameters", 1},  // a longitude that is no number
      {"6,2.0,,120,B", "Error:Wrong Parameters", 1},
      {"6,180.5,41.5,0,B", "Error:Wrong Parameters", 1},
      {"6,2.0,-90.01,0,B", "Error:Wrong Parameters", 1},
      {"6,2.0,41.5,,B", "ok", 2},      // an empty altitude stays 0
      {"6,-180,90,high,C", "ok", 3},   // so does a bad one
      {"6,1,2,3,D,a comment,Flag", "ok", 4},
      {"5,3", "1.00000000,2.00000000,3.0,D,a comment,Flag", 4},
      {"5,4", "Error:Out of Range", 4},
      {"5,-1", "Error:Out of Range", 4},
      {"5,abc", "Error:Out of Range", 4},
      {"5,1.5", "Error:Out of Range", 4},
      {"4", "4", 4},
      {"7,b", "ok", 3},      // by name, letter case ignored
      {"7,b", "ok", 3},      // none left of that name: still "ok"
      {"7,nobody", "ok", 3},
      {"8", "Error:Wrong command", 3},
      {"", "Error:Wrong command", 3},
      {"44,1", "Error:Wrong command", 3},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Texto(c.peticion), c.respuesta) << c.peticion;
    EXPECT_EQ(Activas().Numero(), c.numero) << c.peticion;
  }
  EXPECT_FLOAT_EQ(Baliza(0).Posicion_Baliza.altitud, 120.0f);
  // With B deleted, C has moved from index 2 to 1; its altitude "high" was no number and became 0.
  EXPECT_STREQ(Baliza(1).Nombre_Baliza.Cadena(), "C");
  EXPECT_FLOAT_EQ(Baliza(1).Posicion_Baliza.altitud, 0.0f);
  // The text requests leave the repainting counter at zero, whereas the numbered ones below raise
  // it themselves.
  EXPECT_EQ(doc.aplicacion.ajustes, 0);  // the dispatcher repaints after these
}

// ---------------------------------------------------------------- numbered requests

TEST_F(ComandosDocumento, NumberedRequestsAddDeleteMoveAndShow) {
  // Request 12 takes name, comment, longitude, latitude and altitude, with a symbol as an optional
  // sixth field. Here the altitude is lacking, so nothing is added and nothing repainted.
  doc.Ejecuta_Peticion_API(12, DString("P,c,2.5,41"));  // four fields: nothing
  EXPECT_EQ(Activas().Numero(), 0);
  EXPECT_EQ(doc.aplicacion.ajustes, 0);
  doc.Ejecuta_Peticion_API(12, DString("P,first,2.5,41,300"));
  ASSERT_EQ(Activas().Numero(), 1);
  EXPECT_TRUE(Activas().Modificado());
  EXPECT_EQ(doc.aplicacion.ajustes, 1);
  EXPECT_STREQ(Baliza(0).Comentario.Cadena(), "first");
  EXPECT_DOUBLE_EQ(Baliza(0).Posicion_Baliza.x, 2.5);
  EXPECT_DOUBLE_EQ(Baliza(0).Posicion_Baliza.y, 41.0);
  EXPECT_FLOAT_EQ(Baliza(0).Posicion_Baliza.altitud, 300.0f);
  // The same name in another letter case is accepted as a second waypoint. The checks of requests
  // 16 and 13 below depend on this pair.
  doc.Ejecuta_Peticion_API(12, DString("p,second,3,42,10,Flag"));
  ASSERT_EQ(Activas().Numero(), 2);
  EXPECT_STREQ(Baliza(1).Nombre_Simbolo.Cadena(), "Flag");
  // Positions that are no numbers or off the globe add nothing.
  for (const char* mal : {"Q,c,east,41,0", "Q,c,2,north,0", "Q,c,181,41,0", "Q,c,2,91,0", "Q,c,,41,0"}) {
    doc.Ejecuta_Peticion_API(12, DString(mal));
    EXPECT_EQ(Activas().Numero(), 2) << mal;
  }

  // 16: exactly four fields; the first of that name moves.
  doc.Ejecuta_Peticion_API(16, DString("P,5,45,100,extra"));
  doc.Ejecuta_Peticion_API(16, DString("P,5,45"));
  doc.Ejecuta_Peticion_API(16, DString("P,5,x,100"));
  // None of the three requests above moved it: one has five fields, one has three and one has a
  // latitude that is no number.
  EXPECT_DOUBLE_EQ(Baliza(0).Posicion_Baliza.x, 2.5);
  doc.Ejecuta_Peticion_API(16, DString("P,5,45,100"));
  EXPECT_DOUBLE_EQ(Baliza(0).Posicion_Baliza.x, 5.0);
  EXPECT_DOUBLE_EQ(Baliza(0).Posicion_Baliza.y, 45.0);
  EXPECT_FLOAT_EQ(Baliza(0).Posicion_Baliza.altitud, 100.0f);
  // The second waypoint has the same name when case is ignored, and stays where it was.
  EXPECT_DOUBLE_EQ(Baliza(1).Posicion_Baliza.x, 3.0);
  doc.Ejecuta_Peticion_API(16, DString("nobody,5,45,100"));

  // 13: the first of that name, letter case ignored.
  doc.Ejecuta_Peticion_API(13, DString("nobody"));
  EXPECT_EQ(Activas().Numero(), 2);
  doc.Ejecuta_Peticion_API(13, DString("p"));
  ASSERT_EQ(Activas().Numero(), 1);
  // Of the two, the one added first is gone.
  EXPECT_STREQ(Baliza(0).Comentario.Cadena(), "second");

  // An unknown request number does nothing, even with fields that request 12 would accept.
  doc.Ejecuta_Peticion_API(99, DString("P,c,1,1,1"));
  EXPECT_EQ(Activas().Numero(), 1);
}

TEST_F(ComandosDocumento, RequestEighteenShowsAMessage) {
  InterfazRespuesta ui(plat::kIdOk);
  // The fields are split at "|": the first is not shown, then come text, caption and style. The
  // style may be hexadecimal, as here, or decimal, as in the third request; left out, it is 0.
  doc.Ejecuta_Peticion_API(18, DString("ignored|Hello there|Caption|0x40|7"));
  doc.Ejecuta_Peticion_API(18, DString("x|Only a text"));
  doc.Ejecuta_Peticion_API(18, DString("x|Quiet|Cap|1073741824"));  // style bit 30: silent
  // Three requests and two messages: 1073741824 is 2 to the 30th, the bit that keeps the third one
  // silent.
  ASSERT_EQ(ui.textos.size(), 2u);
  EXPECT_EQ(ui.textos[0], u"Hello there");
  EXPECT_EQ(ui.estilos[0], 0x40u);
  EXPECT_EQ(ui.textos[1], u"Only a text");
  EXPECT_EQ(ui.estilos[1], 0u);
}

TEST_F(ComandosDocumento, PositionsComeInWgs84AndAreStoredOnTheConfiguredDatum) {
  const int ed50 = Lista_Datums.Busca_Datum("ED50");
  // The index must be above 0, as datum 0 is the one positions arrive in and a conversion to it
  // would change nothing.
  ASSERT_GT(ed50, 0);
  config.Coordenadas_Datum.Asigna(ed50);
  EXPECT_EQ(Texto("6,2.0,41.5,120,A"), "ok");
  doc.Ejecuta_Peticion_API(12, DString("B,,2.0,41.5,0"));
  TPuntoCoord esperado(2.0, 41.5, 120);
  esperado.Cambia_Datum(0, ed50);
  // The text request and the numbered one must store the same position, so both waypoints are held
  // against one conversion. Their altitudes differ, 120 and 0, and are not compared.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(Baliza(i).Posicion_Baliza.x, esperado.x, 1e-9);
    EXPECT_NEAR(Baliza(i).Posicion_Baliza.y, esperado.y, 1e-9);
    // 0.00001 degrees of latitude is about one metre; without this line a conversion that did
    // nothing on either side would pass.
    EXPECT_GT(std::fabs(Baliza(i).Posicion_Baliza.y - 41.5), 1e-5);  // the datums differ here
  }
  // Read back in WGS 84.
  double lon = 0, lat = 0, alt = 0;
  ASSERT_EQ(std::sscanf(Texto("5,0").c_str(), "%lf,%lf,%lf", &lon, &lat, &alt), 3);
  EXPECT_NEAR(lon, 2.0, 1e-7);
  EXPECT_NEAR(lat, 41.5, 1e-7);
}

TEST_F(ComandosDocumento, DeletingAWaypointClearsTheMovingObjectsReference) {
  EXPECT_EQ(Texto("6,2.0,41.5,120,A"), "ok");
  EXPECT_EQ(Texto("6,2.0,41.5,120,B"), "ok");
  doc.Flota.Inicia_Simulacion();
  TDatosMovilMovingMap* movil = doc.Flota.Retorna_Movil_Actual();
  ASSERT_NE(movil, nullptr);
  // The moving object keeps a bare pointer to its destination, which would dangle once the
  // waypoint is deleted. Both ways of deleting, text request 7 and numbered request 13, have to
  // clear it.
  doc.Flota.Pon_Baliza_Destino(&Baliza(0));
  EXPECT_EQ(Texto("7,A"), "ok");
  EXPECT_EQ(movil->Baliza_Destino, nullptr);
  // A is gone, so index 0 is now B.
  doc.Flota.Pon_Baliza_Destino(&Baliza(0));
  doc.Ejecuta_Peticion_API(13, DString("B"));
  EXPECT_EQ(movil->Baliza_Destino, nullptr);
  doc.Flota.Para_Simulacion();
}

// ---------------------------------------------------------------- devices

TEST_F(ComandosDocumento, WaypointsGoOnlyWhenTheFileHasSome) {
  InterfazRespuesta ui(plat::kIdOk);
  doc.Envia_Balizas_Dispositivo();
  // With no waypoints the command ends in a message, before the protocol is reached.
  EXPECT_EQ(Reg().envios_balizas, 0);
  ASSERT_EQ(ui.textos.size(), 1u);
  EXPECT_EQ(ui.textos[0], u"Balizas:1");
  EXPECT_EQ(ui.estilos[0], 0x10u);
  EXPECT_EQ(Texto("6,2.0,41.5,120,A"), "ok");
  doc.Envia_Balizas_Dispositivo();
  EXPECT_EQ(Reg().envios_balizas, 1);
  EXPECT_EQ(Reg().balizas_enviadas, 1);
}

TEST_F(ComandosDocumento, OneRouteAsksOnlyItsNumber) {
  InterfazRespuesta ui(plat::kIdYes);
  TextoGuion texto;
  // The number -1 means none yet: the field then starts empty instead of showing "-1".
  TRuta* ruta = Ruta(-1);
  doc.Envia_Rutas_Dispositivo();  // no Yes/No/Cancel; the number asked
  ASSERT_EQ(texto.titulos.size(), 1u);
  EXPECT_EQ(texto.titulos[0], "Rutas:8");
  EXPECT_EQ(texto.preguntas[0], "Rutas:4");
  EXPECT_EQ(texto.iniciales[0], "");
  ASSERT_EQ(Reg().rutas, std::vector<int>{5});
  // The answer "5" is stored in the route itself, so it is offered again the next time.
  EXPECT_EQ(ruta->Numero_Ruta, 5);
  // The scripted button would have answered a question without a trace in the result, so the
  // recorded messages prove that none was asked.
  EXPECT_TRUE(ui.textos.empty());

  // 0 and 21 are refused: the message, nothing sent, the number kept.
  for (const char* mal : {"0", "21", "x"}) {
    texto.respuesta = mal;
    doc.Envia_Rutas_Dispositivo();
    EXPECT_EQ(Reg().rutas.size(), 1u) << mal;
    EXPECT_EQ(ruta->Numero_Ruta, 5) << mal;
  }
  EXPECT_EQ(texto.iniciales.back(), "5");  // the route's number starts the field
  ASSERT_EQ(ui.textos.size(), 3u);
  EXPECT_EQ(ui.textos[0], u"Rutas:31");
  EXPECT_EQ(ui.estilos[0], 0x10u);

  texto.cancela = true;
  doc.Envia_Rutas_Dispositivo();
  EXPECT_EQ(Reg().rutas.size(), 1u);
  // Cancelling is not an error: nothing is sent, and the message for a bad number does not appear.
  EXPECT_EQ(ui.textos.size(), 3u);

  // A protocol that takes no number gets the route at once.
  Reg().pide_numero = false;
  const size_t preguntas = texto.titulos.size();
  doc.Envia_Ruta_Dispositivo(*ruta);
  EXPECT_EQ(texto.titulos.size(), preguntas);
  // The route goes out with the number it already holds.
  EXPECT_EQ(Reg().rutas, (std::vector<int>{5, 5}));
}

TEST_F(ComandosDocumento, TwoRoutesAskFirst) {
  TextoGuion texto;
  Ruta(3);
  Ruta(4);
  {
    InterfazRespuesta ui(plat::kIdCancel);
    doc.Envia_Rutas_Dispositivo();
    // Cancel ends the command at the first question; the block below shows that No leads on to a
    // second message instead.
    ASSERT_EQ(ui.textos.size(), 1u);
    EXPECT_EQ(ui.textos[0], u"Comunicaciones:14");
    EXPECT_EQ(ui.estilos[0], 0x23u);
  }
  {
    InterfazRespuesta ui(plat::kIdNo);
    doc.Envia_Rutas_Dispositivo();
    ASSERT_EQ(ui.textos.size(), 2u);
    EXPECT_EQ(ui.textos[1], u"Comunicaciones:15");
    EXPECT_EQ(ui.estilos[1], 0x40u);
  }
  // Neither answer has sent a route or asked for a number.
  EXPECT_TRUE(Reg().rutas.empty());
  EXPECT_TRUE(texto.titulos.empty());
  {
    InterfazRespuesta ui(plat::kIdYes);
    texto.respuesta = "7";
    doc.Envia_Rutas_Dispositivo();
  }
  // After Yes each route is asked about in turn, starting from its own number, 3 and then 4. The
  // same answer is taken for both, so equal numbers are not refused.
  EXPECT_EQ(texto.iniciales, (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(Reg().rutas, (std::vector<int>{7, 7}));
}

TEST_F(ComandosDocumento, TracksAskFirstWhenThereAreTwo) {
  {
    InterfazRespuesta ui(plat::kIdYes);
    doc.Envia_Tracks_Dispositivo();  // none: nothing
    EXPECT_TRUE(ui.textos.empty());
    Track();
    doc.Envia_Tracks_Dispositivo();  // one: no question
    EXPECT_TRUE(ui.textos.empty());
    EXPECT_EQ(Reg().envios_tracks, 1);
    EXPECT_EQ(Reg().tracks_enviados, 1);
  }
  Track();
  {
    InterfazRespuesta ui(plat::kIdNo);
    doc.Envia_Tracks_Dispositivo();
    ASSERT_EQ(ui.textos.size(), 2u);
    EXPECT_EQ(ui.textos[0], u"Comunicaciones:45");
    EXPECT_EQ(ui.estilos[0], 0x23u);
    EXPECT_EQ(ui.textos[1], u"Comunicaciones:46");
    EXPECT_EQ(ui.estilos[1], 0x40u);
    // Still the one transfer from the first block, as No shows its message and sends nothing.
    EXPECT_EQ(Reg().envios_tracks, 1);
  }
  {
    InterfazRespuesta ui(plat::kIdCancel);
    doc.Envia_Tracks_Dispositivo();
    EXPECT_EQ(ui.textos.size(), 1u);
    EXPECT_EQ(Reg().envios_tracks, 1);
  }
  {
    InterfazRespuesta ui(plat::kIdYes);
    doc.Envia_Tracks_Dispositivo();
    // Both tracks travel in a single transfer, so the count rises from 1 to 2, while routes are
    // sent one by one.
    EXPECT_EQ(Reg().envios_tracks, 2);
    EXPECT_EQ(Reg().tracks_enviados, 2);
  }
}

TEST_F(ComandosDocumento, IdentificationShowsModelAndSerial) {
  InterfazRespuesta ui(plat::kIdOk);
  doc.Muestra_Identificacion();
  ASSERT_EQ(ui.textos.size(), 1u);
  // The model is what the protocol's connection filled in. It sets no serial number, so that part
  // stays empty.
  EXPECT_EQ(ui.textos[0], U("Model T\r\n SN:\r\n\r\n"));
  EXPECT_EQ(ui.estilos[0], 0u);
  // A failed command shows nothing of its own (the transfer dialog reported it).
  Reg().conecta = false;
  ui.textos.clear();
  doc.Muestra_Identificacion();
  // The transfer dialog may have put up a message of its own, so the check is that no text carries
  // the identification, not that there is no text.
  for (const std::u16string& t : ui.textos) EXPECT_EQ(t.find(u" SN:"), std::u16string::npos);
}

// ---------------------------------------------------------------- channels

TEST_F(ComandosDocumento, ChannelsSwitchOnAndOff) {
  InterfazRespuesta ui(plat::kIdOk);
  // The second argument is the start flag, the fourth skips the login and the last one picks the
  // channel.
  doc.Activa_Canal(0, false, 0, false, 1);  // no start flag: nothing starts
  EXPECT_FALSE(doc.Flota.Canal_Activo(1));
  doc.Activa_Canal(0, true, 0, true, 1);
  EXPECT_TRUE(doc.Flota.Canal_Activo(1));
  // The same call switches the channel on and off, depending on its state at that moment.
  doc.Activa_Canal(0, true, 0, true, 1);  // on: switched off
  EXPECT_FALSE(doc.Flota.Canal_Activo(1));
  doc.Activa_Canal(0, true, 0, false, 0);  // the protocol needs no login
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  doc.Desactiva_Canal(0, 0);
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  // A failed login leaves the channel off.
  Reg().requiere_login = true;
  Reg().conecta = false;
  doc.Activa_Canal(0, true, 0, false, 0);
  // With the login not skipped, its result decides: the connection fails, so the channel must not
  // be left half started.
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  // Skipping the login starts it anyway.
  doc.Activa_Canal(0, true, 0, true, 0);
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
}

}  // namespace
