// The command catalogue: what a command number shows. Tool bars, key maps,
// menus and command files hold only numbers; this turns one into its label
// in the current language, its tool-bar image and its state now.
//
// Cost (bench/app/comandos.cpp, release build, two maps, a track, a waypoint
// file and a device protocol loaded): the states of 400 catalogue numbers
// take 3.7 to 7 us (runs on a loaded machine; goal 1 ms), 0.13 to 0.19 of
// the time of their 400 labels, each a binary search in one sorted table
// built at first use and a copy of the text under the language lock.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TDatos_LurmaGPS;
class TDatosMovilMovingMap;
class TValoresAplicacion;

// The label of a command: "!!!!" for a number no table knows. The first "&"
// (the menu accelerator mark) is removed unless the label holds "&&". The
// text is replaced. Returns 1 when a table knew the number.
int Texto_Comando_Catalogo(int32_t comando, DString& texto);
// Installs Texto_Comando_Catalogo as the command lists' label hook
// (Pon_Funcion_Texto_Comando); nothing else is needed for labels.
void Instala_Catalogo_Comandos();

// The image of a command in the tool-bar strip; -1 when it has none. Seven
// commands show another image when checked.
int32_t Icono_Comando(int32_t comando, bool marcado);
// Images in the tool-bar strip the indexes refer to.
int32_t Numero_Imagenes_Barra();
// Commands that have an image.
int32_t Numero_Comandos_Con_Icono();

// The four values a menu, tool bar or touch menu builds an item from:
// kind (0 for numbers the evaluator does not know, 2 for 106, else 1),
// checked, available and enabled. `aplicacion` may be null (a view that is
// not ready, nothing selected, every mode 0); `documento` may be null (no
// data: the document values read as empty). `extra` is not used.
void Estado_Comando(int32_t comando, int32_t& tipo, bool& marcado, bool& disponible, bool& habilitado,
                    const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento, int32_t extra = 0);

// What the states read of the selected moving object's navigation and
// switches. The navigation work installs the reader; until then an object
// follows what Elemento_Seguido holds, with progress 0 and every switch off.
struct TEstadoNavegacionMovil {
  bool Sigue_Ruta = false;
  bool Sigue_Track = false;
  // The progress value along the followed route (negative: not started).
  double Progreso = 0.0;
  // The progress lies before the last leg of the route.
  bool Antes_Ultimo_Tramo = false;
  // The object's on/off values shown by commands 265 and 267.
  bool Interruptor_265 = false;
  bool Interruptor_267 = false;
  // The check list shown by commands 2516, 2517 and 2518.
  bool Lista[3] = {false, false, false};
};
using TLectorNavegacionMovil = void (*)(TDatosMovilMovingMap& movil, TEstadoNavegacionMovil& estado);
// Installs the reader (null: the default); returns the previous one.
TLectorNavegacionMovil Pon_Lector_Navegacion_Movil(TLectorNavegacionMovil lector);
