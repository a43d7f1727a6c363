/*
 * Reads GPX and KML files into waypoint, track and route elements and writes such elements out
 * again. GPX elements are built while the XML reader runs: its three callbacks share a
 * TContextoLecturaGPX, and the object that the start callback returns is what the later ones work
 * on. KML is first read whole into an item tree, which is then walked container by container.
 * Tracks and routes are reached through the table set with Pon_Piezas_GPX_Tracks; without it only
 * waypoints are read and written.
 */
#include "elements/Intercambio_GPX_KML.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/texto/TItemXML.h"
#include "elements/TBaliza.h"
#include "elements/TBaliza_Registros.h"
#include "elements/TBalizas.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TRectCoord.h"

const char* const Espacio_Nombres_KML = "http://www.opengis.net/kml/2.2";

namespace {

// Only the pointer is kept, so the table must outlive its use here. It must also stay set during a
// read, since the callbacks use it without a test once a track or route exists.
const TPiezasGPXTracks* piezas_tracks = nullptr;
const char* const kEspacioGPX = "http://www.topografix.com/GPX/1/1";

// Type 0 makes the child an element; the attributes in this code are added without that argument.
TItemXML* Elemento(TItemXML& padre, const char* nombre, const char* valor) {
  TItemXML* item = padre.Anyade_Hijo(nombre, valor, 0);
  return item;
}

}  // namespace

// Returns the table that was set before, null at first, so that a caller can put it back.
const TPiezasGPXTracks* Pon_Piezas_GPX_Tracks(const TPiezasGPXTracks* piezas) {
  return std::exchange(piezas_tracks, piezas);
}
const TPiezasGPXTracks* Piezas_GPX_Tracks() { return piezas_tracks; }

// ---------------------------------------------------------------- time

void Texto_Hora_GPX(const TTemps& hora, DString& texto) {
  const int v[6] = {static_cast<int>(hora.anyo), static_cast<int>(hora.mes),    static_cast<int>(hora.dia),
                    static_cast<int>(hora.hora), static_cast<int>(hora.minuto), static_cast<int>(hora.segundos)};
  // The digit arithmetic below holds only for a year of up to four digits and other values of up
  // to two: 100 / 10 would give the character after '9'. Anything outside goes to the formatter.
  bool corriente = v[0] >= 0 && v[0] <= 9999;
  for (int i = 1; i < 6; ++i) corriente = corriente && v[i] >= 0 && v[i] <= 99;
  if (!corriente) {
    texto.Formatea("%04d-%02d-%02dT%02d:%02d:%02dZ", v[0], v[1], v[2], v[3], v[4], v[5]);
    return;
  }
  // The usual case without the formatter: tracks write one per point.
  char c[21] = "0000-00-00T00:00:00Z";
  // For 2024 the four digits are 2024 / 1000 = 2, 20 % 10 = 0, 202 % 10 = 2 and 2024 % 10 = 4.
  c[0] = static_cast<char>('0' + v[0] / 1000);
  c[1] = static_cast<char>('0' + v[0] / 100 % 10);
  c[2] = static_cast<char>('0' + v[0] / 10 % 10);
  c[3] = static_cast<char>('0' + v[0] % 10);
  for (int i = 1; i < 6; ++i) {
    // Value i fills places 3i + 2 and 3i + 3: the month (i = 1) places 5 and 6, the seconds (i =
    // 5) places 17 and 18. The separators of the template stay as they are.
    c[3 + 3 * i - 1] = static_cast<char>('0' + v[i] / 10);
    c[3 + 3 * i] = static_cast<char>('0' + v[i] % 10);
  }
  texto = c;
}

namespace {

bool Digitos(const char* t, int n, int& valor) {
  valor = 0;
  for (int i = 0; i < n; ++i) {
    // The terminator is no digit either, so a text that is too short ends the reading here and not
    // beyond its end.
    if (t[i] < '0' || t[i] > '9') return false;
    valor = valor * 10 + (t[i] - '0');
  }
  return true;
}

// The form that writers give, YYYY-MM-DDTHH:MM:SS with an optional fraction
// followed by the end, "Z" or a zone sign: read without the scanner. Other
// texts go to the general reading.
bool Lee_Hora_Corriente(const char* t, int& anyo, int& mes, int& dia, int& h, int& m, double& s, int& consumidos) {
  int seg = 0;
  // The order of the tests matters: each place is looked at only after those before it have
  // matched, so a short text such as "2024" stops at its terminator in place 4.
  if (!Digitos(t, 4, anyo) || t[4] != '-' || !Digitos(t + 5, 2, mes) || t[7] != '-' || !Digitos(t + 8, 2, dia) ||
      t[10] != 'T' || !Digitos(t + 11, 2, h) || t[13] != ':' || !Digitos(t + 14, 2, m) || t[16] != ':' ||
      !Digitos(t + 17, 2, seg))
    return false;
  int i = 19;
  if (t[i] == '.') {
    ++i;
    // A point must have at least one digit after it. With "12:30:45.250Z" as the time, i goes from
    // 19 to 23 and rests on the "Z".
    if (t[i] < '0' || t[i] > '9') return false;
    while (t[i] >= '0' && t[i] <= '9') ++i;
  }
  if (t[i] != 0 && t[i] != 'Z' && t[i] != '+' && t[i] != '-') return false;
  s = seg;  // the fraction is dropped anyway
  consumidos = i;
  return true;
}

}  // namespace

// Gives the time in universal time, without fractions of a second. On false the caller's value is
// unchanged, because the result is built in a local and assigned at the end.
bool Lee_Hora_GPX(const DString& texto, TTempsUTC& hora) {
  int anyo = 0, mes = 0, dia = 0, h = 0, m = 0, consumidos = 0, digitos_anyo = 0;
  double s = 0;
  const char* t = texto.Cadena();
  if (!Lee_Hora_Corriente(t, anyo, mes, dia, h, m, s, consumidos)) {
    if (std::sscanf(t, "%d%n", &anyo, &digitos_anyo) < 1) return false;
    // The year is skipped here, having been read above. %n is not counted by sscanf, so 5 means
    // that month, day, hour, minute and seconds were all found.
    if (std::sscanf(t, "%*d-%2d-%2dT%2d:%2d:%lf%n", &mes, &dia, &h, &m, &s, &consumidos) < 5) return false;
  }
  // The seconds may be 60, as in a leap second; the hour may not be 24.
  if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s >= 61)
    return false;
  if (anyo < 0 || anyo > 9999) return false;
  // Years below 100 are taken as short ones: 50 becomes 2050 and 51 becomes 1951.
  if (anyo < 100) anyo += anyo < 51 ? 2000 : 1900;
  TTempsUTC r;
  r.anyo = anyo;
  r.mes = mes;
  r.dia = dia;
  r.hora = h;
  r.minuto = m;
  r.segundos = static_cast<float>(std::floor(s));
  // A zone offset "+hh:mm" or "-hh:mm" moves the value to universal time.
  const char* zona = t + consumidos;
  int zh = 0, zm = 0;
  char signo = 0;
  // Two items are enough, so "+02" without minutes is accepted. "Z" or the end of the text leaves
  // the time as it is.
  if ((*zona == '+' || *zona == '-') && std::sscanf(zona, "%c%2d:%2d", &signo, &zh, &zm) >= 2) {
    // 10:00 with "+02:00" gives 7200 seconds, which are subtracted to reach 08:00; a minus sign
    // makes the offset negative and so adds it.
    const double desplazamiento = (zh * 3600.0 + zm * 60.0) * (signo == '-' ? -1 : 1);
    r.Fija_Segundos_Desde_1970(r.Segundos_Desde_1970() - desplazamiento);
  }
  hora = r;
  return true;
}

double Longitud_GPX(double lon) {
  if (!std::isfinite(lon)) return lon;
  if (std::nearbyint(lon * 1e6) >= 180e6) return lon - 360.0;
  if (std::nearbyint(lon * 1e6) < -180e6) return lon + 360.0;
  return lon;
}

// ---------------------------------------------------------------- GPX root

void Pon_Atributos_GPX(TItemXML& raiz) {
  raiz.Anyade_Hijo("xmlns", kEspacioGPX);
  raiz.Anyade_Hijo("creator", "LurmaGPS");
  raiz.Anyade_Hijo("version", "1.1");
  raiz.Anyade_Hijo("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  DString lugar;
  lugar.Formatea("%s %s/gpx.xsd", kEspacioGPX, kEspacioGPX);
  raiz.Anyade_Hijo("xsi:schemaLocation", lugar.Cadena());
}

void Pon_Cabecera_GPX(TItemXML& raiz, const TTemps& hora, const TRectCoord& rect) {
  Pon_Atributos_GPX(raiz);
  // GPX 1.1 defines metadata as a sequence, so link, time and bounds must be added in this order.
  TItemXML* meta = raiz.Nuevo_Hijo("metadata");
  meta->tipo = 0;
  TItemXML* enlace = meta->Nuevo_Hijo("link");
  enlace->tipo = 0;
  enlace->Anyade_Hijo("href", "https://lurmagps.example.org");
  Elemento(*enlace, "text", "LurmaGPS TEAM, SL");
  DString texto;
  Texto_Hora_GPX(hora, texto);
  Elemento(*meta, "time", texto.Cadena());
  double lon_min = 0, lon_max = 0, lat_max = 0, lat_min = 0;
  // With an invalid rectangle the four bounds are written as 0.
  if (rect.valido) rect.Retorna_Rect_Grados(lon_min, lon_max, lat_max, lat_min);
  TItemXML* limites = meta->Nuevo_Hijo("bounds");
  limites->tipo = 0;
  const double valores[4] = {lat_max, Longitud_GPX(lon_max), lat_min, Longitud_GPX(lon_min)};
  const char* nombres[4] = {"maxlat", "maxlon", "minlat", "minlon"};
  // The schema wants min before max only in its attribute types, not order;
  // the values stay as the rectangle gave them.
  for (int i = 0; i < 4; ++i) {
    texto.Formatea("%.6f", valores[i]);
    limites->Anyade_Hijo(nombres[i], texto.Cadena());
  }
}

void Cabecera_Documento_GPX(TItemXML& raiz, TElementoGPS& elemento) {
  raiz.tipo = 0;
  TRectCoord rect;
  elemento.Anyade_a_Rectangulo(rect);
  TTempsUTC ahora;
  ahora.Ahora();
  Pon_Cabecera_GPX(raiz, ahora, rect);
}

// ---------------------------------------------------------------- KML texts

DString Texto_Coordenadas_KML(double x, double y, double altitud) {
  TPuntoGrados p(x, y, altitud);
  DString error;
  // The same two datums as in Cambia_Datum(0, -1) on reading, the other way round. Only x and y
  // are taken from the converted point; the height written is the argument.
  Transforma_Grados_Datum(p, -1, 0, error);
  DString texto;
  // Below kSinAltitudKML the height is left out and the text has two values. Otherwise it is cut
  // to a whole number: 123.9 gives 123.
  if (altitud < kSinAltitudKML)
    texto.Formatea("%.15f,%.15f", p.x, p.y);
  else
    texto.Formatea("%.15f,%.15f,%d", p.x, p.y, static_cast<int>(altitud));
  return texto;
}

DString Texto_Color_KML(uint32_t color) {
  DString texto;
  // The alpha byte is forced to ff. That also keeps the text at eight digits, since %x drops
  // leading zeros: 0x0000FF gives "ff0000ff".
  texto.Formatea("%x", static_cast<unsigned>((color & 0x00FFFFFFu) | 0xFF000000u));
  return texto;
}

void Anyade_Placemark_KML(TItemXML& padre, const TBaliza& baliza) {
  TItemXML* marca = padre.Nuevo_Hijo("Placemark");
  marca->tipo = 0;
  Elemento(*marca, "name", baliza.Nombre_Baliza.Cadena());
  Elemento(*marca, "description", baliza.Comentario.Cadena());
  TItemXML* punto = marca->Nuevo_Hijo("Point");
  punto->tipo = 0;
  const TPuntoCoord& p = baliza.Posicion_Baliza;
  // A height of -999 or less is replaced by 0 before the text is made.
  const double altitud = p.altitud > -999 ? p.altitud : 0;
  Elemento(*punto, "coordinates", Texto_Coordenadas_KML(p.x, p.y, altitud).Cadena());
}

// ---------------------------------------------------------------- GPX reading

namespace {

// Equal texts, compared in line: the names tested here are short and the
// test is made for every element of a large file.
inline bool Es_Nombre(const char* a, const char* b) {
  while (*b && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of b, so the texts are equal only if both
  // have ended: "trkpt" against "trk" stops at 'p' against the terminator.
  return *a == *b;
}

}  // namespace

// Creates the object for an opening element and returns it as the handle for what is inside; 0
// means that the element has no object, and the other callbacks then ignore it. New documents join
// the list at once, so the list owns them even if the reading fails later.
intptr_t GPX_Inicio_Elemento(void* contexto, intptr_t padre, const char* nombre) {
  auto* c = static_cast<TContextoLecturaGPX*>(contexto);
  auto* objeto = reinterpret_cast<TElementoGPS*>(padre);
  const TPiezasGPXTracks* p = piezas_tracks;
  if (nombre[0] == 'w' && Es_Nombre(nombre, "wpt")) {
    // The waypoint file is made at the first wpt, so a file without waypoints gives no empty
    // document. Later ones join the same list, wherever they stand in the file.
    if (!c->Fichero_Balizas) {
      c->Fichero_Balizas = new TBalizas(nullptr, BALIZAS_NORMAL);
      c->Documentos->Anyade(c->Fichero_Balizas);
    }
    auto* b = new TBaliza(c->Fichero_Balizas);
    TRegistrosBaliza::Comienza_Item_GPX(*b);
    c->Fichero_Balizas->Anyade(b, -1, 1);
    c->Encontrados = 0;
    return reinterpret_cast<intptr_t>(b);
  }
  if (!p) return 0;
  // Every name below starts with "t" or "r".
  if (nombre[0] != 't' && nombre[0] != 'r') return 0;
  if (Es_Nombre(nombre, "trk")) {
    TElementoGPS* t = p->Nuevo_Track();
    c->Documentos->Anyade(t);
    return reinterpret_cast<intptr_t>(t);
  }
  if (Es_Nombre(nombre, "rte")) {
    TElementoGPS* r = p->Nueva_Ruta();
    c->Documentos->Anyade(r);
    return reinterpret_cast<intptr_t>(r);
  }
  // Nothing inside a trkpt has an object (its parent is a point, not an element).
  if (!objeto || reinterpret_cast<void*>(padre) == c->Punto_Track) return 0;
  // A segment has no object of its own: it answers with the track, so that the trkpt elements
  // inside find the track as their parent. The mark for a new segment is set only if the track
  // already has points, so the first one opens none.
  if (Es_Nombre(nombre, "trkseg") && objeto->Tipo == ELEMENTO_TRACK) {
    c->Nuevo_Tramo = p->Num_Puntos(objeto) > 0 ? 1 : 0;
    return padre;
  }
  if (Es_Nombre(nombre, "trkpt") && objeto->Tipo == ELEMENTO_TRACK) {
    // The point is remembered in the context because it is not a TElementoGPS: the callbacks know
    // it by its address and must not cast it.
    c->Punto_Track = p->Nuevo_Punto(objeto, c->Nuevo_Tramo, c->Lector ? c->Lector->Fraccion_Leida() : 0.0);
    // The mark serves for one point only; left set, every further point would start a segment of
    // its own.
    c->Nuevo_Tramo = 0;
    c->Encontrados = 0;
    return reinterpret_cast<intptr_t>(c->Punto_Track);
  }
  // Route points are TBaliza objects like the wpt ones, so the same reader fills them. They go
  // into the route and not into the shared waypoint file.
  if (Es_Nombre(nombre, "rtept") && objeto->Tipo == ELEMENTO_RUTA) {
    auto* ruta = static_cast<TBalizasBase*>(objeto);
    auto* b = new TBaliza(ruta);
    TRegistrosBaliza::Comienza_Item_GPX(*b);
    ruta->Anyade(b, -1, 1);
    c->Encontrados = 0;
    return reinterpret_cast<intptr_t>(b);
  }
  return 0;
}

void GPX_Hijo_Elemento(void* contexto, intptr_t objeto, TItemXML& item) {
  auto* c = static_cast<TContextoLecturaGPX*>(contexto);
  if (!objeto) return;
  // This test must come before the cast below: a track point has no Tipo to read.
  if (c->Punto_Track && reinterpret_cast<void*>(objeto) == c->Punto_Track) {
    piezas_tracks->Dato_Punto(c->Punto_Track, item, c->Encontrados);
    return;
  }
  auto* e = reinterpret_cast<TElementoGPS*>(objeto);
  if (e->Tipo == ELEMENTO_BALIZA) {
    int descender = 0;
    TRegistrosBaliza::Lee_Item_GPX(*static_cast<TBaliza*>(e), item, c->Encontrados, descender);
  } else if (e->Tipo == ELEMENTO_TRACK) {
    piezas_tracks->Dato_Track(e, item);
  } else if (e->Tipo == ELEMENTO_RUTA) {
    piezas_tracks->Dato_Ruta(e, item);
  }
}

void GPX_Fin_Elemento(void* contexto, intptr_t objeto) {
  auto* c = static_cast<TContextoLecturaGPX*>(contexto);
  if (!objeto) return;
  if (c->Punto_Track && reinterpret_cast<void*>(objeto) == c->Punto_Track) {
    // Forgotten here, so that an element made later at the same address is not taken for the
    // point.
    c->Punto_Track = nullptr;
    return;
  }
  auto* e = reinterpret_cast<TElementoGPS*>(objeto);
  if (e->Tipo == ELEMENTO_BALIZA) {
    // The datum is changed once the whole waypoint has been read, when its position is complete.
    e->Cambia_Datum(0, -1);
  } else if (e->Tipo == ELEMENTO_TRACK) {
    piezas_tracks->Fin_Track(e);
  } else if (e->Tipo == ELEMENTO_RUTA) {
    piezas_tracks->Fin_Ruta(e);
  }
}

// Returns 1 when something was read and 0 otherwise. A .kmz file gives 0 without setting the error
// text. If a GPX file fails midway, the documents already begun stay in the list.
int Lee_GPX_KML(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos, DString& error,
                TMonitorProc* monitor) {
  if (Extension_Es(ruta, "kmz")) return 0;
  const bool kml = Extension_Es(ruta, "kml");
  TContextoLecturaGPX contexto(&documentos);
  TItemXML raiz;
  TLectorXML lector;
  contexto.Lector = &lector;
  if (kml) {
    // Cleared and not left alone, since an earlier GPX read with the same options has set them.
    // KML needs the complete tree and no callbacks.
    opciones.contexto = nullptr;
    opciones.Comienzo = nullptr;
    opciones.Hijo = nullptr;
    opciones.Fin = nullptr;
  } else {
    opciones.contexto = &contexto;
    opciones.Comienzo = GPX_Inicio_Elemento;
    opciones.Hijo = GPX_Hijo_Elemento;
    opciones.Fin = GPX_Fin_Elemento;
  }
  if (!lector.Lee_Fichero(opciones, ruta, raiz, error, monitor)) return 0;
  if (!kml) {
    // Read as the file holds them: building them up is no change to save.
    for (int i = 0; i < documentos.Numero(); ++i)
      if (TElementoGPS* e = documentos.Puntero(i)) e->Borra_Modificado();
    if (documentos.Numero() > 0) return 1;
    error = "LurmaGPS could not read any usefull data from ";
    error += ruta;
    return 0;
  }
  // The first Document is the container to read. Without one the root itself is taken, so that
  // Placemarks and Folders directly below it are still found.
  for (int i = 0; i < raiz.Num_Hijos(); ++i)
    if (raiz.Existe_Hijo(i) && raiz.Hijo(i).nombre.Compara("Document") == 0)
      return Lee_Contenedor_KML(opciones, raiz.Hijo(i), documentos, ruta, error);
  return Lee_Contenedor_KML(opciones, raiz, documentos, ruta, error);
}

// ---------------------------------------------------------------- KML reading

int Lee_Coordenadas_KML(const DString& texto, Vector<TPuntoGrados>& puntos, DString& error) {
  const char* s = texto.Cadena();
  while (*s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    if (!*s) break;
    const char* fin = s;
    while (*fin && *fin != ' ' && *fin != '\t' && *fin != '\n' && *fin != '\r') ++fin;
    double v[3] = {0, 0, 0};
    int n = 0;
    const char* q = s;
    while (q < fin && n < 3) {
      // strtod stops by itself at the comma or blank, so the value needs no copy. An empty value
      // after a comma reads as 0.
      v[n++] = std::strtod(q, nullptr);
      while (q < fin && *q != ',') ++q;
      if (q < fin) ++q;
      else break;
    }
    if (n < 2) {
      error = "Error in <coordinates> tag";
      return 0;
    }
    // A missing height is set just below kSinAltitudKML, which Texto_Coordenadas_KML writes as a
    // point without height.
    puntos.Inserta(TPuntoGrados(v[0], v[1], n > 2 ? v[2] : kSinAltitudKML - 1));
    s = fin;
  }
  return 1;
}

// Gives a track or a waypoint, never both: a line wins over a Point in the same Placemark. The
// result belongs to the caller. With neither of them it still returns 1 and both pointers are
// null; 0 means bad line coordinates.
int Lee_Placemark_KML(TParamLecturaXML&, TItemXML& placemark, TBaliza*& baliza, TElementoGPS*& track,
                      DString& error) {
  baliza = nullptr;
  track = nullptr;
  DString nombre;
  bool con_punto = false, con_color = false;
  TPuntoGrados punto;
  uint32_t color = 0;
  for (int i = 0; i < placemark.Num_Hijos(); ++i) {
    if (!placemark.Existe_Hijo(i)) continue;
    TItemXML& h = placemark.Hijo(i);
    if (h.nombre.Compara("name") == 0) {
      nombre = h.valor;
    } else if (h.nombre.Compara("Point") == 0) {
      if (h.Num_Hijos() > 0 && h.Existe_Hijo(0) && h.Hijo(0).nombre.Compara("coordinates") == 0) {
        Vector<TPuntoGrados> uno;
        DString e;
        const char* t = h.Hijo(0).valor.Cadena();
        double v[3] = {0, 0, 0};
        int n = 0;
        const char* q = t;
        // A Point holds a single position, so the text is not split at blanks; strtod skips those
        // after a comma. Fewer than two values are no error here, the Placemark just has no point.
        while (*q && n < 3) {
          v[n++] = std::strtod(q, nullptr);
          while (*q && *q != ',') ++q;
          if (*q) ++q;
          else break;
        }
        if (n >= 2) {
          // A missing height is 0 for a waypoint, unlike the mark below kSinAltitudKML that line
          // points get.
          punto = TPuntoGrados(v[0], v[1], n > 2 ? v[2] : 0);
          con_punto = true;
        }
      }
    } else if (h.nombre.Compara("Style") == 0) {
      for (int j = 0; j < h.Num_Hijos(); ++j) {
        if (!h.Existe_Hijo(j) || h.Hijo(j).nombre.Compara("LineStyle") != 0) continue;
        const DString c = h.Hijo(j).Valor_Hijo("color");
        if (!c.Es_Vacia()) {
          // The colour is the low 24 bits whatever the alpha: aabbggrr.
          color = static_cast<uint32_t>(std::strtoul(c.Cadena(), nullptr, 16)) & 0x00FFFFFFu;
          con_color = true;
        }
      }
    } else if (h.nombre.Compara("LineString") == 0 || h.nombre.Compara("MultiGeometry") == 0) {
      // A LineString, or the LineStrings of a MultiGeometry: each after the
      // first of the Placemark starts a segment of the track.
      const bool multiple = h.nombre.Compara("MultiGeometry") == 0;
      // A plain LineString takes one turn, with the element itself as the line; a MultiGeometry
      // takes one for each child and skips those that are not LineStrings.
      for (int k = 0; k < (multiple ? h.Num_Hijos() : 1); ++k) {
        if (multiple && (!h.Existe_Hijo(k) || h.Hijo(k).nombre.Compara("LineString") != 0)) continue;
        TItemXML& linea = multiple ? h.Hijo(k) : h;
        bool primera = true;
        for (int j = 0; j < linea.Num_Hijos(); ++j) {
          if (!linea.Existe_Hijo(j) || linea.Hijo(j).nombre.Compara("coordinates") != 0) continue;
          Vector<TPuntoGrados> puntos(1000, 1000);
          if (!Lee_Coordenadas_KML(linea.Hijo(j).valor, puntos, error)) {
            // The track may hold earlier lines by now. It is not in any list yet, so it must be
            // freed here.
            delete track;
            track = nullptr;
            return 0;
          }
          // Tested after the parsing, so bad coordinates are reported even when no track can be
          // made.
          if (!piezas_tracks) continue;
          // With two LineStrings, the first finds no track and starts no segment; the second finds
          // points and passes 1. A second coordinates element in the same line has primera false
          // and continues the segment.
          const bool nuevo_tramo = primera && track && piezas_tracks->Num_Puntos(track) > 0;
          if (!track) track = piezas_tracks->Nuevo_Track();
          piezas_tracks->Puntos_KML(track, puntos, nuevo_tramo ? 1 : 0);
          primera = false;
        }
      }
    }
  }
  if (track) {
    // Done after the loop because name and Style may stand after the line in the file. The last
    // argument tells a given colour of 0 from no colour at all.
    piezas_tracks->Termina_Track_KML(track, nombre, color, con_color ? 1 : 0);
    return 1;
  }
  if (con_punto) {
    baliza = new TBaliza(nullptr);
    baliza->Posicion_Baliza = TPuntoCoord(punto.x, punto.y, static_cast<float>(punto.altitud));
    baliza->Nombre_Baliza = nombre;
    baliza->Cambia_Datum(0, -1);
  }
  return 1;
}

// Turns one Document or Folder into documents: each track becomes its own, and the waypoints
// directly inside share one. Subfolders are read in a second pass by recursion, so they come after
// this container's own elements and each has its own waypoint list. On an error the documents
// added so far stay in the list, while this container's unfinished waypoint list is deleted.
int Lee_Contenedor_KML(TParamLecturaXML& opciones, TItemXML& contenedor, VectorP<TElementoGPS>& documentos,
                       const DString& ruta, DString& error) {
  auto* fichero = new TBalizas(nullptr, BALIZAS_NORMAL);
  fichero->Ruta = ruta;
  for (int i = 0; i < contenedor.Num_Hijos(); ++i) {
    if (!contenedor.Existe_Hijo(i) || contenedor.Hijo(i).nombre.Compara("Placemark") != 0) continue;
    TBaliza* b = nullptr;
    TElementoGPS* t = nullptr;
    if (!Lee_Placemark_KML(opciones, contenedor.Hijo(i), b, t, error)) {
      delete fichero;
      return 0;
    }
    if (b) fichero->Anyade(b, -1, 0);
    if (t) {
      t->Flags |= FLAG_ELEM_NUEVO;
      documentos.Anyade(t);
    }
  }
  if (fichero->Numero() > 0) {
    // The rectangle is rebuilt from nothing once all the waypoints are in.
    fichero->Rectangulo.Vacia();
    fichero->Anyade_a_Rectangulo(fichero->Rectangulo);
    fichero->Borra_Modificado();
    fichero->Flags |= FLAG_ELEM_NUEVO;
    documentos.Anyade(fichero);
  } else {
    // A folder with only tracks or subfolders leaves no empty waypoint document behind.
    delete fichero;
  }
  for (int i = 0; i < contenedor.Num_Hijos(); ++i) {
    if (!contenedor.Existe_Hijo(i) || contenedor.Hijo(i).nombre.Compara("Folder") != 0) continue;
    if (!Lee_Contenedor_KML(opciones, contenedor.Hijo(i), documentos, ruta, error)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- export

int Exporta_GPX_KML(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos,
                    DString& error) {
  // The extension decides the format; another one gives 0 and leaves the error text alone.
  if (Extension_Es(ruta, "gpx")) return Exporta_GPX(opciones, ruta, documentos, error);
  if (Extension_Es(ruta, "kml")) return Exporta_KML(opciones, ruta, documentos, error);
  return 0;
}

// Builds the whole tree before saving, so an error from a waypoint list or a route returns 0
// before anything is written to the file.
int Exporta_GPX(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos,
                DString& error) {
  TItemXML raiz("gpx");
  raiz.tipo = 0;
  Pon_Atributos_GPX(raiz);
  // GPX 1.1 wants every wpt before the rte and trk elements.
  for (int i = 0; i < documentos.Numero(); ++i) {
    TElementoGPS* d = documentos.Puntero(i);
    if (d && d->Tipo == ELEMENTO_BALIZAS)
      if (!static_cast<TBalizasBase*>(d)->Escribe_GPX(raiz, "wpt", error)) return 0;
  }
  // Pass 0 adds the routes and pass 1 the tracks, as the GPX sequence is wpt, rte, trk: a list
  // with a track and then a route comes out with the route first.
  for (int pasada = 0; pasada < 2 && piezas_tracks; ++pasada) {
    for (int i = 0; i < documentos.Numero(); ++i) {
      TElementoGPS* d = documentos.Puntero(i);
      if (!d) continue;
      if (pasada == 0 && d->Tipo == ELEMENTO_RUTA) {
        TItemXML* rte = raiz.Nuevo_Hijo("rte");
        rte->tipo = 0;
        if (!piezas_tracks->Escribe_Ruta_GPX(d, *rte, error)) return 0;
      } else if (pasada == 1 && d->Tipo == ELEMENTO_TRACK) {
        TItemXML* trk = raiz.Nuevo_Hijo("trk");
        trk->tipo = 0;
        piezas_tracks->Escribe_Track_GPX(d, *trk);
      }
    }
  }
  // Must be set before Guarda_Fichero, which receives it with the options.
  if (piezas_tracks) opciones.Escribe_Hijos = piezas_tracks->Escribe_Puntos_GPX;
  TLectorXML lector;
  return lector.Guarda_Fichero(opciones, ruta, raiz, error) ? 1 : 0;
}

// Keeps the order of the list. Waypoint files and routes get a Folder each, named after their
// file, while tracks go straight into the Document. Since reading makes one waypoint list for each
// Folder, separate waypoint files stay separate when the file is read again.
int Exporta_KML(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos,
                DString& error) {
  TItemXML raiz("kml");
  raiz.tipo = 0;
  raiz.Anyade_Hijo("xmlns", Espacio_Nombres_KML);
  TItemXML* documento = raiz.Nuevo_Hijo("Document");
  documento->tipo = 0;
  Elemento(*documento, "name", Nombre_Fichero(ruta).Cadena());
  for (int i = 0; i < documentos.Numero(); ++i) {
    TElementoGPS* d = documentos.Puntero(i);
    if (!d) continue;
    if (d->Tipo == ELEMENTO_BALIZAS) {
      TItemXML* carpeta = documento->Nuevo_Hijo("Folder");
      carpeta->tipo = 0;
      Elemento(*carpeta, "name", Nombre_Fichero(d->Ruta).Cadena());
      auto* lista = static_cast<TBalizasBase*>(d);
      for (int j = 0; j < lista->Numero(); ++j)
        if (TBaliza* b = lista->Balizas.Puntero(j)) Anyade_Placemark_KML(*carpeta, *b);
    } else if (d->Tipo == ELEMENTO_TRACK && piezas_tracks) {
      piezas_tracks->Placemark_Track_KML(d, *documento);
    } else if (d->Tipo == ELEMENTO_RUTA && piezas_tracks) {
      TItemXML* carpeta = documento->Nuevo_Hijo("Folder");
      carpeta->tipo = 0;
      Elemento(*carpeta, "name", Nombre_Fichero(d->Ruta).Cadena());
      piezas_tracks->Placemarks_Ruta_KML(d, *carpeta);
    }
  }
  TLectorXML lector;
  return lector.Guarda_Fichero(opciones, ruta, raiz, error) ? 1 : 0;
}
