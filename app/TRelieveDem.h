// An elevation grid as the document's DEM list holds it: the list sees
// TRelieveBase, the grid is a Tdem kept inside.
#pragma once
#include "maps/raster/TRelieves.h"
#include "terrain/Tdem.h"

class TRelieveDem : public TRelieveBase {
 public:
  explicit TRelieveDem(TElementoGPS* padre = nullptr) : TRelieveBase(padre), Dem(this) {}

  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int sin_datos,
                   const char* opciones) override;
  // Within the grid's cells.
  bool Cubre(const TPuntoCoord& p) override { return Dem.Cubre(p, false, false); }
  // Bilinear between the four samples around the point.
  double Altura(const TPuntoCoord& p, double defecto) override { return Dem.Retorna_Altura(p, 0, defecto); }
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override {
    return Dem.Anyade_a_Rectangulo(rect, peticion);
  }
  void Cambia_Datum(int desde, int hasta) override { Dem.Cambia_Datum(desde, hasta); }

  Tdem Dem;
};

TRelieveBase* Crea_Relieve_Dem(TRelieves* lista);
