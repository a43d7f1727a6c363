// The track document: a recorded line of track points held by value in one
// array while their number is known (up to 300 000 000 bytes), one by one
// after an append or insertion. Appending takes the element's busy guard in
// exclusive mode and range queries take it shared, so a recording thread may
// append while the interface thread asks values.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/TTemps.h"
#include "base/core/DString.h"
#include "base/core/VectorQ.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TColorIG.h"
#include "tracks/TCampoPuntVol.h"
#include "tracks/TPuntVol.h"
#include "tracks/TTrackRutaBase.h"

class TItemXML;
class TRectCoord;
class TVectorComandas;
class TValCampo;
template <class T>
class VectorO;

class TVolGPS : public TTrackRutaBase {
 public:
  explicit TVolGPS(TElementoGPS* padre = nullptr, uint32_t flags = 0);
  ~TVolGPS() override;

  void Nombre(DString&, int64_t = -30000) override {}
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

  // Takes ownership of a point the caller allocated; always 1.
  int Anyade_Punto(TPuntVol* punto, int ignorado = 0, int recalcula = 0);
  void Reserva_Puntos(int n, bool array);
  bool Fusiona_Ultimo_Punto(const TPuntVol& p);
  int32_t Inicio_Tramo(int32_t i);
  int32_t Fin_Tramo(int32_t i);
  void Proyecta_Puntos(const TProyeccion& proyeccion);
  void Escribe_Puntos_GPX(TItemXML& padre, int primero, int ultimo);
  void Borra_Firma();
  // Appends a marker (the track owns it) naming track point `indice`.
  int Anyade_Marca(TBaliza* marca, int32_t indice);
  // The track point that marker `marca` names; -1 when the marker does not exist.
  int32_t Indice_Marca(int32_t marca) const;

  VectorQ<TPuntVol> Puntos;
  // The track point of each marker of the waypoint list, by marker position.
  VectorQ<int32_t> Indices_Marcas;
  DString Nombre_Corto;
  DString Nombre_Piloto;
  DString Descripcion;
  TDifTemps Diferencia;
  uint8_t Diferencia_Propia = 0;
  uint8_t Sin_Tiempos = 0;
  TTempsUTC Hora_Inicio_Guardada;
  DString Texto_IGC_Fuente;
  DString Texto_Firma;
  DString Registro_A;
  uint8_t Firma_Vista = 0, Firma_Propia = 0, Firma_Bloqueada = 0;
  TProyeccion Proyeccion;
  TRectCoord Area;
  // Statistics that the statistics pass fills.
  double Distancia_Total_2D = 0;
  uint8_t Tiene_Altitud_GPS = 0, Tiene_Altitud_Presion = 0;
  uint8_t Nombres_Tramos = 0;
  std::atomic<uint8_t> Estadisticas_Pendientes{1};

  // ==== field values, statistics, editing, segments and state at a time
  // (TVolGPS_Campos.cpp, TVolGPS_Estadisticas.cpp, TVolGPS_Edicion.cpp,
  // TVolGPS_Tramos.cpp, TVolGPS_Estado.cpp)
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
  // Signed area of the points as a polygon, square metres.
  double Superficie();
  double Velocidad_Media(bool con_paradas);

  // Statistics.
  void Recalculate(int ignorado = 0, bool detallado = false);
  void Completa_Estadisticas();
  double Intervalo_Medio() const { return Est_Intervalo_Medio; }
  double Distancia_Media_Puntos() const { return Est_Distancia_Media; }
  double Distancia_3D() const { return Est_Distancia_3D; }
  double Velocidad_Maxima() const { return Est_Velocidad_Maxima; }
  bool Tiene_Area() const { return Est_Area != 0; }
  void Calcula_Area();
  bool Anyade_Rango_a_Rectangulo(TRectCoord& rect, int32_t primero, int32_t ultimo);
  TDifTemps Duracion();
  TTempsLocal Hora_Inicio_Local();
  TTempsLocal Hora_Final_Local();
  bool Tiene_Datos_Firma() const;
  void Marca_Firma_Pendiente();
  // Marca_Firma_Pendiente when the own-and-valid flag is set, else Borra_Firma.
  void Estado_Firma_Editado();

  // Editing.
  int32_t Inserta_Punto(const TPuntVol& punto, int32_t posicion, bool actualiza);
  void Copia(TVolGPS& origen, int32_t primero, int32_t ultimo);
  void Puntos_Aberrantes(VectorO<int>& lista);
  void Limpia_Puntos_Aberrantes();
  void Pon_Horas_Velocidad(const TTemps& inicio, double velocidad);
  void Invierte();
  void Borra_Primeros(int32_t k);
  void Borra_Desde(int32_t k);
  bool Recorta_Suelo(bool prueba);

  // Segments and live insertion.
  int Divide_Tramo(int32_t i);
  void Borra_Tramo(int32_t i);
  int32_t Anyade_Punto_Ordenado(const TPuntVol& punto, double hueco_maximo);

  // Header data.
  DString Nombre_Alternativo, Nombre_Icono_3D, Despegue, Aterrizaje, Tripulante, Id_Logger, Texto_Logger,
      Extra_A, Sensor_Presion, Tipo_Ala, Id_Ala, Id_Competicion, Clase_Competicion, Nombre_Polar;
  TColorIG Color;
  int32_t Ancho_Linea = 2;
  double Ancho_Metros = -1;
  int32_t Estilo_Seleccionado = 0;
  double Masa;
  double Coeficiente_Aire = 0;
  uint8_t Duracion_Cero = 0, Horas_Editables = 0;
  uint8_t Track_Vivo = 0;
  Vector<TCampoPuntVol> Campos_Extension;
  // Stored statistics of a file; the points carry their own distances when
  // Distancias_Propias is set.
  float Ascenso_Maximo_Guardado = 0, Descenso_Maximo_Guardado = 0;
  int32_t Altitud_Minima_Guardada = 0, Altitud_Maxima_Guardada = 0;
  double Distancia_Recta_Guardada = 0;
  float Potencia_Guardada = -1;
  uint8_t Distancias_Propias = 0;
  int32_t Entero_Guardado = 0;
  // Computed statistics (metres, seconds, m/s, joules).
  double Est_Intervalo_Medio = -1, Est_Distancia_Media = 0, Est_Distancia_3D = 0;
  double Est_Velocidad_Maxima = 0, Est_Ascenso_Maximo = 0, Est_Descenso_Maximo = 0;
  float Est_Altitud_Maxima = 0, Est_Altitud_Minima = 10000;
  double Est_Pendiente_Maxima = 0, Est_Pendiente_Minima = 0, Est_Energia = 0, Est_Energia_Ascenso = 0;
  TDifTemps Est_Tiempo_Parado, Est_Tiempo_Ascenso;
  float Est_Medias_Extra[4] = {0, 0, 0, 0};
  uint8_t Est_Area = 0;
  uint8_t Detalle_Pendiente = 1;
  // Held by the recalculation and by the readers of derived values, inside
  // the shared busy guard, so two readers never rebuild the statistics at once.
  std::recursive_mutex Cerrojo_Calculo;
  // ==== end of the second part
};
