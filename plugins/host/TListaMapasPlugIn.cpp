/*
 * Loads the plug-in libraries of the program folder, finds the one that serves a path, and gathers
 * file-dialog filters and listings from them. Loading goes from the folder pattern through a file
 * search to one load per file, and only a library that loaded enters the list. Searches and
 * gatherings share one walk in index order and differ in the test they pass to it. A raster handle
 * keeps the index a search gave, not a pointer, so reloading the list while handles are open can
 * make them name another plug-in.
 */
#include "plugins/host/TListaMapasPlugIn.h"
#include "base/core/Orden_Globales.h"

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TBuscaFicheros.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "plugins/host/Ganchos_PlugIns.h"

const char* const kSinPlugInExtension = "There is No plugIn for this extension";

TListaMapasPlugIn Lista_PlugIns LURMA_ORDEN_GLOBAL(LURMA_FILA_PLUGINS);

TListaMapasPlugIn::~TListaMapasPlugIn() {
  // Plug-ins may run threads of their own: closing or freeing them while
  // static objects are being destroyed is not safe, so what main did not
  // unload stays loaded until the process ends.
  for (int i = plugins_.Base(); i < plugins_.Base() + plugins_.Numero(); ++i)
    if (TFormatMapaPlugIn* p = plugins_.Puntero(i)) p->Abandona_Libreria();
}

void TListaMapasPlugIn::Carga_PlugIns(DString& error) {
  plugins_.Vacia();
  DString patron = Directorio_Programa();
  patron += "\\LurmaPlugIn_*.so";
  Busca_PlugIns(patron, error);
}

// A failed load does not stop the loop: with three files of which one fails, the answer is 3, two
// plug-ins are added and `error` gains one line.
int TListaMapasPlugIn::Busca_PlugIns(const DString& patron, DString& error) {
  TBuscaFicheros busca(patron);
  int encontrados = 0;
  while (busca.Siguiente()) {
    ++encontrados;
    DString mensaje;
    if (Anyade_PlugIn(busca.Ruta(), mensaje) < 0) {
      error += "Error reading plugin: ";
      error += ::Nombre_Fichero(busca.Ruta());
      error += " ";
      error += mensaje;
      error += "\r\n";
    }
  }
  return encontrados;
}

// The loader has already unloaded a library that failed, so deleting the object is the only
// cleanup left. On success the position is shifted by Base() to match the index the loops use.
int TListaMapasPlugIn::Anyade_PlugIn(const DString& ruta, DString& error) {
  TFormatMapaPlugIn* p = new TFormatMapaPlugIn;
  if (!p->Carga_PlugIn(ruta, error)) {
    delete p;
    return -1;
  }
  return plugins_.Anyade(p) + plugins_.Base();
}

void TListaMapasPlugIn::Descarga_PlugIns() {
  // Unloading before emptying keeps the closing in index order, whatever order the container
  // destroys its elements in.
  for (int i = plugins_.Base(); i < plugins_.Base() + plugins_.Numero(); ++i)
    if (TFormatMapaPlugIn* p = plugins_.Puntero(i)) p->Descarga_PlugIn();
  plugins_.Vacia();
}

// The walk stops at the first plug-in whose test answers true, so the one loaded earlier wins an
// extension that two declare. A test that always answers false visits the whole list, which the
// gathering methods below rely on.
template <class P>
int TListaMapasPlugIn::Busca(P prueba) const {
  for (int i = plugins_.Base(); i < plugins_.Base() + plugins_.Numero(); ++i)
    if (const TFormatMapaPlugIn* p = plugins_.Puntero(i); p && prueba(*p)) return i;
  return -1;
}

int TListaMapasPlugIn::Busca_PlugIn_Calibracion(const DString& ruta) const {
  return Busca([&](const TFormatMapaPlugIn& p) { return p.Admite_Calibracion(ruta); });
}
int TListaMapasPlugIn::Busca_PlugIn_Raster(const DString& ruta, bool marcado) const {
  return Busca([&](const TFormatMapaPlugIn& p) { return p.Admite_Raster(ruta, marcado); });
}
int TListaMapasPlugIn::Busca_PlugIn_DEM(const DString& ruta) const {
  return Busca([&](const TFormatMapaPlugIn& p) { return p.Admite_DEM(ruta); });
}
int TListaMapasPlugIn::Busca_PlugIn_Track(const DString& ruta) const {
  return Busca([&](const TFormatMapaPlugIn& p) { return p.Admite_Track(ruta); });
}
int TListaMapasPlugIn::Busca_PlugIn_Wpts(const DString& ruta) const {
  return Busca([&](const TFormatMapaPlugIn& p) { return p.Admite_Wpts(ruta); });
}
int TListaMapasPlugIn::Busca_PlugIn_MapaVectorial(const DString& ruta) const {
  return Busca([&](const TFormatMapaPlugIn& p) { return p.Admite_MapaVectorial(ruta); });
}

// The name only carries the extension; no such file has to exist.
bool TListaMapasPlugIn::Existe_PlugIn_PNG() const { return Busca_PlugIn_Raster(DString("a.png"), false) >= 0; }

int TListaMapasPlugIn::Indice_PlugIn(const DString& nombre) const {
  return Busca(
      [&](const TFormatMapaPlugIn& p) { return p.Nombre_Libreria().Compara_Sin_Mayusculas(nombre) == 0; });
}

void TListaMapasPlugIn::Anyade_Filtros_Calibracion(TVecDatosSubtipo& registro, DString& filtro) const {
  // The comma discards the call's result and answers false, so the walk goes on to the next
  // plug-in; the other filter and type methods use the same form.
  Busca([&](const TFormatMapaPlugIn& p) { return p.Anyade_Filtro_Calibracion(registro, filtro), false; });
}
void TListaMapasPlugIn::Anyade_Filtros_Raster(TVecDatosSubtipo& registro, DString& filtro, bool marcado) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Anyade_Filtro_Raster(registro, filtro, marcado), false; });
}
void TListaMapasPlugIn::Anyade_Filtros_DEM(TVecDatosSubtipo& registro, DString& filtro) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Anyade_Filtro_DEM(registro, filtro), false; });
}
void TListaMapasPlugIn::Anyade_Filtros_Track(TVecDatosSubtipo& registro, DString& filtro) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Anyade_Filtro_Track(registro, filtro), false; });
}
void TListaMapasPlugIn::Anyade_Filtros_Wpts(TVecDatosSubtipo& registro, DString& filtro) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Anyade_Filtro_Wpts(registro, filtro), false; });
}
void TListaMapasPlugIn::Anyade_Filtros_MapaVectorial(TVecDatosSubtipo& registro, DString& filtro) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Anyade_Filtro_MapaVectorial(registro, filtro), false; });
}

void TListaMapasPlugIn::Nombres_PlugIns(DString& texto) const {
  Busca([&](const TFormatMapaPlugIn& p) {
    texto += p.Nombre_Libreria();
    texto += ",\r\n";
    return false;
  });
}
void TListaMapasPlugIn::Lista_Tipos_7(DString& texto) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Lista_Tipos_7(texto), false; });
}
void TListaMapasPlugIn::Lista_Tipos_10(Vector<DString>& lista) const {
  Busca([&](const TFormatMapaPlugIn& p) { return p.Lista_Tipos_10(lista), false; });
}

namespace {
// Nothing is downloaded: the work reads the name and answers 0.
int Trabajo_Descarga_PlugIn(void* datos, TMonitorProc*) {
  (void)static_cast<const DString*>(datos)->Longitud();
  return 0;
}
}  // namespace

int TListaMapasPlugIn::Descarga_Nuevo_PlugIn(const DString& nombre) {
  // The job gets a bare pointer to this local, so it is valid only until this function returns.
  DString copia = nombre;
  return Ejecuta_Trabajo_Lento("Downloading PlugIn", Idioma_GPS.Texto(1), Trabajo_Descarga_PlugIn, &copia);
}

TFormatMapaPlugIn* TListaMapasPlugIn::Del_Raster(const TDatosRasterPlugIn& raster) const {
  // Cierra_Raster leaves -1 in the handle, which names no plug-in, so a closed handle gets null
  // here.
  return plugins_.Puntero(raster.indice_plugin);
}
