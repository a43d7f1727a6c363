// Commands 258 and 251: the broadcast channel list from a loopback server
// standing for the tracking web host, the channel picked in the list
// dialog, port profile 2 pointed at the broadcast source and channel 2 of
// the fleet switched on and off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entorno_comandos.h"
#include "gps/TListaProtocolos.h"
#include "gps/tracking/TProtocolo_ZRK.h"
#include "platform/loopback_server.h"
#include "shell/dialogos/Dialogos_Valores.h"

namespace {

// The fixture's clock, 2024-05-10 12:00:00 UTC, in seconds since 1970.
constexpr long long kAhora = 1715342400;

// Content-Length is counted from the body, so any text, including an empty one, makes a complete
// answer.
std::string Respuesta(int estado, const std::string& cuerpo) {
  return "HTTP/1.1 " + std::to_string(estado) + " X\r\nContent-Length: " + std::to_string(cuerpo.size()) +
         "\r\nConnection: close\r\n\r\n" + cuerpo;
}

// A whole HTTP answer, status line included, not just the list's text.
std::string Lista(long long fecha, const std::string& canales) {
  return Respuesta(200, "channel_list_version=2\r\nfecha=" + std::to_string(fecha) + "\r\n" + canales);
}

class DifusionPocket : public EntornoComandos {
 protected:
  void SetUp() override {
    EntornoComandos::SetUp();
    Lista_Protocolos.Crea_Lista_Protocolos();
    // The broadcast client belongs to the catalogue and not to the fixture, so an id picked in an
    // earlier test would still be set and Sin_Cambios() would fail.
    Cliente()->Pon_Canal(DString());
    // Leaves a single profile, so profile 2 does not exist until a command creates it.
    config.Puertos.Pon_Puerto_Unico(TConfigPuerto(&config));
  }
  // Each server owns its answer: an earlier server's thread may still be
  // answering a late connection while the next one starts.
  void Sirve(std::string respuesta) {
    servidor.reset();
    // The answer is moved into the handler, so it lives exactly as long as the handler and no lock
    // is needed.
    servidor = std::make_unique<testnet::LoopbackServer>([respuesta = std::move(respuesta)](int fd) {
      testnet::read_request(fd);
      testnet::send_text(fd, respuesta);
    });
    config.Servidor_Tracking_Web = ("127.0.0.1:" + std::to_string(servidor->port())).c_str();
  }
  static TProtocolo_ZRK* Cliente() { return dynamic_cast<TProtocolo_ZRK*>(Lista_Protocolos.Broadcast); }
  // The list dialog's next opening: its names are kept, then entry `i` is
  // picked with OK (Cancel when negative).
  void Elige(int i, std::vector<std::u16string>* nombres = nullptr) {
    // Has to be called before the command that opens the dialog. `nombres` is written while the
    // dialog runs, so it must outlive that command.
    ui::Script::Entry& e = script.on_dialog(187);
    // Runs ahead of the pick, while the dialog's controls can still be read.
    e.run([this, nombres](plat::Hwnd h) {
      etiqueta = ws->text(plat::dialog_item(h, ID_LISTA_ETIQUETA));
      if (!nombres) return;
      plat::ListControl* lista = plat::list_control(h, ID_LISTA_COMBO);
      for (int k = 0; k < lista->count(); ++k) nombres->push_back(lista->text(k));
    });
    // The index counts the rows offered, not the lines of the text: a line that was skipped has no
    // row.
    if (i >= 0) e.choose(ID_LISTA_COMBO, i).click(plat::kIdOk);
    else e.click(plat::kIdCancel);
  }
  // Settings and fleet as before any pick.
  void Sin_Cambios() {
    EXPECT_FALSE(doc.Flota.Canal_Activo(2));
    // The starting values of both settings; a picked channel turns them to 0 and false, so either
    // one changing too early is noticed.
    EXPECT_EQ(config.TiempoReal_CambioMapa_MovingMap.Valor(), 1);
    EXPECT_TRUE(config.TiempoReal_Usar_Linea_Proa.Valor());
    EXPECT_FALSE(config.Puertos.Existe_Puerto(2));
    EXPECT_STREQ(Cliente()->Canal.Cadena(), "");
  }

  std::unique_ptr<testnet::LoopbackServer> servidor;
  std::u16string etiqueta;
};

TEST_F(DifusionPocket, PickingAChannelPointsProfileTwoAtTheBroadcastAndSwitchesItOn) {
  // 60 s behind is within the allowed 300 s. The "17" line has no name and is dropped, so row 1 is
  // Jura with id 4, and "X611=4" is expected below.
  Sirve(Lista(kAhora - 60, "17|Alps\r\n17\r\n4|Jura\r\n"));
  std::vector<std::u16string> nombres;
  Elige(1, &nombres);
  Ejecuta(258);
  EXPECT_EQ(nombres, (std::vector<std::u16string>{u"Alps", u"Jura"}));
  EXPECT_EQ(etiqueta, u"Seleccione Canal:");
  EXPECT_EQ(config.TiempoReal_CambioMapa_MovingMap.Valor(), 0);
  EXPECT_FALSE(config.TiempoReal_Usar_Linea_Proa.Valor());
  ASSERT_TRUE(config.Puertos.Existe_Puerto(2));
  EXPECT_STREQ(config.Puertos.Retorna_Puerto(2).Nombre_Protocolo.Cadena(), "Lurma-Broadcast");
  EXPECT_EQ(config.Puertos.Retorna_Puerto(2).Puerto, kPuertoInternet);
  EXPECT_TRUE(doc.Flota.Canal_Activo(2));
  // The client follows the picked id, also in the connections it makes.
  EXPECT_STREQ(Cliente()->Canal.Cadena(), "X611=4");
  // A connection works on an object of its own, so the id has to be handed on from the catalogue's
  // client to the new instance.
  auto conexion = Lista_Protocolos.Crea_Instancia(Lista_Protocolos.Busca_Protocolo("Lurma-Broadcast"));
  ASSERT_NE(conexion, nullptr);
  EXPECT_STREQ(static_cast<TProtocolo_ZRK*>(conexion.get())->Canal.Cadena(), "X611=4");
  // The refresh reaches the view through the message queue, so the queue must run before the
  // message can be counted.
  ws->pump_until_idle();
  EXPECT_GE(De(ventana_vista, MSG_REFRESCA_VISTA).size(), 1u);
  EXPECT_TRUE(cajas.empty());

  // Again while it runs: off, without a download.
  config.GPRS_GPRS_Sending_Enabled.Asigna(true);
  // The server stays up, so an unchanged connection count proves that switching off fetched no
  // list.
  const int conexiones = servidor->connections();
  Ejecuta(258);
  EXPECT_FALSE(doc.Flota.Canal_Activo(2));
  EXPECT_FALSE(config.GPRS_GPRS_Sending_Enabled.Valor());
  EXPECT_EQ(servidor->connections(), conexiones);
  EXPECT_EQ(script.unused(), 0u);
}

// The list is downloaded and offered, but nothing may be written to the settings, the profiles or
// the client before OK.
TEST_F(DifusionPocket, CancelChangesNothing) {
  Sirve(Lista(kAhora, "17|Alps\r\n"));
  Elige(-1);
  Ejecuta(258);
  Sin_Cambios();
  EXPECT_EQ(config.Puertos.Numero_Puertos(), 1);
}

TEST_F(DifusionPocket, AnExistingProfileTwoChangesOnlyNameAndPort) {
  auto* perfil = new TConfigPuerto(&config);
  perfil->Puerto = 3;
  perfil->Velocidad = 4800;
  perfil->Nombre_Protocolo = "NMEA";
  perfil->Puerto_Aux1 = 1;
  // Puts an unrelated profile in place 2. The pick must overwrite its protocol name and port and
  // leave the speed of 4800 and the auxiliary port alone.
  config.Puertos.Inserta_Puerto(perfil, 2);
  Sirve(Lista(kAhora, "8|Coast\r\n"));
  Elige(0);
  Ejecuta(258);
  const TConfigPuerto& p = config.Puertos.Retorna_Puerto(2);
  EXPECT_STREQ(p.Nombre_Protocolo.Cadena(), "Lurma-Broadcast");
  EXPECT_EQ(p.Puerto, kPuertoInternet);
  EXPECT_EQ(p.Velocidad, 4800);
  EXPECT_EQ(p.Puerto_Aux1, 1);
  EXPECT_STREQ(Cliente()->Canal.Cadena(), "X611=8");
}

TEST_F(DifusionPocket, RefusedListsShowTheirTextAndChangeNothing) {
  struct Caso {
    const char* nombre;
    std::string respuesta;
    std::string caja;
  };
  const std::string kError = "Error downloading index chanels from Internet.";
  // The version case also has a date far from the clock, which shows that the version is judged
  // first. In the clock case 12:00:00 plus 301 s gives 12:05:01. A server error has no text of its
  // own, yet a box still appears, empty.
  const Caso casos[] = {
      {"version", Respuesta(200, "channel_list_version=3\r\nfecha=1\r\n1|a"), kError + " wrong version"},
      {"date", Respuesta(200, "channel_list_version=2\r\nhora=1\r\n1|a"), kError + " wrong date"},
      {"clock", Lista(kAhora + 301, "1|a"),
       "This PDA seems to have an incorrect time/date. The server time is this: 2024-05-10 12:05:01"},
      {"server error", Respuesta(500, ""), ""},
      {"garbage", Respuesta(200, "\x7f\x01<<<>>>|||"), kError + " wrong version"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Cleared for each case, so that the count of one box below belongs to this case alone.
    cajas.clear();
    Sirve(c.respuesta);
    Ejecuta(258);
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].texto, c.caja);
    EXPECT_EQ(cajas[0].estilo, static_cast<uint32_t>(plat::kMbIconStop));
    Sin_Cambios();
  }
  // 300 s off is accepted: the list is offered.
  cajas.clear();
  Sirve(Lista(kAhora - 300, "1|a"));
  // Cancel is enough here: the point is that the dialog opens at all, which unused() confirms by
  // finding no scripted entry left.
  Elige(-1);
  Ejecuta(258);
  EXPECT_TRUE(cajas.empty());
  EXPECT_EQ(script.unused(), 0u);
}

// Without GPRS_GPRS_Sending_Config_Ok the command does nothing and creates no profile. With it,
// the command works as a switch: the first run creates profile 2 and starts channel 2, the next
// one stops it.
TEST_F(DifusionPocket, SendingCommandNeedsItsConfiguration) {
  Ejecuta(251);
  EXPECT_FALSE(doc.Flota.Canal_Activo(2));
  EXPECT_FALSE(config.Puertos.Existe_Puerto(2));
  config.GPRS_GPRS_Sending_Config_Ok.Asigna(true);
  Ejecuta(251);
  EXPECT_TRUE(doc.Flota.Canal_Activo(2));
  EXPECT_TRUE(config.Puertos.Existe_Puerto(2));
  Ejecuta(251);
  EXPECT_FALSE(doc.Flota.Canal_Activo(2));
}

}  // namespace
