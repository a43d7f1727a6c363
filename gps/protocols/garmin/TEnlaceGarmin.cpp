/*
 * Packs, sends, receives and checks the DLE-framed packets of the Garmin serial link. A frame is
 * DLE, id, size, data, checksum, DLE, ETX, and a DLE value between the two ends is sent twice.
 * Recibe and RecibeTrans read the start of a frame; Completa then reads the rest as
 * Faltan_Bytes_Garmin counts it and has Decodifica_Trama_Garmin unstuff and check it.
 * Envia_Con_Ack joins both directions and repeats until the expected ACK comes or the attempts run
 * out. Failures travel as TErrorPr exceptions, which Recibe turns into a false result.
 */
#include "gps/protocols/garmin/TEnlaceGarmin.h"

#include "base/ajustes/TConfig.h"
#include "gps/TProtocolo.h"
#include "gps/TPuertoCom.h"

namespace {

constexpr uint8_t DLE = 0x10;
constexpr uint8_t ETX = 0x03;
// Reads without any DLE tolerated before the stream counts as foreign.
constexpr int kMaxLecturasSinDLE = 20;

// char may be signed; without the cast, bytes from 0x80 up could turn negative in comparisons and
// sums.
uint8_t B(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The bytes as "L=<length> b0,b1,...": the detail of a count that cannot be right.
DString Lista_Bytes(const std::string& s) {
  DString texto;
  texto.Formatea("L=%d ", s.size() > 2 ? B(s, 2) : 0);
  for (size_t i = 0; i < s.size(); ++i) {
    texto += static_cast<int>(B(s, i));
    texto += ",";
  }
  return texto;
}

DString Texto_Trama(const std::string& s) {
  DString texto;
  for (size_t i = 0; i < s.size(); ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X ", B(s, i));
    texto += b;
  }
  return texto;
}

[[noreturn]] void Falla(const char* mensaje, const char* contexto, const char* extra = nullptr) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, mensaje, contexto, extra);
}

// Reads up to n bytes into `destino` (appended); the count read.
int32_t Lee(TPuertoCom& puerto, std::string& destino, int32_t n, uint32_t timeout) {
  DString texto;
  const int32_t leidos = puerto.Recibe(timeout, texto, n, true);
  if (leidos > 0) destino.append(texto.Cadena(), static_cast<size_t>(leidos));
  // A negative result counts as no bytes, so callers only test for 0.
  return leidos > 0 ? leidos : 0;
}

// Steps 3 and 4 of a receive: completes, unstuffs and checks the frame.
TPaqueteRx Completa(TPuertoCom& puerto, std::string& trama, uint32_t timeout) {
  // Counted again after each read, because doubled DLEs among the new bytes make the frame longer
  // than first counted.
  for (int32_t faltan = Faltan_Bytes_Garmin(trama); faltan > 0; faltan = Faltan_Bytes_Garmin(trama))
    if (Lee(puerto, trama, faltan, timeout) == 0) Falla("Mensaje RX corto, en bucle Transrec", "Recibe");
  TPaqueteRx paquete = Decodifica_Trama_Garmin(trama);
  if (paquete.Id == kPidNak) Falla(Texto_Comm(67).Cadena(), paquete.Texto().Cadena());
  return paquete;
}

}  // namespace

TPaqueteRx TPaqueteRx::De_Entero16(uint16_t id, uint16_t valor) {
  // Low byte first: 300 becomes 2C 01.
  return TPaqueteRx(id, {static_cast<uint8_t>(valor & 0xFF), static_cast<uint8_t>(valor >> 8)});
}

DString TPaqueteRx::Texto() const {
  DString texto;
  texto.Formatea("Pid=%u datos.len=%u", static_cast<unsigned>(Id), static_cast<unsigned>(Datos.size()));
  return texto;
}

int32_t Timeout_Garmin() {
  if (TConfig* c = Config_Global) return c->Com_Comm_Timeout_Garmin.Valor();
  return 500;
}

TErrorPr TErrorPrNoResponde(const char* detalle) {
  TErrorPr error(TErrorPr::kComunicacion, Texto_Comm(1).Cadena(),
                 detalle && *detalle ? detalle : "No contesta - TErrorPrNoResponde");
  error.marca = true;
  return error;
}

std::string Trama_Garmin(const TPaqueteRx& paquete) {
  // The size field is one byte, so data beyond 255 bytes is cut off.
  const size_t n = paquete.Datos.size() > 255 ? 255 : paquete.Datos.size();
  std::string trama;
  trama.reserve(2 * n + 10);
  uint8_t suma = 0;
  // The sum takes a byte once even when it is sent twice, as the receiver adds up after
  // unstuffing.
  auto pon = [&](uint8_t b) {
    trama += static_cast<char>(b);
    if (b == DLE) trama += static_cast<char>(DLE);
    suma = static_cast<uint8_t>(suma + b);
  };
  trama += static_cast<char>(DLE);
  pon(static_cast<uint8_t>(paquete.Id & 0xFF));
  pon(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) pon(paquete.Datos[i]);
  // The checksum brings the sum to 0 modulo 256. Id 06 with data 0A 00 sums to 06 + 02 + 0A + 00 =
  // 12 hex, so it is EE and the frame is 10 06 02 0A 00 EE 10 03.
  const uint8_t checksum = static_cast<uint8_t>(0x100 - suma);
  trama += static_cast<char>(checksum);
  if (checksum == DLE) trama += static_cast<char>(DLE);
  trama += static_cast<char>(DLE);
  trama += static_cast<char>(ETX);
  return trama;
}

// Works out the bytes still to read from the size byte and the doubled DLEs seen so far. For 10 22
// 03 05 10 10 07 BF that is 3 + 6 + 1 - 8 = 2, the closing DLE and ETX. Until the size byte has
// come it counts as 0, so a single byte asks for five more. A DLE in last place is not judged
// until the byte after it arrives.
int32_t Faltan_Bytes_Garmin(const std::string& recibido) {
  const int32_t n = static_cast<int32_t>(recibido.size());
  int32_t dobles = 0;
  for (int32_t i = 1; i + 1 < n; ++i) {
    if (B(recibido, i) != DLE) continue;
    const uint8_t siguiente = B(recibido, i + 1);
    if (siguiente == ETX) {
      if (i + 2 < n) Falla("Error: Mensaje continua tras 0x10 0x03", "Faltan_Bytes", Texto_Trama(recibido).Cadena());
      return 0;
    }
    if (siguiente != DLE) Falla("Error: Caracter no correcto tras 0x10", "Faltan_Bytes", Texto_Trama(recibido).Cadena());
    ++dobles;
    // Skips the second DLE, so that it is not taken for the start of another pair.
    ++i;
  }
  const int32_t longitud = n > 2 ? B(recibido, 2) : 0;
  const int32_t faltan = longitud + 6 + dobles - n;
  if (faltan < 0) {
    DString mensaje;
    mensaje.Formatea("No Calculo bien los faltan %d,%d,%d,%d", faltan, longitud + 6, dobles, n);
    Falla(mensaje.Cadena(), "Faltan_Bytes", Lista_Bytes(recibido).Cadena());
  }
  return faltan;
}

TPaqueteRx Decodifica_Trama_Garmin(const std::string& trama) {
  std::string t;
  t.reserve(trama.size());
  for (size_t i = 0; i < trama.size(); ++i) {
    t += trama[i];
    // The opening DLE is left out of the pairing: with an id of 10 hex the frame starts 10 10 10,
    // and only the second and third form a pair.
    if (i > 0 && i + 1 < trama.size() && B(trama, i) == DLE && B(trama, i + 1) == DLE) ++i;
  }
  const DString detalle = Texto_Trama(trama);
  if (t.size() < 6) Falla("Paquete erroneo, demasiado corto", "Decodifica_Trama", detalle.Cadena());
  if (B(t, 0) != DLE) Falla("Paquete no empieza por DLE", "Decodifica_Trama", detalle.Cadena());
  const size_t L = B(t, 2);
  // Once this size is confirmed, the positions 4 + L and 5 + L used below lie inside t.
  if (t.size() != L + 6) {
    DString mensaje;
    mensaje.Formatea("Paquete de longitud discordante %d %d", static_cast<int>(t.size()), static_cast<int>(L + 6));
    Falla(mensaje.Cadena(), "Decodifica_Trama", detalle.Cadena());
  }
  if (B(t, 4 + L) != DLE) Falla("Paquete no acaba por DLE", "Decodifica_Trama", detalle.Cadena());
  if (B(t, 5 + L) != ETX) Falla("Paquete no acaba por EOF", "Decodifica_Trama", detalle.Cadena());
  uint8_t suma = 0;
  // Id, size, data and checksum must add up to 0 in one byte: 06 + 02 + 0A + 00 + EE = 100 hex.
  for (size_t i = 1; i <= 3 + L; ++i) suma = static_cast<uint8_t>(suma + B(t, i));
  if (suma != 0) Falla("Error de Checksum", "Decodifica_Trama", detalle.Cadena());
  return TPaqueteRx(B(t, 1), std::vector<uint8_t>(t.begin() + 3, t.begin() + 3 + static_cast<long>(L)));
}

void Envia_Paquete(TPuertoCom& puerto, const TPaqueteRx& paquete, bool purga) {
  if (purga) puerto.Purga(false);
  const std::string trama = Trama_Garmin(paquete);
  puerto.Envia(trama.data(), static_cast<int32_t>(trama.size()), true);
}

void Envia_Con_Ack(TPuertoCom& puerto, const TPaqueteRx& paquete, bool salta_uno, int intentos) {
  // At least one attempt is made, so ultimo holds a real error when the loop ends.
  if (intentos < 1) intentos = 1;
  TErrorPr ultimo;
  for (int intento = 0; intento < intentos; ++intento) {
    if (intento > 0) Pausa_Puerto(200);
    // The expected ACK carries the id of the packet sent as its 16-bit data.
    const TPaqueteRx ack = TPaqueteRx::De_Entero16(kPidAck, paquete.Id);
    Envia_Paquete(puerto, paquete, true);
    TPaqueteRx recibido;
    TErrorPr error;
    bool ok = Recibe(puerto, recibido, error, 0);
    // Just one other packet may come before the ACK.
    if (ok && recibido != ack && salta_uno) ok = Recibe(puerto, recibido, error, 0);
    if (ok && recibido == ack) return;
    if (ok) {
      ultimo = TErrorPr(TErrorPr::kComunicacion, Texto_Comm(1).Cadena(), "No hay respuesta ACK al enviar Orden",
                        recibido.Texto().Cadena());
    } else {
      ultimo = error;
    }
  }
  ultimo.Lanza();
}

bool Recibe(TPuertoCom& puerto, TPaqueteRx& paquete, TErrorPr& error, int32_t timeout) {
  if (timeout <= 0) timeout = Timeout_Garmin();
  const uint32_t espera = static_cast<uint32_t>(timeout);
  try {
    std::string trama;
    int32_t descartadas = 0, bytes_descartados = 0;
    for (;;) {
      trama.clear();
      const int32_t n = Lee(puerto, trama, 8, espera);
      if (n == 0) {
        DString detalle;
        detalle.Formatea("No response TProtocoloGarmin::Recibe 1 %d %d %d", descartadas, bytes_descartados, timeout);
        error = TErrorPrNoResponde(detalle.Cadena());
        return false;
      }
      if (n < 3) Falla("Mensaje RX corto", "Recibe");
      const size_t dle = trama.find(static_cast<char>(DLE));
      if (dle == std::string::npos) {
        if (++descartadas > kMaxLecturasSinDLE) Falla("Wrong data received from the GPS", "Recibe");
        bytes_descartados += n;
        continue;
      }
      size_t inicio = dle;
      // The tail of an earlier frame: the next one starts after it.
      if (dle + 1 < trama.size() && B(trama, dle + 1) == ETX) inicio = dle + 2;
      if (inicio > 0) {
        trama.erase(0, inicio);
        // Reads as many bytes as were dropped. From EE 10 03 10 06 02 0A 00 the first three go,
        // and three more complete the frame 10 06 02 0A 00 EE 10 03.
        const int32_t k = static_cast<int32_t>(inicio);
        if (Lee(puerto, trama, k, espera) < k) {
          error = TErrorPrNoResponde("No response TProtocoloGarmin::Recibe 2");
          return false;
        }
      }
      break;
    }
    paquete = Completa(puerto, trama, espera);
    return true;
  } catch (const TErrorPr& e) {
    error = e;
    return false;
  }
}

void Recibe_O_Falla(TPuertoCom& puerto, TPaqueteRx& paquete, int32_t timeout) {
  TErrorPr error;
  if (!Recibe(puerto, paquete, error, timeout)) error.Lanza();
}

// Sends a packet and takes the answer without searching for a frame start: the first byte received
// has to be the DLE. Unlike Recibe, it lets its errors reach the caller as exceptions.
void RecibeTrans(TPuertoCom& puerto, TPaqueteRx& paquete, const TPaqueteRx& saliente) {
  Pausa_Puerto(5);
  Envia_Paquete(puerto, saliente, false);
  const uint32_t espera = static_cast<uint32_t>(Timeout_Garmin());
  std::string trama;
  if (Lee(puerto, trama, 7, espera) == 0) TErrorPrNoResponde("No response TProtocoloGarmin::RecibeTrans").Lanza();
  if (B(trama, 0) != DLE)
    Falla("Comunication error: A Garmin serial packet does not starts with DLE", "RecibeTrans");
  paquete = Completa(puerto, trama, espera);
}
