// The data document's lists of open documents: waypoint files
// (TVecBalizas), routes (TVecRutas) and tracks (TVecVuelos). Each is an
// element of its own type whose children are the open documents of one
// kind, held and deleted by an owning list, so the document tree, list
// forms and context menus treat the set of open tracks like any element.
//
// Routes and tracks are held as elements; the track list reads the sums it
// answers through TTotalesTrack, which the track class implements.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "elements/TBalizas.h"
#include "elements/TElementoGPS.h"

// What the track list sums over its tracks (metres).
class TTotalesTrack {
 public:
  virtual ~TTotalesTrack() = default;
  // Total climb (subiendo) or descent over all points.
  virtual double Acumulado_Altura(bool subiendo) = 0;
  // The 3D total distance (the track's field 153).
  virtual double Distancia_Total_3D() = 0;
  virtual int32_t Numero_Puntos() = 0;
  // The time of the first point; false without points.
  virtual bool Hora_Inicio(TTemps& hora) = 0;
};

class TVecBalizas : public TElementoGPS {
 public:
  TVecBalizas();

  int Busca_Fichero(const DString& ruta) const;
  // The first waypoint that a file, asked in list order, finds by its
  // proximity search; null when none.
  TBaliza* Baliza_Proxima(const TPuntoCoord& posicion);

  void Vacia() override { Ficheros.Vacia(); }
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  // 0 for no file or one file without a path, else 1.
  int Num_Hijos() override;
  int Icono(int& icono, DString& nombre) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t) override { return 1; }
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Mueve_Hijo(TElementoGPS*, int) override { return 0; }
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Anyade_Fichero(TElementoGPS*) override { return 0; }
  // Removes the file without deleting it: the caller owns it then.
  int Borra_Hijo(TElementoGPS* hijo) override;
  int Tipo_Hijos() override { return ELEMENTO_BALIZAS; }
  int Capacidades() override { return 4; }
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;

  VectorP<TBalizas> Ficheros;
};

class TVecRutas : public TElementoGPS {
 public:
  TVecRutas();

  // Inserts at a position (-1: the end); the route's owner is not changed.
  int Anyade(TElementoGPS* ruta, int posicion = -1);

  void Vacia() override { Rutas.Vacia(); }
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return Rutas.Numero(); }
  int Icono(int& icono, DString& nombre) override;
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Anyade_Fichero(TElementoGPS*) override { return 0; }
  int Tipo_Hijos() override { return ELEMENTO_RUTA; }
  int Capacidades() override { return 4; }
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;

  VectorP<TElementoGPS> Rutas;
  DString Ruta_Navegacion{"NavigationRoute.rte"};
};

class TVecVuelos : public TElementoGPS {
 public:
  TVecVuelos();

  // Becomes the track's owner, then inserts it (-1: at the end).
  int Anyade(TElementoGPS* track, int posicion = -1);
  int Busca_Fichero(const DString& ruta) const;
  // The earliest start among shown tracks with points; all zero when none.
  void Hora_Inicio_Minima(TTemps& hora);

  void Vacia() override { Tracks.Vacia(); }
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return Tracks.Numero(); }
  int Icono(int& icono, DString& nombre) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Consulta_44() override;
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Anyade_Fichero(TElementoGPS*) override { return 0; }
  int Tipo_Hijos() override { return ELEMENTO_TRACK; }
  int Capacidades() override { return 4; }
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;

  VectorP<TElementoGPS> Tracks;
};
