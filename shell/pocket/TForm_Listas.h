// The list forms of the document's lists and their entry points: tracks,
// waypoints of a waypoint file, routes, the points of a route (the route
// editor), maps, the maps manager, DEMs, moving objects, and the choosers
// of a waypoint, a route, a starting point and a map of the map index.
//
// Each entry point creates its form, runs it modally, reads the result and
// deletes the form. The listed elements stay the document's.
#pragma once
#include <cstdint>
#include <mutex>

#include "geodesy/TPuntoCoord.h"
#include "shell/pocket/TForm_Lista.h"

class TBaliza;
class TBalizas;
class TMapa;
class TRuta;

class TForm_Lista_Tracks : public TForm_Lista {
 public:
  explicit TForm_Lista_Tracks(TVisor_LurmaGPSPocket* aplicacion);
  void Llena_Lista() override;
  void Menu_Contextual(TVectorComandas& lista) override;
};

// The waypoints of a waypoint file, or of any list of waypoints (the owner).
class TForm_Lista_Balizas : public TForm_Lista {
 public:
  TForm_Lista_Balizas(TVisor_LurmaGPSPocket* aplicacion, TElementoGPS* lista);
  void Llena_Lista() override;
  void Menu_Contextual(TVectorComandas& lista) override;
  // 408: a waypoint at the view centre, its row selected.
  bool Ejecuta_Comando(int comando) override;
};

// Picks a waypoint of a list of waypoints (a file, or a route's points).
class TForm_Lista_Preg_Balizas : public TForm_Lista_Balizas {
 public:
  TForm_Lista_Preg_Balizas(TVisor_LurmaGPSPocket* aplicacion, TElementoGPS* lista);
  void Menu_Contextual(TVectorComandas&) override {}
  bool Ejecuta_Comando(int) override { return false; }
  // Ends with 1 when the selected row's waypoint is the document's.
  void Acepta() override;
  TBaliza* Elegida = nullptr;
};

class TForm_Lista_Rutas : public TForm_Lista {
 public:
  explicit TForm_Lista_Rutas(TVisor_LurmaGPSPocket* aplicacion);
  void Llena_Lista() override;
  void Menu_Contextual(TVectorComandas& lista) override;
  // 803: a new route through the route editor; kept only after its OK.
  bool Ejecuta_Comando(int comando) override;
};

class TForm_Lista_Preg_Rutas : public TForm_Lista_Rutas {
 public:
  explicit TForm_Lista_Preg_Rutas(TVisor_LurmaGPSPocket* aplicacion);
  void Menu_Contextual(TVectorComandas&) override {}
  bool Ejecuta_Comando(int) override { return false; }
  void Acepta() override;
  TElementoGPS* Elegida = nullptr;
};

// The points of a route (the owner): add a waypoint copy, move points.
class TForm_Edit_Ruta : public TForm_Lista {
 public:
  TForm_Edit_Ruta(TVisor_LurmaGPSPocket* aplicacion, TRuta* ruta);
  void Acepta() override { Termina(1); }
  // The route's fields 1202 and 1203.
  void Num_Elementos(DString& texto) override;
  void Llena_Lista() override;
  int Texto_Columna(int fila, int32_t campo, TValCampo& valor, bool bruto, bool unidad) override;
  void Menu_Contextual(TVectorComandas& lista) override;
  // 804 add, 857 up, 858 down.
  bool Ejecuta_Comando(int comando) override;

 private:
  TRuta* Ruta() const;
};

// The maps of the map set's list of loaded maps.
class TForm_Lista_Mapas : public TForm_Lista {
 public:
  explicit TForm_Lista_Mapas(TVisor_LurmaGPSPocket* aplicacion);
  void Llena_Lista() override;
  void Menu_Contextual(TVectorComandas& lista) override;
};

// The loaded maps, then the maps and DEMs of the map index not loaded:
// OK, a double tap and the extra button load or unload the selected row,
// the arrows move a loaded map in the drawing order. The map index stays
// locked while the form is open, as its rows show the index's entries.
class TForm_Maps_Manager : public TForm_Lista_Mapas {
 public:
  explicit TForm_Maps_Manager(TVisor_LurmaGPSPocket* aplicacion);
  void Llena_Lista() override;
  int Indice_Icono(int fila) override { return fila < Cargados ? 1 : 0; }
  void Acepta() override;
  void Boton_Extra() override { Acepta(); }
  void Mueve_Fila(int paso) override;
  // The number of loaded maps when the rows were filled.
  int Cargados = 0;

 private:
  std::unique_lock<std::recursive_mutex> bloqueo_;
};

class TForm_Lista_DEMs : public TForm_Lista {
 public:
  explicit TForm_Lista_DEMs(TVisor_LurmaGPSPocket* aplicacion);
  void Llena_Lista() override;
  void Menu_Contextual(TVectorComandas& lista) override;
};

class TForm_Lista_Moviles : public TForm_Lista {
 public:
  explicit TForm_Lista_Moviles(TVisor_LurmaGPSPocket* aplicacion);
  void Llena_Lista() override;
  void Menu_Contextual(TVectorComandas& lista) override;
};

// The maps of the map index covering a coordinate (the index locked while
// the form lives).
class TForm_Lista_Mapas_Disp : public TForm_Lista {
 public:
  TForm_Lista_Mapas_Disp(TVisor_LurmaGPSPocket* aplicacion, const TPuntoCoord& punto);
  void Llena_Lista() override;
  VectorP<TMapa> Disponibles{10, 10, false};

 private:
  std::unique_lock<std::recursive_mutex> bloqueo_;
};

// ---- entry points
void Muestra_Lista_Tracks(TVisor_LurmaGPSPocket* aplicacion);
void Muestra_Lista_Balizas(TVisor_LurmaGPSPocket* aplicacion);
void Muestra_Lista_Rutas(TVisor_LurmaGPSPocket* aplicacion);
// True when the editor was closed with OK.
bool Dialogo_Edit_Ruta(TVisor_LurmaGPSPocket* aplicacion, TRuta* ruta);
void Muestra_Lista_Mapas(TVisor_LurmaGPSPocket* aplicacion);
void Muestra_Maps_Manager(TVisor_LurmaGPSPocket* aplicacion);
void Muestra_Lista_DEMs(TVisor_LurmaGPSPocket* aplicacion);
void Muestra_Lista_Moviles(TVisor_LurmaGPSPocket* aplicacion);
// The chosen route or waypoint (of the active waypoint file), or none.
TElementoGPS* Elige_Ruta(TVisor_LurmaGPSPocket* aplicacion);
TElementoGPS* Elige_Baliza(TVisor_LurmaGPSPocket* aplicacion);
// A waypoint of the given file.
TElementoGPS* Elige_Baliza_Fichero(TVisor_LurmaGPSPocket* aplicacion, TBalizas* fichero);
// The index of the chosen point of the route, or -1.
int Elige_Inicio_Ruta(TVisor_LurmaGPSPocket* aplicacion, TElementoGPS* ruta);
// True with the path of the chosen map of the map index at the coordinate.
bool Elige_Mapa_Disponible(TVisor_LurmaGPSPocket* aplicacion, const TPuntoCoord& punto, DString& ruta);

// Installs the list forms and the choosers as the application object's
// command hooks (Abre_Lista, Elige_Baliza, Elige_Ruta, Elige_Inicio,
// Elige_Mapa_Indice).
void Instala_Formularios_Lista(TVisor_LurmaGPSPocket& aplicacion);
