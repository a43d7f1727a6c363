/*
 * Turns a text setting that lists field ids into live boxes of data, and turns taps on those boxes
 * into edits of the same setting. Pon_Propietario parses the setting and builds one object per
 * known id; Actualiza then refreshes values, colours and alarms, and Pinta lays out the boxes and
 * draws them. Each box is kept in its field, so finding a tapped field works only after a paint.
 * Menu_Contextual remembers the tapped index and Ejecuta_Comando acts on it later. Removing a
 * field rewrites the setting and builds all the field objects again.
 */
#include "shell/paneles/TFrameCamposMovingMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/Servicios_Navegacion.h"
#include "app/movil/TControlFlota.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/TStringNomFitx.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos.h"
#include "elements/Campos_Movil.h"
#include "elements/Campos_Vuelo.h"
#include "elements/Catalogo_Campos.h"
#include "graphics/Simbolos.h"
#include "graphics/Texto_IG.h"
#include "shell/dialogos/Dialogo_Alarma.h"
#include "platform/system/codepage.h"

namespace {

// Both hooks start empty. Without a chooser the edit command only rebuilds the fields, and without
// an alarm dialog Dialogo_Alarma_Campo is used.
std::atomic<TEligeCampos> elige_campos{nullptr};
std::atomic<TDialogoAlarmaCampo> dialogo_alarma{nullptr};

const TColorIG kGrisEtiqueta = 0xE6E6E6u;
// Must stay in descending order: Pinta_Texto_Ajustado takes the first size that fits and falls
// back to the last one.
constexpr int kTamanyosFit[] = {130, 90, 70, 50, 30, 22, 14, 13, 12, 11, 10};
// Drawing-text flags of the fields.
constexpr uint32_t kFlagsTexto = 8;
// Besides going to the text drawing, this flag lets Pinta_Texto_Ajustado break a long single line
// in two.
constexpr uint32_t kFlagsPalabras = 16;

bool Vision_Nocturna() { return Config_Global && Config_Global->Windows_Vision_Nocturna.Valor(); }

// The pen takes the fill colour too, so that no outline in an earlier pen colour surrounds the
// rectangle.
void Rellena(IDC& idc, const TRectIG& r, TColorIG color) {
  idc.Asigna_Brocha(color);
  idc.Asigna_Lapiz(color);
  idc.Pinta_Rectangulo(r);
}

}  // namespace

// The exchange hands back the previous hook, so a caller can put it back later.
TEligeCampos Pon_Elige_Campos(TEligeCampos elige) { return elige_campos.exchange(elige); }
TDialogoAlarmaCampo Pon_Dialogo_Alarma_Campo(TDialogoAlarmaCampo dialogo) { return dialogo_alarma.exchange(dialogo); }

// ---------------------------------------------------------------- one field

TFrame_Visor_Campo::TFrame_Visor_Campo(TFrameCamposMovingMap* frame, TDatos_LurmaGPS* propietario, int32_t id)
    : Frame(frame), Propietario(propietario), Id(id) {
  Nombre_Corto_Campo(id, Etiqueta);
}

void TFrame_Visor_Campo::Actualiza_Valor() {
  // Starting from an empty value keeps the last reading from surviving when there is no document.
  Valor = TValCampo();
  Valor.id = Id;
  if (Propietario) Propietario->Retorna_Val_Campo_Global(Id, Valor);
  const int32_t tipo = Unidad_Campo(Id);
  // Unit 0 means that none came with the value, so the user's unit for this kind of field is
  // taken.
  if (Valor.unidad == 0) Valor.unidad = TUnidades::Unidad_Usuario(tipo);
  Nombre_Unidad = TUnidades::Nombre_Unidad(Valor.unidad);
  // A value that is not a number shows no text and raises no alarm.
  const bool numero = std::isfinite(Valor.valor);
  if (!numero) Valor.texto = "";
  // The limits are tested in the base unit, so the unit chosen for display does not move the alarm
  // threshold.
  const double base = numero ? TUnidades::A_Unidad_Base(Valor.valor, tipo, Valor.unidad) : 0;
  En_Alarma = numero && Propietario && Propietario->Flota.Alarma_Aplicable(Id) && Rango.Fuera_de_Rango(base);
  if (En_Alarma) {
    Fondo = TColorIG::Rojo();
    Color_Texto = TColorIG::Blanco();
    // The sound needs both the flag and a file name in the range; the red colours are already set
    // by then.
    if (Rango.Flag && !Rango.Texto.Es_Vacia()) {
      TColaSonidos sonido;
      sonido.Inserta(TStringNomFitx(Rango.Texto));
      Encola_Sonidos(sonido);
    }
  } else if (Vision_Nocturna()) {
    Fondo = TColorIG();
    Color_Texto = TColorIG::Blanco();
  } else {
    Fondo = TColorIG::Blanco();
    Color_Texto = TColorIG();
  }
}

// ---------------------------------------------------------------- the frame

TFrameCamposMovingMap::TFrameCamposMovingMap(int modo) : Modo(static_cast<uint8_t>(modo == 1 ? 1 : 0)) {}

TFrameCamposMovingMap::~TFrameCamposMovingMap() = default;

// Serves for a new document and also as the rebuild after the setting was edited. The old field
// objects go first, so a field pointer obtained earlier must not be used after this call. Without
// a configuration the frame stays empty.
void TFrameCamposMovingMap::Pon_Propietario(TDatos_LurmaGPS* propietario) {
  Propietario_ = propietario;
  Campos.Vacia();
  if (!Config_Global) return;
  Ajuste = Modo == 0 ? &Config_Global->TiempoReal_Campos_Status_MovingMap
                     : &Config_Global->TiempoReal_Campos_Status_MovingMap2__Air;
  TListaCampos lista;
  Texto_a_Campos(lista, Ajuste->Valor());
  for (int i = 0; i < lista.Numero(); ++i) {
    const TDatosCampo* d = lista.Puntero(i);
    // An id the catalogue does not know is left out.
    if (!d || !Campo_En_Catalogo(d->id)) continue;
    auto* campo = new TFrame_Visor_Campo(this, propietario, d->id);
    campo->Actualiza_Valor();
    campo->Rango.Lee_Config(d->id);
    Campos.Anyade(campo);
  }
}

void TFrameCamposMovingMap::Actualiza() {
  for (int i = 0; i < Campos.Numero(); ++i)
    if (TFrame_Visor_Campo* c = Campos.Puntero(i)) c->Actualiza_Valor();
}

// Runs once, when the font list is still empty. The surface of that first call decides whether
// size 5 is added, giving 12 fit fonts instead of 11.
void TFrameCamposMovingMap::Prepara_Fonts(const IDC& idc) {
  Font_Etiqueta.Define("Arial", 12, 0, true);
  Font_Unidad.Define("Arial", 11, 0, false);
  for (int t : kTamanyosFit) {
    auto* f = new TFontIG;
    f->Define("Arial", t, 0, t >= 12);
    Fonts.Anyade(f);
  }
  if (idc.Multiplicador >= 2) {
    auto* f = new TFontIG;
    f->Define("Arial", 5, 0, false);
    Fonts.Anyade(f);
  }
}

// Edges are computed as i * w / n, so each box ends where the next begins and the rounding is
// spread out: w = 100 with three fields gives edges 0, 33, 66 and 100. The products are 64-bit so
// that they cannot overflow before the division.
void TFrameCamposMovingMap::Calcula_Cajas(int modo, int n, int w, int h, Vector<TRectIG>& cajas) {
  cajas.Vacia();
  if (n <= 0) return;
  auto trunc_div = [](int64_t a, int64_t b) { return static_cast<int32_t>(a / b); };
  if (modo == 0) {
    for (int i = 0; i < n; ++i) cajas.Inserta(TRectIG(trunc_div(int64_t(i) * w, n), 0, trunc_div(int64_t(i + 1) * w, n), h));
    return;
  }
  // Up to three fields get a row each. A fourth row comes with 10 fields in a wide area but
  // already with 8 in a tall or square one, so 8 fields make rows of 3, 3 and 2 when wide and four
  // rows of 2 when tall.
  int filas = std::min(n, 3);
  if ((h < w && n > 9) || (h >= w && n > 7)) filas = 4;
  // The first r rows take one field more: 10 fields in four rows give q = 2 and r = 2, hence 3, 3,
  // 2 and 2. There are never more rows than fields, so m is at least 1.
  const int q = n / filas, r = n - q * filas;
  for (int k = 0; k < filas; ++k) {
    const int m = k < r ? q + 1 : q;
    const int32_t top = trunc_div(int64_t(k) * h, filas), bottom = trunc_div(int64_t(k + 1) * h, filas);
    for (int j = 0; j < m; ++j)
      cajas.Inserta(TRectIG(trunc_div(int64_t(j) * w, m), top, trunc_div(int64_t(j + 1) * w, m), bottom));
  }
}

// Only the width and height of the area are used. The boxes therefore count from the drawing
// origin, and tap points must use the same coordinates.
void TFrameCamposMovingMap::Pinta(IDC& idc, const TRectIG& area, int full) {
  if (Fonts.Numero() == 0) Prepara_Fonts(idc);
  Vector<TRectIG> cajas;
  Calcula_Cajas(Modo, Campos.Numero(), area.Ancho(), area.Alto(), cajas);
  for (int i = 0; i < Campos.Numero() && i < cajas.Numero(); ++i) {
    TFrame_Visor_Campo* c = Campos.Puntero(i);
    if (!c) continue;
    c->Caja = cajas[i];
    Pinta_Campo(idc, *c, full);
  }
}

// Picks the font by the width of the first line and the height of all lines together, then centres
// the text and draws it. The rectangle is a copy, so the caller's one does not change.
int TFrameCamposMovingMap::Pinta_Texto_Ajustado(IDC& idc, const DString& texto_entrada, TRectIG rect,
                                                uint32_t flags) {
  if (Fonts.Numero() == 0) Prepara_Fonts(idc);
  DString texto = texto_entrada;
  int lineas = 1;
  for (int i = 0; i < texto.Longitud(); ++i) lineas += texto[i] == '\n';
  // Lengths in characters, as the user sees them.
  const std::string_view vista(texto.Cadena());
  // Breaks a line of more than 15 characters at the first blank found from character 10 on. "Punto
  // de control norte" has 22 characters and a blank at index 16, so it becomes "Punto de control"
  // over "norte". Without such a blank it stays on one line.
  if ((flags & kFlagsPalabras) && lineas == 1 && plat::utf8_count(vista) > 15) {
    const int blanco = texto.Busca_Caracter_Desde(static_cast<int>(plat::utf8_prefix(vista, 10)), ' ');
    if (blanco >= 0) {
      texto[blanco] = '\n';
      lineas = 2;
    }
  }
  const int fin_primera = texto.Busca_Caracter('\n');
  const int largo_primera = fin_primera < 0 ? texto.Longitud() : fin_primera;
  const int w = rect.Ancho(), h = rect.Alto();
  int elegido = Fonts.Numero() - 1;
  TTamanyoIG medida;
  for (int i = 0; i < Fonts.Numero(); ++i) {
    idc.Asigna_Font(*Fonts.Puntero(i));
    // An empty first line is measured as "W" to get a line height, and its width is then set to 0.
    medida = idc.Retorna_Tamanyo_Texto(largo_primera > 0 ? texto.Cadena() : "W", largo_primera > 0 ? largo_primera : 1);
    if (largo_primera == 0) medida.cx = 0;
    if (medida.cx <= w && lineas * medida.cy <= h) {
      elegido = i;
      break;
    }
    if (i == Fonts.Numero() - 1) elegido = i;
  }
  idc.Asigna_Font(*Fonts.Puntero(elegido));
  medida = idc.Retorna_Tamanyo_Texto(largo_primera > 0 ? texto.Cadena() : "W", largo_primera > 0 ? largo_primera : 1);
  if (largo_primera == 0) medida.cx = 0;
  int margen_x = (w - medida.cx) / 2;
  // Side margins under 20 are dropped. With w = 100, a text 40 wide moves right by 30, while one
  // 70 wide would get 15 and so starts at the left edge.
  if (margen_x < 20) margen_x = 0;
  const int margen_y = (h - lineas * medida.cy) / 2;
  if (margen_x > 0) rect.left += margen_x;
  if (margen_y > 0) {
    rect.top += margen_y;
    rect.bottom -= margen_y;
  }
  idc.Pinta_Texto_Rect(texto.Cadena(), rect, flags);
  return elegido;
}

// Splits the box into a label band of 10 units, the value, and a unit line of 9, all scaled by the
// multiplier. In a strip 34 high with multiplier 1 the value gets rows 10 to 25 and the unit 25 to
// 34.
void TFrameCamposMovingMap::Pinta_Campo(IDC& idc, TFrame_Visor_Campo& c, int full) {
  ++c.Pintados;
  const int m = idc.Multiplicador > 0 ? idc.Multiplicador : 1;
  const TRectIG& b = c.Caja;
  // Any other `full` leaves the label band as an earlier paint left it and redraws only what lies
  // below.
  if (full == 1) {
    const TRectIG banda(b.left, b.top, b.right, b.top + 10 * m);
    Rellena(idc, banda, kGrisEtiqueta);
    idc.Asigna_Font(Font_Etiqueta);
    idc.Asigna_Color_Texto(TColorIG());
    idc.Asigna_Color_Fondo(kGrisEtiqueta);
    idc.Asigna_Modo_Fondo(1);
    TRectIG r(b.left + 1, banda.top, b.right, banda.bottom);
    const TTamanyoIG t = idc.Retorna_Tamanyo_Texto(c.Etiqueta.Cadena());
    // A label wider than the band is not centred, so its beginning stays in view.
    if (t.cx < banda.Ancho()) r.left = b.left + 1 + (banda.Ancho() - t.cx) / 2;
    idc.Pinta_Texto_Rect(c.Etiqueta.Cadena(), r, kFlagsTexto);
  }
  const TRectIG valor(b.left, b.top + 10 * m, b.right, b.bottom);
  Rellena(idc, valor, c.Fondo);
  idc.Asigna_Color_Texto(c.Color_Texto);
  idc.Asigna_Color_Fondo(c.Fondo);
  idc.Asigna_Modo_Fondo(1);
  const TRectIG texto(b.left + 1, b.top + 10 * m, b.right - 1, b.bottom - 9 * m);
  TRectIG unidad(b.left + 1, b.bottom - 9 * m, b.right - 1, b.bottom);
  switch (c.Id) {
    case CAMPOVOL_Coordenadas_GPS: {
      DString t = c.Valor.texto;
      bool primero = true;
      // The first tab becomes a line break and later ones blanks: "A\tB\tC" turns into "A\nB C". A
      // tab at the very start becomes a blank, and then no break is made at all.
      for (int i = 0; i < t.Longitud(); ++i) {
        if (t[i] != '\t') continue;
        t[i] = (primero && i != 0) ? '\n' : ' ';
        primero = false;
      }
      c.Indice_Font = Pinta_Texto_Ajustado(idc, t, texto, 0);
      break;
    }
    // These two fields get only their background and the separator, with no value text.
    case CAMPOVOL_Brujula:
    case CAMPOVOL_Barra_Navegacion: break;
    case CAMPOPV_Baliza_Siguiente:
      c.Indice_Font = Pinta_Texto_Ajustado(idc, c.Valor.texto, texto, kFlagsPalabras);
      break;
    case CAMPOPV_Giro_Siguiente: Pinta_Flecha(idc, c, valor); break;
    case CAMPOPV_Icono_Siguiente: Pinta_Icono(idc, c, valor); break;
    default: {
      c.Indice_Font = Pinta_Texto_Ajustado(idc, c.Valor.texto, texto, kFlagsTexto);
      idc.Asigna_Font(Font_Unidad);
      const TTamanyoIG t = idc.Retorna_Tamanyo_Texto(c.Nombre_Unidad.Cadena());
      if (t.cx < unidad.Ancho()) unidad.left += (unidad.Ancho() - t.cx) / 2;
      idc.Pinta_Texto_Rect(c.Nombre_Unidad.Cadena(), unidad, kFlagsTexto);
    }
  }
  // Drawn last, on the box's final pixel column, because the fills above cover that column.
  const TColorIG separador = Vision_Nocturna() ? TColorIG::Blanco() : TColorIG();
  idc.Asigna_Lapiz(separador);
  idc.Pinta_Linea_XY(b.right - 1, b.top, b.right - 1, b.bottom);
}

void TFrameCamposMovingMap::Pinta_Flecha(IDC& idc, TFrame_Visor_Campo& c, const TRectIG& valor) {
  TDatosMovilMovingMap* m = Propietario_ ? Propietario_->Flota.Retorna_Movil_Actual() : nullptr;
  if (!m) return;
  {
    // The lock covers only the look at the destination. The angle comes from the field's own
    // value, read at the last refresh.
    TBloqueo b(m->Cerrojo_Navegacion);
    if (!m->Baliza_Destino) return;
  }
  const TPuntoIG centro((valor.left + valor.right) / 2, (valor.top + valor.bottom) / 2);
  // Half the arrow's length is 5/12 of the shorter side, so a side of 120 gives r = 50 and an
  // arrow of 100.
  const double r = std::min(valor.Ancho(), valor.Alto()) * 5.0 / 12.0;
  // The 90 degrees turn the value into a screen angle with y growing downwards. A value of 0 gives
  // d = (0, r), a line from below the centre to above it; 90 gives d = (-r, 0), a line from left
  // to right.
  const double a = (c.Valor.valor + 90.0) * M_PI / 180.0;
  const TPuntoIG d(static_cast<int32_t>(std::trunc(std::cos(a) * r)), static_cast<int32_t>(std::trunc(std::sin(a) * r)));
  idc.Asigna_Brocha(c.Color_Texto);
  idc.Asigna_Lapiz(c.Color_Texto, 2);
  idc.Pinta_Flecha(TPuntoIG(centro.x + d.x, centro.y + d.y), TPuntoIG(centro.x - d.x, centro.y - d.y), 10, true, false,
                   -1, 0.25);
}

void TFrameCamposMovingMap::Pinta_Icono(IDC& idc, TFrame_Visor_Campo& c, const TRectIG& valor) {
  TSimboloIG* s = c.Valor.texto.Es_Vacia() ? nullptr : Busca_Simbolo_Campo(c.Valor.texto);
  // With an empty text, no symbol found or a symbol without size, the box keeps its plain
  // background.
  if (!s || s->Retorna_Ancho() <= 0 || s->Retorna_Alto() <= 0) return;
  TRectIG origen(0, 0, s->Retorna_Ancho(), s->Retorna_Alto());
  idc.Pinta_Simbolo(valor, origen, *s);
}

int TFrameCamposMovingMap::Indice_En_Punto(const TPuntoIG& punto, bool exacto) const {
  for (int i = 0; i < Campos.Numero(); ++i)
    if (const TFrame_Visor_Campo* c = Campos.Puntero(i); c && c->Caja.Contiene(punto)) return i;
  // The fallback 0 is returned even when the frame has no fields, so it does not prove that one
  // exists.
  return exacto ? -1 : 0;
}

void TFrameCamposMovingMap::Menu_Contextual(const TPuntoIG& punto, TVectorComandas& lista) {
  const int exacto = Indice_En_Punto(punto, true);
  // A tap outside the boxes selects field 0 for the general commands, while the field's own
  // commands below need an exact hit.
  Tocado = exacto >= 0 ? exacto : 0;
  if (Modo == 0) lista.Anyade_Comando(Command_MovingMap_Campos_Estado, false, Idioma_Movingmap.Texto(137).Cadena());
  else lista.Anyade_Comando(Command_MovingMap_Campos_Estado_2, false, Idioma_Movingmap.Texto(138).Cadena());
  lista.Anyade_Comando(Command_MovingMap_Alarma_Campo);
  if (const TFrame_Visor_Campo* c = exacto >= 0 ? Campos.Puntero(exacto) : nullptr) {
    switch (c->Id) {
      case CAMPOVOL_Odometro:
        lista.Anyade_Comando(Command_MovingMap_Reinicia_Odometro_1);
        lista.Anyade_Comando(Command_MovingMap_Lista_1);
        break;
      case CAMPOVOL_Odometro_Total_A:
        lista.Anyade_Comando(Command_MovingMap_Reinicia_Odometro_2);
        lista.Anyade_Comando(Command_MovingMap_Lista_2);
        break;
      case CAMPOPV_Odometro_Total_B:
        lista.Anyade_Comando(Command_MovingMap_Reinicia_Odometro_3);
        lista.Anyade_Comando(Command_MovingMap_Lista_3);
        break;
      case CAMPOVOL_Velocidad_Maxima_Actual: lista.Anyade_Comando(Command_MovingMap_Reinicia_Velocidad_Maxima); break;
      case CAMPOVOL_Altitud_Maxima_Actual: lista.Anyade_Comando(Command_MovingMap_Reinicia_Altitud_Maxima); break;
      default: break;
    }
  }
  lista.Anyade_Comando(kComandoSeparador);
  lista.Anyade_Comando(Command_MovingMap_Quita_Campo);
  if (Config_Global && Config_Global->GPRS_GPRS_Sending_Config_Ok.Valor()) {
    lista.Anyade_Comando(kComandoSeparador);
    lista.Anyade_Comando(Command_MovingMap_Amigos_En_Mapa);
  }
}

bool TFrameCamposMovingMap::Ejecuta_Comando(int comando) {
  TFrame_Visor_Campo* c = Campos.Puntero(Tocado);
  // False tells the caller that the command was not handled here. That covers the odometer,
  // maximum and second list commands which Menu_Contextual also offers.
  if (!c || (comando != Command_MovingMap_Campos_Estado && comando != Command_MovingMap_Alarma_Campo &&
             comando != Command_MovingMap_Quita_Campo))
    return false;
  switch (comando) {
    case Command_MovingMap_Campos_Estado:
      if (Ajuste)
        if (TEligeCampos elige = elige_campos.load()) elige(*Ajuste);
      // Rebuilds whatever the chooser returned. The field `c` must not be touched after this call.
      Pon_Propietario(Propietario_);
      return true;
    case Command_MovingMap_Alarma_Campo:
      // An installed dialog gets the field's range by reference, so its changes count from the
      // next refresh.
      if (TDialogoAlarmaCampo dialogo = dialogo_alarma.load())
        dialogo(c->Rango, c->Id);
      else
        Dialogo_Alarma_Campo(c->Rango, c->Id);
      return true;
    // Only the removal command reaches this branch, as the test above lets just three commands
    // through.
    default: {
      if (!Ajuste) return true;
      TListaCampos lista;
      Texto_a_Campos(lista, Ajuste->Valor());
      // The last field cannot be removed: with one entry the setting stays as it is, yet the
      // command counts as handled.
      if (lista.Numero() > 1) {
        Borra_Campo(lista, c->Id);
        DString texto;
        Campos_a_Texto(lista, texto);
        Ajuste->Asigna(texto);
        Pon_Propietario(Propietario_);
      }
      return true;
    }
  }
}
