/*
 * Turns one waypoint into lines of text or an XML element and fills one back from them. The
 * functions keep no state of their own: everything passes through the waypoint and the reference
 * arguments, while display defaults come from the global configuration. A waypoint's position is
 * held on the configured datum, so writers convert a copy and the line readers convert in place
 * once the fields are stored. Writers and readers of the own format agree only through field
 * indexes, so a field added or moved on one side must be moved on the other. In a file the "W"
 * line comes first, and the "w" and "a" lines after it add to the same waypoint.
 */
#include "elements/TBaliza_Registros.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TCamposTexto.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "elements/TFitxCont.h"
#include "elements/TGarminIcon.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "graphics/values/TFontIG.h"

namespace {

constexpr const char* kErrorWpt = "Error in WPT file";
constexpr const char* kErrorOzi = "Error in OziExplorer waypoint format";

// Narrows without leaving the range of a float, where the cast would be undefined. NaN and both
// infinities become 0, and 1e40 becomes 3.0e38.
float A_Float(double v) {
  if (!std::isfinite(v)) return 0.0f;
  if (v > 3.0e38) return 3.0e38f;
  if (v < -3.0e38) return -3.0e38f;
  return static_cast<float>(v);
}

DString Campo_Texto(const TCamposTexto& campos, int i) { return DString(campos[i]); }

// The configured Balizas display defaults.
TColorIG Fondo_Configurado() {
  return Config_Global ? TColorIG(static_cast<uint32_t>(Config_Global->Balizas_Color_Fondo.Valor()))
                       : TColorIG(0xFFFFFFu);
}
TColorIG Texto_Configurado() {
  return Config_Global ? TColorIG(static_cast<uint32_t>(Config_Global->Balizas_Color.Valor())) : TColorIG(0x0000FFu);
}
bool Transparente_Configurado() { return Config_Global ? Config_Global->Balizas_Texto_Transp.Valor() : true; }

// A text of a "W" line: ";" would start a comment of the file class and a
// line end would start a new record.
DString Texto_Linea(const DString& texto) {
  // Each character is replaced one for one, so a CR LF pair becomes two blanks and the length
  // stays the same.
  DString t(texto);
  t.Reemplaza_Caracter(';', ',');
  t.Reemplaza_Caracter('\r', ' ');
  t.Reemplaza_Caracter('\n', ' ');
  return t;
}

// "%lf" gives six decimals, so 12.5 is appended as 12.500000.
void Anyade_Lf(DString& texto, double v) {
  DString t;
  t.Formatea("%lf", v);
  texto += t;
}

// Appends a real with one decimal, truncated.
void Anyade_Real_1(DString& texto, double v) {
  // The precision is set on a temporary, so the caller's text keeps its own setting. 12.39 is
  // appended as 12.3.
  DString t;
  t.Pon_Decimales(1);
  t += v;
  texto += t;
}

// Reads three position fields into the waypoint; false when they do not
// form a position.
bool Lee_Posicion(TBaliza& b, const TCamposTexto& campos, int primero, int sistema) {
  // Reading into a local point leaves the waypoint untouched on failure. Only x and y are copied,
  // so the altitude is left to the caller.
  TPuntoCoord p;
  if (!Lee_Texto_Campos(p, campos, primero, sistema)) return false;
  b.Posicion_Baliza.x = p.x;
  b.Posicion_Baliza.y = p.y;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- own format: writing

bool TRegistrosBaliza::Linea_Extra_Necesaria(const TBaliza& b) {
  // Compares with the defaults configured at the time of writing, not with values stored in the
  // file. A scale of zero or less and a radius up to 0.0001 count as unset.
  return !(b.Nombre_Simbolo.Es_Vacia() && b.Escala_Maxima <= 0 && b.Posicion_Texto == 0 &&
           b.Color_Fondo.Valor() == Fondo_Configurado().Valor() &&
           b.Color_Texto.Valor() == Texto_Configurado().Valor() &&
           b.Texto_Transparente == Transparente_Configurado() && b.Enlace.Es_Vacia() &&
           TBaliza::Presentacion_Es_Defecto(b.Presentacion) && b.Radio <= 0.0001f);
}

// Replaces whatever `texto` held. The waypoint itself is not changed: the datum conversion works
// on a copy of its position.
void TRegistrosBaliza::Escribe_Lineas(const TBaliza& b, DString& texto, int sistema, int datum, bool extendido) {
  texto = "W  ";
  DString nombre = Texto_Linea(b.Nombre_Baliza);
  while (nombre.Longitud() < 6) nombre += ' ';
  nombre.Reemplaza_Caracter(' ', '_');
  nombre.Reemplaza_Caracter('\t', '_');
  texto += nombre;
  texto += ' ';
  TPuntoCoord p = b.Posicion_Baliza;
  if (datum >= 0) p.Cambia_Datum(-1, datum);
  Escribe_Texto(p, texto, " ", sistema);
  // The fixed date and time fill fields 5 and 6, which puts the altitude at field 7, where
  // Lee_Linea_W looks for it.
  texto += " 27-MAR-62 00:00:00 ";
  // Anything at or below -1000 is written as -9999. The altitude comes from the waypoint, not from
  // the converted copy.
  Anyade_Lf(texto, b.Posicion_Baliza.altitud > -1000.0f ? static_cast<double>(b.Posicion_Baliza.altitud) : -9999.0);
  texto += ' ';
  texto += Texto_Linea(b.Comentario);
  texto += "\r\n";
  if (!extendido) return;

  if (Linea_Extra_Necesaria(b)) {
    texto += "w ";
    // The order from here on is the one Lee_Linea_Extra reads by index: symbol 0, text position 1,
    // scale 2, background 3, text colour 4, transparency 5, presentation 6, link 7, radius 8.
    texto += b.Nombre_Simbolo;
    texto += ',';
    texto += static_cast<int>(b.Posicion_Texto);
    texto += ',';
    Anyade_Real_1(texto, b.Escala_Maxima);
    texto += ',';
    // Colours are written as signed 32-bit numbers, so 0xFFFFFFFF appears as -1. The reader's cast
    // back to unsigned restores the same bits.
    texto += static_cast<int>(static_cast<int32_t>(b.Color_Fondo.Valor()));
    texto += ',';
    texto += static_cast<int>(static_cast<int32_t>(b.Color_Texto.Valor()));
    texto += ',';
    texto += b.Texto_Transparente ? 1 : 0;
    texto += ',';
    texto += static_cast<int>(b.Presentacion);
    texto += ',';
    texto += b.Enlace;
    texto += ',';
    Anyade_Real_1(texto, b.Radio);
    texto += ",\r\n";
  }
  if (b.Fuente) {
    const LOGFONTW& f = b.Fuente->Registro();
    // One element longer than the 32 characters of lfFaceName, so the text ends in a zero even
    // when the face name fills its array.
    char16_t cara[33] = {};
    std::memcpy(cara, f.lfFaceName, sizeof f.lfFaceName);
    texto += "t \"";
    texto += DString(cara);
    texto += "\",";
    texto += static_cast<int>(f.lfHeight);
    texto += ',';
    texto += static_cast<int>(f.lfItalic);
    texto += ',';
    texto += static_cast<int>(f.lfUnderline);
    texto += ',';
    texto += static_cast<int>(f.lfPitchAndFamily);
    texto += ", ";
    texto += static_cast<int>(f.lfWeight);
    texto += "\r\n";
  }
}

// The linked files go out last, after the lines built in memory. A missing or empty list writes
// nothing.
void TRegistrosBaliza::Guarda_Registro(const TBaliza& b, TFicheroJVQ& fichero, int sistema, int datum,
                                       bool extendido) {
  DString texto;
  Escribe_Lineas(b, texto, sistema, datum, extendido);
  fichero << texto.Cadena();
  if (extendido && b.Ficheros && b.Ficheros->Numero() > 0) b.Ficheros->Escribe_Nativo(fichero);
}

// ---------------------------------------------------------------- own format: reading

int TRegistrosBaliza::Lee_Linea_W(TBaliza& b, const DString& linea, int datum, DString& error, int sistema) {
  DString copia(linea);
  TCamposTexto campos(copia, " \t", 20);
  const int n = campos.Numero();
  if (n < 7) {
    error = kErrorWpt;
    return 0;
  }
  // A line of exactly seven fields has its name and position one place further on: name at 2,
  // position from 3. The altitude would then be at index 8, beyond the end, so the waypoint keeps
  // the one it had.
  const int d = n == 7 ? 1 : 0;
  DString nombre = Campo_Texto(campos, 1 + d);
  // Tested while the underscores are still in place, so only a bare VOID field empties the name. A
  // padded "VOID__" does not match and reads back as VOID.
  if (nombre.Compara("VOID") == 0) nombre.Vacia();
  nombre.Reemplaza_Caracter('_', ' ');
  nombre.Quita_Espacios();
  // Nothing has been stored in the waypoint yet, so a line refused here leaves it as it was.
  if (!Lee_Posicion(b, campos, 2 + d, sistema)) return 0;
  b.Nombre_Baliza = nombre;
  if (n > 7 + d) b.Posicion_Baliza.altitud = A_Float(DString(campos[7 + d]).A_Real());
  b.Comentario.Vacia();
  if (n > 8 + d) {
    b.Comentario = campos[8 + d];
    // The comment was split at its blanks along with the rest of the line, so its words are joined
    // again with one blank each.
    for (int i = 9 + d; i < n; ++i) {
      b.Comentario += ' ';
      b.Comentario += campos[i];
    }
  }
  b.Posicion_Baliza.Cambia_Datum(datum, -1);
  return 1;
}

// Fields are name 1, comment 2, position from 3, altitude 6, then display attributes from 7 in the
// order of the "w" line. Seven fields are enough; attributes missing at the end of a shorter line
// keep the waypoint's present values.
int TRegistrosBaliza::Lee_Linea_M(TBaliza& b, const DString& linea, int datum, DString& error, int sistema) {
  DString copia(linea);
  TCamposTexto campos(copia, ",", 100, true);
  const int n = campos.Numero();
  if (n < 7) {
    error = kErrorWpt;
    return 0;
  }
  DString nombre = Campo_Texto(campos, 1);
  if (nombre.Compara("VOID") == 0) nombre.Vacia();
  if (!Lee_Posicion(b, campos, 3, sistema)) return 0;
  b.Nombre_Baliza = nombre;
  b.Comentario = campos[2];
  if (n > 6) b.Posicion_Baliza.altitud = A_Float(DString(campos[6]).A_Real());
  b.Posicion_Baliza.Cambia_Datum(datum, -1);
  auto entero = [&](int i) { return DString(campos[i]).A_Entero(); };
  if (n > 7) {
    DString simbolo = Campo_Texto(campos, 7);
    simbolo.Quita_Espacios();
    b.Pon_Simbolo(simbolo);
  }
  if (n > 8) b.Posicion_Texto = entero(8);
  if (n > 9) b.Escala_Maxima = A_Float(DString(campos[9]).A_Real());
  if (n > 10) b.Color_Fondo = TColorIG(static_cast<uint32_t>(entero(10)));
  if (n > 11) b.Color_Texto = TColorIG(static_cast<uint32_t>(entero(11)));
  if (n > 12) b.Texto_Transparente = entero(12) != 0;
  // The presentation is one byte, so only the low eight bits are kept: 257 becomes 1.
  if (n > 13) b.Presentacion = static_cast<uint8_t>(entero(13) & 0xFF);
  return 1;
}

// Skips the kind letter and the character after it, then takes as many fields as the line has;
// attributes without a field keep their value. Any line not starting with "w" is ignored.
void TRegistrosBaliza::Lee_Linea_Extra(TBaliza& b, const DString& linea) {
  if (linea.Caracter(0) != 'w' || linea.Longitud() < 2) return;
  DString resto = linea.Subcadena(2, linea.Longitud());
  TCamposTexto campos(resto, ",", 20, true);
  const int n = campos.Numero();
  if (n > 0) {
    DString simbolo = Campo_Texto(campos, 0);
    simbolo.Quita_Blancos();
    b.Pon_Simbolo(simbolo);
  }
  if (n > 1) b.Posicion_Texto = Entero_Decimal(campos[1]);
  if (n > 2) b.Escala_Maxima = static_cast<float>(Entero_Decimal(campos[2]));
  if (n > 3) b.Color_Fondo = TColorIG(static_cast<uint32_t>(Entero_Decimal(campos[3])));
  if (n > 4) b.Color_Texto = TColorIG(static_cast<uint32_t>(Entero_Decimal(campos[4])));
  if (n > 5) b.Texto_Transparente = Entero_Decimal(campos[5]) != 0;
  if (n > 6) b.Presentacion = static_cast<uint8_t>(Entero_Decimal(campos[6]) & 0xFF);
  if (n > 7) {
    b.Enlace = campos[7];
    b.Enlace.Quita_Espacios();
  }
  if (n > 8) b.Radio = A_Float(DString(campos[8]).A_Real());
  // A presentation of 0 is replaced by the default, whether the line gave it or the waypoint
  // already had it.
  if (b.Presentacion == 0) b.Presentacion = TBaliza::Presentacion_Defecto();
}

int TRegistrosBaliza::Lee_Linea_Fichero(TBaliza& b, const DString& linea) {
  // Remembers whether this call made the list, so a refused line does not discard files taken from
  // earlier "a" lines.
  const bool creada = !b.Ficheros;
  b.Crea_Lista_Fitx();
  const int r = b.Ficheros->Lee_Linea_Nativa(linea);
  if (!r && creada) b.Ficheros.reset();
  return r;
}

// ---------------------------------------------------------------- OziExplorer

void TRegistrosBaliza::Presentacion_Ozi(TBaliza& b, int32_t formato) {
  switch (formato) {
    case 4: b.Presentacion = PRESENTA_NOMBRE | PRESENTA_SIMBOLO; break;
    case 5: b.Presentacion = PRESENTA_SIMBOLO; break;
    case 6: b.Presentacion = PRESENTA_COMENTARIO | PRESENTA_SIMBOLO; break;
    // Any other format number, negative ones included, shows the name alone.
    default: b.Presentacion = PRESENTA_NOMBRE; break;
  }
}

// Needs only the fields up to the longitude at index 3; each later group is read when the line is
// long enough. Latitude comes before longitude, so field 2 goes to y and field 3 to x. An unusable
// position does not refuse the line: the answer is still 1.
int TRegistrosBaliza::Lee_Linea_Ozi(TBaliza& b, const DString& linea, int datum, DString& error) {
  // Every field trimmed of surrounding blanks before the split.
  DString limpia;
  {
    DString copia(linea);
    TCamposTexto partes(copia, ",", 0, true);
    for (int i = 0; i < partes.Numero(); ++i) {
      DString parte(partes[i]);
      parte.Quita_Espacios();
      // The comma depends on the index and not on the content, so an empty field keeps its place
      // and the indexes after it still hold.
      if (i > 0) limpia += ',';
      limpia += parte;
    }
  }
  TCamposTexto campos(limpia, ",", 0, true);
  const int n = campos.Numero();
  if (n < 4) {
    error = kErrorOzi;
    return 0;
  }
  auto entero = [&](int i) { return DString(campos[i]).A_Entero(); };
  auto real = [&](int i) { return DString(campos[i]).A_Real(); };
  b.Nombre_Baliza = campos[1];
  if (n > 10) b.Comentario = campos[10];
  b.Posicion_Baliza.y = real(2);
  b.Posicion_Baliza.x = real(3);
  // 200 lies outside the -180 to 180 range of a longitude. Whether the position is then converted
  // is left to the Tiene_Posicion test.
  if (!std::isfinite(b.Posicion_Baliza.x) || !std::isfinite(b.Posicion_Baliza.y)) b.Posicion_Baliza.x = 200.0;
  if (b.Posicion_Baliza.Tiene_Posicion()) b.Posicion_Baliza.Cambia_Datum(datum, -1);
  // Set first, so a line with fewer than 15 fields leaves the altitude unknown instead of keeping
  // an earlier one.
  b.Posicion_Baliza.altitud = -9999.0f;
  if (n > 14) {
    const double pies = real(14);
    // The field is in feet, with -777 standing for no altitude: 1000 becomes 304.8 metres.
    b.Posicion_Baliza.altitud = pies == -777.0 ? -9999.0f : A_Float(pies * 0.3048);
  }
  if (n > 5) b.Pon_Simbolo(DString(Nombre_Icono_Ozi(entero(5))));
  if (n > 7) Presentacion_Ozi(b, entero(7));
  // Both colours are taken or neither. The text colour comes first here, the reverse of the "w"
  // line.
  if (n >= 10) {
    b.Color_Texto = TColorIG(static_cast<uint32_t>(entero(8)));
    b.Color_Fondo = TColorIG(static_cast<uint32_t>(entero(9)));
  }
  if (n > 11) {
    // Maps the file's label position to the waypoint's own numbering; other values leave the
    // present one.
    switch (entero(11)) {
      case 0: b.Posicion_Texto = 2; break;
      case 1: b.Posicion_Texto = 1; break;
      case 2: b.Posicion_Texto = 3; break;
      case 3: b.Posicion_Texto = 4; break;
      default: break;
    }
  }
  if (n > 13) b.Radio = static_cast<float>(entero(13));
  if (n > 16) {
    const int32_t tamanyo = entero(15);
    const int32_t estilo = entero(16);
    // Size 6 with style 0 asks for no font of its own. Otherwise the configured font is copied
    // first, because the copy would overwrite the height and weight set after it. Size 8 with
    // style 1 gives height 16 and weight 700.
    if (!(tamanyo == 6 && estilo == 0)) {
      if (!b.Fuente) b.Fuente = std::make_unique<TFontIG>();
      if (Config_Global && Config_Global->Balizas_Fuente.Retorna_Font())
        *b.Fuente = *Config_Global->Balizas_Fuente.Retorna_Font();
      LOGFONTW& f = b.Fuente->Registro();
      // The product is formed in 64 bits and then limited, since doubling a large size would
      // overflow: 1,500,000,000 ends as INT32_MAX.
      f.lfHeight = static_cast<int32_t>(2LL * tamanyo > INT32_MAX ? INT32_MAX
                                        : 2LL * tamanyo < INT32_MIN ? INT32_MIN
                                                                    : 2LL * tamanyo);
      f.lfWeight = estilo != 0 ? 700 : 0;
      b.Fuente->Recrea();
    }
  }
  if (n > 20) {
    const bool creada = !b.Ficheros;
    b.Crea_Lista_Fitx();
    // A list left empty would make the waypoint a proximity candidate.
    if (!b.Ficheros->Lee_Campos_Ozi(campos) && creada && b.Ficheros->Numero() == 0) b.Ficheros.reset();
  }
  b.Texto_Transparente = false;
  return 1;
}

// ---------------------------------------------------------------- GPX and KML

namespace {

// The position texts of a waypoint's GPX element: latitude and longitude on
// WGS 84 with 6 decimals, and the altitude with one (empty when unknown,
// at or below -999).
struct TTextosGPX {
  explicit TTextosGPX(const TBaliza& b) {
    // The conversion works on a copy. The precision has to be set before the numbers are appended,
    // because appending formats them.
    TPuntoCoord p = b.Posicion_Baliza;
    p.Cambia_Datum(-1, 0);
    lat.Pon_Decimales(6);
    lon.Pon_Decimales(6);
    lat += p.y;
    lon += Longitud_GPX(p.x);
    if (b.Posicion_Baliza.altitud > -999.0f) Anyade_Real_1(ele, b.Posicion_Baliza.altitud);
  }
  DString lat, lon, ele;
};

}  // namespace

int TRegistrosBaliza::Escribe_GPX(const TBaliza& b, TItemXML& padre, const char* nombre, DString&) {
  TItemXML* item = padre.Nuevo_Hijo(nombre);
  const TTextosGPX t(b);
  // The last argument is 1 for values that become attributes (lat, lon, href) and 0 for child
  // elements, as Escribe_Texto_GPX writes them out. A change to one of these two functions needs
  // the same change in the other.
  item->Anyade_Hijo("lat", t.lat.Cadena(), 1);
  item->Anyade_Hijo("lon", t.lon.Cadena(), 1);
  if (!t.ele.Es_Vacia()) item->Anyade_Hijo("ele", t.ele.Cadena(), 0);
  item->Anyade_Hijo("name", b.Nombre_Baliza.Cadena(), 0);
  item->Anyade_Hijo("cmt", b.Comentario.Cadena(), 0);
  if (!b.Enlace.Es_Vacia()) {
    TItemXML* enlace = item->Nuevo_Hijo("link");
    enlace->Anyade_Hijo("href", b.Enlace.Cadena(), 1);
    enlace->Anyade_Hijo("text", b.Enlace.Cadena(), 0);
  }
  item->Anyade_Hijo("sym", b.Nombre_Simbolo.Cadena(), 0);
  return 1;
}

void TRegistrosBaliza::Escribe_Texto_GPX(const TBaliza& b, TLectorXML& escritor, int profundidad,
                                          const char* nombre) {
  const TTextosGPX t(b);
  const size_t n_nombre = std::strlen(nombre);
  auto texto = [&](const char* s) { escritor.Escribe_Texto(s, std::strlen(s)); };
  // Only the value is encoded; the tag is written as it stands and so must already be a valid
  // element name.
  auto hijo = [&](int d, const char* etiqueta, const DString& valor) {
    escritor.Escribe_Sangria(d);
    texto("<");
    texto(etiqueta);
    texto(">");
    escritor.Escribe_Codificado(valor);
    texto("</");
    texto(etiqueta);
    texto(">\r\n");
  };
  escritor.Escribe_Sangria(profundidad);
  texto("<");
  escritor.Escribe_Texto(nombre, n_nombre);
  texto(" lat=\"");
  escritor.Escribe_Codificado(t.lat);
  texto("\" lon=\"");
  escritor.Escribe_Codificado(t.lon);
  texto("\">\r\n");
  if (!t.ele.Es_Vacia()) hijo(profundidad + 1, "ele", t.ele);
  // Name, comment and symbol are written even when empty; only altitude and link are left out.
  hijo(profundidad + 1, "name", b.Nombre_Baliza);
  hijo(profundidad + 1, "cmt", b.Comentario);
  if (!b.Enlace.Es_Vacia()) {
    escritor.Escribe_Sangria(profundidad + 1);
    texto("<link href=\"");
    escritor.Escribe_Codificado(b.Enlace);
    texto("\">\r\n");
    hijo(profundidad + 2, "text", b.Enlace);
    escritor.Escribe_Sangria(profundidad + 1);
    texto("</link>\r\n");
  }
  hijo(profundidad + 1, "sym", b.Nombre_Simbolo);
  escritor.Escribe_Sangria(profundidad);
  texto("</");
  escritor.Escribe_Texto(nombre, n_nombre);
  texto(">\r\n");
}

void TRegistrosBaliza::Comienza_Item_GPX(TBaliza& b) { b.Posicion_Baliza.altitud = -9999.0f; }

// Bits are only added to `encontrados`, so the caller has to clear it before the first child. A
// full position shows as 2 | 4 = 6, and 7 with a name. Unrecognised children change nothing.
void TRegistrosBaliza::Lee_Item_GPX(TBaliza& b, const TItemXML& item, int& encontrados, int& descender) {
  const DString& n = item.nombre;
  auto registros_completos = [&] {
    // A waypoint with no parent, or with one of another type, gives a null cast and is skipped.
    if (auto* lista = dynamic_cast<TBalizasBase*>(b.Padre)) lista->Registros_Cortos = 0;
  };
  if (n.Compara("name") == 0) {
    b.Nombre_Baliza = item.valor;
    encontrados |= GPX_NOMBRE;
  } else if (n.Compara("cmt") == 0) {
    b.Comentario = item.valor;
  } else if (n.Compara("lat") == 0) {
    b.Posicion_Baliza.y = item.valor.A_Real();
    encontrados |= GPX_LATITUD;
  } else if (n.Compara("lon") == 0) {
    b.Posicion_Baliza.x = item.valor.A_Real();
    encontrados |= GPX_LONGITUD;
  } else if (n.Compara("ele") == 0) {
    b.Posicion_Baliza.altitud = A_Float(item.valor.A_Real());
  } else if (n.Compara("sym") == 0) {
    b.Pon_Simbolo(Nombre_Canonico_Icono(item.valor.Cadena()));
    descender = 0;
    registros_completos();
  } else if (n.Compara("link") == 0) {
    // The address is picked out of the link's children here; if several are "href", the last one
    // stays.
    for (int i = 0; i < item.Num_Hijos(); ++i)
      if (item.Existe_Hijo(i) && item.Hijo(i).nombre.Compara("href") == 0) b.Enlace = item.Hijo(i).valor;
    descender = 0;
    registros_completos();
  } else if (n.Compara("Point") == 0) {
    // Only the first child is looked at, and it must be "coordinates". Longitude comes first:
    // "-3.7,40.4,650" gives x -3.7, y 40.4 and altitude 650. With fewer than two parts the
    // position bits stay unset.
    if (item.Num_Hijos() == 0 || !item.Existe_Hijo(0) || item.Hijo(0).nombre.Compara("coordinates") != 0) return;
    DString texto(item.Hijo(0).valor);
    TCamposTexto partes(texto, ",", 0, true);
    if (partes.Numero() < 2) return;
    b.Posicion_Baliza.x = DString(partes[0]).A_Real();
    b.Posicion_Baliza.y = DString(partes[1]).A_Real();
    encontrados |= GPX_LATITUD | GPX_LONGITUD;
    if (partes.Numero() >= 3) b.Posicion_Baliza.altitud = A_Float(DString(partes[2]).A_Real());
  }
}

DString TRegistrosBaliza::Corta_Linea(const DString& linea) {
  const char* s = linea.Cadena();
  const char* fin = std::strpbrk(s, "\r\n");
  return fin ? linea.Subcadena(0, static_cast<int>(fin - s)) : linea;
}

DString TRegistrosBaliza::Contenido_Linea(const DString& linea) {
  // The length test keeps the step of two characters inside the text. "G WGS 84" gives "WGS 84",
  // and "G" alone gives an empty text.
  DString r = linea.Longitud() > 2 ? Corta_Linea(DString(linea.Cadena() + 2)) : DString();
  r.Quita_Blancos();
  return r;
}

namespace {
// The monitor counts in 32 bits, so a length or position of 3,000,000,000 is passed as INT32_MAX
// and a negative one as 0.
int32_t Limita(int64_t v) { return v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }
}  // namespace

void TRegistrosBaliza::Inicia_Monitor(TMonitorProc* monitor, TFicheroJVQ& fichero) {
  if (monitor) monitor->Inicia(Limita(fichero.Retorna_Longitud()));
}

bool TRegistrosBaliza::Sigue_Monitor(TMonitorProc* monitor, TFicheroJVQ& fichero) {
  if (!monitor) return true;
  // Cancellation is checked first, so no further progress is reported after it. Without a monitor,
  // reading always goes on.
  if (monitor->Cancelado()) return false;
  monitor->Pon_Hechos(Limita(fichero.Retorna_Posicion()));
  return true;
}

int TRegistrosBaliza::Lee_Linea_Cabecera(const DString& linea, int& datum, int& sistema, TRectCoord* rectangulo) {
  const char tipo = linea.Cadena()[0];
  if (tipo == 'G') {
    datum = Lista_Datums.Busca_Datum(Contenido_Linea(linea));
  } else if (tipo == 'U') {
    // Base 0 lets the prefix choose the base: "0x1" is 1 and "010" is 8. Text that is no number
    // gives 0.
    sistema = static_cast<int>(std::strtol(Contenido_Linea(linea).Cadena(), nullptr, 0));
  } else if (tipo == 'z') {
    Vector<DString> partes;
    // A "z" line with another count of numbers, or read without a rectangle to fill, still answers
    // 1, so the caller knows it was a header line.
    if (rectangulo && Contenido_Linea(linea).Separa(",", partes, -1, true) == 4) {
      rectangulo->Asigna_Esquinas(partes[0].A_Real(), partes[1].A_Real(), partes[2].A_Real(), partes[3].A_Real());
      rectangulo->valido = true;
      return 2;
    }
  } else {
    return 0;
  }
  return 1;
}
