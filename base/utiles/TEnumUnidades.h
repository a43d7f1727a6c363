// Measurement units. Quantities are held in base units (metres, metres per
// second, kelvin, radians, metres per second squared, watts, seconds, square
// metres, kilograms); TUnidades converts them to and from the unit the user
// chose for each kind of magnitude (the settings of section Units), names
// the units, chooses the decimals shown, formats distances and fills the
// unit combo boxes. It has no state: every call reads the current settings.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

namespace plat {
class Dialog;
}

// A unit code; the tens give the kind of magnitude.
enum TEnumUnidades : int32_t {
  UNIDAD_NINGUNA = 0,
  UNIDAD_M = 10,
  UNIDAD_KM = 11,
  UNIDAD_MILLA = 12,
  UNIDAD_MILLA_NAUTICA = 13,
  UNIDAD_PIE = 14,
  UNIDAD_BRAZA = 15,
  UNIDAD_M_S = 20,
  UNIDAD_KM_H = 21,
  UNIDAD_MPH = 22,
  UNIDAD_NUDO = 23,
  UNIDAD_PIE_MIN = 24,
  UNIDAD_M_MIN = 25,
  UNIDAD_M_H = 26,
  UNIDAD_MIN_KM = 27,  // a pace: the value is inverted
  UNIDAD_CELSIUS = 30,
  UNIDAD_FAHRENHEIT = 31,
  UNIDAD_KELVIN = 32,
  UNIDAD_GRADO = 40,
  UNIDAD_RADIAN = 41,
  UNIDAD_M_S2 = 50,
  UNIDAD_G = 51,
  UNIDAD_KM_H_S = 52,
  UNIDAD_CENT_M_S2 = 53,
  UNIDAD_W = 60,
  UNIDAD_NUMERO = 70,
  UNIDAD_PORCENTAJE = 71,
  UNIDAD_M_PIXEL = 80,
  UNIDAD_ESCALA = 81,  // 1:XXX.XXX, sized by the screen resolution
  UNIDAD_PIXEL_M = 82,
  UNIDAD_90 = 90,
  UNIDAD_91 = 91,
  UNIDAD_S = 100,
  UNIDAD_MIN = 101,
  UNIDAD_H = 102,
  UNIDAD_M2 = 110,
  UNIDAD_HECTAREA = 111,
  UNIDAD_KM2 = 112,
  UNIDAD_120 = 120,
  UNIDAD_121 = 121,
  UNIDAD_122 = 122,
  UNIDAD_J = 130,
  UNIDAD_KJ = 131,
  UNIDAD_CAL = 132,
  UNIDAD_KCAL = 133,
  UNIDAD_MJ = 134,
  UNIDAD_KWH = 135,
  UNIDAD_KG = 140,
  UNIDAD_MB = 150,
};

// Kinds of magnitude (0-31).
enum : int32_t {
  MAGNITUD_NINGUNA = 0,
  MAGNITUD_DISTANCIA = 1,
  MAGNITUD_ALTURA = 2,
  MAGNITUD_VELOCIDAD = 3,
  MAGNITUD_VARIO = 4,
  MAGNITUD_TEMPERATURA = 5,
  MAGNITUD_ANGULO = 6,
  MAGNITUD_ACELERACION = 7,
  MAGNITUD_DISTANCIA_CORTA = 8,
  MAGNITUD_POTENCIA = 9,
  MAGNITUD_HORA = 10,  // time of day, seconds since 1970
  MAGNITUD_NUMERO = 11,
  MAGNITUD_PROPORCION = 12,
  MAGNITUD_ESCALA = 13,
  MAGNITUD_DURACION = 15,
  MAGNITUD_AREA = 17,
  MAGNITUD_ENERGIA = 23,
  MAGNITUD_MASA = 24,
  MAGNITUD_MEMORIA = 31,
};

// Unknown kinds and codes (which may come from files) give no unit: code 0,
// an empty name and size 1.
class TUnidades {
 public:
  static int32_t Unidad_Usuario(int32_t tipo);
  // Stores the code as the user's unit of its kind (code minus the tens of
  // the kind); kinds without a choice: nothing.
  static void Pon_Unidad_Usuario(int32_t tipo, int32_t codigo);
  // Code 81 is named only `con_escala`.
  // The name shown to the user.
  static DString Nombre_Unidad(int32_t codigo, bool con_escala = false);
  // The name written into files and projection texts, read back by Codigo_Unidad.
  static DString Nombre_Guardado(int32_t codigo);
  static DString Nombre_Unidad_Usuario(int32_t tipo);
  // Exact (case counts); 0 for any other text.
  static int32_t Codigo_Unidad(const char* nombre);
  static double Tamanyo_Unidad(int32_t codigo);
  static int32_t Unidad_Base(int32_t tipo);
  static int32_t Unidad_Por_Defecto(int32_t tipo);
  static int Decimales(int32_t codigo, int32_t tipo);
  static int Decimales_Usuario(int32_t tipo);
  static int Decimales_Angulo(int32_t tipo);
  static int Decimales_Grados(int32_t codigo);
  static bool Es_Sin_Unidad(int32_t codigo);
  static bool Es_Ritmo(int32_t codigo);
  // The units offered for a kind, in the order of the combo boxes.
  static void Unidades_Tipo(int32_t tipo, Vector<int32_t>& codigos);
  static void Nombres_Tipo(int32_t tipo, Vector<DString>& nombres);

  // 1/value for a pace (0 for a pace of nearly 0); otherwise unchanged.
  static double Invierte_Ritmo(double valor, int32_t codigo);
  // A value in a unit (-1: the user's) to the base unit of its kind.
  static double A_Unidad_Base(double valor, int32_t tipo, int32_t codigo = -1);
  // A base value in the user's unit (angles brought into 0 .. 2 pi first).
  static double A_Unidad_Usuario(double valor, int32_t tipo);
  static double Convierte(double valor, int32_t tipo, int32_t desde, int32_t hasta);
  // A nice value near `valor` (1, 1.5, 2, 3, 5, 7.5 or 10 times a power of
  // ten); `digitos` is 2 for 1.5 and 7.5, else 0. Negative values keep their sign.
  static double Redondea(double valor, int& digitos);
  // A distance in metres as a text in the user's distance unit (or the
  // short-distance unit when allowed and the value is at most 2.1 units);
  // the value becomes the shown one and `codigo` the unit used.
  static void Texto_Distancia(double& valor, int32_t& codigo, DString& texto, bool corta = true,
                              bool bonito = false, bool con_nombre = true);
  // A number followed by a unit name, in the user's unit of the kind.
  static double Lee_Con_Unidad(int32_t tipo, const char* texto);

  // The unit combo box of a dialog: the names of the units offered, with
  // the given unit (-1: the user's) selected.
  static void Llena_Combo(plat::Dialog* dialogo, int control, int32_t tipo, int32_t codigo = -1);
  // The code of the selected name; with `guarda` it becomes the user's unit.
  static int32_t Lee_Combo(plat::Dialog* dialogo, int control, int32_t tipo, bool guarda);
};

// The units table (it has no state of its own).
extern TUnidades Unidades;
