/*
 * Shows a command list as pages of touch buttons and turns stylus and key input into a chosen
 * command number. Pinta does the layout and leaves its results in Escala, Margen, Comandos_Slots
 * and Numero_Botones; Slot_En, Activa and Tecla work from them, so a paint has to come before
 * input. Input changes Seleccionado, Pulsado or Pagina, and redrawing goes through Repinta, which
 * paints into a buffer when it can get one. Skins and icons are loaded when first needed, and a
 * failed load is remembered instead of repeated.
 */
#include "shell/paneles/TMenuTactil.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/visor/Catalogo_Comandos.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "graphics/TBufferIG.h"
#include "platform/sound/sound.h"
#include "platform/windows/draw.h"
#include "platform/windows/surface.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

// The system colours of a selection, as the list controls draw it.
constexpr uint32_t kResaltado = 0x00D77800, kTextoResaltado = 0x00FFFFFF;
constexpr uint32_t kNegro = 0, kRojo = 0x0000FF;
constexpr int kLadoIcono = 16;
constexpr uint32_t kAsterisco = 64;

// The simple beep and the asterisk sound both go to the one beep of the
// sound output.
void Pitido(uint32_t /*tipo*/) { plat::sound_output().beep(); }

// The caption of an item: its text, references resolved, the first "&"
// removed, the first letter capitalised.
DString Texto_Tactil(const TItemComanda& item) {
  DString texto = Texto_Item_Menu(item);
  texto.Quita_Caracter('&');
  texto.Primera_Mayuscula();
  return texto;
}

void Rellena(IDC& idc, const TRectIG& r, TColorIG color) {
  idc.Asigna_Brocha(color);
  idc.Asigna_Lapiz(color);
  idc.Pinta_Rectangulo(r);
}

// The mutex guards the other three fields. The flag intentado is kept apart from lista because a
// null list can mean not loaded yet or failed, and a failure must not start a new load with the
// next button drawn.
struct TIconos {
  std::mutex cerrojo;
  std::function<std::shared_ptr<const plat::ImageList>()> origen;
  bool intentado = false;
  std::shared_ptr<const plat::ImageList> lista;
};
TIconos& Iconos() {
  static TIconos i;
  return i;
}

}  // namespace

// There is no left-hand picture: Pinta_Flecha mirrors the right_ pair for the left arrow, and
// Pinta_Boton mirrors the bot_ pair for the right column. The order must follow the enum that
// indexes Pieles.
const char* const TMenuTactil::Nombres_Pieles[kNumeroPieles] = {"center_on.bmp", "center_sel.bmp", "right_on.bmp",
                                                                "right_sel.bmp",  "bot_on.bmp",     "bot_sel.bmp"};

// The lock is held during the load, so a second thread waits for the result instead of loading
// again. A source function must not call this function or Pon_Origen_Iconos_Menu_Tactil, since the
// mutex is not recursive.
std::shared_ptr<const plat::ImageList> Iconos_Menu_Tactil() {
  TIconos& i = Iconos();
  std::lock_guard<std::mutex> l(i.cerrojo);
  if (!i.intentado) {
    i.intentado = true;
    i.lista = i.origen ? i.origen() : Imagenes_Recurso(139);
  }
  return i.lista;
}

TOrigenIconos Pon_Origen_Iconos_Menu_Tactil(TOrigenIconos origen) {
  TIconos& i = Iconos();
  std::lock_guard<std::mutex> l(i.cerrojo);
  TOrigenIconos antes = std::exchange(i.origen, std::move(origen));
  i.intentado = false;
  i.lista.reset();
  return antes;
}

TMenuTactil& Menu_Tactil() {
  static TMenuTactil menu;
  return menu;
}

// A skin stretched to one size in one surface format.
struct TMenuTactil::TPielEscalada {
  int piel = 0;
  int32_t ancho = 0, alto = 0;
  bool espejo = false;
  int bits = 0;
  uint32_t compresion = 0, mascaras[3] = {0, 0, 0};
  TBufferDC buffer;

  // Size and depth are not enough: two 16-bit surfaces can differ in their colour masks (5-5-5 or
  // 5-6-5), and a copy made for one would show wrong colours on the other.
  bool Es(int p, int32_t w, int32_t h, bool e, const plat::Surface& s) const {
    return piel == p && ancho == w && alto == h && espejo == e && bits == s.bits_per_pixel() &&
           compresion == s.header().biCompression && std::equal(mascaras, mascaras + 3, s.masks());
  }
};

// Both are defaulted here, where TPielEscalada is a complete type: destroying the vector's
// unique_ptr elements needs its definition.
TMenuTactil::TMenuTactil() = default;
TMenuTactil::~TMenuTactil() = default;

void TMenuTactil::Inicializa() {
  Seleccionado = kTitulo;
  Pulsado = kNada;
  Comando = -1;
  Primera_Fila = 0;
  Numero_Botones = 0;
  Margen = 0;
  Tecla_Pulsada = 0;
  Comandos_Slots.Vacia();
}

int TMenuTactil::Numero_Paginas() const { return Paginas ? Paginas->Numero() : 0; }

void TMenuTactil::Carga_Pieles() {
  if (Estado_Pieles != 0) return;
  // Success is assumed first, and one bad picture turns it into 2. The stretched copies are
  // dropped because they were made from the earlier pictures.
  Estado_Pieles = 1;
  Pieles_Escaladas.clear();
  for (int i = 0; i < kNumeroPieles; ++i) {
    DString nombre("symbols\\internal\\"), ruta;
    nombre += Nombres_Pieles[i];
    Une_Directorio(ruta, Directorio_Programa(), nombre);
    DString error;
    // A picture without pixels would stretch nothing: it counts as missing.
    if (!Pieles[i].Lee_BMP(ruta, error) || Pieles[i].Retorna_Ancho() <= 0 || IDC::Alto_Absoluto(Pieles[i]) <= 0)
      Estado_Pieles = 2;
  }
  if (Estado_Pieles == 2)
    for (TDibIG& piel : Pieles) piel.Libera();
}

void TMenuTactil::Pinta_Piel(IDC& idc, int piel, const TRectIG& r, bool espejo) {
  TDibIG& dib = Pieles[piel];
  const int32_t w = dib.Retorna_Ancho(), h = IDC::Alto_Absoluto(dib);
  // Mirrored: the source runs back from its last column (which the copy
  // includes) over the whole width.
  const TRectIG origen = espejo ? TRectIG(w - 1, 0, -1, h) : TRectIG(0, 0, w, h);
  if (const TPielEscalada* escalada = Piel_Escalada(idc, piel, r, espejo, origen)) {
    plat::gdi().bit_blt(idc.Retorna_DC(), r.left, r.top, r.Ancho(), r.Alto(), escalada->buffer.DC, 0, 0,
                        plat::kSrcCopy);
    return;
  }
  idc.Pinta_Dib(r, origen, dib, plat::kSrcCopy);
}

// Looks for a copy that fits and otherwise makes one; null sends the caller to the direct stretch.
// The vector owns the result. Growth moves the pointers and not the copies, but the clear at 32
// entries destroys them, so the result must be used before the next call.
const TMenuTactil::TPielEscalada* TMenuTactil::Piel_Escalada(IDC& idc, int piel, const TRectIG& r, bool espejo,
                                                              const TRectIG& origen) {
  plat::DeviceContext* dc = idc.Retorna_DC();
  const plat::Surface* superficie = dc ? dc->surface() : nullptr;
  const int32_t w = r.Ancho(), h = r.Alto();
  // Palette surfaces are left to the stretch itself.
  if (!Guarda_Pieles_Escaladas || !superficie || superficie->bits_per_pixel() < 16 || w <= 0 || h <= 0)
    return nullptr;
  for (const auto& e : Pieles_Escaladas)
    if (e->Es(piel, w, h, espejo, *superficie)) return e.get();
  // A page draws about ten; sizes that changed leave theirs behind.
  if (Pieles_Escaladas.size() >= 32) Pieles_Escaladas.clear();
  auto e = std::make_unique<TPielEscalada>();
  if (!e->buffer.Crea_Compatible(dc, w, h) || !e->buffer.Bitmap) return nullptr;
  // The stretch as a paint onto the surface would do it (the source
  // column and row of a pixel depend only on its place in the rectangle).
  IDCdir temporal;
  // The borrowed DC has to be taken out again before a return, so the outcome is kept in hecho and
  // tested after Recupera_DC.
  temporal.Empuja_DC(e->buffer.DC);
  const int hecho = temporal.Pinta_Dib(TRectIG(0, 0, w, h), origen, Pieles[piel], plat::kSrcCopy);
  temporal.Recupera_DC();
  if (!hecho) return nullptr;
  // These fields take the target surface's format, so the Es test below compares it with the
  // format the buffer really got.
  e->piel = piel;
  e->ancho = w;
  e->alto = h;
  e->espejo = espejo;
  e->bits = superficie->bits_per_pixel();
  e->compresion = superficie->header().biCompression;
  std::copy(superficie->masks(), superficie->masks() + 3, e->mascaras);
  // The copy must be a plain one of the same format.
  if (!e->Es(piel, w, h, espejo, *e->buffer.Bitmap)) return nullptr;
  Pieles_Escaladas.push_back(std::move(e));
  return Pieles_Escaladas.back().get();
}

void TMenuTactil::Pinta_Flecha(IDC& idc, const TRectIG& r, bool izquierda, bool seleccionada) {
  if (Con_Pieles()) {
    Pinta_Piel(idc, seleccionada ? kDerechaSel : kDerechaOn, r, izquierda);
    return;
  }
  if (seleccionada) Rellena(idc, r, kResaltado);
  // Half the arrow's width. At scale 1 in a rectangle 0 to 40 by 0 to 44, cx is 20 and a left
  // arrow has its tip at (9, 22) and its base corners at (31, 2) and (31, 42).
  const int hw = static_cast<int>(11 * Escala);
  const int cx = (r.left + r.right) / 2;
  const int punta = izquierda ? cx - hw : cx + hw, base = izquierda ? cx + hw : cx - hw;
  const TPuntoIG puntos[3] = {TPuntoIG(base, r.top + 2), TPuntoIG(punta, r.top + static_cast<int>(22 * Escala)),
                              TPuntoIG(base, r.bottom - 2)};
  idc.Asigna_Brocha(kNegro);
  idc.Asigna_Lapiz(kNegro);
  idc.Pinta_Poligono(puntos, 3);
}

void TMenuTactil::Pinta_Boton(IDC& idc, const TRectIG& r, bool derecha, int32_t comando, const DString& texto,
                              bool marcado, bool seleccionado) {
  if (Con_Pieles()) {
    Pinta_Piel(idc, seleccionado ? kBotonSel : kBotonOn, r, derecha);
    idc.Asigna_Color_Texto(kNegro);
  } else if (seleccionado) {
    Rellena(idc, r, kResaltado);
    idc.Asigna_Color_Texto(kTextoResaltado);
  } else {
    idc.Asigna_Color_Texto(kNegro);
  }
  // The icon strip lies at the outer edge, left in the left column and right in the right one,
  // which matches the mirrored skin. It takes 24 pixels after a gap of 3, whatever the scale.
  const TRectIG icono = derecha ? TRectIG(r.right - 27, r.top, r.right - 3, r.bottom)
                                : TRectIG(r.left + 3, r.top, r.left + 27, r.bottom);
  TRectIG caja = derecha ? TRectIG(r.left + 3, r.top, r.right - 27, r.bottom)
                         : TRectIG(r.left + 27, r.top, r.right - 2, r.bottom);
  const int32_t indice = Icono_Comando(comando, marcado);
  if (indice >= 0) {
    const int x = icono.left + 2;
    const int y = icono.Alto() > kLadoIcono ? icono.top + (icono.Alto() - kLadoIcono) / 2 : icono.top;
    if (std::shared_ptr<const plat::ImageList> lista = Iconos_Menu_Tactil()) lista->draw(idc.Retorna_DC(), indice, x, y);
    if (marcado) {
      idc.Asigna_Lapiz(kRojo, 2);
      idc.Pinta_Marco(TRectIG(x - 1, y - 1, x + kLadoIcono + 1, y + kLadoIcono + 1));
    }
  }
  const TTamanyoIG t = idc.Retorna_Tamanyo_Texto(texto.Cadena());
  const int alto_caja = caja.Alto();
  if (t.cx < caja.Ancho()) {
    if (t.cy < alto_caja) {
      caja.top += (alto_caja - t.cy) / 2;
      caja.bottom = caja.top + t.cy;
    }
  } else {
    // kDtCalcRect changes the rectangle and draws nothing, so a copy is measured and caja keeps
    // its width. Wrapped text 34 high in a box of 52 starts 9 lower; text too tall for the box
    // starts at its top.
    TRectIG medida = caja;
    idc.Pinta_Texto_Rect(texto.Cadena(), medida, plat::kDtCalcRect | plat::kDtWordBreak);
    const int alto = medida.Alto();
    if (alto < alto_caja) {
      caja.top += (alto_caja - alto) / 2;
      caja.bottom = caja.top + alto;
    }
  }
  idc.Pinta_Texto_Rect(texto.Cadena(), caja, plat::kDtWordBreak);
}

void TMenuTactil::Pinta(IDC& idc) {
  const int dpi = plat::gdi().device_caps(idc.Retorna_DC(), plat::kCapLogPixelsX);
  // Integer division: 96 and 144 dpi both give 1, and 192 gives 2. At 192 dpi an area 480 high
  // lowers Escala to 1.3, while the font and the title width still use 2.
  Multiplicador_Tamanyo = std::max(1, dpi / 96);
  const int m = static_cast<int>(Multiplicador_Tamanyo);
  idc.Multiplicador = m;
  Escala = Multiplicador_Tamanyo > 1.5 && Area.Alto() < 500 ? 1.3 : Multiplicador_Tamanyo;
  Carga_Pieles();

  Rellena(idc, Area, Fondo);
  if (!Paginas || !Paginas->Existe(Pagina)) return;
  const TItemComanda& pagina = (*Paginas)[Pagina];
  const int W = Area.Ancho(), T = Area.top;
  const double H = 44 * Escala;
  // The title gets 102 * m pixels in the middle and the arrows share the rest, with at least 15
  // for each: a width of 240 at m = 1 leaves (240 - 102) / 2 = 69 per arrow.
  Margen = std::max(15, static_cast<int>((W - 102 * m) / 2));
  const int fondo_cabecera = static_cast<int>(T + H);

  idc.Crea_Font("Arial", 15 * m, 700);
  idc.Asigna_Modo_Fondo(1);
  const TRectIG titulo(Area.left + Margen, T, Area.right - Margen, fondo_cabecera);
  const bool titulo_sel = Seleccionado == kTitulo;
  if (Con_Pieles()) {
    Pinta_Piel(idc, titulo_sel ? kCentroSel : kCentroOn, titulo, false);
    idc.Asigna_Color_Texto(kNegro);
  } else if (titulo_sel) {
    Rellena(idc, titulo, kResaltado);
    idc.Asigna_Color_Texto(kTextoResaltado);
  } else {
    idc.Asigna_Brocha(Fondo);
    idc.Asigna_Lapiz(kNegro);
    idc.Pinta_Rectangulo(titulo);
    idc.Asigna_Color_Texto(kNegro);
  }
  TRectIG caja_titulo = titulo;
  const DString caption = Texto_Tactil(pagina);
  idc.Pinta_Texto_Rect(caption.Cadena(), caja_titulo, plat::kDtCenter | plat::kDtVCenter);

  Pinta_Flecha(idc, TRectIG(Area.left, T, Area.left + Margen, fondo_cabecera), true, Seleccionado == kFlechaIzquierda);
  Pinta_Flecha(idc, TRectIG(Area.right - Margen, T, Area.right, fondo_cabecera), false,
               Seleccionado == kFlechaDerecha);

  // Slots are numbered as the buttons are drawn: entry n holds the command of button n. Items left
  // out take no number, so the buttons close up without gaps and Slot_En can work from position
  // alone.
  Comandos_Slots.Vacia();
  const int mitad = (Area.left + Area.right) / 2;
  int n = 0;
  if (TVectorComandas* lista = pagina.Sublista)
    for (int i = 0; i < lista->Numero(); ++i) {
      if (!lista->Existe(i)) continue;
      const TItemComanda& item = (*lista)[i];
      const int32_t c = item.Comando;
      if (c == kComandoSeparador) continue;
      // A number the catalogue does not know (a damaged or foreign list)
      // would show only "!!!!": it is left out unless the item names itself.
      DString etiqueta;
      if (item.Titulo.Es_Vacia() && !Texto_Comando_Catalogo(c, etiqueta)) continue;
      int32_t tipo = 0;
      bool marcado = false, visible = true, habilitado = true;
      if (Aplicacion && Documento) Estado_Comando(c, tipo, marcado, visible, habilitado, Aplicacion, Documento);
      if (!visible || !habilitado) continue;
      // Button 5 goes to row 2, right column; at scale 1 its top is 2 * 52 + 44 = 148 below the
      // area's top and its bottom 200. Slot_En inverts this, so the 44, the 52 and the middle must
      // agree in both.
      const int fila = n / 2;
      const bool derecha = n % 2 != 0;
      const int top = static_cast<int>((fila * 52 + 44) * Escala + T);
      const int bottom = static_cast<int>(52 * Escala + top);
      const TRectIG r = derecha ? TRectIG(mitad, top, Area.right, bottom) : TRectIG(Area.left, top, mitad, bottom);
      Pinta_Boton(idc, r, derecha, c, Texto_Tactil(item), marcado, Seleccionado == n);
      Comandos_Slots.Inserta(c);
      ++n;
    }
  Numero_Botones = n;
}

void TMenuTactil::Repinta() {
  const int w = Area.Ancho(), h = Area.Alto();
  TBufferIG buffer;
  if (w <= 0 || h <= 0 || !buffer.Crea(w, h, 0) || !buffer.Tiene_DC()) {
    Pinta(Superficie);
    return;
  }
  // The buffer's origin is the corner of the menu, so Area is moved to (0, 0) for the paint. It
  // must be back before the copy to the window, and for Slot_En, which compares points with the
  // real Area.
  const TRectIG area = Area;
  IDCdir temporal;
  temporal.Empuja_DC(buffer.Retorna_DC());
  Area = TRectIG(0, 0, w, h);
  Pinta(temporal);
  temporal.Recupera_DC();
  Area = area;
  buffer.Pon_Rect(TRectIG(0, 0, w, h));
  Superficie.Pinta_Buffer(buffer, Area);
}

// Uses Escala and Margen as the last Pinta left them. With an area 240 wide from (0, 0) at scale
// 1, the point (150, 150) gives row (150 - 44) / 52 = 2 and the right half, so slot 5. The result
// is not checked against Numero_Botones.
int TMenuTactil::Slot_En(const TPuntoIG& p) const {
  const double fondo = Area.top + 44 * Escala;
  if (p.y < fondo) {
    if (p.x < Area.left + Margen) return kFlechaIzquierda;
    if (p.x > Area.right - Margen) return kFlechaDerecha;
    return kTitulo;
  }
  const int fila = static_cast<int>(static_cast<int>(p.y - fondo) / (52 * Escala));
  return fila * 2 + (p.x >= (Area.left + Area.right) / 2 ? 1 : 0);
}

void TMenuTactil::Selecciona(int slot) {
  Seleccionado = slot;
  Repinta();
}

void TMenuTactil::Pulsa(const TPuntoIG& punto) {
  Seleccionado = Pulsado = Slot_En(punto);
  Repinta();
}

void TMenuTactil::Arrastra(const TPuntoIG& punto) {
  const int slot = Slot_En(punto);
  if (slot == Seleccionado) return;
  // Leaving the slot cancels the press for good: coming back selects the slot again, but Suelta
  // then finds kNada in Pulsado, a value Slot_En does not return.
  Pulsado = kNada;
  Selecciona(slot);
}

void TMenuTactil::Suelta(const TPuntoIG& punto, bool& hecho) {
  hecho = false;
  const int slot = Slot_En(punto);
  if (slot != Seleccionado) {
    Pulsado = kNada;
    Selecciona(slot);
    return;
  }
  if (slot == Pulsado) Activa(slot, hecho);
}

void TMenuTactil::Activa(int slot, bool& hecho) {
  hecho = false;
  if (slot == kFlechaIzquierda) {
    Pitido(0xFFFFFFFF);
    Pagina_Anterior();
    return;
  }
  if (slot == kFlechaDerecha) {
    Pitido(0xFFFFFFFF);
    Pagina_Siguiente();
    return;
  }
  if (slot < 0) return;
  // An index past the last button gives -1, and hecho is still set, so hecho alone does not tell
  // that there is a command.
  Comando = Comandos_Slots.Existe(slot) ? Comandos_Slots[slot] : -1;
  Pitido(Comando == -1 || Comando == 11 ? 0xFFFFFFFF : kAsterisco);
  hecho = true;
}

void TMenuTactil::Pagina_Anterior() {
  const int n = Numero_Paginas();
  // Wraps round: page 0 of 5 goes to 4. With no pages, max keeps the number at 0 instead of -1.
  Pagina = Pagina <= 0 ? std::max(0, n - 1) : Pagina - 1;
  Repinta();
}

void TMenuTactil::Pagina_Siguiente() {
  const int n = Numero_Paginas();
  Pagina = Pagina >= n - 1 ? 0 : Pagina + 1;
  Repinta();
}

void TMenuTactil::Tecla(int tecla, bool& hecho) {
  hecho = false;
  if (Tecla_Pulsada == 0) return;
  // A key takes over from the stylus: a press still held will not activate its slot on release.
  Pulsado = kNada;
  constexpr int kIntro = 13, kIzquierda = 37, kArriba = 38, kDerecha = 39, kAbajo = 40;
  if (tecla >= kIzquierda && tecla <= kAbajo) Pitido(0xFFFFFFFF);
  const int s = Seleccionado;
  switch (tecla) {
    case kIntro:
      if (s >= 0) Activa(s, hecho);
      else if (s == kFlechaIzquierda) Pagina_Anterior();
      else if (s == kFlechaDerecha) Pagina_Siguiente();
      break;
    case kIzquierda:
      if (s == kNada) Seleccionado = 0;
      else if (s == kTitulo || s == kFlechaIzquierda) Pagina_Anterior();
      else if (s == kFlechaDerecha) Selecciona(kTitulo);
      else if (s > 0) Selecciona(s - 1);
      break;
    // Two slots back is one row up. The first row and the header elements lead to the title.
    case kArriba:
      Selecciona(s > 1 ? s - 2 : kTitulo);
      break;
    case kDerecha:
      if (s == kNada) Seleccionado = 0;
      else if (s == kFlechaDerecha || s == kTitulo) Pagina_Siguiente();
      else if (s == kFlechaIzquierda) Selecciona(kTitulo);
      else if (s + 1 < Numero_Botones) Selecciona(s + 1);
      break;
    // One row down if a button lies there: with 5 buttons, 2 goes to 4, but 3 stays because slot 5
    // would be empty.
    case kAbajo:
      if (s < 0) Selecciona(0);
      else if (s < Numero_Botones - 2) Selecciona(s + 2);
      break;
    default:
      break;
  }
}
