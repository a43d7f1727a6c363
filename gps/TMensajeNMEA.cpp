/*
 * Splits received NMEA sentences into fields, composes outgoing ones, and converts the coordinate,
 * time and altitude values they carry. Receiving goes through Separa, which leaves the fields for
 * Campo and the checksum result in members. Sending gathers fields in a separate list, through
 * Inserta_Nuevo, Anyade_Campo or Anyade_Posicion, and Compone then cleans, cuts and closes them
 * without changing that list, so it can be called again. The conversions are static and depend on
 * no sentence.
 */
#include "gps/TMensajeNMEA.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/red/TErrorPr.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"

namespace {

// The integer of up to n characters of a text, never past its end.
int32_t Entero_Parte(const char* texto, int n) {
  // Seven characters at most leave the eighth byte as the terminator. With n = 2, "123519" gives
  // 12.
  char parte[8] = {};
  int i = 0;
  for (; i < n && i < 7 && texto[i]; ++i) parte[i] = texto[i];
  return Entero_Decimal(parte);
}

// The rest of a text from character `desde` (0-based), or "" when shorter.
const char* Resto(const char* texto, int desde) {
  for (int i = 0; i < desde; ++i)
    if (!texto[i]) return "";
  return texto + desde;
}

}  // namespace

TMensajeNMEA::TMensajeNMEA() { Inicia_Cadenas(); }

TMensajeNMEA::TMensajeNMEA(const char* identificador, const char* talker) {
  Inicia_Cadenas();
  Tipo = identificador;
  DString& direccion = Inserta_Nuevo();
  direccion = talker;
  direccion += identificador;
}

TMensajeNMEA::~TMensajeNMEA() {
  Tipo.Libera_A_Reserva();
  Direccion.Libera_A_Reserva();
  Crudo.Libera_A_Reserva();
  Cuerpo.Libera_A_Reserva();
  Texto_Checksum.Libera_A_Reserva();
}

// Matches the destructor: each text taken from the reserve here is handed back there, so one added
// here needs its line in both.
void TMensajeNMEA::Inicia_Cadenas() {
  Tipo.Inicia_De_Reserva();
  Direccion.Inicia_De_Reserva();
  Crudo.Inicia_De_Reserva();
  Cuerpo.Inicia_De_Reserva();
  Texto_Checksum.Inicia_De_Reserva();
}

bool TMensajeNMEA::Separa(const DString& texto, TErrorPr& error) { return Separa(texto.Cadena(), error); }

bool TMensajeNMEA::Separa(const char* texto, TErrorPr& error) {
  // Clears the last result so an object can parse again; the out fields are untouched.
  campos_.Vacia();
  Checksum_Valido = 0;
  Checksum_Calculado = 0;
  Texto_Checksum.Vacia();
  if (!texto) texto = "";
  const char* dolar = std::strchr(texto, '$');
  if (!dolar) {
    error = TErrorPr(TErrorPr::kComunicacion, "Wrong NMEA message. ($ symbol not found)", texto);
    return false;
  }
  // Anything before the first "$" is dropped, so a text that starts in the middle of a line still
  // parses.
  Crudo = dolar + 1;
  size_t fin = std::strcspn(Crudo.Cadena(), "\r\n");
  Cuerpo.Copia_N(Crudo.Cadena(), static_cast<int>(fin));
  int asterisco = Cuerpo.Busca_Caracter('*');
  bool con_checksum = asterisco > 0;
  if (con_checksum) {
    Texto_Checksum.Copia_N(Cuerpo.Cadena() + asterisco + 1, 2);
    Cuerpo[asterisco] = 0;
  }
  campos_.Divide(Cuerpo, ",", 0, true);
  Direccion = campos_.Campo(0);
  // "GPGGA" gives "GGA"; a three-letter address stays whole.
  if (Direccion.Longitud() >= 4)
    Tipo = Direccion.Cadena() + 2;
  else
    Tipo = Direccion;
  if (!con_checksum) return true;
  if (Texto_Checksum.Longitud() == 2) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(Crudo.Cadena());
    int x = 0;
    // Cuerpo began as a prefix of Crudo, so the asterisk's index fits both, and Crudo still has
    // its bytes intact.
    for (int i = 0; i < asterisco; ++i) x ^= p[i];
    Checksum_Calculado = x;
    Checksum_Valido = x == Texto_Checksum.Hex_a_Entero();
    return true;
  }
  error = TErrorPr(TErrorPr::kComunicacion, "Error in NMEA message in checksum section", texto);
  return false;
}

DString& TMensajeNMEA::Inserta_Nuevo() { return salida_.Inserta_Nuevo(); }

void TMensajeNMEA::Anyade_Campo(const char* texto) { Inserta_Nuevo() = texto; }

namespace {


// A field as it may stand in a sentence: the separators "," and "*", the
// start "$" and anything outside printable ASCII would cut or shift the
// fields, so each becomes "_".
void Campo_Valido(const DString& campo, std::string& salida) {
  salida.clear();
  for (const char* c = campo.Cadena(); *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    // Replacing byte for byte keeps the length: "A,B*C" becomes "A_B_C".
    salida += (u < 0x20 || u > 0x7E || u == ',' || u == '*' || u == '$') ? '_' : static_cast<char>(u);
  }
}

// Whether a field is a number (digits, sign, point): never cut.
bool Es_Numero(const std::string& campo) {
  // An empty field passes as well.
  return campo.find_first_not_of("0123456789.-+") == std::string::npos;
}

}  // namespace

void TMensajeNMEA::Marca_Clave() {
  if (salida_.Numero() > 0) claves_.push_back(salida_.Numero() - 1);
}

int TMensajeNMEA::Largo_Sin_Cortar() const {
  size_t largo = 1 + 5;  // "$" and "*hh\r\n"
  std::string campo;
  for (int i = 0; i < salida_.Numero(); ++i) {
    campo.clear();
    // Measures the cleaned field, as Compone does, so both agree on the length.
    if (salida_.Existe(i)) Campo_Valido(salida_[i], campo);
    largo += campo.size() + (i > 0 ? 1 : 0);
  }
  return static_cast<int>(largo);
}

void TMensajeNMEA::Compone(DString& salida) const {
  std::vector<std::string> campos(static_cast<size_t>(salida_.Numero()));
  size_t largo = 1 + 5;  // "$" and "*hh\r\n"
  for (int i = 0; i < salida_.Numero(); ++i) {
    if (salida_.Existe(i)) Campo_Valido(salida_[i], campos[static_cast<size_t>(i)]);
    largo += campos[static_cast<size_t>(i)].size() + (i > 0 ? 1 : 0);
  }
  // Too long: the longest text fields (comments) are cut, the longest
  // first, until the sentence fits; the keys (names) only once the others
  // are gone, so that a name is cut alike in every sentence that carries it.
  // The address, numbers and the short codes (hemispheres, units, symbols)
  // are never cut.
  std::vector<bool> texto(campos.size());
  // Field 0, the address, stays false. Three characters is the shortest text that may be cut.
  for (size_t i = 1; i < campos.size(); ++i) texto[i] = !Es_Numero(campos[i]) && campos[i].size() > 2;
  auto clave = [this](size_t i) { return std::find(claves_.begin(), claves_.end(), static_cast<int>(i)) != claves_.end(); };
  for (const bool claves : {false, true}) {
    while (largo > static_cast<size_t>(Largo_Maximo)) {
      std::string* mayor = nullptr;
      // The longest field loses one character per turn, the earlier one on a tie: fields of 10 and
      // 8 characters with 4 to lose end at 7 and 7.
      for (size_t i = 1; i < campos.size(); ++i)
        if (texto[i] && !campos[i].empty() && clave(i) == claves && (!mayor || campos[i].size() > mayor->size()))
          mayor = &campos[i];
      if (!mayor) break;
      mayor->pop_back();
      --largo;
    }
  }
  salida = "$";
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i > 0) salida += ',';
    salida += campos[i].c_str();
  }
  // Computed after the cuts, on the text actually sent, from the byte after "$".
  const unsigned char* p = reinterpret_cast<const unsigned char*>(salida.Cadena()) + 1;
  int x = 0;
  for (; *p; ++p) x ^= *p;
  char cola[8];
  std::snprintf(cola, sizeof cola, "*%02X\r\n", x);
  salida += cola;
}

// ---------------------------------------------------------------- shared texts

bool TMensajeNMEA::Lee_Coordenada(const char* numero, const char* hemisferio, double& grados) {
  if (!numero) return false;
  const char* punto = std::strchr(numero, '.');
  if (!punto) return false;
  // "4807.038" gives n = 4807 and g = 48, leaving 7 whole minutes; 7.038 / 60 makes 48.1173
  // degrees.
  int32_t n = Entero_Decimal(numero);
  int32_t g = n / 100;
  // The fraction as a decimal fraction, so that any number of digits reads.
  double fraccion = Texto_a_Real(punto);
  grados = g + ((n - 100.0 * g) + fraccion) / 60.0;
  if (hemisferio && (hemisferio[0] == 'S' || hemisferio[0] == 'W')) grados = -grados;
  return true;
}

bool TMensajeNMEA::Lee_Posicion(TPuntoCoord& punto, const char* latitud, const char* ns, const char* longitud,
                                const char* ew, int datum) {
  double lat, lon;
  // Both texts are read before the point is written, so a failure leaves it as it was.
  if (!Lee_Coordenada(latitud, ns, lat) || !Lee_Coordenada(longitud, ew, lon)) return false;
  punto.x = lon;
  punto.y = lat;
  if (datum != -1) punto.Cambia_Datum(datum, -1);
  return true;
}

namespace {

void Texto_Grados_Minutos(double valor, bool latitud, DString& texto, DString& hemisferio) {
  bool negativo = valor < 0;
  double a = std::fabs(valor);
  // A value that is not finite or is over 1000 is written as 0, before the conversion to int could
  // overflow.
  if (!std::isfinite(a) || a > 1000) a = 0;
  int g = static_cast<int>(a);
  // Works in whole thousandths of a minute: 48.1173 leaves 7038, written as "4807.038".
  long milesimas = std::lround(std::floor((a - g) * 60000.0 + 0.5));
  // Rounding can reach a full degree: 47.999999 gives 60000, which carries to "4800.000" instead
  // of "4760.000".
  if (milesimas >= 60000) {
    milesimas = 0;
    ++g;
  }
  if (milesimas < 0) milesimas = 0;
  texto.Formatea(latitud ? "%02d%02ld.%03ld" : "%03d%02ld.%03ld", g, milesimas / 1000, milesimas % 1000);
  hemisferio = latitud ? (negativo ? "S" : "N") : (negativo ? "W" : "E");
}

}  // namespace

void TMensajeNMEA::Escribe_Posicion(const TPuntoCoord& punto, DString& latitud, DString& ns, DString& longitud,
                                    DString& ew, int datum) {
  // Converts a copy; the caller's point stays in the configured datum.
  TPuntoGrados g(punto.x, punto.y, punto.altitud);
  if (datum != -1) {
    DString error;
    Transforma_Grados_Datum(g, -1, datum, error);
  }
  Texto_Grados_Minutos(g.y, true, latitud, ns);
  Texto_Grados_Minutos(g.x, false, longitud, ew);
}

void TMensajeNMEA::Anyade_Posicion(const TPuntoCoord& punto, int datum) {
  // The order of these calls is the order in the sentence. The references must stay valid while
  // the later fields are added.
  DString& lat = Inserta_Nuevo();
  DString& ns = Inserta_Nuevo();
  DString& lon = Inserta_Nuevo();
  DString& ew = Inserta_Nuevo();
  Escribe_Posicion(punto, lat, ns, lon, ew, datum);
}

void TMensajeNMEA::Lee_Hora(TTemps& tiempo, const char* hora, const char* fecha) {
  if (!hora || !hora[0]) {
    tiempo.Ahora();
    return;
  }
  tiempo.hora = Entero_Parte(hora, 2);
  tiempo.minuto = Entero_Parte(Resto(hora, 2), 2);
  // In "123519.50" the seconds start at character 4 and keep their fraction: 19.5.
  tiempo.segundos = static_cast<float>(Texto_a_Real(Resto(hora, 4)));
  if (fecha && fecha[0]) Lee_Fecha(tiempo, fecha);
}

void TMensajeNMEA::Lee_Fecha(TTemps& tiempo, const char* fecha) {
  tiempo.dia = Entero_Parte(fecha, 2);
  tiempo.mes = Entero_Parte(Resto(fecha, 2), 2);
  // "150624" gives day 15, month 6 and year 2024.
  tiempo.anyo = Entero_Parte(Resto(fecha, 4), 6) + 2000;
}

void TMensajeNMEA::Escribe_Hora(const TTemps& tiempo, DString& salida) {
  const float s = tiempo.segundos;
  // The range test comes before the cast, because converting NaN or a huge float to int is
  // undefined; such values print as 00.
  salida.Formatea("%02d%02d%02d", tiempo.hora, tiempo.minuto, s >= 0 && s < 1e6f ? static_cast<int>(s) : 0);
}

double TMensajeNMEA::Altitud_GGA(const char* altitud, const char* unidad, const char* separacion,
                                 const char* unidad_separacion) {
  // 1000 with unit "F" becomes 304.8 m; other units, or none, count as metres.
  double a = Texto_a_Real(altitud);
  double s = Texto_a_Real(separacion);
  if (unidad && (unidad[0] == 'F' || unidad[0] == 'f')) a *= 0.3048;
  if (unidad_separacion && (unidad_separacion[0] == 'F' || unidad_separacion[0] == 'f')) s *= 0.3048;
  return a + s;
}

double TMensajeNMEA::Altitud_Presion(double hectopascal) {
  // Scales 260 to 1051 hPa onto 0 to 1 for the polynomial. At 1013.25 hPa x is about 0.952 and the
  // result about -1 m.
  float x = static_cast<float>((hectopascal - 260) / 791);
  float y = ((((((3746 * x - 15261) * x + 26848) * x - 28086) * x + 21997) * x - 19661) * x + 10107);
  if (!(y <= 9999)) return 9999;  // NaN too
  if (y < -300) return -300;
  return y;
}

double TMensajeNMEA::Real(int i) const { return Texto_a_Real(Campo(i)); }

int TMensajeNMEA::Entero(int i) const { return Entero_Decimal(Campo(i)); }
