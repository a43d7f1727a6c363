/*
 * Gathers the climb met round a circling flight into sixteen sectors and draws them as a coloured
 * ring. Actualiza does the measuring and leaves its results in the members; Pinta, Pinta_Circulo
 * and Pinta_Textos only read them, apart from loading the arrow bitmaps on first need. Angulo
 * picks the sector to write, while Giro keeps the accumulated turn that is compared with the one
 * stored in each sector. The symbol painter is a single pointer shared by all instances.
 */
#include "shell/paneles/TFrameCenterThermals.h"

#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/TControlFlota.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/Comandos.h"
#include "elements/Campos_Vuelo.h"
#include "graphics/TBufferIG.h"
#include "graphics/Texto_IG.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Normaliza_2Pi(double a) {
  // fmod keeps the sign of its argument, so negative angles need one more turn. A tiny negative
  // angle plus 2*pi can round to exactly 2*pi; turning that into 0 keeps the result under 2*pi,
  // which the sector index relies on.
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  if (a >= 2 * kPi) a = 0;
  return a;
}

// Brings an angle into the range from -pi up to but not including pi, so a difference becomes the
// shorter way round: 3*pi/2 turns into -pi/2.
double Normaliza_Pi(double a) {
  a = Normaliza_2Pi(a + kPi) - kPi;
  return a;
}

void Rellena(IDC& idc, const TRectIG& r, TColorIG color) {
  idc.Asigna_Brocha(color);
  idc.Asigna_Lapiz(color);
  idc.Pinta_Rectangulo(r);
}

// How the moving object is drawn on the circle; a filled circle when none
// is installed or it draws nothing.
TPintorMovilCirculo pintor_movil = nullptr;

}  // namespace

void Instala_Pintor_Movil_Circulo() {
  Pon_Pintor_Movil_Circulo([](TDatosMovilMovingMap& movil, IDC& idc, const TPuntoIG& punto, double rumbo) {
    return movil.Pinta_Simbolo(idc, punto, rumbo, 1.0);
  });
}

TPintorMovilCirculo Pon_Pintor_Movil_Circulo(TPintorMovilCirculo pintor) {
  TPintorMovilCirculo anterior = pintor_movil;
  pintor_movil = pintor;
  return anterior;
}

int TFrameCenterThermals::Sin_Circular = 0;

DString Texto_Un_Decimal(double valor) {
  DString t;
  t.Pon_Decimales(1);
  t += valor;
  return t;
}

TFrameCenterThermals::TFrameCenterThermals() {
  // Sixteen sectors of pi/8 make the full circle; the loops, the index formula and the drawing
  // repeat 16 and pi/8 as literals, so they must change together.
  for (int i = 0; i < 16; ++i) Sectores.Anyade(new TDatoSectorCirculo);
  Escala.Pon_Colores_Defecto();
  Escala.Pon_Rango(-3.0, 3.0);
}

TFrameCenterThermals::~TFrameCenterThermals() = default;

void TFrameCenterThermals::Menu_Contextual(const TPuntoIG&, TVectorComandas& lista) {
  lista.Anyade_Comando(Command_MovingMap_Amplia_Termicas);
}

bool TFrameCenterThermals::Ejecuta_Comando(int comando) {
  if (comando != Command_MovingMap_Amplia_Termicas) return false;
  Ampliado = !Ampliado;
  return true;
}

void TFrameCenterThermals::Actualiza() {
  TDatosMovilMovingMap* m = Propietario_ ? Propietario_->Flota.Retorna_Movil_Actual() : nullptr;
  if (!m) return;
  const double anterior = Angulo;
  const TValoresMovil v = m->Lee_Valores();
  Rumbo = v.Rumbo;
  // The heading runs clockwise from north, the drawing angle counter-clockwise from east: north
  // (0) becomes pi/2 and east (pi/2) becomes 0.
  const double a = kPi / 2 - Rumbo;
  bool reinicia = false;
  if (v.Direccion_Giro != 0) {
    Sin_Circular = 0;
    if (v.Direccion_Giro != Direccion) reinicia = true;
    Direccion = v.Direccion_Giro;
  } else if (++Sin_Circular >= 6) {
    // Up to five refreshes in a row without a turn keep the old direction and the sectors; the
    // sixth ends the circling and clears them.
    reinicia = true;
    Direccion = 0;
  }
  Angulo = Normaliza_2Pi(a + (Direccion < 0 ? kPi / 2 : Direccion > 0 ? -kPi / 2 : 0));
  TValCampo ascenso, altitud;
  Propietario_->Retorna_Val_Campo_Global(CAMPOVOL_Vario_Actual, ascenso);
  Propietario_->Retorna_Val_Campo_Global(CAMPOVOL_Altitud_Actual, altitud);
  Texto_Ascenso = ascenso.texto;
  Texto_Altitud = altitud.texto;
  const double c = ascenso.valor;
  // Adding the shorter difference keeps the sum continuous where Angulo wraps: going from 6.2 to
  // 0.1 counts as about +0.18, not -6.1.
  Giro += Normaliza_Pi(Angulo - anterior);
  if (reinicia)
    for (int i = 0; i < 16; ++i)
      if (TDatoSectorCirculo* s = Sectores.Puntero(i)) *s = TDatoSectorCirculo();
  if (Direccion == 0) return;
  // Angulo is never negative here, so truncation rounds down: 2.0 rad gives 5.09 and so sector 5.
  const int k = static_cast<int>(std::trunc(Angulo * 8 / kPi));
  TDatoSectorCirculo* actual = Sectores.Puntero(k);
  if (!actual) return;
  actual->Valor = c;
  actual->Angulo = Angulo;
  actual->Giro = Giro;
  for (int n = 1; n <= 15; ++n) {
    // The added 16 keeps the index positive when stepping back past sector 0: k = 2 and n = 5 give
    // 13.
    TDatoSectorCirculo* s = Sectores.Puntero(((k - n) % 16 + 16) % 16);
    // Kept as the original marks it: the stamp runs ahead of T by (n - 1)
    // sectors rather than behind it (intended).
    if (s && Giro - 2 * kPi > s->Giro) {
      s->Valor = c;
      s->Giro = Giro + (n - 1) * kPi / 8;
    }
  }
  for (int i = 0; i < 16; ++i) {
    const TDatoSectorCirculo* s = Sectores.Puntero(i);
    if (!s) continue;
    // Sector 0 restarts both searches, so extremes from an earlier refresh don't linger. Ties stay
    // with the lower index, and the angle kept is the sector's starting edge: sector 4 gives pi/2,
    // the top of the circle.
    if (i == 0 || s->Valor > Mejor) {
      Mejor = s->Valor;
      Angulo_Mejor = i * kPi / 8;
    }
    if (i == 0 || s->Valor < Peor) {
      Peor = s->Valor;
      Angulo_Peor = i * kPi / 8;
    }
  }
}

bool TFrameCenterThermals::Carga_Flechas() {
  if (!Flecha_Izquierda.Esta_Vacio()) return true;
  DString error;
  DString izquierda("left.bmp"), derecha("right.bmp");
  En_Directorio_Programa(izquierda);
  En_Directorio_Programa(derecha);
  // If either file fails both bitmaps are emptied, since the test at the top looks at the left one
  // alone; a left arrow kept without its partner would pass as a complete pair on the next call.
  if (!Flecha_Izquierda.Lee_Fichero(izquierda, error) || !Flecha_Derecha.Lee_Fichero(derecha, error)) {
    Flecha_Izquierda.Libera();
    Flecha_Derecha.Libera();
    return false;
  }
  Flecha_Izquierda.Retorna_Color_Pixel(0, 0, Transparente);
  return true;
}

void TFrameCenterThermals::Pinta(IDC& idc, const TRectIG& area, int) {
  const int w = area.Ancho(), h = area.Alto();
  if (w <= 0 || h <= 0) return;
  // Declared ahead of dir so that it is destroyed after it: dir draws on this buffer's device
  // context.
  TBufferIG buffer;
  if (!buffer.Crea(w, h, 0) || !buffer.Tiene_DC()) return;
  IDCdir dir;
  dir.Multiplicador = idc.Multiplicador;
  dir.Empuja_DC(buffer.Retorna_DC());
  dir.Asigna_Brocha(TColorIG::Blanco());
  dir.Asigna_Lapiz(TColorIG::Blanco());
  const bool vertical = w <= h;
  TRectIG textos, circulo;
  if (vertical) {
    textos = TRectIG(0, 0, w, 30);
    circulo = TRectIG(0, 30, w, h);
  } else {
    const int corte = static_cast<int>(std::trunc(0.4 * w));
    textos = TRectIG(0, 0, corte, h);
    circulo = TRectIG(corte, 0, w, h);
  }
  Pinta_Circulo(dir, circulo);
  Pinta_Textos(dir, textos, vertical);
  dir.Recupera_DC();
  idc.Pinta_Buffer(buffer, area);
}

void TFrameCenterThermals::Pinta_Circulo(IDC& idc, const TRectIG& rc) {
  Rellena(idc, rc, 0xE6E6E6u);
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  const double R = (rc.right - rc.left) / 2.0 - 2;
  const int k = static_cast<int>(std::trunc(0.45 * R));
  idc.Asigna_Lapiz(TColorIG(), 1);
  idc.Asigna_Font_Estandar(2);
  idc.Asigna_Modo_Fondo(1);
  idc.Asigna_Color_Texto(TColorIG());
  const TTamanyoIG tw = idc.Retorna_Tamanyo_Texto("W");
  const int dx = static_cast<int>(std::trunc(0.4 * tw.cx)), hh = tw.cy / 2;
  TRectIG r;
  auto letra = [&](const char* t, int x, int y) {
    r = TRectIG(x, y, x + tw.cx * 2, y + tw.cy);
    idc.Pinta_Texto_Rect(t, r, 0x100);
  };
  letra("N", cx - dx, cy - hh - k);
  letra("S", cx - dx, cy + k - hh);
  letra("E", cx + k - dx, cy - hh);
  letra("W", cx - dx - k, cy - hh);

  TDatosMovilMovingMap* m = Propietario_ ? Propietario_->Flota.Retorna_Movil_Actual() : nullptr;
  if (m && Direccion != 0 && Carga_Flechas()) {
    const int fw = Flecha_Izquierda.Retorna_Ancho(), fh = Flecha_Izquierda.Retorna_Alto();
    TDibIGformat& dib = Direccion < 0 ? Flecha_Derecha : Flecha_Izquierda;
    const TRectIG destino(cx - fw / 2, cy - fw / 2, cx - fw / 2 + fw, cy - fw / 2 + fh);
    idc.Pinta_Dib_Transparente(destino, TRectIG(0, 0, fw, fh), dib, Transparente);
  }

  const double rr = std::trunc(0.8 * R);
  for (int i = 0; i < 16; ++i) {
    const TDatoSectorCirculo* s = Sectores.Puntero(i);
    if (!s) continue;
    const double a0 = i * kPi / 8, a1 = (i + 1) * kPi / 8;
    // Outer edge from a0 to a1, then inner edge back from a1 to a0, so the outline doesn't cross
    // itself. The sine is subtracted because screen y grows downwards.
    TPuntoIG p[4] = {
        TPuntoIG(static_cast<int>(std::trunc(cx + R * std::cos(a0))), static_cast<int>(std::trunc(cy - R * std::sin(a0)))),
        TPuntoIG(static_cast<int>(std::trunc(cx + R * std::cos(a1))), static_cast<int>(std::trunc(cy - R * std::sin(a1)))),
        TPuntoIG(static_cast<int>(std::trunc(cx + rr * std::cos(a1))), static_cast<int>(std::trunc(cy - rr * std::sin(a1)))),
        TPuntoIG(static_cast<int>(std::trunc(cx + rr * std::cos(a0))), static_cast<int>(std::trunc(cy - rr * std::sin(a0))))};
    const TColorIG color = Escala.Retorna_Color(s->Valor);
    idc.Asigna_Brocha(color);
    idc.Asigna_Lapiz(color);
    idc.Pinta_Poligono(p, 4);
  }

  idc.Crea_Font("Arial", 12);
  idc.Asigna_Modo_Fondo(1);
  idc.Asigna_Color_Texto(TColorIG());
  const double rl = std::trunc(0.95 * rr);
  auto etiqueta = [&](double valor, double angulo, bool signo) {
    // The initial angle of -1.0 marks an extreme not yet found, so no label is drawn until
    // Actualiza has searched the sectors.
    if (angulo < 0) return;
    DString t;
    if (signo && valor > 0) t = "+";
    t += Texto_Un_Decimal(valor);
    idc.Pinta_Texto_XY(static_cast<int>(std::trunc(rl * std::cos(angulo) + cx - 6.0)),
                       static_cast<int>(std::trunc(cy - rl * std::sin(angulo) - 6.0)), t.Cadena());
  };
  etiqueta(Mejor, Angulo_Mejor, true);
  etiqueta(Peor, Angulo_Peor, false);

  const int q = static_cast<int>(std::trunc(0.7 * R));
  TPuntoIG p(cx, cy);
  if (Direccion != 0)
    p = TPuntoIG(static_cast<int>(std::trunc(cx + q * std::cos(Angulo))), static_cast<int>(std::trunc(cy - q * std::sin(Angulo))));
  idc.Asigna_Lapiz(TColorIG());
  idc.Pinta_Linea_XY(cx, cy, p.x, p.y);
  const bool dibujado = m && pintor_movil && pintor_movil(*m, idc, p, Rumbo);
  if (!dibujado) {
    idc.Asigna_Brocha(TColorIG());
    idc.Pinta_Circulo_Relleno(p, 4);
  }
}

void TFrameCenterThermals::Pinta_Textos(IDC& idc, const TRectIG& r, bool vertical) {
  Rellena(idc, r, 0xC8C8C8u);
  idc.Crea_Font("Arial", 20, 700);
  idc.Asigna_Modo_Fondo(1);
  idc.Asigna_Color_Texto(TColorIG());
  const int x = r.left + 5, y = r.top + 10;
  idc.Pinta_Texto_XY(x, y, Texto_Ascenso.Cadena());
  // The vertical layout leaves a strip only 30 pixels high, so the altitude goes beside the climb
  // instead of under it.
  if (vertical)
    idc.Pinta_Texto_XY(x + 200, y, Texto_Altitud.Cadena());
  else
    idc.Pinta_Texto_XY(x, y + 30, Texto_Altitud.Cadena());
}
