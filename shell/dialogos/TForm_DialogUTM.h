// The coordinate entry dialog (template 145): one position in the coordinate
// system of the setting Coordenadas/Sistema (UTM with a zone, latitude and
// longitude with hemisphere letters, or a projection's plane coordinates with
// its zone) and the altitude in the user's height unit.
//
// Projection coordinates are shown rounded to whole plane units (834.5 shows
// "835") and OK reads back what is shown. An altitude of -1000 or less shows
// an empty field; an empty field is stored as -9999 (no altitude).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "geodesy/TPuntoCoord.h"
#include "platform/windows/windows.h"

// Controls of template 145.
constexpr int32_t ID_UTM_EDIT_1 = 1060, ID_UTM_ETIQUETA_1 = 1062, ID_UTM_UNIDAD_1 = 1064;
constexpr int32_t ID_UTM_EDIT_2 = 1061, ID_UTM_ETIQUETA_2 = 1063, ID_UTM_UNIDAD_2 = 1065;
constexpr int32_t ID_UTM_ZONA = 1055, ID_UTM_ETIQUETA_ZONA = 1056, ID_UTM_HEMISFERIO = 1017;
constexpr int32_t ID_UTM_ALTITUD = 1058, ID_UTM_UNIDAD_ALTITUD = 1059;
constexpr int32_t ID_UTM_PROYECCION = 1091, ID_UTM_DATUM = 1025;

class TForm_DialogUTM {
 public:
  // One line of coordinates: its controls, the system it shows and its axis
  // (0 = x or longitude, 1 = y or latitude); a non-empty label text replaces
  // the standard label.
  struct TLinea {
    plat::Hwnd dialogo = 0;
    int32_t edit = 0, etiqueta = 0, unidad = 0;
    int32_t sistema = 1;
    int eje = 0;
    DString texto_etiqueta;
  };

  // Error kinds of MsgError.
  enum { ERROR_FALTA_X = 0, ERROR_FALTA_Y = 1, ERROR_ZONA = 2, ERROR_TEXTO = 3 };

  TPuntoCoord punto;
  TLinea linea1{0, ID_UTM_EDIT_1, ID_UTM_ETIQUETA_1, ID_UTM_UNIDAD_1, 1, 1, DString()};
  TLinea linea2{0, ID_UTM_EDIT_2, ID_UTM_ETIQUETA_2, ID_UTM_UNIDAD_2, 1, 0, DString()};
  bool proyeccion_zonas = false;
  bool proyeccion_hemisferio = false;
  int32_t sistema = 1;
  plat::Hwnd dialogo = 0;

  // Runs dialog 145 on a copy of the point; on OK the point is written back
  // and true returned.
  bool Ejecuta(TPuntoCoord& p);
  // Reads the controls into the point; false (after its message) when a
  // text is missing or does not parse, or the zone is wrong.
  bool Lee();
  // Shows error `tipo` over the current dialog window; `texto` follows the
  // message of kind ERROR_TEXTO.
  void MsgError(const TLinea* linea, int tipo, const char* texto);
  // The dialog's procedure (also that of a property-sheet page on the template).
  intptr_t Procedimiento(plat::Hwnd h, uint32_t mensaje, uintptr_t w, intptr_t l);

 private:
  void Inicia(plat::Hwnd h);
  void Prepara_Linea(TLinea& linea, int eje);
  bool Lee_Linea_Real(const TLinea& linea, double& valor);
  void Cambia_Hemisferio();
};

extern TForm_DialogUTM Form_DialogUTM;

// The coordinate entry of the field editors: Form_DialogUTM on the point.
bool Dialogo_Coordenadas(TPuntoCoord& punto);
