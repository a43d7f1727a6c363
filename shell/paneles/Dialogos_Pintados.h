// The painted dialogs: modal dialogs whose client area an object of another
// part draws rather than controls. 130 the profile graph of a track, 131
// the satellite status, 173 the picture viewer, 163 the touch command menu.
// Each runs under the current dialog window (saved and restored) and is the
// current dialog window while open.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "platform/windows/windows.h"

class TDatos_LurmaGPS;
class TValoresAplicacion;
class TVisor_LurmaGPS_Comun;
class TVolGPS;

// Message 13905: the picture viewer loads its picture anew and sizes itself.
constexpr uint32_t kMensajeCargaFoto = 13905;
// The picture viewer's window before any picture, and its smallest sides.
constexpr int32_t kLadoFoto = 230, kLadoMinimoFoto = 50;

// The track's profile graph; a tap and hold offers the x axis as distance
// (2101) or time (2102), stored in Graficas/ParamX_Graficas.
void Dialogo_Grafica_Track(TVolGPS* track, TVisor_LurmaGPS_Comun* aplicacion);

// The satellite status of the document's newest fix. Without a cell the
// picture refreshes every 800 ms; with one the cell holds the dialog's
// window while it is open (0 after) and the picture changes only on
// message 5701 (Envia_Texto_Satelites) or on button 1012.
void Dialogo_Satelites(TDatos_LurmaGPS* documento, plat::Hwnd* celda);
// Posts message 5701 to an open satellite dialog from any thread: the text
// travels as the message's own copy; lParam bit 0 the fix, bit 1 receiving.
bool Envia_Texto_Satelites(plat::Hwnd dialogo, const DString& texto, bool fix, bool recibiendo);
// Makes this dialog, with a cell, the one the GPS transfer window's
// satellites button opens, for the document (which outlives the hook).
void Instala_Satelites_Transferencia(TDatos_LurmaGPS* documento);

// Shows a picture file, scaled to at most 230 px a side (small pictures
// grow by at most 4 %); a picture that cannot be read shows its error text.
// While a viewer is open the new picture replaces the shown one and the
// call returns at once.
void Dialogo_Foto(const char* ruta);
// Whether a picture viewer is open now.
bool Foto_Abierta();
// The viewer's window for a picture of w x h pixels (h may be negative: a
// top-down bitmap). False, leaving 230 x 230, for a picture with a side of
// 0, which the viewer shows as unreadable.
bool Tamanyo_Foto(int32_t w, int32_t h, int32_t& ancho, int32_t& alto);

// The touch command menu over the pages of the command list "MenuPPC2"; the
// command chosen, -1 when none was (or the list could not be read). The
// key that opened it closes it when released, returning the command read
// last.
int Dialogo_Menu_Tactil(const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento, int tecla);
