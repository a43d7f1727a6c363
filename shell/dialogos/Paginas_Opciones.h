// The pages of the options sheet other than the communications page: each
// a dialog procedure for its template. Pages write a setting as soon as its
// control changes; pages with edit fields store them when they are left.
// A text that does not read as an admitted number keeps the stored value.
#pragma once
#include <cstdint>
#include <functional>

#include "base/core/DString.h"
#include "graphics/values/TFontIG.h"
#include "platform/windows/windows.h"

intptr_t Proc_Pagina_Mapas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);        // 148
intptr_t Proc_Pagina_Vistas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);       // 153
intptr_t Proc_Pagina_Coordenadas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);  // 122
intptr_t Proc_Pagina_Moving_Map(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);   // 142
intptr_t Proc_Pagina_Idioma(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);       // 121
intptr_t Proc_Pagina_Tracks(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);       // 168
intptr_t Proc_Pagina_Balizas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);      // 154
intptr_t Proc_Pagina_Relieves(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);     // 182
intptr_t Proc_Pagina_Envio(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);        // 164

// Choosers the pages open that live elsewhere, replaceable: the alarm sound
// (the file dialog) and the font chooser (none yet). While empty the choice
// counts as cancelled.
struct TElectoresOpciones {
  // The alarm sound: `ruta` starts as the current name and receives the path.
  std::function<bool(const DString& titulo, DString& ruta)> Sonido;
  // Edits the font record; true on OK.
  std::function<bool(LOGFONTW& fuente)> Fuente;
};
extern TElectoresOpciones Electores_Opciones;

// A language's name as listed: cut at its first "|", without its first "&".
DString Nombre_Idioma_Lista(const DString& nombre);

// Reads a number at the start of a text (its first 99 characters, blanks
// before it allowed); false when it does not begin with one.
bool Lee_Numero(const DString& texto, double& valor);
