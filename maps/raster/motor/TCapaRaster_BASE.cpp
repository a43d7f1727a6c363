/*
 * Draws rectangular zones of one pyramid layer, and reads single pixels of it, through cells
 * obtained from the viewer's cache. A zone is split into the cells it touches, and each is looked
 * up, filtered if the viewer has a filter, and copied or painted where its edges map to. While a
 * cell is not loaded, part of a coarser layer's cell stands in for it, then its own bitmap, then
 * the placeholder. The outcome, mean progress and error text go back in the request object.
 * Prepara_Dib must run before a cell's data lock is taken, since it takes that lock itself.
 */
#include "maps/raster/motor/TCapaRaster_BASE.h"

#include <algorithm>

#include "base/geometria/TMatriz3.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Reporta_Error.h"
#include "graphics/IDC.h"
#include "graphics/TFiltroDib.h"
#include "graphics/TRecta.h"
#include "maps/raster/motor/TCacheCeldas_BASE.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_BASE.h"

namespace {

std::atomic<uint32_t> Contador_Capas{0};

// The sign of a bitmap's height gives its row order, negative meaning top-down, so sizes are
// worked out from the absolute value.
int32_t Alto_Absoluto(const TDibIG& dib) {
  const int32_t h = dib.Retorna_Alto();
  return h < 0 ? -h : h;
}

// Translation, then scaling: a cell's placement in full-resolution pixels.
TMatriz3 Colocacion(const TMatriz3& base, double escala, double x, double y) {
  TMatriz3 e, t;
  e.Escala(escala);
  t.Traslacion(vector2D(x, y));
  // The order matters: the translation is in layer pixels and must be scaled too. With scale 2 and
  // a cell starting at x 256, the cell's pixel 10 lands at (10 + 256) * 2 = 532 before the base
  // matrix applies.
  return base * e * t;
}

}  // namespace

// What the cells of one Lee_Zona call share: the fixed mapping from layer pixels to the
// destination, and the running progress totals that become the request's mean.
struct TCapaRaster_BASE::TContextoDibujo {
  TRectIG zona;
  TRectIG destino;
  TRecta mapa_x, mapa_y;
  bool corta_bordes = false;
  TRectIG limites;
  double suma_progreso = 0.0;
  int32_t celdas = 0;
  TMonitorProc* monitor = nullptr;
  // Lent to the cell lookups, so that a load inside neither advances nor
  // obeys the caller's monitor.
  TMonitorProc privado;
  TParamsZona* params = nullptr;
  TVisorLurmaGPSFormat_BASE* visor = nullptr;
};

// The number is new for each layer, so a cache that keys its cells by it cannot mistake a new
// layer for a freed one at the same address. The cache pointer is taken here once, which lets the
// layer empty itself after the viewer has been detached.
TCapaRaster_BASE::TCapaRaster_BASE(TVisorLurmaGPSFormat_BASE* visor)
    : serie(++Contador_Capas), visor_(visor), cache_(visor ? visor->Cache() : nullptr) {
  TCapaRaster_BASE::Vacia();
}

// The call is qualified because a derived override cannot run once its part of the object is gone.
TCapaRaster_BASE::~TCapaRaster_BASE() { TCapaRaster_BASE::Vacia(); }

void TCapaRaster_BASE::Vacia() {
  ancho = alto = -1;
  columnas = filas = 0;
  nivel = factor = 0.0;
  offset_cabecera = offset_tabla = 0;
  if (!cache_) return;
  // Nothing may escape from here: the destructor calls this method, and an exception leaving a
  // destructor ends the program.
  try {
    cache_->VaciaCapa(this);
  } catch (...) {
    Reporta_Error(1212, "TCapaRaster_BASE::Vacia() undef error in mapa->CacheCeldas->VaciaCapa ", 0);
  }
}

void TCapaRaster_BASE::Desliga_Visor() {
  // A loader that uses the viewer holds this lock, so the store waits for it; one that takes the
  // lock later reads null and must stop there, as Prepara_Dib does.
  TBloqueo bloqueo(bloqueo_visor_);
  visor_.store(nullptr, std::memory_order_release);
}

bool TCapaRaster_BASE::Lee_Zona(const TRectReal& zona, const TRectIG& destino, TParamsZona& params) {
  TVisorLurmaGPSFormat_BASE* visor = Visor();
  if (!visor || !cache_) return false;
  const int32_t cw = visor->Ancho_Celda(), ch = visor->Alto_Celda();
  if (cw < 1 || ch < 1) return false;
  const int32_t l = static_cast<int32_t>(zona.x_min), r = static_cast<int32_t>(zona.x_max);
  const int32_t t = static_cast<int32_t>(zona.y_min), b = static_cast<int32_t>(zona.y_max);
  int32_t c0 = static_cast<int32_t>(l / static_cast<double>(cw));
  // The added tenth makes the last column generous: with cells of 256, a right edge of 230 gives
  // column 0, while 240 gives 0.94 + 0.1 and so column 1. A surplus cell does no harm, because
  // Pinta_Celda skips cells that do not meet the zone.
  int32_t c1 = static_cast<int32_t>(r / static_cast<double>(cw) + 0.0999999);
  int32_t k0 = static_cast<int32_t>(t / static_cast<double>(ch));
  int32_t k1 = static_cast<int32_t>(b / static_cast<double>(ch) + 0.0999999);
  c0 = std::max(c0, 0);
  k0 = std::max(k0, 0);
  c1 = std::min(c1, columnas - 1);
  k1 = std::min(k1, filas - 1);
  // Counted in 64 bits so that the product cannot overflow before the limit is tested. A zone
  // outside the layer gives 0 cells, and the loops then do nothing.
  const int64_t n = c1 < c0 || k1 < k0 ? 0 : (int64_t{c1} - c0 + 1) * (int64_t{k1} - k0 + 1);
  if (n > 1024) return false;

  TContextoDibujo ctx;
  ctx.zona = TRectIG(l, t, r, b);
  ctx.destino = destino;
  ctx.mapa_x.Calcula(l, r, destino.left, destino.right);
  ctx.mapa_y.Calcula(t, b, destino.top, destino.bottom);
  TMonitorProc propio;
  ctx.monitor = params.monitor ? params.monitor : &propio;
  ctx.monitor->Inicia(static_cast<int32_t>(n));
  ctx.corta_bordes = visor->Corta_Bordes();
  ctx.limites = TRectIG(0, 0, ancho, alto < 0 ? -alto : alto);
  ctx.params = &params;
  ctx.visor = visor;
  for (int32_t k = k0; k <= k1; ++k)
    for (int32_t c = c0; c <= c1; ++c) Pinta_Celda(c, k, ctx);
  // Only cells that met the zone count. Three loaded cells and one that could not be had give (3 *
  // 1.0 + 0.02) / 4 = 0.755; with no cells the zone counts as complete.
  params.progreso_medio = ctx.celdas ? ctx.suma_progreso / ctx.celdas : 1.0;
  params.escala_informada = visor->Escala_Informada();
  return params.resultado != 0;
}

bool TCapaRaster_BASE::Pinta_Celda(int32_t c, int32_t k, TContextoDibujo& ctx) {
  TParamsZona& params = *ctx.params;
  TVisorLurmaGPSFormat_BASE& visor = *ctx.visor;
  const int32_t cw = visor.Ancho_Celda(), ch = visor.Alto_Celda();
  const TRectIG rect_celda(c * cw, k * ch, (c + 1) * cw, (k + 1) * ch);
  TRectIG inter;
  bool ok = true;
  if (rect_celda.Interseccion(ctx.zona, inter)) {
    const TRectIG origen(inter.left - c * cw, inter.top - k * ch, inter.right - c * cw, inter.bottom - k * ch);
    // Edges are mapped, not sizes, so neighbouring cells evaluate the same shared edge and meet
    // without a gap or overlap. With zone 100 to 600 drawn onto 0 to 250, the edge at 256 becomes
    // 78 for both cells.
    const TRectIG destino(static_cast<int32_t>(ctx.mapa_x.Evalua(inter.left)),
                          static_cast<int32_t>(ctx.mapa_y.Evalua(inter.top)),
                          static_cast<int32_t>(ctx.mapa_x.Evalua(inter.right)),
                          static_cast<int32_t>(ctx.mapa_y.Evalua(inter.bottom)));
    int32_t ancho_pintado = cw, alto_pintado = ch;
    TRectIG solape;
    // A cell at the layer's border is measured only up to that border: in a layer 1000 wide with
    // cells of 256, column 3 starts at 768 and counts as 232 wide. Lee_Zona_Ex scales the source
    // rectangle by this size.
    if (ctx.corta_bordes && rect_celda.Interseccion(ctx.limites, solape)) {
      ancho_pintado = solape.Ancho();
      alto_pintado = solape.Alto();
    }
    TMatriz3 transformacion;
    const TMatriz3* con_transformacion = nullptr;
    if (params.transformacion_celda) {
      transformacion = Colocacion(*params.transformacion_celda, factor, c * cw, k * ch);
      con_transformacion = &transformacion;
    }

    TMonitorProc& privado = ctx.privado;
    TMonitorProc* monitor = params.monitor;
    params.monitor = &privado;
    TBlockerCelda guarda;
    TCeldaRaster_BASE* celda = cache_->Busca_o_Crea(this, k, c, params, guarda);
    params.monitor = monitor;

    double progreso = 1.0;
    DString texto;
    const bool con_filtro = visor.Filtro() != nullptr;
    TDibIGformat& placeholder = TVisorLurmaGPSFormat_BASE::Placeholder();
    if (celda && celda->Cargada()) {
      const bool reconstruido = celda->Prepara_Dib(false, &privado);
      // Held until the drawing is over, so that a loader's Pon_Bitmap cannot swap the pixels while
      // they are read.
      TBloqueo bloqueo(celda->Bloqueo_Datos());
      TDibIG* dib = celda->Dib_A_Pintar(con_filtro, reconstruido);
      if (dib && !dib->Esta_Vacio())
        ok = Lee_Zona_Ex(*dib, origen, destino, ctx.destino, progreso, params, texto, !con_transformacion, ancho_pintado,
                         alto_pintado, con_transformacion);
      else
        ok = Lee_Zona_Ex(placeholder, origen, destino, ctx.destino, progreso, params, texto, true, ancho_pintado, alto_pintado,
                         con_transformacion);
      celda->Actualiza_Tamanyo();
    } else {
      if (celda) {
        celda->Progreso_Carga(progreso, texto);
      } else {
        progreso = 0.02;
      }
      TBlockerCelda guarda_antecesor;
      int32_t f = 1;
      TCeldaRaster_BASE* antecesor = Busca_Antecesor(k, c, params, guarda_antecesor, f);
      bool pintada = false;
      if (antecesor) {
        std::shared_ptr<TCapaRaster_BASE> capa_antecesor = antecesor->Capa();
        const bool reconstruido = antecesor->Prepara_Dib(false, &privado);
        TBloqueo bloqueo(antecesor->Bloqueo_Datos());
        TDibIG* dib = antecesor->Dib_A_Pintar(con_filtro, reconstruido);
        if (dib && !dib->Esta_Vacio()) {
          pintada = true;
          // The part of the coarser cell that covers this cell; its size
          // rounded up so that the whole cell is covered, never past it.
          const int32_t px = (c % f) * cw / f, py = (k % f) * ch / f;
          // For column 5 at factor 4 with cells of 256, the coarser cell is column 1 and this
          // cell's part of it starts at 64. A piece 101 wide needs (101 + 3) / 4 = 26 coarse
          // pixels.
          const int32_t w = (origen.Ancho() + f - 1) / f, h = (origen.Alto() + f - 1) / f;
          // For blending without a matrix, this cell's part is first cut out into a 16-bit bitmap
          // with the same row order, so the source rectangle below no longer includes px and py.
          // If the factor exceeds the cell size the part would be 0 pixels wide, and the next
          // substitute is used instead.
          if (params.mezcla && !con_transformacion) {
            TDibIG copia;
            const int32_t tw = cw / f, th = ch / f;
            if (tw > 0 && th > 0 && copia.Crea(tw, dib->Retorna_Alto() < 0 ? -th : th, 16) &&
                copia.Copia_Zona_Escalada(TRectIG(0, 0, tw, th), TRectIG(px, py, px + tw, py + th), *dib)) {
              TRectIG parte(origen.left / f, origen.top / f, 0, 0);
              parte.right = std::min(parte.left + w, tw);
              parte.bottom = std::min(parte.top + h, th);
              ok = Lee_Zona_Ex(copia, parte, destino, ctx.destino, progreso, params, texto, false, ancho_pintado, alto_pintado,
                               nullptr);
            } else {
              pintada = false;
            }
          } else {
            TRectIG parte(px + origen.left / f, py + origen.top / f, 0, 0);
            parte.right = std::min(parte.left + w, std::min(cw, dib->Retorna_Ancho()));
            parte.bottom = std::min(parte.top + h, std::min(ch, Alto_Absoluto(*dib)));
            TMatriz3 transformacion_antecesor;
            const TMatriz3* t = con_transformacion;
            if (con_transformacion && params.mezcla && capa_antecesor) {
              // The source pixels belong to the coarser cell, so they are placed by that cell's
              // own column and row and by its layer's scale, f times this one's.
              transformacion_antecesor = Colocacion(*params.transformacion_celda, f * factor,
                                                    antecesor->Columna() * cw, antecesor->Fila() * ch);
              t = &transformacion_antecesor;
              parte = TRectIG(parte.left, parte.top, parte.right, parte.bottom);
            }
            // With clipped borders the painted size is that of this cell, not of the coarser one,
            // so it cannot serve to scale the coarser cell's rectangle.
            const bool reescala = !ctx.corta_bordes && !(params.mezcla && con_transformacion);
            ok = Lee_Zona_Ex(*dib, parte, destino, ctx.destino, progreso, params, texto, reescala, ancho_pintado, alto_pintado, t);
          }
          antecesor->Actualiza_Tamanyo();
        }
      }
      // The coarser cell's lock has been released by now, so taking this cell's lock keeps to one
      // cell lock at a time.
      if (!pintada) {
        bool propio = false;
        if (celda) {
          TBloqueo bloqueo(celda->Bloqueo_Datos());
          if (!celda->Bitmap().Esta_Vacio()) {
            propio = true;
            ok = Lee_Zona_Ex(celda->Bitmap(), origen, destino, ctx.destino, progreso, params, texto, !con_transformacion,
                             ancho_pintado, alto_pintado, con_transformacion);
          }
        }
        if (!propio && !con_transformacion)
          ok = Lee_Zona_Ex(placeholder, origen, destino, ctx.destino, progreso, params, texto, true, ancho_pintado, alto_pintado,
                           nullptr);
      }
    }
    ctx.suma_progreso += progreso;
    ++ctx.celdas;
  }
  // Cells skipped for not meeting the zone advance the monitor too, since Lee_Zona included them
  // in the total it announced.
  if (params.monitor) {
    params.monitor->Avanza(1);
    if (params.monitor->Cancelado()) {
      params.error = "Canceled!";
      return false;
    }
  }
  return ok;
}

// Walks the coarser layers from the nearest up, doubling the factor at each step, so the first hit
// is the sharpest substitute. The cache lock covers the whole walk but is released before the
// request below, which may start a load. The factor means something only when a cell is returned.
TCeldaRaster_BASE* TCapaRaster_BASE::Busca_Antecesor(int32_t fila, int32_t columna, TParamsZona& params,
                                                     TBlockerCelda& guarda, int32_t& f) {
  {
    TBloqueo bloqueo(cache_->Bloqueo());
    f = 2;
    for (TCapaRaster_BASE* capa = mas_basta; capa; capa = capa->mas_basta, f *= 2) {
      TCeldaRaster_BASE* celda = cache_->Busca(capa, fila / f, columna / f, guarda);
      if (celda && celda->Tiene_Pixeles()) return celda;
      // The guard is emptied before it is offered again, because one that still holds a cell
      // reports error 1211 when given another.
      guarda.Libera();
    }
  }
  // Nothing coarser is ready: the cell three layers up is asked for, so
  // that later drawings have a substitute.
  TCapaRaster_BASE* tres = mas_basta && mas_basta->mas_basta ? mas_basta->mas_basta->mas_basta : nullptr;
  if (tres) {
    f = 8;
    TCeldaRaster_BASE* celda = cache_->Busca_o_Crea(tres, fila / 8, columna / 8, params, guarda);
    if (celda && celda->Tiene_Pixeles()) return celda;
    guarda.Libera();
  }
  return nullptr;
}

bool TCapaRaster_BASE::Lee_Zona_Ex(TDibIG& dib, TRectIG origen, const TRectIG& destino,
                                   const TRectIG& destino_zona, double progreso, TParamsZona& params, const DString& texto, bool reescala, int32_t ancho_pintado,
                                   int32_t alto_pintado, const TMatriz3* transformacion) {
  TVisorLurmaGPSFormat_BASE* visor = Visor();
  if (!visor) return false;
  // Brings a rectangle given in cell pixels to the bitmap's real size: for a bitmap 128 wide
  // standing for 256 pixels, 64 to 192 becomes 32 to 96.
  if (reescala && ancho_pintado > 0 && alto_pintado > 0 && !dib.Esta_Vacio()) {
    const double ex = static_cast<double>(dib.Retorna_Ancho()) / ancho_pintado;
    const double ey = static_cast<double>(Alto_Absoluto(dib)) / alto_pintado;
    origen.left = static_cast<int32_t>(origen.left * ex);
    origen.right = static_cast<int32_t>(origen.right * ex);
    origen.top = static_cast<int32_t>(origen.top * ey);
    origen.bottom = static_cast<int32_t>(origen.bottom * ey);
  }
  // Having nothing to copy is not a failure, but the request's result stays as it was. A one-pixel
  // piece can shrink to nothing in the scaling above and end here.
  if (origen.Ancho() < 1 || origen.Alto() < 1 || dib.Esta_Vacio()) return true;
  if (params.idc) {
    TRectIG s = origen;
    if (visor->Alto() > 0) s.Invierte_Vertical(Alto_Absoluto(dib));
    TParamPintaDibIG opciones;
    if (params.mezcla)
      opciones.Modo = params.color_transparente ? 33 : 32;
    else if (params.color_transparente)
      opciones.Modo = 1;
    if (params.color_transparente) opciones.Transparente = *params.color_transparente;
    opciones.Transformacion = transformacion;
    params.idc->Pinta_Dib_Zona(destino, s, dib, &opciones);
    // From here on the request counts as drawn on the device, and the bitmap branch below is
    // skipped even if the request has a bitmap as well.
    params.resultado = 2;
    if ((progreso < 0.99 || !texto.Es_Vacia()) && params.muestra_carga)
      Pinta_Barra_Carga(visor->Barras_Progreso(), *params.idc, destino, progreso, texto);
  }
  if (params.dib && params.resultado != 2) {
    if (params.dib->Esta_Vacio()) {
      // Made to the whole zone's destination, not only this cell's part.
      int32_t bits = visor->Retorna_Bits_Pixel();
      int32_t colores = visor->Colores();
      const uint32_t* paleta = visor->Paleta();
      // Without a palette, depths under 16 become 24, and 24 becomes 16 further down, so a 24-bit
      // viewer gets a 16-bit bitmap. A filter that states its own depth overrides this choice.
      if (bits < 16 && !(colores > 0 && paleta)) bits = 24;
      if (visor->Filtro() && visor->Filtro()->Bits_Resultado() >= 1) {
        bits = visor->Filtro()->Bits_Resultado();
        if (bits == 16) colores = 565;
      }
      if (bits == 24) bits = 16;
      const int32_t ancho = std::max(destino.right, destino_zona.right);
      const int32_t alto_abs = std::max(destino.bottom, destino_zona.bottom);
      const int32_t alto = visor->Filas_Arriba_Abajo() ? -alto_abs : alto_abs;
      if (!params.dib->Crea(ancho, alto, bits, bits <= 8 ? colores : 0, bits <= 8 ? paleta : nullptr)) {
        params.error = "Error creating dib TCapaRaster_BASE::Lee_Zona_Ex, ";
        params.error += "dw=";
        params.error += DString(std::to_string(ancho).c_str());
        params.error += " dh=";
        params.error += DString(std::to_string(alto).c_str());
        return false;
      }
    }
    // Both rectangles are in rows from the top; the copy works on rows as
    // stored, so a bottom-up bitmap's rectangle is turned over, and a cell
    // stored the other way round from the destination is turned first.
    const TDibIG* fuente = &dib;
    TDibIG vuelta;
    if ((dib.Retorna_Alto() < 0) != (params.dib->Retorna_Alto() < 0)) {
      vuelta.Copia(dib);
      vuelta.Orienta_Filas(params.dib->Retorna_Alto() > 0);
      fuente = &vuelta;
    }
    TRectIG hacia = destino;
    if (params.dib->Retorna_Alto() > 0) {
      origen.Invierte_Vertical(Alto_Absoluto(*fuente));
      hacia.Invierte_Vertical(Alto_Absoluto(*params.dib));
    }
    params.dib->Copia_Zona_Escalada(hacia, origen, *fuente);
    params.resultado = 1;
  }
  return true;
}

bool TCapaRaster_BASE::Color_Pixel(TColorIG& color, int32_t x, int32_t y) {
  color = TColorIG(0, 0, 0);
  TVisorLurmaGPSFormat_BASE* visor = Visor();
  if (!visor || !cache_ || x < 0 || y < 0) return false;
  const int32_t cw = visor->Ancho_Celda(), ch = visor->Alto_Celda();
  TParamsZona params;
  // Asks for the cell to be ready on return, because the caller wants one colour now and gets no
  // second drawing.
  params.multithread = false;
  TBlockerCelda guarda;
  TCeldaRaster_BASE* celda = cache_->Busca_o_Crea(this, y / ch, x / cw, params, guarda);
  if (!celda) return false;
  const bool reconstruido = celda->Prepara_Dib(false, nullptr);
  TBloqueo bloqueo(celda->Bloqueo_Datos());
  TDibIG* dib = celda->Dib_A_Pintar(visor->Filtro() != nullptr, reconstruido);
  if (!dib) return false;
  // What is read is the image as painted, filtered if there is a filter. With cells of 256, x 300
  // is pixel 44 of column 1.
  color = dib->Retorna_Color(x - (x / cw) * cw, y - (y / ch) * ch);
  return true;
}

uint32_t TCapaRaster_BASE::Valor_Pixel(int32_t x, int32_t y) {
  TVisorLurmaGPSFormat_BASE* visor = Visor();
  if (!visor || !cache_ || x < 0 || y < 0) return 0;
  const int32_t cw = visor->Ancho_Celda(), ch = visor->Alto_Celda();
  TParamsZona params;
  TBlockerCelda guarda;
  TCeldaRaster_BASE* celda = cache_->Busca_o_Crea(this, y / ch, x / cw, params, guarda);
  if (!celda) return 0;
  // No Prepara_Dib here: the value comes from the cell's unfiltered bitmap, whatever filter the
  // viewer has.
  TBloqueo bloqueo(celda->Bloqueo_Datos());
  return celda->Bitmap().Retorna_Indice_Pixel(x - (x / cw) * cw, y - (y / ch) * ch);
}

void Pinta_Barra_Carga(bool barras, IDC& idc, const TRectIG& destino, double progreso, const DString& texto) {
  const int32_t cx = (destino.left + destino.right) / 2, cy = (destino.top + destino.bottom) / 2;
  // For a destination from 0 to 256 the centre is 128, h is 128 and q is 64: the black line runs
  // from 64 to 192, and at progress 0.5 the red one from 64 to 128.
  const int32_t h = destino.Ancho() / 2, q = h / 2;
  if (barras) {
    idc.Asigna_Lapiz(TColorIG(0, 0, 0), 6);
    idc.Pinta_Linea(TPuntoIG(cx - q, cy), TPuntoIG(cx + q, cy));
    idc.Asigna_Lapiz(TColorIG(255, 0, 0), 4);
    idc.Pinta_Linea(TPuntoIG(cx - q, cy), TPuntoIG(static_cast<int32_t>(h * progreso + cx - q), cy));
  }
  if (!texto.Es_Vacia()) idc.Pinta_Texto_XY(cx - q, cy - 20, texto.Cadena());
}
