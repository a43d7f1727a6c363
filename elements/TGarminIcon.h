// The waypoint-symbol table: translates the program's symbol names to and
// from the symbol numbers and codes of devices and other programs (the
// 16-bit symbol type of Garmin receivers and the 16 symbols of their D103
// waypoints, OziExplorer waypoint-file numbers, the one-character codes of
// MLR waypoint sentences and the letter codes of Magellan sentences), and
// the display names of GPX files to the program's names.
//
// The 291 rows are a constant array generated at build time
// (Tabla_Iconos_Garmin_Datos.h); every lookup takes the first match in
// table order, so a number or name that two rows share finds the first.
// Names compare without regard to letter case unless said otherwise. The
// canonical and display names are looked up in hash tables built at their
// first use; numbers and Magellan codes are scanned, at most 291
// comparisons, about 90 ns for a number averaged over every row
// (bench/elements/simbolos.cpp).
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TGarminIcon {
 public:
  // A null display name takes the canonical name.
  constexpr TGarminIcon(int32_t garmin, const char* nombre, const char* mostrado, int32_t ozi, int32_t d103,
                        int32_t mlr, const char* magellan)
      : Numero_Garmin(garmin),
        Numero_Ozi(ozi),
        Codigo_MLR(mlr),
        Numero_D103(d103),
        Nombre_Mostrado(mostrado ? mostrado : nombre),
        Nombre(nombre),
        Codigo_Magellan(magellan) {}

  int32_t Numero_Garmin;        // -1: none
  int32_t Numero_Ozi;           // -1: none
  int32_t Codigo_MLR;           // a character code; -1: none
  int32_t Numero_D103;          // -1: none
  const char* Nombre_Mostrado;  // as GPX files and devices show it
  const char* Nombre;           // the canonical name: the waypoint's symbol name
  const char* Codigo_Magellan;  // null: none
};

// The number of rows of the table.
int32_t Num_Iconos_Garmin();
// Row i (0-based), or null outside the table.
const TGarminIcon* Icono_Garmin(int32_t i);

// The Garmin number of the first row with that canonical name; 18 when none.
int32_t Numero_Icono_Garmin(const char* nombre);
// The canonical name of the first row with that Garmin number; else
// "_garminID" and the number.
DString Nombre_Icono_Garmin(int32_t numero);
// The D103 number of the first row with that canonical name; 0 when that row
// has none or no row matches.
int32_t Simbolo_D103_Garmin(const char* nombre);
// The canonical name of the first row with that D103 number; "" when none.
const char* Nombre_Simbolo_D103(int32_t numero);
// The canonical name of the first row with that OziExplorer number; "" when none.
const char* Nombre_Icono_Ozi(int32_t numero);
// The canonical name of the first row whose display name is the text; else
// the text itself.
DString Nombre_Canonico_Icono(const char* texto);
// The MLR code of the first row with that canonical name; 53 (the waypoint
// dot) when no row matches or the first match has no MLR code, since -1 is
// no character a device can take.
int32_t Caracter_Icono_MLR(const char* nombre);
// The canonical name of the first row with that MLR code; else the
// one-character text of the code.
DString Nombre_Icono_MLR(int32_t codigo);
// The Magellan code of the first row with that canonical name that has a
// code; "ai" when none.
const char* Codigo_Icono_Magellan(const char* nombre);
// The canonical name of the first row whose Magellan code is the code
// exactly (letter case counts); "" when none.
const char* Nombre_Icono_Magellan(const char* codigo);
