// One loaded plug-in library: its bound entries and the file types it
// declared, sorted by kind.
//
// Loading (Carga_PlugIn) calls, in order and each when present,
// LurmaPlugIn_Version (must answer 4), _VersionStr, _VersionPriv,
// _SetTempFolder (the setting Directorios/Temporal), _Init and
// _GetTipoArchivos, then binds every other entry. A plug-in whose Init
// succeeded gets LurmaPlugIn_Close before its library is freed, also when
// a later step of the load fails.
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "plugins/include/lurma_plugin.h"

class TVecDatosSubtipo;

// One declared file type.
struct TTipotFitxPlugIn {
  int32_t Tipo = 0;  // code % 1000
  DString Descripcion;
  DString Extension;  // without the dot
  uint8_t Marcado = 0;  // code / 1000 == 1
};

// The bound entries, in the order of the member list; Entrada_PlugIn_Nombre
// gives the exported name of each.
enum TEntradaPlugIn {
  kE_Version, kE_Init, kE_Close, kE_VersionStr, kE_VersionPriv, kE_SetTempFolder, kE_GetTipoArchivos,
  kE_Abre_Raster, kE_Abre_Zona, kE_Cierra_Raster, kE_Lee_Calibracion, kE_Lee_DEM, kE_Read_Track,
  kE_Read_Track2, kE_Read_Wpts, kE_Read_Wpts2, kE_Read_Vector_Map3, kE_Open_Vector_Map, kE_Add_Layer,
  kE_Add_Poliline_Vector_Map, kE_Delete_Poliline_Vector_Map, kE_Close_Vector_Map, kE_Save_Raster_Create,
  kE_Save_Raster_AddLines, kE_Save_Raster_Close, kE_Configure_Task, kE_Validate_Track, kE_GetLocalizacion,
  kE_GetCoordsLocalizacion, kE_CalculaRuta, kE_Download_Map, kE_GetJoystickState, kE_GPS_GetProtocolData,
  kE_GPS_Open, kE_GPS_Close, kE_GPS_GetVersion, kE_GPS_GetTrackList, kE_GPS_Download_Data,
  kE_GPS_Save_Data_Open, kE_GPS_Save_Data_NewPoint, kE_GPS_Save_Data_Close, kE_GPS_Delete_Data,
  kNumeroEntradasPlugIn
};
const char* Entrada_PlugIn_Nombre(TEntradaPlugIn entrada);

// An element only for the ownership and list mechanics (type 255, never in
// the document tree); it overrides nothing but the destructor.
class TFormatMapaPlugIn : public TElementoGPS {
 public:
  TFormatMapaPlugIn() : TElementoGPS(ELEMENTO_AUXILIAR) {}
  // Unloads as Descarga_PlugIn does.
  ~TFormatMapaPlugIn() override;
  TFormatMapaPlugIn(const TFormatMapaPlugIn&) = delete;
  TFormatMapaPlugIn& operator=(const TFormatMapaPlugIn&) = delete;

  // Loads and binds the library; on failure false with the reason in the
  // error text (the library is then already unloaded).
  bool Carga_PlugIn(const DString& ruta, DString& error);
  // LurmaPlugIn_Close when Init succeeded, then the library is freed.
  void Descarga_PlugIn();
  // Forgets the library without closing or freeing it (the process ends).
  void Abandona_Libreria();
  bool Cargado() const { return libreria_ != nullptr; }

  // Reads a declaration text into the type lists (kinds 1, 2, 3, 6, 7, 8, 9
  // and 10; others dropped).
  void Lee_Declaracion(const char* texto);

  bool Admite_Calibracion(const DString& ruta) const;
  // With `marcado` the mark of the first type with that extension.
  bool Admite_Raster(const DString& ruta, bool marcado = false) const;
  bool Admite_DEM(const DString& ruta) const;
  bool Admite_Track(const DString& ruta) const;
  bool Admite_Wpts(const DString& ruta) const;
  bool Admite_MapaVectorial(const DString& ruta) const;

  // File-dialog pairs of the declared types of one kind (the calibration
  // entries start in the map folder; the raster form takes only marked
  // types when asked; the vector-map form skips extensions the registry has).
  void Anyade_Filtro_Calibracion(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtro_Raster(TVecDatosSubtipo& registro, DString& filtro, bool marcado) const;
  void Anyade_Filtro_DEM(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtro_Track(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtro_Wpts(TVecDatosSubtipo& registro, DString& filtro) const;
  void Anyade_Filtro_MapaVectorial(TVecDatosSubtipo& registro, DString& filtro) const;

  // "description|extension" of every kind-7 type, "|" between pairs.
  void Lista_Tipos_7(DString& texto) const;
  // One "description|extension" per kind-10 type.
  void Lista_Tipos_10(Vector<DString>& lista) const;

  // The bound entry (null when the library does not export it).
  template <class F>
  F Entrada(TEntradaPlugIn e) const {
    return reinterpret_cast<F>(entradas_[e]);
  }
  bool Tiene(TEntradaPlugIn e) const { return entradas_[e] != nullptr; }

  // The library's file name (the name part of its path).
  const DString& Nombre_Libreria() const { return fichero_; }
  const DString& Version() const { return version_; }
  int32_t Version_Privada() const { return version_privada_; }
  // The temporary folder handed to the plug-in (native form); zone files are
  // moved or deleted only inside it.
  const std::string& Carpeta_Temporal() const { return carpeta_temporal_; }
  // The type list of a kind (1, 2, 3, 6, 7, 8, 9 or 10); null for others.
  const Vector<TTipotFitxPlugIn>* Tipos(int tipo) const;

 private:
  Vector<TTipotFitxPlugIn>* Lista_De(int tipo);
  bool Admite(int tipo, const DString& ruta) const;
  void Anyade_Filtros(int tipo, TVecDatosSubtipo& registro, DString& filtro, const DString& directorio,
                      bool solo_marcados, bool sin_repetidas) const;
  void Enlaza(TEntradaPlugIn e);
  bool Falla(DString& error, const char* texto);

  DString fichero_;
  // One list per kind, in the order 2, 1, 3, 6, 7, 8, 9, 10.
  Vector<TTipotFitxPlugIn> tipos_calibracion_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_raster_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_dem_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_vectorial_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_7_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_track_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_wpts_{5, 5, true};
  Vector<TTipotFitxPlugIn> tipos_10_{5, 5, true};
  void* libreria_ = nullptr;
  DString version_;
  int32_t version_privada_ = 0;
  int32_t palabra_init_ = 0;
  void* entradas_[kNumeroEntradasPlugIn] = {};
  bool iniciado_ = false;
  std::string carpeta_temporal_;
};
