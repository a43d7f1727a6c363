/*
 * Reads binary packets from a byte source and turns their records into track points and waypoints.
 * Espera_Inicio_MLR passes over packets until the wanted start; the caller then takes packets from
 * Recibe_Paquete_MLR until the end one and gives each record to a decoder. The read position lives
 * in the source and the result in a packet object that is reused from call to call.
 */
#include "gps/protocols/mlr/TPaqueteMLR.h"

#include "base/ficheros/Nombres_Fichero.h"

#include <cstring>

#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "gps/TProtocolo.h"
#include "tracks/TPuntVol.h"

namespace {

constexpr uint8_t kCabecera = 0x8B;
// 1980-01-06 00:00:00 UTC in seconds since 1970.
constexpr double kEpocaMLR = 315964800.0;
// The signed 32-bit range covers -180 to just under 180 degrees, so 0x40000000 is 90 degrees.
constexpr double kGradosPorUnidad = 180.0 / 2147483648.0;

bool Es_Tipo(uint8_t c) { return c == 'T' || c == 'W' || c == 'R'; }

// The bytes as hexadecimal pairs, for the error details.
DString Hex(const uint8_t* bytes, int32_t n) {
  DString texto;
  for (int32_t i = 0; i < n; ++i) {
    DString par;
    par.Formatea("%02X ", bytes[i]);
    texto += par;
  }
  return texto;
}

[[noreturn]] void Falla(const char* mensaje, const DString& detalle) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, mensaje, detalle.Cadena());
}

[[noreturn]] void Falla_Marca(const char* codigo) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(1).Cadena(), codigo);
}

// The rest of a "DEBUT" or "FIN" marker after the two header bytes.
void Comprueba_Marca(TFuenteBytesMLR& fuente, const uint8_t* dos, const char* marca) {
  if (dos[0] == 0 || dos[1] == 0) Falla_Marca("error MLR-6");
  if (dos[1] != static_cast<uint8_t>(marca[1])) Falla_Marca("error MLR-7");
  // Two letters came with the header, so three remain for DEBUT and one for FIN.
  const int32_t resto = static_cast<int32_t>(std::strlen(marca)) - 2;
  uint8_t leido[8] = {};
  if (fuente.Lee(leido, resto) < resto) Falla_Marca("error MLR-8");
  if (std::memcmp(leido, marca + 2, static_cast<size_t>(resto)) != 0) Falla_Marca("error MLR-9");
}

int32_t Entero32(const uint8_t* p) {
  // The bytes are widened to unsigned before shifting, so a first byte of 0x80 or more does not
  // overflow a signed int.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

int32_t Entero24(const uint8_t* p) {
  int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
  // Extends the sign from bit 23: FF FF FF is 16777215, less 16777216 gives -1.
  return v & 0x800000 ? v - 0x1000000 : v;
}

void Lee_Posicion(const uint8_t* p, TPuntoCoord& posicion) {
  posicion.y = Entero32(p) * kGradosPorUnidad;
  posicion.x = Entero32(p + 4) * kGradosPorUnidad;
  posicion.Cambia_Datum(0, -1);
}

}  // namespace

DString TPaqueteMLR::Describe() const {
  DString texto;
  // A type still at zero is shown as '?', since a zero character would cut the text short.
  texto.Formatea("npaq=%d TX=%c tipoMsg=%d numdatos=%d", Numero, Tipo ? Tipo : '?', Clase, Datos.Numero());
  return texto;
}

int32_t TFuenteMemoriaMLR::Lee(uint8_t* destino, int32_t n) {
  if (n <= 0) return 0;
  const size_t quedan = n_ - pos_;
  const size_t k = quedan < static_cast<size_t>(n) ? quedan : static_cast<size_t>(n);
  if (k) std::memcpy(destino, datos_ + pos_, k);
  pos_ += k;
  // Any short read counts, even one that gave some bytes. Cancelado needs this as well as the end
  // of the block, so a last packet that fits exactly is still delivered, and the next request ends
  // the wait.
  if (k < static_cast<size_t>(n)) ++vacias_;
  return static_cast<int32_t>(k);
}

void Recibe_Paquete_MLR(TFuenteBytesMLR& fuente, TPaqueteMLR& paquete, bool primero) {
  uint8_t c[6];
  for (;;) {
    if (fuente.Cancelado()) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "MLR");
    // A header that does not arrive whole is awaited again, so silence raises no error here; only
    // Cancelado ends the wait.
    if (fuente.Lee(c, 6) < 6) continue;
    if (!primero) {
      if (c[0] != kCabecera) Falla("Error MLR-1", Hex(c, 6));
      break;
    }
    // Stray bytes before the first packet: the header is looked for at
    // each later 0x8B of what was read (a stray 0x8B of their own included).
    bool valida = c[0] == kCabecera && Es_Tipo(c[2]);
    // Slides the window to the next 0x8B and refills it. With 12 34 8B 01 54 01, k is 2: two more
    // bytes are read and the window becomes 8B 01 54 01 and those two, valid because 54 is 'T'.
    // With no 0x8B among the last five bytes, the outer loop reads six fresh ones.
    while (!valida) {
      int k = 1;
      while (k < 6 && c[k] != kCabecera) ++k;
      if (k == 6) break;
      uint8_t mas[6];
      if (fuente.Lee(mas, k) < k) Falla("Error MLR-2", Hex(c, 6));
      std::memmove(c, c + k, static_cast<size_t>(6 - k));
      std::memcpy(c + 6 - k, mas, static_cast<size_t>(k));
      valida = Es_Tipo(c[2]);
    }
    if (valida) break;
  }
  paquete.Numero = static_cast<int8_t>(c[1]);
  paquete.Tipo = static_cast<char>(c[2]);
  // Only a later packet can fail here, as the search above accepts a first one only with a known
  // type.
  if (!Es_Tipo(c[2])) {
    DString texto;
    texto.Formatea("Error MLR-3 (TW car: '%c')", c[2]);
    Falla(texto.Cadena(), Hex(c, 6));
  }
  paquete.Direccion = c[3];
  if (c[3] != 1 && c[3] != 2) Falla("Error MLR-4", Hex(c, 6));
  if (c[4] == 'D' && c[5] == 'E') {
    Comprueba_Marca(fuente, c + 4, "DEBUT");
    // The bytes after the marker stay in the source; Espera_Inicio_MLR takes them.
    paquete.Clase = MLR_INICIO;
    return;
  }
  if (c[4] == 'F') {
    Comprueba_Marca(fuente, c + 4, "FIN");
    paquete.Clase = MLR_FIN;
    return;
  }
  if (paquete.Tipo == 'R') return;
  if (c[4] != 0) Falla("Error MLR-5", Hex(c, 6));
  // The count is a signed byte: a negative one announces nothing readable.
  const int32_t registros = static_cast<int8_t>(c[5]);
  if (registros < 0) Falla("Error MLR-10", Hex(c, 6));
  const int32_t largo = paquete.Tipo == 'T' ? TPaqueteMLR::Bytes_Track : TPaqueteMLR::Bytes_Baliza;
  // Ten track records make 10 * 18 + 4 = 184 bytes. The largest case, 127 waypoint records, makes
  // 2798, which is the size of the buffer below.
  const int32_t total = registros * largo + 4;
  uint8_t cuerpo[127 * TPaqueteMLR::Bytes_Baliza + 4];
  const int32_t leidos = fuente.Lee(cuerpo, total);
  if (leidos < total) Falla("Error MLR-10", Hex(cuerpo, leidos > 0 ? leidos : 0));
  // The packet object still holds the records of the previous data packet, which must go before
  // the new ones are added.
  paquete.Datos.Vacia();
  for (int32_t i = 0; i < registros; ++i) {
    auto* dato = new TDatoMLR;
    std::memcpy(dato->Bytes, cuerpo + i * largo, static_cast<size_t>(largo));
    dato->Longitud = largo;
    paquete.Datos.Anyade(dato);
  }
  paquete.Clase = MLR_DATOS;
}

void Espera_Inicio_MLR(TFuenteBytesMLR& fuente, TPaqueteMLR& paquete, char tipo) {
  bool primero = true;
  do {
    Recibe_Paquete_MLR(fuente, paquete, primero);
    primero = false;
  } while (!(paquete.Clase == MLR_INICIO && paquete.Tipo == tipo));
  uint8_t resto[12];
  // These bytes are read only to be dropped, so that the next read begins at a packet header.
  const int32_t n = tipo == 'R' ? 12 : 4;
  fuente.Lee(resto, n);
}

void Decodifica_Punto_MLR(const TDatoMLR& dato, TPuntVol& punto, bool barometrica) {
  const uint8_t* b = dato.Bytes;
  punto.Hora.Fija_Segundos_Desde_1970(kEpocaMLR + Entero32(b + 2));
  Lee_Posicion(b + 6, punto.Posicion);
  // Bytes 00 30 39 are 12345 tenths, that is 1234.5 m.
  const float altitud = static_cast<float>(Entero24(b + 14) / 10.0);
  punto.Posicion.altitud = altitud;
  if (barometrica)
    punto.Altitud_Presion = altitud;
  else
    punto.Altitud_GPS = altitud;
  // One byte holds two values: 0x30 gives Validez 3 and a joined point, 0x31 the same validity but
  // a new segment.
  punto.Validez = b[17] >> 4;
  punto.Unido = (b[17] & 0x0F) == 0 ? 1 : 0;
}

void Decodifica_Baliza_MLR(const TDatoMLR& dato, TBaliza& baliza) {
  const uint8_t* b = dato.Bytes;
  char nombre[7] = {};
  // The array has a seventh byte that stays zero, so a name using all six characters is still
  // terminated.
  for (int i = 0; i < 6; ++i) nombre[i] = b[i] == 0x19 ? ' ' : static_cast<char>(b[i]);
  baliza.Nombre_Baliza = Texto_De_Pagina(DString(nombre), 1252);  // the receiver's code page
  baliza.Nombre_Baliza.Quita_Espacios();
  Lee_Posicion(b + 10, baliza.Posicion_Baliza);
  baliza.Posicion_Baliza.altitud = static_cast<float>(Entero24(b + 18) / 10.0);
}
