/*
 * Two constant tables drive the conversions: one gives a unit code its names and its size in base
 * units, the other gives a kind of magnitude its setting and the units offered for it. A call goes
 * from kind to setting to unit code to table row, then multiplies by the size towards the base
 * unit or divides by it towards the user's. Temperatures bypass the sizes, and paces are inverted
 * as well. The choice is read from Config_Global at each call, with fixed units while that pointer
 * is null.
 */
#include "base/core/Orden_Globales.h"
#include "base/utiles/TEnumUnidades.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/ajustes/TConfig.h"
#include "platform/dialogs/ui_controls.h"
#include "platform/system/codepage.h"

TUnidades Unidades LURMA_ORDEN_GLOBAL(LURMA_FILA_UNIDADES);

namespace {

constexpr double kMilla = 1609.370878864;
constexpr double kMillaNautica = 1853.32;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDosPi = 6.283185307179586;

// Names are UTF-8 texts, as every text of the program ("\xC2\xBA" the degree
// sign, "\xC2\xB2" the superscript two).
// `nombre` is the name written into files and projection texts; `pantalla`,
// when set, the name shown to the user.
struct TUnidad {
  int32_t codigo;
  const char* nombre;
  double tamanyo;
  const char* pantalla = nullptr;
};

// Sizes of one kind must share a base, since conversions take their quotient: 1 Km/h is 1/3.6 =
// 0.2778 m/s. The degree sign and the C or F after it are separate literals because both letters
// are hex digits and would otherwise be read as part of the escape.
const TUnidad kUnidades[] = {
    {0, "", 1},
    {10, "m", 1},
    {11, "Km", 1000, "km"},
    {12, "Mi", kMilla},
    {13, "nm", kMillaNautica},
    {14, "ft", 0.3048},
    {15, "brazas", 1.8288},
    {20, "m/s", 1},
    {21, "Km/h", 1 / 3.6, "km/h"},
    {22, "MPH", kMilla / 3600},
    {23, "kt", kMillaNautica / 3600},
    {24, "ft/min", 0.00508},
    {25, "m/min", 1.0 / 60},
    {26, "m/h", 1.0 / 3600},
    {27, "min/Km", 1000.0 / 60, "min/km"},
    {30, "\xC2\xBA" "C", 1},
    {31, "\xC2\xBA" "F", 1},
    {32, "K", 1},
    {40, "\xC2\xBA", kPi / 180},
    {41, "rad", 1},
    {50, "m/s\xC2\xB2", 1},
    {51, "g", 9.8},
    {52, "Km/h/s", 1 / 3.6, "km/h/s"},
    {53, "cent_m/s\xC2\xB2", 0.01},
    {60, "W", 1},
    {70, "", 1},
    {71, "%", 0.01},
    {80, "m/pixel", 1},
    {81, "1:XXX.XXX", 0},  // sized by Mapa/Resolucion_Pant_mmPIX
    {82, "pixel/m", 1},
    {90, "", 1},
    {91, "", 1},
    {100, "s", 1},
    {101, "min", 60},
    {102, "h", 3600},
    {110, "m\xC2\xB2", 1},
    {111, "hect", 10000},
    {112, "Km\xC2\xB2", 1000000, "km\xC2\xB2"},
    {120, "", 1},
    {121, "", 1},
    {122, "", 1},
    {130, "J", 1},
    {131, "KJ", 1000},
    {132, "cal", 4.186},
    {133, "Kcal", 4186},
    {134, "MJ", 1000000},
    {135, "KWh", 3600000},
    {140, "Kg", 1},
    {150, "Mb", 1},
};

const TUnidad* Busca_Unidad(int32_t codigo) {
  for (const TUnidad& u : kUnidades)
    if (u.codigo == codigo) return &u;
  return nullptr;
}

// The names recognised by Codigo_Unidad, in the order they are tried.
const int32_t kOrdenNombres[] = {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 27, 26, 30, 31, 32, 40, 41,
                                 50, 51, 52, 71, 80, 81, 82, 110, 111, 112, 130, 131, 132, 133, 134, 135, 140};

// A kind of magnitude: its user's unit (with the setting of the choice, or
// a fixed unit), base and default display units, and the units offered.
struct TMagnitud {
  int32_t tipo;
  TintConfig TConfig::*eleccion;  // null: a fixed unit
  // Settings hold the position within the ten: for a distance, a stored 2 is 10 + 2 = 12, miles.
  int32_t decena;                 // tens added to the stored choice
  int32_t usuario;                // the unit when there is no valid choice
  int32_t base;
  int32_t defecto;
  // The -1 is needed in short lists because the remaining elements are filled with 0, which would
  // pass as a unit code. Six units are the most that fit along with it, as in the energy row.
  int32_t ofrecidas[7];  // ended by -1
};

const TMagnitud kMagnitudes[] = {
    {0, nullptr, 0, 0, 0, 0, {-1}},
    {1, &TConfig::Units_Unidad_Distancia, 10, 11, 10, 11, {11, 12, 13, 10, 14, -1}},
    {2, &TConfig::Units_Unidad_Alturas, 10, 10, 10, 10, {10, 14, 15, -1}},
    {3, &TConfig::Units_Unidad_Velocidad, 20, 21, 20, 21, {21, 22, 23, 27, -1}},
    {4, &TConfig::Units_Unidad_Vario, 20, 20, 20, 20, {20, 24, 25, 26, -1}},
    {5, &TConfig::Units_Unidad_Temperatura, 30, 30, 32, 32, {30, 31, 32, -1}},
    {6, nullptr, 0, 40, 41, 40, {40, 41, -1}},
    {7, &TConfig::Units_Unidad_Aceleracion, 50, 50, 50, 53, {50, 51, 52, -1}},
    {8, &TConfig::Units_Unidad_Anillo, 10, 10, 10, 11, {11, 12, 13, 10, 14, -1}},
    {9, nullptr, 0, 60, 60, 60, {-1}},
    {10, nullptr, 0, 100, 0, 0, {-1}},
    {11, nullptr, 0, 70, 0, 0, {-1}},
    {12, nullptr, 0, 71, 70, 70, {-1}},
    {13, &TConfig::Units_Unidad_Escala_Mapa, 80, 80, 0, 0, {80, 81, 82, -1}},
    {14, nullptr, 0, 90, 0, 0, {-1}},
    {15, nullptr, 0, 102, 100, 100, {-1}},
    {17, &TConfig::Units_Unidad_Area, 110, 110, 110, 110, {110, 111, 112, -1}},
    {18, nullptr, 0, 0, 0, 0, {-1}},
    {19, nullptr, 0, 0, 0, 0, {-1}},
    {20, nullptr, 0, 120, 0, 0, {-1}},
    {21, nullptr, 0, 121, 0, 0, {-1}},
    {22, nullptr, 0, 122, 0, 0, {-1}},
    {23, &TConfig::Units_Unidad_Energia, 130, 130, 0, 0, {130, 131, 132, 133, 134, 135, -1}},
    {24, nullptr, 0, 140, 140, 140, {140, -1}},
    {25, nullptr, 0, 0, 0, 0, {-1}},
    {31, nullptr, 0, 150, 0, 0, {-1}},
};

const TMagnitud* Busca_Magnitud(int32_t tipo) {
  for (const TMagnitud& m : kMagnitudes)
    if (m.tipo == tipo) return &m;
  return nullptr;
}

bool Ofrecida(const TMagnitud& m, int32_t codigo) {
  for (int i = 0; i < 7 && m.ofrecidas[i] >= 0; i++)
    if (m.ofrecidas[i] == codigo) return true;
  return false;
}

}  // namespace

// The tens plus the stored choice count only if the kind's list has the result: for speeds a
// stored 7 gives 27, the pace, while a 4 gives 24, which that list lacks, and falls back to 21.
int32_t TUnidades::Unidad_Usuario(int32_t tipo) {
  const TMagnitud* m = Busca_Magnitud(tipo);
  if (!m) return 0;
  if (!m->eleccion || !Config_Global) return m->usuario;
  int32_t eleccion = (Config_Global->*(m->eleccion)).Valor();
  if (eleccion == -1) return m->usuario;
  int32_t codigo = m->decena + eleccion;
  // A stored choice that the kind does not offer: the kind's default unit.
  return Ofrecida(*m, codigo) ? codigo : m->usuario;
}

void TUnidades::Pon_Unidad_Usuario(int32_t tipo, int32_t codigo) {
  const TMagnitud* m = Busca_Magnitud(tipo);
  if (!m || !m->eleccion || !Config_Global) return;
  (Config_Global->*(m->eleccion)).Asigna(codigo - m->decena);
}

DString TUnidades::Nombre_Unidad(int32_t codigo, bool con_escala) {
  // Code 81 has a pattern for a name, fit only for a list of choices: Nombres_Tipo and Llena_Combo
  // ask for it, Nombre_Unidad_Usuario does not.
  if (codigo == UNIDAD_ESCALA && !con_escala) return DString();
  const TUnidad* u = Busca_Unidad(codigo);
  return DString(u ? (u->pantalla ? u->pantalla : u->nombre) : "");
}

DString TUnidades::Nombre_Guardado(int32_t codigo) {
  const TUnidad* u = Busca_Unidad(codigo);
  return DString(u ? u->nombre : "");
}

DString TUnidades::Nombre_Unidad_Usuario(int32_t tipo) { return Nombre_Unidad(Unidad_Usuario(tipo), false); }

int32_t TUnidades::Codigo_Unidad(const char* nombre) {
  if (!nombre || !nombre[0]) return 0;
  for (int32_t codigo : kOrdenNombres) {
    // Used without a null check: every code in kOrdenNombres has a row in kUnidades, and a code
    // added there needs one too.
    const TUnidad* u = Busca_Unidad(codigo);
    if (std::strcmp(u->nombre, nombre) == 0 || (u->pantalla && std::strcmp(u->pantalla, nombre) == 0)) return codigo;
  }
  return 0;
}

double TUnidades::Tamanyo_Unidad(int32_t codigo) {
  if (codigo == UNIDAD_ESCALA) {
    double resolucion = Config_Global ? Config_Global->Mapa_Resolucion_Pant_mmPIX.Valor() : 0.48;
    return resolucion * 0.001;
  }
  // Temperatures convert by rule, never by size: a size asked for one (or
  // for an unknown code) is 1, so a wrong code from a file cannot stop the program.
  const TUnidad* u = Busca_Unidad(codigo);
  return u ? u->tamanyo : 1.0;
}

int32_t TUnidades::Unidad_Base(int32_t tipo) {
  const TMagnitud* m = Busca_Magnitud(tipo);
  return m ? m->base : 0;
}

int32_t TUnidades::Unidad_Por_Defecto(int32_t tipo) {
  const TMagnitud* m = Busca_Magnitud(tipo);
  return m ? m->defecto : 0;
}

// Metres are the one unit whose decimals depend on the kind: none for a height, one elsewhere.
// Three decimals of a kilometre show single metres, and a code not listed gets one decimal.
int TUnidades::Decimales(int32_t codigo, int32_t tipo) {
  switch (codigo) {
    case 14: case 24: case 25: case 26: case 40: case 80: case 81: case 120:
      return 0;
    case 10:
      return tipo == MAGNITUD_ALTURA ? 0 : 1;
    case 50: case 52: case 70: case 71:
      return 2;
    case 11: case 12: case 13: case 51: case 111: case 112:
      return 3;
    default:
      return 1;
  }
}

int TUnidades::Decimales_Usuario(int32_t tipo) { return Decimales(Unidad_Usuario(tipo), tipo); }

int TUnidades::Decimales_Angulo(int32_t tipo) { return Unidad_Usuario(tipo) == UNIDAD_GRADO ? 3 : 0; }

int TUnidades::Decimales_Grados(int32_t codigo) { return codigo == UNIDAD_GRADO ? 3 : 0; }

bool TUnidades::Es_Sin_Unidad(int32_t codigo) { return codigo == 0 || codigo == 28 || codigo == 29; }

bool TUnidades::Es_Ritmo(int32_t codigo) { return codigo == UNIDAD_MIN_KM; }

void TUnidades::Unidades_Tipo(int32_t tipo, Vector<int32_t>& codigos) {
  const TMagnitud* m = Busca_Magnitud(tipo);
  if (!m) return;
  for (int i = 0; i < 7 && m->ofrecidas[i] >= 0; i++) codigos.Inserta(m->ofrecidas[i]);
}

void TUnidades::Nombres_Tipo(int32_t tipo, Vector<DString>& nombres) {
  const TMagnitud* m = Busca_Magnitud(tipo);
  if (!m) return;
  for (int i = 0; i < 7 && m->ofrecidas[i] >= 0; i++) nombres.Inserta(Nombre_Unidad(m->ofrecidas[i], true));
}

// Its own inverse, so it serves both directions: 5 min/km gives 0.2 km/min, and 0.2 gives 5 again.
// Values up to 0.00001 in size, standing still included, give 0 instead of a huge pace or a
// division by zero.
double TUnidades::Invierte_Ritmo(double valor, int32_t codigo) {
  if (codigo != UNIDAD_MIN_KM) return valor;
  return std::fabs(valor) > 0.00001 ? 1 / valor : 0;
}

double TUnidades::A_Unidad_Base(double valor, int32_t tipo, int32_t codigo) {
  if (codigo == -1) codigo = Unidad_Usuario(tipo);
  if (tipo == MAGNITUD_TEMPERATURA) {
    switch (Unidad_Usuario(tipo)) {
      case UNIDAD_FAHRENHEIT:
        return (valor - 32) * 0.5555555555555556 + 273.15;
      case UNIDAD_CELSIUS:
        return valor + 273.15;
      default:
        return valor;
    }
  }
  // The inversion comes first because the size of a pace is that of its inverse, km/min: 5 min/km
  // is 0.2 km/min, which times 1000/60 gives 3.333 m/s.
  return Invierte_Ritmo(valor, codigo) * Tamanyo_Unidad(codigo);
}

double TUnidades::A_Unidad_Usuario(double valor, int32_t tipo) {
  int32_t codigo = Unidad_Usuario(tipo);
  if (tipo == MAGNITUD_TEMPERATURA) {
    if (codigo == UNIDAD_KELVIN) return valor;
    double x = valor - 273.15;
    return codigo == UNIDAD_FAHRENHEIT ? x * 1.8 + 32 : x;
  }
  if (tipo == MAGNITUD_ANGULO) {
    // Far or non-finite values in one step: repeated subtraction would not end.
    if (!std::isfinite(valor)) return valor;
    // fmod keeps the sign, so a negative remainder still needs the second loop below: -pi/2
    // becomes 3 pi/2, shown as 270 degrees. Exactly 2 pi is left alone and shows as 360.
    if (std::fabs(valor) > 1e6) valor = std::fmod(valor, kDosPi);
    while (valor > kDosPi) valor -= kDosPi;
    while (valor < 0) valor += kDosPi;
  }
  return Invierte_Ritmo(valor / Tamanyo_Unidad(codigo), codigo);
}

double TUnidades::Convierte(double valor, int32_t tipo, int32_t desde, int32_t hasta) {
  if (desde == hasta) return valor;
  if (tipo == MAGNITUD_TEMPERATURA) {
    // Celsius is the halfway point, and any code other than kelvin or Fahrenheit counts as it: 300
    // K becomes 26.85 and then 80.33 in Fahrenheit.
    if (desde == UNIDAD_KELVIN)
      valor -= 273.15;
    else if (desde == UNIDAD_FAHRENHEIT)
      valor = (valor - 32) * 0.5555555555555556;
    if (hasta == UNIDAD_KELVIN)
      valor += 273.15;
    else if (hasta == UNIDAD_FAHRENHEIT)
      valor = valor * 1.8 + 32;
    return valor;
  }
  // Each inversion acts only if its own unit is a pace: 12 km/h is 3.333 m/s, divided by 1000/60
  // it is 0.2, and the last step inverts it to 5 min/km.
  valor = Invierte_Ritmo(valor, desde);
  valor = valor * Tamanyo_Unidad(desde) / Tamanyo_Unidad(hasta);
  return Invierte_Ritmo(valor, hasta);
}

double TUnidades::Redondea(double valor, int& digitos) {
  digitos = 0;
  double magnitud = std::fabs(valor);
  // The negated comparison catches NaN too; zero must leave here because its logarithm is not
  // finite.
  if (!(magnitud >= 1e-11) || !std::isfinite(magnitud)) return valor;
  double p = std::pow(10.0, std::trunc(std::log10(magnitud)));
  double r = magnitud / p;
  // Each limit below is the midpoint between two neighbouring results, and a value on the limit
  // takes the upper one. With 340, p is 100 and r is 3.4, which gives 3 and so 300; 1600 gives 1.5
  // and so 1500.
  double m;
  if (r < 1.25)
    m = 1;
  else if (r < 1.75)
    m = 1.5;
  else if (r < 2.5)
    m = 2;
  else if (r < 4)
    m = 3;
  else if (r < 6.25)
    m = 5;
  else if (r < 8.75)
    m = 7.5;
  else
    m = 10;
  if (m == 1.5 || m == 7.5) digitos = 2;
  return valor < 0 ? -m * p : m * p;
}

void TUnidades::Texto_Distancia(double& valor, int32_t& codigo, DString& texto, bool corta, bool bonito,
                                bool con_nombre) {
  double x = A_Unidad_Usuario(valor, MAGNITUD_DISTANCIA);
  codigo = Unidad_Usuario(MAGNITUD_DISTANCIA);
  // A distance of 1500 m is 1.5 km, so with the default units it is shown in metres. valor still
  // holds metres here, as the second conversion needs; it is overwritten only afterwards.
  if (corta && x <= 2.1) {
    x = A_Unidad_Usuario(valor, MAGNITUD_DISTANCIA_CORTA);
    codigo = Unidad_Usuario(MAGNITUD_DISTANCIA_CORTA);
  }
  valor = x;
  int digitos = 4;
  if (bonito) valor = Redondea(valor, digitos);
  DString t;
  t.Formatea_Real(valor, digitos);
  if (con_nombre) {
    t += ' ';
    t += Nombre_Unidad(codigo);
  }
  texto = t;
}

double TUnidades::Lee_Con_Unidad(int32_t tipo, const char* texto) {
  const char* t = texto ? texto : "";
  // The number ends at the first character outside this set, so a plus sign or an exponent is not
  // part of it. "5 nm" gives 5 and the name nm; with kilometres as the user's unit that is 5 *
  // 1853.32 / 1000 = 9.2666.
  size_t n = std::strspn(t, "0123456789.-");
  DString numero;
  numero.Copia_N(t, static_cast<int>(n));
  double valor = numero.A_Real();
  DString nombre;
  for (const char* p = t + n; *p; p++)
    if (*p != ' ' && *p != '\t') nombre += *p;
  int32_t codigo = Codigo_Unidad(nombre.Cadena());
  // Without a known name the number counts as being in the user's unit already.
  if (codigo != 0) valor = Convierte(valor, tipo, codigo, Unidad_Usuario(tipo));
  return valor;
}

void TUnidades::Llena_Combo(plat::Dialog* dialogo, int control, int32_t tipo, int32_t codigo) {
  plat::ComboBox* combo = dialogo ? dialogo->combo_box(control) : nullptr;
  if (!combo) return;
  combo->reset();
  Vector<DString> nombres(8, 4, true);
  Nombres_Tipo(tipo, nombres);
  for (int i = 0; i < nombres.Numero(); i++)
    combo->add_string(plat::to_utf16(nombres[i].Cadena(), Pagina_Codigos_Actual));
  // Must be built like the entries, with the scale's name and the same code page, or no text would
  // match. A unit the kind does not offer matches nothing, and no selection is set.
  std::u16string elegida =
      plat::to_utf16(Nombre_Unidad(codigo == -1 ? Unidad_Usuario(tipo) : codigo, true).Cadena(), Pagina_Codigos_Actual);
  for (int i = 0; i < combo->count(); i++)
    if (combo->text(i) == elegida) {
      combo->set_selection(i);
      break;
    }
}

int32_t TUnidades::Lee_Combo(plat::Dialog* dialogo, int control, int32_t tipo, bool guarda) {
  plat::ComboBox* combo = dialogo ? dialogo->combo_box(control) : nullptr;
  if (!combo) return 0;
  std::u16string texto = combo->text(combo->selection());
  if (texto.size() > 99) texto.resize(99);
  std::string ocho = plat::from_utf16(texto, Pagina_Codigos_Actual);
  int32_t codigo = Codigo_Unidad(ocho.c_str());
  // Nothing selected (or a name no unit has) changes no setting.
  if (guarda && codigo != 0) Pon_Unidad_Usuario(tipo, codigo);
  return codigo;
}
