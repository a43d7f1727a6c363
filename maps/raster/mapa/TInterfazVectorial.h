// The vector map as a calibrated map holds it, and the other objects of
// the vector-map and terrain subsystem that maps create: declared here so
// that maps need nothing of that subsystem, which installs the creators at
// start-up. Until it does, maps carry no vector map, "<Layers>" blocks are
// refused and hyper-map DEM layers cannot be created.
//
// The operations follow the slot order of the vector map element: the 83
// element operations, then these 27, numbered from 83; the vector map
// (TMapaVectorialBase) derives from this class.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "maps/raster/mapa/TMapa.h"

class IDC_LurmaGPS;
class TFicheroJVQ;
class TMapa;
class TMonitorProc;
class TProyeccion;

// What TInterfazVectorial::Info_Punto tells of the road at a position.
struct TInfoPuntoVect {
  DString Fichero;         // name part of the map's path
  TPuntoCoord Punto;       // the nearest place on the road (configured datum)
  DString Nombre;          // the road's name, "..." when it has none
  int32_t Id = -1;         // the object id
  double Velocidad = 0;    // the speed limit in m/s; 0 when none
};

// What TInterfazVectorial::Busca_Objeto finds: the references of the object
// and its cell and the caller's value twice.
struct TObjetoMapaVect {
  int32_t Celda = -1;
  int32_t Objeto = -1;
  int32_t Enteros[2] = {0, 0};
};

class TInterfazVectorial : public TElementoGPS {
 public:
  explicit TInterfazVectorial(uint8_t tipo, TElementoGPS* padre = nullptr) : TElementoGPS(tipo, padre) {}

  // 83: opens a map file: 0 with the reason in `error` (may be empty).
  virtual int Abre(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) = 0;
  // 84: draws the map into the view; 1 when something was drawn.
  virtual int Pinta_Capas(IDC_LurmaGPS* /*vista*/) { return 0; }
  // 85: the styles of the map's object types (an element), null when none.
  virtual TElementoGPS* Retorna_Capas() { return nullptr; }
  // 86
  virtual int Consulta_Vect_4() { return 0; }
  // 87: plane units per pixel of the map's data; 0 when unknown.
  virtual double Retorna_Tamanyo_Pixel() { return 0; }
  // 88, 89: the map's projection; the second is the one written for it.
  virtual TProyeccion* Retorna_Proyeccion() { return nullptr; }
  virtual TProyeccion* Retorna_Proyeccion_2() { return Retorna_Proyeccion(); }
  // 90: bytes the map keeps besides its cells.
  virtual int64_t Retorna_Memoria() { return 0; }
  // 91: whether the map leaves its scale and extent to the raster it
  // belongs to.
  virtual int Cede_A_Raster() { return 0; }
  // 92
  virtual int64_t Consulta_Vect_10(int64_t valor) { return valor; }
  // 93: whether the layer styles are read after the file is open.
  virtual int Lee_Capas_Tras_Abrir() { return 0; }
  // 94
  virtual int Consulta_Vect_12() { return 0; }
  // 95: whether the map declares its own scale (written as "ScaleMpix").
  virtual int Declara_Escala() { return 0; }
  // 96: the road at a geographic position and heading (radians; 0.001 or
  // less: none); false when none.
  virtual bool Info_Punto(const TPuntoCoord& /*posicion*/, TInfoPuntoVect& /*info*/, double /*escala*/,
                          double /*rumbo*/) {
    return false;
  }
  // 97 to 99
  virtual int Consulta_Vect_15() { return 0; }
  virtual int64_t Consulta_Vect_16(int64_t valor) { return valor; }
  virtual int64_t Consulta_Vect_17(int64_t valor) { return valor; }
  // 100: the object under a geographic position at q plane units per pixel;
  // false when none. `valor` goes truncated into the result's integers.
  virtual bool Busca_Objeto(const TPuntoCoord& /*posicion*/, TObjetoMapaVect& /*resultado*/, double /*valor*/,
                            double /*q*/) {
    return false;
  }
  // 101: told that the layer styles were read after opening; answers its
  // argument.
  virtual int64_t Capas_Leidas(int64_t valor) { return valor; }
  // 102: opens with the map's projection and datum.
  virtual int Abre_Con_Proyeccion(const DString& ruta, DString& error, const TProyeccion* /*proyeccion*/,
                                  int /*datum*/) {
    return Abre(ruta, error, nullptr, false);
  }
  // 103: whether the map covers a point.
  virtual int Contiene_Punto(const TPuntoCoord& /*punto*/) { return 0; }
  // 104: whether the map accepts another datum.
  virtual int Acepta_Datum(int /*datum*/) { return 1; }
  // 105: the header's integer (when 1 or more) and text.
  virtual bool Retorna_Entero_Cabecera(int32_t& /*entero*/, DString& /*texto*/) { return false; }
  // 106 to 109
  virtual int Consulta_Vect_24() { return 0; }
  virtual int Consulta_Vect_25() { return 1; }
  virtual int64_t Consulta_Vect_26(int64_t valor) { return valor; }
  virtual int Consulta_Vect_27() { return 0; }

  // Not a slot of the vector map: reads the lines that follow an IMP text's
  // "<Layers>" from the file's position into the layer set (maps cannot see
  // its type); `ruta_simbolos` is the folder of their pictures.
  virtual int Lee_Bloque_Capas(TFicheroJVQ& /*fichero*/, const DString& /*ruta_simbolos*/) { return 0; }

  int32_t Datum = 0;      // index in the datum table
  int32_t Flag = 1;       // bit value 1 becomes the map's vector source mark
  // The path of the picture files of points of interest (written as
  // "PoiImages"); empty when none.
  DString Imagenes_POI;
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
