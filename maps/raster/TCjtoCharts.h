// The map set: the loaded maps and the draw list (the maps shown, in
// drawing order). Held by the data document. Maps are elements here until
// the calibrated map class lands; the set answers what the document asks.
#pragma once
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"

class TGeoCode;
class TPuntoCoord;
class TRelieves;
class TRectCoord;

class TCjtoCharts : public TElementoGPS {
 public:
  TCjtoCharts();

  // Takes a map over (owner: the set) and rebuilds the draw list.
  void Anyade_Mapa(TElementoGPS* mapa);
  int Num_Mapas() const { return Mapas.Numero(); }
  // The draw list anew: the maps flagged shown, in list order.
  void Rehace_Lista_Dibujo();
  // The map itself when the set holds it, else the first map that holds the
  // element; null when none.
  TElementoGPS* Busca_Mapa(TElementoGPS* elemento);
  // The address at a coordinate from the vector map under it; false while
  // no vector map is loaded (the vector maps come with their subsystem).
  virtual bool Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& direccion);
  // Metres per pixel of the last loaded map; 1.0 without maps.
  double Metros_Pixel_Ultimo_Mapa() const;

  void Vacia() override;
  int Esta_Vacio() override { return Mapas.Numero() == 0; }
  int Contiene(TElementoGPS* elemento) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Cambia_Datum(int desde, int hasta) override;
  int Num_Hijos() override { return Mapas.Numero(); }
  // Fields 824 and 838 (map memory, vector-map cache): 0 until the map
  // classes land.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;

  VectorP<TElementoGPS> Mapas;
  VectorP<TElementoGPS> Lista_Dibujo{0, 10, false};
  // The DEM list whose models may show as maps (the document's).
  TRelieves* Relieves = nullptr;
  // The resolution of the last map loaded (metres per pixel), set by the
  // map loader.
  double Resolucion_Ultimo = 1.0;
};
