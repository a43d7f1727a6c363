// Painting the map view: the document and the fleet, then the application's
// marks and texts on top (edited and selected elements, the map cursor, the
// label of a tapped point, the stylus-mode text, the top map's name and the
// zoom percentage, the header band) and the overview picture.
//
// Sizes are pixels at 96 dpi times the view's integer dots-per-inch factor.
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/movil/TControlFlota.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "maps/raster/catalogo/TCjtoCharts.h"
#include "platform/system/clock.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TRuta.h"

namespace {

// Compared in Pinta_Con_Capas with the time of a full paint: 0.6 seconds sets Vista_Lenta but not
// Pintado_Lento.
constexpr double kSegundosPintadoLento = 0.8;
constexpr double kSegundosVistaLenta = 0.5;
constexpr uint32_t kFondoNombreMapa = 0x8CFFFF, kFondoZoom = 0x555500, kColorCabecera = 0xFFCC99;
constexpr int kLadoEtiqueta = 300;
constexpr int kOpacidadEtiqueta = 128;

bool Vision_Nocturna() { return Config_Global && Config_Global->Windows_Vision_Nocturna.Valor(); }
// False while there is no configuration, so Coloca_Miniatura can read Config_Global once this has
// returned true.
bool Ver_Miniatura() { return Config_Global && Config_Global->Vistas_Ver_Mapa_Miniatura.Valor(); }

// A text drawn in a box that is filled first, at the box's bottom.
void Texto_En_Caja(IDC_LurmaGPS& v, const char* texto, const TRectIG& caja, TColorIG tinta, TColorIG fondo,
                   uint32_t alineacion) {
  v.Asigna_Lapiz(fondo, 1);
  v.Asigna_Brocha(fondo);
  v.Pinta_Rectangulo(caja);
  v.Asigna_Color_Texto(tinta);
  v.Asigna_Color_Fondo(fondo);
  v.Asigna_Modo_Fondo(plat::kOpaque);
  // A copy, because the text call may write to its rectangle, as the measuring in Pinta_Etiqueta
  // relies on.
  TRectIG r = caja;
  v.Pinta_Texto_Rect(texto, r, alineacion | plat::kDtBottom | plat::kDtSingleLine | plat::kDtNoPrefix);
}

}  // namespace

void TVisor_LurmaGPSPocket::Pinta_Vista(IDC* /*dispositivo*/) {
  // Set before the layers, since Pinta_Con_Capas leaves out the fleet and the stylus text until it
  // is true.
  Vista_Pintada = true;
  Pinta_Con_Capas(&Vista, false);
  if (Datos) {
    // Pinta_Con_Capas catches its own exceptions; this block does the same for the marks, so that
    // the header and the overview are still painted after a failure.
    try {
      Pinta_Marcas_Edicion();
    } catch (...) {
      Registra_Fallo_Pintado();
    }
  }
  Pinta_Cabecera();
  Pinta_Miniatura();
}

void TVisor_LurmaGPSPocket::Pinta_Marcas_Edicion() {
  IDC_LurmaGPS& v = Vista;
  // The pointer is looked up in the document before it is used, so an element that has been closed
  // is forgotten instead of painted.
  if (Elemento_Editado && !Datos->Contiene_Elemento(Elemento_Editado)) Elemento_Editado = nullptr;
  if (TElementoGPS* e = Elemento_Editado) {
    // A route shows its selection at the edited index. A track is painted here only in LAPIZ_EDITA
    // mode, other types in every mode.
    if (auto* ruta = e->Tipo == ELEMENTO_RUTA ? dynamic_cast<TRuta*>(e) : nullptr)
      ruta->Pinta_Seleccion(&v, static_cast<int>(Indice_Edicion));
    else if (e->Tipo != ELEMENTO_TRACK || Modo_Lapiz == LAPIZ_EDITA)
      e->Pinta(&v, 1, Indice_Edicion);
  }
  if (Elemento_Seleccionado && !Datos->Contiene_Elemento(Elemento_Seleccionado)) Elemento_Seleccionado = nullptr;
  if (Elemento_Seleccionado && Elemento_Seleccionado->Tipo == ELEMENTO_MAPA)
    Elemento_Seleccionado->Pinta(&v, 2, Indice_Punto_Seleccionado);
  if (Cursor && Cursor->Activo) Cursor->Pinta(&v);
  if (!v.idc_zoom) v.idc_zoom = &v;
  v.Pinta_Rect_Zoom(Vision_Nocturna() ? TColorIG::Blanco() : TColorIG::Negro());
  if (!Texto_Etiqueta.Es_Vacia()) Pinta_Etiqueta();
  if (Elemento_Arrastrado) Elemento_Arrastrado->Pinta_Marca(&v, Punto_Arrastre, Indice_Punto_Arrastrado);
}

// Paints both the main view and the overview picture; with miniatura true the texts, the fleet and
// the scale are left out. Exceptions end here, so callers can go on to restore their state.
void TVisor_LurmaGPSPocket::Pinta_Con_Capas(IDC_LurmaGPS* vista, bool miniatura) {
  if (!vista) return;
  const uint32_t inicio = plat::clock().tick_ms();
  TCursorEspera espera(false);
  try {
    // The length of this paint is not known yet, so the wait cursor depends on how long the last
    // full one took.
    if (Pintado_Lento && !vista->dibujo_rapido) espera.Pon_Cursor_Espera();
    if (Datos) Datos->Pinta_Documento(vista, miniatura);
    if (Punto_Marcado.Tiene_Posicion()) {
      TPuntoIG p;
      if (vista->Coord_a_Pixel(Punto_Marcado, p)) {
        vista->Asigna_Lapiz(TColorIG::Rojo(), 2);
        vista->Pinta_Cruz(p, 10);
      }
    }
    if (!miniatura) {
      if (Datos && !Vista_Vacia() && Actividad_Reciente) {
        // The zoom box first: the map name keeps to the room left of it.
        Pinta_Nombre_Mapa(*vista, Pinta_Zoom(*vista));
        if (Pantalla_Completa) Pinta_Aviso_Pantalla_Completa(*vista);
      }
      if (Vista_Pintada && Datos) {
        if (Modo_Lapiz != LAPIZ_MARCA) Datos->Flota.Pinta(vista);
        Pinta_Estado_Lapiz(*vista);
      }
      Pinta_Escala(vista, true);
    }
  } catch (...) {
    Registra_Fallo_Pintado();
  }
  // The unsigned 32-bit difference stays right when the tick count wraps: from 4294967000 to 704
  // is 1000 ms, or 1.0 seconds.
  const double segundos = static_cast<uint32_t>(plat::clock().tick_ms() - inicio) / 1000.0;
  Tiempo_Pintado = segundos;
  Segundos_Fin_Pintado = plat::clock().tick_ms() / 1000.0;
  // A fast drawing tells nothing about the cost of a full one, so it leaves both flags as they
  // were.
  if (!vista->dibujo_rapido) {
    Pintado_Lento = segundos > kSegundosPintadoLento;
    Vista_Lenta = segundos > kSegundosVistaLenta;
  }
}

void TVisor_LurmaGPSPocket::Registra_Fallo_Pintado() {
  // Logs the first failure only; a fault that came back with every repaint would otherwise fill
  // the log.
  if (Fallo_Pintado) return;
  Fallo_Pintado = true;
  Registra_Global("Exception in TVisor_LurmaGPSPocket::Pinta_Con_Capas");
}

// limite is the left edge of the zoom box, as returned by Pinta_Zoom. Datos must exist, which the
// caller checks.
void TVisor_LurmaGPSPocket::Pinta_Nombre_Mapa(IDC_LurmaGPS& v, int limite) {
  DString nombre;
  Datos->Cjto_Mapas.Nombre_Ultimo_Mapa(nombre);
  if (nombre.Es_Vacia() || nombre.Compara(Idioma_Mapas.Texto(143)) == 0) return;
  const int d = v.Multiplicador;
  const TRectIG cliente = v.Retorna_Rect();
  DString texto = " ";
  texto += nombre;
  texto += " ";
  v.Crea_Font("Arial", 12 * d);
  const TTamanyoIG t = v.Retorna_Tamanyo_Texto(texto.Cadena());
  // At its place unless its box with the slanted ends would reach the zoom
  // box; then left of it.
  const int x = std::max(cliente.left + t.cy, std::min(cliente.left + static_cast<int>(0.38 * cliente.Ancho()),
                                                       limite - d - t.cy - t.cx));
  // Each slanted end is as wide as the text is high. With a view 480 wide from 0, d = 1, limite
  // 415 and text 14 high, a name 100 wide starts at 182. One 300 wide starts at 100 and its right
  // tip reaches 414. One 450 wide starts at 14 and is cut at 400.
  const TRectIG caja(x, cliente.top, std::min(x + t.cx, limite - d - t.cy), cliente.top + t.cy);
  const TColorIG fondo(kFondoNombreMapa);
  v.Asigna_Lapiz(fondo, 1);
  v.Asigna_Brocha(fondo);
  const TPuntoIG izquierda[3] = {{caja.left - t.cy, caja.top}, {caja.left, caja.top}, {caja.left, caja.bottom}};
  const TPuntoIG derecha[3] = {{caja.right, caja.top}, {caja.right + t.cy, caja.top}, {caja.right, caja.bottom}};
  v.Pinta_Poligono(izquierda, 3);
  v.Pinta_Poligono(derecha, 3);
  Texto_En_Caja(v, texto.Cadena(), caja, TColorIG::Negro(), fondo, plat::kDtLeft);
}

// The returned left edge bounds the map name, so this has to be painted before it. A percentage
// that differs from the last one painted appears once in larger bold type; a repaint with the same
// value goes back to the small box. A negative Zoom_Dibujado counts as unchanged.
int TVisor_LurmaGPSPocket::Pinta_Zoom(IDC_LurmaGPS& v) {
  const int d = v.Multiplicador;
  const TRectIG cliente = v.Retorna_Rect();
  const int valor = static_cast<int>(std::lround(Relacion_Escala() * 100.0));
  const bool igual = Zoom_Dibujado < 0 || valor == Zoom_Dibujado;
  DString texto;
  texto.Formatea(" %d%% ", valor);
  if (igual)
    v.Crea_Font("Arial", 13 * d);
  else
    v.Crea_Font("Arial", 16 * d, 700);
  // A value too wide for the box (five characters and more) widens it to
  // the left, its right edge staying where it is.
  const int ancho = v.Retorna_Tamanyo_Texto(texto.Cadena()).cx;
  // With d = 1 and the view's right edge at 480 the box runs from 415 to 447; a text 40 wide moves
  // the left edge to 407.
  const int izquierda = std::min(cliente.right - 65 * d, cliente.right - 33 * d - ancho);
  const TRectIG caja(izquierda, cliente.top, cliente.right - 33 * d, cliente.top + (igual ? 11 : 16) * d);
  Texto_En_Caja(v, texto.Cadena(), caja, TColorIG::Blanco(), TColorIG(kFondoZoom), plat::kDtCenter);
  Zoom_Dibujado = valor;
  return caja.left;
}

void TVisor_LurmaGPSPocket::Pinta_Aviso_Pantalla_Completa(IDC_LurmaGPS& v) {
  // How to leave full screen, at the bottom of the view while the view's
  // texts show after the user's last action.
  const int d = v.Multiplicador;
  const TRectIG cliente = v.Retorna_Rect();
  const char* texto = " Esc: leave full screen ";
  v.Crea_Font("Arial", 12 * d);
  const TTamanyoIG t = v.Retorna_Tamanyo_Texto(texto);
  // Centred by the measured width, so the font has to be set before measuring: a text 200 wide in
  // a view of 480 starts at 140.
  const int x = cliente.left + (cliente.Ancho() - t.cx) / 2;
  const TRectIG caja(x, cliente.bottom - t.cy - 2 * d, x + t.cx, cliente.bottom - 2 * d);
  Texto_En_Caja(v, texto, caja, TColorIG::Blanco(), TColorIG(kFondoZoom), plat::kDtCenter);
}

void TVisor_LurmaGPSPocket::Pinta_Estado_Lapiz(IDC_LurmaGPS& v) {
  DString texto;
  if (Modo_Lapiz == LAPIZ_CREA_BALIZAS) {
    texto = " Creando WPTS ";
  } else if (Modo_Lapiz == LAPIZ_MUEVE || Modo_Lapiz == LAPIZ_EDITA) {
    if (Elemento_Editado && Elemento_Editado->Tipo == ELEMENTO_RUTA) {
      texto = " ";
      texto += Idioma_Rutas.Texto(27);
      texto += " ";
    } else {
      texto = " Editando... ";
    }
  }
  // The other stylus modes leave the text empty, yet the fleet's state below is painted in all of
  // them.
  if (!texto.Es_Vacia()) {
    v.Crea_Font("Arial", 12);
    v.Asigna_Color_Texto(TColorIG::Blanco());
    v.Asigna_Color_Fondo(TColorIG::Verde_Oscuro());
    v.Asigna_Modo_Fondo(plat::kOpaque);
    v.Pinta_Texto_XY(0, 0, texto.Cadena());
  }
  const TRectIG cliente = v.Retorna_Rect();
  Datos->Flota.Pinta_Estado(&v, TRectIG(cliente.right - 36, cliente.top, cliente.right, 42));
}

// Measures the text first, then paints the box, then the text over it. Nothing is shown when the
// point has no pixel or lies outside the view.
void TVisor_LurmaGPSPocket::Pinta_Etiqueta() {
  IDC_LurmaGPS& v = Vista;
  TPuntoIG p;
  if (!v.Coord_a_Pixel(Pos_Etiqueta, p) || !v.Retorna_Rect().Contiene(p)) return;
  if (Config_Global)
    if (TFontIG* fuente = Config_Global->Balizas_Fuente.Retorna_Font()) v.Asigna_Font(*fuente);
  const uint32_t formato = plat::kDtWordBreak | plat::kDtNoPrefix;
  TRectIG medida(p.x, p.y, p.x + kLadoEtiqueta, p.y + kLadoEtiqueta);
  v.Pinta_Texto_Rect(Texto_Etiqueta.Cadena(), medida, formato | plat::kDtCalcRect);
  // A longer text is cut at the square, and so is its box.
  medida.right = std::min(medida.right, p.x + kLadoEtiqueta);
  medida.bottom = std::min(medida.bottom, p.y + kLadoEtiqueta);
  // A text measured as 120 by 40 at (50, 60) gets a box from (48, 59) to (172, 101).
  TRectIG caja(medida.left - 2, medida.top - 1, medida.right + 2, medida.bottom + 1);
  v.Asigna_Brocha(TColorIG::Amarillo());
  v.Pinta_Rect_Transparente(caja, kOpacidadEtiqueta);
  v.Asigna_Color_Texto(TColorIG::Negro());
  v.Asigna_Modo_Fondo(plat::kTransparent);
  // Starts again from the full square, as medida now holds the measured size; the same format
  // makes the lines break as they were measured.
  TRectIG r(p.x, p.y, p.x + kLadoEtiqueta, p.y + kLadoEtiqueta);
  v.Pinta_Texto_Rect(Texto_Etiqueta.Cadena(), r, formato);
}

void TVisor_LurmaGPSPocket::Pinta_Cabecera() {
  IDC_LurmaGPS& v = Vista;
  // Perspectives 0 and 2, or a horizon without height, have no header band.
  if (v.perspectiva == 0 || v.perspectiva == 2 || v.alto_horizonte <= 0) return;
  const TRectIG cliente = v.Retorna_Rect();
  const int fondo = cliente.top + v.alto_horizonte;
  const TColorIG color(kColorCabecera);
  v.Asigna_Lapiz(color, 1);
  v.Asigna_Brocha(color);
  v.Pinta_Rectangulo(TRectIG(cliente.left, cliente.top, cliente.right, fondo));
  // The fade: one line each, the shade falling from 255 by 256 / (lines + 1).
  const int lineas = v.Multiplicador > 1.9 ? 31 : 15;
  const int paso = 256 / (lineas + 1);
  // With 31 lines the step is 8 and the shade ends at 15; with 15 lines the step is 16 and it ends
  // at 31.
  for (int i = 0; i < lineas; ++i) v.Pinta_Tramo_Transparente(cliente.left, fondo + i, cliente.right, 255 - i * paso);
}

// Borrows the main view to paint the whole extent into the overview's buffer, then puts the view
// back. While the setting is off the request stays pending, because the return comes before
// Rehacer_Miniatura is cleared.
void TVisor_LurmaGPSPocket::Pinta_Miniatura() {
  if (!Rehacer_Miniatura || !Ver_Miniatura()) return;
  IDC_VidavaVOR& v = Vista;
  if (Rect_Miniatura.Ancho() < 1 || Rect_Miniatura.Alto() < 1) Coloca_Miniatura();
  const int ancho = Rect_Miniatura.Ancho(), alto = Rect_Miniatura.Alto();
  if (ancho >= 1 && alto >= 1 && Buffer_Miniatura.Crea(ancho, alto, 16)) {
    TVistaIDCgps guardada;
    v.Guarda_Vista_En(guardada);
    // The fixed rectangle is saved apart from the view, since it is replaced below by one of the
    // buffer's size.
    const TRectIG rect_fijo = v.rect_fijo;
    const bool rect_fijo_activo = v.rect_fijo_activo;
    v.Empuja_Buffer(Buffer_Miniatura);
    v.rect_fijo = TRectIG(0, 0, ancho, alto);
    v.rect_fijo_activo = true;
    TRectCoord todo;
    Pon_Rectangulo_Vista(todo, true);
    if (todo.valido) v.Ajusta_A_Rect(todo, true);
    // Kept after the fit and before the main view returns, so Vista_Miniatura matches the picture
    // being painted.
    v.Guarda_Vista_En(Vista_Miniatura);
    Pinta_Con_Capas(&v, true);
    v.Ajusta_Ventana();
    // The main device comes back first, then the fixed rectangle and the saved view; the
    // transformation is calculated last because it has to follow from the restored values.
    v.Recupera_DC();
    v.rect_fijo = rect_fijo;
    v.rect_fijo_activo = rect_fijo_activo;
    v.Recupera_Vista(guardada);
    v.Calcula_Transformacion();
  }
  Rehacer_Miniatura = false;
  Coloca_Miniatura();
}

void TVisor_LurmaGPSPocket::Coloca_Miniatura() {
  // Without an overview window Rect_Miniatura keeps its old value; if that is empty,
  // Pinta_Miniatura paints nothing.
  if (!Ver_Miniatura() || !Ganchos.Existe_Miniatura || !Ganchos.Existe_Miniatura()) return;
  // The two position settings serve as the right and bottom edges of a rectangle from (0, 0), and
  // so as its size.
  TRectIG pedido(0, 0, Config_Global->Vistas_Pos_X_Mapa_Miniatura.Valor(),
                 Config_Global->Vistas_Pos_Y_Mapa_Miniatura.Valor());
  if (Ganchos.Area_Miniatura) Ganchos.Area_Miniatura(pedido);
  Vista.Rect_Miniatura(pedido, Rect_Miniatura, Marco_Miniatura);
  if (Ganchos.Mueve_Miniatura) Ganchos.Mueve_Miniatura(Rect_Miniatura);
}
