// GPX 1.1 and KML 2.2 exchange of whole files: the GPX root and metadata,
// the GPX time form, the KML coordinate and colour texts, the reader of a
// GPX or KML file into new documents (waypoint files, routes, tracks) and
// the export of a list of documents to one file.
//
// Tracks and routes live above this library: they install their pieces
// (TPiezasGPXTracks) before reading or writing; without them a file's trk
// and rte elements are passed over and tracks and routes are not written.
//
// A GPX read keeps no more of the tree than the element being read: wpt,
// trk and rte contents go to their documents as they complete. A KML file
// is read whole and walked afterwards.
//
// Measured (bench/tracks/gpx.cpp, release build, on a machine shared with
// other builds at load 25): a 200,000-point track (26 MB of GPX) read in
// 0.08 to 0.13 s of processor time with a peak of 1.10 times the track's own
// storage (its points, 38.4 MB), and written in 0.05 to 0.07 s. Over six
// runs, read and write together took 5.7 to 7.4 times less processor time
// than the converter the benchmark runs on the same file (5.1 to 6.2 times
// on the wall clock). Read right after that program, the read is slower by up to
// 0.2 s, all of it the kernel clearing the fresh pages of the points. The
// reader takes plain tags and texts whole from its input block and reuses
// its items; the track's points grow as one array foreseen from the part of
// the file read; the trkseg is written point by point without items.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TPuntoGrados.h"

class TBalizas;
class TBaliza;
class TElementoGPS;
class TItemXML;
class TMonitorProc;
class TRectCoord;

// What tracks and routes give the exchange layer. Handles are the
// documents themselves; a track point is an opaque pointer.
struct TPiezasGPXTracks {
  TElementoGPS* (*Nuevo_Track)();
  TElementoGPS* (*Nueva_Ruta)();
  // A new trkpt at the end of the track; `nuevo_tramo` starts a segment.
  // `leido` is the part of the file read so far (0 to 1, 0 when unknown),
  // from which the track can foresee how many points are still to come.
  void* (*Nuevo_Punto)(TElementoGPS* track, int nuevo_tramo, double leido);
  int (*Num_Puntos)(TElementoGPS* track);
  void (*Dato_Punto)(void* punto, const TItemXML& item, int& encontrados);
  void (*Dato_Track)(TElementoGPS* track, const TItemXML& item);
  void (*Dato_Ruta)(TElementoGPS* ruta, const TItemXML& item);
  // The end of a trk or rte: datum change and what follows a read.
  void (*Fin_Track)(TElementoGPS* track);
  void (*Fin_Ruta)(TElementoGPS* ruta);
  // KML LineString points (degrees on WGS 84) appended to a track; with
  // `nuevo_tramo` the first of them starts a new segment (a LineString
  // after the first of its Placemark).
  void (*Puntos_KML)(TElementoGPS* track, const Vector<TPuntoGrados>& puntos, int nuevo_tramo);
  // A KML track's name and line colour (0x00BBGGRR), after its points.
  void (*Termina_Track_KML)(TElementoGPS* track, const DString& nombre, uint32_t color, int con_color);
  // Writers: the trk children, the rte children, the KML Placemarks.
  void (*Escribe_Track_GPX)(TElementoGPS* track, TItemXML& trk);
  int (*Escribe_Ruta_GPX)(TElementoGPS* ruta, TItemXML& rte, DString& error);
  void (*Placemark_Track_KML)(TElementoGPS* track, TItemXML& documento);
  void (*Placemarks_Ruta_KML)(TElementoGPS* ruta, TItemXML& carpeta);
  // The XML writer's callback for the trksegs that Escribe_Track_GPX leaves
  // to it (the track as the trk's handle).
  TEscribeHijosXML Escribe_Puntos_GPX;
};
const TPiezasGPXTracks* Pon_Piezas_GPX_Tracks(const TPiezasGPXTracks* piezas);
const TPiezasGPXTracks* Piezas_GPX_Tracks();

// The state of one Lee_GPX_KML call.
struct TContextoLecturaGPX {
  explicit TContextoLecturaGPX(VectorP<TElementoGPS>* documentos) : Documentos(documentos) {}
  VectorP<TElementoGPS>* Documentos;
  TBalizas* Fichero_Balizas = nullptr;
  void* Punto_Track = nullptr;
  int Encontrados = 0;
  uint8_t Nuevo_Tramo = 0;
  // The reader, for the part of the file read so far.
  const TLectorXML* Lector = nullptr;
};

intptr_t GPX_Inicio_Elemento(void* contexto, intptr_t padre, const char* nombre);
void GPX_Hijo_Elemento(void* contexto, intptr_t objeto, TItemXML& item);
void GPX_Fin_Elemento(void* contexto, intptr_t objeto);

// Reads a GPX or KML file (by extension) into new documents appended to
// `documentos`. A .kmz name answers 0 without a text; a GPX file without
// any document "LurmaGPS could not read any usefull data from " + path.
// Cost: gpsbabel takes 2.10 times as long as us to read 100,000 GPX
// waypoints, and 100,000 take 90 times the time of 1,000
// (bench_lectura_escala).
int Lee_GPX_KML(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos, DString& error,
                TMonitorProc* monitor = nullptr);
int Lee_Contenedor_KML(TParamLecturaXML& opciones, TItemXML& contenedor, VectorP<TElementoGPS>& documentos,
                       const DString& ruta, DString& error);
int Lee_Placemark_KML(TParamLecturaXML& opciones, TItemXML& placemark, TBaliza*& baliza, TElementoGPS*& track,
                      DString& error);
// "lon,lat[,alt] lon,lat[,alt] ..." on blanks; a piece with fewer than two
// numbers: "Error in <coordinates> tag".
int Lee_Coordenadas_KML(const DString& texto, Vector<TPuntoGrados>& puntos, DString& error);

// By extension: gpx, kml; any other (kmz too) answers 0 and writes nothing.
int Exporta_GPX_KML(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos,
                    DString& error);
int Exporta_GPX(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos, DString& error);
int Exporta_KML(TParamLecturaXML& opciones, const DString& ruta, VectorP<TElementoGPS>& documentos, DString& error);

// The GPX 1.1 root attributes, and those with the metadata element for a
// time and a rectangle (configured datum; not valid: bounds of zeros).
void Pon_Atributos_GPX(TItemXML& raiz);
void Pon_Cabecera_GPX(TItemXML& raiz, const TTemps& hora, const TRectCoord& rect);
// A GPX document's root for one element: the attributes and the metadata
// with the current universal time and the element's extent.
void Cabecera_Documento_GPX(TItemXML& raiz, TElementoGPS& elemento);
// A longitude as GPX writes it with six decimals: the schema's range is
// -180 <= lon < 180, so a value that rounds to 180 (or beyond) is taken
// round the antimeridian (180 is -180).
double Longitud_GPX(double lon);
// The GPX time text of a universal time (YYYY-MM-DDTHH:MM:SSZ, whole seconds).
void Texto_Hora_GPX(const TTemps& hora, DString& texto);
// A GPX time text to a universal time; false when it is not one. A fraction
// of the second is dropped; years of two digits fall in 2000 below 51, else
// in 1900; a "+hh:mm"/"-hh:mm" zone after the seconds moves the time to
// universal time.
bool Lee_Hora_GPX(const DString& texto, TTempsUTC& hora);

// Altitudes below this carry no value: a KML point without altitude is
// "lon,lat" and reads back with an altitude below it (-9999).
constexpr double kSinAltitudKML = -9998.0;
// "lon,lat,alt" of a configured-datum point on WGS 84 (15 decimals, whole
// metres); "lon,lat" for an altitude below kSinAltitudKML.
DString Texto_Coordenadas_KML(double x, double y, double altitud);
// aabbggrr with alpha ff.
DString Texto_Color_KML(uint32_t color);
void Anyade_Placemark_KML(TItemXML& padre, const TBaliza& baliza);
// The KML namespace the root carries.
extern const char* const Espacio_Nombres_KML;
