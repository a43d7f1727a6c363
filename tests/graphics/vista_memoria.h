// A map view over a memory window (tests and benchmarks): UTM of one zone
// at a given scale, centred on a position; the window's pixels are read back.
#pragma once
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"
#include "idc_memoria.h"

class VistaMemoria : public IDC_LurmaGPS {
 public:
  // `escala` in pixels per metre.
  VistaMemoria(int ancho, int alto, const TZonaUTM& zona, const TPuntoCoord& centro, double escala)
      : ventana(ancho, alto) {
    Asigna_DC(ventana.dc());
    rect_fijo = TRectIG(0, 0, ancho, alto);
    matriz_base[1][1] = -1;
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(zona);
    Asigna_Proyeccion(utm);
    Calcula_Transformacion();
    // Twice: the first centring settles the transform the second one corrects.
    Centra_En_Coord(centro, escala);
    Centra_En_Coord(centro, escala);
  }
  ~VistaMemoria() override { Libera(); }
  VentanaMemoria ventana;
};
