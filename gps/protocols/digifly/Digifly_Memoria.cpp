/*
 * Turns the bytes of a Digifly flight or memory dump into track points. Recorre_Volcado_Digifly
 * cuts a dump into flights along its pointer chain and hands each one to Lee_Vuelo_Digifly as a
 * memory source; a port source can feed the same function directly. There a sliding window passes
 * record after record to Decodifica_Registro_Digifly, which updates the running TEstadoDigifly and
 * appends points. Values may come as differences, so records have to be decoded in order from the
 * first, with one state per flight. The walk does not verify the check byte, so
 * Comprueba_Volcado_Digifly has to run before it.
 */
#include "gps/protocols/digifly/Digifly_Memoria.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/red/TErrorPr.h"
#include "elements/Listas_Documentos.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "gps/TEventoGPS.h"
#include "gps/protocols/Textos_Instrumentos.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kCabeceraVuelo = 10;
constexpr double kGradosPorRadian = 180.0 / 3.14159265358979323846;
const char kRegistroI[] = "I043639VAR4042IAS4345HDM4648GSP";

bool Bit(uint32_t flags, int i) { return (flags >> i) & 1u; }

// The widths of a record's values after its flags: full width when the
// value's "full" flag is set, else the difference width.
struct TAnchos {
  int inicio;
  bool gps;
  int total_bits;
};

// Adds up the record's length from its flags before any value is read. The shortest record takes 9
// + 3 + 4 + 3 + 2 + 3 = 24 bits, 3 bytes; the longest, with GPS and full values, 145 bits, which
// round up to the 19 bytes of kMaximoRegistroDigifly. The widths must match those that
// Decodifica_Registro_Digifly reads.
TAnchos Anchos(uint8_t formato, uint32_t flags) {
  TAnchos a{9, false, 0};
  if (formato == 3) {
    a.gps = Bit(flags, 9);
    a.inicio = a.gps ? 18 : 10;
  }
  int bits = a.inicio;
  bits += Bit(flags, 0) ? 16 : 3;
  bits += Bit(flags, 1) ? 8 : 4;
  bits += Bit(flags, 2) ? 8 : 3;
  bits += Bit(flags, 3) ? 6 : 2;
  bits += Bit(flags, 8) ? 17 : 3;
  if (a.gps) {
    bits += Bit(flags, 11) ? 8 : 3;
    bits += Bit(flags, 12) ? 32 : 7;
    bits += Bit(flags, 13) ? 32 : 7;
  }
  a.total_bits = bits;
  return a;
}

class TLectorCampos {
 public:
  TLectorCampos(const uint8_t* datos, size_t longitud, uint32_t bit) : datos_(datos), longitud_(longitud), bit_(bit) {}
  uint32_t Toma(int n) {
    const uint32_t v = Lee_Bits_Digifly(datos_, longitud_, bit_, n);
    bit_ += static_cast<uint32_t>(n);
    return v;
  }

 private:
  const uint8_t* datos_;
  size_t longitud_;
  uint32_t bit_;
};

// A 16-bit running value: replaced by a full value or moved by a
// difference, with the sign of its flag.
void Actualiza(int16_t& valor, TLectorCampos& lector, bool completo, bool negativo, int ancho_completo,
               int ancho_diferencia) {
  // The sign comes from its own flag, so the field holds only a magnitude: at altitude 500, a
  // 3-bit difference of 3 with the negative flag gives 497, while a full value of 3 with it gives
  // -3.
  const int32_t v = static_cast<int32_t>(lector.Toma(completo ? ancho_completo : ancho_diferencia));
  const int32_t s = negativo ? -v : v;
  valor = static_cast<int16_t>(completo ? s : valor + s);
}

void Actualiza_Angulo(float& valor, TLectorCampos& lector, bool completo, bool negativo) {
  if (completo) {
    const uint32_t bits = lector.Toma(32);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    valor = negativo ? -f : f;
  } else {
    // One unit is 1e-7 rad, about 0.64 m along a meridian; 7 bits reach 127 units, about 81 m. A
    // larger step needs a full value.
    const double d = lector.Toma(7) * 1e-7;
    valor = static_cast<float>(valor + (negativo ? -d : d));
  }
}

void Anyade_Punto(TEstadoDigifly& e, TVolGPS& track, float latitud, float longitud, int32_t hora, bool gps) {
  auto* p = new TPuntVol();
  p->Validez = (gps ? 1u : 0u) | 4u | 8u | 16u;
  TPuntoGrados g(longitud * kGradosPorRadian, latitud * kGradosPorRadian, 0);
  DString error;
  if (std::isfinite(g.x) && std::isfinite(g.y) && Transforma_Grados_Datum(g, 0, -1, error)) {
    p->Posicion.x = g.x;
    p->Posicion.y = g.y;
  } else {
    p->Validez &= ~1u;
    // 200 lies outside the longitude range of -180 to 180, so it cannot pass for a real position.
    p->Posicion.x = 200.0;
    p->Posicion.y = 0;
  }
  // The running date with this time of day; past midnight on the next day.
  TTemps t = e.Fecha;
  // Differences can carry the running time past midnight, so it is folded into one day: 86405
  // becomes 5, and -5 would become 86395.
  const int32_t dia = ((hora % 86400) + 86400) % 86400;
  t.hora = (dia / 3600) % 24;
  t.minuto = (dia / 60) % 60;
  t.segundos = static_cast<float>(dia % 60);
  // The date moves on only when the clock falls from hour 23 to hour 0 or 1; another step back in
  // time keeps the date.
  if (t < e.Fecha && t.hora < 2 && e.Fecha.hora > 22) {
    t += 86400;
    t.Normaliza();
  }
  e.Fecha = t;
  p->Hora = t;
  p->Altitud_Presion = e.Altitud;
  p->Altitud_GPS = e.Altitud;
  p->Posicion.altitud = e.Altitud;
  p->Velocidad_Vertical = static_cast<float>(e.Vario * 0.1);
  p->Velocidad_Aire = static_cast<float>(e.Velocidad_Aire / 3.6);
  p->Velocidad = static_cast<float>(e.Velocidad_Suelo / 3.6);
  p->Rumbo = e.Rumbo;
  p->Unido = 1;
  track.Anyade_Punto(p);
}

// High byte first: 00 0A 8F reads 2703. The offset is not checked here; the caller must make sure
// that three bytes remain.
uint32_t Lee_3(const std::string& b, size_t offset) {
  const auto* u = reinterpret_cast<const uint8_t*>(b.data());
  return (uint32_t{u[offset]} << 16) | (uint32_t{u[offset + 1]} << 8) | u[offset + 2];
}

[[noreturn]] void Falla_15(uint32_t valor) {
  DString detalle;
  detalle.Formatea("%u", valor);
  Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 15", detalle.Cadena());
}

}  // namespace

uint32_t Lee_Bits_Digifly(const uint8_t* datos, size_t longitud, uint32_t bit, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t b = bit + static_cast<uint32_t>(i);
    const size_t byte = b / 8;
    if (byte < longitud && ((datos[byte] >> (b % 8)) & 1)) v |= 1u << i;
  }
  return v;
}

int Longitud_Registro_Digifly(uint8_t formato, const uint8_t* datos, size_t longitud) {
  const uint32_t flags = Lee_Bits_Digifly(datos, longitud, 0, 18);
  return (Anchos(formato, flags).total_bits + 7) / 8;
}

int Decodifica_Registro_Digifly(TEstadoDigifly& e, const uint8_t* datos, size_t longitud, TVolGPS& track) {
  if (longitud == 0) return 0;
  const uint32_t flags = Lee_Bits_Digifly(datos, longitud, 0, 18);
  const TAnchos a = Anchos(e.Formato, flags);
  const int bytes = (a.total_bits + 7) / 8;
  // The length is checked before the first Actualiza, since a record decoded halfway would leave
  // the state wrong for the differences that follow.
  if (static_cast<size_t>(bytes) > longitud) return 0;
  TLectorCampos lector(datos, longitud, static_cast<uint32_t>(a.inicio));
  Actualiza(e.Altitud, lector, Bit(flags, 0), Bit(flags, 4), 16, 3);
  Actualiza(e.Vario, lector, Bit(flags, 1), Bit(flags, 5), 8, 4);
  Actualiza(e.Velocidad_Aire, lector, Bit(flags, 2), Bit(flags, 6), 8, 3);
  Actualiza(e.Rumbo, lector, Bit(flags, 3), Bit(flags, 7), 6, 2);
  if (Bit(flags, 8))
    e.Hora = static_cast<int32_t>(lector.Toma(17));
  else
    e.Hora += static_cast<int32_t>(lector.Toma(3));
  e.Con_GPS = a.gps ? 1 : 0;
  if (a.gps) {
    Actualiza(e.Velocidad_Suelo, lector, Bit(flags, 11), Bit(flags, 14), 8, 3);
    Actualiza_Angulo(e.Latitud, lector, Bit(flags, 12), Bit(flags, 15));
    Actualiza_Angulo(e.Longitud, lector, Bit(flags, 13), Bit(flags, 16));
  }
  if (e.Formato == 2) return bytes;
  if (e.Formato == 3 && a.gps && Bit(flags, 17)) {
    // Two fixes: the first lies halfway from the previous one.
    if (e.Hay_Anterior) {
      const int32_t hora = e.Hora_Anterior + (e.Hora - e.Hora_Anterior) / 2;
      Anyade_Punto(e, track, e.Latitud_Anterior + (e.Latitud - e.Latitud_Anterior) / 2,
                   e.Longitud_Anterior + (e.Longitud - e.Longitud_Anterior) / 2, hora, true);
    } else {
      Anyade_Punto(e, track, e.Latitud, e.Longitud, e.Hora, true);
    }
  }
  Anyade_Punto(e, track, e.Latitud, e.Longitud, e.Hora, a.gps);
  e.Hay_Anterior = 1;
  e.Latitud_Anterior = e.Latitud;
  e.Longitud_Anterior = e.Longitud;
  e.Hora_Anterior = e.Hora;
  return bytes;
}

size_t TFuenteMemoriaDigifly::Lee(uint8_t* destino, size_t n) {
  if (n > resto_) n = resto_;
  // An empty flight may come with a null data pointer, which memcpy must not get even for 0 bytes.
  if (n) std::memcpy(destino, datos_, n);
  datos_ += n;
  resto_ -= n;
  return n;
}

void Completa_Posiciones(TVolGPS& track) {
  const int32_t n = track.Puntos.Numero();
  int32_t primero = -1;
  for (int32_t i = 0; i < n && primero < 0; ++i)
    if (track.Puntos.Existe(i) && (track.Puntos[i].Validez & 1u)) primero = i;
  // -1 means that no point has a position, 0 that the first already has one; neither leaves
  // anything to fill.
  if (primero <= 0) return;
  const TPuntoCoord& p = track.Puntos[primero].Posicion;
  for (int32_t i = 0; i < primero; ++i) {
    if (!track.Puntos.Existe(i)) continue;
    TPuntoCoord& q = track.Puntos[i].Posicion;
    // Only the coordinates are copied: the altitude stays, and bit 0 of Validez stays clear, so
    // these points remain marked as having no fix of their own.
    q.x = p.x;
    q.y = p.y;
  }
}

void Lee_Vuelo_Digifly(TVolGPS& track, TFuenteDigifly& fuente, TEventoGPS* notificador, std::atomic<uint8_t>* cancela) {
  uint8_t cabecera[kCabeceraVuelo];
  const size_t n = fuente.Lee(cabecera, kCabeceraVuelo);
  if (n < kCabeceraVuelo) {
    std::string bytes(reinterpret_cast<const char*>(cabecera), n);
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 1", bytes.c_str());
  }
  TEstadoDigifly e;
  // Header bytes 0 to 4 hold day, month, year since 2000, hour and minute; byte 7 holds the
  // format; bytes 8 and 9 the record count, high byte first (01 2C is 300).
  e.Formato = cabecera[7];
  e.Fecha = TTemps(2000 + cabecera[2], cabecera[1], cabecera[0], cabecera[3], cabecera[4], 0);
  const int32_t registros = (cabecera[8] << 8) | cabecera[9];
  Postea_Evento(notificador, kMensajeTotal, registros, 0);
  uint8_t ventana[kMaximoRegistroDigifly];
  // The window holds enough bytes for the longest record. Each pass drops the bytes used and asks
  // for as many again, so it cannot overflow; near the end of the source it just shrinks.
  size_t llenos = fuente.Lee(ventana, kMaximoRegistroDigifly);
  for (int32_t i = 0; i < registros && llenos > 0 && !instrumentos::Cancelado(cancela); ++i) {
    const int usados = Decodifica_Registro_Digifly(e, ventana, llenos, track);
    if (usados <= 0) break;
    std::memmove(ventana, ventana + usados, llenos - static_cast<size_t>(usados));
    llenos -= static_cast<size_t>(usados);
    llenos += fuente.Lee(ventana + llenos, static_cast<size_t>(usados));
    if (i % 20 == 0) Postea_Evento(notificador, kMensajePaso, i > 300 ? 3 : 1, i);
  }
  Completa_Posiciones(track);
  DString linea(kRegistroI);
  linea += "\r\n";
  track.Textos_IGC[5] = linea;
  VectorP<TDatosCampo> declarados;
  Lee_Registro_I(track.Campos_Extra, DString(kRegistroI), declarados);
  track.Recalculate();
}

void Comprueba_Volcado_Digifly(const std::string& volcado, int32_t ultimo_trozo, int32_t pedido) {
  const size_t n = volcado.size();
  if (n < 4 || volcado[n - 4] != '*') {
    DString texto("Error Graviter 17 ");
    texto.Formatea("Error Graviter 17  n=%d lb=%d f=%d le=%d", ultimo_trozo, static_cast<int>(n), pedido, 0);
    Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "Descarga_Tracks");
  }
  uint8_t x = 0;
  for (size_t i = 0; i + 4 < n; ++i) x ^= static_cast<uint8_t>(volcado[i]);
  const uint8_t recibido = static_cast<uint8_t>(volcado[n - 3]);
  if (x != recibido) {
    DString texto;
    texto.Formatea("Error Graviter 14 (checksum  %d,%d)", x, recibido);
    Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "Descarga_Tracks");
  }
}

int Recorre_Volcado_Digifly(const std::string& volcado, uint32_t direccion, bool separados, TVecVuelos& tracks,
                            TEventoGPS* notificador, std::atomic<uint8_t>* cancela) {
  const size_t longitud = volcado.size() >= 4 ? volcado.size() - 4 : 0;  // the data end before the "*"
  // The highest address let through is longitud + 1696, which is offset longitud - 4, so the three
  // bytes of the first pointer lie inside the data.
  if (direccion > longitud + 1696) {
    DString texto;
    texto.Formatea("Error Graviter 18 %u", direccion);
    for (size_t i = 0; i < 6 && i < volcado.size(); ++i) {
      DString b;
      b.Formatea(",%d", static_cast<uint8_t>(volcado[i]));
      texto += b;
    }
    Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "Descarga_Tracks");
  }
  // Checked before the subtraction below, which would wrap around in unsigned arithmetic.
  if (direccion < kBaseMemoriaDigifly) Falla_15(direccion);
  const size_t inicio = direccion - kBaseMemoriaDigifly;
  // The part before the start address follows the data again, so that the
  // memory reads in order from the start address across its wrap.
  std::string memoria(volcado, 0, longitud);
  memoria.append(volcado, 0, inicio);
  instrumentos::Texto_Estado(notificador, "pas1");
  // Reads the pointer stored at a boundary. A value below the start address lies past the wrap, so
  // it moves up by the data length to match the unrolled memory: with 63996 data bytes and start
  // 61700, pointer 2700 becomes 66696, offset 64996, which holds dump byte 1000.
  auto puntero = [&](uint64_t frontera) -> uint64_t {
    const uint64_t offset = frontera - kBaseMemoriaDigifly;
    if (offset + 3 > memoria.size()) Falla_15(static_cast<uint32_t>(frontera));
    uint64_t p = Lee_3(memoria, static_cast<size_t>(offset));
    if (p < direccion) p += longitud;
    return p;
  };
  instrumentos::Texto_Estado(notificador, "pas2");
  uint64_t anterior = direccion;
  uint64_t siguiente = puntero(anterior);
  instrumentos::Texto_Estado(notificador, "pas3");
  int vuelos = 0;
  while (siguiente < kFinCadenaDigifly && !instrumentos::Cancelado(cancela)) {
    // Pointers only move forward, within the memory: the walk ends.
    if (siguiente < anterior + 3) Falla_15(static_cast<uint32_t>(siguiente));
    // A flight lies between its own 3-byte pointer and the next boundary: boundaries 1700 and 2703
    // give 1000 bytes from offset 3.
    const uint64_t bytes = siguiente - anterior - 3;
    const uint64_t desde = anterior - kBaseMemoriaDigifly + 3;
    if (desde + bytes > memoria.size()) Falla_15(static_cast<uint32_t>(siguiente));
    instrumentos::Texto_Estado(notificador, "pas4");
    std::vector<uint8_t> vuelo(memoria.begin() + static_cast<std::ptrdiff_t>(desde),
                               memoria.begin() + static_cast<std::ptrdiff_t>(desde + bytes));
    instrumentos::Texto_Estado(notificador, "pas5");
    const int indice = separados ? vuelos : 0;
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(indice));
    if (!track) {
      track = new TVolGPS();
      tracks.Anyade(track);
    }
    track->Pon_Datos_Piloto_Defecto();
    instrumentos::Texto_Estado(notificador, "pas6");
    TFuenteMemoriaDigifly fuente(vuelo.data(), vuelo.size());
    Lee_Vuelo_Digifly(*track, fuente, notificador, cancela);
    ++vuelos;
    anterior = siguiente;
    siguiente = puntero(anterior);
  }
  return vuelos;
}
