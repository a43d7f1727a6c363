// The track document: a recorded line of track points held by value in one
// array while their number is known (up to 300 000 000 bytes), one by one
// after an append or insertion. Appending takes the element's busy guard in
// exclusive mode and range queries take it shared, so a recording thread may
// append while the interface thread asks values.
//
// Costs (bench/tracks/puntos.cpp, release build): 200,000 appends of points
// held one by one in 122 ms, with a peak of 1.14 times the bytes of the same
// points in one array.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/core/VectorQ.h"
#include "base/utiles/TTemps.h"
#include "elements/Listas_Documentos.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TRectCoord.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/values/TColorIG.h"
#include "tracks/TCampoPuntVol.h"
#include "tracks/TIndiceDibujoTrack.h"
#include "tracks/TPuntVol.h"
#include "tracks/TTrackRutaBase.h"

class TItemXML;
class TLectorXML;
class TFicheroJVQ;
class TMonitorProc;
class TFirmaIGC;
class IDC_LurmaGPS;
class TPuntoIG;
class TRectCoord;
class TVectorComandas;
class TValCampo;
template <class T>
class VectorO;

// The track is also what the profile graphs plot (TElementoGrafica) and what
// the track list sums (TTotalesTrack).
//
// Its members are defined by theme in:
//   TVolGPS.cpp               points, marks and segments, projection, time and distance look-ups
//   TVolGPS_Campos.cpp        field values of the track and of a point, field lists
//   TVolGPS_Edicion.cpp       editing: copy, clean, reverse, cut, trim the ground parts
//   TVolGPS_Elemento.cpp      the element: names, file kinds, security state, header data
//   TVolGPS_Estadisticas.cpp  derived values: distances, times, extremes, climb, area
//   TVolGPS_Estado.cpp        the state at a time, interpolated
//   TVolGPS_Ficheros.cpp      opening and saving by extension
//   TVolGPS_GPX.cpp           GPX and KML
//   TVolGPS_IGC.cpp           IGC files and their security record
//   TVolGPS_Operaciones.cpp   names, breaks and splitting, download gaps, GPS-time fix
//   TVolGPS_PLT.cpp           PLT point files (read only)
//   TVolGPS_Pinta.cpp         drawing on the map view
//   TVolGPS_TRK.cpp           the own TRK/PLE text files and the live append
//   TVolGPS_Tramos.cpp        segments and live points in time order
//   TVolGPS_Valores.cpp       per-point speeds, wind, heading, slope, glide, power
//   Track_a_Ruta.cpp          the track as a route to follow
class TVolGPS : public TTrackRutaBase, public TElementoGrafica, public TTotalesTrack {
 public:
  explicit TVolGPS(TElementoGPS* padre = nullptr, uint32_t flags = 0);
  ~TVolGPS() override;

  void Nombre(DString&, int64_t = -30000) override {}
  // ---- element operations (TVolGPS_Elemento.cpp)
  // The pilot name, or the alternative name when that is empty.
  void Nombre_Fichero(DString& texto) override;
  TListaFitxCont* Lista_Fitx() override { return nullptr; }
  int Crea_Lista_Fitx() override { return 0; }
  TElementoGPS* Consulta_11(int32_t) override { return nullptr; }
  int Consulta_12() override { return 0; }
  int Consulta_19() override { return 0; }
  int Anyade_Fichero(TElementoGPS*) override { return 0; }
  // The path; a PLT or CMP path with the extension TRK.
  DString Fichero() override;
  int Icono(int& icono, DString& nombre) override;
  int Formato_Guardable() override;
  int Formato_Solo_Exportar(const char* extension) override;
  // 0 without security data, 1 with an own valid record, else 2.
  int Estado_Firma() override;
  int Pon_Estado_Firma(int estado) override;
  int Consulta_44() override { return 1; }
  int Modo_Edicion(int modo) override { return modo == 2 ? 2 : 0; }
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Pon_Posicion(int64_t indice, const TPuntoCoord& posicion) override;
  int Capacidades() override { return 15; }
  TPuntoCoord* Posicion(int64_t indice = -1) override;
  void Vacia() override;
  void Marca_Modificado() override;
  int64_t Indice_Hijo(TElementoGPS*) override { return -1; }
  void Anyade_Hijos(VectorP<TElementoGPS>&) override {}
  int Num_Hijos() override { return 0; }
  int Contiene(TElementoGPS* elemento) override { return elemento == this; }

  int32_t Num_Puntos() override { return Puntos.Numero(); }
  int32_t Indice_Punto_Hora(const TTemps& hora, int fuerza) override;
  bool Existe_Punto(int32_t i) override { return Puntos.Existe(i); }
  bool Rango_Campo(int32_t campo, double& minimo, double& maximo, int bruto, int32_t desde,
                   int32_t hasta) override;
  bool Sin_Horas() override { return Sin_Tiempos != 0; }
  TTempsUTC Hora_Inicio() override;
  TTempsUTC Hora_Final() override;
  TTempsLocal Hora_Local_Punto(int32_t i) override;
  TTempsUTC Hora_Punto(int32_t i) override;
  double Distancia_Total() override { return Distancia_Total_2D; }
  double Distancia_Punto(int32_t i) override;
  DString Nombre_Punto(int32_t i) override;
  bool Tiene_Nombres() override { return Nombres_Tramos != 0; }
  int32_t Indice_Punto_Distancia(double metros) override;
  bool Punto_a_Tramo(int32_t i, int32_t& tramo, int32_t& indice) override {
    tramo = 0;
    indice = i;
    return true;
  }
  bool Retorna_Val_Campo_Tramo(int32_t campo, int32_t tramo, int32_t i, TValCampo& valor, int flags) override;
  bool Tiene_Altitudes() override;
  double Distancia_Entre(int32_t a, int32_t b) override;
  bool Info_Tramo(int32_t tramo, const TPuntoCoord& posicion, TInfoTramo& info) override;

  /* 112 */ virtual TDifTemps Diferencia_Horaria();
  /* 113 */ virtual DString Nombre_Piloto() { return Piloto; }

  // ---- the profile graphs' view
  int32_t Tipo_Elemento() override { return Tipo; }
  double Distancia_Punto_Tramo(int32_t tramo, int32_t i) override { return TTrackRutaBase::Distancia_Punto_Tramo(tramo, i); }
  void Hora_Punto(TTempsUTC& hora, int32_t i) override { hora = Hora_Punto(i); }
  void Hora_Punto_Tramo(TTempsUTC& hora, int32_t tramo, int32_t i) override { hora = Hora_Punto_Tramo(tramo, i); }
  using TTrackRutaBase::Hora_Punto_Tramo;
  // The segment name starting at the point; null when it starts none or its
  // name is empty. Valid while the point keeps its segment data.
  const char* Nombre_Punto(int32_t tramo, int32_t i) override;
  int Tramo_De_Punto(int32_t punto, int32_t& tramo, int32_t& indice) override {
    return Punto_a_Tramo(punto, tramo, indice) ? 1 : 0;
  }
  int Val_Campo_Punto_Tramo(int32_t campo, int32_t, int32_t i, TValCampo& valor, int bruto, int unidad) override {
    return Retorna_Val_Campo_Punto(campo, i, valor, bruto, unidad);
  }
  TColorIG Color_Linea() override { return Color; }

  // ---- the track list's sums: fields 124, 186 and 153 in base units
  double Acumulado_Altura(bool subiendo) override;
  double Distancia_Total_3D() override;
  int32_t Numero_Puntos() override { return Puntos.Numero(); }
  bool Hora_Inicio(TTemps& hora) override;

  // ---- header data, time zone and extent
  // Site, pilot, glider and competition texts from the _Default settings.
  void Pon_Datos_Piloto_Defecto();
  // After a download from a flight instrument.
  void Pon_Datos_Instrumento(const DString& nombre, const DString& version, const DString& extra,
                             const DString& piloto, const DString& texto_logger);
  void Asigna_Color_Nuevo() { Color = TColorIG::Siguiente_De_Paleta_No_Blanco(); }
  TDifTemps Duracion();
  TTempsLocal Hora_Inicio_Local();
  TTempsLocal Hora_Final_Local();
  void Pon_Diferencia_Horaria(const TDifTemps& diferencia);
  // With the area flag set: the area rebuilt from every point.
  void Calcula_Area();
  // With the area flag set: the points of the range with a valid fix (all of
  // them when none has one) added to the rectangle; 0 without the flag.
  bool Anyade_Rango_a_Rectangulo(TRectCoord& rect, int primero, int ultimo);
  // "name" sets the path when that is empty, "desc" the description.
  bool Lee_Dato_GPX(const char* nombre, const DString& valor);
  // Every point's mark x to -10000 (not drawn), at once.
  void Quita_Marcas_Dibujo();
  // Writes the drawing marks that the line drawing still owes (it owes the
  // marks of the points it passed over): call before reading marks.
  void Pon_Marcas_Dibujo();
  bool Tiene_Datos_Firma() const;
  // Puts the placeholder record "G___" for the next IGC save to replace.
  void Marca_Firma_Pendiente();
  double Intervalo_Medio() const { return Intervalo_Medio_Puntos; }
  double Distancia_Media_Puntos() const { return Distancia_Media; }
  double Distancia_3D() const { return Distancia_Total_3D_Est; }
  double Velocidad_Maxima() const { return Velocidad_Max; }
  bool Tiene_Area() const { return Con_Area != 0; }

  // Takes ownership of a point the caller allocated; always 1.
  int Anyade_Punto(TPuntVol* punto, int ignorado = 0, int recalcula = 0);
  void Reserva_Puntos(int n, bool array);
  // Reserva_Puntos for a count read from a file: never more points than the
  // bytes left can hold when a point takes at least `bytes_por_punto` (at
  // least 1); a negative count reserves nothing. The count reserved.
  int32_t Reserva_Puntos_Fichero(int64_t cuenta, int64_t bytes_restantes, int32_t bytes_por_punto, bool array);
  bool Fusiona_Ultimo_Punto(const TPuntVol& p);
  int32_t Inicio_Tramo(int32_t i);
  int32_t Fin_Tramo(int32_t i);
  // The last point of the run of joined points from s: the point before the
  // next one that starts a segment or is not joined to the one before it, or
  // the last point. A GPX trkseg and a KML LineString each hold one run.
  int32_t Fin_Trazo(int32_t s) const;
  bool Empieza_Trazo(int32_t k) const { return k > 0 && (Puntos[k].Datos_Tramo || !Puntos[k].Unido); }
  void Proyecta_Puntos(const TProyeccion& proyeccion);
  // The point's plane position in the projection the points were last
  // projected into (nothing while there is none): every point that joins the
  // list goes through it, or it would be drawn at the plane's origin.
  void Proyecta_Punto(TPuntVol& punto) const;
  void Escribe_Puntos_GPX(TItemXML& padre, int primero, int ultimo);
  void Borra_Firma();
  // Appends a marker (the track owns it) naming track point `indice`.
  int Anyade_Marca(TBaliza* marca, int32_t indice);
  // The track point that marker `marca` names; -1 when the marker does not exist.
  int32_t Indice_Marca(int32_t marca) const;

  // ---- IGC files (TVolGPS_IGC.cpp)
  // Costs (bench/tracks/igc.cpp, release, 200,000 points): reading with the
  // statistics pass 217 ms, writing with the security record 258 ms.
  // Accuracy and cost: a recorder's file reads to gpsbabel's positions within 5e-7 degrees, with its altitudes and
  // times (test IGCTest.RecorderFileKeptAndEqualToGpsbabel); on a recorder's 86,000 fixes gpsbabel's reading takes
  // 2.25 times as long as ours, its conversion to GPX 6.50 times as long as our reading and GPX writing (bench_igc).
  // Writes the track to its path with the extension IGC, through a
  // temporary file renamed over the old one. Nonzero on success.
  int Guarda_Fichero_IGC(DString& error, int con_firma);
  int Guarda_IGC(TFicheroJVQ& fichero, DString& error, int con_firma);
  int Guarda_IGC_2(TFicheroJVQ& fichero, DString& error);
  int Abre_IGC(const DString& ruta, DString& error, TMonitorProc* monitor, int cabecera);
  int Lee_IGC(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, int cabecera);
  // An IGC file held in memory (a plug-in's track text).
  int Lee_IGC_Texto(const DString& texto, DString& error);
  // The same for a text downloaded from an instrument; `intacto` tells
  // whether every line was read whole: every B record read and all of them
  // of one length (a line that lost characters on the way is shorter).
  int Lee_IGC_Memoria(const DString& texto, DString& error, bool& intacto);
  void Nombre_IGC_Largo(DString& nombre, int vuelo);
  void Nombre_IGC_Corto(DString& nombre, int vuelo);
  // The security-record text is one of the program's own records.
  bool Es_Firma_Propia() const;
  // Live recording into the track's own IGC file, which stays signed: the
  // points after the last one written are appended. The file is cut at its
  // G record, the records appended and a new G record written, each step
  // flushed, so a stop between steps leaves a readable file with every fix.
  // The whole file is written when it does not exist or nothing was
  // written yet.
  int Anyade_IGC(DString& error);
  // Digest of the signed bytes of the file being recorded, and their length.
  std::shared_ptr<TFirmaIGC> Firma_Grabacion;
  int64_t Longitud_Firmada = -1;
  // Every fix record had the same length.
  uint8_t Registros_B_Iguales = 0;

  // ---- whole-track operations (TVolGPS_Operaciones.cpp)
  // The name of a downloaded or newly recorded track: the generated name
  // (a program-wide count, the local start time and the date), or the IGC
  // name or the device's own track name as the settings and the device say,
  // then "-" and the suffix and the extension. The track is marked new.
  void Nombre_Descarga(bool usa_nombre_dispositivo, const DString* sufijo);
  // A free "NewTrackEditing<n>.trk" in the tracks folder; 0 when none was free.
  int Nombre_Nuevo_Editado();
  // A point starting a new piece more than 600 s from the one before.
  bool Tiene_Cortes();
  // Appends copies of pieces of this track to the list, which owns them.
  // Mode 0 splits at breaks; mode 1 into pieces of `por_track` points
  // (250 to the point count) that share their boundary points.
  void Divide_En_Tracks(int modo, TVecVuelos& lista, int32_t por_track);
  // Missing positions (fix bit 0) and GPS altitudes (fix bit 1) copied from
  // the nearest valid point at the ends and interpolated between them.
  void Completa_Huecos();
  // GPS time to universal time: each point loses the leap seconds of its date.
  void Corrige_Segundos_GPS();
  // ---- end of the whole-track operations

  // ---- GPX and KML files (TVolGPS_GPX.cpp)
  // The children of a trk item: name (the path's name without folder and
  // extension), desc when there is one, and one trkseg per segment.
  void Escribe_GPX(TItemXML& trk);
  // The same, with the trksegs left to the XML writer's callback
  // (Escribe_Tramo_GPX, the track as the trk's handle), so that a large
  // track is written without being held as items. Same bytes as Escribe_GPX.
  void Escribe_GPX_Diferido(TItemXML& trk);
  static void Escribe_Tramo_GPX(void* contexto, intptr_t track, TLectorXML& escritor, int profundidad);
  // By extension: gpx writes GPX, kml KML; any other writes nothing and
  // answers 0 with the text left empty.
  int Guarda_GPX_KML(const DString& ruta, DString& error);
  // The first track of a GPX or KML file; the track keeps the file's path
  // and takes the file's track name as its short name.
  // Cost: gpsbabel's GPX-to-GPX conversion of a 200,000-point track takes 5.71 times as long as our reading and
  // writing (bench_gpx); a 200 MB track reads at 0.95 times the per-byte time of a 70 MB one (bench_gpx_grande).
  int Lee_GPX_KML(const DString& ruta, DString& error, TMonitorProc* monitor = nullptr);
  // ---- end of the GPX and KML files

  VectorQ<TPuntVol> Puntos;
  // Raised by every change of the points or of their plane positions: the
  // drawing index holds for one value.
  mutable std::atomic<uint64_t> Version_Puntos{0};
  // What the line drawing keeps between frames.
  TIndiceDibujoTrack Indice_Dibujo;
  // The track point of each marker of the waypoint list, by marker position.
  VectorQ<int32_t> Indices_Marcas;
  DString Nombre_Corto;
  DString Piloto;  // field 101
  DString Piloto_2;
  DString Nombre_Alternativo;
  DString Nombre_Icono;
  DString Nombre_Icono_3D;   // field 170
  DString Texto_Reservado;
  TColorIG Color;            // field 169
  uint8_t Flag_Color = 1;
  DString Despegue;          // field 102
  DString Aterrizaje;        // field 173
  int32_t Valor_1 = -1;
  uint32_t Palabras_1[2] = {0, 0};
  uint8_t Flag_1 = 0;
  DString Copiloto;          // field 106
  int32_t Valor_2 = -1;
  DString Descripcion;       // field 113
  DString Id_Logger;         // field 114
  DString Texto_Logger;
  DString Extra_Registro_A;  // field 115
  DString Sensor_Presion;    // field 157
  DString Tipo_Planeador;    // field 128
  DString Id_Planeador;      // field 129
  DString Id_Competicion;    // field 141
  DString Clase_Competicion; // field 142
  double Masa = 80;          // kg, field 178
  double Coeficiente_Aire = 0;  // field 179
  uint8_t Duracion_Cero = 0;
  uint8_t Linea_E = 1;
  uint8_t Horas_Editables = 0;  // field 109 may be edited
  TTempsUTC Hora_Guardada;
  TDifTemps Diferencia_Guardada;
  DString Textos_IGC[6];     // A record, two raw headers, two texts, I record
  DString Nombre_Polar;      // field 140
  TTrackRutaBase* Tarea = nullptr;  // owned: the task route, field 143
  DString Email;
  DString Id_Usuario;
  Vector<TCampoPuntVol> Campos_Extra;  // field 171
  int32_t Ancho_Linea = 2;          // pixels, field 160
  double Ancho_Linea_Metros = -1;   // field 172
  // The index of the last point drawn (-1 none): the document and the
  // moving map draw a recorded track's newest part from there on.
  int32_t Indice_Pintado = -1;
  // Values of a file's statistics line.
  float Ascenso_Max_Guardado = 0, Descenso_Max_Guardado = 0;  // fields 104, 105
  int32_t Altitud_Min_Guardada = 0, Altitud_Max_Guardada = 0;  // fields 121, 119
  double Distancia_Recta_Guardada = 0;  // field 107
  int32_t Entero_Guardado = 0;
  float Reales_Guardados[3] = {-1, -1, -1};  // the third: the power of field 174
  uint8_t Distancias_Propias = 0;
  int32_t Entero_132 = 0;
  int32_t Valor_Seleccionado = 0;  // field 175
  DString Nombre_Dispositivo;  // "ACTIVE LOG" for a device's live log
  uint8_t Linea_Fichero = 0;
  int32_t Tipo_PLT = -1, Relleno_PLT = -1;
  uint32_t Color_Relleno_PLT = 0;
  uint8_t En_Vivo[2] = {0, 0};
  TElementoGPS* Movil = nullptr;  // not owned
  uint8_t Grabando = 0;
  TTempsUTC Hora_Ultimo_Escrito;
  int32_t Puntos_Escritos = 0;
  TDifTemps Diferencia;
  uint8_t Diferencia_Propia = 0;
  uint8_t Sin_Tiempos = 0;
  TTempsUTC Hora_Inicio_Guardada;
  DString Texto_IGC_Fuente;
  DString Texto_Firma;
  DString Registro_A;
  // Security record seen, own and valid, and the block of the placeholder.
  uint8_t Firma_Vista = 0, Firma_Propia = 0, Firma_Bloqueada = 0;
  TProyeccion Proyeccion;
  TRectCoord Area;
  // Statistics that the statistics pass fills.
  double Distancia_Total_2D = 0;
  double Intervalo_Medio_Puntos = 0, Distancia_Media = 0, Distancia_Total_3D_Est = 0, Velocidad_Max = 0;
  uint8_t Con_Area = 0;
  float Altitud_Minima = 10000, Altitud_Maxima = 0;  // metres
  uint8_t Tiene_Altitud_GPS = 0, Tiene_Altitud_Presion = 0;
  uint8_t Nombres_Tramos = 0;
  std::atomic<uint8_t> Estadisticas_Pendientes{1};

  // ==== field values, statistics, editing, segments and state at a time
  // (TVolGPS_Campos.cpp, TVolGPS_Valores.cpp, TVolGPS_Estadisticas.cpp,
  // TVolGPS_Edicion.cpp, TVolGPS_Tramos.cpp, TVolGPS_Estado.cpp).
  // Costs measured (bench_estadisticas, -O2): Recalculate of 200,000 points
  // 34 ms plain (4.4 times a bare haversine sum over them), 88 ms detailed;
  // a live insertion in time order 0.5 us. Superficie agrees with geodesic
  // areas within 0.1 % for polygons of 100 m to 8 km.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Retorna_Val_Campo_Punto(int32_t campo, int32_t i, TValCampo& valor, int bruto, int unidad) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  void Lista_Campos_Extra(VectorP<TDatosCampo>& lista, int extra) override;
  void Expande_Grupo_Campos(VectorP<TDatosCampo>& lista, int32_t grupo);
  int Campo_Modificable(int32_t campo) override;
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) override;
  void Cambia_Datum(int desde, int hasta) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int Inserta_Punto(const TPuntoCoord& posicion, int64_t& indice, TElementoGPS* origen, DString& error) override;
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;
  bool Estado_En_Hora(const TTemps& hora, TEstadoTrack& estado) override;

  // Per-point values (i a point index, k a half-width in points). Speeds in
  // m/s, angles in radians unless said, accelerations in m/s2.
  double Velocidad_Punto(int32_t i, int32_t k);
  double Velocidad_Vertical(int32_t i, int32_t k);
  double Velocidad_Viento(int32_t i);
  double Direccion_Viento(int32_t i);  // degrees
  double Rumbo_Punto(int32_t i);
  double Azimut_Punto(int32_t i);
  vector3D Velocidad_3D(int32_t i);
  // Turn radius (m), acceleration along the track and lateral acceleration.
  void Aceleraciones_Giro(int32_t i, bool ancho, double& radio, double& longitudinal, double& lateral);
  double Velocidad_Ruta(int32_t i);
  double Planeo_Entre(int32_t i, int32_t k);
  double Pendiente_Punto(int32_t i);
  double Potencia_Entre(int32_t i, int32_t j);
  double Ascenso_En_Punto(int32_t i);
  double Velocidad_En_Punto(int32_t i);
  double Potencia_Punto(int32_t i);
  double Planeo_Punto(int32_t i);
  // Total climb (or descent) from `primero` to `ultimo` (-1: the last point).
  double Acumulado_Altura(int32_t primero, int32_t ultimo, bool subiendo);
  using TTotalesTrack::Acumulado_Altura;
  // Signed area of the points as a polygon, square metres (negative for
  // counter-clockwise points).
  double Superficie();
  double Velocidad_Media(bool con_paradas);

  // Statistics.
  void Recalculate(int ignorado = 0, bool detallado = false);
  void Completa_Estadisticas();

  // Editing.
  int32_t Inserta_Punto(const TPuntVol& punto, int32_t posicion, bool actualiza);
  void Copia(TVolGPS& origen, int32_t primero, int32_t ultimo);
  // Everything Copia takes from the source but the points.
  void Copia_Datos(const TVolGPS& origen);
  void Puntos_Aberrantes(VectorO<int>& lista);
  void Limpia_Puntos_Aberrantes();
  void Pon_Horas_Velocidad(const TTemps& inicio, double velocidad);
  void A_Ruta(class TRuta& ruta, double puntos);  // the route of the track's turning points (Track_a_Ruta.cpp)
  void Invierte();
  void Borra_Primeros(int32_t k);
  void Borra_Desde(int32_t k);
  bool Recorta_Suelo(bool prueba);

  // Segments and live insertion.
  int Divide_Tramo(int32_t i);
  void Borra_Tramo(int32_t i);
  int32_t Anyade_Punto_Ordenado(const TPuntVol& punto, double hueco_maximo);

  // Statistics of the detailed pass (m/s, seconds, joules) and the means of
  // extra fields.
  double Est_Ascenso_Maximo = 0, Est_Descenso_Maximo = 0;
  double Est_Pendiente_Maxima = 0, Est_Pendiente_Minima = 0, Est_Energia = 0, Est_Energia_Ascenso = 0;
  TDifTemps Est_Tiempo_Parado, Est_Tiempo_Ascenso;
  float Est_Medias_Extra[4] = {0, 0, 0, 0};
  uint8_t Detalle_Pendiente = 1;
  // Held by the recalculation and by the readers of derived values, inside
  // the shared busy guard, so two readers never rebuild the statistics at once.
  std::recursive_mutex Cerrojo_Calculo;
  // ==== end of the second part

  // ==== track text files, PLT reading and drawing (TVolGPS_TRK.cpp,
  // TVolGPS_PLT.cpp, TVolGPS_Pinta.cpp).
  // Reading by extension: TRK and PLE text files, PLT; saving: TRK and PLE.
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  // Every track format by the name's extension (TVolGPS_Ficheros.cpp): TRK,
  // PLE, PLT, IGC, IGZ, GPX, KML, KMZ and the plug-ins' track types; the
  // statistics are recalculated after a good load.
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int cabecera,
                   const char* opciones) override;
  // A track through the plug-in that declares the extension.
  int Lee_PlugIn(const DString& ruta, DString& error, TMonitorProc* monitor);
  // Saves under the own path (extension TRK unless it is PLE) through the
  // safe save: a failed write keeps the old file.
  int Guarda_TRK(DString& error, TMonitorProc* monitor);
  int Escribe_TRK(TFicheroJVQ& fichero, TMonitorProc* monitor);
  int Lee_TRK(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera);
  int Lee_TRK_Datos(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, bool solo_cabecera);
  // Reads everything and recalculates the statistics on success.
  int Lee_TRK_Abierto(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor);
  // Appends the points recorded since the last write to the own file and
  // keeps at most `limite` points in memory.
  int GravateAppendReduciendo(DString& error, int32_t limite, TMonitorProc* monitor);
  // Accuracy and cost: real files read to gpsbabel's positions within 1e-6 degrees and altitudes within 1 cm (test
  // PltTest.RealFilesAgreeWithGpsbabel); 100,000 points take 97 times the time of 1,000 (bench_lectura_escala).
  int Lee_PLT(const DString& ruta, DString& error, TMonitorProc* monitor);
  // Flags: bit 0 the line with one extra pixel, bit 1 the highlight of
  // `seleccion` before the line, bit 2 the line.
  void Pinta(IDC_LurmaGPS* vista, int flags, int64_t seleccion = -1) override;
  int Pinta_Marca(IDC_LurmaGPS* vista, const TPuntoIG& pixel, int64_t indice) override;
  /* 114 */ virtual void Pinta_Linea(int extra, IDC_LurmaGPS* vista, int32_t primero, int32_t ultimo,
                                     const TColorIG* color, bool marcas);
  // Draws the segment starting at `inicio`; the start of the next one, -1
  // after the last.
  int32_t Pinta_Tramo(int32_t inicio, int32_t desde, int ancho, IDC_LurmaGPS* vista, int32_t primero,
                      int32_t ultimo, const TColorIG* color, bool marcas);
  void Pinta_Cuadros(IDC_LurmaGPS* vista, const TPuntoIG* pixeles, int n, const uint8_t* mascara,
                     const TColorIG* colores);
  void Pinta_Iconos_Adjuntos(IDC_LurmaGPS* vista, int32_t primero, int32_t ultimo);
  // ==== end of the third part

 private:
  // The colour, mass and flags a new track takes from the palette and the settings.
  void Inicia_Cabecera();
};

// The extension columns of the fix records.
// Appends the field-declaration L records and the I record to `texto`.
void Escribe_Registro_I(const Vector<TCampoPuntVol>& columnas, DString& texto);
void Lee_Registro_I(Vector<TCampoPuntVol>& columnas, const DString& linea, const VectorP<TDatosCampo>& declarados);
// Gives a field its own column of `ancho` characters after the last one.
void Anyade_Columna(Vector<TCampoPuntVol>& columnas, int32_t campo, int ancho);
int Busca_Campo(const Vector<TCampoPuntVol>& columnas, int32_t campo);
// The first long IGC name of today that names no file in the folder.
void Nombre_IGC_Libre(DString& nombre, const DString& carpeta);
// GPS time minus universal time on a date, seconds (13 before 1999 through
// 18 from 2017); the count of downloaded names back to 0, for tests.
int32_t Segundos_GPS_UTC(const TTemps& hora);
void Reinicia_Contador_Descargas();
