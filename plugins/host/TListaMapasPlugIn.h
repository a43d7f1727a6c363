// The one list of loaded plug-ins, asked by extension and kind, and the
// calls into plug-ins that go through it.
//
// The list is filled once at start-up (Carga_PlugIns, on the user-interface
// thread, before any worker uses plug-ins) and read without a lock after
// that. Every call keeps its state on the caller's stack, so calls for
// different raster handles may run at once in different threads. The end of
// the program's main entry unloads it (Descarga_PlugIns); the destructor of
// the global list never closes or frees a library.
//
// What a plug-in hands back is outside input: texts are copied with their
// terminators checked, zone sizes are bounded, a zone file is moved or
// deleted only inside the plug-in's temporary folder, and no exception
// thrown inside a plug-in leaves these operations.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "plugins/host/TFormatMapaPlugIn.h"
#include "plugins/include/lurma_plugin.h"

class TDibIG;
class TMonitorProc;
class TParamRasterPlugIn;
class TVecDatosSubtipo;
class TPuntoCoord;

// The download hook of the raster handles: two words in, an answer out.
typedef intptr_t (*TGanchoDescargaPlugIn)(intptr_t a, intptr_t b);

// Message of every search that finds no plug-in for the extension.
extern const char* const kSinPlugInExtension;

// An element only for the ownership and list mechanics (type 255, never in
// the document tree); it overrides nothing but the destructor.
class TListaMapasPlugIn : public TElementoGPS {
 public:
  TListaMapasPlugIn() : TElementoGPS(ELEMENTO_AUXILIAR) {}
  // Forgets libraries still loaded (Descarga_PlugIns was not called).
  ~TListaMapasPlugIn() override;
  TListaMapasPlugIn(const TListaMapasPlugIn&) = delete;
  TListaMapasPlugIn& operator=(const TListaMapasPlugIn&) = delete;

  // ---- loading
  // Empties the list, then loads every "LurmaPlugIn_*.so" of the program folder.
  void Carga_PlugIns(DString& error);
  // Loads every file matching the pattern in listing order; each failure
  // appends "Error reading plugin: <name> <message>\r\n". Answers the number
  // of files found, loaded or not.
  int Busca_PlugIns(const DString& patron, DString& error);
  // The new plug-in's index, or -1 (the error text holds the loader's message).
  int Anyade_PlugIn(const DString& ruta, DString& error);
  // Closes and frees every plug-in in index order and empties the list.
  void Descarga_PlugIns();

  // ---- searches: the index of the first plug-in declaring the path's
  // extension for the kind, -1 when none
  int Busca_PlugIn_Calibracion(const DString& ruta) const;
  // With `marcado`, a plug-in whose first type of that extension is unmarked is passed over.
  int Busca_PlugIn_Raster(const DString& ruta, bool marcado = false) const;
  int Busca_PlugIn_DEM(const DString& ruta) const;
  int Busca_PlugIn_Track(const DString& ruta) const;
  int Busca_PlugIn_Wpts(const DString& ruta) const;
  int Busca_PlugIn_MapaVectorial(const DString& ruta) const;
  bool Existe_PlugIn_Calibracion(const DString& ruta) const { return Busca_PlugIn_Calibracion(ruta) >= 0; }
  bool Existe_PlugIn_Raster(const DString& ruta, bool marcado = false) const {
    return Busca_PlugIn_Raster(ruta, marcado) >= 0;
  }
  bool Existe_PlugIn_DEM(const DString& ruta) const { return Busca_PlugIn_DEM(ruta) >= 0; }
  bool Existe_PlugIn_Track(const DString& ruta) const { return Busca_PlugIn_Track(ruta) >= 0; }
  bool Existe_PlugIn_Wpts(const DString& ruta) const { return Busca_PlugIn_Wpts(ruta) >= 0; }
  bool Existe_PlugIn_MapaVectorial(const DString& ruta) const { return Busca_PlugIn_MapaVectorial(ruta) >= 0; }
  // Some plug-in serves "a.png" as a raster (unmarked).
  bool Existe_PlugIn_PNG() const;
  // The index of the plug-in of that file name (any case); -1 when none.
  int Indice_PlugIn(const DString& nombre) const;

  // ---- file-dialog pairs of every plug-in, in index order
  void Anyade_Filtros_Calibracion(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtros_Raster(TVecDatosSubtipo& registro, DString& filtro, bool marcado) const;
  void Anyade_Filtros_DEM(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtros_Track(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtros_Wpts(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtros_MapaVectorial(TVecDatosSubtipo& registro, DString& filtro) const;

  // ---- listings
  // Each file name followed by ",\r\n".
  void Nombres_PlugIns(DString& texto) const;
  void Lista_Tipos_7(DString& texto) const;
  void Lista_Tipos_10(Vector<DString>& lista) const;
  // A slow job "Downloading PlugIn" whose work only reads the name and answers 0.
  int Descarga_Nuevo_PlugIn(const DString& nombre);

  // ---- calls into plug-ins
  // Opens a raster map; the plug-in's answer (nonzero success) or 0. A text
  // the plug-in hands through its error object is kept also on success.
  int Abre_Raster(const DString& ruta, TDatosRasterPlugIn& raster, TParamRasterPlugIn& opciones, DString& error,
                  intptr_t palabra);
  // Reads a zone (raster pixels left, top, right, bottom) into the bitmap.
  // `ancho`, `alto`: requested size in, delivered size out. A zone delivered
  // as a file is loaded by extension and, with a target name, moved there
  // (`movido` tells); a zone file is moved or deleted only inside the
  // plug-in's temporary folder.
  bool AbreZona(TDatosRasterPlugIn& raster, int32_t izquierda, int32_t arriba, int32_t derecha, int32_t abajo,
                int32_t& ancho, int32_t& alto, TDibIG& dib, bool bandera, TMonitorProc* monitor, DString& error,
                double& escala, DString* destino, bool& movido);
  void Cierra_Raster(TDatosRasterPlugIn& raster);
  // The address at a point: the street text of the caller's address record.
  bool Coords_a_Geocode(TDatosRasterPlugIn& raster, double x, double y, double, double, DString& calle);
  int CalculaRuta(TDatosRasterPlugIn& raster, double x1, double y1, double x2, double y2, DString& resultado);
  int Consulta_Raster(TDatosRasterPlugIn& raster, intptr_t, intptr_t) const;
  bool Lee_Calibracion(const DString& ruta, DString& calibracion, DString& error);
  // With `leer_datos`, `datos` receives the elevation block (free it with
  // Libera_Bloque_DEM); on failure or without `leer_datos` any block the
  // plug-in allocated is freed here. `bytes` (may be null) receives the size
  // the allocator handed out for the block.
  bool Lee_DEM(const DString& ruta, DString& cabecera, DString& segundo, void*& datos, DString& error,
               bool leer_datos, TMonitorProc* monitor, size_t* bytes = nullptr);
  bool Read_Track(const DString& ruta, DString& texto, DString& error, TLecturaPlugIn* lectura);
  bool Read_Wpts(const DString& ruta, DString& texto, DString& error, TLecturaPlugIn* lectura);
  bool Download_Map(const DString& nombre, intptr_t a, void* registro, intptr_t b, DString& resultado,
                    TMonitorProc* monitor, DString& error, DString& resultado2);

  // ---- members
  int Numero() const { return plugins_.Numero(); }
  TFormatMapaPlugIn* PlugIn(int i) const { return plugins_.Puntero(i); }
  TGanchoDescargaPlugIn Gancho_Descarga = nullptr;

 private:
  // The first plug-in (in index order) for which the test holds.
  template <class P>
  int Busca(P prueba) const;
  // The plug-in a raster handle names; null when the index names none.
  TFormatMapaPlugIn* Del_Raster(const TDatosRasterPlugIn& raster) const;

  VectorP<TFormatMapaPlugIn> plugins_{10, 10, true};
};

// A block handed out by the DEM reading; null is allowed.
void Libera_Bloque_DEM(void* datos);

// The program's plug-in list.
extern TListaMapasPlugIn Lista_PlugIns;
