// The device catalogue: its 21 entries against what each device offers, the
// protocol of a port profile, and opening and connecting a profile's port
// (rates, the USB port, the scan of the serial ports) over pseudo-terminals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apoyo_transferencia.h"
#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "devemu.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBalizas.h"
#include "gps/Catalogo_Protocolos.h"
#include "gps/TListaProtocolos.h"
#include "gps/protocols/nmea/TProtocolo_Terminal.h"
#include "platform/comms/serial.h"
#include "tracks/TRuta.h"

namespace {

// Compared character for character by the USB test: the entries that refuse the USB port must give
// exactly this text, and Magellan must give some other one.
const char* const kUSB = "This protocol does not admit USB connections. Try a serial COM port connection.";
const std::vector<int32_t> kNMEA = {4800, 9600, 19200, 38400, 57600, 115200};
// Comprueba_Entrada puts this value in the default rate before asking for the rates. Finding it
// there afterwards proves that the protocol did not write one, which differs from entry 0, whose
// list is also empty but which does write 0.
constexpr int kSinCambio = -99;  // the default rate is left as it was

// One row of expected answers. Comprueba_Entrada holds it against the shared catalogue object and
// again against a new instance, so a row describes a protocol that has not yet talked to a device.
struct Entrada {
  int indice;
  const char* nombre;
  const char* codigo;
  // The marker has to be negative because 0 is a real start character, used by the Aircotec,
  // Digifly and APRS rows. With -1 neither the start character nor the read slice is checked.
  int inicio, lectura;  // start character and read slice; -1: not fixed for this entry
  // The first is the answer for command 1, the second the one for commands 2, 8 and 20. With -1
  // the protocol has no preference and the profile's rate decides. Entry 8 shows why there are
  // two: 9600 for command 1, -1 for the others.
  int32_t preferida, preferida_tracks;
  // Compared as a vector, so the order of the rates counts as well as their values.
  std::vector<int32_t> velocidades;
  int32_t defecto;
  // Identify, position, ask position, download tracks, send track, send
  // waypoints, download waypoints, send routes, download routes, delete
  // tracks, waypoints and routes: 'y' or '-'.
  const char* capacidades;
  // Words separated by spaces, in any order, since they are compared as a set. Only the words that
  // Otras inserts can ever match.
  const char* otras;  // the other queries answering yes
  int datum, geoide;
};

// In the capability strings the position carries the meaning. Entry 13, "yyyy-yyyy-yy", has '-' at
// the fifth and tenth places: it sends no tracks and deletes none, but does everything else.
const Entrada kEntradas[] = {
    {0, "Auto-Detect", "Auto", -1, -1, -1, -1, {}, 0, "yyyyyyyyy---", "1011 BCT", 0, 1},
    {1, "Garmin", "GAR", -1, -1, 9600, 9600, {9600}, 9600, "yyyyyyyyy---", "1011 Apagar BCT", 0, 0},
    {2, "MLR", "MLR", -1, -1, 4800, 4800, {19200, 38400}, 38400, "yyyyyyyyy---", "BCT", 1, 0},
    {3, "Magellan", "MAG", '$', 500, -1, -1, {1200, 4800, 9600, 19200, 57600, 115200}, 4800, "yyyyyyyyyyyy",
     "USB BCT", 0, 0},
    {4, "NMEA", "NMEA", '$', 500, -1, -1, kNMEA, 4800, "-yy--y------", "", 1, 1},
    {5, "Sirf", "Sirf", -1, -1, -1, -1, kNMEA, 4800, "-yy---------", "BCT", 0, 0},
    {6, "Muzzy Logger", "MLR", -1, -1, 4800, 4800, {4800, 19200, 38400, 57600}, 57600, "y--y-----y--",
     "Nombre BCT", 0, 0},
    {7, "GPS Tracklogger", "MLR", -1, -1, 4800, 4800, {4800, 19200, 38400, 57600, 115200}, 57600, "y--y-----y--",
     "Nombre BCT", 0, 0},
    {8, "Aircotec TOP Navigator TNCOM", "ATN", 0, 600, 9600, -1, {9600, 57600}, 9600, "---y-yyyy---", "", 0, 0},
    {9, "Aircotec Top Navigator PWC", "ATN", 0, 600, 9600, -1, {19200, 57600, 115200}, 19200, "---y-yyyy---", "",
     0, 0},
    {10, "Aircotec XC Trainer MXP", "ATN", 0, 600, 9600, -1, {19200, 57600}, 19200, "---y-yyyy---", "", 0, 0},
    {11, "Log_It", "MLR", -1, -1, 4800, 4800, {4800, 19200, 38400, 57600}, 57600, "y--y-----y--", "Nombre BCT", 0,
     0},
    {12, "Renschler SOL", "MLR", -1, -1, 4800, 4800, {19200, 38400}, 38400, "y--y--------", "BCT", 0, 0},
    {13, "Brauniger IQ-Compeo", "BRA", '$', 500, 57600, 57600, {57600}, 57600, "yyyy-yyyy-yy", "1020 BCT", 0, 0},
    {14, "Flytech 5030", "BRA", '$', 500, 57600, 57600, {57600}, 57600, "yyyy-yyyy-yy", "1020 BCT", 0, 0},
    {15, "Digifly", "DGR", 0, 500, 38400, 38400, {38400}, 38400, "y--y----y---", "Nombre 1020 BCT", 0, 0},
    {16, "APRS", "XXX", 0, 500, -1, -1, {1200, 2400, 4800, 9600}, 4800, "-y----------", "BCT", 1, 0},
    {17, "MLR nmea mode", "MLR", '$', 500, 4800, 4800, {4800}, 4800, "-yyyyyyy----", "", 1, 0},
    {18, "Kenwood nmea", "NMEA", '$', 500, -1, -1, kNMEA, 4800, "-yy---------", "", 1, 0},
    {19, "Lurma-Friends", "Friends", -1, -1, -1, -1, {}, kSinCambio, "-yy---------", "BCT SinSerie", 0, 0},
    {20, "Lurma-Broadcast", "Brod", -1, -1, -1, -1, {}, kSinCambio, "-yy---------", "BCT SinSerie", 0, 0},
};

// Builds the string to compare with the row. The queries must stay in the order given at the field
// capacidades, because a swapped pair would still give twelve characters and blame the wrong
// capability.
std::string Capacidades(TProtocolo& p) {
  std::string s;
  for (bool b : {p.Puede_Identificar(), p.Puede_Posicion_Actual(), p.Puede_Pedir_Posicion(),
                 p.Puede_Descargar_Tracks(), p.Puede_Enviar_Track(), p.Puede_Enviar_Balizas(),
                 p.Puede_Descargar_Balizas(), p.Puede_Enviar_Rutas(), p.Puede_Descargar_Rutas(),
                 p.Puede_Borrar_Tracks(), p.Puede_Borrar_Balizas(), p.Puede_Borrar_Rutas()})
    s += b ? 'y' : '-';
  return s;
}

// Collects the remaining yes/no queries as words. SinSerie is the inverted one: it appears when
// the protocol answers that it does not use a serial port.
std::set<std::string> Otras(TProtocolo& p) {
  std::set<std::string> s;
  if (p.Puede_Comando_1011(0)) s.insert("1011");
  if (p.Puede_Apagar()) s.insert("Apagar");
  if (p.Descarga_Balizas_Con_Tracks()) s.insert("BCT");
  if (p.Puede_Poner_Nombre()) s.insert("Nombre");
  if (p.Puede_Comando_1020()) s.insert("1020");
  if (p.Admite_USB()) s.insert("USB");
  if (!p.Usa_Puerto_Serie()) s.insert("SinSerie");
  // Checked here for every entry instead of having a column in the table: the two answers must
  // agree, so an entry with SinSerie must also answer no to the login query.
  EXPECT_EQ(p.Usa_Puerto_Serie(), p.Requiere_Login()) << p.Nombre.Cadena();
  return s;
}

// An empty text gives an empty set, so a row with "" demands that none of the other queries
// answers yes.
std::set<std::string> Palabras(const char* texto) {
  std::istringstream in(texto);
  std::set<std::string> s;
  for (std::string w; in >> w;) s.insert(w);
  return s;
}

// Uses only EXPECT checks, so one wrong answer does not hide the rest of the row. The trace names
// the entry in each failure.
void Comprueba_Entrada(TProtocolo& p, const Entrada& e) {
  SCOPED_TRACE(e.nombre);
  EXPECT_STREQ(p.Nombre.Cadena(), e.nombre);
  DString texto;
  p.Retorna_Codigo(texto);
  EXPECT_STREQ(texto.Cadena(), e.codigo);
  // The same string is passed to all three getters, so each must replace its content. One that
  // appended would give "GARGAR" here for Garmin.
  p.Retorna_Identificador(texto);
  EXPECT_STREQ(texto.Cadena(), e.codigo);
  p.Retorna_Nombre(texto);
  EXPECT_STREQ(texto.Cadena(), e.nombre);
  EXPECT_TRUE(p.Texto_Dispositivo1.Es_Vacia() && p.Texto_Dispositivo2.Es_Vacia());
  if (e.inicio >= 0) {
    // The start character, read slice and end character belong to the terminal protocols, hence
    // the cast; an entry of another class has nothing to compare here.
    if (auto* t = dynamic_cast<TProtocolo_Terminal*>(&p)) {
      EXPECT_EQ(t->Caracter_Inicio, static_cast<char>(e.inicio));
      EXPECT_EQ(t->Timeout_Lectura, e.lectura);
      EXPECT_EQ(t->Caracter_Fin, '\n');
    }
  }
  // This port is never opened: the rate queries have to answer without a connection.
  TPuertoCom puerto;
  EXPECT_EQ(p.Velocidad_Preferida(puerto, 1), e.preferida);
  for (int comando : {2, 8, 20}) EXPECT_EQ(p.Velocidad_Preferida(puerto, comando), e.preferida_tracks);
  // Starts with a false rate so that the protocol must replace the list, not add to it. The rows
  // with an empty list would otherwise keep the 1.
  std::vector<int32_t> velocidades = {1};
  int32_t defecto = kSinCambio;
  p.Velocidades_Admitidas(velocidades, defecto);
  EXPECT_EQ(velocidades, e.velocidades);
  EXPECT_EQ(defecto, e.defecto);
  EXPECT_EQ(Capacidades(p), e.capacidades);
  EXPECT_EQ(Otras(p), Palabras(e.otras));
  // No row expects 9, so both values must really be written by the call, even when the answer is
  // 0.
  uint8_t datum = 9, geoide = 9;
  p.Usa_Datum_Geoide(datum, geoide);
  EXPECT_EQ(datum, e.datum);
  EXPECT_EQ(geoide, e.geoide);
}

TEST(CatalogoProtocolos, EveryEntryAnswersAsItsDevice) {
  TListaProtocolos lista;
  lista.Crea_Lista_Protocolos();
  ASSERT_EQ(lista.Numero(), 21);
  EXPECT_EQ(lista.Broadcast, lista.Puntero(20));
  for (const Entrada& e : kEntradas) {
    Comprueba_Entrada(lista[e.indice], e);
    // A connection's own instance is a new object built the same way.
    std::unique_ptr<TProtocolo> propio = lista.Crea_Instancia(e.indice);
    ASSERT_TRUE(propio);
    // The object must not be the catalogue's own, or two connections to the same kind of device
    // would share their state.
    EXPECT_NE(propio.get(), lista.Puntero(e.indice));
    Comprueba_Entrada(*propio, e);
  }
  // The valid indices are 0 to 20; the first one past the end gives a null pointer.
  EXPECT_FALSE(lista.Crea_Instancia(21));
}

// The operations an entry does not offer fail at once with kind 0 "NOP".
TEST(CatalogoProtocolos, RefusedOperationsFailWithNop) {
  enum Op { DescargaTracks, EnviaBalizas, DescargaBalizas, EnviaRutas, DescargaRutas, Apaga, Identifica };
  // Each case pairs a group of entries with the operations that all of them refuse. The loops
  // below try every combination.
  const std::vector<std::pair<std::vector<int>, std::vector<Op>>> casos = {
      {{12, 11, 6, 7}, {DescargaBalizas}},
      {{13, 14, 2}, {Apaga}},
      {{16}, {DescargaTracks, EnviaBalizas, DescargaBalizas, EnviaRutas, DescargaRutas, Apaga}},
      {{8, 9, 10}, {Identifica, Apaga}},
  };
  TListaProtocolos lista;
  lista.Crea_Lista_Protocolos();
  // Never opened, and the lists below are empty, so the refusal has to come before the protocol
  // uses the port or the data.
  TPuertoCom puerto;
  TBalizas balizas;
  TVecVuelos tracks;
  TVecRutas rutas;
  TRuta ruta;
  for (auto& [entradas, ops] : casos)
    for (int i : entradas)
      for (Op op : ops) {
        // A new instance for each operation, so that a refused one cannot influence the next.
        std::unique_ptr<TProtocolo> p = lista.Crea_Instancia(i);
        SCOPED_TRACE(std::string(p->Nombre.Cadena()) + " op " + std::to_string(op));
        try {
          DString modelo;
          switch (op) {
            case DescargaTracks: p->Descarga_Tracks(nullptr, tracks, puerto, nullptr, false, -1); break;
            case EnviaBalizas: p->Envia_Balizas(nullptr, balizas, puerto, nullptr); break;
            case DescargaBalizas: p->Descarga_Balizas(nullptr, balizas, puerto, nullptr); break;
            case EnviaRutas: p->Envia_Rutas(nullptr, ruta, puerto, nullptr); break;
            case DescargaRutas: p->Descarga_Rutas(nullptr, rutas, puerto, nullptr); break;
            case Apaga: p->Apaga_Dispositivo(puerto); break;
            case Identifica: p->Identifica_Dispositivo(nullptr, modelo, puerto, nullptr, false, 4); break;
          }
          // Reached only when the operation returned normally, which is the failure this test
          // looks for.
          ADD_FAILURE() << "no error";
        } catch (const TErrorPr& e) {
          EXPECT_STREQ(e.mensaje.Cadena(), "NOP");
          EXPECT_EQ(e.codigo, TErrorPr::kOtro);
        }
      }
}

TEST(CatalogoProtocolos, BuiltOnceAndNamesInstalledForTheProfiles) {
  Lista_Protocolos.Crea_Lista_Protocolos();
  TProtocolo* garmin = Lista_Protocolos.Puntero(1);
  Lista_Protocolos.Crea_Lista_Protocolos();
  EXPECT_EQ(Lista_Protocolos.Numero(), 21);
  // The same address as before shows that the second call kept the existing entries; the count
  // alone would not tell a rebuilt list from an untouched one.
  EXPECT_EQ(Lista_Protocolos.Puntero(1), garmin);
  EXPECT_STREQ(Nombre_Protocolo_Lista(17), "MLR nmea mode");
  EXPECT_EQ(Lista_Protocolos.Busca_Protocolo("kenwood NMEA"), 18);
  // The search ignores letter case but needs the whole name: the beginning of "Kenwood nmea" is
  // not enough.
  EXPECT_EQ(Lista_Protocolos.Busca_Protocolo("Kenwood"), -1);
  EXPECT_TRUE(Lista_Protocolos.Existe_Protocolo("aprs"));
}

// Emptied, the catalogue keeps no broadcast entry (a maker reads it for the
// channel); built again, it has its new one.
TEST(CatalogoProtocolos, EmptiedItHoldsNoBroadcastEntry) {
  Lista_Protocolos.Crea_Lista_Protocolos();
  ASSERT_NE(Lista_Protocolos.Broadcast, nullptr);
  Lista_Protocolos.Vacia();
  EXPECT_EQ(Lista_Protocolos.Broadcast, nullptr);
  // Called while the broadcast pointer is null, so the maker must cope with having no entry to
  // read. The unique_ptr takes ownership of the new object.
  std::unique_ptr<TProtocolo> instancia(Crea_Protocolo_ZRK_Broadcast());
  EXPECT_NE(instancia, nullptr);
  // Also leaves the global catalogue filled again after this test emptied it.
  Lista_Protocolos.Crea_Lista_Protocolos();
  EXPECT_EQ(Lista_Protocolos.Broadcast, Lista_Protocolos.Puntero(20));
}

// Settings in memory and a catalogue, with profile 0 given for each case.
class PerfilesPuerto : public ::testing::Test {
 protected:
  void SetUp() override { lista.Crea_Lista_Protocolos(); }
  // Replaces the whole set of profiles by a single one, number 0. By default it has no name, so
  // the index chooses the protocol, and a rate of -1, meaning none set.
  void Perfil(int32_t puerto, int32_t protocolo, const char* nombre = "", int32_t velocidad = -1) {
    TConfigPuerto p(&config);
    p.Puerto = puerto;
    p.Protocolo = protocolo;
    p.Nombre_Protocolo = nombre;
    p.Velocidad = velocidad;
    config.Puertos.Pon_Puerto_Unico(p);
  }
  // Declared first, so it is built before the settings and destroyed after them.
  EntornoConfig entorno;
  TConfig config;
  TListaProtocolos lista;
  TextosPrueba textos;
};

TEST_F(PerfilesPuerto, ProtocolOfAProfile) {
  struct Caso {
    int perfil;
    int32_t indice;
    const char* nombre;
    int esperado;
  };
  // The fourth case is the subtle one: index 7 is valid, yet a name that is not found leads to
  // entry 0 and not back to the index.
  const Caso casos[] = {
      {0, 4, "gARMin", 1},  // the name wins over the index, in any letter case
      {0, 4, "", 4},        // an empty name falls back to the index
      {0, 21, "", 0},       // an index outside the list
      {0, 7, "No such protocol", 0},
      {1, 7, "", 0},  // a profile that does not exist
  };
  for (const Caso& c : casos) {
    Perfil(0, c.indice, c.nombre);
    EXPECT_EQ(lista.Retorna_Protocolo_Puerto(c.perfil), lista.Puntero(c.esperado)) << c.nombre << " " << c.indice;
  }
  Perfil(0, 3);
  EXPECT_EQ(lista.Retorna_Protocolo_Actual(), lista.Puntero(3));
  // With no entries there is no entry 0 to fall back on, so the answer is null.
  TListaProtocolos vacia;
  EXPECT_EQ(vacia.Retorna_Protocolo_Puerto(0), nullptr);
}

TEST_F(PerfilesPuerto, OpeningRateComesFromProtocolThenProfileThen4800) {
  devemu::PseudoTerminal pty(21);
  ASSERT_TRUE(pty.ok());
  struct Caso {
    int protocolo;
    int32_t velocidad_perfil;
    uint32_t esperada;
  };
  // NMEA has no preferred rate, so the first case ends at 4800 and the second takes 19200 from the
  // profile. Garmin prefers 9600, which beats the profile's 4800.
  for (const Caso& c : {Caso{4, -1, 4800}, Caso{4, 19200, 19200}, Caso{1, 4800, 9600}}) {
    Perfil(21, c.protocolo, "", c.velocidad_perfil);
    TPuertoCom puerto;
    DString id;
    TErrorPr error;
    ASSERT_TRUE(lista.Conecta_Puerto(nullptr, id, nullptr, 4, 0, puerto, false, error)) << error.mensaje.Cadena();
    EXPECT_EQ(puerto.Baudios_Actuales(), c.esperada);
    // Read from the terminal itself, which shows that the rate reached the device and was not just
    // noted in the port object.
    EXPECT_EQ(pty.rate(), c.esperada);
    ASSERT_TRUE(puerto.Protocolo);
    EXPECT_STREQ(puerto.Protocolo->Nombre.Cadena(), lista[c.protocolo].Nombre.Cadena());
  }
}

// The message names the port, the device it stands for and the system's
// reason.
TEST_F(PerfilesPuerto, PortThatCannotOpenIsAKindOneError) {
  // Port numbers start at 0, so 22 is the COM23 of the expected message.
  plat::set_serial_device_path(22, "/nonexistent/lurma-tty");
  Perfil(22, 4);
  TPuertoCom puerto;
  DString id;
  TErrorPr error;
  EXPECT_FALSE(lista.Conecta_Puerto(nullptr, id, nullptr, 4, 0, puerto, true, error));
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
  EXPECT_STREQ(error.mensaje.Cadena(), "Cannot open COM23 (/nonexistent/lurma-tty: No such file or directory)");
  // The path is set outside the fixture, so it must be undone here or it would stay for later
  // tests.
  plat::set_serial_device_path(22, "");
}

TEST_F(PerfilesPuerto, OnlyMagellanGetsPastTheUsbPort) {
  for (int i = 0; i < lista.Numero(); ++i) {
    Perfil(kPuertoUSB, i);
    TPuertoCom puerto;
    DString id;
    TErrorPr error;
    SCOPED_TRACE(lista[i].Nombre.Cadena());
    EXPECT_FALSE(lista.Conecta_Puerto(nullptr, id, nullptr, 4, 0, puerto, true, error));
    // Entry 3 is the only row with the word USB. Its connection fails here too, but it must get
    // past the refusal and fail for another reason.
    if (i == 3) {
      EXPECT_STRNE(error.mensaje.Cadena(), kUSB);
    } else {
      EXPECT_STREQ(error.mensaje.Cadena(), kUSB);
      EXPECT_EQ(error.codigo, TErrorPr::kOtro);
      EXPECT_EQ(puerto.Numero_Puerto(), TRscombase::Sin_Puerto);  // no port touched
    }
  }
}

// A scripted entry behind a device that answers "ID?" with a model.
class Respondedor : public devemu::ScriptedPeer {
 public:
  using ScriptedPeer::ScriptedPeer;
  // Any other bytes get an empty answer, so only a port that is asked for its identity yields a
  // model.
  std::string answer(const std::string& bytes) override {
    return bytes.find("ID?") != std::string::npos ? "UNIT-7\r\n" : "";
  }
};

// COM1 (port 0) is the scans' silent pseudo-terminal.
TProtocolo* Crea_Guion() { return new ProtocoloGuion(0); }

TEST_F(PerfilesPuerto, ScanFromAVanishedPortFindsTheAnsweringOne) {
  devemu::PseudoTerminal mudo(0), responde(1);
  ASSERT_TRUE(mudo.ok() && responde.ok());
  plat::set_serial_device_path(8, "/nonexistent/lurma-com9");
  // No other devices than these: an empty device folder.
  namespace fs = std::filesystem;
  // The process number keeps test programs running at the same time from sharing, and deleting,
  // one folder.
  const fs::path vacia = fs::temp_directory_path() / ("lurma-dev-" + std::to_string(::getpid()));
  fs::create_directories(vacia);
  plat::set_serial_device_folder(vacia.string());
  Respondedor peer(responde);
  peer.start();
  TListaProtocolos guion;
  // An entry needs both an object for the catalogue and the function that makes further instances
  // for connections.
  guion.Anyade_Entrada(Crea_Guion(), Crea_Guion);
  Perfil(kPuertoBuscar, 0);
  config.Puertos.Retorna_Puerto(0).Puerto_Leido = 8;  // the scan starts at COM9, then wraps
  // Cleared beforehand, so that finding text there after the scan proves that connecting saved the
  // profiles.
  entorno.pon_registro("Com", "config0", "");

  NotificadorRegistro notificador;
  TPuertoCom puerto;
  DString id;
  TErrorPr error;
  ASSERT_TRUE(guion.Conecta_Puerto(&notificador, id, nullptr, 4, 0, puerto, false, error)) << error.mensaje.Cadena();
  peer.stop();
  plat::set_serial_device_path(8, "");
  plat::set_serial_device_folder("");
  fs::remove_all(vacia);
  EXPECT_STREQ(id.Cadena(), "UNIT-7");
  EXPECT_STREQ(puerto.Nombre.Cadena(), "UNIT-7");
  EXPECT_EQ(puerto.Numero_Puerto(), 1);
  // The scan wrote back the port that answered, replacing the 8 given above. As a scan starts at
  // this number, the next one would begin with the right port.
  EXPECT_EQ(config.Puertos.Retorna_Puerto(0).Puerto_Leido, 1);
  EXPECT_NE(entorno.registro("Com", "config0"), "");  // the profiles were saved
  // COM9 could not open, COM1 kept silent, COM2 answered.
  EXPECT_EQ(notificador.textos(kMensajePuerto), (std::vector<std::string>{"Trying COM1", "Trying COM2"}));
  DString t1, t2;
  guion.Textos_Dispositivo(0, t1, t2);
  EXPECT_STREQ(t1.Cadena(), "serie-1");
  EXPECT_STREQ(t2.Cadena(), "UNIT-7");
}

TEST_F(PerfilesPuerto, ScanWithoutAnyAnswerEndsOnCancel) {
  // The nine listed ports lead to a path that does not exist, so none of them can open and the
  // scan has no success to end on.
  for (int n : {-1, 0, 1, 3, 4, 5, 6, 7, 8}) plat::set_serial_device_path(n, "/nonexistent/lurma-none");
  TListaProtocolos guion;
  guion.Anyade_Entrada(Crea_Guion(), Crea_Guion);
  Perfil(kPuertoBuscar, 0);
  NotificadorRegistro notificador;
  // The user cancels once a whole round of ports was tried.
  std::atomic<uint8_t> cancela{0};
  notificador.Cancela_Tras(kMensajePuerto, 9, &cancela);
  TPuertoCom puerto;
  DString id;
  TErrorPr error;
  EXPECT_FALSE(guion.Conecta_Puerto(&notificador, id, &cancela, 4, 0, puerto, true, error));
  for (int n : {-1, 0, 1, 3, 4, 5, 6, 7, 8}) plat::set_serial_device_path(n, "");
  EXPECT_STREQ(error.mensaje.Cadena(), "Cancelled");
  // Rounds of nine ports are paused between, so the interface is not flooded.
  EXPECT_GE(notificador.textos(kMensajePuerto).size(), 9u);
  // The cancel comes at the ninth message and is noticed a little later, so up to 36 messages,
  // four rounds, are accepted. A scan without pauses would send far more.
  EXPECT_LE(notificador.textos(kMensajePuerto).size(), 9u * 4);
}

}  // namespace
