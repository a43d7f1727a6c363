// The vector map as a calibrated map holds it, and the other objects of
// the vector-map and terrain subsystem that maps create: declared here so
// that maps need nothing of that subsystem, which installs the creators at
// start-up. Until it does, maps carry no vector map, "<Layers>" blocks are
// refused and hyper-map DEM layers cannot be created.
//
// The operations follow the slot order of the vector map element: the 83
// element operations, then these, numbered from 83.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "elements/TElementoGPS.h"
#include "maps/raster/mapa/TMapa.h"

class IDC_LurmaGPS;
class TFicheroJVQ;
class TMapa;
class TMonitorProc;
class TProyeccion;
class TPuntoCoord;

class TInterfazVectorial : public TElementoGPS {
 public:
  explicit TInterfazVectorial(uint8_t tipo, TElementoGPS* padre = nullptr) : TElementoGPS(tipo, padre) {}

  // 83: opens the map file; false with the reason in `error`.
  virtual int Abre(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) = 0;
  // 84: draws the map into a view.
  virtual void Pinta_Capas(IDC_LurmaGPS* /*vista*/) {}
  // 85: the layer set (an element), null when none.
  virtual TElementoGPS* Retorna_Capas() { return nullptr; }
  // 86
  virtual int Vectorial_86() { return 0; }
  // 87: metres per pixel of the map data; 0 when not known.
  virtual double Retorna_Tamanyo_Pixel() { return 0; }
  // 88: the projection of the map's plane.
  virtual TProyeccion* Retorna_Proyeccion() = 0;
  // 89: the projection written for the map.
  virtual TProyeccion* Retorna_Proyeccion_Escritura() { return Retorna_Proyeccion(); }
  // 90: bytes kept besides the cells.
  virtual int64_t Retorna_Memoria() { return 0; }
  // 91: whether the map leaves its scale and extent to the raster it
  // belongs to.
  virtual int Cede_A_Raster() { return 0; }
  // 92
  virtual int Vectorial_92(int valor) { return valor; }
  // 93: reads the layer styles once the file is open.
  virtual int Lee_Capas_Tras_Abrir() { return 0; }
  // 94
  virtual int Vectorial_94() { return 0; }
  // 95: whether the map declares its own scale (written as "ScaleMpix").
  virtual int Declara_Escala() { return 0; }
  // 96: describes what lies at a position.
  virtual int Info_Punto(const TPuntoCoord& /*punto*/, double /*rumbo*/, DString& texto) {
    texto.Vacia();
    return 0;
  }
  // 97
  virtual int Vectorial_97() { return 0; }
  // 98, 99
  virtual int Vectorial_98(int valor) { return valor; }
  virtual int Vectorial_99(int valor) { return valor; }
  // 100: the object under a position.
  virtual int Busca_Objeto(const TPuntoCoord& /*punto*/, DString& texto) {
    texto.Vacia();
    return 0;
  }
  // 101: the layers read from a layer block; with a block the lines that
  // follow are read from the file.
  virtual int Lee_Bloque_Capas(TFicheroJVQ& /*fichero*/, const DString& /*ruta_simbolos*/) { return 0; }
  // 102: opens with a projection and a datum.
  virtual int Abre_Con_Proyeccion(const DString& ruta, DString& error, const TProyeccion* /*proyeccion*/,
                                  int /*datum*/) {
    return Abre(ruta, error, nullptr, false);
  }
  // 103: whether the map covers a point.
  virtual int Contiene_Punto(const TPuntoCoord& /*punto*/) { return 0; }
  // 104: whether the map accepts another datum.
  virtual int Acepta_Datum(int /*datum*/) { return 1; }
  // The path of the picture files of points of interest (written as
  // "PoiImages"); empty when none.
  DString Imagenes_POI;
  // The flag word whose bit value 1 the map takes over as its vector
  // source mark.
  int32_t Flag_Fuente = 0;
  int32_t Datum = 0;
  // The map kind bits the map takes over when it reads the vector map.
  int32_t Tipo_Mapa = MAPA_TIPO_2 | MAPA_TIPO_VECTORIAL;
  // The map calibrates itself from the vector map's extent once it is open.
  bool Calibra_Por_Extension = true;
  // The layer style file read for the map, when it is the map's own.
  DString Ruta_Estilo;
};

// A new vector map for a map (its owner), null when none can be made.
using TCreaVectorial = TInterfazVectorial* (*)(TMapa* mapa);
TCreaVectorial Pon_Creador_Vectorial(TCreaVectorial creador);
TInterfazVectorial* Crea_Vectorial_Mapa(TMapa* mapa);

// A new DEM shown as a map (owner `padre`), null when none can be made.
using TCreaRelieveMapa = TMapa* (*)(TElementoGPS* padre);
TCreaRelieveMapa Pon_Creador_Relieve_Mapa(TCreaRelieveMapa creador);
TMapa* Crea_Relieve_Mapa(TElementoGPS* padre);
