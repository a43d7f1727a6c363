/*
 * Turns the satellite sentences of a fix into a list of satellites with a fix summary, and draws
 * that state as status text, signal bars and a sky plot. Actualiza empties the list and refills
 * it, either from the binary protocols' text alone or from the GSV sentences followed by the GSA
 * ones. The drawing methods only read that result, so Actualiza comes before Pinta. Pinta shares
 * out the panel's rectangle, and the sky plot keeps its background picture between paints.
 */
#include "gps/TEstadoSatelites.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCamposTexto.h"
#include "geodesy/Textos_Coordenadas.h"
#include "graphics/IDC.h"

TEstadoSatelites Estado_Satelites;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kColorCelda = 0x00F39EC7;
constexpr uint32_t kColorUsado = 0x0000C800;
constexpr uint32_t kColorNoUsado = 0x00A00000;

// Whether the text at p starts a sentence "$" + talker + identifier (three
// letters), the address ending there.
bool Es_Sentencia(const char* p, const char* identificador) {
  // The tests run left to right and stop at the terminating zero, so a text cut short after "$" is
  // not read past its end. p[6] is reached only once three letters have matched from p + 3: in
  // "$GPGSV," it is the comma.
  if (p[0] != '$' || !p[1] || p[1] == '$' || !p[2] || p[2] == '$') return false;
  if (std::strncmp(p + 3, identificador, 3) != 0) return false;
  const char c = p[6];
  return c == ',' || c == '*' || c == '\r' || c == '\n' || c == 0;
}

// The sentence that starts at p, cut at the line end and before the next
// "$", split at "," with empty fields kept.
int Corta_Sentencia(const char* p, DString& linea, TCamposTexto& campos) {
  // The search starts after the leading "$", which would otherwise end it at once; the + 1 counts
  // that "$" again. "$GPGSV,1" before a line end gives 7 + 1 = 8 characters.
  size_t n = std::strcspn(p + 1, "\r\n$") + 1;
  linea.Copia_N(p, static_cast<int>(n));
  return campos.Divide(linea, ",", 0, true);
}

// The constellation of a satellite of a GSV or GSA sentence at p: the
// system identifier when the sentence has one (NMEA 4.10: GSA field 18), else
// the talker, and for the talkers of no single system (GP receivers that
// list GLONASS too, GN) the PRN range.
uint8_t Sistema(const char* p, int prn, const char* identificador) {
  // An identifier outside 1 to 5 is ignored and the talker decides. GSV and GSA must come to the
  // same constellation for a satellite, or Busca does not find it when the used marks are set. A
  // GN sentence without identifier takes PRN 70 as GLONASS and PRN 21 as GPS.
  if (identificador && identificador[0]) {
    const int id = Entero_Decimal(identificador);
    if (id >= Constelacion_GPS && id <= Constelacion_QZSS) return static_cast<uint8_t>(id);
  }
  const char a = p[1], b = p[2];
  if (a == 'G' && b == 'L') return Constelacion_GLONASS;
  if (a == 'G' && b == 'A') return Constelacion_Galileo;
  if ((a == 'B' && b == 'D') || (a == 'G' && b == 'B')) return Constelacion_BeiDou;
  if (a == 'G' && b == 'Q') return Constelacion_QZSS;
  if (prn >= 65 && prn <= 96) return Constelacion_GLONASS;
  if (prn >= 201 && prn <= 263) return Constelacion_BeiDou;
  if (prn >= 301 && prn <= 336) return Constelacion_Galileo;
  return Constelacion_GPS;
}

// Two-digit PRN text.
void Texto_PRN(int prn, char* texto, size_t n) { std::snprintf(texto, n, "%02d", prn); }

}  // namespace

void TInfoSatelite::Asigna(const char* prn, const char* elevacion, const char* azimut, const char* snr) {
  PRN = Entero_Decimal(prn);
  Elevacion = Texto_a_Real(elevacion);
  Azimut = Texto_a_Real(azimut);
  // An SNR of 40 gives 80 percent; 55 would give 110 and is held at 100.
  Senyal = 2 * Texto_a_Real(snr);
  if (Senyal > 100) Senyal = 100;
}

void TEstadoSatelites::Actualiza(const DString& texto, bool fix, bool recibiendo, float hdop) {
  Fix = fix;
  Recibiendo = recibiendo;
  Satelites.Vacia();
  const char* t = texto.Cadena();
  DString linea;
  TCamposTexto campos;

  // This text takes precedence: when it is present, the method returns before looking at any GSV
  // or GSA, and Fix keeps the caller's value.
  if (const char* p = std::strstr(t, "$JVQSIRFGSV")) {
    linea.Copia_N(p, static_cast<int>(std::strcspn(p, "\r\n")));
    const int n = campos.Divide(linea, ",", 0, true);
    if (n >= 3) {
      int grupos = Entero_Decimal(campos.Campo(2));
      // The declared count is held to the groups of five fields really there, so no field past the
      // end is asked for. With 13 fields, a declared 12 becomes (13 - 3) / 5 = 2.
      if (grupos > (n - 3) / 5) grupos = (n - 3) / 5;
      for (int g = 0; g < grupos; ++g) {
        const int k = 3 + 5 * g;
        const int prn = Entero_Decimal(campos.Campo(k));
        if (prn <= 0) continue;
        TInfoSatelite* s = new TInfoSatelite;
        s->PRN = prn;
        s->Elevacion = Texto_a_Real(campos.Campo(k + 1));
        s->Azimut = Texto_a_Real(campos.Campo(k + 2));
        // Taken as it comes, without the doubling or the limit of Asigna; Pinta_Barras applies its
        // own limit of 100.
        s->Senyal = Texto_a_Real(campos.Campo(k + 3));
        s->Usado = Entero_Decimal(campos.Campo(k + 4)) != 0;
        Satelites.Anyade(s);
      }
    }
    // One dilution arrives with this kind of text, so it serves as both values; Texto_Estado shows
    // PDOP.
    PDOP = HDOP = hdop;
    return;
  }

  // Satellites in view: every GSV of any talker (GP, GL, GA, GN ...), each
  // satellite once by constellation and PRN.
  for (const char* p = std::strchr(t, '$'); p; p = std::strchr(p + 1, '$')) {
    if (!Es_Sentencia(p, "GSV")) continue;
    const int n = Corta_Sentencia(p, linea, campos);
    // Fields 0 to 3 are the heading and each satellite takes four more; k is the field just after
    // a block, so k <= n admits whole blocks only. With 20 fields k runs 8, 12, 16, 20, and a
    // single extra field at the end starts no block.
    for (int k = 8; k <= n; k += 4) {
      // An empty block (",,,," filling the last sentence) is no satellite.
      if (!campos.Campo(k - 4)[0]) continue;
      auto s = std::make_unique<TInfoSatelite>();
      s->Asigna(campos.Campo(k - 4), campos.Campo(k - 3), campos.Campo(k - 2), campos.Campo(k - 1));
      // Needs the PRN that Asigna has just read, since the talker alone may not settle the
      // constellation.
      s->Sistema = Sistema(p, s->PRN, nullptr);
      TInfoSatelite* igual = Busca(s->Sistema, s->PRN);
      // The list receives the pointer only for a new satellite; a repeated one stays with the
      // unique_ptr and is freed at the end of the turn. Of two signals, the stronger replaces the
      // whole entry.
      if (!igual) Satelites.Anyade(s.release());
      else if (s->Senyal > igual->Senyal) *igual = *s;  // the same satellite on another signal
    }
  }

  // The fix summary from the first GSA; the used marks from every GSA of
  // the cycle (one for each constellation).
  bool resumen = false;
  // Runs after all GSV sentences, because a mark can only be put on a satellite already listed,
  // and replacing an entry above would wipe its mark.
  for (const char* p = std::strchr(t, '$'); p; p = std::strchr(p + 1, '$')) {
    if (!Es_Sentencia(p, "GSA")) continue;
    const int n = Corta_Sentencia(p, linea, campos);
    // The summary reads up to field 17, so 18 fields are the least that will do; a shorter
    // sentence gives neither summary nor marks.
    if (n < 18) continue;
    if (!resumen) {
      const int tipo = Entero_Decimal(campos.Campo(2));
      // From here the sentence overrides the caller's fix: type 1 is no fix, 2 is 2D and 3 is 3D.
      // Without a usable GSA the caller's value stands.
      Fix = tipo > 1;
      Tres_D = tipo == 3;
      PDOP = Texto_a_Real(campos.Campo(15));
      HDOP = Texto_a_Real(campos.Campo(16));
      VDOP = Texto_a_Real(campos.Campo(17));
      resumen = true;
    }
    const char* identificador = n > 18 ? campos.Campo(18) : nullptr;
    for (int k = 3; k <= 14; ++k) {
      if (!campos.Campo(k)[0]) continue;
      const int prn = Entero_Decimal(campos.Campo(k));
      // A satellite in use that no GSV listed is passed over, not added.
      if (TInfoSatelite* s = Busca(Sistema(p, prn, identificador), prn)) s->Usado = 1;
    }
  }
}

// The result points at the listed element itself, so changes through it reach the list. Actualiza
// empties that list, so the pointer is not to be kept across updates.
TInfoSatelite* TEstadoSatelites::Busca(uint8_t sistema, int32_t prn) {
  for (int i = 0; i < Satelites.Numero(); ++i)
    if (Satelites[i].PRN == prn && Satelites[i].Sistema == sistema) return Satelites.Puntero(i);
  return nullptr;
}

void TEstadoSatelites::Pinta(IDC& dc, const TRectIG& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int x = rect.left, y = rect.top;
  // A tall or square panel stacks sky, text and bars: 200 by 300 gives the sky 0 to 150, the text
  // 150 to 180 and the bars 180 to 300. A wide one puts text and bars on the left and the sky on
  // the right.
  if (w <= h) {
    Pinta_Cielo(dc, TRectIG(x, y, x + w, y + h / 2));
    Pinta_Texto_Estado(dc, TRectIG(x, y + h / 2, x + w, y + h / 2 + 30));
    Pinta_Barras(dc, TRectIG(x, y + h / 2 + 30, x + w, y + h));
  } else {
    const int m = w / 2 - 1;
    Pinta_Texto_Estado(dc, TRectIG(x, y, x + m, y + 30));
    Pinta_Barras(dc, TRectIG(x, y + 30, x + m, y + h));
    Pinta_Cielo(dc, TRectIG(x + m, y, x + w, y + h));
  }
}

DString TEstadoSatelites::Texto_Estado() const {
  DString texto;
  // Reception is tested first, so a fix left set is not announced while nothing arrives.
  if (!Recibiendo) {
    texto = Idioma_Movingmap.Texto(60);
  } else if (!Fix) {
    texto = Idioma_Movingmap.Texto(61);
  } else {
    texto = Idioma_Movingmap.Texto(62);
    texto += Tres_D ? " 3D" : " 2D";
  }
  texto += "\r\nPDOP=";
  texto.Pon_Decimales(Precision_Display_Configurada());
  texto += PDOP;
  return texto;
}

void TEstadoSatelites::Pinta_Texto_Estado(IDC& dc, const TRectIG& rect) {
  const DString texto = Texto_Estado();
  dc.Asigna_Lapiz(TColorIG::Blanco());
  dc.Asigna_Brocha(TColorIG::Blanco());
  dc.Pinta_Rectangulo(rect);
  dc.Asigna_Color_Texto(TColorIG::Negro());
  dc.Asigna_Modo_Fondo(plat::kTransparent);
  dc.Asigna_Font_Estandar(1);
  TRectIG r = rect;
  dc.Pinta_Texto_Rect(texto.Cadena(), r, plat::kDtWordBreak | plat::kDtNoPrefix);
}

void TEstadoSatelites::Pinta_Barras(IDC& dc, const TRectIG& rect) {
  const int ancho = (rect.right - rect.left) / 6;
  const int alto_fila = (rect.bottom - rect.top) / 2;
  dc.Crea_Font("Arial", 11);
  dc.Asigna_Color_Texto(TColorIG::Negro());
  dc.Asigna_Modo_Fondo(plat::kTransparent);
  // Two rows of six cells, in list order: index 7 falls in the second column of the second row.
  // Satellites after the twelfth stay in the list but get no bar.
  for (int i = 0; i < 12; ++i) {
    const int izquierda = rect.left + (i % 6) * ancho;
    const int arriba = rect.top + (i / 6) * alto_fila;
    const int abajo = arriba + alto_fila - 12;
    const TRectIG celda(izquierda + 2, arriba + 2, izquierda + ancho - 2, abajo - 2);
    if (i >= Satelites.Numero()) {
      // No satellite: an empty cell, its outline only (a filled one looks
      // like a full bar).
      dc.Asigna_Lapiz(TColorIG(kColorCelda));
      dc.Pinta_Marco(TRectIG(celda.left, celda.top, celda.right - 1, celda.bottom - 1));
      continue;
    }
    dc.Asigna_Lapiz(TColorIG::Blanco());
    dc.Asigna_Brocha(kColorCelda);
    dc.Pinta_Rectangulo(celda);
    const TInfoSatelite& s = Satelites[i];
    char prn[16];
    Texto_PRN(s.PRN, prn, sizeof prn);
    TRectIG r(izquierda + 2, abajo, izquierda + ancho, abajo + 12);
    dc.Pinta_Texto_Rect(prn, r, plat::kDtSingleLine | plat::kDtNoClip | plat::kDtNoPrefix);
    double senyal = s.Senyal;
    // Written as a negation so that a value that is not a number also leaves the cell without a
    // bar.
    if (!(senyal > 0)) continue;
    if (senyal > 100) senyal = 100;
    const int alto = celda.bottom - celda.top;
    // The bar grows up from the cell's bottom: a cell 50 high with a signal of 80 gets 40.
    const int barra = static_cast<int>(alto * senyal / 100);
    const TColorIG color = s.Usado ? kColorUsado : kColorNoUsado;
    dc.Asigna_Lapiz(color);
    dc.Asigna_Brocha(color);
    dc.Pinta_Rectangulo(TRectIG(celda.left + 1, celda.bottom - barra, celda.right - 1, celda.bottom));
  }
}

void TEstadoSatelites::Geometria_Cielo(const TRectIG& rect, int& cx, int& cy, int& radio) {
  const TRectIG r(rect.left + 5, rect.top + 5, rect.right - 5, rect.bottom - 5);
  cx = (r.left + r.right) / 2;
  cy = (r.top + r.bottom) / 2;
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
  // The shorter side decides, so the circle fits both ways: 200 by 200 gives 190 / 2 - 7 = 88. A
  // tiny rectangle gives zero or less, which callers must check.
  radio = (ancho < alto ? ancho : alto) / 2 - 7;
}

void TEstadoSatelites::Pinta_Cielo(IDC& dc, const TRectIG& rect) {
  int cx, cy, R;
  Geometria_Cielo(rect, cx, cy, R);
  if (R <= 0) return;
  // The picture is read at the first paint and kept. A failed read is remembered, so later paints
  // do not go back to the disk and the plot is drawn without it.
  if (Fondo.Esta_Vacio() && !Fallo_Fondo) {
    DString ruta;
    Une_Directorio(ruta, Directorio_Programa(), "symbols\\internal\\satelites.bmp");
    DString error;
    if (!Fondo.Lee_BMP(ruta, error)) Fallo_Fondo = 1;
  }
  if (!Fondo.Esta_Vacio())
    dc.Pinta_Dib(TRectIG(cx - R, cy - R, cx + R, cy + R), TRectIG(0, 0, Fondo.Retorna_Ancho(), Fondo.Retorna_Alto()),
                 Fondo);
  dc.Asigna_Lapiz(TColorIG::Negro());
  dc.Pinta_Circulo(TPuntoIG(cx, cy), R / 2.0);
  dc.Pinta_Circulo(TPuntoIG(cx, cy), R);
  dc.Pinta_Linea_XY(cx - R, cy, cx + R, cy);
  dc.Pinta_Linea_XY(cx, cy - R, cx, cy + R);

  dc.Crea_Font("Arial", 12);
  dc.Asigna_Color_Texto(TColorIG::Negro());
  dc.Asigna_Modo_Fondo(plat::kTransparent);
  const uint32_t linea = plat::kDtSingleLine | plat::kDtNoClip | plat::kDtNoPrefix;
  auto etiqueta = [&](const char* texto, int x, int y) {
    const TTamanyoIG t = dc.Retorna_Tamanyo_Texto(texto);
    TRectIG r(x, y, x + t.cx, y + t.cy);
    dc.Pinta_Texto_Rect(texto, r, linea);
  };
  {
    const TTamanyoIG n = dc.Retorna_Tamanyo_Texto("N");
    etiqueta("N", cx - n.cx / 2, cy - R - n.cy);
    const TTamanyoIG s = dc.Retorna_Tamanyo_Texto("S");
    etiqueta("S", cx - s.cx / 2, cy + R);
    const TTamanyoIG o = dc.Retorna_Tamanyo_Texto("W");
    etiqueta("W", cx - R - o.cx, cy - o.cy / 2);
    const TTamanyoIG e = dc.Retorna_Tamanyo_Texto("E");
    etiqueta("E", cx + R, cy - e.cy / 2);
  }

  dc.Crea_Font("Arial", 11);
  for (int i = 0; i < Satelites.Numero(); ++i) {
    const TInfoSatelite& s = Satelites[i];
    // Azimuth runs clockwise from north, while cosine and sine expect an angle counterclockwise
    // from east; py subtracts because screen rows grow downwards. Azimuth 90 gives angle 0, to the
    // right of the centre.
    const double a = kPi / 2 - s.Azimut * kPi / 180;
    // The zenith is the centre and the horizon the outer circle; elevation 45 lands on the inner
    // one, at R / 2.
    const double d = (90 - s.Elevacion) * R / 90;
    double px = cx + d * std::cos(a), py = cy - d * std::sin(a);
    // Far-off values from a damaged sentence stay drawable integers.
    if (!(std::fabs(px) < 1e6) || !(std::fabs(py) < 1e6)) continue;
    char prn[16];
    Texto_PRN(s.PRN, prn, sizeof prn);
    if (s.Senyal > 0) {
      dc.Asigna_Color_Texto(TColorIG::Blanco());
      dc.Asigna_Color_Fondo(kColorNoUsado);
      dc.Asigna_Modo_Fondo(plat::kOpaque);
    } else {
      dc.Asigna_Color_Texto(TColorIG::Negro());
      dc.Asigna_Modo_Fondo(plat::kTransparent);
    }
    const TTamanyoIG t = dc.Retorna_Tamanyo_Texto(prn);
    const int x = static_cast<int>(px) - t.cx / 2 + 3, y = static_cast<int>(py) - t.cy / 2 + 3;
    TRectIG r(x, y, x + t.cx, y + t.cy);
    dc.Pinta_Texto_Rect(prn, r, linea);
  }
  // The last satellite may have left the opaque mode set, which would put boxes behind text drawn
  // later on this context.
  dc.Asigna_Modo_Fondo(plat::kTransparent);
}
