// The touch command menu: a full-screen page of large buttons, two a row,
// under a header with the page caption and arrows to the previous and next
// page. The pages come from a command list (item p is page p, its sub-list
// the page's commands); the user picks a command with the stylus or with
// the cursor keys and the action key, and the menu reports its number.
// The object does layout, drawing, hit testing and navigation; the modal
// dialog 163 that hosts it is Dialogo_Menu_Tactil.
//
// Sizes are pixels at 96 dpi times the layout scale s: s is the size
// multiplier m = trunc(dpi / 96), or 1.3 when m > 1.5 and the area is
// lower than 500 px. The header is 44 s high, rows 52 s. Skins: six BMP
// pictures in "symbols\internal" of the program folder, loaded at the first
// paint (all six, or none is used); without them the system colours are
// used. Icons: bitmap 139, by the command catalogue's image index. Items
// whose command the catalogue does not know, without a caption of their
// own, are left out like separators and disabled commands.
//
// The skins are stretched once to each rectangle they are drawn over, in the
// surface's pixel format, and copied from there at every paint; a new size,
// another format or a new loading of the pictures stretches them again.
//
// Cost (bench/shell/menu_tactil.cpp, release build, a loaded machine): a
// page of 12 buttons with icons at 192 dpi on 480 x 640 pixels takes 0.37 ms
// in the system colours (15 times a memcpy of the page) and 0.37 ms with
// the skins from 24-bit pictures; goal 5 ms (stretched at every paint, as
// before the copies were kept: 4.6 to 6.8 ms).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/Vector.h"
#include "base/utiles/TVectorComandas.h"
#include "graphics/TDibIG.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TRectIG.h"
#include "platform/dialogs/views.h"
#include "shell/paneles/TFramePoliv.h"

class TDatos_LurmaGPS;
class TValoresAplicacion;

class TMenuTactil {
 public:
  // Slots other than buttons (0 and up).
  static constexpr int kNada = -1, kTitulo = -2, kFlechaIzquierda = -3, kFlechaDerecha = -4;
  // The skin pictures, in the order of Pieles.
  enum { kCentroOn, kCentroSel, kDerechaOn, kDerechaSel, kBotonOn, kBotonSel, kNumeroPieles };
  static const char* const Nombres_Pieles[kNumeroPieles];

  TMenuTactil();
  ~TMenuTactil();
  TMenuTactil(const TMenuTactil&) = delete;
  TMenuTactil& operator=(const TMenuTactil&) = delete;

  // A new opening: the title selected, nothing pressed or chosen, no keys
  // yet. The page is kept from the previous opening.
  void Inicializa();
  // Draws the current page into Area on the surface.
  void Pinta(IDC& idc);
  // Draws the page off screen and copies it onto Superficie at Area.
  void Repinta();
  // The stylus: down, move, up (done: a command was chosen).
  void Pulsa(const TPuntoIG& punto);
  void Arrastra(const TPuntoIG& punto);
  void Suelta(const TPuntoIG& punto, bool& hecho);
  // A key released (virtual-key code); ignored until Pon_Tecla was called.
  void Tecla(int tecla, bool& hecho);
  int Comando_Elegido() const { return Comando; }
  void Pon_Tecla(int tecla) { Tecla_Pulsada = tecla; }
  // The slot at a point: a button index (which may hold no button) or a
  // header element.
  int Slot_En(const TPuntoIG& punto) const;

  IDCdir Superficie;  // on the menu's window
  TRectIG Area;
  TVectorComandas* Paginas = nullptr;  // not owned
  const TValoresAplicacion* Aplicacion = nullptr;  // not owned
  TDatos_LurmaGPS* Documento = nullptr;            // not owned
  int Pagina = 0;
  int Primera_Fila = 0;
  int Seleccionado = kTitulo;
  int Pulsado = kNada;
  int Numero_Botones = 0;
  double Multiplicador_Tamanyo = 1.0;
  double Escala = 1.0;
  int Comando = -1;
  int Tecla_Pulsada = 0;
  Vector<int32_t> Comandos_Slots{20, 20};
  int Margen = 0;
  TDibIG Pieles[kNumeroPieles];
  TColorIG Fondo{0xC7C7CFu};
  int Estado_Pieles = 0;  // 0 not tried, 1 loaded, 2 failed
  // False: the skins are stretched at every paint (to compare with the
  // kept copies).
  bool Guarda_Pieles_Escaladas = true;

 private:
  void Carga_Pieles();
  bool Con_Pieles() const { return Estado_Pieles == 1; }
  // A skin stretched over a rectangle, mirrored horizontally when asked.
  void Pinta_Piel(IDC& idc, int piel, const TRectIG& r, bool espejo);
  // The kept copy of a skin stretched to a rectangle's size for the
  // surface, made when missing; null when none can be kept.
  struct TPielEscalada;
  const TPielEscalada* Piel_Escalada(IDC& idc, int piel, const TRectIG& r, bool espejo, const TRectIG& origen);
  std::vector<std::unique_ptr<TPielEscalada>> Pieles_Escaladas;
  void Pinta_Flecha(IDC& idc, const TRectIG& r, bool izquierda, bool seleccionada);
  void Pinta_Boton(IDC& idc, const TRectIG& r, bool derecha, int32_t comando, const DString& texto, bool marcado,
                   bool seleccionado);
  void Activa(int slot, bool& hecho);
  void Pagina_Anterior();
  void Pagina_Siguiente();
  void Selecciona(int slot);
  int Numero_Paginas() const;
};

// The program's touch menu, kept for the whole run.
TMenuTactil& Menu_Tactil();

// The button images (bitmap 139), loaded at their first use; null when
// they could not be, and then for the rest of the run. Tests put another
// source (null: the bitmap) and load again.
std::shared_ptr<const plat::ImageList> Iconos_Menu_Tactil();
using TOrigenIconos = std::function<std::shared_ptr<const plat::ImageList>()>;
TOrigenIconos Pon_Origen_Iconos_Menu_Tactil(TOrigenIconos origen);
