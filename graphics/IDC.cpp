/*
 * Draws lines, shapes and bitmaps either through the platform's device context or, while
 * Rasterizador is set, mostly through that rasteriser. Pens and brushes are assigned first and
 * remembered with their colours, and the shape methods then use them. Empuja_DC and Recupera_DC
 * switch targets as a stack and drop the selections each time, so pens and brushes must be
 * assigned again after a switch. Estilo_Especial links the pen methods to Pinta_Polilinea_Estilo,
 * which builds the composite line styles from several strokes.
 */
#include "graphics/IDC.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/core/DString.h"
#include "base/geometria/TMatriz3.h"
#include "graphics/Simbolos.h"
#include "graphics/TBufferIG.h"
#include "graphics/TDibIG.h"
#include "graphics/TRasterizadorIG.h"

// Counts the failed Pinta_Buffer calls of all IDC objects together; atomic, so counts from several
// threads are not lost.
std::atomic<int> Fallos_Pinta_Buffer{0};
// Holds only the outcome of the latest Pinta_Buffer_Desde call, whichever object made it.
std::atomic<bool> Exito_Pinta_Buffer_Desde{false};
std::atomic<bool> Exito_Guarda_Zona{false};

// ---- Descriptors

TLapizIG::TLapizIG(TColorIG color, int ancho, int estilo) : Color(color), Ancho(ancho), Estilo(estilo) { Crea(); }

TLapizIG::~TLapizIG() { Libera(); }

// Releases the former pen first, so it can be called again after a change of colour, width or
// style without leaking a handle.
void TLapizIG::Crea() {
  Libera();
  Handle = plat::gdi().create_pen(Estilo, Ancho, Color);
  Creado = Handle != nullptr;
}

void TLapizIG::Libera() {
  if (Handle) plat::gdi().delete_object(Handle);
  Handle = nullptr;
  Creado = false;
}

TBrochaIG::~TBrochaIG() { Libera(); }

// On the platform side only style 1 differs, being the null brush; all others become a solid
// brush. The patterns exist only in the rasteriser, through Tipo_Brocha_Rasterizador.
void TBrochaIG::Crea() {
  Libera();
  if (Estilo < 0) Estilo = 0;
  Handle = Estilo == 1 ? plat::gdi().stock_object(plat::kNullBrush) : plat::gdi().create_solid_brush(Color);
  Creado = Handle != nullptr;
}

void TBrochaIG::Libera() {
  if (Handle) plat::gdi().delete_object(Handle);
  Handle = nullptr;
  Creado = false;
}

// The two numberings differ, so a style must pass through here before it reaches Pon_Tipo_Brocha:
// style 2 becomes type 5. Style 0 and values outside 1 to 7 become type 1.
int Tipo_Brocha_Rasterizador(int estilo) {
  switch (estilo) {
    case 1: return 0;
    case 2: return 5;
    case 3: return 6;
    case 4: return 3;
    case 5: return 2;
    case 6: return 7;
    case 7: return 4;
    default: return 1;
  }
}

// ---- Construction and release

IDC::IDC() : Rects_Texto(10, 10, true) { Inicia_Campos(); }

IDC::~IDC() { Libera(); }

// Overwrites pointers without freeing what they point to, so Libera has to release everything
// before it calls this. Buffer_Propio, Handle_Xor and the work buffers are not touched here.
void IDC::Inicia_Campos() {
  Multiplicador = 1;
  Rects_Texto.Vacia();
  Posicion_Real = vector2D(0, 0);
  Posicion = TPuntoIG();
  Estilo_Especial = 0;
  Pila_DC.clear();
  Pila_DC.reserve(10);
  DC_Actual = DC_Ventana = nullptr;
  Prestado = false;
  Ventana = nullptr;
  Lapiz_Anterior = Brocha_Anterior = Font_Anterior = nullptr;
  Clave_Lapiz = Clave_Brocha = Clave_Font = nullptr;
  Lapiz_Creado = Brocha_Creada = Font_Creado = nullptr;
  Lapiz_Propio = Brocha_Propia = Font_Propio = true;
  // -1 stands for no known pen or brush, so the next assignment does not take its colour for one
  // already selected.
  Color_Brocha = Color_Lapiz = -1;
  Estilo_Lapiz = Ancho_Lapiz = -1;
  Rasterizador = nullptr;
}

TRectIG IDC::Retorna_Rect() const {
  int ancho = 0, alto = 0;
  Retorna_Tamanyo(ancho, alto);
  return TRectIG(0, 0, ancho, alto);
}

void IDC::Libera() {
  Borra_Handle_Xor();
  // The selections go back into the context before anything it may hold is freed.
  Libera_Font();
  Libera_Lapiz();
  Libera_Brocha();
  if (Buffer_Propio) {
    // The rasteriser may belong to the buffer about to be deleted; the pointer is cleared first so
    // that it does not dangle.
    if (Rasterizador == Buffer_Propio->Retorna_Rasterizador()) Rasterizador = nullptr;
    delete Buffer_Propio;
    Buffer_Propio = nullptr;
  }
  // Only a context obtained for a window and not marked Prestado is given back.
  if (Ventana && DC_Ventana && !Prestado) plat::gdi().release_dc(Ventana, DC_Ventana);
  Buffer_Puntos.reset();
  Capacidad_Puntos = 0;
  Buffer_Bytes.reset();
  Capacidad_Bytes = 0;
  Buffer_Vector3D.reset();
  Capacidad_Vector3D = 0;
  Inicia_Campos();
}

void IDC::Asigna_Ventana(void* ventana) {
  // Comes first because the selections must go back into the old context while it is still valid.
  Libera_Selecciones();
  if (Ventana && DC_Ventana && !Prestado) plat::gdi().release_dc(Ventana, DC_Ventana);
  Ventana = ventana;
  // DC_Ventana keeps the window's own context for the later release, while DC_Actual moves with
  // the stack.
  DC_Actual = DC_Ventana = plat::gdi().get_window_dc(ventana);
}

void IDC::Asigna_DC(plat::DeviceContext* dc) { DC_Actual = DC_Ventana = dc; }

// ---- Selections

bool IDC::Selecciona(plat::GdiObject* objeto, plat::GdiObject*& anterior, plat::GdiObject*& clave) {
  if (!DC_Actual || !objeto) return false;
  plat::GdiObject* previo = plat::gdi().select_object(DC_Actual, objeto);
  if (!previo) return false;
  // Only the first displaced object is kept: that is the one the context came with, and the one to
  // put back at the end.
  if (!anterior) anterior = previo;
  clave = objeto;
  return true;
}

void IDC::Libera_Lapiz() {
  // The old pen goes back before ours is deleted, because GDI does not properly delete an object
  // that is still selected in a context.
  if (Clave_Lapiz && DC_Actual && Lapiz_Anterior) plat::gdi().select_object(DC_Actual, Lapiz_Anterior);
  // A pen that belongs to a TLapizIG is only deselected; its owner deletes it.
  if (Lapiz_Creado && Lapiz_Propio) plat::gdi().delete_object(Lapiz_Creado);
  Lapiz_Creado = Clave_Lapiz = Lapiz_Anterior = nullptr;
  Lapiz_Propio = true;
  // Nothing of ours is selected any more: the next pen must be made again.
  Color_Lapiz = -1;
  Ancho_Lapiz = Estilo_Lapiz = -1;
}

void IDC::Libera_Brocha() {
  if (Clave_Brocha && DC_Actual && Brocha_Anterior) plat::gdi().select_object(DC_Actual, Brocha_Anterior);
  if (Brocha_Creada && Brocha_Propia) plat::gdi().delete_object(Brocha_Creada);
  Brocha_Creada = Clave_Brocha = Brocha_Anterior = nullptr;
  Brocha_Propia = true;
  // Forgets the colour, so that Asigna_Brocha makes a brush again even for the same colour.
  Color_Brocha = -1;
}

void IDC::Libera_Font() {
  if (Clave_Font && DC_Actual && Font_Anterior) plat::gdi().select_object(DC_Actual, Font_Anterior);
  if (Font_Creado && Font_Propio) plat::gdi().delete_object(Font_Creado);
  Font_Creado = Clave_Font = Font_Anterior = nullptr;
  Font_Propio = true;
}

// Must run while DC_Actual is still the context in which the selections were made; every change of
// context here calls it first.
void IDC::Libera_Selecciones() {
  Libera_Font();
  Libera_Lapiz();
  Libera_Brocha();
  Rects_Texto.Vacia();
}

// Saves context and rasteriser as a pair, so that Recupera_DC brings both back together.
void IDC::Empuja_DC(plat::DeviceContext* dc) {
  Libera_Selecciones();
  Pila_DC.emplace_back(DC_Actual, Rasterizador);
  DC_Actual = dc;
  // A plain context is drawn through the platform, not through the rasteriser
  // of a buffer pushed before it.
  Rasterizador = nullptr;
}

void IDC::Empuja_Buffer(TBufferIG& buffer) {
  Empuja_DC(buffer.Retorna_DC());
  // Set after Empuja_DC, which clears it.
  Rasterizador = buffer.Retorna_Rasterizador();
}

void IDC::Recupera_DC() {
  Libera_Selecciones();
  // With nothing pushed the context stays as it is, but the selections have been dropped all the
  // same.
  if (Pila_DC.empty()) return;
  DC_Actual = Pila_DC.back().first;
  Rasterizador = Pila_DC.back().second;
  Pila_DC.pop_back();
}

// Both sides drop their selections first, since these belong to a context that is about to change
// hands. The window, its context and the stack are not swapped.
void IDC::Intercambia(IDC& otro) {
  Libera_Selecciones();
  otro.Libera_Selecciones();
  std::swap(DC_Actual, otro.DC_Actual);
  std::swap(Buffer_Propio, otro.Buffer_Propio);
  std::swap(Rasterizador, otro.Rasterizador);
  std::swap(Multiplicador, otro.Multiplicador);
}

// In this mode drawing the same figure twice restores the pixels beneath, which suits rubber-band
// lines. Termina_Xor must close it, to restore the mode and pop the context.
void IDC::Empieza_Xor(const THandleDC& handle) {
  Empuja_DC(handle);
  plat::gdi().set_rop2(DC_Actual, plat::kR2NotXorPen);
}

// The handle made here belongs to this object and lives until the next call or Libera, hence the
// deletion of an earlier one.
void IDC::Empieza_Xor_Propio() {
  Borra_Handle_Xor();
  Handle_Xor = new THandleDC();
  Empieza_Xor(*Handle_Xor);
}

void IDC::Termina_Xor() {
  // The mode is reset before the pop, while DC_Actual is still the context that was changed.
  plat::gdi().set_rop2(DC_Actual, plat::kR2CopyPen);
  Recupera_DC();
}

void IDC::Borra_Handle_Xor() {
  delete Handle_Xor;
  // Cleared so that a second call, for instance from Libera, deletes nothing.
  Handle_Xor = nullptr;
}

// ---- Pens, brushes, colours

void IDC::Asigna_Lapiz(TColorIG color, int ancho, int estilo, int modo) {
  // Compared before the rasteriser branch, which overwrites Color_Lapiz and would make any colour
  // look already selected.
  const bool igual = Color_Lapiz == static_cast<int64_t>(color.Valor()) && Ancho_Lapiz == ancho && Estilo_Lapiz == estilo;
  int pasado = estilo;
  if (Rasterizador) {
    // Styles 6 to 999 are composed by Pinta_Polilinea_Estilo from several strokes, so the
    // rasteriser itself gets the plain style 0.
    const bool propio = estilo >= 6 && estilo <= 999;
    Estilo_Especial = propio ? estilo : 0;
    pasado = propio ? 0 : estilo;
    Color_Lapiz = color.Valor();
    Rasterizador->Pon_Color_Lapiz(color);
    Rasterizador->Pon_Ancho_Lapiz(ancho);
    Rasterizador->Pon_Estilo_Lapiz(pasado);
    // modo 1 sets up the rasteriser alone and spares the platform pen.
    if (modo == 1) return;
  }
  if (igual) return;
  Libera_Lapiz();
  int plataforma;
  if (pasado >= 6) {
    Estilo_Especial = pasado;
    plataforma = 0;
  } else {
    Estilo_Especial = 0;
    plataforma = pasado;
  }
  plat::GdiObject* lapiz = plat::gdi().create_pen(plataforma, ancho, color);
  if (!lapiz) return;
  // A pen that could not be selected has no other owner, so it is deleted here or it would leak.
  if (!Selecciona(lapiz, Lapiz_Anterior, Clave_Lapiz)) {
    plat::gdi().delete_object(lapiz);
    return;
  }
  Lapiz_Creado = lapiz;
  Lapiz_Propio = true;
  Ancho_Lapiz = ancho;
  // Stores the style the platform pen was made with, which is 0 for the composite styles, and not
  // the style asked for.
  Estilo_Lapiz = plataforma;
  Color_Lapiz = color.Valor();
}

// Selects a pen that stays the property of lapiz, which must therefore outlive the selection.
void IDC::Asigna_Lapiz_Objeto(TLapizIG& lapiz, int modo) {
  if (Rasterizador) {
    Rasterizador->Pon_Color_Lapiz(lapiz.Color);
    Rasterizador->Pon_Ancho_Lapiz(lapiz.Ancho);
    Rasterizador->Pon_Estilo_Lapiz(lapiz.Estilo);
    Color_Lapiz = lapiz.Color.Valor();
    if (modo == 1) return;
  }
  // Nothing to do for the pen already selected, nor for one without a handle while none is
  // selected.
  if (lapiz.Handle == Clave_Lapiz) return;
  Libera_Lapiz();
  if (Selecciona(lapiz.Handle, Lapiz_Anterior, Clave_Lapiz)) {
    Lapiz_Creado = nullptr;
    Lapiz_Propio = false;
  }
}

// Hands the colour to the rasteriser and, unless modo is 1, selects a solid platform brush,
// reusing the current one when the colour matches.
void IDC::Asigna_Brocha(TColorIG color, int modo) {
  if (Rasterizador) {
    Rasterizador->Pon_Color_Brocha(color);
    Rasterizador->Pon_Tipo_Brocha(TRasterizadorIG::BROCHA_SOLIDA);
    if (modo == 1) return;
  }
  if (Color_Brocha == static_cast<int64_t>(color.Valor())) return;
  Libera_Brocha();
  plat::GdiObject* brocha = plat::gdi().create_solid_brush(color);
  if (!brocha) return;
  if (!Selecciona(brocha, Brocha_Anterior, Clave_Brocha)) {
    plat::gdi().delete_object(brocha);
    return;
  }
  Brocha_Creada = brocha;
  Brocha_Propia = true;
  Color_Brocha = color.Valor();
}

void IDC::Asigna_Brocha_Objeto(TBrochaIG& brocha, int modo) {
  if (Rasterizador) {
    Rasterizador->Pon_Color_Brocha(brocha.Color);
    Rasterizador->Pon_Tipo_Brocha(Tipo_Brocha_Rasterizador(brocha.Estilo));
    if (modo == 1) return;
  }
  // As with pens, an unchanged handle keeps the selection, and below the brush is marked as not
  // ours to delete.
  if (brocha.Handle == Clave_Brocha) return;
  Libera_Brocha();
  if (!Selecciona(brocha.Handle, Brocha_Anterior, Clave_Brocha)) return;
  Brocha_Creada = nullptr;
  Brocha_Propia = false;
  // Patterned and clear brushes switch the background to transparent so that what lies beneath
  // shows through the gaps. The mode stays so until Asigna_Modo_Fondo changes it.
  if (brocha.Estilo != 0) {
    plat::gdi().set_bk_mode(DC_Actual, plat::kTransparent);
    if (Rasterizador) Rasterizador->Pon_Modo_Fondo(1);
  }
  Color_Brocha = brocha.Color.Valor();
}

void IDC::Asigna_Origen_Relleno(const TPuntoIG& origen) {
  if (Rasterizador) Rasterizador->Pon_Origen_Brocha(origen);
}

void IDC::Asigna_Color_Texto(TColorIG color) {
  // Set on both sides, so that text has the same colour whichever of them draws it.
  plat::gdi().set_text_color(DC_Actual, color);
  if (Rasterizador) Rasterizador->Pon_Color_Texto(color);
}

void IDC::Asigna_Color_Fondo(TColorIG color) {
  plat::gdi().set_bk_color(DC_Actual, color);
  if (Rasterizador) Rasterizador->Pon_Color_Fondo(color);
}

void IDC::Asigna_Modo_Fondo(int modo) {
  plat::gdi().set_bk_mode(DC_Actual, modo);
  // The rasteriser knows only two modes: 1 stays 1 and any other value, such as 2, becomes 0.
  if (Rasterizador) Rasterizador->Pon_Modo_Fondo(modo == 1 ? 1 : 0);
}

int IDC::Asigna_Opcion_Rasterizador(bool suavizado) {
  if (!Rasterizador) return 0;
  Rasterizador->Pon_Suavizado(suavizado);
  return 1;
}

// ---- Pixels, lines, shapes

const plat::Point* IDC::A_Plataforma(const TPuntoIG* puntos, int n) {
  // The vector is shared by all calls and only grows here, so the returned pointer holds just
  // until the next call.
  if (static_cast<int>(Puntos_Plataforma.size()) < n) Puntos_Plataforma.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) Puntos_Plataforma[static_cast<size_t>(i)] = plat::Point{puntos[i].x, puntos[i].y};
  return Puntos_Plataforma.data();
}

void IDC::Pinta_Pixel(const TPuntoIG& p, TColorIG color) {
  if (Rasterizador) {
    Rasterizador->Pinta_Pixel(p, static_cast<uint16_t>(color.Valor() & 0xFFFF));
    return;
  }
  plat::gdi().set_pixel(DC_Actual, p.x, p.y, color);
}

TColorIG IDC::Retorna_Color_Pixel(const TPuntoIG& p) { return plat::gdi().get_pixel(DC_Actual, p.x, p.y); }

// lapiz is applied to the rasteriser only; on the platform the selected pen draws.
void IDC::Pinta_Polilinea_Simple(const TPuntoIG* puntos, int n, const TLapizIG* lapiz) {
  if (!puntos || n < 1) return;
  if (Rasterizador) {
    if (lapiz) {
      Rasterizador->Pon_Color_Lapiz(lapiz->Color);
      Rasterizador->Pon_Ancho_Lapiz(lapiz->Ancho);
      Rasterizador->Pon_Estilo_Lapiz(lapiz->Estilo);
    }
    Rasterizador->Polilinea(puntos, n, false);
    return;
  }
  // The rasteriser is also given a single point, but the platform needs at least two.
  if (n >= 2) plat::gdi().polyline(DC_Actual, A_Plataforma(puntos, n), n);
}

void IDC::Pinta_Linea(const TPuntoIG& desde, const TPuntoIG& hasta) {
  if (Rasterizador) {
    Rasterizador->Linea(desde, hasta);
  } else {
    const plat::Point p[2] = {{desde.x, desde.y}, {hasta.x, hasta.y}};
    plat::gdi().polyline(DC_Actual, p, 2);
  }
  // The end becomes the current position, from which a following Linea_A continues.
  Posicion = hasta;
}

void IDC::Linea_A_Real(const vector2D& v) {
  Pinta_Linea(TPuntoIG(Posicion_Real), TPuntoIG(v));
  // The exact end is kept instead of the rounded one, so rounding errors do not add up along a
  // chain of lines.
  Posicion_Real = vector2D(v.x, v.y);
}

void IDC::Pinta_Marco(const TRectIG& r) {
  Mueve_A(r.left, r.top);
  Linea_A(r.right, r.top);
  Linea_A(r.right, r.bottom);
  Linea_A(r.left, r.bottom);
  Linea_A(r.left, r.top);
}

void IDC::Pinta_Cruz(const TPuntoIG& p, int n) {
  Pinta_Linea(TPuntoIG(p.x - n, p.y), TPuntoIG(p.x + n, p.y));
  Pinta_Linea(TPuntoIG(p.x, p.y - n), TPuntoIG(p.x, p.y + n));
}

void IDC::Pinta_Rectangulo(const TRectIG& r) {
  if (Rasterizador) {
    // Fills with the brush only, whereas the platform's rectangle below also draws its outline
    // with the pen.
    Rasterizador->Rellena_Rect_Brocha(r);
    return;
  }
  plat::gdi().rectangle(DC_Actual, r.left, r.top, r.right, r.bottom);
}

void IDC::Pinta_Rect_Redondeado(const TRectIG& r, int radio) {
  plat::gdi().round_rect(DC_Actual, r.left, r.top, r.right, r.bottom, radio, radio);
}

void IDC::Pinta_Rect_Redondeado_Hueco(const TRectIG& r, int radio) {
  if (!DC_Actual) return;
  // The null brush leaves the inside untouched. The brush displaced is put back afterwards, so the
  // recorded selection remains true.
  plat::GdiObject* previa = plat::gdi().select_object(DC_Actual, plat::gdi().stock_object(plat::kNullBrush));
  plat::gdi().round_rect(DC_Actual, r.left, r.top, r.right, r.bottom, radio, radio);
  if (previa) plat::gdi().select_object(DC_Actual, previa);
}

void IDC::Borra(TColorIG color) {
  if (Rasterizador) {
    Rasterizador->Borra(Color_a_565(color));
    return;
  }
  Borra_Sin_Rasterizador(color);
}

void IDC::Borra_Sin_Rasterizador(TColorIG color) {
  Asigna_Brocha(color);
  // The pen gets the same colour because the rectangle's border is drawn with it; otherwise a
  // frame in the former colour would remain. Both stay assigned afterwards.
  Asigna_Lapiz(color, 1, 0);
  const TRectIG r = Retorna_Rect();
  plat::gdi().rectangle(DC_Actual, r.left, r.top, r.right, r.bottom);
}

void IDC::Pinta_Poligono(const TPuntoIG* puntos, int n) {
  if (!puntos || n < 1) return;
  if (Rasterizador) {
    TPuntoIG minimo = puntos[0];
    for (int i = 1; i < n; ++i) {
      minimo.x = std::min(minimo.x, puntos[i].x);
      minimo.y = std::min(minimo.y, puntos[i].y);
    }
    // The brush pattern is anchored at the top-left of the polygon's box, replacing any origin set
    // through Asigna_Origen_Relleno.
    Rasterizador->Pon_Origen_Brocha(minimo);
    // A result of 0 from the rasteriser hands the polygon to the platform.
    if (Rasterizador->Rellena_Poligono_Brocha(puntos, n) != 0) return;
  }
  if (n >= 2) plat::gdi().polygon(DC_Actual, A_Plataforma(puntos, n), n);
}

// puntos holds the polygons one after another: counts 4 and 3 use points 0 to 3 and then 4 to 6. A
// negative count draws nothing and moves nothing.
void IDC::Pinta_Poligonos(const TPuntoIG* puntos, const int* numeros, int k) {
  if (!puntos || !numeros) return;
  int desde = 0;
  for (int i = 0; i < k; ++i) {
    Pinta_Poligono(puntos + desde, numeros[i]);
    desde += std::max(numeros[i], 0);
    // Only the first polygon gets the brush assigned by the caller; later ones are white, and the
    // brush is still white on return.
    Asigna_Brocha(TColorIG::Blanco());
  }
}

// Blends a polygon by scanlines: crossings are collected per row, sorted and filled in pairs,
// which gives the even-odd rule. Does nothing without a rasteriser.
void IDC::Pinta_Poligono_Transparente(const TPuntoIG* puntos, int n, double opacidad) {
  if (!Rasterizador || !puntos || n < 3) return;
  // Opacity becomes a weight from 0 to 256: 0.5 gives 128, and a value that rounds to 0 draws
  // nothing.
  const int a = static_cast<int>(std::lround(std::clamp(opacidad, 0.0, 1.0) * 256));
  if (a <= 0) return;
  // Rows and crossings as the rasteriser's own polygon fill finds them;
  // each pair of crossings is blended as one span, cut to the clip.
  const TRectIG& clip = Rasterizador->Retorna_Recorte();
  int64_t ymin = puntos[0].y, ymax = puntos[0].y;
  for (int i = 1; i < n; ++i) {
    ymin = std::min<int64_t>(ymin, puntos[i].y);
    ymax = std::max<int64_t>(ymax, puntos[i].y);
  }
  ymin = std::max<int64_t>(ymin, clip.top);
  // The clip's bottom is exclusive, so its last usable row is one less.
  ymax = std::min<int64_t>(ymax, int64_t{clip.bottom} - 1);
  std::vector<int64_t> cortes;
  for (int64_t y = ymin; y <= ymax; ++y) {
    cortes.clear();
    for (int i = 0, j = n - 1; i < n; j = i++) {
      int64_t xa = puntos[j].x, ya = puntos[j].y, xb = puntos[i].x, yb = puntos[i].y;
      // A horizontal edge has no single crossing, and would divide by zero below.
      if (ya == yb) continue;
      if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      // The upper end of an edge counts and the lower does not, so a vertex between two edges
      // going down is met once. The last row also takes edges that end there, or a flat bottom
      // would have no crossings.
      const bool dentro = (ya <= y && y < yb) || (y == ymax && ya < y && y <= yb);
      if (!dentro) continue;
      // Rounds to the nearest column by adding half a pixel in doubled integers: from (0, 0) to
      // (5, 2) at row 1 the value is (10 + 2) / 2 >> 1 = 3, for an exact 2.5.
      cortes.push_back(xa + ((2 * (xb - xa) * (y - ya) + (yb - ya)) / (yb - ya) >> 1));
    }
    std::sort(cortes.begin(), cortes.end());
    for (size_t k = 0; k + 1 < cortes.size(); k += 2) {
      const int64_t x1 = std::max<int64_t>(cortes[k], clip.left), x2 = std::min<int64_t>(cortes[k + 1], clip.right);
      if (x2 > x1)
        Rasterizador->Mezcla_Rect(TRectIG(static_cast<int32_t>(x1), static_cast<int32_t>(y), static_cast<int32_t>(x2),
                                          static_cast<int32_t>(y + 1)),
                                  a);
    }
  }
}

void IDC::Pinta_Rect_Transparente(const TRectIG& r, int alfa) {
  if (Rasterizador) Rasterizador->Mezcla_Rect(r, alfa);
}

void IDC::Pinta_Tramo_Transparente(int x, int y, int x2, int alfa) {
  if (!Rasterizador) return;
  const TRectIG& clip = Rasterizador->Retorna_Recorte();
  if (y < clip.top || y >= clip.bottom) return;
  // Both ends are cut to the clip, and a span that vanishes is not drawn.
  const int a = std::max(x, clip.left), b = std::min(x2, clip.right);
  if (b > a) Rasterizador->Mezcla_Tramo(TPuntoIG(a, y), TPuntoIG(b, y), alfa);
}

// Leaves the points in Buffer_Puntos, where the next request for that buffer may overwrite them,
// so callers draw at once. The radius is cut to a whole number.
int IDC::Puntos_Circulo(const TPuntoIG& centro, double radio) {
  const int r = static_cast<int>(radio);
  // Larger circles get more sides: radius 10 has 17 points, radius 100 has 33 and radius 700 has
  // 257.
  const int n = r < 16 ? 17 : r < 301 ? 33 : r < 601 ? 129 : 257;
  TPuntoIG* p = Retorna_Buffer_Puntos(n);
  // Divided by n - 1, so the last point falls on the first and closes the figure; 33 points make
  // 32 sides of 11.25 degrees.
  const double paso = 2 * std::numbers::pi / (n - 1);
  for (int i = 0; i < n; ++i) {
    const double a = paso * i;
    p[i] = TPuntoIG(static_cast<int32_t>(r * std::cos(a)) + centro.x, static_cast<int32_t>(r * std::sin(a)) + centro.y);
  }
  return n;
}

void IDC::Pinta_Circulo(const TPuntoIG& centro, double radio) {
  if (Rasterizador) {
    Rasterizador->Circulo(centro, static_cast<int>(radio));
    return;
  }
  const int n = Puntos_Circulo(centro, radio);
  Pinta_Polilinea_Estilo(Buffer_Puntos.get(), n, nullptr, 1);
}

void IDC::Pinta_Circulo_Relleno(const TPuntoIG& centro, double radio) {
  // A radius up to 1 draws nothing, with or without a rasteriser.
  if (radio <= 1.0) return;
  if (Rasterizador) {
    Rasterizador->Disco(centro, static_cast<int>(radio));
    return;
  }
  const int n = Puntos_Circulo(centro, radio);
  plat::gdi().polygon(DC_Actual, A_Plataforma(Buffer_Puntos.get(), n), n);
}

bool IDC::Esta_Visible_Circulo(const TPuntoIG& centro, double radio) const {
  int ancho = 0, alto = 0;
  Retorna_Tamanyo(ancho, alto);
  // Tests the circle's box and not its outline, so it may say yes near a corner: centre (-7, -7)
  // with radius 8 passes although the circle does not reach (0, 0).
  return !(centro.x + radio < 0 || centro.y + radio < 0 || centro.x - radio > ancho || centro.y - radio > alto);
}

// Draws the line and a head at hasta, or with solo_cabeza just a head in the middle of the way,
// followed by a tail if extra is above 0. semiangulo is the angle in radians between the shaft and
// each side of the head.
void IDC::Pinta_Flecha(const TPuntoIG& desde, const TPuntoIG& hasta, int largo, bool relleno, bool solo_cabeza,
                       int extra, double semiangulo) {
  if (!solo_cabeza) Pinta_Linea(desde, hasta);
  const double dx = static_cast<double>(hasta.x) - desde.x, dy = static_cast<double>(hasta.y) - desde.y;
  // Equal ends give no direction, so no head is drawn.
  if (dx == 0 && dy == 0) return;
  const double t = std::atan2(dy, dx);
  TPuntoIG punta = hasta;
  if (solo_cabeza) {
    // Half of what the head leaves free, which centres it: with length 100 and largo 20, m is 40
    // and the head covers 40 to 60.
    const double m = (std::sqrt(dx * dx + dy * dy) - largo) * 0.5;
    punta = TPuntoIG(vector2D(hasta.x - m * std::cos(t), hasta.y - m * std::sin(t)));
    if (extra > 0) {
      // The tail is measured from the tip and limited to m, so it does not run past the start.
      const double s = std::min(static_cast<double>(largo + extra), m);
      Pinta_Linea(punta, TPuntoIG(vector2D(punta.x - s * std::cos(t), punta.y - s * std::sin(t))));
    }
  }
  const TPuntoIG a(vector2D(punta.x - largo * std::cos(t + semiangulo), punta.y - largo * std::sin(t + semiangulo)));
  const TPuntoIG b(vector2D(punta.x - largo * std::cos(t - semiangulo), punta.y - largo * std::sin(t - semiangulo)));
  if (relleno) {
    const TPuntoIG cabeza[3] = {punta, a, b};
    // The filled head takes the current brush, not the pen's colour.
    Pinta_Poligono(cabeza, 3);
  } else {
    Pinta_Linea(punta, a);
    Pinta_Linea(punta, b);
  }
}

void IDC::Pinta_Flecha_Doble(const TPuntoIG& a, const TPuntoIG& b, int largo, bool relleno) {
  Pinta_Flecha(a, b, largo, relleno, false, 0, 0.25);
  Pinta_Flecha(b, a, largo, relleno, false, 0, 0.25);
}

void IDC::Pinta_Cota(const TPuntoIG& p1, const TPuntoIG& p2, int largo, bool relleno, const char* texto,
                     int desplazamiento, int lado) {
  // The segment turned by a right angle. For (0, 0) to (100, 0) and desplazamiento 10 it becomes
  // (0, -10), which is above the segment when y grows downwards; lado 0 puts it below.
  TPuntoIG n(p2.y - p1.y, -(p2.x - p1.x));
  const double modulo = n.Modulo();
  // Points that coincide have no normal; the test avoids dividing by zero.
  if (modulo > 0.1) {
    n = TPuntoIG(vector2D(n.x * desplazamiento / modulo, n.y * desplazamiento / modulo));
    if (lado == 0) n = TPuntoIG(-n.x, -n.y);
  }
  const TPuntoIG q1 = p1 + n, q2 = p2 + n;
  Pinta_Flecha_Doble(q1, q2, largo, relleno);
  Pinta_Linea(p1, q1);
  Pinta_Linea(p2, q2);
  if (texto) Pinta_Texto(TPuntoIG((q1.x + q2.x) / 2, (q1.y + q2.y) / 2), texto);
}

// Draws the composite styles in layers: a base line, then a narrower one in the brush colour or
// cross strokes from Decoracion on top. Other styles, and double lines under 3 pixels wide, end as
// one plain polyline.
void IDC::Pinta_Polilinea_Estilo(const TPuntoIG* puntos, int n, const TColorIG* colores, int ancho) {
  if (!puntos || n < 2) return;
  // Style and colours are read first because each Asigna_Lapiz below overwrites them; every
  // composite branch puts the style back for the next polyline.
  const int s = Estilo_Especial;
  const TColorIG P = static_cast<uint32_t>(Color_Lapiz), F = static_cast<uint32_t>(Color_Brocha);
  const int d = s == 8 ? static_cast<int>(ancho * 2.0 / 3.0) : ancho / 4;
  if (s == 1234) {
    Asigna_Lapiz(F, std::max(ancho / 2, ancho - 4), 0);
    Pinta_Polilinea_Simple(puntos, n);
    Estilo_Especial = s;
    return;
  }
  if (s == 9 || s == 11) {
    // Makes the comparison in Asigna_Lapiz fail, so that the thin pen is really set.
    Color_Lapiz = -1;
    Asigna_Lapiz(P, ancho / 3, 0);
    Pinta_Polilinea_Simple(puntos, n);
    Decoracion(s, puntos, n, ancho, P, d);
    Estilo_Especial = s;
    return;
  }
  if ((s == 6 || s == 7 || s == 8 || s == 10) && ancho >= 3) {
    Pinta_Polilinea_Simple(puntos, n);
    // The width painted over the middle; what remains on both sides forms the two lines. For ancho
    // 8 it is 5 for style 6, 2 for style 7 and 4 for the others.
    const int interior = s == 6 ? std::max(ancho / 2, ancho - 3) : s == 7 ? ancho / 4 : ancho / 2;
    Asigna_Lapiz(F, interior, 0);
    Pinta_Polilinea_Simple(puntos, n);
    if (s == 8 || s == 10) Decoracion(s, puntos, n, ancho, P, d);
    Estilo_Especial = s;
    return;
  }
  if (colores && !Rasterizador) {
    for (int i = 1; i < n; ++i) {
      // The segment that ends at point i takes colores[i], so the first colour is not used on this
      // path.
      Asigna_Lapiz(colores[i], ancho, 0);
      Pinta_Polilinea_Simple(puntos + i - 1, 2);
    }
    return;
  }
  // The rasteriser draws the whole polyline in the first colour.
  if (colores && Rasterizador) Rasterizador->Pon_Color_Lapiz(colores[0]);
  Pinta_Polilinea_Simple(puntos, n);
}

void IDC::Decoracion(int estilo, const TPuntoIG* puntos, int n, int ancho, TColorIG color, int ancho_pluma) {
  // Strokes are spaced by the line's width, but at least 20 pixels apart.
  const int g = std::max(ancho, 20);
  for (int i = 0; i + 1 < n; ++i) {
    const double dx = static_cast<double>(puntos[i + 1].x) - puntos[i].x;
    const double dy = static_cast<double>(puntos[i + 1].y) - puntos[i].y;
    // Segments no longer than the spacing on either axis stay bare. This also ensures that k is at
    // least 1 and the length is not zero, on which the divisions below rely.
    if (!(std::fabs(dx) > g || std::fabs(dy) > g)) continue;
    const double largo = std::sqrt(dx * dx + dy * dy);
    const int k = static_cast<int>(largo / g);
    // A segment of 100 pixels with spacing 20 is split into 5 steps of 20.
    const vector2D paso(dx / k, dy / k);
    vector2D h = vector2D(dx, dy).Perpendicular();
    // Scaled to the length ancho, so a stroke from q + h to q - h is twice the line's width.
    h = h * (ancho / h.Modulo());
    Asigna_Lapiz(color, ancho_pluma, 0);
    vector2D anterior(puntos[i].x, puntos[i].y);
    for (int j = 0; j < k; ++j) {
      const vector2D q(puntos[i].x + paso.x * j, puntos[i].y + paso.y * j);
      switch (estilo) {
        case 8:
          // Only odd steps are drawn, from the previous point to this one, which leaves alternate
          // stretches empty.
          if (j % 2 == 1) Pinta_Linea(TPuntoIG(anterior), TPuntoIG(q));
          break;
        case 9:
        case 10:
          Pinta_Linea(TPuntoIG(q + h), TPuntoIG(q - h));
          break;
        case 11:
          // One side only, where styles 9 and 10 cross the line.
          Pinta_Linea(TPuntoIG(q), TPuntoIG(q - h));
          break;
        default:
          break;
      }
      anterior = q;
    }
  }
}

void IDC::Pinta_Polilineas(const TPuntoIG* puntos, const int* numeros, int k) {
  if (!puntos || !numeros) return;
  int desde = 0;
  for (int i = 0; i < k; ++i) {
    // With width 1 the double styles fall back to a plain line.
    Pinta_Polilinea_Estilo(puntos + desde, numeros[i], nullptr, 1);
    desde += std::max(numeros[i], 0);
  }
}

void IDC::Pinta_Polilinea_Anchos_Pixel(const TPuntoIG* puntos, const int* anchos, int n) {
  if (!puntos || !anchos || n < 2) return;
  if (Rasterizador) {
    Rasterizador->Polilinea_Anchos(puntos, anchos, n);
    return;
  }
  // The platform has no line of varying width, so each piece is drawn by itself with the widths at
  // its two ends.
  for (int i = 0; i + 1 < n; ++i) Pinta_Segmento_Ancho(puntos[i], anchos[i], puntos[i + 1], anchos[i + 1]);
}

void IDC::Pinta_Segmento_Ancho(const TPuntoIG& p1, int ancho1, const TPuntoIG& p2, int ancho2) {
  if (Rasterizador) {
    Rasterizador->Segmento_Ancho(p1, ancho1, p2, ancho2);
    return;
  }
  const TPuntoIG tramo[2] = {p1, p2};
  // Without a rasteriser a widening line is imitated by a fan of three strokes of width ancho1,
  // all starting at p1.
  Pinta_Polilinea_Estilo(tramo, 2, nullptr, ancho1);
  if (p1 == p2) return;
  const double t = std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x) + std::numbers::pi / 2;
  // How far the outer strokes move at p2: from width 4 to 10 it is 3, so each side reaches 2 + 3 =
  // 5 and the end is 10 wide.
  const int e = (ancho2 - ancho1) / 2;
  const TPuntoIG mas[2] = {p1, TPuntoIG(vector2D(p2.x + e * std::cos(t), p2.y + e * std::sin(t)))};
  const TPuntoIG menos[2] = {p1, TPuntoIG(vector2D(p2.x - e * std::cos(t), p2.y - e * std::sin(t)))};
  Pinta_Polilinea_Estilo(mas, 2, nullptr, ancho1);
  Pinta_Polilinea_Estilo(menos, 2, nullptr, ancho1);
}

// ---- Bitmaps

int32_t IDC::Alto_Absoluto(const TDibIG& dib) {
  const int32_t h = dib.Retorna_Alto();
  return h < 0 ? -h : h;
}

int IDC::Pinta_Dib(const TRectIG& destino, const TRectIG& origen, TDibIG& dib, uint32_t operacion) {
  if (!DC_Actual) return 0;
  plat::DeviceContext* fuente = dib.Retorna_DC(DC_Actual);
  if (!fuente) return 0;
  TRectIG o = origen;
  const int32_t h = dib.Retorna_Alto();
  // A positive height means that rows are stored from the bottom up, while the context counts them
  // from the top, so the source rectangle is turned over.
  if (h > 0) o.Invierte_Vertical(h);
  return plat::gdi().stretch_blt(DC_Actual, destino.left, destino.top, destino.Ancho(), destino.Alto(), fuente, o.left,
                                 o.top, o.Ancho(), o.Alto(), operacion)
             ? 1
             : 0;
}

int IDC::Pinta_Dib(const TRectIG& destino, const TRectIG& origen, TBufferIG& buffer, uint32_t operacion) {
  return plat::gdi().stretch_blt(DC_Actual, destino.left, destino.top, destino.Ancho(), destino.Alto(),
                                 buffer.Retorna_DC(), origen.left, origen.top, origen.Ancho(), origen.Alto(), operacion)
             ? 1
             : 0;
}

// Lets fuente read the pixels of dib without copying them. The dib must stay alive and unchanged
// meanwhile, and the callers detach the bits with Libera_Buffer when done. Only 16-bit bitmaps
// with even-width rows pass: width 5 needs rows of 12 bytes.
bool IDC::Como_Fuente(TDibIG& dib, TRasterizadorIG& fuente) {
  const int32_t ancho = dib.Retorna_Ancho(), alto = Alto_Absoluto(dib);
  if (!dib.Retorna_Bits() || ancho < 1 || alto < 1 || dib.Retorna_Bits_Pixel() != 16) return false;
  // The rasteriser reads rows of the width rounded up to even pixels.
  if (dib.Retorna_Bytes_Linea() != ((ancho + 1) & ~1) * 2) return false;
  // Makes sure that every row the rasteriser may read is really there.
  if (dib.Retorna_Tamanyo_Bits() < int64_t{dib.Retorna_Bytes_Linea()} * alto) return false;
  fuente.Asocia_Bits(ancho, alto, TRasterizadorIG::FORMATO_565, reinterpret_cast<uint16_t*>(dib.Retorna_Bits()));
  return true;
}

// Prefers the mask: with a rasteriser, 32-bit and masked 16-bit bitmaps are drawn through it.
// Otherwise the colour in transparente is left out by the platform, and without that colour the
// bitmap is copied whole.
int IDC::Pinta_Dib_Transparente(const TRectIG& destino, const TRectIG& origen, TDibIG& dib,
                                const TColorIG* transparente) {
  const int bits = dib.Retorna_Bits_Pixel();
  if (Rasterizador && (bits == 32 || (bits == 16 && dib.Retorna_Mascara()))) {
    // Converts the caller's bitmap itself, so it is no longer 32 bits deep afterwards.
    if (bits == 32) dib.Convierte_32_a_16_Mascara();
    TRasterizadorIG fuente;
    // The mask has one byte per two-byte pixel, so twice its size must cover the bits: 2000 bytes
    // of pixels need 1000 of mask.
    if (dib.Retorna_Mascara() && dib.Retorna_Tamanyo_Mascara() * 2 >= dib.Retorna_Tamanyo_Bits() &&
        Como_Fuente(dib, fuente)) {
      const int r = Rasterizador->Pinta_Dib_Rect(destino, origen, fuente, dib.Retorna_Mascara());
      // Detaches the borrowed bits before fuente goes out of scope; they belong to dib.
      fuente.Libera_Buffer();
      return r;
    }
  }
  if (transparente) {
    if (!DC_Actual) return 0;
    plat::DeviceContext* fuente = dib.Retorna_DC(DC_Actual);
    if (!fuente) return 0;
    TRectIG o = origen;
    const int32_t h = dib.Retorna_Alto();
    if (h > 0) o.Invierte_Vertical(h);
    return plat::gdi().transparent_image(DC_Actual, destino.left, destino.top, destino.Ancho(), destino.Alto(), fuente,
                                         o.left, o.top, o.Ancho(), o.Alto(), *transparente)
               ? 1
               : 0;
  }
  return Pinta_Dib(destino, origen, dib, plat::kSrcCopy);
}

int IDC::Pinta_Simbolo(const TRectIG& destino, const TRectIG& origen, TSimboloIG& simbolo) {
  const TColorIG transparente = simbolo.Retorna_Transparente();
  return Pinta_Dib_Transparente(destino, origen, simbolo.Retorna_Dib(), &transparente);
}

int IDC::Pinta_Dib_Zona(const TRectIG& destino, const TRectIG& origen, TDibIG& dib, const TParamPintaDibIG* opciones) {
  if (!opciones || opciones->Modo == 0) return Pinta_Dib(destino, origen, dib, plat::kSrcCopy);
  // A 32-bit bitmap in mode 1 is not handled here and goes on to the cases below.
  if (opciones->Modo == 1 && dib.Retorna_Bits_Pixel() != 32)
    return Pinta_Dib_Transparente(destino, origen, dib, &opciones->Transparente);
  if (opciones->Transformacion && Rasterizador) {
    if (dib.Retorna_Bits_Pixel() != 16 || dib.Formato_16() != 565) {
      // Works on the caller's bitmap. The test is repeated because Convierte_Bits may change
      // nothing: a 555 bitmap is already 16 bits deep, so the call ends with 0.
      dib.Convierte_Bits(16);
      if (dib.Retorna_Bits_Pixel() != 16 || dib.Formato_16() != 565) return 0;
    }
    TRasterizadorIG fuente;
    if (!Como_Fuente(dib, fuente)) return 0;
    const uint8_t* mascara =
        dib.Retorna_Tamanyo_Mascara() * 2 >= dib.Retorna_Tamanyo_Bits() ? dib.Retorna_Mascara() : nullptr;
    const int r = Rasterizador->Pinta_Dib_Transformado(destino, origen, fuente, *opciones->Transformacion, mascara,
                                                       opciones->Piramide);
    fuente.Libera_Buffer();
    return r;
  }
  // Without a rasteriser or a transformation the zone is copied plainly.
  return Pinta_Dib(destino, origen, dib, plat::kSrcCopy);
}

// Copies from the buffer's top-left corner at its own size; the destination rectangle sets how
// much is taken.
int IDC::Pinta_Buffer(TBufferIG& buffer, const TRectIG& destino) {
  const bool ok = plat::gdi().bit_blt(DC_Actual, destino.left, destino.top, destino.Ancho(), destino.Alto(),
                                      buffer.Retorna_DC(), 0, 0, plat::kSrcCopy);
  if (!ok) ++Fallos_Pinta_Buffer;
  return ok ? 1 : 0;
}

int IDC::Pinta_Buffer_En_Su_Rect(TBufferIG& buffer) { return Pinta_Buffer(buffer, buffer.Retorna_Rect()); }

int IDC::Pinta_Buffer_Desde(const TRectIG& destino, TBufferIG& buffer, const TPuntoIG& origen) {
  const bool ok = plat::gdi().bit_blt(DC_Actual, destino.left, destino.top, destino.Ancho(), destino.Alto(),
                                      buffer.Retorna_DC(), origen.x, origen.y, plat::kSrcCopy);
  Exito_Pinta_Buffer_Desde = ok;
  return ok ? 1 : 0;
}

// ---- Buffers and queries

TPuntoIG* IDC::Retorna_Buffer_Puntos(int n) {
  if (!Buffer_Puntos || Capacidad_Puntos < n) {
    Buffer_Puntos.reset();
    // Ten spare places let slightly larger requests reuse the buffer: asking for 50 allocates 60.
    Capacidad_Puntos = std::max(n, 0) + 10;
    Buffer_Puntos = std::make_unique<TPuntoIG[]>(static_cast<size_t>(Capacidad_Puntos));
  }
  return Buffer_Puntos.get();
}

uint8_t* IDC::Retorna_Buffer_Bytes(int n) {
  if (!Buffer_Bytes || Capacidad_Bytes < n) {
    Buffer_Bytes.reset();
    Capacidad_Bytes = std::max(n, 0) + 10;
    Buffer_Bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(Capacidad_Bytes));
  }
  return Buffer_Bytes.get();
}

vector3D* IDC::Retorna_Buffer_Vector3D(int n) {
  if (!Buffer_Vector3D || Capacidad_Vector3D < n) {
    Buffer_Vector3D.reset();
    Capacidad_Vector3D = std::max(n, 0) + 10;
    Buffer_Vector3D = std::make_unique<vector3D[]>(static_cast<size_t>(Capacidad_Vector3D));
    // Zeroed only when newly allocated; a reused buffer still holds the values of its last use.
    for (int i = 0; i < Capacidad_Vector3D; ++i) Buffer_Vector3D[static_cast<size_t>(i)] = vector3D(0, 0, 0);
  }
  return Buffer_Vector3D.get();
}

bool IDC::Es_Impresora() {
  return plat::gdi().device_caps(DC_Actual, plat::kCapTechnology) == plat::kTechRasterPrinter;
}

// Averages the horizontal and vertical dots per inch and multiplies by the inches in a millimetre:
// 96 dots per inch give about 3.78 pixels.
double IDC::Pixeles_Por_Milimetro() {
  const int ppp =
      (plat::gdi().device_caps(DC_Actual, plat::kCapLogPixelsX) + plat::gdi().device_caps(DC_Actual, plat::kCapLogPixelsY)) /
      2;
  return ppp * 0.0393700787;
}

// ---- Style names and window helpers

void Nombres_Estilos_Linea(Vector<DString>& lista) {
  // The position of a name is its style number, so the order must match the numbers tested in
  // Pinta_Polilinea_Estilo: DOUBLE is 6, RAIL 9 and LINE WALL 11.
  lista.Vacia();
  for (const char* n : {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT", "NULL", "DOUBLE", "DOUBLE FAT",
                        "DOUBLE ALTERNATE", "RAIL", "DOUBLE RAIL", "LINE WALL", "DOBLE BRIDGE"})
    lista.Inserta(DString(n));
}

void Nombres_Estilos_Brocha(Vector<DString>& lista) {
  // Positions match the styles of TBrochaIG: 0 solid, 1 the null brush.
  lista.Vacia();
  lista.Inserta(DString("bsSolid"));
  lista.Inserta(DString("bsClear"));
}

bool Muestra_Item_Dialogo(void* dialogo, int item, bool mostrar) {
  return plat::gdi().show_dialog_item(dialogo, item, mostrar);
}

bool Envia_Mensaje_Ventana(const THandleDC& handle, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  // The message is posted, so a true result means that it was queued and not that the window has
  // handled it.
  return plat::gdi().post_message(handle.Handle, mensaje, wparam, lparam);
}

void Borra_Si_Error(plat::GdiObject* objeto) {
  // Judged by the platform's last error, so it belongs right after the operation in question,
  // before another call changes that value.
  if (objeto && plat::last_error() != 0) plat::gdi().delete_object(objeto);
}
