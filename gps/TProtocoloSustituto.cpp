/*
 * Holds the fixed table of protocol entries and a protocol object that answers from one row of it.
 * Ficha_Protocolo turns a list position into a row, and Crea_Sustituto wraps that row in a
 * TProtocoloSustituto, whose rate and capability queries read it directly. Device operations
 * implemented here do not touch the port: ConectaP reports its failure through its result and
 * error argument, the others throw through NOP. The rows are constant and shared, so several
 * objects can refer to the same one.
 */
#include "gps/TProtocoloSustituto.h"

#include "base/core/Vector.h"

namespace {

// The masks below are combined with | and tested one bit at a time by Tiene, so a bit missing from
// a row's mask makes the matching query answer no.
constexpr uint32_t kTransferencias = kCapDescargarTracks | kCapEnviarTrack | kCapEnviarBalizas | kCapDescargarBalizas |
                                     kCapEnviarRutas | kCapDescargarRutas;
constexpr uint32_t kGPS = kCapIdentificar | kCapPosicion | kCapPedirPosicion | kTransferencias;
// Tracks can be read and erased but not sent, and there are no waypoint or route transfers.
constexpr uint32_t kRegistrador = kCapIdentificar | kCapDescargarTracks | kCapBorrarTracks | kCapPonerNombre |
                                  kCapBalizasConTracks;
// Has neither kCapIdentificar nor the position bits, and of the six transfers it lacks only
// sending a track.
constexpr uint32_t kTOP = kCapDescargarTracks | kCapEnviarBalizas | kCapDescargarBalizas | kCapEnviarRutas |
                          kCapDescargarRutas;
// Spelled out rather than built on kGPS, because kGPS would bring in kCapEnviarTrack, which these
// entries do not have.
constexpr uint32_t kBrauniger = kCapIdentificar | kCapPosicion | kCapPedirPosicion | kCapDescargarTracks |
                                kCapEnviarBalizas | kCapDescargarBalizas | kCapEnviarRutas | kCapDescargarRutas |
                                kCapBorrarBalizas | kCapBorrarRutas | kCapComando1020 | kCapBalizasConTracks;
// kCapSinPuertoSerie is a negative bit: setting it makes both Usa_Puerto_Serie and Requiere_Login
// answer false.
constexpr uint32_t kSeguimiento = kCapPosicion | kCapPedirPosicion | kCapBalizasConTracks | kCapSinPuertoSerie;

// A macro because each row needs a braced list written in place, from which it builds its own
// vector of rates.
#define RATES_NMEA {4800, 9600, 19200, 38400, 57600, 115200}
#define RATES_REGISTRADOR {4800, 19200, 38400, 57600}

// One row per entry, in list order: name, code, preferred rate, rate for
// track downloads, offered rates, default, whether the default is set,
// capabilities, datum and geoid flags, expected track points.
const TFichaProtocolo kFichas[] = {
    {"Auto-Detect", "Auto", -1, 0, {}, 0, true, kGPS | kCapComando1011 | kCapBalizasConTracks, 0, 1, 0},
    {"Garmin", "GAR", 9600, 0, {9600}, 9600, true, kGPS | kCapComando1011 | kCapApagar | kCapBalizasConTracks, 0,
     0, 0},
    {"MLR", "MLR", 4800, 0, {19200, 38400}, 38400, true, kGPS | kCapBalizasConTracks, 1, 0, 0},
    {"Magellan", "MAG", -1, 0, {1200, 4800, 9600, 19200, 57600, 115200}, 4800, true,
     kGPS | kCapBorrarTracks | kCapBorrarBalizas | kCapBorrarRutas | kCapUSB | kCapBalizasConTracks, 0, 0, 0},
    {"NMEA", "NMEA", -1, 0, RATES_NMEA, 4800, true, kCapPosicion | kCapPedirPosicion | kCapEnviarBalizas, 1, 1, 0},
    {"Sirf", "Sirf", -1, 0, RATES_NMEA, 4800, true, kCapPosicion | kCapPedirPosicion | kCapBalizasConTracks, 0, 0,
     0},
    {"Muzzy Logger", "MLR", 4800, 0, RATES_REGISTRADOR, 57600, true, kRegistrador, 0, 0, 0},
    {"GPS Tracklogger", "MLR", 4800, 0, {4800, 19200, 38400, 57600, 115200}, 57600, true, kRegistrador, 0, 0, 0},
    {"Aircotec TOP Navigator TNCOM", "ATN", 9600, -1, {9600, 57600}, 9600, true, kTOP, 0, 0, 0},
    {"Aircotec Top Navigator PWC", "ATN", 9600, -1, {19200, 57600, 115200}, 19200, true, kTOP, 0, 0, 0},
    {"Aircotec XC Trainer MXP", "ATN", 9600, -1, {19200, 57600}, 19200, true, kTOP, 0, 0, 0},
    {"Log_It", "MLR", 4800, 0, RATES_REGISTRADOR, 57600, true, kRegistrador, 0, 0, 0},
    {"Renschler SOL", "MLR", 4800, 0, {19200, 38400}, 38400, true,
     kCapIdentificar | kCapDescargarTracks | kCapBalizasConTracks, 0, 0, 50000},
    {"Brauniger IQ-Compeo", "BRA", 57600, 0, {57600}, 57600, true, kBrauniger, 0, 0, 0},
    {"Flytech 5030", "BRA", 57600, 0, {57600}, 57600, true, kBrauniger, 0, 0, 0},
    {"Digifly", "DGR", 38400, 0, {38400}, 38400, true,
     kCapIdentificar | kCapDescargarTracks | kCapDescargarRutas | kCapPonerNombre | kCapComando1020 |
         kCapBalizasConTracks,
     0, 0, 0},
    {"APRS", "XXX", -1, 0, {1200, 2400, 4800, 9600}, 4800, true, kCapPosicion | kCapBalizasConTracks, 1, 0, 0},
    {"MLR nmea mode", "MLR", 4800, 0, {4800}, 4800, true, kCapPosicion | kCapPedirPosicion | kCapDescargarTracks |
     kCapEnviarTrack | kCapEnviarBalizas | kCapDescargarBalizas | kCapEnviarRutas, 1, 0, 0},
    {"Kenwood nmea", "NMEA", -1, 0, RATES_NMEA, 4800, true, kCapPosicion | kCapPedirPosicion, 1, 0, 0},
    {"Lurma-Friends", "Friends", -1, 0, {}, 0, false, kSeguimiento, 0, 0, 0},
    {"Lurma-Broadcast", "Brod", -1, 0, {}, 0, false, kSeguimiento, 0, 0, 0},
};
// A row's position is its public index, for example 1 for Garmin and 20 for Lurma-Broadcast. The
// code text cannot replace it, since several rows share "MLR".
constexpr int kNumeroFichas = static_cast<int>(sizeof kFichas / sizeof kFichas[0]);
// Catches a row added or removed without adjusting the 0 to 20 range that the header states. It
// does not notice two rows swapped, which would silently change what an index means.
static_assert(kNumeroFichas == 21);

}  // namespace

int32_t TFichaProtocolo::Preferida(int32_t comando) const {
  // 0 means "no separate rate", while -1 is a real answer, the profile's rate. For the Aircotec
  // rows (9600, -1) command 2 gives -1 and command 0 gives 9600; for Garmin (9600, 0) both give
  // 9600.
  if (Velocidad_Tracks != 0 && (comando == 2 || comando == 8 || comando == 20)) return Velocidad_Tracks;
  return Velocidad;
}

const TFichaProtocolo& Ficha_Protocolo(int indice) {
  // Valid positions are 0 to 20; anything else goes to Error_Vector before the table is read. The
  // rows contain vectors and so are built at program start: constructors of static objects in
  // other source files must not count on them.
  if (indice < 0 || indice >= kNumeroFichas) Error_Vector(7);
  return kFichas[indice];
}

// The object comes from new and belongs to the caller, who must delete it or hand it to a smart
// pointer.
TProtocolo* Crea_Sustituto(int indice) { return new TProtocoloSustituto(Ficha_Protocolo(indice)); }

// Keeps a reference to the row, not a copy, so the row must outlive the object. Rows from
// Ficha_Protocolo do, being static; a temporary passed here would leave ficha_ dangling.
TProtocoloSustituto::TProtocoloSustituto(const TFichaProtocolo& ficha)
    : TProtocolo(ficha.Nombre, ficha.Codigo), ficha_(ficha) {}

// The operation's name travels in the error, so the message tells which call was refused. It never
// returns, so callers need no code after it.
void TProtocoloSustituto::NOP(const char* operacion) { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", operacion); }

bool TProtocoloSustituto::ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, volatile uint8_t*, int32_t, bool,
                                   TErrorPr& error) {
  // Does not throw, unlike the operations below: the caller gets false, an empty model and an
  // error that also carries the entry's name.
  modelo.Vacia();
  error = TErrorPr(TErrorPr::kOtro, "NOP", "ConectaP", Nombre.Cadena());
  return false;
}

void TProtocoloSustituto::Identifica_Dispositivo(TEventoGPS*, DString&, TPuertoCom&, volatile uint8_t*, bool,
                                                 int32_t) {
  // From here on a refused operation is an exception, so a caller cannot take an untouched list or
  // text for a successful but empty transfer.
  NOP("Identifica_Dispositivo");
}
void TProtocoloSustituto::Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, volatile uint8_t*, bool, int32_t) {
  NOP("Descarga_Tracks");
}
void TProtocoloSustituto::Envia_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, volatile uint8_t*) {
  NOP("Envia_Balizas");
}
void TProtocoloSustituto::Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, volatile uint8_t*) {
  NOP("Envia_Track");
}
void TProtocoloSustituto::Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, volatile uint8_t*) {
  NOP("Descarga_Balizas");
}
void TProtocoloSustituto::Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, volatile uint8_t*) { NOP("Envia_Rutas"); }
void TProtocoloSustituto::Descarga_Rutas(TEventoGPS*, TVecRutas&, TPuertoCom&, volatile uint8_t*) {
  NOP("Descarga_Rutas");
}
bool TProtocoloSustituto::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>&, TPuertoCom&, TMonitorProc*, bool,
                                                TErrorPr&, TEventoGPS*) {
  // No return statement is needed because NOP is declared noreturn. The error argument stays as it
  // was; the failure is in the exception.
  NOP("Pregunta_Datos_Actual");
}
// The base versions of this and the next four methods have empty bodies, so without these
// overrides the request would seem to succeed while doing nothing.
void TProtocoloSustituto::Apaga_Dispositivo(TPuertoCom&) { NOP("Apaga_Dispositivo"); }
void TProtocoloSustituto::Pon_Nombre_Dispositivo(const DString&, TPuertoCom&) { NOP("Pon_Nombre_Dispositivo"); }
void TProtocoloSustituto::Borra_Tracks(TPuertoCom&) { NOP("Borra_Tracks"); }
void TProtocoloSustituto::Borra_Balizas(TPuertoCom&) { NOP("Borra_Balizas"); }
void TProtocoloSustituto::Borra_Rutas(TPuertoCom&) { NOP("Borra_Rutas"); }

void TProtocoloSustituto::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  // Replaces whatever the caller had in the list; for the rows with no rates, such as the two
  // Lurma ones, it ends up empty.
  velocidades = ficha_.Velocidades;
  // The Lurma rows have Cambia_Defecto false, so the caller's default survives. Auto-Detect has it
  // true with a default of 0, so there the caller's value is overwritten with 0.
  if (ficha_.Cambia_Defecto) defecto = ficha_.Defecto;
}
