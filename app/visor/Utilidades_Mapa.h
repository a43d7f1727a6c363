// Small pieces around the map view: the crosshair cursor moved by the arrow
// keys, the scale bar of a bottom corner, the cached battery state and the
// help page opened in the desktop's browser.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/TElementoGrafica.h"

class IDC_LurmaGPS;
class TRectIG;
namespace plat {
struct PowerStatus;
}

class TCursorMapa {
 public:
  TCursorMapa();
  // The cursor at the centre of the view's rectangle; whether that pixel has
  // a coordinate (the active flag).
  bool Centra(IDC_LurmaGPS* vista);
  // The crosshair (grey lines across the view, a black 3x3 square) when active.
  void Pinta(IDC_LurmaGPS* vista);
  // Keys 37-40 move the cursor 5 pixels (not kept inside the view); false
  // and nothing changed for any other key.
  bool Tecla(IDC_LurmaGPS* vista, int tecla);
  // Called by the application; has no effect.
  int Aviso(int, int, int) { return 0; }

  bool Activo = false;
  TPuntoCoord Posicion;
  int32_t x = 0, y = 0;
};

// The battery cache: one query of the platform every 2 s at most, a failure
// cached as long as a success.
struct TEstadoBateria {
  uint32_t Hora = 0;
  bool Hay_Hora = false;
  bool En_Red = false;
  bool Valido = false;
  int32_t Porcentaje = 0;
};
extern TEstadoBateria Estado_Bateria_Global;
// Whether the power state is known, with the mains flag and the percentage.
bool Estado_Bateria(TEstadoBateria& cache, bool& en_red, int32_t& porcentaje);
// The platform's power status query (plat::get_power_status until set;
// nullptr puts it back). The previous one.
using TLeePotencia = bool (*)(plat::PowerStatus& estado, bool actualiza);
TLeePotencia Pon_Lector_Potencia(TLeePotencia lector);

// The scale bar of 50k pixels (k the view's size multiplier) in a bottom
// corner, left with `ancla`, right without; its length rounded to a nice
// distance. Nothing when Vistas/Map_Scale_Roler is off or both ends of the
// bar have one coordinate. `zona`, when given, gets the 64k square above
// the bar that the label may cover.
void Pinta_Escala(IDC_LurmaGPS* vista, bool ancla, TRectIG* zona = nullptr);

// Opens "help\lurma_air_<code>.htm" of the program folder ("_en" when the
// language's page is missing); without a page, message 233.
void Abre_Ayuda();
// How a file is opened (posix_spawnp of "xdg-open" with the path, no
// shell, until set; nullptr puts it back). The previous one.
using TAbreDocumento = bool (*)(const DString& ruta);
TAbreDocumento Pon_Abridor_Documentos(TAbreDocumento abridor);

// A setting read as an integer ("Section", "Key"), the default when absent.
int32_t Lee_Config_Entero(const char* seccion, const char* clave, int32_t defecto);
double Lee_Config_Real(const char* seccion, const char* clave, double defecto);
