/*
 * Loads one plug-in library, binds its exported functions by name and keeps the file types it
 * declares. Carga_PlugIn follows a fixed order: version check, optional information and temporary
 * folder, Init, type declaration, remaining entries. Once the library is open, a failed step goes
 * through Falla, which unloads it. Lee_Declaracion sorts the declared types into one list per
 * kind, and the Admite and Anyade_Filtro methods answer from those lists. Entry pointers hold only
 * while the library is loaded, so both ways of letting go of it clear them.
 */
#include "plugins/host/TFormatMapaPlugIn.h"

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/library.h"
#include "platform/files/paths.h"
#include "plugins/host/Separa_Partes.h"
#include "plugins/host/TTextoPlugIn.h"
#include "plugins/host/TVecDatosSubtipo.h"

namespace {

// Stored with the leading "_" of the exported names of desktop builds; the
// lookup skips it.
const char* const Nombres_Entradas[kNumeroEntradasPlugIn] = {
    "_LurmaPlugIn_Version", "_LurmaPlugIn_Init", "_LurmaPlugIn_Close", "_LurmaPlugIn_VersionStr",
    "_LurmaPlugIn_VersionPriv", "_LurmaPlugIn_SetTempFolder", "_LurmaPlugIn_GetTipoArchivos",
    "_LurmaPlugIn_Abre_Raster", "_LurmaPlugIn_Abre_Zona", "_LurmaPlugIn_Cierra_Raster",
    "_LurmaPlugIn_Lee_Calibracion", "_LurmaPlugIn_Lee_DEM", "_LurmaPlugIn_Read_Track",
    "_LurmaPlugIn_Read_Track2", "_LurmaPlugIn_Read_Wpts", "_LurmaPlugIn_Read_Wpts2",
    "_LurmaPlugIn_Read_Vector_Map3", "_LurmaPlugIn_Open_Vector_Map", "_LurmaPlugIn_Add_Layer",
    "_LurmaPlugIn_Add_Poliline_Vector_Map", "_LurmaPlugIn_Delete_Poliline_Vector_Map",
    "_LurmaPlugIn_Close_Vector_Map", "_LurmaPlugIn_Save_Raster_Create", "_LurmaPlugIn_Save_Raster_AddLines",
    "_LurmaPlugIn_Save_Raster_Close", "_LurmaPlugIn_Configure_Task", "_LurmaPlugIn_Validate_Track",
    "_LurmaPlugIn_GetLocalizacion", "_LurmaPlugIn_GetCoordsLocalizacion", "_LurmaPlugIn_CalculaRuta",
    "_LurmaPlugIn_Download_Map", "_LurmaPlugIn_GetJoystickState", "_LurmaPlugIn_GPS_GetProtocolData",
    "_LurmaPlugIn_GPS_Open", "_LurmaPlugIn_GPS_Close", "_LurmaPlugIn_GPS_GetVersion",
    "_LurmaPlugIn_GPS_GetTrackList", "_LurmaPlugIn_GPS_Download_Data", "_LurmaPlugIn_GPS_Save_Data_Open",
    "_LurmaPlugIn_GPS_Save_Data_NewPoint", "_LurmaPlugIn_GPS_Save_Data_Close", "_LurmaPlugIn_GPS_Delete_Data",
};

// The temporary folder setting in native form; empty without configuration.
std::string Carpeta_Temporal_Configurada() {
  if (!Config_Global) return std::string();
  DString carpeta = Config_Global->Directorios_Temporal.Valor();
  // An empty setting returns before resolve_path, so it stays an empty path.
  if (carpeta.Es_Vacia()) return std::string();
  return plat::resolve_path(Texto_A_UTF8(carpeta.Cadena()));
}

// Calls into the plug-in during the load; an exception is a failed load.
template <class F>
bool Protegida(F llamada) {
  // Results leave through variables the lambda captures, so a call that throws before assigning
  // leaves them at their initial values.
  try {
    llamada();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The table is indexed by TEntradaPlugIn, so its order must follow that enumeration. Adding 1
// turns "_LurmaPlugIn_Init" into "LurmaPlugIn_Init".
const char* Entrada_PlugIn_Nombre(TEntradaPlugIn entrada) { return Nombres_Entradas[entrada] + 1; }

TFormatMapaPlugIn::~TFormatMapaPlugIn() { Descarga_PlugIn(); }

// Needs `libreria_` open. A null pointer in the table stands for an entry that is not bound, and
// the load checks rely on that.
void TFormatMapaPlugIn::Enlaza(TEntradaPlugIn e) { entradas_[e] = plat::find_symbol(libreria_, Nombres_Entradas[e] + 1); }

// Always answers false, so a load step can set the error, unload and leave in a single return.
bool TFormatMapaPlugIn::Falla(DString& error, const char* texto) {
  error = texto;
  Descarga_PlugIn();
  return false;
}

bool TFormatMapaPlugIn::Carga_PlugIn(const DString& ruta, DString& error) {
  fichero_ = ::Nombre_Fichero(ruta);
  libreria_ = Ansi_LoadLibrary(ruta.Cadena());
  // Nothing is loaded yet, so this exit does not use Falla. The caller's error carries the numeric
  // code, while the log gets the path and the system's text.
  if (!libreria_) {
    error = "Error in LoadLibrary ";
    error += static_cast<int>(plat::last_library_error_code());
    DString registro = "LoadLibrary ";
    registro += ruta;
    registro += ": ";
    registro += plat::last_library_error().c_str();
    Registra_Global(registro);
    return false;
  }
  // The version is settled before another plug-in function is called, so a library with a
  // different interface version is asked for nothing more.
  Enlaza(kE_Version);
  if (!Tiene(kE_Version)) return Falla(error, "Error: Function Ptr_LurmaPlugIn_Version not found.");
  int32_t version = 0;
  if (!Protegida([&] { version = Entrada<TLurmaPlugIn_Version>(kE_Version)(); }))
    return Falla(error, "Exception in LurmaPlugIn_Version");
  if (version != LURMA_PLUGIN_VERSION)
    return Falla(error, "Error: This PlugIn is compatible with an older version of LurmaGPS.");

  Enlaza(kE_VersionStr);
  Enlaza(kE_VersionPriv);
  Enlaza(kE_SetTempFolder);
  // Kept in a member so that the pointer passed to SetTempFolder still points to live text after
  // this method returns.
  carpeta_temporal_ = Carpeta_Temporal_Configurada();
  // These three entries are optional and absent ones are skipped, but an exception in one of them
  // fails the whole load. The temporary folder is handed over before Init runs.
  bool bien = Protegida([&] {
    if (Tiene(kE_VersionStr)) version_ = Texto_Seguro(Entrada<TLurmaPlugIn_VersionStr>(kE_VersionStr)());
    if (Tiene(kE_VersionPriv)) version_privada_ = Entrada<TLurmaPlugIn_VersionPriv>(kE_VersionPriv)();
    if (Tiene(kE_SetTempFolder)) Entrada<TLurmaPlugIn_SetTempFolder>(kE_SetTempFolder)(carpeta_temporal_.c_str());
  });
  if (!bien) return Falla(error, "Exception in LurmaPlugIn_VersionStr");

  // Close is bound before Init is called, so a failure in any step after a successful Init can
  // still close the plug-in.
  Enlaza(kE_Init);
  Enlaza(kE_Close);
  if (!Tiene(kE_Init)) return Falla(error, "Error: Function Ptr_LurmaPlugIn_Init not found.");
  int32_t iniciado = 0;
  if (!Protegida([&] { iniciado = Entrada<TLurmaPlugIn_Init>(kE_Init)(&palabra_init_); }))
    return Falla(error, "Exception in LurmaPlugIn_Init");
  if (iniciado == 0) return Falla(error, "Error Initializing.");
  // Set only once Init has answered non-zero; Descarga_PlugIn uses it to avoid calling Close on a
  // plug-in that never started.
  iniciado_ = true;

  Enlaza(kE_GetTipoArchivos);
  if (!Tiene(kE_GetTipoArchivos)) return Falla(error, "Error: Function Ptr_LurmaPlugIn_GetTipoArchivos not found.");
  const char* declaracion = nullptr;
  // The text is parsed inside the protected call, so an exception while reading it also counts as
  // a failed load. A null text raises none and is tested separately below.
  if (!Protegida([&] {
        declaracion = Entrada<TLurmaPlugIn_GetTipoArchivos>(kE_GetTipoArchivos)();
        if (declaracion) Lee_Declaracion(declaracion);
      }))
    return Falla(error, "Exception in LurmaPlugIn_GetTipoArchivos");
  if (!declaracion) return Falla(error, "Error in function Ptr_LurmaPlugIn_GetTipoArchivos.");

  for (TEntradaPlugIn e : {kE_Abre_Raster, kE_Abre_Zona, kE_Cierra_Raster, kE_GetLocalizacion,
                           kE_GetCoordsLocalizacion, kE_CalculaRuta})
    Enlaza(e);
  // Raster entries are required only of a plug-in that declared a raster type, which is why this
  // check waits until the declaration has been read.
  if (tipos_raster_.Numero() > 0 &&
      (!Tiene(kE_Abre_Raster) || !Tiene(kE_Abre_Zona) || !Tiene(kE_Cierra_Raster)))
    return Falla(error, "Error: Raster functions not found.");
  // Binds what is left without repeating entries already found. Missing ones do not fail the load
  // here.
  for (int e = 0; e < kNumeroEntradasPlugIn; ++e)
    if (!entradas_[e]) Enlaza(static_cast<TEntradaPlugIn>(e));

  DString registro = "PlugIn loaded: ";
  registro += ruta;
  registro += " version \"";
  registro += version_;
  registro += "\" ";
  registro += version_privada_;
  Registra_Global(registro);
  return true;
}

// Close has to run before the library is freed, since its code lives there; an exception from it
// is swallowed so that the unloading goes on. With `libreria_` null the method does nothing, so
// the destructor may follow a failed load or an earlier unload.
void TFormatMapaPlugIn::Descarga_PlugIn() {
  if (!libreria_) return;
  if (iniciado_ && Tiene(kE_Close)) Protegida([&] { Entrada<TLurmaPlugIn_Close>(kE_Close)(); });
  iniciado_ = false;
  plat::free_library(libreria_);
  libreria_ = nullptr;
  for (void*& e : entradas_) e = nullptr;
}

// Forgets the library without calling Close or freeing it. The later destructor then finds a null
// handle and leaves the library alone.
void TFormatMapaPlugIn::Abandona_Libreria() {
  libreria_ = nullptr;
  iniciado_ = false;
  for (void*& e : entradas_) e = nullptr;
}

// The text is a run of triples: code, description, extension. Code 1001 gives kind 1 (1001 % 1000)
// and is marked (1001 / 1000 is 1); code 8 gives kind 8, unmarked. Fields must not be empty,
// because Separa_Partes drops empty parts and the following fields would shift. An incomplete
// triple at the end is ignored.
void TFormatMapaPlugIn::Lee_Declaracion(const char* texto) {
  VectorP<DString> partes(10, 10, true);
  int n = Separa_Partes(DString(texto), "|", partes);
  for (int i = 0; i + 2 < n; i += 3) {
    int32_t codigo = partes[i].A_Entero();
    TTipotFitxPlugIn tipo;
    tipo.Tipo = codigo % 1000;
    tipo.Descripcion = partes[i + 1];
    tipo.Extension = partes[i + 2];
    tipo.Marcado = codigo / 1000 == 1;
    // Kinds without a list, such as 4 or 5, are dropped silently.
    if (Vector<TTipotFitxPlugIn>* lista = Lista_De(tipo.Tipo)) lista->Inserta(tipo);
  }
}

// Shares the switch of the const version; the cast is valid because this method runs on a
// non-const object that owns the lists.
Vector<TTipotFitxPlugIn>* TFormatMapaPlugIn::Lista_De(int tipo) {
  return const_cast<Vector<TTipotFitxPlugIn>*>(Tipos(tipo));
}

// Answers null for a kind without a list. Admite, Anyade_Filtros and the listing methods
// dereference the result unchecked, so they must be given one of these codes.
const Vector<TTipotFitxPlugIn>* TFormatMapaPlugIn::Tipos(int tipo) const {
  switch (tipo) {
    case 1: return &tipos_raster_;
    case 2: return &tipos_calibracion_;
    case 3: return &tipos_dem_;
    case 6: return &tipos_vectorial_;
    case 7: return &tipos_7_;
    case 8: return &tipos_track_;
    case 9: return &tipos_wpts_;
    case 10: return &tipos_10_;
    default: return nullptr;
  }
}

// Compares extensions ignoring case. The walk starts at the list's Base(), not at zero, and skips
// null entries.
bool TFormatMapaPlugIn::Admite(int tipo, const DString& ruta) const {
  const Vector<TTipotFitxPlugIn>& lista = *Tipos(tipo);
  DString extension = Extension(ruta);
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i)
    if (const TTipotFitxPlugIn* t = lista.Puntero(i); t && t->Extension.Compara_Sin_Mayusculas(extension) == 0)
      return true;
  return false;
}

bool TFormatMapaPlugIn::Admite_Calibracion(const DString& ruta) const { return Admite(2, ruta); }
bool TFormatMapaPlugIn::Admite_DEM(const DString& ruta) const { return Admite(3, ruta); }
bool TFormatMapaPlugIn::Admite_Track(const DString& ruta) const { return Admite(8, ruta); }
bool TFormatMapaPlugIn::Admite_Wpts(const DString& ruta) const { return Admite(9, ruta); }
bool TFormatMapaPlugIn::Admite_MapaVectorial(const DString& ruta) const { return Admite(6, ruta); }

// The first entry with the extension decides. With `marcado` set, the answer is whether that entry
// carries the mark; otherwise a match is enough.
bool TFormatMapaPlugIn::Admite_Raster(const DString& ruta, bool marcado) const {
  const Vector<TTipotFitxPlugIn>& lista = *Tipos(1);
  DString extension = Extension(ruta);
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i)
    if (const TTipotFitxPlugIn* t = lista.Puntero(i); t && t->Extension.Compara_Sin_Mayusculas(extension) == 0)
      return marcado ? t->Marcado != 0 : true;
  return false;
}

void TFormatMapaPlugIn::Anyade_Filtros(int tipo, TVecDatosSubtipo& registro, DString& filtro,
                                       const DString& directorio, bool solo_marcados, bool sin_repetidas) const {
  const Vector<TTipotFitxPlugIn>& lista = *Tipos(tipo);
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i) {
    const TTipotFitxPlugIn* t = lista.Puntero(i);
    if (!t || (solo_marcados && !t->Marcado)) continue;
    // Busca_Extension is given a made-up file name, "aaa." plus the extension; an answer of 0 or
    // more means the registry already has it, and the entry is skipped.
    if (sin_repetidas && registro.Busca_Extension(DString("aaa.") + t->Extension) >= 0) continue;
    registro.Anyade_Par_PlugIn(t->Descripcion, t->Extension, directorio, filtro);
  }
}

// Calibration types are the only ones added with a folder, the first map directory; the other
// filter methods pass an empty one.
void TFormatMapaPlugIn::Anyade_Filtro_Calibracion(TVecDatosSubtipo& registro, DString& filtro) const {
  Anyade_Filtros(2, registro, filtro, Primer_Directorio_Mapas(), false, false);
}
void TFormatMapaPlugIn::Anyade_Filtro_Raster(TVecDatosSubtipo& registro, DString& filtro, bool marcado) const {
  Anyade_Filtros(1, registro, filtro, DString(), marcado, false);
}
void TFormatMapaPlugIn::Anyade_Filtro_DEM(TVecDatosSubtipo& registro, DString& filtro) const {
  Anyade_Filtros(3, registro, filtro, DString(), false, false);
}
void TFormatMapaPlugIn::Anyade_Filtro_Track(TVecDatosSubtipo& registro, DString& filtro) const {
  Anyade_Filtros(8, registro, filtro, DString(), false, false);
}
void TFormatMapaPlugIn::Anyade_Filtro_Wpts(TVecDatosSubtipo& registro, DString& filtro) const {
  Anyade_Filtros(9, registro, filtro, DString(), false, false);
}
// The only filter method that skips extensions already registered, so the outcome depends on what
// was added before it.
void TFormatMapaPlugIn::Anyade_Filtro_MapaVectorial(TVecDatosSubtipo& registro, DString& filtro) const {
  Anyade_Filtros(6, registro, filtro, DString(), false, true);
}

// Appends to the text given, with a separator first if it already holds something: two entries
// added to an empty text give "description|extension|description|extension".
void TFormatMapaPlugIn::Lista_Tipos_7(DString& texto) const {
  const Vector<TTipotFitxPlugIn>& lista = *Tipos(7);
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i) {
    const TTipotFitxPlugIn* t = lista.Puntero(i);
    if (!t) continue;
    if (!texto.Es_Vacia()) texto += "|";
    texto += t->Descripcion;
    texto += "|";
    texto += t->Extension;
  }
}

// Unlike the listing of kind 7, each entry becomes its own "description|extension" string, added
// to those already in the list.
void TFormatMapaPlugIn::Lista_Tipos_10(Vector<DString>& lista_textos) const {
  const Vector<TTipotFitxPlugIn>& lista = *Tipos(10);
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i) {
    const TTipotFitxPlugIn* t = lista.Puntero(i);
    if (!t) continue;
    lista_textos.Inserta(t->Descripcion + "|" + t->Extension);
  }
}
