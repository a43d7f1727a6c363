// Drawing a track on the map view: the line segment by segment (colour,
// width and style of each), point marks, the highlight of a selected point,
// the rubber band while a point is dragged, and the icons of linked files.
//
// Long tracks stay cheap: points closer than 10 pixels to the previous drawn
// one are skipped (never among the last 20, so that a live end follows the
// position), points outside the view enlarged by 10 pixels are clipped and
// segments whose stored extent is outside the view are not converted. The
// track's drawing index (TIndiceDibujoTrack) lets a frame pass over whole
// blocks of points that are outside or thinned away, and owes the drawing
// marks of the points it passed over until they are read, so a frame costs
// about what it draws, not the track's length (bench/tracks/pinta_grande.cpp).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/Simbolos.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kLote = 1000;        // points per polyline batch
constexpr int kMargen = 10;        // pixels around the view that still count as inside
constexpr int kUmbral = 10;        // thinning distance, pixels (|dx| + |dy|)
constexpr int kFinalSinAclarar = 20;  // the last points of the track are never thinned

}  // namespace

void TVolGPS::Pinta(IDC_LurmaGPS* vista, int flags, int64_t seleccion) {
  if (!vista) return;
  const bool hay_seleccion = seleccion >= 0 && seleccion < Puntos.Numero() && Puntos.Existe(static_cast<int>(seleccion));
  auto circulo = [&](double radio) {
    TPuntoIG p;
    if (!vista->Coord_a_Pixel(Puntos[static_cast<int>(seleccion)].Posicion, p)) return;
    vista->Asigna_Lapiz(TColorIG::Negro(), 1);
    vista->Asigna_Brocha(TColorIG::Negro());
    vista->Pinta_Circulo_Relleno(p, radio);
  };
  if (hay_seleccion && (flags & 2)) circulo(4);
  if (flags & 5) {
    Pinta_Linea((flags & 1) ? 1 : 0, vista, -1, -1, nullptr, true);
    if (hay_seleccion) circulo(2);
  }
}

int TVolGPS::Pinta_Marca(IDC_LurmaGPS* vista, const TPuntoIG& pixel, int64_t indice) {
  const int32_t n = Puntos.Numero();
  if (!vista || indice < 0 || indice >= n) return 0;
  const int i = static_cast<int>(indice);
  vista->Asigna_Lapiz(TColorIG::Negro(), 1);
  TPuntoIG p;
  if (n == 1) {
    if (vista->Coord_a_Pixel(Puntos[0].Posicion, p)) vista->Pinta_Linea(p, pixel);
    return 1;
  }
  if (i > 0 && vista->Coord_a_Pixel(Puntos[i - 1].Posicion, p)) vista->Pinta_Linea(p, pixel);
  if (i < n - 1 && vista->Coord_a_Pixel(Puntos[i + 1].Posicion, p)) vista->Pinta_Linea(pixel, p);
  return 1;
}

void TVolGPS::Pinta_Cuadros(IDC_LurmaGPS* vista, const TPuntoIG* pixeles, int n, const uint8_t* mascara,
                            const TColorIG* colores) {
  if (!vista || !pixeles) return;
  if (!colores) {
    vista->Asigna_Lapiz(TColorIG::Negro(), 1);
    vista->Asigna_Brocha(TColorIG::Negro());
  }
  for (int i = 0; i < n; ++i) {
    if (mascara && !mascara[i]) continue;
    if (colores) {
      vista->Asigna_Lapiz(colores[i], 1);
      vista->Asigna_Brocha(colores[i]);
    }
    vista->Pinta_Rectangulo(TRectIG(pixeles[i].x - 3, pixeles[i].y - 3, pixeles[i].x + 3, pixeles[i].y + 3));
  }
}

void TVolGPS::Pinta_Iconos_Adjuntos(IDC_LurmaGPS* vista, int32_t primero, int32_t ultimo) {
  if (!vista) return;
  const int32_t n = Puntos.Numero();
  if (ultimo >= n) ultimo = n - 1;
  if (primero < 0) primero = 0;
  TBibliotecaSimbolos& biblioteca = Biblioteca_Simbolos();
  for (int32_t i = primero; i <= ultimo; ++i) {
    const TPuntVol& p = Puntos[i];
    if (!p.Ficheros || p.Ficheros->Numero() == 0) continue;
    TFitxCont* icono = p.Ficheros->Busca_Tipo(3);
    TSimboloIG* simbolo = icono ? Busca_o_Carga_Icono(biblioteca, icono->Ruta) : nullptr;
    if (!simbolo || simbolo->Retorna_Ancho() <= 0) simbolo = biblioteca.Icono_Acceso_Directo();
    if (!simbolo || simbolo->Retorna_Ancho() <= 0) continue;
    const int w = simbolo->Retorna_Ancho(), h = simbolo->Retorna_Alto();
    const TRectIG destino(p.Marca_X - w / 2, p.Marca_Y - h / 2, p.Marca_X - w / 2 + w, p.Marca_Y - h / 2 + h);
    vista->Pinta_Simbolo(destino, TRectIG(0, 0, w, h), *simbolo);
    if (icono && !icono->Descripcion.Es_Vacia() && vista->Retorna_Escala() > 0.2) {
      vista->Asigna_Font_Estandar(2);
      vista->Asigna_Modo_Fondo(2);
      vista->Asigna_Color_Fondo(TColorIG::Blanco());
      vista->Asigna_Color_Texto(TColorIG::Negro());
      vista->Pinta_Texto_XY(destino.right + 10, destino.top, icono->Descripcion.Cadena());
    }
  }
}

void TVolGPS::Pinta_Linea(int extra, IDC_LurmaGPS* vista, int32_t primero, int32_t ultimo, const TColorIG* color,
                          bool marcas) {
  if (!vista || !Visible()) return;
  TThreadBlockElem guarda(this, false);
  const int32_t n = Puntos.Numero();
  if (n == 0) return;
  int ancho = Ancho_Linea + (extra > 0 ? extra : 0);
  double metros = Ancho_Linea_Metros;
  if (En_Vivo[0] || En_Vivo[1]) {
    if (Movil && !Movil->Visible()) return;
    const int modo = Config_Global ? Config_Global->TiempoReal_Modo_Pintar_Track_MovingMap.Valor() : 0;
    if (modo == 3) return;
    TTempsUTC ahora;
    ahora.Ahora();
    const TTempsUTC& inicio = Puntos[0].Hora;
    const TTempsUTC& fin = Puntos[n - 1].Hora;
    if (modo == 1 || modo == 2) {
      TTempsUTC desde(ahora);
      desde += -(Config_Global ? Config_Global->TiempoReal_Tiempo_Cola_Track_Movingmap.Valor() : 7200.0);
      if (desde >= inicio && desde <= fin) primero = std::max(primero, Indice_Punto_Hora(desde, 1));
    }
    const double retardo = Config_Global ? Config_Global->TiempoReal_Animacion_Retardada.Valor_Dif().segundos : 0;
    if (retardo > 0.5) {
      TTempsUTC hasta(ahora);
      hasta += -retardo;
      if (hasta >= inicio && hasta <= fin) {
        const int32_t k = Indice_Punto_Hora(hasta, 1);
        if (ultimo < 0 || k < ultimo) ultimo = k;
      }
    }
    if (metros < 0) metros = Config_Global ? Config_Global->TiempoReal_Espesor_m_Track_MovingMap.Valor() : 2.0;
  }
  const int factor = std::max(1, vista->Multiplicador);
  if (metros > 0) {
    const double px = metros * vista->Retorna_Escala() / factor;
    if (px > ancho && px > 2) ancho = static_cast<int>(px);
  }
  if (Area.valido && !vista->Rect_Coord_Visible(Area)) {
    std::lock_guard<std::recursive_mutex> cerrojo(Indice_Dibujo.Cerrojo);
    if (Indice_Dibujo.Activo && !vista->Tiene_Perspectiva())
      Indice_Dibujo.Debe_Marcas(Puntos, 0, n - 1, vista->Transformacion(), true);
    else
      Quita_Marcas_Dibujo();
    return;
  }
  for (int32_t s = 0; s >= 0;) s = Pinta_Tramo(s, s, ancho, vista, primero, ultimo, color, marcas);
}

int32_t TVolGPS::Pinta_Tramo(int32_t inicio, int32_t desde, int ancho, IDC_LurmaGPS* vista, int32_t primero,
                             int32_t ultimo, const TColorIG* color, bool marcas) {
  TThreadBlockElem guarda(this, false);
  const int32_t n = Puntos.Numero();
  if (!vista || inicio < 0 || inicio >= n || desde >= n) return -1;
  std::lock_guard<std::recursive_mutex> cerrojo(Indice_Dibujo.Cerrojo);
  // With the index the frame passes over runs of points it would not draw;
  // perspective views (not affine) walk every point.
  const bool rapido = Indice_Dibujo.Activo && !vista->Tiene_Perspectiva();
  const int32_t e = rapido && Indice_Dibujo.Vigente(Puntos, Version_Puntos) ? Indice_Dibujo.Fin_Tramo(inicio)
                                                                           : Fin_Tramo(inicio);
  const int32_t siguiente = e < n - 1 ? e + 1 : -1;
  const TDatosTramoTrack* d = Puntos[inicio].Datos_Tramo;
  if (d && d->Rectangulo && !vista->Rect_Coord_Visible(*d->Rectangulo)) return siguiente;
  TProyeccion* proyeccion = vista->Retorna_Proyeccion();
  if (!proyeccion) return siguiente;

  const int factor = std::max(1, vista->Multiplicador);
  TColorIG tinta = color ? *color : Color;
  int estilo = 0;
  if (d) {
    if (d->Color != 0xFFFFFFFFu) tinta = TColorIG(d->Color);
    if (d->Ancho > 0) ancho = d->Ancho;
    if (d->Ancho_Metros > 0) {
      const double px = d->Ancho_Metros * vista->Retorna_Escala() / factor;
      if (px > ancho) ancho = static_cast<int>(px);
    }
    if (d->Estilo >= 0) estilo = d->Estilo;
  }
  Proyecta_Puntos(*proyeccion);
  if (rapido && !Indice_Dibujo.Vigente(Puntos, Version_Puntos)) Indice_Dibujo.Construye(Puntos, Version_Puntos);

  const int modo_puntos = Config_Global ? Config_Global->Tracks_Modo_Pintar_Puntos_Track.Valor() : 0;
  const bool con_marcas = modo_puntos > 0 && vista->Retorna_Escala() * Distancia_Media > 7.0;
  const bool con_ascenso = con_marcas && modo_puntos == 2;

  const int32_t a = std::max(desde, primero >= 0 ? primero : 0);
  int32_t b = std::min(e, n - 1);
  if (ultimo >= 0) b = std::min(b, ultimo);
  if (a > b) return siguiente;

  int ancho_vista = 0, alto_vista = 0;
  vista->Retorna_Tamanyo(ancho_vista, alto_vista);
  const double metros_cinta = d && d->Ancho_Metros > 0 ? d->Ancho_Metros : Ancho_Linea_Metros;
  const bool cinta = vista->Tiene_Perspectiva() && metros_cinta > 0.5;
  vista->Asigna_Lapiz(tinta, ancho * factor, estilo);
  std::vector<uint8_t> ascensos;
  std::vector<TColorIG> colores;
  const TMatriz3 transformacion = vista->Transformacion();
  const std::vector<int32_t>& con_ficheros_indice = Indice_Dibujo.Con_Ficheros();
  const auto primer_fichero = std::lower_bound(con_ficheros_indice.begin(), con_ficheros_indice.end(), a);

  bool con_ficheros = rapido && primer_fichero != con_ficheros_indice.end() && *primer_fichero <= b;
  for (int32_t lote = a; lote <= b; lote += kLote) {
    const int32_t fin_lote = std::min(b, lote + kLote);
    const int capacidad = fin_lote - lote + 1 + 3;
    TPuntoIG* pixeles = vista->Retorna_Buffer_Puntos(capacidad);
    if (!pixeles) break;
    if (con_ascenso) ascensos.assign(static_cast<size_t>(capacidad), 0);
    int k = 0;
    auto vacia = [&]() {
      if (k >= 2 || (k == 1 && con_marcas)) {
        if (k >= 2) {
          if (cinta)
            vista->Pinta_Polilinea_Anchos(pixeles, k, metros_cinta, std::max(1, ancho));
          else
            vista->Pinta_Polilinea_Estilo(pixeles, k, nullptr, ancho * factor);
        }
        if (con_marcas) {
          // In the pen's colour; in mode 2 only the climbing points.
          colores.assign(static_cast<size_t>(k), tinta);
          Pinta_Cuadros(vista, pixeles, k, con_ascenso ? ascensos.data() : nullptr, colores.data());
          vista->Asigna_Lapiz(tinta, ancho * factor, estilo);
        }
      }
      k = 0;
    };
    TPuntoIG previo;
    bool hay_previo = false, previo_fuera = false;
    // The pixel of point i (kept as its mark); false when it has none.
    // (With the index the marks are owed instead, and the plane positions
    // are read from it.)
    auto pixel = [&](int32_t i, TPuntoIG& px) {
      if (rapido) return vista->Plano_a_Pixel(Indice_Dibujo.Plano(i), px);
      TPuntVol& p = Puntos[i];
      if (p.Ficheros) con_ficheros = true;
      if (!vista->Plano_a_Pixel(vector2D(p.Plano.x, p.Plano.y), px)) return false;
      if (marcas) {
        p.Marca_X = px.x;
        p.Marca_Y = px.y;
      }
      return true;
    };
    auto procesa = [&](int32_t i) {
      TPuntoIG px;
      if (!pixel(i, px)) return;
      const bool dentro =
          px.x >= -kMargen && px.y >= -kMargen && px.x <= ancho_vista + kMargen && px.y <= alto_vista + kMargen;
      bool cruza = false;
      if (!dentro && hay_previo)
        cruza = (px.x < 0 && previo.x > ancho_vista) || (px.x > ancho_vista && previo.x < 0) ||
                (px.y < 0 && previo.y > alto_vista) || (px.y > alto_vista && previo.y < 0);
      if (dentro || cruza) {
        if (k == 0 && hay_previo && previo_fuera) pixeles[k++] = previo;
        const bool aclara = k > 0 && i < n - kFinalSinAclarar && i != fin_lote &&
                            std::abs(px.x - pixeles[k - 1].x) + std::abs(px.y - pixeles[k - 1].y) < kUmbral;
        if (!aclara) {
          if (con_ascenso) ascensos[k] = Ascenso_En_Punto(i) > 0 ? 1 : 0;
          pixeles[k++] = px;
        }
      } else if (k > 0) {
        // The line leaves the view towards this point.
        pixeles[k++] = px;
        vacia();
      }
      previo = px;
      hay_previo = true;
      previo_fuera = !dentro;
    };
    // A run from i (a whole block of the index) that the steps above would
    // leave without effect but for the last point's place: one outside the
    // view (enlarged by the margin) that no step can cross, or one inside
    // it that the thinning drops whole. Pixel boxes are widened by one
    // pixel against rounding. The kind of run (0 none) and its last point.
    auto salto = [&](int32_t i, int32_t& fin) {
      for (int nivel = TIndiceDibujoTrack::kNiveles - 1; nivel >= 0; --nivel) {
        const int32_t t = TIndiceDibujoTrack::Tamanyo_Bloque(nivel);
        fin = i + t - 1;
        if (i % t || fin >= fin_lote) continue;
        const TIndiceDibujoTrack::TCaja& c = Indice_Dibujo.Caja(nivel, i / t);
        if (c.x0 > c.x1) continue;
        const vector2D esquinas[4] = {transformacion * vector2D(c.x0, c.y0), transformacion * vector2D(c.x1, c.y0),
                                      transformacion * vector2D(c.x0, c.y1), transformacion * vector2D(c.x1, c.y1)};
        double sx0 = esquinas[0].x, sx1 = sx0, sy0 = esquinas[0].y, sy1 = sy0;
        for (const vector2D& q : esquinas) {
          sx0 = std::min(sx0, q.x);
          sx1 = std::max(sx1, q.x);
          sy0 = std::min(sy0, q.y);
          sy1 = std::max(sy1, q.y);
        }
        const int x0 = Redondea_Pixel(sx0) - 1, x1 = Redondea_Pixel(sx1) + 1;
        const int y0 = Redondea_Pixel(sy0) - 1, y1 = Redondea_Pixel(sy1) + 1;
        const bool fuera = x1 < -kMargen || x0 > ancho_vista + kMargen || y1 < -kMargen || y0 > alto_vista + kMargen;
        if (fuera && !(x0 < 0 && x1 > ancho_vista) && !(y0 < 0 && y1 > alto_vista)) return 1;
        const bool dentro =
            x0 >= -kMargen && y0 >= -kMargen && x1 <= ancho_vista + kMargen && y1 <= alto_vista + kMargen;
        if (k > 0 && dentro && fin < n - kFinalSinAclarar) {
          const TPuntoIG& q = pixeles[k - 1];
          const int dx = std::max(std::abs(x0 - q.x), std::abs(x1 - q.x));
          const int dy = std::max(std::abs(y0 - q.y), std::abs(y1 - q.y));
          if (dx + dy < kUmbral) return 2;
        }
      }
      return 0;
    };
    for (int32_t i = lote; i <= fin_lote; ++i) {
      int32_t fin = i;
      const int tipo = rapido && i > lote && i % 16 == 0 ? salto(i, fin) : 0;
      if (tipo == 1) {
        // Its first steps may still end the line drawn so far.
        procesa(i);
        if (k > 0) procesa(i + 1);
      }
      if (tipo == 0) {
        procesa(i);
        continue;
      }
      TPuntoIG px;
      if (pixel(fin, px)) {
        previo = px;
        hay_previo = true;
        previo_fuera = tipo == 1;
      }
      i = fin;
    }
    vacia();
    if (fin_lote == b) break;
  }
  if (rapido && marcas) Indice_Dibujo.Debe_Marcas(Puntos, a, b, transformacion, false);
  if (con_ficheros && rapido) {
    for (auto f = primer_fichero; f != con_ficheros_indice.end() && *f <= b; ++f) {
      // Its mark may be owed: the icons are drawn there.
      TPuntVol& p = Puntos[*f];
      TPuntoIG px;
      if (marcas && vista->Plano_a_Pixel(vector2D(p.Plano.x, p.Plano.y), px)) {
        p.Marca_X = px.x;
        p.Marca_Y = px.y;
      }
      Pinta_Iconos_Adjuntos(vista, *f, *f);
    }
  } else if (con_ficheros) {
    Pinta_Iconos_Adjuntos(vista, a, b);
  }
  return siguiente;
}
