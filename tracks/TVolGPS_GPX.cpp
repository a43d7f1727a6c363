// Tracks in GPX and KML files, and the track and route pieces that the
// exchange layer of the elements calls.
#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TTemps.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TRectCoord.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The working altitude of a point read without one.
constexpr float kSinAltitudPunto = -9999.0f;

TElementoGPS* Nuevo_Track() { return new TVolGPS(nullptr); }
TElementoGPS* Nueva_Ruta() { return new TRuta(nullptr); }

// The points stay in one array: when it is full, it grows to the count
// that the part of the file read so far foretells (5% over, so that a
// uniform file needs one growth), and is trimmed when the track ends.
void Amplia_Puntos(VectorQ<TPuntVol>& puntos, double leido) {
  const int n = puntos.Numero();
  if ((n > 0 && !puntos.Es_Array()) || (puntos.Es_Array() && n < puntos.Capacidad())) return;
  constexpr int kPrimeros = 1024;
  double previstos = n < kPrimeros || leido <= 0 ? kPrimeros : n / leido * 1.05 + kPrimeros;
  if (previstos < n + kPrimeros) previstos = n + kPrimeros;
  if (previstos > INT32_MAX / 2) previstos = INT32_MAX / 2;
  puntos.Redimensiona_Array(static_cast<int>(previstos));
}

void Ajusta_Puntos(VectorQ<TPuntVol>& puntos) {
  const int n = puntos.Numero();
  if (puntos.Es_Array() && puntos.Capacidad() > n + n / 8 + 1024) puntos.Redimensiona_Array(n);
}

void* Nuevo_Punto(TElementoGPS* e, int nuevo_tramo, double leido) {
  auto* t = static_cast<TVolGPS*>(e);
  Amplia_Puntos(t->Puntos, leido);
  TPuntVol& p = t->Puntos.Inserta_Nuevo();
  // No altitude until an ele child gives one.
  p.Posicion.altitud = kSinAltitudPunto;
  if (nuevo_tramo) {
    p.Crea_Datos_Tramo().Color = TColorIG::Siguiente_De_Paleta_No_Blanco().Valor();
    p.Unido = 0;
  }
  return &p;
}

int Num_Puntos(TElementoGPS* e) { return static_cast<TVolGPS*>(e)->Puntos.Numero(); }

void Dato_Punto(void* punto, const TItemXML& item, int& encontrados) {
  static_cast<TPuntVol*>(punto)->Lee_Atributo_GPX(item.nombre.Cadena(), item.valor, encontrados);
}

void Dato_Track(TElementoGPS* e, const TItemXML& item) {
  static_cast<TVolGPS*>(e)->Lee_Dato_GPX(item.nombre.Cadena(), item.valor);
}

void Dato_Ruta(TElementoGPS* e, const TItemXML& item) { static_cast<TRuta*>(e)->Lee_Nombre_GPX(item); }

void Termina_Puntos(TVolGPS& t) {
  t.Estadisticas_Pendientes = 1;
  t.Calcula_Area();
}

void Fin_Track(TElementoGPS* e) {
  auto* t = static_cast<TVolGPS*>(e);
  Ajusta_Puntos(t->Puntos);
  for (int i = 0; i < t->Puntos.Numero(); ++i) t->Puntos[i].Cambia_Datum(0, -1);
  Termina_Puntos(*t);
}

void Fin_Ruta(TElementoGPS* e) { static_cast<TRuta*>(e)->Cambia_Datum(0, -1); }

void Puntos_KML(TElementoGPS* e, const Vector<TPuntoGrados>& puntos, int nuevo_tramo) {
  auto* t = static_cast<TVolGPS*>(e);
  DString error;
  if (t->Puntos.Numero() == 0 || t->Puntos.Es_Array())
    t->Puntos.Redimensiona_Array(t->Puntos.Numero() + puntos.Numero());
  for (int i = 0; i < puntos.Numero(); ++i) {
    TPuntoGrados g = *puntos.Puntero(i);
    Transforma_Grados_Datum(g, 0, -1, error);
    TPuntVol& p = t->Puntos.Inserta_Nuevo();
    p.Posicion = TPuntoCoord(g.x, g.y, g.altitud < kSinAltitudKML ? kSinAltitudPunto : static_cast<float>(g.altitud));
    if (i == 0 && nuevo_tramo) {
      // As a trkseg after the first of a GPX trk.
      p.Crea_Datos_Tramo().Color = TColorIG::Siguiente_De_Paleta_No_Blanco().Valor();
      p.Unido = 0;
    }
  }
}

void Termina_Track_KML(TElementoGPS* e, const DString& nombre, uint32_t color, int con_color) {
  auto* t = static_cast<TVolGPS*>(e);
  t->Ruta = nombre;
  if (con_color) t->Color = TColorIG(color);
  Termina_Puntos(*t);
}

void Escribe_Track_GPX(TElementoGPS* e, TItemXML& trk) { static_cast<TVolGPS*>(e)->Escribe_GPX_Diferido(trk); }

int Escribe_Ruta_GPX(TElementoGPS* e, TItemXML& rte, DString& error) {
  return static_cast<TRuta*>(e)->Escribe_GPX(rte, error);
}

// "lon,lat,alt " per point, in one text reserved up front.
DString Coordenadas_Linea(int n, const TPuntoCoord& (*punto)(const void*, int), const void* fuente) {
  std::string texto;
  texto.reserve(static_cast<size_t>(n) * 45);
  for (int i = 0; i < n; ++i) {
    const TPuntoCoord& p = punto(fuente, i);
    texto += Texto_Coordenadas_KML(p.x, p.y, p.altitud > -999 ? p.altitud : kSinAltitudPunto).Cadena();
    texto += ' ';
  }
  return DString(texto.c_str());
}

void Estilo_Linea_KML(TItemXML& marca, uint32_t color) {
  TItemXML* estilo = marca.Nuevo_Hijo("Style");
  estilo->tipo = 0;
  TItemXML* linea = estilo->Nuevo_Hijo("LineStyle");
  linea->tipo = 0;
  linea->Anyade_Hijo("color", Texto_Color_KML(color).Cadena(), 0);
}

void Cadena_KML(TItemXML& padre, const DString& coordenadas) {
  TItemXML* cadena = padre.Nuevo_Hijo("LineString");
  cadena->tipo = 0;
  cadena->Anyade_Hijo("tessellate", "1", 0);
  cadena->Anyade_Hijo("coordinates", coordenadas.Cadena(), 0);
}

void Linea_KML(TItemXML& marca, uint32_t color, const DString& coordenadas) {
  Estilo_Linea_KML(marca, color);
  Cadena_KML(marca, coordenadas);
}

void Placemark_Track_KML(TElementoGPS* e, TItemXML& documento) {
  auto* t = static_cast<TVolGPS*>(e);
  TItemXML* marca = documento.Nuevo_Hijo("Placemark");
  marca->tipo = 0;
  DString nombre;
  Nombre_Sin_Extension(t->Ruta, nombre);
  marca->Anyade_Hijo("name", nombre.Cadena(), 0);
  marca->Anyade_Hijo("description", t->Descripcion.Cadena(), 0);
  auto posicion = [](const void* f, int i) -> const TPuntoCoord& {
    return static_cast<const TVolGPS*>(f)->Puntos[i].Posicion;
  };
  const int32_t n = t->Puntos.Numero();
  if (t->Fin_Trazo(0) >= n - 1) {
    // One segment: one LineString.
    Linea_KML(*marca, t->Color.Valor(), Coordenadas_Linea(n, posicion, t));
    return;
  }
  // Several: one LineString per segment in a MultiGeometry.
  Estilo_Linea_KML(*marca, t->Color.Valor());
  TItemXML* multiple = marca->Nuevo_Hijo("MultiGeometry");
  multiple->tipo = 0;
  for (int32_t s = 0; s < n;) {
    const int32_t e = t->Fin_Trazo(s);
    struct Tramo {
      const TVolGPS* t;
      int32_t s;
    } tramo{t, s};
    Cadena_KML(*multiple, Coordenadas_Linea(
                              e - s + 1,
                              [](const void* f, int i) -> const TPuntoCoord& {
                                const auto* r = static_cast<const Tramo*>(f);
                                return r->t->Puntos[r->s + i].Posicion;
                              },
                              &tramo));
    s = e + 1;
  }
}

void Placemarks_Ruta_KML(TElementoGPS* e, TItemXML& carpeta) {
  auto* r = static_cast<TRuta*>(e);
  for (int i = 0; i < r->Numero(); ++i)
    if (TBaliza* b = r->Balizas.Puntero(i)) Anyade_Placemark_KML(carpeta, *b);
  TItemXML* marca = carpeta.Nuevo_Hijo("Placemark");
  marca->tipo = 0;
  DString nombre;
  Nombre_Sin_Extension(r->Ruta, nombre);
  marca->Anyade_Hijo("name", nombre.Cadena(), 0);
  const DString c = Coordenadas_Linea(
      r->Numero(),
      [](const void* f, int i) -> const TPuntoCoord& {
        return static_cast<const TRuta*>(f)->Baliza(i)->Posicion_Baliza;
      },
      r);
  Linea_KML(*marca, r->Color(), c);
}

const TPiezasGPXTracks kPiezas = {Nuevo_Track,       Nueva_Ruta,        Nuevo_Punto,       Num_Puntos,
                                  Dato_Punto,        Dato_Track,        Dato_Ruta,         Fin_Track,
                                  Fin_Ruta,          Puntos_KML,        Termina_Track_KML, Escribe_Track_GPX,
                                  Escribe_Ruta_GPX,  Placemark_Track_KML, Placemarks_Ruta_KML,
                                  TVolGPS::Escribe_Tramo_GPX};

}  // namespace

void Instala_GPX_Tracks() { Pon_Piezas_GPX_Tracks(&kPiezas); }

namespace {

// The trk's name and desc children.
void Hijos_Trk(const TVolGPS& t, TItemXML& trk) {
  DString nombre;
  Nombre_Sin_Extension(t.Ruta, nombre);
  trk.Anyade_Hijo("name", nombre.Cadena(), 0);
  if (!t.Descripcion.Es_Vacia()) trk.Anyade_Hijo("desc", t.Descripcion.Cadena(), 0);
}

TItemXML& Nuevo_Trkseg(TItemXML& trk) {
  TItemXML* tramo = trk.Nuevo_Hijo("trkseg");
  tramo->tipo = 0;
  return *tramo;
}

}  // namespace

// One trkseg per run of joined points (a point after the first that carries
// segment data or is not joined to the one before starts one), so that a
// reader gets the segments and breaks back; a track without points has one
// empty trkseg.
void TVolGPS::Escribe_GPX(TItemXML& trk) {
  Hijos_Trk(*this, trk);
  const int32_t n = Puntos.Numero();
  if (n == 0) Nuevo_Trkseg(trk);
  for (int32_t s = 0; s < n;) {
    const int32_t e = Fin_Trazo(s);
    Escribe_Puntos_GPX(Nuevo_Trkseg(trk), s, e);
    s = e + 1;
  }
}

void TVolGPS::Escribe_GPX_Diferido(TItemXML& trk) {
  Hijos_Trk(*this, trk);
  // The trksegs are written by Escribe_Tramo_GPX behind the name and desc.
  if (Puntos.Numero() > 0)
    trk.handle = reinterpret_cast<intptr_t>(this);
  else
    Nuevo_Trkseg(trk);
}

void TVolGPS::Escribe_Tramo_GPX(void*, intptr_t track, TLectorXML& escritor, int profundidad) {
  auto* t = reinterpret_cast<TVolGPS*>(track);
  DString texto;
  const int32_t n = t->Puntos.Numero();
  for (int32_t i = 0; i < n; ++i) {
    if (i == 0 || t->Empieza_Trazo(i)) {
      if (i > 0) {
        escritor.Escribe_Sangria(profundidad);
        escritor.Escribe_Texto("</trkseg>\r\n", 11);
      }
      escritor.Escribe_Sangria(profundidad);
      escritor.Escribe_Texto("<trkseg>\r\n", 10);
    }
    t->Puntos[i].Escribe_Texto_GPX(escritor, profundidad + 1, texto);
  }
  escritor.Escribe_Sangria(profundidad);
  escritor.Escribe_Texto("</trkseg>\r\n", 11);
}

int TVolGPS::Guarda_GPX_KML(const DString& ruta, DString& error) {
  Instala_GPX_Tracks();
  TParamLecturaXML opciones;
  if (!Extension_Es(ruta, "gpx")) {
    VectorP<TElementoGPS> lista(1, 1, false);
    lista.Anyade(this);
    return Exporta_GPX_KML(opciones, ruta, lista, error);
  }
  TItemXML raiz("gpx");
  raiz.tipo = 0;
  TRectCoord rect;
  for (int i = 0; i < Puntos.Numero(); ++i) rect.Anyade_Punto(Puntos[i].Posicion);
  TTempsUTC ahora;
  ahora.Ahora();
  Pon_Cabecera_GPX(raiz, ahora, rect);
  TItemXML* trk = raiz.Nuevo_Hijo("trk");
  trk->tipo = 0;
  Escribe_GPX_Diferido(*trk);
  opciones.Escribe_Hijos = Escribe_Tramo_GPX;
  TLectorXML lector;
  return lector.Guarda_Fichero(opciones, ruta, raiz, error) ? 1 : 0;
}

int TVolGPS::Lee_GPX_KML(const DString& ruta, DString& error, TMonitorProc* monitor) {
  Instala_GPX_Tracks();
  VectorP<TElementoGPS> documentos(10, 10, true);
  TParamLecturaXML opciones;
  if (!::Lee_GPX_KML(opciones, ruta, documentos, error, monitor)) return 0;
  TVolGPS* primero = nullptr;
  for (int i = 0; i < documentos.Numero() && !primero; ++i) {
    TElementoGPS* d = documentos.Puntero(i);
    if (d && d->Tipo == ELEMENTO_TRACK) primero = static_cast<TVolGPS*>(d);
  }
  if (!primero) {
    error = "No trk sections in this file!";
    return 0;
  }
  // A copy of the file's first track over all its points; the points are
  // moved rather than copied, as the source is dropped with the list, so
  // that a large track is not held twice.
  {
    TThreadBlockElem guarda(this, true);
    Puntos.Vacia();
  }
  Copia_Datos(*primero);
  {
    TThreadBlockElem guarda(this, true);
    Puntos.Intercambia(primero->Puntos);
  }
  // The file's track name is the short name; the path stays the file's, so
  // that a later save writes back where the track came from.
  Nombre_Corto = primero->Ruta;
  Ruta = ruta;
  Pon_Estado_Firma(2);
  // Marked modified with the statistics stale; a load through Lee_Opciones
  // recalculates them.
  Marca_Modificado();
  return 1;
}
