/*
 * Translates between the byte records a Garmin receiver exchanges and the program's waypoints,
 * routes, tracks and fixes, and keeps the table of record types the receiver announces. Readers
 * put a Lector over the packet, which checks its length, decode into locals and then fill the
 * caller's object. Writers size a zeroed buffer, place fields at fixed offsets and append variable
 * texts where the type has them. Positions pass through one pair of helpers that change datum and
 * unit. The type number passed in selects the layout, and apart from the capability table nothing
 * is kept between calls.
 */
#include "gps/protocols/garmin/TRegistrosGarmin.h"

#include <cmath>
#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "elements/TGarminIcon.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "gps/Semana_GPS.h"
#include "gps/TDatosGPSActual.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The receivers' texts are in the Western code page.
constexpr int kPaginaGarmin = 1252;

// Multiplying by this turns degrees into semicircles: 1 degree gives 11930464.71, stored as
// 11930464.
constexpr double kSemicirculosPorGrado = 11930464.711111112;  // 2^31 / 180
// The datum of positions on the wire. The transforms below take it on one side and -1, the
// configured datum, on the other.
constexpr int kDatumWGS84 = 0;

// Being noreturn, it can end a switch default or a non-void function without a return after it. A
// negative number means that there is none to append to the message.
[[noreturn]] void Falla(const char* mensaje, int32_t numero = -1) {
  DString texto(mensaje);
  if (numero >= 0) texto += static_cast<int>(numero);
  Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "Registro Garmin");
}

// Reads of one packet's data; every offset is checked against its length.
class Lector {
 public:
  // The fixed part is checked once here, so a reader that stays inside it cannot fail halfway
  // through filling its object. The type only feeds the error text.
  Lector(const std::vector<uint8_t>& d, size_t fijo, int32_t tipo) : d_(d) {
    if (d.size() < fijo) {
      DString texto;
      texto.Formatea("Pid=? datos.len=%u D%d", static_cast<unsigned>(d.size()), static_cast<int>(tipo));
      Lanza_TErrorPr(TErrorPr::kComunicacion, "Paquete Garmin corto", texto.Cadena());
    }
  }
  uint8_t u8(size_t o) const { return at(o, 1)[0]; }
  uint16_t u16(size_t o) const {
    const uint8_t* p = at(o, 2);
    // Low byte first, whatever the host's order: bytes 6C 00 give 108.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  int16_t s16(size_t o) const { return static_cast<int16_t>(u16(o)); }
  uint32_t u32(size_t o) const {
    const uint8_t* p = at(o, 4);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
  }
  int32_t s32(size_t o) const { return static_cast<int32_t>(u32(o)); }
  float f32(size_t o) const {
    const uint32_t v = u32(o);
    float f;
    // The bits are copied, not converted: u32 has already assembled them in host order, and memcpy
    // avoids the aliasing problem of a pointer cast.
    std::memcpy(&f, &v, 4);
    return f;
  }
  double f64(size_t o) const {
    const uint64_t v = static_cast<uint64_t>(u32(o)) | (static_cast<uint64_t>(u32(o + 4)) << 32);
    double f;
    std::memcpy(&f, &v, 8);
    return f;
  }
  // The field's characters up to the width (or a NUL), blanks trimmed.
  DString Fijo(size_t o, size_t ancho) const {
    // The whole width must lie inside the packet, even when a NUL ends the text earlier.
    const uint8_t* p = at(o, ancho);
    std::string s;
    for (size_t i = 0; i < ancho && p[i]; ++i) s += static_cast<char>(p[i]);
    DString texto = Texto_De_Pagina(DString(s.c_str()), kPaginaGarmin);
    texto.Quita_Blancos();
    return texto;
  }
  // A NUL-terminated text from `o`; `o` moves past it. A text without
  // terminator ends at the packet's end.
  DString Variable(size_t& o) const {
    // Taking the offset by reference lets calls be chained: with "AB", NUL, "C", NUL from offset
    // 48, the first call leaves it at 51 and the second at 53.
    std::string s;
    while (o < d_.size() && d_[o]) s += static_cast<char>(d_[o++]);
    // The terminator is skipped only if there is one, so the offset never passes the packet's end
    // and a further call there returns an empty text.
    if (o < d_.size()) ++o;
    return Texto_De_Pagina(DString(s.c_str()), kPaginaGarmin);
  }

 private:
  const uint8_t* at(size_t o, size_t n) const {
    // Every read goes through this check, so a field beyond the packet raises a communication
    // error that names its offset.
    if (o + n > d_.size()) Falla("Paquete Garmin corto, campo en ", static_cast<int32_t>(o));
    return d_.data() + o;
  }
  // Only a reference is held: the packet must outlive the reader and keep its size meanwhile.
  const std::vector<uint8_t>& d_;
};

// The Pon functions write without checking bounds, so the caller must have sized the buffer for
// the last byte of the field.
void Pon8(std::vector<uint8_t>& d, size_t o, uint8_t v) { d[o] = v; }
void Pon16(std::vector<uint8_t>& d, size_t o, uint16_t v) {
  d[o] = static_cast<uint8_t>(v);
  d[o + 1] = static_cast<uint8_t>(v >> 8);
}
void Pon32(std::vector<uint8_t>& d, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PonF32(std::vector<uint8_t>& d, size_t o, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Pon32(d, o, v);
}
// Both ends are included: 10 to 23 fills 14 bytes.
void Rellena(std::vector<uint8_t>& d, size_t desde, size_t hasta, uint8_t v) {
  for (size_t i = desde; i <= hasta; ++i) d[i] = v;
}

// The position in semicircles on WGS 84, latitude first.
void Pon_Posicion(std::vector<uint8_t>& d, size_t o, const TPuntoCoord& punto) {
  // The transform works in place on this copy, so the caller's point keeps its own datum. A failed
  // transform throws rather than sending a position in the wrong datum.
  TPuntoGrados g(punto.x, punto.y, punto.altitud);
  DString error;
  if (!Transforma_Grados_Datum(g, -1, kDatumWGS84, error))
    Lanza_TErrorPr(TErrorPr::kComunicacion, error.Cadena(), "Pon_Posicion Garmin");
  // The y coordinate is the latitude and goes first; the cast to unsigned keeps the two's
  // complement bits.
  Pon32(d, o, static_cast<uint32_t>(Grados_a_Semicirculos(g.y)));
  Pon32(d, o + 4, static_cast<uint32_t>(Grados_a_Semicirculos(g.x)));
}

// The position read, in the configured datum; false (nothing stored) when
// it is not a position.
bool Lee_Posicion(const Lector& l, size_t o, TPuntoCoord& punto) {
  const double lat = Semicirculos_a_Grados(l.s32(o));
  const double lon = Semicirculos_a_Grados(l.s32(o + 4));
  TPuntoGrados g(lon, lat, 0);
  DString error;
  if (!Transforma_Grados_Datum(g, kDatumWGS84, -1, error)) return false;
  // The comparisons are negated so that a NaN, for which each comparison is false, is rejected as
  // well.
  if (!(std::fabs(g.x) <= 180.0) || !(std::fabs(g.y) <= 90.0)) return false;
  punto.x = g.x;
  punto.y = g.y;
  return true;
}

// Values at or beyond 1e10 either way, such as the 1.0e25 that marks an absent value, become
// -9999. NaN fails both comparisons and ends there too.
float Altitud_Leida(float altitud) { return (altitud > -1e10f && altitud < 1e10f) ? altitud : -9999.0f; }

// The altitude of D109, D110 and D301: minus the depth when one is given.
float Altitud_O_Profundidad(float altitud, float profundidad) {
  // A depth of 30 gives -30. Zero, negative values, NaN and the 1.0e25 marker fall outside the
  // range and leave the altitude as it was.
  if (profundidad > 0 && profundidad < 20000) return -profundidad;
  return altitud;
}

// The symbol's name wins over its number, which counts only when the name is empty.
int32_t Simbolo_Baliza(const TBaliza& b) {
  if (b.Nombre_Simbolo.Es_Vacia()) return b.Numero_Simbolo;
  return Numero_Icono_Garmin(b.Nombre_Simbolo.Cadena());
}

void Pon_Simbolo_Leido(TBaliza& b, int32_t numero) {
  // Large numbers are replaced before the name lookup, so number and name agree. A symbol of -1 in
  // a D154 arrives as 65535 and becomes 18.
  if (numero > 20000) numero = 18;
  b.Numero_Simbolo = numero;
  b.Nombre_Simbolo = Nombre_Icono_Garmin(numero);
}

// The name part of a path without its extension.
DString Nombre_Sin_Ext(const DString& ruta) {
  DString nombre;
  Nombre_Sin_Extension(ruta, nombre);
  return nombre;
}

}  // namespace

// ---- capability table

void TProtCaps::Defectos(int32_t producto) {
  *this = TProtCaps();
  // Set after the reset, which would otherwise wipe it. The reset also clears what an earlier
  // protocol array had filled in.
  Producto = producto;
}

// Sorts one announced number into its slot by its leading digits. A later entry of the same kind
// replaces an earlier one, except for PVT, and numbers of other groups are ignored.
void TProtCaps::Anyade(char tag, int32_t numero) {
  switch (tag) {
    case 'L': Enlace = numero; break;
    case 'D':
      // The tens group tells the kind: 210 / 10 = 21 is a route link and 301 / 10 = 30 a track
      // point.
      switch (numero / 10) {
        case 20: Cabecera_Ruta = numero; break;
        case 21: Enlace_Ruta = numero; break;
        case 30: Punto_Track = numero; break;
        case 31: Cabecera_Track = numero; break;
        case 50: Almanaque = numero; break;
        case 60: Fecha = numero; break;
        case 70: Posicion = numero; break;
        case 80:
          // The first D80x announced is kept; later ones do not replace it.
          if (PVT == -1) PVT = numero;
          break;
        default:
          // Waypoint types span several tens groups, so they are matched by the hundred: both D108
          // and D155 end here. The number is stored even if Lee_Baliza does not know it, and the
          // error then comes when a waypoint is read or written.
          if (numero / 100 == 1) Baliza = numero;
      }
      break;
    case 'A':
      switch (numero / 100) {
        case 0: Prot_Comandos = numero; break;
        case 1: Prot_Balizas = numero; break;
        case 2: Prot_Rutas = numero; break;
        case 3: Prot_Tracks = numero; break;
        case 5: Prot_Almanaque = numero; break;
        case 6: Prot_Fecha = numero; break;
        case 7: Prot_Posicion = numero; break;
        case 8: Prot_PVT = numero; break;
        case 9: Prot_Vueltas = numero; break;
        default: break;
      }
      // 1006 / 100 = 10 matches no case above, so courses are noted here. A906 sets both
      // Prot_Vueltas and this block's laps flag.
      if (numero == kProtocoloA1006) Cursos = 1;
      if (numero == kProtocoloA906) Vueltas = 1;
      break;
    default: break;
  }
}

void TProtCaps::Llena(const std::vector<uint8_t>& array) {
  // Stops when fewer than 3 bytes are left, so an incomplete last entry is ignored. The entry 'D',
  // 6C, 00 becomes D108.
  for (size_t i = 0; i + 3 <= array.size(); i += 3)
    Anyade(static_cast<char>(array[i]), static_cast<int32_t>(array[i + 1] | (array[i + 2] << 8)));
}

// ---- conversions

TTempsUTC Hora_Garmin(uint32_t segundos) {
  TTempsUTC hora;
  // A count of 0 is 1989-12-31 00:00, and 86400 is the first instant of 1990.
  hora.Fija_Segundos_Desde_1970(static_cast<double>(segundos) + kSegundosGarmin1970);
  return hora;
}

uint32_t Segundos_Garmin(const TTemps& hora) {
  const double s = hora.Segundos_Desde_1970() - kSegundosGarmin1970;
  // Times at or before the Garmin epoch, and NaN, become 0. Later ones lose their fraction, and
  // those past 32 bits stay at the maximum, because converting an out-of-range double to an
  // integer is undefined.
  if (!(s > 0)) return 0;
  if (s >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(s);
}

int32_t Grados_a_Semicirculos(double grados) {
  const double s = grados * kSemicirculosPorGrado;
  // Written as a negation so that NaN also takes this exit and never reaches the cast.
  if (!(s > -2147483648.0)) return INT32_MIN;
  if (s >= 2147483648.0) return INT32_MIN;  // +180: the same meridian as -180
  return static_cast<int32_t>(s);
}

// The int32_t is widened to double, which holds each value exactly: 2^30 gives 90 degrees.
double Semicirculos_a_Grados(int32_t semicirculos) { return semicirculos * (180.0 / 2147483648.0); }

uint32_t Color_Garmin(int32_t indice) {
  static const uint32_t tabla[16] = {0x000000, 0x000077, 0x007700, 0x007777, 0x770000, 0x777700,
                                     0x777700, 0x999999, 0x777777, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  // The range is checked because Lee_Cabecera_Track passes the packet's byte unfiltered; 16 to 254
  // give black.
  return indice >= 0 && indice < 16 ? tabla[indice] : 0;
}

int32_t Indice_Color_Garmin(uint32_t color) {
  for (int32_t i = 0; i < 16; ++i)
    if (Color_Garmin(i) == color) return i;
  // The value that Lee_Cabecera_Track takes as "keep the colour", so a colour outside the table
  // does not come back as a wrong one.
  return 255;
}

void Escribe_Texto_Fijo(std::vector<uint8_t>& d, size_t offset, size_t ancho, const DString& texto) {
  // A copy, since the text is cut and upper-cased in place.
  DString t(texto.Cadena());
  const int punto = t.Busca_Caracter('.');
  // The cut and the upper-casing come before the conversion to the code page, so the width is
  // counted in the bytes the device receives. "casa.wpt" in a width of 6 becomes "CASA" and two
  // blanks.
  if (punto >= 0) t[punto] = 0;
  t.Mayusculas(true);
  const std::string propio = Texto_A_Pagina(t, kPaginaGarmin);
  const char* s = propio.c_str();
  const size_t n = std::strlen(s);
  for (size_t i = 0; i < ancho; ++i) d[offset + i] = i < n ? static_cast<uint8_t>(s[i]) : ' ';
}

size_t Str_a_GarminVarios(std::vector<uint8_t>& d, size_t offset, size_t capacidad, const DString& nombre,
                          const DString& comentario) {
  // Lengths are taken after the conversion, because a character's size in the program's text may
  // differ from its single byte on the device.
  const std::string nombre_gps = Texto_A_Pagina(nombre, kPaginaGarmin);
  const std::string comentario_gps = Texto_A_Pagina(comentario, kPaginaGarmin);
  const size_t ln = nombre_gps.size(), lc = comentario_gps.size();
  // Checked before the first byte is written. With the 165 bytes of D108 to D110, name and comment
  // may take 159 bytes together.
  if (ln + lc + 6 > capacidad) Falla("Error 2 in Str_a_GarminVarios");
  size_t usados = 0;
  auto pon = [&](const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) d[offset + usados++] = static_cast<uint8_t>(s[i]);
    d[offset + usados++] = 0;
  };
  pon(nombre_gps.c_str(), ln);
  pon(comentario_gps.c_str(), lc);
  if (usados + 2 >= capacidad) Falla("Error 1 in Str_a_GarminVarios");
  // The two empty texts that close the record. For "Pico" without a comment the total is 4 + 1 + 0
  // + 1 + 2 = 8 bytes.
  d[offset + usados++] = 0;
  d[offset + usados++] = 0;
  return usados;
}

void Tamanyo_Registro(int32_t tipo, size_t& fijo, size_t& textos) {
  // Types without variable texts keep this zero. The fixed part is set in every case that returns,
  // since the default one throws.
  textos = 0;
  switch (tipo) {
    case kRegistroD100: fijo = 58; break;
    case kRegistroD103: fijo = 60; break;
    case kRegistroD104:
    case kRegistroD107: fijo = 65; break;
    case kRegistroD108: fijo = 48; textos = 165; break;
    case kRegistroD109: fijo = 52; textos = 165; break;
    case kRegistroD110: fijo = 62; textos = 165; break;
    case kRegistroD150: fijo = 115; break;
    case kRegistroD151:
    case kRegistroD152: fijo = 124; break;
    case kRegistroD154: fijo = 126; break;
    case kRegistroD155: fijo = 127; break;
    case kRegistroD201: fijo = 21; break;
    case kRegistroD202: fijo = 0; textos = 30; break;
    case kRegistroD210: fijo = 20; textos = 30; break;
    case kRegistroD300: fijo = 13; break;
    case kRegistroD301: fijo = 21; break;
    case kRegistroD302: fijo = 25; break;
    case kRegistroD303: fijo = 20; break;
    case kRegistroD304: fijo = 24; break;
    case kRegistroD310:
    case kRegistroD312: fijo = 2; textos = 51; break;
    case kRegistroD311: fijo = 2; break;
    case kRegistroD600:
    case kRegistroD601: fijo = 8; break;
    default: Falla("Estructura Garmin desconocida D", tipo);
  }
}

// ---- waypoints

void Lee_Baliza(int32_t tipo, const std::vector<uint8_t>& d, TBaliza& b) {
  // Tamanyo_Registro also accepts route, track and date types, so the waypoint types are filtered
  // here before their offsets are used.
  switch (tipo) {
    case kRegistroD100: case kRegistroD103: case kRegistroD104: case kRegistroD107:
    case kRegistroD108: case kRegistroD109: case kRegistroD110:
    case kRegistroD150: case kRegistroD151: case kRegistroD152: case kRegistroD154: case kRegistroD155: break;
    default: Falla("Formato de Balizas desconocido: D", tipo);
  }
  size_t fijo, textos;
  Tamanyo_Registro(tipo, fijo, textos);
  const Lector l(d, fijo, tipo);
  DString nombre, comentario;
  // Position and altitude start from the waypoint's own values: D100, D103, D104 and D107 are read
  // without an altitude, and the old one then survives.
  TPuntoCoord posicion = b.Posicion_Baliza;
  bool valida = false;
  float altitud = b.Posicion_Baliza.altitud;
  // Stays -1 for types without a symbol number, and the waypoint's symbol is then left alone.
  int32_t simbolo = -1;
  if (tipo >= kRegistroD108 && tipo <= kRegistroD110) {
    // The texts begin right after the fixed part. Variable moves the offset, so the name must be
    // read before the comment.
    size_t o = tipo == kRegistroD108 ? 48 : tipo == kRegistroD109 ? 52 : 62;
    nombre = l.Variable(o);
    comentario = l.Variable(o);
    valida = Lee_Posicion(l, 24, posicion);
    altitud = Altitud_Leida(l.f32(32));
    if (tipo != kRegistroD108) altitud = Altitud_O_Profundidad(altitud, l.f32(36));
    simbolo = l.u16(4);
  } else if (tipo == kRegistroD150) {
    nombre = l.Fijo(0, 6);
    valida = Lee_Posicion(l, 9, posicion);
    comentario = l.Fijo(75, 40);
    altitud = Altitud_Leida(l.s16(17));
  } else {
    nombre = l.Fijo(0, 6);
    valida = Lee_Posicion(l, 6, posicion);
    comentario = l.Fijo(18, 40);
    if (tipo == kRegistroD104) simbolo = l.u16(62);
    if (tipo == kRegistroD107) simbolo = l.u8(58);
    // D108 to D110 and D150 were taken by the branches above, so these two comparisons meet only
    // the older types and D151 to D155.
    if (tipo >= kRegistroD151) altitud = Altitud_Leida(l.s16(118));
    // The cast to unsigned keeps the value from being negative, which would look like "no symbol"
    // below.
    if (tipo >= kRegistroD154) simbolo = static_cast<uint16_t>(l.s16(124));
  }
  b.Nombre_Baliza = nombre;
  b.Comentario = comentario;
  // The altitude is assigned after the position, which would overwrite it. With an unusable
  // position the old coordinates stay but the altitude read is still stored.
  if (valida) b.Posicion_Baliza = posicion;
  b.Posicion_Baliza.altitud = altitud;
  // D103 has its own one-byte numbering, so its symbol is translated by name into the general
  // numbering.
  if (tipo == kRegistroD103) {
    const char* n = Nombre_Simbolo_D103(l.u8(58));
    b.Nombre_Simbolo = n;
    b.Numero_Simbolo = Numero_Icono_Garmin(n);
  } else if (simbolo >= 0) {
    Pon_Simbolo_Leido(b, simbolo);
  }
}

std::vector<uint8_t> Escribe_Baliza(int32_t tipo, const TBaliza& b) {
  switch (tipo) {
    case kRegistroD100: case kRegistroD103: case kRegistroD104: case kRegistroD107:
    case kRegistroD108: case kRegistroD109: case kRegistroD110:
    case kRegistroD150: case kRegistroD151: case kRegistroD152: case kRegistroD154: case kRegistroD155: break;
    default: Falla("Estructura Garmin desconocida D", tipo);
  }
  size_t fijo, textos;
  Tamanyo_Registro(tipo, fijo, textos);
  // Sized for the longest texts. The D108 to D110 branch trims it to the bytes used; in the other
  // types the text capacity is 0 and the fixed size is sent.
  std::vector<uint8_t> d(fijo + textos, 0);
  const int32_t simbolo = Simbolo_Baliza(b);
  if (tipo >= kRegistroD108) {
    if (tipo <= kRegistroD110) {
      Pon8(d, 0, tipo == kRegistroD108 ? 0 : 1);     // D108: class; D109/D110: type
      Pon8(d, 1, tipo == kRegistroD108 ? 0xFF : 0);  // D108: colour; D109/D110: class
      Pon8(d, 2, tipo == kRegistroD108 ? 0 : 0x1F);  // D108: display; D109/D110: colour and display
      Pon8(d, 3, tipo == kRegistroD108 ? 0x60 : tipo == kRegistroD109 ? 0x70 : 0x80);
      Pon16(d, 4, static_cast<uint16_t>(simbolo));
      Rellena(d, 10, 23, 0xFF);
      Pon_Posicion(d, 24, b.Posicion_Baliza);
      // The depth field at 36 of D109 and D110 stays zero. Altitud_O_Profundidad does not take 0
      // as a depth, so this altitude is what reads back.
      PonF32(d, 32, b.Posicion_Baliza.altitud);
      Rellena(d, 44, 47, ' ');
      if (tipo != kRegistroD108) Rellena(d, 48, 51, 0xFF);
      const size_t desde = tipo == kRegistroD108 ? 48 : tipo == kRegistroD109 ? 52 : 62;
      const size_t usados = Str_a_GarminVarios(d, desde, textos, b.Nombre_Baliza, b.Comentario);
      d.resize(desde + usados);
      return d;
    }
  }
  // The fixed-width types take the names that the waypoint prepares for a GPS; the variable texts
  // above carry the full name and comment.
  DString nombre, comentario;
  b.Nombre_GPS(nombre);
  b.Comentario_GPS(comentario);
  if (tipo == kRegistroD150) {
    Escribe_Texto_Fijo(d, 0, 6, nombre);
    Pon_Posicion(d, 9, b.Posicion_Baliza);
    // Rounded to whole units, so 1234.6 is sent as 1235. The signed cast keeps negatives in two's
    // complement, and the -9999 marker fits in 16 bits and reads back unchanged.
    Pon16(d, 17, static_cast<uint16_t>(static_cast<int16_t>(std::lround(b.Posicion_Baliza.altitud))));
    Escribe_Texto_Fijo(d, 75, 40, comentario);
    return d;
  }
  Escribe_Texto_Fijo(d, 0, 6, nombre);
  Pon_Posicion(d, 6, b.Posicion_Baliza);
  Escribe_Texto_Fijo(d, 18, 40, comentario);
  switch (tipo) {
    // Looked up by the symbol's name, as D103 does not use the general numbers that the other
    // types write.
    case kRegistroD103: Pon8(d, 58, static_cast<uint8_t>(Simbolo_D103_Garmin(b.Nombre_Simbolo.Cadena()))); break;
    case kRegistroD104: Pon16(d, 62, static_cast<uint16_t>(simbolo)); break;
    case kRegistroD107: Pon8(d, 58, static_cast<uint8_t>(simbolo)); break;
    default: break;
  }
  if (tipo >= kRegistroD151)
    Pon16(d, 118, static_cast<uint16_t>(static_cast<int16_t>(std::lround(b.Posicion_Baliza.altitud))));
  if (tipo >= kRegistroD154) Pon16(d, 124, static_cast<uint16_t>(simbolo));
  return d;
}

// ---- routes

void Lee_Cabecera_Ruta(int32_t tipo, const std::vector<uint8_t>& d, TRuta& ruta) {
  if (tipo == kRegistroD201) {
    const Lector l(d, 21, tipo);
    ruta.Ruta = l.Fijo(1, 20);
  } else if (tipo == kRegistroD202) {
    // A minimum of 0 bytes: an empty packet is accepted and gives an empty name.
    const Lector l(d, 0, tipo);
    size_t o = 0;
    ruta.Ruta = l.Variable(o);
  } else {
    Falla("Error: estructura D20X desconocida");
  }
}

std::vector<uint8_t> Escribe_Cabecera_Ruta(int32_t tipo, const TRuta& ruta, int32_t numero) {
  const DString nombre = Nombre_Sin_Ext(ruta.Ruta);
  if (tipo == kRegistroD201) {
    std::vector<uint8_t> d(21, 0);
    // Only the low byte of the route number is sent. Lee_Cabecera_Ruta skips this byte and reads
    // the name from 1.
    Pon8(d, 0, static_cast<uint8_t>(numero));
    Escribe_Texto_Fijo(d, 1, 20, nombre);
    return d;
  }
  if (tipo == kRegistroD202) {
    const size_t n = std::strlen(nombre.Cadena());
    // A longer name is refused, not cut: at most 39 bytes and the terminator go out.
    if (n > 39) Falla("Error Rellenando D202");
    std::vector<uint8_t> d(nombre.Cadena(), nombre.Cadena() + n);
    d.push_back(0);
    return d;
  }
  Falla("Error: estructura D2XX desconocida");
}

std::vector<uint8_t> Escribe_Enlace_Ruta(int32_t tipo) {
  if (tipo != kRegistroD210) return {};
  // The fixed 20 bytes and the 30 of texts that Tamanyo_Registro gives for D210. The content
  // depends on nothing else, so each link is identical.
  std::vector<uint8_t> d(50, 0);
  Pon16(d, 0, 3);
  Rellena(d, 8, 19, 0xFF);
  Pon8(d, 21, 0xFF);
  Pon8(d, 22, 0xFF);
  return d;
}

// ---- tracks

void Lee_Punto_Track(int32_t tipo, const std::vector<uint8_t>& d, TPuntVol& p) {
  if (tipo < kRegistroD300 || tipo > kRegistroD304) Falla("Error: estructura D3XX desconocida D", tipo);
  size_t fijo, textos;
  Tamanyo_Registro(tipo, fijo, textos);
  const Lector l(d, fijo, tipo);
  TPuntoCoord posicion;
  const bool valida = Lee_Posicion(l, 0, posicion);
  const uint32_t segundos = l.u32(8);
  float altitud = -9999.0f;
  uint8_t nuevo = 0;
  // Types that lack temperature or distance give the point back its own values.
  float temperatura = p.Temperatura, distancia = p.Distancia_Inicio;
  bool altitud_valida = true;
  switch (tipo) {
    case kRegistroD300: nuevo = l.u8(12); break;
    case kRegistroD301:
    case kRegistroD302:
      altitud = Altitud_O_Profundidad(Altitud_Leida(l.f32(12)), l.f32(16));
      // The record holds degrees Celsius and the program kelvins: 20 becomes 293.15.
      if (tipo == kRegistroD302) temperatura = l.f32(20) + 273.15f;
      nuevo = l.u8(tipo == kRegistroD301 ? 20 : 24);
      break;
    default: {
      const float a = l.f32(12);
      // D303 and D304 also clear a validity bit when the altitude is out of range or NaN; D301 and
      // D302 only store -9999.
      altitud_valida = std::fabs(a) <= 1e10f;
      altitud = altitud_valida ? a : -9999.0f;
      if (tipo == kRegistroD304) {
        const float m = l.f32(16);
        // A negative, huge or NaN distance becomes -1, the value for "none".
        distancia = (m < 0 || !(m <= 1e10f)) ? -1.0f : m;
      }
      nuevo = l.u8(tipo == kRegistroD303 ? 17 : 22);
    }
  }
  if (valida) {
    p.Posicion.x = posicion.x;
    p.Posicion.y = posicion.y;
  } else {
    // A longitude no real point can have, so the point cannot pass for a position. The latitude is
    // left as it was.
    p.Posicion.x = 200.0;
    // Validity bits are only cleared in this function, never set, so the caller must pass a point
    // that already has them on.
    p.Validez &= ~1u;
    p.Letra = 'V';
  }
  p.Hora = Hora_Garmin(segundos);
  p.Altitud_GPS = p.Altitud_Presion = altitud;
  p.Posicion.altitud = altitud;
  if (!altitud_valida) p.Validez &= ~2u;
  p.Temperatura = temperatura;
  p.Distancia_Inicio = distancia;
  // The flags are opposites: the record marks the start of a segment, the program a point joined
  // to the one before.
  p.Unido = nuevo == 0 ? 1 : 0;
}

std::vector<uint8_t> Escribe_Punto_Track(int32_t tipo, const TPuntVol& p) {
  if (tipo < kRegistroD300 || tipo > kRegistroD304) Falla("Error: estructura D3XX desconocida D", tipo);
  size_t fijo, textos;
  Tamanyo_Registro(tipo, fijo, textos);
  std::vector<uint8_t> d(fijo, 0);
  Pon_Posicion(d, 0, p.Posicion);
  const float altitud = p.Altitud();
  // Negative altitudes go out as 0, and so does the -9999 of an unknown one.
  const float positiva = altitud < 0 ? 0.0f : altitud;
  const uint8_t nuevo = p.Unido ? 0 : 1;
  switch (tipo) {
    case kRegistroD300:
      Pon32(d, 8, Segundos_Garmin(p.Hora));
      Pon8(d, 12, 0);
      break;
    case kRegistroD301:
    case kRegistroD302:
      PonF32(d, 12, positiva);
      // No depth (the record's "invalid" value): writing the altitude there
      // would read back as a depth, the altitude negated.
      PonF32(d, 16, 1.0e25f);
      // Back from kelvins to Celsius, the inverse of the reader's step.
      if (tipo == kRegistroD302) PonF32(d, 20, p.Temperatura - 273.15f);
      Pon8(d, tipo == kRegistroD301 ? 20 : 24, nuevo);
      break;
    case kRegistroD303:
      PonF32(d, 12, positiva);
      Pon8(d, 17, nuevo);
      break;
    default:
      Pon32(d, 8, Segundos_Garmin(p.Hora));
      PonF32(d, 12, positiva);
      PonF32(d, 16, p.Distancia_Inicio);
      Pon8(d, 21, 0xFF);
      Pon8(d, 22, nuevo);
  }
  return d;
}

void Lee_Cabecera_Track(int32_t tipo, const std::vector<uint8_t>& d, TVolGPS& track) {
  if (tipo == kRegistroD311) {
    const Lector l(d, 2, tipo);
    track.Valor_1 = l.u16(0);
    return;
  }
  if (tipo != kRegistroD310 && tipo != kRegistroD312) Falla("Error, Unknown D31X structure ", tipo);
  const Lector l(d, 2, tipo);
  const uint8_t color = l.u8(1);
  // The text starts after the two fixed bytes, of which only the colour at 1 is used.
  size_t o = 2;
  track.Nombre_Corto = l.Variable(o);
  // The index 255 leaves the track's present colour.
  if (color != 255) track.Color = TColorIG(Color_Garmin(color));
}

std::vector<uint8_t> Escribe_Cabecera_Track(int32_t tipo, const TVolGPS& track) {
  if (tipo == kRegistroD311) {
    std::vector<uint8_t> d(2, 0);
    Pon16(d, 0, static_cast<uint16_t>(track.Valor_1));
    return d;
  }
  if (tipo != kRegistroD310 && tipo != kRegistroD312) Falla("Error, Unknown D31X structure ", tipo);
  std::string nombre = Nombre_Sin_Ext(track.Ruta).Cadena();
  // Cut to 50 so that with its terminator it fills the 51 bytes of text capacity.
  if (nombre.size() > 50) nombre.resize(50);
  std::vector<uint8_t> d(2, 0);
  Pon8(d, 0, 1);
  // The mask drops the high byte, since the table's colours use only the lower 24 bits.
  Pon8(d, 1, static_cast<uint8_t>(Indice_Color_Garmin(track.Color.Valor() & 0xFFFFFF)));
  d.insert(d.end(), nombre.begin(), nombre.end());
  d.push_back(0);
  return d;
}

// ---- date, time and position

TTempsUTC Lee_Fecha(const std::vector<uint8_t>& d) {
  const Lector l(d, 8, kRegistroD600);
  TTempsUTC hora;
  hora.mes = l.u8(0);
  hora.dia = l.u8(1);
  // The year is a full 16-bit number: E8 07 is 2024. The fields are stored as received, with no
  // check that they form a real date.
  hora.anyo = l.u16(2);
  hora.hora = l.u16(4);
  hora.minuto = l.u8(6);
  hora.segundos = l.u8(7);
  return hora;
}

// The fields are copied without any change of time zone, so the caller must pass universal time. A
// fraction of a second is dropped.
std::vector<uint8_t> Escribe_Fecha(const TTemps& hora) {
  std::vector<uint8_t> d(8, 0);
  Pon8(d, 0, static_cast<uint8_t>(hora.mes));
  Pon8(d, 1, static_cast<uint8_t>(hora.dia));
  Pon16(d, 2, static_cast<uint16_t>(hora.anyo));
  Pon16(d, 4, static_cast<uint16_t>(hora.hora));
  Pon8(d, 6, static_cast<uint8_t>(hora.minuto));
  Pon8(d, 7, static_cast<uint8_t>(hora.segundos));
  return d;
}

void Lee_PVT(int32_t tipo, const std::vector<uint8_t>& d, TDatosGPSActual& fix) {
  if (tipo != kRegistroD800) Falla("Error: Unknown D8XX structure.");
  const Lector l(d, 64, tipo);
  // D800 gives the angles in radians, latitude at 26 and longitude at 34, while the transform
  // works in degrees with longitude first.
  TPuntoGrados g(l.f64(34) * 180.0 / M_PI, l.f64(26) * 180.0 / M_PI, 0);
  DString error;
  if (!Transforma_Grados_Datum(g, kDatumWGS84, -1, error))
    Lanza_TErrorPr(TErrorPr::kComunicacion, error.Cadena(), "Lee_PVT");
  // Receivers past a week rollover count their days from a week 1024 weeks
  // early: the week is placed by the clock, as the SiRF path does.
  const double segundos =
      Coloca_En_Periodo_Actual(l.s32(60) * 86400.0 + l.f64(18) + kSegundosGarmin1970) - kSegundosGarmin1970 -
      l.s16(58);
  // At this point the count is in Garmin seconds with the leap seconds at 58 already taken off. It
  // is split so that the whole part sets date and time and the fraction is added to the seconds.
  const double enteros = std::floor(segundos);
  TTempsUTC hora;
  hora.Fija_Segundos_Desde_1970(enteros + kSegundosGarmin1970);
  hora.segundos += static_cast<float>(segundos - enteros);
  const double este = l.f32(42), norte = l.f32(46);
  // atan2 measures from east anticlockwise and a course runs from north clockwise, hence the
  // subtraction from a quarter turn. Due west gives π/2 - π = -π/2, which the next line turns into
  // 3π/2, or 270 degrees.
  double rumbo = M_PI / 2 - std::atan2(norte, este);
  if (rumbo < 0) rumbo += 2 * M_PI;
  fix.Posicion.x = g.x;
  fix.Posicion.y = g.y;
  // The height over the ellipsoid plus the ellipsoid's height over mean sea level gives the
  // altitude over the sea.
  fix.Posicion.altitud = l.f32(0) + l.f32(54);
  fix.Tiempo = hora;
  const uint16_t tipo_fix = l.u16(16);
  // Types 0 and 1 mean no fix. The other fields are filled even then, so users of the fix must
  // look at this flag.
  fix.Posicion_Valida = tipo_fix != 0 && tipo_fix != 1 ? 1 : 0;
  fix.Velocidad = static_cast<float>(std::hypot(este, norte));
  fix.Rumbo = static_cast<float>(rumbo);
  fix.HDOP = l.f32(4);
  fix.Entrada_Posicion = 1;
  fix.Codigo_Protocolo = "PVT";
}

void Lee_Satelites(const std::vector<uint8_t>& d, TDatosGPSActual& fix) {
  // 84 bytes are 12 entries of 7. The 114 is the packet number and serves only the error text.
  const Lector l(d, 84, 114);
  fix.Empieza_Texto_Satelites();
  int usados = 0;
  for (size_t i = 0; i < 12; ++i) {
    const size_t o = i * 7;
    const uint8_t prn = l.u8(o);
    const uint16_t senyal = l.u16(o + 1);
    const bool usado = (l.u8(o + 6) & 4) != 0;
    // Scales the 16-bit signal to a 0 to 1000 range: 32768 gives 500. Zero and values from 65280
    // up count as no signal.
    const float valor = senyal == 0 || senyal >= 65280 ? 0.0f : senyal * 1000.0f / 65536.0f;
    // All twelve channels are added, an empty one (255) as satellite 0, so the entries keep their
    // channel order.
    fix.Anyade_Satelite(prn == 255 ? 0 : prn, l.u8(o + 3), l.u16(o + 4), valor, usado);
    if (usado) ++usados;
  }
  // With no satellite in use the count is stored as -1, not 0.
  fix.Satelites = usados > 0 ? usados : -1;
}
