// Drawing of polylines in the map view: lines, areas, one-point labels and
// kilometre marks, with the polyline's own style over its layer's.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "graphics/IDC_LurmaGPS.h"
#include "graphics/Simbolos.h"
#include "tracks/TPolilineaCoords.h"

namespace {

std::atomic<TEstiloDeCapa> estilo_de_capa{nullptr};

constexpr int kMaximoDibujados = 3000;

bool Color_Propio(uint32_t c) { return (c >> 24) != 0xFF; }

// The values a drawing uses once the own style and the layer's are merged.
struct Valores {
  uint32_t color = 0xFFFFFFFFu;
  uint32_t relleno = 0xFFFFFFFFu;
  float ancho_metros = -1;
  int ancho = -1;
  int estilo = -1;
  int modo_relleno = -1;
};

Valores Resuelve(const TEstiloPolilinea* propio, const TEstiloCapaPolilinea* capa) {
  Valores v;
  if (propio) {
    v.color = propio->Color;
    v.relleno = propio->Color_Relleno;
    v.ancho_metros = propio->Ancho_Metros;
    v.ancho = propio->Ancho;
    v.estilo = propio->Estilo;
    v.modo_relleno = propio->Modo_Relleno;
  }
  if (capa) {
    if (!Color_Propio(v.color) && Color_Propio(capa->Color)) v.color = capa->Color;
    if (!Color_Propio(v.relleno) && Color_Propio(capa->Color_Relleno)) v.relleno = capa->Color_Relleno;
    if (v.ancho_metros <= 0 && capa->Ancho_Metros > 0) v.ancho_metros = capa->Ancho_Metros;
    if (v.ancho <= 0 && capa->Ancho > 0) v.ancho = capa->Ancho;
    if (v.estilo < 1 && capa->Estilo > 0) v.estilo = capa->Estilo;
    if (v.modo_relleno < 1 && capa->Modo_Relleno >= 0) v.modo_relleno = capa->Modo_Relleno;
  }
  return v;
}

// Unset values after the merge: black, style 0, width 1.
void Completa(Valores& v) {
  if (v.color == 0xFFFFFFFFu) v.color = 0;
  if (v.relleno == 0xFFFFFFFFu) v.relleno = 0;
  if (v.estilo < 0) v.estilo = 0;
  if (v.ancho < 0) v.ancho = 1;
}

}  // namespace

TEstiloDeCapa Pon_Estilo_De_Capa(TEstiloDeCapa funcion) { return estilo_de_capa.exchange(funcion); }

int TPolilineaCoords::Anyade_a_Rectangulo_Vista(IDC_LurmaGPS* vista, int peticion) {
  if (!vista) return 0;
  const int r = Anyade_a_Rectangulo(vista->extension_mapa, peticion);
  for (int i = 0; i < Puntos.Numero(); ++i) {
    TPuntoIG p;
    if (vista->Coord_a_Pixel(Puntos[i], p)) vista->rect_contenido.Anyade_Punto(p);
  }
  return r != 0 ? 1 : 0;
}

void TPolilineaCoords::Pinta(IDC_LurmaGPS* vista, int, int64_t) { Pinta_Modo(vista, PINTA_POLILINEA_NORMAL, nullptr, true); }

void TPolilineaCoords::Pinta_Modo(IDC_LurmaGPS* vista, int modo, const TEstiloCapaPolilinea* capa,
                                  bool comprueba_escala) {
  if (!vista) return;
  TEstiloCapaPolilinea de_capa;
  if (!capa && Capa) {
    const TEstiloDeCapa f = estilo_de_capa.load();
    if (f && f(Capa, de_capa)) capa = &de_capa;
  }
  const int n = Puntos.Numero();
  if (n == 0 || !Visible()) return;
  const double escala = vista->Retorna_Escala();
  if (comprueba_escala && modo == PINTA_POLILINEA_NORMAL && !Visible_A_Escala(escala)) return;
  // The cache is needed by every drawing: it is rebuilt when it is not the
  // view's, also when the caller does not check the scale.
  TProyeccion* proyeccion = vista->Retorna_Proyeccion();
  if (!Proyecta(proyeccion, false) || Proyectados.Numero() != n) return;

  Valores v = Resuelve(Estilo, capa);
  Completa(v);
  const int d = std::max(1, vista->Multiplicador);

  if (n == 1) {
    TPuntoIG pixel;
    if (!vista->Plano_a_Pixel(Proyectados[0], pixel)) return;
    TPuntoIG origen = pixel;
    bool con_simbolo = false;
    TSimboloIG* simbolo = Estilo && Estilo->Simbolo ? Estilo->Simbolo : (capa ? capa->Simbolo : nullptr);
    if (simbolo && simbolo->Retorna_Ancho() > 0) {
      const int w = simbolo->Retorna_Ancho() * d, h = simbolo->Retorna_Alto() * d;
      vista->Pinta_Simbolo(TRectIG(pixel.x - w / 2, pixel.y - h / 2, pixel.x - w / 2 + w, pixel.y - h / 2 + h),
                           TRectIG(0, 0, simbolo->Retorna_Ancho(), simbolo->Retorna_Alto()), *simbolo);
      origen.x += w / 2;
      con_simbolo = true;
    }
    const bool etiquetas = !Capa || modo != PINTA_POLILINEA_NORMAL || !capa || capa->Etiquetas;
    bool con_nombre = !Ruta.Es_Vacia() && etiquetas;
    if (con_nombre) {
      if (Fuente) {
        const int tamanyo = static_cast<int>(Fuente->Tamanyo * escala * 1.6);
        if (tamanyo < 8)
          con_nombre = false;
        else
          vista->Crea_Font(Fuente->Nombre.Cadena(), tamanyo, Fuente->Peso);
      } else {
        vista->Asigna_Font_Estandar(2);
      }
    }
    if (con_nombre) {
      const TTamanyoIG t = vista->Retorna_Tamanyo_Texto(Ruta.Cadena());
      vista->Asigna_Color_Texto(TColorIG(v.color));
      if (modo == PINTA_POLILINEA_NORMAL) {
        vista->Asigna_Modo_Fondo(1);
      } else {
        vista->Asigna_Modo_Fondo(2);
        vista->Asigna_Color_Fondo(TColorIG::Amarillo());
      }
      // The text stands on the point's row.
      TRectIG r(origen.x, origen.y - t.cy, origen.x + t.cx, origen.y);
      vista->Pinta_Texto_Rect(Ruta.Cadena(), -1, r, 0);
    } else if (!con_simbolo) {
      vista->Asigna_Lapiz(TColorIG::Negro(), 1);
      vista->Asigna_Brocha(TColorIG::Negro());
      vista->Pinta_Cruz(pixel, 10);
      vista->Pinta_Rectangulo(TRectIG(pixel.x - 2, pixel.y - 2, pixel.x + 3, pixel.y + 3));
    }
    if (modo == PINTA_POLILINEA_SELECCIONADA || modo == PINTA_POLILINEA_RESALTADA) {
      vista->Asigna_Lapiz(TColorIG::Rojo(), modo == PINTA_POLILINEA_SELECCIONADA ? 2 : 1);
      vista->Pinta_Circulo(pixel, 5);
    }
    return;
  }

  const bool area = Tipo_Polilinea == 3 || Tipo_Polilinea == 5;
  if (area && v.modo_relleno != 1 && modo != PINTA_POLILINEA_SELECCIONADA && modo != PINTA_POLILINEA_RESALTADA) {
    Pinta_Area(vista, capa);
    if (modo == PINTA_POLILINEA_NORMAL) return;
  }
  if (modo == PINTA_POLILINEA_SELECCIONADA && v.ancho > 0) v.ancho += 2;
  if (modo == PINTA_POLILINEA_RESALTADA) {
    v.ancho = 1;
    v.color = TColorIG(v.color).Inverso_Visible();
    v.relleno = TColorIG(v.relleno).Inverso_Visible();
  }

  // Thinning: about two pixels per drawn point and at most about 3000 points.
  int paso = 1;
  if (Longitud > 0) {
    const double por_punto = Longitud / n * escala;
    if (por_punto > 1e-6) paso = std::max(1, static_cast<int>(2 / por_punto));
  }
  const bool con_partes = Partes && Partes->Cuentas.Numero() > 0;
  if (n < kMaximoDibujados && Partes) {
    if (con_partes) paso = 1;
  } else {
    paso = std::max(paso, n / kMaximoDibujados);
    if (modo == PINTA_POLILINEA_SELECCIONADA || modo == PINTA_POLILINEA_TODOS) paso = 1;
  }
  const bool cerrada = Tipo_Polilinea == 3 || Tipo_Polilinea == 6;
  const int tope = (n - 1 + paso - 1) / paso + 2;
  TPuntoIG* pixeles = vista->Retorna_Buffer_Puntos(tope + 2);
  uint8_t* visibles = vista->Retorna_Buffer_Bytes(tope + 2);
  if (!pixeles || !visibles) return;
  int k = 0;
  auto anyade = [&](int i) {
    visibles[k] = vista->Mundo_a_Pixel(Proyectados[i], pixeles[k]) ? 1 : 0;
    ++k;
  };
  for (int i = 0; i < n - 1; i += paso) anyade(i);
  anyade(n - 1);
  if (cerrada) anyade(0);
  const bool recorta = vista->Tiene_Perspectiva();
  if (recorta) {
    int ancho_area = 0, alto_area = 0;
    vista->Retorna_Tamanyo(ancho_area, alto_area);
    vista->Pinta_Polilinea_Recortada(k, alto_area - 1, cerrada);
  }

  int ancho = v.ancho;
  if (v.ancho_metros > 0) ancho = std::max(ancho, static_cast<int>(v.ancho_metros * escala));
  int estilo = v.estilo;
  TColorIG color(v.color);
  if (ancho < 3 && estilo > 5) {
    if (estilo == 6 && v.relleno != TColorIG::Blanco().Valor()) color = TColorIG(v.relleno);
    estilo = 0;
  }
  vista->Asigna_Lapiz(color, ancho, estilo);
  if (estilo > 5) vista->Asigna_Brocha(TColorIG(v.relleno));

  if (recorta && v.ancho_metros > 0.5) {
    // A width of more than 15000 pixels (a huge scale) is no minimum.
    vista->Pinta_Polilinea_Anchos(pixeles, k, v.ancho_metros, ancho > 15000 ? 1 : ancho);
  } else if (ancho >= 1) {
    if (con_partes && n < kMaximoDibujados && paso == 1) {
      std::vector<int> cuentas;
      int usados = 0;
      for (int i = 0; i < Partes->Cuentas.Numero() && usados < k; ++i) {
        const int c = std::min(Partes->Cuentas[i], k - usados);
        if (c > 0) cuentas.push_back(c);
        usados += c;
      }
      vista->Pinta_Polilineas(pixeles, cuentas.data(), static_cast<int>(cuentas.size()));
    } else {
      vista->Pinta_Polilinea_Estilo(pixeles, k, nullptr, ancho);
    }
  }

  if (Tipo_Coordenadas == 2 && vista->Retorna_Inversa_Escala() < 10) {
    vista->Asigna_Font_Estandar(2);
    vista->Asigna_Modo_Fondo(2);
    vista->Asigna_Color_Fondo(TColorIG::Blanco());
    vista->Asigna_Color_Texto(TColorIG::Negro());
    for (int i = 0; i < n; ++i) {
      if (Puntos[i].reserva <= -0.5f) continue;
      TPuntoIG p;
      if (!vista->Mundo_a_Pixel(Proyectados[i], p)) continue;
      vista->Asigna_Lapiz(TColorIG::Rojo(), 1);
      vista->Asigna_Brocha(TColorIG::Rojo());
      vista->Pinta_Circulo_Relleno(p, 4);
      DString texto("pk");
      texto += static_cast<int>(Puntos[i].reserva + 0.1f);
      vista->Pinta_Texto_XY(p.x + 3, p.y + 3, texto.Cadena());
    }
  }
}

void TPolilineaCoords::Pinta_Area(IDC_LurmaGPS* vista, const TEstiloCapaPolilinea* capa) {
  const int n = Puntos.Numero();
  if (!vista || n < 3) return;
  if (Proyectados.Numero() != n && !Proyecta(vista->Retorna_Proyeccion(), false)) return;
  if (Proyectados.Numero() != n) return;
  double opacidad = Estilo ? Estilo->Opacidad : -1;
  if ((opacidad < 0.01 || opacidad > 0.99) && capa && capa->Opacidad >= 0) opacidad = capa->Opacidad;
  Valores v = Resuelve(Estilo, capa);
  if (v.relleno == 0xFFFFFFFFu) v.relleno = TColorIG::Blanco().Valor();
  if (v.modo_relleno < 0) v.modo_relleno = 0;
  Completa(v);
  int ancho = v.ancho;
  if (v.ancho_metros > 0) ancho = std::max(ancho, static_cast<int>(v.ancho_metros * vista->Retorna_Escala()));

  // Rings of whole pixels, each closed with its first pixel. The parts go
  // one after another in one array, so an even-odd fill of the whole leaves
  // the holes open (the joins between closed rings cancel out).
  std::vector<TPuntoIG> anillo;
  std::vector<int> cuentas;
  anillo.reserve(static_cast<size_t>(n) + 8);
  const bool con_partes = Partes && Partes->Cuentas.Numero() > 0;
  int i = 0;
  for (int parte = 0; i < n; ++parte) {
    int cuenta = n - i;
    if (con_partes && parte < Partes->Cuentas.Numero()) cuenta = std::clamp(Partes->Cuentas[parte], 1, n - i);
    const size_t inicio = anillo.size();
    for (int j = i; j < i + cuenta; ++j) {
      TPuntoIG p;
      vista->Mundo_a_Pixel(Proyectados[j], p);
      if (!con_partes && anillo.size() > inicio && anillo.back() == p) continue;
      anillo.push_back(p);
    }
    i += cuenta;
    if (anillo.size() - inicio >= 2 && !(anillo.back() == anillo[inicio])) anillo.push_back(anillo[inicio]);
    if (anillo.size() - inicio < 4) {
      anillo.resize(inicio);  // not an area
      continue;
    }
    cuentas.push_back(static_cast<int>(anillo.size() - inicio));
  }
  if (cuentas.empty()) return;
  const int k = static_cast<int>(anillo.size());
  vista->Asigna_Brocha(TColorIG(v.relleno));
  vista->Asigna_Lapiz(TColorIG(v.color), std::max(ancho, 0), v.estilo);
  if (opacidad > -0.01 && opacidad < 0.999) {
    vista->Pinta_Poligono_Transparente(anillo.data(), k, opacidad);
    if (ancho >= 1) {
      if (con_partes)
        vista->Pinta_Polilineas(anillo.data(), cuentas.data(), static_cast<int>(cuentas.size()));
      else
        vista->Pinta_Polilinea_Estilo(anillo.data(), k, nullptr, ancho);
    }
  } else if (con_partes) {
    vista->Pinta_Poligonos(anillo.data(), cuentas.data(), static_cast<int>(cuentas.size()));
  } else {
    vista->Pinta_Poligono(anillo.data(), k);
  }
}
