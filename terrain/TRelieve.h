// TRelieve: a loaded DEM as the document holds it (element type 6), a map
// (TMapa) that owns one grid (Tdem) and is that grid's picture map, so that
// building the picture fills this map's own bitmap and calibration. Its
// file is read with Lee_Opciones; it is never written.
//
// The grid is deleted under the element's exclusive busy guard, so that no
// drawing or altitude query of another thread holds it meanwhile.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "maps/raster/mapa/TMapa.h"
#include "terrain/Tdem.h"

class TRelieve : public TMapa {
 public:
  explicit TRelieve(TElementoGPS* padre = nullptr);
  ~TRelieve() override;

  // ---- element operations
  // The slot carries no position: empty (see Nombre_Posicion).
  void Nombre(DString& texto, int64_t indice = -30000) override;
  // The name part of the path; after its last "|" when it has one.
  void Nombre_Fichero(DString& texto) override;
  void Vacia() override;
  int Guarda_Como(const DString&, DString&, TMonitorProc*) override { return 0; }
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  // "3DR" refused without a text; HDR, AUX, PRJ, GZ, DAT, FIL, TIF, USGS,
  // LDEM and plug-in DEM kinds read; any other: "Mapas" 24 and the path.
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int sin_datos,
                   const char* opciones) override;
  int Esta_Vacio() override { return Dem ? 0 : 1; }
  // With a grid, a path other than HDR or LDEM is reported as its HDR.
  DString Fichero() override;
  void Cambia_Datum(int desde, int hasta) override;
  // 1601 the file name; others the grid's; "Internal Error" without one.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int Icono(int& icono, DString& nombre) override;
  int Formato_Guardable() override;
  int Formato_Solo_Exportar(const char* extension) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  void Marca_Modificado() override { TElementoGPS::Marca_Modificado(); }
  int Modificado() override;
  int Acepta_Tipo(TElementoGPS*, int) override { return 0; }
  int Capacidades() override { return 15; }
  int Comandos_Menu(TVectorComandas& lista, int primero, int segundo, int64_t indice = -1) override;
  // Rebuilds the picture (forced).
  int Abre_Datos(int flags, DString& error, bool& falta_fichero, int flag_trabajo, TMonitorProc* monitor,
                 int opcion_imagen) override;
  int Es_Relieve() override { return 1; }
  // The picture through the map drawing; nothing without a grid.
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;

  // ---- what the DEM list and the document ask
  // The altitude at a position in the user's altitude unit, truncated, and
  // the unit's name; empty without a grid or where the grid has none.
  void Nombre_Posicion(DString& texto, const TPuntoCoord& posicion);
  double Retorna_Altura(const TPuntoCoord& posicion, double defecto);
  bool Cubre(const TPuntoCoord& posicion, bool ampliar, bool con_datos);
  void Max_Min(double& minimo, double& maximo);
  // The grid's profile, the step in its plane units (Tdem::Perfil).
  void Perfil(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
              bool techo);
  void Pon_Alturas(VectorP<TPuntoCoord>& puntos);
  // The grid's picture as the document draws its DEMs (Tdem::Pinta_Imagen),
  // when this DEM is shown and has a grid.
  bool Pinta_Relieve(IDC_LurmaGPS* vista, bool semitransparencia_permitida = true);
  int64_t Tamanyo_Datos() const { return Dem ? Dem->Tamanyo_Datos() : 0; }
  // The grid's mean cell size; 0 without a grid (the list's sort order).
  double Tamanyo_Celda() const { return Dem ? Dem->Tamanyo_Celda_Medio : 0; }

  Tdem* Dem = nullptr;  // owned
};
