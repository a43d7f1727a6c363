// Opening files: every way of opening something ends here (the command line
// and the set file at start-up, the open command, the recent files, the
// element commands, the moving map's automatic map change). Abre_Fichero
// sorts a path by its extension; the operations below load maps, tracks,
// routes, waypoint files, DEMs and sets and fit the view to the result.
//
// Programs and libraries named by a file entry start without a shell: a
// program through posix_spawn with its argument text as one argument, a
// library only from a trusted absolute path (plat::load_library's checks).
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Procesos_Lentos.h"
#include "app/documento/TCjtoFicheros.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento/Tipos_Fichero.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBalizas.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "platform/dialogs/ui.h"
#include "platform/files/files.h"
#include "platform/files/library.h"
#include "platform/files/paths.h"
#include "platform/files/process.h"
#include "terrain/TRelieve.h"
#include "tracks/TVolGPS.h"

namespace {

// The road kinds of the index search: any kind.
constexpr int32_t kCualquierTipo = 0xFFFF;

DString Titulo_Error() { return Idioma_GPS.Texto(1); }

// The job of a GPX/KML opening: the element list, then the path.
struct TContextoGPX {
  VectorP<TElementoGPS> Elementos{10, 10, true};
  DString Ruta;
};

// A path relative to a folder setting is taken inside that folder.
DString En_Carpeta(const DString& ruta, TstringConfig TConfig::*ajuste) {
  // An empty or absolute path, or a call before the configuration exists, gets its path back
  // unchanged; only a relative one is joined to the folder.
  if (ruta.Es_Vacia() || Es_Absoluto(ruta) || !Config_Global) return ruta;
  DString carpeta = (Config_Global->*ajuste).Valor();
  DString completa;
  Une_Directorio(completa, carpeta, ruta);
  return completa;
}

// An existing file's path made absolute and plain (no "." or ".."), so that
// each file has one spelling in the map set; other texts stay as they are.
DString Ruta_Unica(const DString& ruta) {
  // A text that names no existing file skips the normalising, so it later reaches the loader
  // exactly as it was given.
  if (ruta.Es_Vacia() || !Existe_Fichero(ruta)) return ruta;
  std::error_code e;
  // The error_code overload keeps a failed lookup from throwing, and the caller then gets the path
  // it passed in. The normalising works on the text alone: /mapas/./a/../b.map becomes
  // /mapas/b.map.
  const std::filesystem::path completa =
      std::filesystem::absolute(plat::native_path(Texto_A_UTF8(ruta.Cadena())), e).lexically_normal();
  return e ? ruta : Ruta_De_Plataforma(completa.string());
}

}  // namespace

// The slow-job body of a GPX/KML opening.
bool Lee_GPX_KML_Lento(void* contexto, DString& error, TMonitorProc& monitor) {
  // The job only hands over an untyped pointer, so this cast must match the TContextoGPX that
  // Abre_Conjunto passes when it starts the job.
  auto* c = static_cast<TContextoGPX*>(contexto);
  TParamLecturaXML opciones;
  opciones.pagina_codigos = 65001;
  // Reading no element at all counts as a failure, so Abre_Conjunto then takes its error path.
  return Lee_GPX_KML(opciones, c->Ruta, c->Elementos, error, &monitor) > 0;
}

// The chooser's filter: an indexed map appears once. The dialog asks one
// path at a time, so the map is listed under its calibration file and the
// picture it names is hidden while that calibration file stands beside it.
bool Marca_Mapas_Repetidos(const DString& ruta, void* contexto) {
  // The context is the Datos pointer that Pide_Y_Abre_Fichero gives the dialog. True means the
  // file is listed, which is also the answer when there is no index to consult.
  auto* datos = static_cast<TDatos_LurmaGPS*>(contexto);
  const DString nombre = Nombre_Fichero(ruta);
  if (!datos || !datos->Indice_Mapas || nombre.Es_Vacia()) return true;
  TIndiceMapas& indice = *datos->Indice_Mapas;
  // The lock is held for the whole loop because the entries are read through pointers into the
  // index.
  std::lock_guard<std::recursive_mutex> guarda(indice.Bloqueo());
  for (int i = 0; i < indice.Num_Mapas(); ++i) {
    TChartIndex* m = indice.Mapa(i);
    // An entry whose own file has this name cannot hide it, so a calibration file stays listed
    // even if its entry names itself as the picture.
    if (!m || Nombre_Fichero(m->Ruta).Compara_Sin_Mayusculas(nombre) == 0) continue;
    if (Nombre_Fichero(m->Nombre_Imagen).Compara_Sin_Mayusculas(nombre) != 0) continue;
    // The calibration file is looked for in the folder of the listed picture, not in the folder
    // the index recorded. With an entry a.map naming a.png, /m/a.png is hidden only if /m/a.map
    // exists.
    DString calibracion = ruta;
    Cambia_Nombre_Fichero(calibracion, Nombre_Fichero(m->Ruta));
    if (Existe_Fichero(calibracion)) return false;
  }
  return true;
}

// A null result does not always mean failure: programs, libraries and sets give null even when
// they opened, since none of them is a single element of the document.
TElementoGPS* TVisor_LurmaGPS_Comun::Abre_Fichero(const DString& ruta_dada, bool interactivo, uintptr_t /*palabra*/,
                                                  bool silencioso, const DString& opciones) {
  // The text goes in as it was given, quotes and arguments included, and before any check, so an
  // entry that then fails to open has been passed on too.
  Anyade_Reciente_Shell(ruta_dada);
  DString ruta = ruta_dada, argumentos;
  bool hay_argumentos = false;
  if (ruta.Caracter(0) == '"') {
    const int cierre = ruta.Busca_Caracter_Desde(1, '"');
    // The closing quote must leave at least two characters between the quotes; otherwise the text
    // is used whole as the path. For "a.exe" -x the quote is found at 6, the path is a.exe and the
    // arguments are the text after the quote, with its leading blank.
    if (cierre >= 3) {
      argumentos = ruta.Subcadena(cierre + 1, ruta.Longitud());
      // This tells a quoted path from a bare one: a quoted program with nothing after it still
      // gets one empty argument, while a bare one gets none.
      hay_argumentos = true;
      ruta = ruta_dada.Subcadena(1, cierre);
    }
  }

  // A path the system cannot take is refused in its words, never cut.
  if (const int fallo = plat::path_fits(Texto_A_UTF8(ruta.Cadena())); fallo != 0) {
    // A silent opening still stops here; only the message is left out.
    if (Datos && !silencioso) {
      DString texto = "Cannot open ";
      texto += ruta;
      texto += ": ";
      texto += plat::error_text(fallo).c_str();
      Datos->Muestra_Mensaje(texto.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
    }
    return nullptr;
  }
  if (Extension_Es(ruta, "EXE")) {
    // The copy is a named variable because start_program receives its address, so it has to
    // outlive the call.
    const std::string argumento = argumentos.Cadena();
    // As the shell's execute service, a program that cannot start says nothing.
    plat::start_program(Texto_A_UTF8(ruta.Cadena()), hay_argumentos ? &argumento : nullptr);
    return nullptr;
  }
  if (Extension_Es(ruta, "DLL")) {
    void* libreria = plat::load_library(Texto_A_UTF8(ruta.Cadena()));
    // Library errors are shown even in a silent opening, unlike the unknown format message further
    // down.
    if (!libreria) {
      DString texto = "Cannot Load DLL: ";
      texto += ruta;
      if (Datos) Datos->Muestra_Mensaje(texto.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
      return nullptr;
    }
    DString nombre = argumentos, parametro;
    // The first blank splits the function name from its parameter, and the rest of the text is one
    // parameter, further blanks included. Func uno dos gives the name Func and the parameter "uno
    // dos"; without a blank the parameter is empty.
    const int blanco = argumentos.Busca_Caracter_Desde(1, ' ');
    if (blanco > 0) {
      nombre = argumentos.Subcadena(0, blanco);
      parametro = argumentos.Subcadena(blanco + 1, argumentos.Longitud());
    }
    using TFuncionDLL = void (*)(const char*);
    auto funcion = reinterpret_cast<TFuncionDLL>(plat::find_symbol(libreria, nombre.Cadena()));
    // The name is tested too, so that an empty one never leads to a call, whatever the symbol
    // lookup returned.
    if (!funcion || nombre.Es_Vacia()) {
      DString texto = "Cannot Load DLL function: ";
      texto += nombre;
      if (Datos) Datos->Muestra_Mensaje(texto.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
    } else {
      funcion(parametro.Cadena());
    }
    // The library is released as soon as the function returns, so a function called this way must
    // finish its work before returning and leave nothing running in the library.
    plat::free_library(libreria);
    return nullptr;
  }

  switch (Retorna_Tipo_Elemento_Fichero(ruta.Cadena())) {
    case ELEMENTO_MAPA:
      // An interactive opening adds the map with mode 2 and any other with mode 1. Silence turns
      // informa off, which drops the error message and also leaves the drawing order alone.
      return Abre_Mapa(ruta, interactivo ? 2 : 1, !silencioso, silencioso ? 1 : 0, opciones);
    case ELEMENTO_TRACK:
      // Here silence selects the direct read in Anyadir_Vuelo_GPS, which bypasses the shell's
      // loader.
      return Anyadir_Vuelo_GPS(ruta, silencioso);
    case ELEMENTO_RUTA:
      return Datos ? Datos->Abre_Ruta(ruta) : nullptr;
    case ELEMENTO_BALIZAS:
      return Abre_Balizas(ruta);
    case ELEMENTO_RELIEVE: {
      TRelieve* dem = Abre_Relieve(ruta, true);
      // False asks for the present centre and scale to be kept if the view has them; the refit
      // runs even when the DEM did not load.
      Ajusta_Vista_Documento(false, 0);
      return dem;
    }
    case FICHERO_CONJUNTO:
      Abre_Conjunto(ruta, true);
      return nullptr;
    default:
      // Only a negative type is reported as unknown. A type that is recognised but has no case
      // here ends without a message.
      if (Datos && !silencioso && Retorna_Tipo_Elemento_Fichero(ruta.Cadena()) < 0) {
        DString texto = "Unknown file format: ";
        texto += ruta;
        Datos->Muestra_Mensaje(texto.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
      }
      return nullptr;
  }
}

// Returns the open map, new or already in the set, or null. On success the set owns the map; a map
// that fails to load or is refused by the set is deleted here.
TMapa* TVisor_LurmaGPS_Comun::Abre_Mapa(const DString& ruta_dada, int modo, bool informa, uintptr_t /*palabra*/,
                                        const DString& opciones) {
  if (!Datos) return nullptr;
  // The single spelling has to be settled before the search below, or the same file reached by two
  // relative paths would be loaded twice.
  const DString ruta = Ruta_Unica(ruta_dada);
  TCjtoCharts& cjto = Datos->Cjto_Mapas;
  TRectCoord extension;
  double escala = 0;
  bool mantiene = false;
  // The visible area and scale are taken before the new map changes them, so that Reinicia_Vista
  // can put them back. Without an earlier map there is no view worth keeping.
  if (cjto.Num_Mapas() > 0) {
    Rectangulo_Visible(extension, 1.0);
    escala = Interfaz_Vista->escala;
    mantiene = true;
  }
  // Read before the map is added, because afterwards the document would no longer count as empty.
  const bool vacio = Datos->Documento_Vacio();

  TMapa* mapa = cjto.Busca_Mapa_Fichero(ruta);
  // A map that is already open is not read again: it becomes the last of the set, and the drawing
  // list is rebuilt to match.
  if (mapa) {
    cjto.Hace_Ultimo(mapa);
    cjto.Actualiza_Lista_Dibujo();
  } else {
    mapa = new TMapa(&cjto);
    // The load stays off the separate thread if the options contain /nothread or while the fleet
    // reports activity.
    const bool con_thread = std::strstr(opciones.Cadena(), "/nothread") == nullptr && !Datos->Flota.Hay_Actividad();
    DString error;
    bool bien = Carga_Con_Progreso_Shell(nullptr, mapa, ruta, error, -1, con_thread, 0);
    // A file known to the index gets a second try, this time always with the thread. Its error
    // goes to another variable, so the message shown is the one from the first try.
    if (!bien && Datos->Indice_Mapas && Datos->Indice_Mapas->Busca_Mapa(ruta)) {
      DString otro;
      bien = Carga_Con_Progreso_Shell(nullptr, mapa, ruta, otro, -1, true, 0);
    }
    if (!bien) {
      if (informa && !error.Es_Vacia()) Datos->Muestra_Mensaje(error.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
      delete mapa;
      return nullptr;
    }
    // A map the set refuses is dropped without a message, since error only speaks for the load.
    if (!cjto.Anyade_Mapa(mapa, modo)) {
      delete mapa;
      return nullptr;
    }
  }

  // A map the user asked for is drawn over the others, finer ones too: the
  // drawing order by resolution would hide it under them.
  if (informa) cjto.Mapa_Al_Frente(mapa);
  // For the first map with this extension, the area to keep is the map's own rectangle at the
  // present scale, instead of the full view that a first map otherwise gets.
  if (!mantiene && Extension_Es(ruta, "top50")) {
    mapa->Anyade_a_Rectangulo(extension);
    escala = Interfaz_Vista->escala;
    mantiene = true;
  }
  // This comes last so that it overrides both cases above: in a document that was empty,
  // Reinicia_Vista ends by showing the full view.
  if (vacio) mantiene = false;
  Reinicia_Vista(mantiene, extension, escala);
  return mapa;
}

// True means that a map was opened. False covers both a failure and the case where the map on top
// is already good enough. On failure after the choice, ruta has still been written.
bool TVisor_LurmaGPS_Comun::Elige_Mapa_Automatico(const TPuntoCoord& posicion, int modo, int /*indice*/,
                                                  DString* ruta, int tipo) {
  if (!Datos || !Datos->Indice_Mapas) return false;
  TIndiceMapas& indice = *Datos->Indice_Mapas;
  TCjtoCharts& cjto = Datos->Cjto_Mapas;
  // The reference stays at -1 unless tipo asks for one: 2 takes the scale of the view, 3 and 4 the
  // metres per pixel of the last map.
  double referencia = -1.0;
  if (tipo == 2) referencia = Interfaz_Vista->escala;
  if (tipo == 3 || tipo == 4) referencia = cjto.Metros_Pixel_Ultimo_Mapa();
  // The value is used twice: as the road kind wanted in the index search, and as a bit mask
  // against the type of the map on top.
  const int32_t carretera = Lee_Config_Entero("TiempoReal", "XX_OffRoadOnRoadMode", 0) == 1 ? 1 : 2;

  DString fichero;
  double detalle = 0;
  {
    // Path and detail are copied out under the lock and entrada is not used after it, so the index
    // is not held during the load, which can be slow.
    std::lock_guard<std::recursive_mutex> guarda(indice.Bloqueo());
    // The wanted road kind is tried first, and any kind only if that finds nothing.
    int i = indice.Busca_Mejor_Mapa(posicion, referencia, tipo, carretera);
    if (i < 0) i = indice.Busca_Mejor_Mapa(posicion, referencia, tipo, kCualquierTipo);
    if (i < 0) return false;
    TChartIndex* entrada = indice.Mapa(i);
    fichero = entrada->Ruta;
    detalle = entrada->Pixeles_Por_Metro_Datos();
  }
  // These tests come before type 4 closes the open maps, so nothing is closed unless a different
  // map is really going to be opened.
  if (TMapa* arriba = cjto.Ultimo_Mapa()) {
    if (arriba->Ruta.Compara_Sin_Mayusculas(fichero) == 0) return false;
    // The map on top stays if it is finer, not blank, of the wanted road kind and covers the
    // position. With 0.5 pixels per metre on top and 0.2 in the entry found, the present map is
    // kept.
    if (arriba->Pixeles_Por_Metro_Datos() > detalle && !arriba->Esta_Vacio() && (arriba->Tipo_Mapa() & carretera) &&
        arriba->Contiene_Coordenada(posicion))
      return false;
  }
  if (tipo == 4 && !Ejecuta_Comando(Command_Mapas_Cierra_Todos))
    for (int i = cjto.Num_Mapas() - 1; i >= 0; --i)
      if (TMapa* m = cjto.Mapas.Puntero(i)) Cierra_Mapa_Vista(m);
  TCursorEspera espera;
  if (ruta) *ruta = fichero;
  // With informa false a failure shows no message, and the map is not brought to the front of the
  // drawing order.
  if (Abre_Mapa(fichero, modo, false, 0, DString())) return true;
  // An entry that does not open leaves the index, so the next search cannot choose it again.
  indice.Quita_Entrada(fichero);
  return false;
}

bool TVisor_LurmaGPS_Comun::Elige_Mapa_Rectangulo(const TPuntoCoord& a, const TPuntoCoord& b, int flag) {
  if (!Datos || !Datos->Indice_Mapas) return false;
  TIndiceMapas& indice = *Datos->Indice_Mapas;
  DString fichero;
  {
    std::lock_guard<std::recursive_mutex> guarda(indice.Bloqueo());
    const int i = indice.Mejor_Mapa_Dos_Puntos(a, b);
    if (i >= 0) fichero = indice.Mapa(i)->Ruta;
  }
  // When no indexed map serves both points, the choice falls back to the best map at the first
  // point alone.
  if (fichero.Es_Vacia()) return Elige_Mapa_Automatico(a, 2, flag, nullptr, 1);
  if (TMapa* arriba = Datos->Cjto_Mapas.Ultimo_Mapa(); arriba && arriba->Ruta.Compara_Sin_Mayusculas(fichero) == 0)
    return false;
  TCursorEspera espera;
  return Abre_Mapa(fichero, 2, true, 0, DString()) != nullptr;
}

bool TVisor_LurmaGPS_Comun::Abre_Mapa_Centro(int tipo) {
  TPuntoCoord centro;
  if (!Coordenadas_Centro(centro)) return false;
  return Elige_Mapa_Automatico(centro, 2, 1, nullptr, tipo);
}

bool TVisor_LurmaGPS_Comun::Abre_Mapa_Pantalla() {
  const TRectIG r = Interfaz_Vista->Retorna_Rect();
  TPuntoCoord a, b;
  // Both corners must convert to coordinates; a view without a usable projection ends here with no
  // map opened.
  if (!Interfaz_Vista->Pixel_a_Coord(TPuntoIG(r.left, r.top), a) ||
      !Interfaz_Vista->Pixel_a_Coord(TPuntoIG(r.right, r.bottom), b))
    return false;
  return Elige_Mapa_Rectangulo(a, b, 1);
}

bool TVisor_LurmaGPS_Comun::Abre_Mapa_Punto(const TPuntoIG& punto) {
  TPuntoCoord posicion;
  if (!Interfaz_Vista->Pixel_a_Coord(punto, posicion)) return false;
  DString ruta;
  if (!Elige_Mapa_Automatico(posicion, 2, 1, &ruta, 1)) return false;
  // Only a map that really opened is passed on as recent, unlike in Abre_Fichero.
  Anyade_Reciente_Shell(ruta);
  return true;
}

TVolGPS* TVisor_LurmaGPS_Comun::Anyadir_Vuelo_GPS(const DString& ruta, bool directo) {
  if (!Datos) return nullptr;
  // Declared outside the try block so that the handler can delete it; if the constructor threw it
  // is still null, and deleting null does nothing.
  TVolGPS* track = nullptr;
  try {
    track = new TVolGPS(&Datos->Vuelos);
    DString error;
    const bool bien = directo ? track->Lee(ruta, error, nullptr) != 0
                              : Carga_Elemento_Shell(nullptr, track, ruta, -1, true, 0);
    // A false from Anyade_Vuelo leaves the track with the caller, so one that is already open is
    // deleted here just like one that failed to load.
    if (!bien || !Anyade_Vuelo(track)) {
      delete track;
      return nullptr;
    }
    return track;
  } catch (...) {
    delete track;
    Datos->Muestra_Mensaje("Undef.Error in TVisor_LurmaGPS_Comun::Anyadir_Vuelo_GPS", Titulo_Error().Cadena(),
                           plat::kMbIconStop);
    return nullptr;
  }
}

bool TVisor_LurmaGPS_Comun::Anyade_Vuelo(TVolGPS* track) {
  if (!Datos || !track) return false;
  Antes_De_Guardar(track);
  {
    // Search and insertion share one lock, so two threads cannot both add the same file. The block
    // ends before the view is refitted, which keeps that work outside the lock.
    TBloqueo bloqueo(Datos->Cerrojo_Listas);
    if (Datos->Vuelos.Busca_Fichero(track->Ruta) >= 0) return false;
    Datos->Vuelos.Anyade(track);
  }
  Ajusta_Vista_Documento(true, 0);
  return true;
}

TBalizas* TVisor_LurmaGPS_Comun::Abre_Balizas(const DString& ruta) {
  if (!Datos) return nullptr;
  // With the setting off, the active waypoint element is reused and its contents are replaced;
  // with it on, each file becomes an element of its own.
  if (!Lee_Config_Entero("Balizas", "Multiples_WaypointFiles", 0)) {
    TBalizas* activo = Datos->Retorna_Balizas_Activas();
    if (!activo) return nullptr;
    // Refusing the save question stops here, before anything is emptied.
    if (activo->Modificado() && !Pregunta_Guardar_Elemento_Shell(nullptr, activo, true)) return nullptr;
    activo->Vacia();
    // A load that reports failure is still accepted if it left some waypoints in the element.
    if (!Carga_Elemento_Shell(nullptr, activo, ruta, -1, true, 0) && activo->Balizas.Numero() == 0) return nullptr;
    Ajusta_Vista_Documento(true, 0);
    return activo;
  }
  if (Datos->Ficheros_Balizas.Busca_Fichero(ruta) >= 0) return nullptr;
  auto* nuevo = new TBalizas(&Datos->Ficheros_Balizas);
  // Until Anyade_Balizas accepts the element it belongs to this function, so either failure
  // deletes it.
  if (!Carga_Elemento_Shell(nullptr, nuevo, ruta, -1, true, 0) || !Datos->Anyade_Balizas(nuevo)) {
    delete nuevo;
    return nullptr;
  }
  Ajusta_Vista_Documento(true, 0);
  return nuevo;
}

void TVisor_LurmaGPS_Comun::Abre_Reciente(int numero) {
  // Menu numbers run from 1 to 10 and list positions from 0, so number 3 reads entry 2.
  if (!Config_Global || numero < 1 || numero > 10) return;
  TFicherosRecientes& recientes = Config_Global->Ficheros_Recientes;
  if (!recientes.Existe(numero - 1)) return;
  // A copy is kept because Abre_Fichero reports to the recent files itself while the path is still
  // in use.
  const DString ruta = recientes.Entrada(numero - 1);
  Abre_Fichero(ruta, true);
  recientes.Sube(numero - 1);
}

bool TVisor_LurmaGPS_Comun::Pide_Y_Abre_Fichero(const DString& inicial) {
  DString ruta = inicial;
  if (ruta.Es_Vacia()) {
    const DString titulo = Idioma_Menu.Texto(138);
    if (!Dialogo_Fichero_Shell(42, ruta, 0, titulo.Cadena(), nullptr, nullptr, nullptr, Marca_Mapas_Repetidos,
                               Datos))
      return false;
  }
  // The result is not looked at: true means that a path was given or chosen, not that it opened.
  Abre_Fichero(ruta, true);
  return true;
}

bool TVisor_LurmaGPS_Comun::Abre_Lista_Ficheros(const VectorI<DString>& lista) {
  // The list need not start at index 0 and may have gaps, hence Base and Existe.
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i)
    if (lista.Existe(i)) Abre_Fichero(lista[i], true);
  return true;
}

bool TVisor_LurmaGPS_Comun::Abre_Conjunto(const DString& ruta, bool informa) {
  if (!Datos) return false;
  // These formats add their elements to the open document, while any other set replaces it.
  if (Extension_Es(ruta, "gpx") || Extension_Es(ruta, "kmz") || Extension_Es(ruta, "kml")) {
    auto contexto = std::make_shared<TContextoGPX>();
    contexto->Ruta = ruta;
    DString error, texto;
    Formatea_Seguro(texto, Idioma_GPS.Texto(82).Cadena(), "Opening %s", Ruta_Para_Usuario(ruta).Cadena());
    if (!Ejecuta_Proceso_Lento(Lee_GPX_KML_Lento, contexto, error, texto, Idioma_GPS.Texto(1))) {
      if (informa && !error.Es_Vacia()) Datos->Muestra_Mensaje(error.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
      return false;
    }
    VectorP<TElementoGPS>& elementos = contexto->Elementos;
    // The count is fixed before the loop removes anything, so the last element of a larger file is
    // not mistaken for a lone one.
    const int n = elementos.Numero();
    bool alguno = false;
    for (int i = 0; i < n; ++i) {
      TElementoGPS* e = elementos.Puntero(i);
      if (!e) continue;
      // A lone element can take the file's path as its own. Several cannot share one file, so they
      // are marked as new instead.
      if (n == 1)
        e->Ruta = ruta;
      else
        e->Flags |= FLAG_ELEM_NUEVO;
      // An accepted element now belongs to the document and must leave this list. The index steps
      // back because the next element moves into its place. With three accepted, i stays at 0 for
      // all of them, then the remaining passes find null and are skipped.
      if (Datos->Anyade_Elemento_Conjunto(e)) {
        elementos.Quita(e);
        --i;
        alguno = true;
      }
    }
    if (alguno) Ajusta_Vista_Documento(true, 0);
    return true;
  }
  // If closing is refused, the present document stays and the set is not read.
  if (!Cierra(false)) return false;
  TCjtoFicheros cjto;
  DString error;
  if (!Lee_Perfil(cjto, ruta, error)) {
    if (informa && !error.Es_Vacia()) Datos->Muestra_Mensaje(error.Cadena(), Titulo_Error().Cadena(), plat::kMbIconStop);
    return false;
  }
  return Abre_Objetos_Conjunto(cjto);
}

bool TVisor_LurmaGPS_Comun::Abre_Objetos_Conjunto(TCjtoFicheros& cjto) {
  // Only maps count towards the result; a track, waypoint file, DEM or route that fails does not
  // change it.
  bool todo = true;
  const int modo = cjto.Mapas.Numero() <= 1 ? 2 : 1;
  for (int i = 0; i < cjto.Mapas.Numero(); ++i)
    if (TFitxPerfil* m = cjto.Mapas.Puntero(i); m && !Abre_Mapa(m->Fichero, modo, true, 0, DString())) todo = false;
  for (int i = 0; i < cjto.Vuelos.Numero(); ++i)
    if (TStringNomFitx* v = cjto.Vuelos.Puntero(i); v && !v->Es_Vacia())
      Anyadir_Vuelo_GPS(En_Carpeta(*v, &TConfig::Directorios_Vuelos), false);
  // With the multiple files setting off, each file replaces the one before, so only the last one's
  // waypoints remain.
  for (int i = 0; i < cjto.Balizas.Numero(); ++i)
    if (TStringNomFitx* b = cjto.Balizas.Puntero(i); b && !b->Es_Vacia())
      Abre_Balizas(En_Carpeta(*b, &TConfig::Directorios_Balizas));
  for (int i = 0; i < cjto.Relieves.Numero(); ++i)
    if (TStringNomFitx* d = cjto.Relieves.Puntero(i); d && !d->Es_Vacia())
      Abre_Relieve(En_Carpeta(*d, &TConfig::Directorios_Relieves), true);
  // A route name without an extension is skipped.
  for (int i = 0; i < cjto.Rutas.Numero(); ++i)
    if (TStringNomFitx* r = cjto.Rutas.Puntero(i); r && !Extension(*r).Es_Vacia() && Datos)
      Datos->Abre_Ruta(En_Carpeta(*r, &TConfig::Directorios_Rutas));
  // The saved view is applied last because the openings above move the view as they go.
  if (cjto.Tiene_Vista) Interfaz_Vista->Ajusta_A_Rect(cjto.Rect_Vista, false);
  return todo;
}

bool TVisor_LurmaGPS_Comun::Abre_Relieves_Dialogo() {
  DString ruta;
  VectorP<DString> rutas(10, 10, true);
  const DString titulo = Idioma_Menu.Texto(62);
  if (!Dialogo_Fichero_Shell(14, ruta, 1, titulo.Cadena(), &rutas)) return false;
  // The first DEM that fails ends the loop; those opened before it stay open.
  for (int i = 0; i < rutas.Numero(); ++i)
    if (DString* r = rutas.Puntero(i); r && !Abre_Relieve(*r, true)) return false;
  return true;
}

void TVisor_LurmaGPS_Comun::Abre_Mapa_Indice(TChartIndex* entrada) {
  if (!entrada) return;
  const DString ruta = entrada->Ruta;
  if (Abre_Mapa(ruta, 2, true, 0, DString())) Anyade_Reciente_Shell(ruta);
}

TRelieve* TVisor_LurmaGPS_Comun::Abre_Relieve(const DString& ruta, bool informa) {
  if (!Datos) return nullptr;
  // The first try is silent and only the second may show a message, so a DEM that opens at either
  // try raises no error from the first.
  TRelieve* dem = Datos->Abre_Relieve(ruta, nullptr, false, DString());
  if (!dem) dem = Datos->Abre_Relieve(ruta, nullptr, informa, DString());
  return dem;
}
