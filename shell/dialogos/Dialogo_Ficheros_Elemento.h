// The waypoint entry of the element dialogs, and dialog 169: the files
// linked to an element (photos, sounds, videos) with open, add and remove.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogo_Propiedades.h"

class TBaliza;
class TElementoGPS;

// Controls and commands of dialog 169.
constexpr int32_t ID_FICHEROS_LISTA = 1045;
constexpr int32_t ID_FICHEROS_ABRE = 2000, ID_FICHEROS_QUITA = 2001, ID_FICHEROS_ANYADE = 2002;
// File kind of the chooser that adds a file; icon of a linked file.
constexpr int ID_TIPO_FICHERO_ASOCIADO = 44, ID_IMAGEN_FICHERO_ASOCIADO = 7;

// Opens linked file `indice` of the element's list for the application
// object. The command-execution layer installs the real one; until then a
// stand-in logs that opening linked files is not available and answers false.
using TAbreFicheroAsociado = bool (*)(TAplicacionElementos* aplicacion, TElementoGPS* elemento, int indice);
// Installs the opener (null: the stand-in); returns the previous one.
TAbreFicheroAsociado Pon_Abre_Fichero_Asociado(TAbreFicheroAsociado funcion);
bool Abre_Fichero_Asociado(TAplicacionElementos* aplicacion, TElementoGPS* elemento, int indice);

// The popup menu of the list: shows the commands at a screen point and
// answers the one chosen (0: none). Installed by the popup-menu layer;
// without one the menu does not show and the commands are reached by the
// double tap (open) only.
using TMenuFicheros = int32_t (*)(plat::Hwnd dialogo, plat::Point pantalla, const int32_t* comandos,
                                  const DString* textos, int n);
TMenuFicheros Pon_Menu_Ficheros(TMenuFicheros funcion);

// Keeps the waypoint, the new flag and the application object for the
// dialogs and opens the element properties dialog on the waypoint.
bool Dialogo_Baliza(TBaliza* baliza, bool nueva, TAplicacionElementos* aplicacion);
// What Dialogo_Baliza keeps (for the pages that edit the waypoint).
struct TDatosDialogoBaliza {
  TBaliza* baliza = nullptr;
  bool nueva = false;
  TAplicacionElementos* aplicacion = nullptr;
};
extern TDatosDialogoBaliza Datos_Dialogo_Baliza;

// Dialog 169 on the element's linked files; true when it ended with OK.
bool Dialogo_Ficheros_Elemento(TElementoGPS* elemento, TAplicacionElementos* aplicacion);
