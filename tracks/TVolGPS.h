// The track document: a recorded line of track points held by value in one
// array while their number is known (up to 300 000 000 bytes), one by one
// after an append or insertion. Appending takes the element's busy guard in
// exclusive mode and range queries take it shared, so a recording thread may
// append while the interface thread asks values.
#pragma once
#include <cstdint>

#include "base/TTemps.h"
#include "base/core/DString.h"
#include "base/core/VectorQ.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TRectCoord.h"
#include "tracks/TPuntVol.h"
#include "tracks/TTrackRutaBase.h"

class TItemXML;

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
  uint8_t Estadisticas_Pendientes = 1;
};
