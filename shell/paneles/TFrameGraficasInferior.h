// The profile graph frames of the panel: the elevation profile of the route
// the followed moving object navigates (_Ruta, white background, with the
// object's position, glide path and target waypoint drawn over it) or of
// the track it records (_Track, yellow background). The graph is drawn by
// the graph panel into an off-screen buffer that every paint copies; it is
// rebuilt only when the element changed, and a rebuild asked by new data
// waits until five times the last build's duration has passed since that
// build finished. The track frame also lets more than 9 s pass between
// rebuilds caused by new points. A change of the panel's height always
// rebuilds. Zoom factors 1, 2, 4, 8, 16 (route window through the clip
// flags only). Colours are 0x00BBGGRR.
#pragma once
#include <cstdint>
#include <memory>

#include "base/utiles/TTemps.h"
#include "graphics/TBufferIG.h"
#include "graphics/TPanelGraficas.h"
#include "graphics/values/TColorIG.h"
#include "shell/paneles/TFramePoliv.h"

class TTrackRutaBase;

class TFrameGraficasInferior : public TFramePoliv {
 public:
  TFrameGraficasInferior();
  ~TFrameGraficasInferior() override;

  void Pinta(IDC& idc, const TRectIG& area, int full) override;
  void Actualiza() override {}
  void Pon_Propietario(TDatos_LurmaGPS* propietario) override { Propietario_ = propietario; }
  int Altura_Preferida() override { return 60; }
  bool Incrementa() override;
  bool Decrementa() override;
  bool Disponible() override { return true; }
  void Menu_Contextual(const TPuntoIG& punto, TVectorComandas& lista) override;

  // True when the graph must be rebuilt for the element now to plot.
  virtual bool Actualiza_Elemento() = 0;
  virtual void Pinta_Encima(IDC& /*idc*/) {}
  virtual void Ajusta_Ejes() {}

  // Draws the graph into the buffer (nothing without a graph panel).
  void Construye_Grafica();

  TPanelGraficas* Panel() const { return Panel_Graficas.get(); }
  TTrackRutaBase* Elemento() const { return Elemento_; }
  TBufferIG& Buffer() { return Buffer_; }

  TColorIG Fondo = 0x00FFFFu;
  TRectIG Area;
  TRectIG Rect_Buffer;
  int32_t Puntos_Construidos = 0;
  // The reference interval handed to the graph panel; stays null.
  TIntervaloTemps Referencia;
  uint8_t Recorte_Izquierdo = 0;
  uint8_t Recorte_Derecho = 0;
  double Distancia_Total = 0;
  double Zoom = 1.0;
  double Posicion = -1.0;
  // Tick count when the last build finished and its duration (ms).
  uint32_t Tick_Fin = 0;
  uint32_t Duracion = 0;
  // Builds made so far.
  int Construcciones = 0;

 protected:
  // The graph panel for a new element (or none for null).
  void Nuevo_Panel(TTrackRutaBase* elemento);

  TTrackRutaBase* Elemento_ = nullptr;  // not owned
  std::unique_ptr<TPanelGraficas> Panel_Graficas;
  TBufferIG Buffer_;
};

class TFrameGraficasInferior_Track : public TFrameGraficasInferior {
 public:
  void Actualiza() override { Actualiza_Elemento(); }
  bool Actualiza_Elemento() override;

  int32_t Puntos_Ultima = -1;
  TTempsUTC Hora_Ultima;
};

class TFrameGraficasInferior_Ruta : public TFrameGraficasInferior {
 public:
  TFrameGraficasInferior_Ruta() { Fondo = TColorIG::Blanco(); }
  void Actualiza() override;
  bool Actualiza_Elemento() override;
  void Pinta_Encima(IDC& idc) override;
  void Ajusta_Ejes() override;
};
