// A map view on one UTM zone, north up, drawing into a memory window of its
// own: the view the element drawings are tested and benchmarked on.
#pragma once
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"
#include "idc_memoria.h"

class VistaMemoria : public IDC_LurmaGPS {
 public:
  VistaMemoria(int ancho, int alto, const TZonaUTM& zona) : ventana(ancho, alto), zona_(zona) {
    Asigna_DC(ventana.dc());
    rect_fijo = TRectIG(0, 0, ancho, alto);
    matriz_base[1][1] = -1;
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(zona);
    Asigna_Proyeccion(utm);
  }
  ~VistaMemoria() override { Libera(); }

  // The position of an easting and northing of the view's zone.
  TPuntoCoord Punto_UTM(double este, double norte) const {
    TPuntoCoord c;
    c.Asigna_UTM(TPuntoUTM(este, norte, zona_, 0));
    return c;
  }
  // Centres on a position at a scale in pixels per metre; the second pass
  // settles the scale measured on the ground. The datums must be loaded.
  void Centra(const TPuntoCoord& c, double escala) {
    Calcula_Transformacion();
    Centra_En_Coord(c, escala);
    Centra_En_Coord(c, escala);
  }

  VentanaMemoria ventana;

 private:
  TZonaUTM zona_;
};
