/*
 * Turns positions into text and text back into positions, for display, stored files, entry fields
 * and IGC records. Texto chooses the form by coordinate system; geographic values then pass
 * through Texto_Coordenada, Partes_Coordenada and Redondea_Texto, which share the notation modes 0
 * to 4 with the reader Lee_Parte. A mode of -1 stands for the configured one, which comes from
 * Config_Global or, while that is null, from two atomics. Escribe_Texto and the three-field
 * readers use one record layout, so a change to one side has to be made on the other as well.
 */
#include "geodesy/Textos_Coordenadas.h"

#include <atomic>
#include <cctype>
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCamposTexto.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TProyeccionVirtual.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"

namespace {

// Stand in for the settings while Config_Global is null. Relaxed order is enough, as each is a
// lone number that publishes no other data.
std::atomic<int32_t> modo_sin_configuracion{1};
std::atomic<int32_t> precision_sin_configuracion{0};

// The UTM easting range accepted by the UTM entry.
constexpr double kEsteMinimo = 50000;
constexpr double kEsteMaximo = 950000;

// A real truncated toward zero into an int; non-finite values give 0 and
// values beyond +-2e9 are clamped there, so that no text is built from an
// undefined conversion and a carry of one more still fits.
int Entero(double v) {
  constexpr double kLimite = 2e9;
  if (!std::isfinite(v)) return 0;
  if (v >= kLimite) return static_cast<int>(kLimite);
  if (v <= -kLimite) return static_cast<int>(-kLimite);
  return static_cast<int>(v);
}

// The same into 64 bits, for plane coordinates of any projection.
long long Entero64(double v) {
  if (!std::isfinite(v)) return 0;
  // The limit sits just below 2^63, about 9.223e18, beyond which the cast would be undefined.
  if (v >= 9.2e18) return static_cast<long long>(9.2e18);
  if (v <= -9.2e18) return static_cast<long long>(-9.2e18);
  return static_cast<long long>(v);
}

// Appends a real with a given number of decimals (truncated, the string
// class's real form), whatever the decimals of the text appended to.
void Anyade_Real(DString& texto, double valor, int decimales) {
  DString numero;
  numero.Pon_Decimales(decimales);
  numero += valor;
  texto += numero;
}

// A text of "ZarazERI", or the English literal when the language tables
// lack it.
DString Texto_Idioma(int numero, const char* literal) {
  DString t = Idioma_GPS.Texto(numero);
  if (t.Compara("_???_") == 0) t = literal;
  return t;
}

bool Contiene(const DString& texto, char c) { return !texto.Es_Vacia() && texto.Busca_Caracter(c) >= 0; }

// True when the character occurs at index 1 or later.
bool Contiene_Tras_Primero(const DString& texto, char c) {
  return texto.Longitud() > 1 && texto.Busca_Caracter_Desde(1, c) >= 0;
}

// Gives 0 for an empty text, which matches none of the quadrant letters Lee_GMS_Puntos looks for.
char Ultimo_Caracter(const DString& texto) {
  int n = texto.Longitud();
  return n > 0 ? texto.Caracter(n - 1) : 0;
}

int Resuelve_Modo(int modo) { return modo == -1 ? Modo_Grados_Configurado() : modo; }

// A field of a split line; an empty slot reads as the empty text.
const DString& Campo(const VectorI<DString>& campos, int i) {
  // One shared empty text lets the function return a reference even when the slot has no string.
  // References to real fields last as long as the vector keeps them.
  static const DString vacio;
  const DString* c = campos.Puntero(i);
  return c ? *c : vacio;
}

}  // namespace

// ---- settings

int32_t Modo_Grados_Configurado() {
  if (TConfig* c = Config_Global) return c->Coordenadas_Modo_Grados_Min_Seg.Valor();
  return modo_sin_configuracion.load(std::memory_order_relaxed);
}

// Writes to the same place Modo_Grados_Configurado reads, chosen by the same test. The value is
// not range-checked: an unknown mode makes the writers give empty texts and Lee_Parte leave its
// value alone.
void Pon_Modo_Grados_Configurado(int32_t modo) {
  if (TConfig* c = Config_Global)
    c->Coordenadas_Modo_Grados_Min_Seg.Asigna(modo);
  else
    modo_sin_configuracion.store(modo, std::memory_order_relaxed);
}

int32_t Precision_Display_Configurada() {
  if (TConfig* c = Config_Global) return c->Coordenadas_Precision_Display.Valor();
  return precision_sin_configuracion.load(std::memory_order_relaxed);
}

void Pon_Precision_Display_Configurada(int32_t precision) {
  if (TConfig* c = Config_Global)
    c->Coordenadas_Precision_Display.Asigna(precision);
  else
    precision_sin_configuracion.store(precision, std::memory_order_relaxed);
}

// ---- geographic point helpers

char Letra_Latitud(const TPuntoGrados& p) { return p.y >= 0 ? 'N' : 'S'; }
// Zero counts as east, as it counts as north for latitudes. The letter carries the sign that the
// degree and minute helpers drop with fabs.
char Letra_Longitud(const TPuntoGrados& p) { return p.x >= 0 ? 'E' : 'W'; }
int Grados_Latitud(const TPuntoGrados& p) { return Entero(std::fabs(p.y)); }
int Grados_Longitud(const TPuntoGrados& p) { return Entero(std::fabs(p.x)); }

// Minutes including their fraction, from 0 up to 60: for 41.5 it is 2490 - 2460 = 30.
double Minutos_Latitud(const TPuntoGrados& p) {
  double a = std::fabs(p.y);
  return a * 60 - std::trunc(a) * 60;
}

double Minutos_Longitud(const TPuntoGrados& p) {
  double a = std::fabs(p.x);
  return a * 60 - std::trunc(a) * 60;
}

// ---- geographic texts

void Redondea_Texto(DString& texto, double valor, int decimales, int envoltura, bool& acarreo) {
  // Rounds the fraction and passes a full unit upwards. With 59.9996, 3 decimals and a wrap of 60,
  // resto is 999.6 + 0.5 = 1000.1, which reaches 1000: entera becomes 60, wraps to 0, and the text
  // is "00.000" with acarreo set. The caller has to add that carry to the next larger unit.
  acarreo = false;
  if (decimales < 0) decimales = 0;
  // With 9 decimals resto stays below 1e9 and fits an int; one digit more would run into the clamp
  // of Entero.
  if (decimales > 9) decimales = 9;
  const double escala = std::pow(10.0, decimales);
  double entera = std::trunc(valor);
  double resto = (valor - entera) * escala + 0.5;
  if (resto >= escala) {
    entera += 1;
    resto = 0;
    if (entera == envoltura) {
      entera = 0;
      acarreo = true;
    }
  }
  texto.Formatea("%02d.%0*d", Entero(entera), decimales, Entero(resto));
}

// Splits a value into texts for the chosen notation; parts the notation lacks stay empty. Modes 0
// to 2 write the absolute value, so the caller supplies the side, while mode 4 and the grads of a
// longitude keep the sign.
void Partes_Coordenada(bool latitud, double valor, DString& grados, DString& minutos, DString& segundos, int modo) {
  modo = Resuelve_Modo(modo);
  grados = "";
  minutos = "";
  segundos = "";
  const double a = std::fabs(valor);
  const int D = Entero(a);
  const double m = (a - D) * 60;
  const double s = (m - std::trunc(m)) * 60;
  const char* formato_grados = latitud ? "%02d" : "%03d";
  bool acarreo = false;
  switch (modo) {
    case 0:
      grados.Formatea("%0.7f", a);
      break;
    case 1:
      // The carry goes into the degrees: 41.999999 has 59.99994 minutes, which round to "00.000"
      // and give 42 degrees instead of 41.
      Redondea_Texto(minutos, m, 3, 60, acarreo);
      grados.Formatea(formato_grados, D + (acarreo ? 1 : 0));
      break;
    case 2: {
      Redondea_Texto(segundos, s, 1, 60, acarreo);
      // A carry occurs only with seconds of about 59.95 or more, so m then has a fraction close to
      // 1. Minutes of 59.9995 become 60.9995, pass the test and turn into 00 with one more degree;
      // 29.9995 become 30.9995, written as 30.
      const double M = m + (acarreo ? 1 : 0);
      if (M > 60) {
        minutos = "00";
        grados.Formatea(formato_grados, D + 1);
      } else {
        minutos.Formatea("%02d", Entero(M));
        grados.Formatea(formato_grados, D);
      }
      break;
    }
    case 3:
      // Grads of a longitude are signed from the Paris meridian.
      grados.Formatea("%.7f", latitud ? a * kGradosAGrads : (valor - kMeridianoParis) * kGradosAGrads);
      break;
    case 4:
      grados.Formatea("%.7f", valor);
      break;
    default:
      break;
  }
}

// Expects the absolute value in valor and the side in letra, as Texto_Latitud and Texto_Longitud
// pass them. For 41.5 and 'N', mode 1 writes 41, the degree sign, 30.000' and N; mode 2 writes 41,
// the sign, 30'00.0" and N.
void Texto_Coordenada(bool latitud, DString& texto, double valor, char letra, int modo) {
  modo = Resuelve_Modo(modo);
  texto = "";
  DString g, m, s;
  switch (modo) {
    case 0:
    case 1:
    case 2:
      Partes_Coordenada(latitud, valor, g, m, s, modo);
      texto = g;
      texto += kSignoGrado;
      if (modo >= 1) {
        texto += m;
        texto += '\'';
      }
      if (modo == 2) {
        texto += s;
        texto += '"';
      }
      texto += letra;
      break;
    case 3: {
      double grads = valor * kGradosAGrads;
      if (!latitud) {
        // From the signed longitude: west of Paris is negative.
        const double longitud = letra == 'W' ? -valor : valor;
        grads = (longitud - kMeridianoParis) * kGradosAGrads;
        // The side is decided again, as it now refers to Paris, some 2.3 degrees east of
        // Greenwich: a longitude of 1 degree E comes out as W.
        letra = grads >= 0 ? 'E' : 'W';
      }
      texto.Formatea("%0.7fgr ", std::fabs(grads));
      texto += letra;
      break;
    }
    case 4:
      // This notation has no letter, so the side goes back into the sign.
      texto.Formatea("%.7f", (letra == 'S' || letra == 'W') ? -valor : valor);
      break;
    default:
      break;
  }
}

void Texto_Latitud(const TPuntoCoord& p, DString& texto, int modo) {
  Texto_Coordenada(true, texto, std::fabs(p.y), p.y >= 0 ? 'N' : 'S', modo);
}

void Texto_Longitud(const TPuntoCoord& p, DString& texto, int modo) {
  Texto_Coordenada(false, texto, std::fabs(p.x), p.x >= 0 ? 'E' : 'W', modo);
}

void Texto_Lat_Lon(const TPuntoCoord& p, DString& texto, bool tabulador, int modo) {
  // A second string is needed because Texto_Coordenada clears the one it is given.
  DString longitud;
  Texto_Latitud(p, texto, modo);
  Texto_Longitud(p, longitud, modo);
  texto += tabulador ? '\t' : ' ';
  texto += longitud;
}

void Partes_Latitud(const TPuntoCoord& p, DString& grados, DString& minutos, DString& segundos) {
  Partes_Coordenada(true, p.y, grados, minutos, segundos, -1);
}

void Partes_Longitud(const TPuntoCoord& p, DString& grados, DString& minutos, DString& segundos) {
  Partes_Coordenada(false, p.x, grados, minutos, segundos, -1);
}

namespace {

// Whole degrees, whole minutes and thousandths of a minute (truncated) of
// one IGC coordinate. The whole minutes come from the same truncated count
// of thousandths, so a value just below a whole minute cannot lose that
// minute, and 60 minutes carry into the degrees.
void Partes_IGC(double valor, int& grados, int& minutos, int& milesimas) {
  const double a = std::fabs(valor);
  grados = Entero(a);
  const double m = a * 60 - std::trunc(a) * 60;
  // The added 0.001 makes up for binary error before the truncation: 5.9999999999 minutes give
  // 6000.0009999, hence 6000, that is 6 minutes and 0 thousandths rather than 5 and 999.
  const int total = Entero(m * 1000 + 0.001);
  minutos = total / 1000;
  milesimas = total % 1000;
  if (minutos >= 60) {
    minutos -= 60;
    grados += 1;
  }
}

}  // namespace

// Writes 17 characters of fixed width, the layout Lee_IGC takes apart by position: 41.5 N, 2.25 W
// becomes 4130000N00215000W.
void Texto_IGC(const TPuntoGrados& p, DString& texto) {
  int gy, my, ky, gx, mx, kx;
  Partes_IGC(p.y, gy, my, ky);
  Partes_IGC(p.x, gx, mx, kx);
  texto.Reserva(74);
  texto.Formatea("%02d%02d%03d%c%03d%02d%03d%c", gy, my, ky, Letra_Latitud(p), gx, mx, kx, Letra_Longitud(p));
}

void Texto_IGC(const TPuntoCoord& p, DString& texto) { Texto_IGC(p.A_Grados(), texto); }

// ---- UTM texts

void Zona_UTM_a_Texto(const TZonaUTM& zona, DString& texto) {
  texto = "";
  // The empty text for no zone is what lets Texto_UTM put "00T" in its place.
  if (zona.numero == 0 && zona.letra == 0) return;
  texto.Formatea("%02d", static_cast<int>(zona.numero));
  texto += zona.letra;
}

// The number takes exactly the first two characters, so "30t" gives 30 and 'T', and "30" alone
// also gets 'T'. A null or shorter text leaves the zone as it was. No range is checked here;
// callers that need a valid zone test it afterwards.
void Lee_Zona_UTM(TZonaUTM& zona, const char* texto) {
  if (!texto || !texto[0] || !texto[1]) return;
  char numero[3] = {texto[0], texto[1], 0};
  zona.numero = static_cast<int8_t>(DString(numero).A_Entero());
  // The cast to unsigned char is required: toupper is undefined for negative char values.
  zona.letra = texto[2] ? static_cast<char>(std::toupper(static_cast<unsigned char>(texto[2]))) : 'T';
}

namespace {

void Texto_Metros(double valor, DString& texto) {
  texto = "";
  // Precision 2 shows two decimals, truncated; other values show whole metres, so 431000.6 reads
  // 431001.
  if (Precision_Display_Configurada() == 2)
    Anyade_Real(texto, valor, 2);
  else
    texto.Formatea("%d", Entero(valor + 0.5));
}

}  // namespace

void Texto_X_Coord(const TPuntoUTM& p, DString& texto) { Texto_Metros(p.x, texto); }

void Texto_Y_Coord(const TPuntoUTM& p, DString& texto) { Texto_Metros(p.y, texto); }

void Texto_UTM(const TPuntoUTM& p, DString& texto, char separador) {
  DString parte;
  Zona_UTM_a_Texto(p.zona, texto);
  if (texto.Es_Vacia()) texto = "00T";
  texto += separador;
  Texto_X_Coord(p, parte);
  texto += parte;
  texto += separador;
  Texto_Y_Coord(p, parte);
  texto += parte;
}

bool Lee_Campos(TPuntoUTM& p, const DString& texto_x, const DString& texto_y, const DString& texto_zona,
                DString& error) {
  // The point is filled before the checks, so after a false result it holds the rejected numbers.
  // A zone text under two characters keeps the zone p came with, and that one is then checked.
  p.x = texto_x.A_Real(false);
  p.y = texto_y.A_Real(false);
  Lee_Zona_UTM(p.zona, texto_zona.Cadena());
  if (!Zona_Valida(p.zona) || p.zona.numero < 1 || p.zona.numero > 60) {
    error = "Error in the UTM zome. It must be a value between 1 and 60";
    return false;
  }
  // Written as a negated comparison so that a NaN, which compares false with everything, is
  // refused too. The easting test below works the same way.
  if (!(std::fabs(p.y) <= TPuntoUTM::kNorteMaximo)) {
    error = "Error in the Y Coordinate";
    error += "(";
    error += p.y;
    error += ")";
    return false;
  }
  if (!(p.x >= kEsteMinimo && p.x <= kEsteMaximo)) {
    error = "Error in the X Coordinate: In UTM, the x value must be between 50 000 and 950 000";
    return false;
  }
  return true;
}

// Stores what it reads with no range check, unlike Lee_Campos, and returns true for every input.
bool Asigna_Hemisferio(TPuntoUTM& p, const DString& texto_x, const DString& texto_y, int zona, char hemisferio) {
  p.x = texto_x.A_Real(false);
  p.y = texto_y.A_Real(false);
  p.zona.numero = static_cast<int8_t>(zona);
  Pon_Hemisferio(p.zona, hemisferio);
  return true;
}

// ---- position texts

void Texto(const TPuntoCoord& p, int tipo, DString& texto, bool tabulador) {
  texto = "";
  if (!p.Tiene_Posicion()) return;
  if (tipo == TCoordenada::kUTM) {
    TPuntoUTM u;
    DString parte;
    p.A_UTM(u, -1);
    Zona_UTM_a_Texto(u.zona, texto);
    texto += tabulador ? "\t" : "  x=";
    Texto_X_Coord(u, parte);
    texto += parte;
    texto += tabulador ? "\t" : "  y=";
    Texto_Y_Coord(u, parte);
    texto += parte;
    return;
  }
  if (tipo == TCoordenada::kGeografica) {
    Texto_Lat_Lon(p, texto, tabulador, -1);
    return;
  }
  // A projected system: the plane point with the zone text of its projection.
  TCoordenada c(p);
  TProyeccionVirtual* proyeccion = Lista_Proyecciones.Busca_Tipo(tipo);
  TPuntoProyZona punto;
  // The steps depend on their order: the projection must exist, then c must be in its plane, and
  // then the plane point gets its zone. Non-finite results are caught here because Entero64 would
  // turn them into 0, which looks like a real coordinate.
  if (!proyeccion || !c.Cambia_Tipo(tipo, true, -1) ||
      !proyeccion->Plano_a_PuntoZona(vector3D(c.x, c.y, c.altitud), punto) || !std::isfinite(punto.x) ||
      !std::isfinite(punto.y)) {
    texto = "---";
    return;
  }
  if (!punto.zona.Es_Vacia()) {
    texto += punto.zona;
    texto += tabulador ? "\t" : "  ";
  }
  if (!tabulador) texto += "x=";
  texto += Entero64(punto.x + 0.5);
  texto += tabulador ? "\t" : "  y=";
  texto += Entero64(punto.y + 0.5);
}

void Texto_Configurado(const TPuntoCoord& p, DString& texto, bool tabulador) {
  Texto(p, Sistema_Configurado(), texto, tabulador);
}

void Texto_Columna_X(const TPuntoCoord& p, DString& texto) {
  texto = "";
  if (!p.Tiene_Posicion()) return;
  if (Sistema_Configurado() != TCoordenada::kUTM) {
    Texto_Longitud(p, texto, -1);
    return;
  }
  TPuntoUTM u;
  p.A_UTM(u, -1);
  // Fixed width with leading zeros, and truncated rather than rounded as in Texto_Metros: 431000.6
  // in zone 30 gives "30  431000".
  texto.Formatea("%02d  %06d", static_cast<int>(u.zona.numero), Entero(u.x));
}

void Texto_Columna_Y(const TPuntoCoord& p, DString& texto) {
  texto = "";
  if (!p.Tiene_Posicion()) return;
  if (Sistema_Configurado() != TCoordenada::kUTM) {
    Texto_Latitud(p, texto, -1);
    return;
  }
  TPuntoUTM u;
  p.A_UTM(u, -1);
  texto.Formatea("%07d", Entero(u.y));
}

// Appends to texto, where the display functions clear it first. Just the first character of
// separador counts, a space when there is none, and a kind other than geographic or UTM adds
// nothing.
void Escribe_Texto(const TPuntoCoord& p, DString& texto, const char* separador, int tipo) {
  const char sep = (separador && separador[0]) ? separador[0] : ' ';
  if (tipo == TCoordenada::kGeografica) {
    // Fills the place a UTM record uses for the zone, so both kinds have three fields for
    // Lee_Tres_Campos.
    texto += "A";
    texto += sep;
    Anyade_Real(texto, std::fabs(p.y), 8);
    texto += kSignoGradoFichero;
    texto += p.y >= 0 ? 'N' : 'S';
    texto += sep;
    Anyade_Real(texto, std::fabs(p.x), 8);
    texto += kSignoGradoFichero;
    texto += p.x >= 0 ? 'E' : 'W';
  } else if (tipo == TCoordenada::kUTM) {
    TPuntoUTM u;
    DString zona;
    p.A_UTM(u, -1);
    Zona_UTM_a_Texto(u.zona, zona);
    texto += zona;
    texto += sep;
    Anyade_Real(texto, u.x, 1);
    texto += sep;
    // Stored files carry the southern northing with 10 000 000 more.
    Anyade_Real(texto, Zona_Sur(u.zona) ? u.y + 10000000.0 : u.y, 1);
  }
}

namespace {

bool Lee_Tres_Campos(TPuntoCoord& p, const DString& zona, const DString& a, const DString& b, int tipo) {
  const double va = Valor_Con_Signo(a);
  const double vb = Valor_Con_Signo(b);
  // An N or S in the first number means latitude first, as Escribe_Texto writes it. Otherwise the
  // first number is x, which also fits UTM records, where no letter follows the numbers.
  const bool a_es_latitud = Contiene_Tras_Primero(a, 'N') || Contiene_Tras_Primero(a, 'S');
  return a_es_latitud ? Asigna(p, tipo, zona, vb, va) : Asigna(p, tipo, zona, va, vb);
}

}  // namespace

bool Lee_Campos(TPuntoCoord& p, const VectorI<DString>& campos, int primero, int tipo) {
  // Indices run from the vector's base, and all three fields must exist: base 0 with 3 fields
  // accepts primero 0 and refuses 1.
  if (primero < campos.Base() || primero + 3 > campos.Base() + campos.Numero()) return false;
  return Lee_Tres_Campos(p, Campo(campos, primero), Campo(campos, primero + 1), Campo(campos, primero + 2), tipo);
}

bool Lee_Texto_Campos(TPuntoCoord& p, const TCamposTexto& campos, int primero, int tipo) {
  if (primero < 0 || campos.Numero() - primero < 3) return false;
  return Lee_Tres_Campos(p, DString(campos.Campo(primero)), DString(campos.Campo(primero + 1)),
                         DString(campos.Campo(primero + 2)), tipo);
}

bool Lee_Texto(TPuntoCoord& p, const DString& texto, const char* separadores, int tipo) {
  Vector<DString> campos(5, 5, true);
  texto.Separa(separadores ? separadores : " ", campos, 3);
  return Lee_Campos(p, campos, 0, tipo);
}

bool Asigna(TPuntoCoord& p, int tipo, const DString& texto_zona, double x, double y) {
  if (tipo == TCoordenada::kGeografica) {
    p.x = x;
    p.y = y;
    p.altitud = 0;
    return true;
  }
  if (tipo != TCoordenada::kUTM) return false;
  // Starts with no zone, so a zone text too short to read fails the test below.
  TPuntoUTM u(x, y, TZonaUTM(), -9999);
  Lee_Zona_UTM(u.zona, texto_zona.Cadena());
  // Without a zone the numbers are no position at all.
  if (!Zona_Valida(u.zona) || u.zona.numero < 1 || u.zona.numero > 60) return false;
  // Undoes the shift made by Escribe_Texto: a stored southern northing of 9 500 000 becomes -500
  // 000.
  if (Zona_Sur(u.zona)) u.y -= 10000000.0;
  p.Asigna_UTM(u);
  return p.Tiene_Posicion();
}

// The letter gives the sign: "2.25W" reads as -2.25. It is looked for from the second character
// on, in capitals.
double Valor_Con_Signo(const DString& texto) {
  double v = texto.A_Real(false);
  if (Contiene_Tras_Primero(texto, 'S') || Contiene_Tras_Primero(texto, 'W')) v = -v;
  return v;
}

// ---- parsers

bool Lee_Coordenada_Texto(const DString& texto, bool& latitud, double& valor, DString& error) {
  // The quadrant letter, wherever it stands, decides both axis and sign, so it is looked up before
  // being removed from the working copy. The outputs are written at the end and stay untouched
  // when no letter is found.
  DString t(texto);
  t.Quita_Blancos();
  t.Mayusculas(true);
  const bool w = Contiene(t, 'W'), e = Contiene(t, 'E'), n = Contiene(t, 'N'), s = Contiene(t, 'S');
  if (!w && !e && !n && !s) {
    error = "Error in format lat/lon ";
    error += "NO quadrant leter found: (N,S,E,W)";
    return false;
  }
  const bool negativo = w || s;
  const bool es_latitud = n || s;
  for (char c : {'W', 'E', 'N', 'S', 'w', 'e', 'n', 's'}) t.Quita_Caracter(c);
  // The degree signs in UTF-8, and in one byte as the file form writes them.
  if (t.Busca_Caracter('\xC2') >= 0) {
    // Reduced to single bytes because the separators further down are single characters.
    t.Reemplaza("\xC2\xBA", "\xBA");
    t.Reemplaza("\xC2\xB0", "\xB0");
  }
  double v = 0;
  if (!Contiene(t, '\'')) {
    t.Quita_Caracter('\xBA');
    v = t.A_Real(false);
  } else {
    Vector<DString> partes(4, 4, true);
    const char separadores[] = {' ', '\xB0', '\xBA', '\'', '\t', '"', 0};
    t.Separa(separadores, partes, 3);
    const double divisores[3] = {1, 60, 3600};
    // Adds degrees, minutes / 60 and seconds / 3600: 41, 30 and 36 give 41 + 0.5 + 0.01 = 41.51.
    // The loop stops early when seconds are missing.
    for (int i = 0; i < partes.Numero() && i < 3; ++i) v += Campo(partes, i).A_Real(false) / divisores[i];
  }
  latitud = es_latitud;
  valor = negativo ? -v : v;
  return true;
}

bool Comprueba_Minutos(double valor, DString& error) {
  // Both ends are accepted, so 60 passes; a NaN does not.
  if (valor >= 0 && valor <= 60) return true;
  error = Texto_Idioma(115, "Minutes and seconds must be between 0 and 60");
  return false;
}

// Reads back what Partes_Coordenada splits, in the configured notation. The result is built in v,
// so a refused minute or second leaves valor as it was. A negative signo negates it, except where
// the number already has its own sign: mode 4 and the grads of a longitude.
bool Lee_Parte(bool latitud, double& valor, const DString& grados, const DString& minutos, const DString& segundos,
               int signo, DString& error, bool coma) {
  double v = valor;
  bool con_signo = true;
  switch (Modo_Grados_Configurado()) {
    case 0:
      v = grados.A_Real(coma);
      break;
    case 1: {
      const double m = minutos.A_Real(coma);
      if (!Comprueba_Minutos(m, error)) return false;
      v = grados.A_Entero() + m * 0.016666666666666666;
      break;
    }
    case 2: {
      const int m = minutos.A_Entero();
      const double s = segundos.A_Real(coma);
      if (!Comprueba_Minutos(m, error) || !Comprueba_Minutos(s, error)) return false;
      // The factors are 1 / 3600 and 1 / 60: 41, 30 and 36 give 41.51.
      v = grados.A_Entero() + s * 0.0002777777777777778 + m * 0.016666666666666666;
      break;
    }
    case 3:
      v = grados.A_Real(coma) * kGradsAGrados;
      if (!latitud) {
        // Signed grads from Paris: the number carries the side.
        v += kMeridianoParis;
        con_signo = false;
      }
      break;
    case 4:
      v = grados.A_Real(coma);
      con_signo = false;
      break;
    default:
      // An unknown notation reads nothing and changes nothing.
      return true;
  }
  if (con_signo && signo < 0) v = -v;
  valor = v;
  return true;
}

bool Lee_IGC(TPuntoGrados& p, const DString& texto) {
  // A longer text is accepted and what follows the 17 characters is ignored.
  if (texto.Longitud() < 17) return false;
  const char* t = texto.Cadena();
  auto numero = [t](int desde, int hasta) {
    DString parte;
    parte.Copia_N(t + desde, hasta - desde);
    return parte.A_Entero();
  };
  // One thousandth of a minute is 1 / 60000 degree. Minutes and thousandths are read as one
  // five-digit number, so "15000" gives 0.25.
  constexpr double kMilesimaMinuto = 1.6666666666666667e-5;
  double longitud = numero(8, 11) + numero(11, 16) * kMilesimaMinuto;
  double latitud = numero(0, 2) + numero(2, 7) * kMilesimaMinuto;
  // A character other than 'E' counts as west and, below, one other than 'N' as south; the digits
  // are not checked.
  if (t[16] != 'E') longitud = -longitud;
  if (t[7] != 'N') latitud = -latitud;
  p.x = longitud;
  p.y = latitud;
  return true;
}

bool Lee_IGC(TPuntoCoord& p, const DString& texto) {
  TPuntoGrados g(p.x, p.y, p.altitud);
  if (!Lee_IGC(g, texto)) return false;
  p.x = g.x;
  p.y = g.y;
  return true;
}

bool Lee_Lat_Lon_Textos(TPuntoCoord& p, const DString& texto1, const DString& texto2, DString& error) {
  bool latitud1 = false, latitud2 = false;
  double v1 = 0, v2 = 0;
  // Each text names its axis by its letter, so they may come in either order. Both are read before
  // p is touched.
  if (!Lee_Coordenada_Texto(texto1, latitud1, v1, error)) return false;
  if (!Lee_Coordenada_Texto(texto2, latitud2, v2, error)) return false;
  (latitud1 ? p.y : p.x) = v1;
  (latitud2 ? p.y : p.x) = v2;
  return true;
}

namespace {

// "D.M.S" followed by the letter: D + M / 60 + S / 3600.
bool Lee_GMS(const DString& texto, double& valor) {
  // The last part still has its letter, as in "36W", and the dot is the separator, so seconds are
  // whole: "2.30.36W" gives 2 + 0.5 + 0.01 = 2.51, and the caller applies the sign.
  Vector<DString> partes(4, 4, true);
  if (texto.Separa(".", partes) != 3) return false;
  valor = Campo(partes, 0).A_Entero() + Campo(partes, 1).A_Entero() / 60.0 + Campo(partes, 2).A_Entero() / 3600.0;
  return true;
}

}  // namespace

bool Lee_GMS_Puntos(TPuntoCoord& p, const DString& texto) {
  Vector<DString> partes(3, 3, true);
  if (texto.Separa(",", partes) != 2) return false;
  DString a = Campo(partes, 0), b = Campo(partes, 1);
  auto es_latitud = [](char c) { return c == 'N' || c == 'S'; };
  auto es_longitud = [](char c) { return c == 'E' || c == 'W'; };
  // Puts the longitude in a and the latitude in b, whichever came first: "41.30.0N,2.15.0W" is
  // swapped and yields x = -2.25, y = 41.5. The letters must be capitals at the very end of each
  // part.
  if (es_latitud(Ultimo_Caracter(a)) && es_longitud(Ultimo_Caracter(b))) {
    a = Campo(partes, 1);
    b = Campo(partes, 0);
  }
  const char la = Ultimo_Caracter(a), lb = Ultimo_Caracter(b);
  if (!es_longitud(la) || !es_latitud(lb)) return false;
  double longitud = 0, latitud = 0;
  if (!Lee_GMS(a, longitud) || !Lee_GMS(b, latitud)) return false;
  p.x = la == 'W' ? -longitud : longitud;
  p.y = lb == 'S' ? -latitud : latitud;
  return true;
}

bool Lee_Coordenadas_Partes(TPuntoCoord& p, const DString& grados_lon, const DString& minutos_lon,
                            const DString& segundos_lon, const DString& grados_lat, const DString& minutos_lat,
                            const DString& segundos_lat, int signo_lon, int signo_lat, DString& error) {
  // Starts from the point's own values because Lee_Parte succeeds without writing for an unknown
  // notation, and the point then stays the same. It is written once both parts are accepted.
  double longitud = p.x, latitud = p.y;
  if (!Lee_Parte(false, longitud, grados_lon, minutos_lon, segundos_lon, signo_lon, error, false)) return false;
  if (!Lee_Parte(true, latitud, grados_lat, minutos_lat, segundos_lat, signo_lat, error, false)) return false;
  p.x = longitud;
  p.y = latitud;
  return true;
}
