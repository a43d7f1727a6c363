/*
 * Holds the logic of the open document over its lists of maps, tracks, waypoint files, routes and
 * DEMs and its moving objects. Elements come in through the loaders, which check for duplicates
 * and add an element only once it is complete; the lookups, datum change, closing questions and
 * view rectangle then walk the same lists. The track list is shared with other threads, so code
 * here takes Cerrojo_Listas around it, while the other lists are used without that lock. Dialogs
 * are reached through Servicios_Documento, and routes, device texts and the free memory figure
 * through replaceable functions.
 */
#include "app/documento/TDatos_LurmaGPS.h"

#include <sys/stat.h>
#include <sys/sysinfo.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "app/documento/Servicios_Documento.h"
#include "app/movil/Servicios_Navegacion.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/Campos.h"
#include "elements/Reporta_Error.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "elements/TGeoCode.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "graphics/TElementoGrafica.h"
#include "maps/vector/TCapasPolilineas.h"
#include "platform/files/paths.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "shell/dialogos/TRecursosShell.h"
#include "terrain/TRelieve.h"
#include "tracks/TVolGPS.h"

// ---- Hooks

namespace {

// Each hook may be null. Users load it once into a local, so a change made meanwhile cannot come
// between the test and the call.
std::atomic<TCreaRuta> creador_rutas{nullptr};
std::atomic<TTextoDispositivo> textos_dispositivo{nullptr};
std::atomic<TMemoriaLibre> lector_memoria{nullptr};

uint64_t Memoria_Libre_Sistema() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // sysinfo counts in units of mem_unit bytes: 500,000 units of 4,096 are 2,048,000,000 bytes. The
  // cast comes first so that the product is made in 64 bits.
  return static_cast<uint64_t>(info.freeram) * info.mem_unit;
}

// Guards the whole table of folders; strings are copied in and out while it is held.
std::mutex cerrojo_carpetas;
DString carpetas_dialogo[kNumeroCarpetasDialogo];

// Whether two paths name one existing file (a case-only rename does).
bool Mismo_Fichero(const DString& a, const DString& b) {
  struct stat sa {}, sb {};
  // A path that cannot be examined, such as a missing file, makes the answer false.
  if (stat(plat::resolve_path(Texto_A_UTF8(a.Cadena())).c_str(), &sa) != 0) return false;
  if (stat(plat::resolve_path(Texto_A_UTF8(b.Cadena())).c_str(), &sb) != 0) return false;
  // Inode numbers repeat between file systems, so the device has to match as well.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The terrain profile ahead of the moving objects: the document's DEM list.
void Perfil_Relieves(void* contexto, const TPuntoCoord& desde, const TPuntoCoord& hasta,
                     VectorP<TPuntoCoord>& puntos, double paso, bool techo) {
  // The context is the DEM list registered by the constructor. With null the points are left as
  // they came.
  if (contexto) static_cast<const TRelieves*>(contexto)->Perfil(desde, hasta, puntos, paso, techo);
}

}  // namespace

TCreaRuta Pon_Creador_Rutas(TCreaRuta creador) { return creador_rutas.exchange(creador); }
TElementoGPS* Crea_Ruta(TVecRutas* lista) {
  TCreaRuta crea = creador_rutas.load();
  // Null when no creator is installed; Abre_Ruta then gives up without an error text.
  return crea ? crea(lista) : nullptr;
}
TTextoDispositivo Pon_Textos_Dispositivo(TTextoDispositivo lector) { return textos_dispositivo.exchange(lector); }
TMemoriaLibre Pon_Lector_Memoria(TMemoriaLibre lector) { return lector_memoria.exchange(lector); }

void Pon_Directorio_Tipo(int tipo, const DString& carpeta) {
  // A kind outside the table is ignored here and reads as an empty folder in Directorio_Tipo.
  if (tipo < 0 || tipo >= kNumeroCarpetasDialogo) return;
  std::lock_guard<std::mutex> bloqueo(cerrojo_carpetas);
  carpetas_dialogo[tipo] = carpeta;
}

DString Directorio_Tipo(int tipo) {
  if (tipo < 0 || tipo >= kNumeroCarpetasDialogo) return DString();
  std::lock_guard<std::mutex> bloqueo(cerrojo_carpetas);
  return carpetas_dialogo[tipo];
}

// ---- Life

TDatos_LurmaGPS::TDatos_LurmaGPS(TElementoGPS* aplicacion) : Flota(this), Indice_Mapas(new TIndiceMapas) {
  Vuelos.Padre = aplicacion;
  Cjto_Mapas.Relieves = &Relieves;
  // The callback keeps `this`, so the map set must not call it after this object has gone.
  Cjto_Mapas.Campo_Propietario = [this](int32_t campo, TValCampo& valor) {
    return Retorna_Val_Campo_Global(campo, valor) ? 1 : 0;
  };
  // A map that gives way to a new one is offered for saving first.
  Cjto_Mapas.Pregunta_Guardar = [](TMapa* mapa) { return Servicios_Documento().Pregunta_Guardar_Elemento(mapa, 0); };
  Pon_Carpetas_Recordadas(Directorio_Tipo);
  // The address of the member list is handed out; the destructor takes back the same one.
  Pon_Perfil_Terreno(Perfil_Relieves, &Relieves);
}

TDatos_LurmaGPS::~TDatos_LurmaGPS() {
  // Done first, so that no terrain question can arrive with a list that is being destroyed.
  Quita_Perfil_Terreno(&Relieves);
  // The maps go while the DEM list they registered their layers in still
  // stands (it is destroyed before the map set).
  Cjto_Mapas.Vacia();
  Cjto_Mapas.Relieves = nullptr;
  Indice_Mapas.reset();
}

// ---- Messages

int TDatos_LurmaGPS::Muestra_Mensaje(const char* texto, const char* titulo, uint32_t estilo, uint32_t extra) {
  // A style with bit 30 set shows nothing and answers 1.
  if (estilo & (1u << 30)) return 1;
  // The hook is used only while no dialog is current. With one open, the box is raised on that
  // dialog's window instead.
  if (Gancho_Mensaje && Ventana_Dialogo_Actual == 0)
    return Gancho_Mensaje(Contexto_Mensaje, texto, titulo, estilo, extra);
  return Ansi_MessageBox(reinterpret_cast<void*>(static_cast<uintptr_t>(Ventana_Dialogo_Actual)), texto, titulo,
                         estilo);
}

// ---- Lookups

TElementoGPS* TDatos_LurmaGPS::Busca_Vuelo(TElementoGPS* elemento) {
  if (!elemento) return nullptr;
  {
    // The inner block releases the lock before the moving objects are asked.
    TBloqueo bloqueo(Cerrojo_Listas);
    for (int i = 0; i < Vuelos.Tracks.Numero(); ++i)
      if (Vuelos.Tracks.Puntero(i) == elemento) return elemento;
  }
  // A moving object also counts as a track: asked for one, this gives its recorded track and not
  // the element passed in.
  if (TElementoGPS* movil = Flota.Busca_Movil(elemento); movil == elemento) return Flota.Track_De(movil);
  return nullptr;
}

TElementoGPS* TDatos_LurmaGPS::Busca_Movil(TElementoGPS* elemento) { return Flota.Busca_Movil(elemento); }

TBaliza* TDatos_LurmaGPS::Busca_Baliza(TElementoGPS* elemento) {
  if (!elemento) return nullptr;
  // Compares addresses and does not look inside `elemento`, so it can also tell that a pointer is
  // no longer in the lists.
  auto en_lista = [&](TBalizasBase* lista) -> TBaliza* {
    if (!lista) return nullptr;
    for (int j = 0; j < lista->Balizas.Numero(); ++j)
      if (lista->Balizas.Puntero(j) == elemento) return lista->Balizas.Puntero(j);
    return nullptr;
  };
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (TBaliza* b = en_lista(Ficheros_Balizas.Ficheros.Puntero(i))) return b;
  // Waypoint files come first, then the points of routes. A route that is not a TBalizasBase gives
  // null in the cast and is passed over.
  for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
    if (TBaliza* b = en_lista(dynamic_cast<TBalizasBase*>(Rutas.Rutas.Puntero(i)))) return b;
  return nullptr;
}

TBalizas* TDatos_LurmaGPS::Busca_Balizas(TElementoGPS* elemento) {
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (Ficheros_Balizas.Ficheros.Puntero(i) == elemento) return Ficheros_Balizas.Ficheros.Puntero(i);
  return nullptr;
}

TElementoGPS* TDatos_LurmaGPS::Busca_Ruta(TElementoGPS* elemento) {
  for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
    if (elemento && Rutas.Rutas.Puntero(i) == elemento) return elemento;
  return nullptr;
}

TElementoGPS* TDatos_LurmaGPS::Busca_Mapa(TElementoGPS* elemento) { return Cjto_Mapas.Busca_Mapa(elemento); }

TRelieve* TDatos_LurmaGPS::Busca_Relieve(TElementoGPS* elemento) {
  // The cast is made only after the list has confirmed that the pointer is one of its DEMs.
  return Relieves.Existe_Relieve(elemento) ? static_cast<TRelieve*>(elemento) : nullptr;
}

TRelieve* TDatos_LurmaGPS::Relieve_En_Punto(const TPuntoCoord& p, TRelieve** salida) {
  const int i = Relieves.Busca_Relieve_Cubre(p, true);
  TRelieve* r = i < 0 ? nullptr : Relieves.Relieve(i);
  // Also set when no DEM covers the point, so the caller never reads an old value.
  if (salida) *salida = r;
  return r;
}

double TDatos_LurmaGPS::Retorna_Altura(const TPuntoCoord& p, double defecto) {
  return Relieves.Retorna_Altura(p, defecto);
}

bool TDatos_LurmaGPS::Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& direccion) {
  try {
    return Cjto_Mapas.Coords_a_Geocode(punto, direccion);
  } catch (...) {
    // No exception leaves this method; the caller sees a failure as an address not found.
    Registra_Captura("TDatos_LurmaGPS::Coords_a_Geocode");
    Reporta_Error(12001, "TDatos_LurmaGPS::Coords_a_Geocode", 0);
    return false;
  }
}

TBalizas* TDatos_LurmaGPS::Retorna_Balizas_Activas() {
  VectorP<TBalizas>& lista = Ficheros_Balizas.Ficheros;
  // An empty list gets a new waypoint file at once, so asking for the active one can change the
  // document.
  if (lista.Numero() == 0) lista.Anyade(new TBalizas(&Ficheros_Balizas, BALIZAS_NORMAL), 0);
  for (int i = 0; i < lista.Numero(); ++i)
    if (TBalizas* f = lista.Puntero(i); f && f->Visible()) return f;
  // With every file hidden, the first is used all the same.
  return lista.Puntero(0);
}

// ---- Loaders

TRelieve* TDatos_LurmaGPS::Abre_Relieve(const DString& ruta, TMonitorProc* monitor, bool informa,
                                        const DString& opciones) {
  // The same file is not loaded twice; the DEM already open is the result.
  if (TRelieve* ya = Relieves.Busca_Relieve_Nombre(ruta)) return ya;
  TCursorEspera espera;
  TRelieve* nuevo = Crea_Relieve(&Relieves);
  if (!nuevo) return nullptr;
  // The load stays on the calling thread while moving objects are active or when the options
  // contain "/nothread".
  const bool hilo = !Flota.Activo() && !strstr(opciones.Cadena(), "/nothread");
  // With `informa` the service shows progress and errors, and the caller's monitor is not passed
  // on. Without it the load runs on this thread, reports to that monitor and fails silently.
  const bool bien = informa ? Servicios_Documento().Carga_Elemento(nuevo, ruta, -1, hilo, opciones, true, nullptr)
                            : Servicios_Documento().Carga_Elemento(nuevo, ruta, -1, false, opciones, false, monitor);
  // Until the list accepts it the DEM belongs to this method, so both failure paths delete it.
  if (!bien) {
    delete nuevo;
    return nullptr;
  }
  if (!Relieves.Anyade_Relieve(nuevo)) {
    delete nuevo;
    return nullptr;
  }
  // Runs after the list has changed, so that the drawing list is rebuilt with the new DEM in it.
  Cjto_Mapas.Actualiza_Lista_Dibujo();
  Ajusta_Vista(0, 0);
  return nuevo;
}

TElementoGPS* TDatos_LurmaGPS::Abre_Ruta(const DString& ruta) {
  for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
    if (TElementoGPS* r = Rutas.Rutas.Puntero(i); r && r->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return r;
  TElementoGPS* nueva = Crea_Ruta(&Rutas);
  if (!nueva) return nullptr;
  // The route is not in the list during the load, so a failure has only the object itself to
  // delete.
  if (!Servicios_Documento().Carga_Elemento(nueva, ruta, -1, true, DString(), true, nullptr)) {
    delete nueva;
    return nullptr;
  }
  nueva->Padre = &Rutas;
  Rutas.Anyade(nueva);
  Ajusta_Vista(0, 0);
  return nueva;
}

TVolGPS* TDatos_LurmaGPS::Busca_o_Crea_Track(const DString& ruta) {
  {
    // First search, with the lock held only for this block so that reading a long file does not
    // hold up other threads.
    TBloqueo bloqueo(Cerrojo_Listas);
    const int i = Vuelos.Busca_Fichero(ruta);
    if (i >= 0)
      if (TVolGPS* t = dynamic_cast<TVolGPS*>(Vuelos.Tracks.Puntero(i))) return t;
  }
  // Built and read outside the lock: only this thread knows it yet.
  TVolGPS* track = new TVolGPS(&Vuelos);
  track->Ruta = ruta;
  track->Ancho_Linea_Metros = Lee_Config_Real("TiempoReal", "Espesor_m_Track_MovingMap", 2.0);
  track->Ancho_Linea = Lee_Config_Entero("TiempoReal", "Espesor__Track_Movingmap", 3);
  // A file that does not exist yet gives an empty track under that path, which is added like a
  // loaded one.
  if (Existe_Fichero(ruta)) {
    DString error;
    track->Lee(ruta, error, nullptr);
  }
  // Held from the second search to Anyade. If it were released between them, two threads could
  // both find nothing and add the same file twice.
  TBloqueo bloqueo(Cerrojo_Listas);
  // Another reader may have added the same file meanwhile: that one stays.
  const int i = Vuelos.Busca_Fichero(ruta);
  if (i >= 0)
    if (TVolGPS* t = dynamic_cast<TVolGPS*>(Vuelos.Tracks.Puntero(i))) {
      // The loser's copy is thrown away; callers must use the returned track.
      delete track;
      return t;
    }
  Vuelos.Anyade(track);
  return track;
}

bool TDatos_LurmaGPS::Anyade_Balizas(TBalizas* fichero) {
  VectorP<TBalizas>& lista = Ficheros_Balizas.Ficheros;
  // Without the multiple-files option, which is off by default, a new file replaces the ones that
  // are open.
  if (Lee_Config_Entero("Balizas", "Multiples_WaypointFiles", 0) == 0) {
    // Every file about to be deleted gets its closing question first; a
    // cancel keeps them all.
    for (int i = 0; i < lista.Numero(); ++i)
      if (TBalizas* f = lista.Puntero(i); f && f != fichero && f->Modificado())
        if (!Servicios_Documento().Pregunta_Guardar_Elemento(f, 0)) return false;
    lista.Vacia();
  }
  // A first file without waypoints, such as the one Retorna_Balizas_Activas creates, makes room
  // for the new one.
  if (lista.Numero() > 0 && lista.Puntero(0) && lista.Puntero(0)->Balizas.Numero() == 0) lista.Borra_Elem(0);
  // On false the file has not been added and is still the caller's to delete.
  if (Ficheros_Balizas.Busca_Fichero(fichero->Ruta) >= 0) return false;
  fichero->Padre = &Ficheros_Balizas;
  lista.Anyade(fichero);
  return true;
}

bool TDatos_LurmaGPS::Anyade_Elemento_Conjunto(TElementoGPS* elemento) {
  if (!elemento) return false;
  // Tipo picks the list, but the class is confirmed by a cast before the element goes in, since
  // other code relies on it. On false nothing was added and the caller keeps the element.
  switch (elemento->Tipo) {
    case ELEMENTO_TRACK:
      if (!dynamic_cast<TVolGPS*>(elemento)) return false;
      {
        TBloqueo bloqueo(Cerrojo_Listas);
        Vuelos.Anyade(elemento);
      }
      return true;
    case ELEMENTO_RUTA:
      // A TVolGPS is a track, so it is refused here even if its type says route.
      if (!dynamic_cast<TTrackRutaBase*>(elemento) || dynamic_cast<TVolGPS*>(elemento)) return false;
      elemento->Padre = &Rutas;
      Rutas.Anyade(elemento);
      return true;
    case ELEMENTO_BALIZAS: {
      TBalizas* f = dynamic_cast<TBalizas*>(elemento);
      if (!f) return false;
      // The first call creates a waypoint file when the list is empty. A list that was empty thus
      // has one file with 0 waypoints, which is dropped so that the new file stands alone. With
      // two files open nothing is dropped.
      if (Retorna_Balizas_Activas()->Balizas.Numero() == 0 && Ficheros_Balizas.Ficheros.Numero() == 1)
        Ficheros_Balizas.Ficheros.Vacia();
      if (f->Ruta.Es_Vacia()) f->Nombre_Defecto();
      f->Padre = &Ficheros_Balizas;
      Ficheros_Balizas.Ficheros.Anyade(f);
      return true;
    }
    default:
      return false;
  }
}

// ---- Edits

bool TDatos_LurmaGPS::Pon_Altitudes_Relieve(TBalizasBase& lista) {
  bool cambiada = false;
  for (int i = 0; i < lista.Balizas.Numero(); ++i) {
    TBaliza* b = lista.Balizas.Puntero(i);
    if (!b) continue;
    // -9999 comes back where no DEM gives a height. The test against -9998 avoids comparing
    // doubles for equality: 812.5 is taken, while -9999 leaves the old altitude.
    const double h = Relieves.Retorna_Altura(b->Posicion_Baliza, -9999.0);
    if (h > -9998.0) {
      // Compared as float, the type of the stored field. Against the double, a height such as
      // 812.3 would differ from its own stored value and mark the list as modified each time.
      if (b->Posicion_Baliza.altitud != static_cast<float>(h)) cambiada = true;
      b->Posicion_Baliza.altitud = static_cast<float>(h);
    }
  }
  if (cambiada) lista.Marca_Modificado();
  // True whether or not an altitude changed; the modified mark tells the difference.
  return true;
}

bool TDatos_LurmaGPS::Renombra_Fichero(TElementoGPS* elemento, const DString& nombre) {
  const DString anterior = elemento->Ruta;
  DString nueva;
  // The file stays in its folder: "/a/old.wpt" renamed to "new.wpt" becomes "/a/new.wpt".
  Directorio_Con_Barra(anterior, nueva);
  nueva += nombre;
  const bool distinta = nueva.Compara(anterior) != 0;
  // Another file under the new name would be overwritten by the save.
  if (distinta && Existe_Fichero(nueva) && !Mismo_Fichero(nueva, anterior)) return false;
  // Set before the save, because the service writes the element under its own path. A failed save
  // puts the old path back.
  elemento->Ruta = nueva;
  if (!Servicios_Documento().Guarda_Elemento(elemento)) {
    elemento->Ruta = anterior;
    return false;
  }
  // The old file goes only after the new one is written. If both names lead to one file, as in a
  // case-only rename on some file systems, deleting the old name would remove what was just saved.
  if (distinta && !Mismo_Fichero(nueva, anterior)) Borra_Fichero(anterior);
  return true;
}

// Each list converts its own coordinates. A list added to the document needs its line here, or its
// points would stay on the old datum beside converted ones.
void TDatos_LurmaGPS::Cambia_Datum_Documento(int desde, int hasta) {
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (TBalizas* f = Ficheros_Balizas.Ficheros.Puntero(i)) f->Cambia_Datum(desde, hasta);
  {
    TBloqueo bloqueo(Cerrojo_Listas);
    for (int i = 0; i < Vuelos.Tracks.Numero(); ++i)
      if (TElementoGPS* t = Vuelos.Tracks.Puntero(i)) t->Cambia_Datum(desde, hasta);
  }
  for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
    if (TElementoGPS* r = Rutas.Rutas.Puntero(i)) r->Cambia_Datum(desde, hasta);
  Cjto_Mapas.Cambia_Datum(desde, hasta);
  Relieves.Cambia_Datum(desde, hasta);
  if (Indice_Mapas) Indice_Mapas->Cambia_Datum(desde, hasta);
}

// ---- Questions

bool TDatos_LurmaGPS::Documento_Vacio() {
  // One map that is itself empty does not make the document count as used; two maps do, whatever
  // they hold.
  const int mapas = Cjto_Mapas.Num_Mapas();
  if (mapas > 1 || (mapas == 1 && !Cjto_Mapas.Mapas[0].Esta_Vacio())) return false;
  {
    TBloqueo bloqueo(Cerrojo_Listas);
    if (Vuelos.Tracks.Numero() > 0) return false;
  }
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (TBalizas* f = Ficheros_Balizas.Ficheros.Puntero(i); f && (f->Balizas.Numero() > 0 || !f->Ruta.Es_Vacia()))
      return false;
  return Rutas.Rutas.Numero() == 0 && Relieves.Num_Relieves() == 0 && !Flota.Activo();
}

// Goes from the lists to their contents, then to the objects that hang from them. It ends with the
// list objects themselves, which count as part of the document too.
bool TDatos_LurmaGPS::Contiene_Elemento(TElementoGPS* elemento) {
  if (!elemento) return false;
  {
    TBloqueo bloqueo(Cerrojo_Listas);
    for (int i = 0; i < Vuelos.Tracks.Numero(); ++i)
      if (TElementoGPS* t = Vuelos.Tracks.Puntero(i); t && t->Contiene(elemento)) return true;
  }
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (TBalizas* f = Ficheros_Balizas.Ficheros.Puntero(i); f && f->Contiene(elemento)) return true;
  // Busca_Baliza also looks into the routes, so their single points are found here.
  if (Busca_Baliza(elemento) || Busca_Ruta(elemento) || Relieves.Existe_Relieve(elemento)) return true;
  // The moving objects, their recorded tracks and their position waypoints.
  if (Flota.Contiene(elemento)) return true;
  // The grid of a DEM of the list, and the map it is shown through.
  for (int i = 0; i < Relieves.Num_Relieves(); ++i)
    if (TRelieve* r = Relieves.Relieve(i); r && r->Dem && (elemento == r->Dem || elemento == r->Dem->Mapa_Imagen()))
      return true;
  if (Cjto_Mapas.Contiene(elemento) || (Indice_Mapas && Indice_Mapas->Contiene_Entrada(elemento))) return true;
  if (Capas_Polilineas_Global.Contiene(elemento)) return true;
  return elemento == &Cjto_Mapas || elemento == &Ficheros_Balizas || elemento == &Relieves || elemento == &Rutas ||
         elemento == &Vuelos;
}

namespace {

// One question of the chain: only a cancel ends it; an element whose save
// failed stays open and modified, and the next one is asked.
bool Sigue_Cadena(TElementoGPS* elemento, int flag) {
  // A failed save is not a cancel, so a chain with states done, failed, done runs to its end.
  return Servicios_Documento().Pregunta_Guardar_En_Cadena(elemento, flag) !=
         TServiciosDocumento::Respuesta::Cancelado;
}

}  // namespace

bool TDatos_LurmaGPS::Pregunta_Lista(VectorP<TElementoGPS>& lista, int flag) {
  // Elements without changes are passed over with no question.
  for (int i = 0; i < lista.Numero(); ++i)
    if (TElementoGPS* e = lista.Puntero(i); e && e->Modificado())
      if (!Sigue_Cadena(e, flag)) return false;
  return true;
}

bool TDatos_LurmaGPS::Pregunta_Guardar_Balizas(int flag) {
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (TBalizas* f = Ficheros_Balizas.Ficheros.Puntero(i); f && f->Modificado())
      if (!Sigue_Cadena(f, flag)) return false;
  return true;
}

bool TDatos_LurmaGPS::Pregunta_Guardar_Tracks(int flag) {
  // Held while the questions are on screen, so the list cannot change under the loop. Other
  // threads that need the tracks wait for the user's answer.
  TBloqueo bloqueo(Cerrojo_Listas);
  return Pregunta_Lista(Vuelos.Tracks, flag);
}
bool TDatos_LurmaGPS::Pregunta_Guardar_Rutas(int flag) { return Pregunta_Lista(Rutas.Rutas, flag); }
bool TDatos_LurmaGPS::Pregunta_Guardar_Mapas(int flag) {
  for (int i = 0; i < Cjto_Mapas.Mapas.Numero(); ++i)
    if (TMapa* m = Cjto_Mapas.Mapas.Puntero(i); m && m->Modificado())
      if (!Sigue_Cadena(m, flag)) return false;
  return true;
}

bool TDatos_LurmaGPS::Pregunta_Guardar_Documento(int flag) {
  // The && stops at the first cancel, and later kinds are not asked. What was saved before the
  // cancel stays saved.
  return Pregunta_Guardar_Balizas(flag) && Pregunta_Guardar_Tracks(flag) && Pregunta_Guardar_Rutas(flag) &&
         Pregunta_Guardar_Mapas(flag);
}

bool TDatos_LurmaGPS::Pregunta_Firma(TElementoGPS* elemento, bool flag) {
  const int estado = elemento->Estado_Firma();
  // State 0 passes without a question, and state 1 does so unless `flag` is set. State 1 with
  // `flag`, or state 2 in either case, is asked about.
  if (estado == 0 || (estado == 1 && !flag)) return true;
  DString texto = Nombre_Fichero(elemento->Ruta);
  texto += ": ";
  texto += Idioma_Vuelos.Texto(124);
  // Only No refuses; any other answer goes on and records the new state.
  if (Muestra_Mensaje(texto.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbYesNo) == plat::kIdNo) return false;
  elemento->Pon_Estado_Firma(flag ? 1 : 2);
  return true;
}

void TDatos_LurmaGPS::Anyade_Rectangulo_Pasada(TRectCoord& rect, bool segun_opciones) {
  // Without `segun_opciones` every kind takes part. With it a kind is left out only when its key
  // is 0, as a missing key counts as 1.
  auto centra = [&](const char* clave) { return !segun_opciones || Lee_Config_Entero("Vistas", clave, 1) != 0; };
  if (centra("Centrar_Tracks")) {
    TBloqueo bloqueo(Cerrojo_Listas);
    for (int i = 0; i < Vuelos.Tracks.Numero(); ++i)
      if (TElementoGPS* t = Vuelos.Tracks.Puntero(i); t && t->Visible()) t->Anyade_a_Rectangulo(rect);
  }
  if (centra("Centrar_Waypoints")) {
    for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
      if (TBalizas* f = Ficheros_Balizas.Ficheros.Puntero(i); f && f->Visible()) f->Anyade_a_Rectangulo(rect);
    for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
      if (TElementoGPS* r = Rutas.Rutas.Puntero(i); r && r->Visible()) r->Anyade_a_Rectangulo(rect);
  }
  if (centra("Centrar_Mapas")) Cjto_Mapas.Anyade_a_Rectangulo(rect);
  // Moving objects take part in each pass, whatever the options say.
  Flota.Anyade_a_Rectangulo(rect);
}

void TDatos_LurmaGPS::Retorna_Rectangulo(TRectCoord& rect, bool segun_opciones) {
  Anyade_Rectangulo_Pasada(rect, segun_opciones);
  // Second try, without the options: a document that holds only tracks, with Centrar_Tracks at 0,
  // still gets a rectangle.
  if (segun_opciones && !rect.valido) Anyade_Rectangulo_Pasada(rect, false);
  // DEMs decide the view only when nothing else gave a rectangle, so they do not widen it around a
  // small track.
  if (!rect.valido) Relieves.Anyade_a_Rectangulo(rect);
  // A single waypoint gives a rectangle with hardly any size, so a small one is widened by 5,000
  // metres.
  if (rect.valido && rect.Es_Pequenyo()) rect.Infla_Metros(5000.0);
}

bool TDatos_LurmaGPS::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor) {
  switch (campo) {
    case 80: {
      TMemoriaLibre lector = lector_memoria.load();
      const uint64_t bytes = lector ? lector() : Memoria_Libre_Sistema();
      // Emptied first because the lines below append. 2,048,000,000 bytes read "2000000 Kb".
      valor.texto = "";
      valor.texto += static_cast<unsigned long long>(bytes / 1024);
      valor.texto += " Kb";
      return true;
    }
    case 98: {
      bool en_red = false;
      int32_t porcentaje = 0;
      // When the state cannot be read the field shows "--" and still counts as answered.
      if (!Estado_Bateria(Estado_Bateria_Global, en_red, porcentaje)) {
        valor.valor = 0;
        valor.texto = "--";
        return true;
      }
      // The sign carries the power source: 80 per cent on mains gives -80 and "AC 80%", on battery
      // 80 and "80%".
      valor.valor = en_red ? -porcentaje : porcentaje;
      valor.texto = en_red ? "AC " : "";
      valor.texto += static_cast<int>(porcentaje);
      valor.texto += "%";
      return true;
    }
    case 603:
    case 604: {
      TTextoDispositivo lector = textos_dispositivo.load();
      // Fields 603 and 604 ask the reader for index 0 and 1; with no reader the text is empty.
      valor.texto = lector ? lector(campo - 603) : DString();
      return true;
    }
    case 824:
    case 838:
      Cjto_Mapas.Retorna_Val_Campo_Global(campo, valor, 0, 0);
      return true;
    case 1502:
      valor.valor = Retorna_Escala();
      // The number stays a ratio and only the text is a percentage: 0.5 shows as "50%".
      valor.texto.Formatea("%.0f%%", valor.valor * 100);
      return true;
    case 1503:
      valor.valor = Retorna_Inversa_Escala();
      valor.texto.Formatea("%g", valor.valor);
      return true;
    default:
      break;
  }
  // The moving objects answer first; the reference point serves only fields they leave.
  if (Flota.Retorna_Val_Campo_Global(campo, valor, 0, 0)) return true;
  if ((campo == 0 || campo == 19) && Punto_Referencia.Tiene_Posicion()) {
    Texto_Lat_Lon(Punto_Referencia, valor.texto, false);
  } else if (campo == 23 || campo == 41) {
    // -20000 stands for no height, and the limit of -1000 still lets through land below sea level,
    // such as -430. With no height the value stays as the caller passed it.
    const double h = Relieves.Retorna_Altura(Punto_Referencia, -20000.0);
    if (h > -1000.0) {
      valor.valor = h;
      Formatea_Val_Campo(campo, valor, 0, 1);
    }
  }
  // Also true for a field that nobody filled in, so true does not prove that `valor` was set.
  return true;
}

// ---- Start-up

namespace {

// The text without its first "&", with a capital first letter when asked.
DString Nombre_Lista(DString t, bool quita_amp, bool mayuscula) {
  const char* c = t.Cadena();
  if (const char* amp = quita_amp ? strchr(c, '&') : nullptr) {
    // Built apart because `c` and `amp` point into `t`, which must not change until both halves
    // are copied. "Ma&pas" gives "Mapas".
    DString sin;
    sin.Copia_N(c, static_cast<int>(amp - c));
    sin += amp + 1;
    t = sin;
  }
  if (mayuscula && !t.Es_Vacia()) {
    char* p = const_cast<char*>(t.Cadena());
    // Only plain a to z are raised; a name that starts with an accented letter stays as it is.
    if (p[0] >= 'a' && p[0] <= 'z') p[0] = static_cast<char>(p[0] - 'a' + 'A');
  }
  return t;
}

}  // namespace

// Menu texts carry an "&" before the access key, which has no place in a list name. The positions
// of Nombres_Listas are fixed by index, so a new name must not shift the others.
void TDatos_LurmaGPS::Pon_Nombres_Listas() {
  Nombres_Listas[0] = Nombre_Lista(Idioma_Menu.Texto(5), true, true);
  Nombres_Listas[1] = Nombre_Lista(Idioma_Menu.Texto(42), true, true);
  Nombres_Listas[2] = Nombre_Lista(Idioma_Menu.Texto(17), true, false);
  Nombres_Listas[3] = Nombre_Lista(Idioma_Menu.Texto(20), true, false);
  Nombres_Listas[4] = Nombre_Lista(Idioma_Menu.Texto(61), true, false);
  // Does not come from the menu texts, so it is taken unchanged.
  Nombres_Listas[5] = Idioma_Movingmap.Texto(53);
}
