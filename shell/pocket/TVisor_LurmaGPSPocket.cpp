// The application object: construction, the small overrides of the
// controller, the element side and the start-up work.
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

#include <cctype>
#include <sstream>
#include <string>

#include "app/documento/Procesos_Lentos.h"
#include "app/movil/TThreadPitidos.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "shell/dialogos/Dialogo_Directorio.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/dialogos/TForm_DialogUTM.h"
#include "shell/dialogos/TRecursosShell.h"
#include "terrain/TRelieve.h"
#include "tracks/TTrackRutaBase.h"

namespace {

DString Titulo() { return Idioma_GPS.Texto(1); }

// The build text whose letter or number goes into the low word of the version.
constexpr const char* kTextoCompilacion = "6.6.e";

// Unit kinds of the field catalogue that have editors of their own.
constexpr int32_t UNIDAD_POSICION = 18, UNIDAD_FICHEROS = 25, UNIDAD_CARPETA = 28;

// Adapter for the slow-process runner: contexto must be the TIndiceMapas that Lee_Mapas passes, as
// the cast checks nothing. The error text is left untouched; only the result tells of a failure.
bool Refresca_Indice(void* contexto, DString& /*error*/, TMonitorProc& monitor) {
  return static_cast<TIndiceMapas*>(contexto)->Actualiza_Indice(&monitor);
}

TTempsUTC Ahora_UTC() {
  TTempsUTC t;
  t.Ahora();
  return t;
}

// Posts the message, so the caller goes on before it is handled. Without a window system or a
// window nothing happens, which lets callers run before the windows exist.
void Envia(plat::Hwnd ventana, uint32_t mensaje) {
  if (plat::WindowSystem* ws = plat::window_system(); ws && ventana) ws->post(ventana, mensaje);
}

}  // namespace

// ---------------------------------------------------------------- the document's view requests

void TAplicacionPocket::Ajusta_Vista_Documento(int a, int b) {
  // The document reaches the view only through this small object; the call turns its plain
  // integers into the types the visor's own operation takes.
  visor_.Ajusta_Vista_Documento(a != 0, static_cast<uintptr_t>(b));
}
void TAplicacionPocket::Repinta_Vista() { visor_.Repinta_Vista(nullptr); }
bool TAplicacionPocket::Vista_Vacia() { return visor_.Vista_Vacia(); }
double TAplicacionPocket::Escala_Vista() { return visor_.Vista.Retorna_Escala(); }
double TAplicacionPocket::Factor_Zoom() { return visor_.Relacion_Escala(); }

// ---------------------------------------------------------------- life

TVisor_LurmaGPSPocket::TVisor_LurmaGPSPocket()
    : TVisor_LurmaGPS_Comun(&Vista), TElementoGPS(ELEMENTO_APLICACION, nullptr) {
  // The controller part was given the address of Vista before that member was built, so its
  // constructor may keep the pointer but must not use the view.
  Flags |= FLAG_ELEM_VISIBLE;
  Ruta = Titulo();
  // Gives the 30 s test of MsgTiempoReal a valid starting time before the first order comes.
  Hora_Ultima_Orden = Ahora_UTC();
  // The set of last open objects, placed in the program's folder; Inicio_Diferido opens it and
  // then deletes it.
  Fichero_Conjunto = "default.cjt";
  En_Directorio_Programa(Fichero_Conjunto);
}

// The members go in reverse order (label, address, overview bitmap, view),
// then the element part and the controller part. Timer 1 died with the map
// view window.
TVisor_LurmaGPSPocket::~TVisor_LurmaGPSPocket() {
  // The document's link is cleared only if it still points to this object, so that another
  // application object assigned meanwhile keeps its place.
  if (Datos_Pocket && Datos_Pocket->Aplicacion == &Aplicacion_Documento) Datos_Pocket->Aplicacion = nullptr;
}

// Unhooks the old document before taking the new one, so no document is left pointing here after
// it has been replaced. Null is accepted and leaves the visor without a document. Datos and
// Datos_Pocket are the same document seen through two types and must change together.
void TVisor_LurmaGPSPocket::Asigna_Datos(TDatos_LurmaGPS_Pocket* datos) {
  if (Datos_Pocket && Datos_Pocket->Aplicacion == &Aplicacion_Documento) Datos_Pocket->Aplicacion = nullptr;
  Datos_Pocket = datos;
  Datos = datos;
  if (datos) datos->Aplicacion = &Aplicacion_Documento;
}

// The handle is kept for the timer and the refresh messages, while the view gets the window
// itself.
void TVisor_LurmaGPSPocket::Asigna_Ventana(plat::Hwnd ventana) {
  hWnd_Vista = ventana;
  Vista.Asigna_Ventana_Vista(plat::window_pointer(ventana), this);
}

// ---------------------------------------------------------------- own operations

void TVisor_LurmaGPSPocket::Lee_Mapas() {
  if (!Datos || !Datos->Indice_Mapas) return;
  DString error;
  // Runs the refresh as a slow process with a progress title. The index is passed as a raw
  // pointer, so it must stay alive until this call returns.
  Ejecuta_Proceso_Lento_Ajeno(Refresca_Indice, Datos->Indice_Mapas.get(), error, DString("Reading maps"),
                              Titulo());
}

// Each change of mode forgets the marked point, even when the same mode is set again. Only
// LAPIZ_MARCA goes on to change the view: scrolling mode, no perspective, and a repaint.
void TVisor_LurmaGPSPocket::Modo_Marca(int modo) {
  Modo_Lapiz = modo;
  Punto_Marcado = TPuntoCoord();
  if (modo != LAPIZ_MARCA) return;
  Vista.modo = TZoomScrolls::MODO_DESPLAZA;
  Vista.perspectiva = 0;
  Vista.rotacion = 0.01;
  Vista.Zoom(1.0, nullptr);
  Repinta_Vista();
  Refresca_Ventana();
}

void TVisor_LurmaGPSPocket::Retorna_Palabra_Version(uint32_t& version, uint32_t& extra) {
  // The high word is the program's version; the low word comes from what follows the second point
  // of the build text. For "6.6.e" the loop below stops at "e", whose code 101 is added, so the
  // low word is 0x0065.
  version = static_cast<uint32_t>(Retorna_Version_Programa()) << 16;
  const char* p = kTextoCompilacion;
  for (int puntos = 0; *p && puntos < 2; ++p)
    if (*p == '.') ++puntos;
  // Release candidates are tested first, since "rc3" would otherwise count as the plain letter
  // "r". It adds the code of the digit plus 80: 51 + 80 = 131. Only one digit is read.
  if (p[0] == 'r' && p[1] == 'c' && std::isdigit(static_cast<unsigned char>(p[2]))) {
    version += static_cast<uint32_t>(p[2]) + 80;
  } else if (std::isdigit(static_cast<unsigned char>(p[0]))) {
    uint32_t n = 0;
    // A number goes into the high byte of the low word: "6.6.12" would add 12 << 8 = 0x0C00. It
    // must stay below 256, or it would run into the version word.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) n = n * 10 + static_cast<uint32_t>(*p - '0');
    version += n << 8;
  } else if (*p) {
    version += static_cast<unsigned char>(*p);
  }
  extra = 0x10000000;
}

// Stops channel 0 and releases the screen light held by the screen saver object. It needs no
// document for the light or the repaint, and the wait cursor lasts until the method returns.
void TVisor_LurmaGPSPocket::Para_Moving_Map_Pocket() {
  TCursorEspera espera;
  Ahorro_Pantalla.Libera_Luz();
  if (Datos) Datos->Desactiva_Canal(0, 0);
  Repinta_Vista(nullptr);
}

// The flag and the time must be set together: MsgTiempoReal clears the flag by comparing this time
// with the clock.
void TVisor_LurmaGPSPocket::Marca_Actividad() {
  Actividad_Reciente = true;
  Hora_Ultima_Orden = Ahora_UTC();
}

void Ficheros_Linea(const DString& linea, Vector<DString>& ficheros) {
  // The whole line is tried first. Splitting joins words with a single blank, so a name with two
  // blanks in a row can be found only here.
  if (Existe_Fichero(linea)) {
    ficheros.Inserta(linea);
    return;
  }
  std::string actual;
  auto anyade = [&] {
    ficheros.Inserta(DString(actual.c_str()));
    actual.clear();
  };
  // Words are added until the run names an existing file. With "my track.trk" and "b.wpt" on disk,
  // "my" alone is not found, "my track.trk" is taken, and the search starts afresh at "b.wpt". The
  // shortest run wins: if a file "my" also existed, it would be taken first.
  std::istringstream palabras(linea.Cadena());
  for (std::string palabra; palabras >> palabra;) {
    if (!actual.empty()) actual += ' ';
    actual += palabra;
    if (Existe_Fichero(DString(actual.c_str()))) anyade();
  }
  if (!actual.empty()) anyade();
}

// Start-up work left until the windows exist: opens the files named on the command line or else
// the last set, and only then lets live data in.
void TVisor_LurmaGPSPocket::Inicio_Diferido(const char16_t* linea) {
  bool abierto = false;
  // The arguments arrive joined by blanks: each run of words that names an
  // existing file is one file, so several files open in turn and a name
  // with blanks stays whole; what is left over is opened as it stands (and
  // told when it is missing). A line beginning with '/' is one of the
  // program's options, unless it begins with an existing file or is a path
  // too long for the system (opening then refuses it in words): here every
  // absolute path begins with '/'.
  const DString texto(linea ? linea : u"");
  Vector<DString> ficheros(4, 4);
  if (!texto.Es_Vacia()) Ficheros_Linea(texto, ficheros);
  const bool ruta = !texto.Es_Vacia() && texto[0] == '/' &&
                    (Existe_Fichero(ficheros.Numero() > 0 ? ficheros[0] : texto) ||
                     plat::path_fits(Texto_A_UTF8(texto.Cadena())) != 0);
  // A line that begins with '/' and is not a path is left alone here, so abierto stays false and
  // the last set may still be opened below.
  if (ficheros.Numero() > 0 && (texto[0] != '/' || ruta)) {
    for (int i = 0; i < ficheros.Numero(); ++i) Abre_Fichero(ficheros[i], false);
    abierto = true;
    Refresca_Ventana();
  }
  if (!abierto && Config_Global && Config_Global->Windows_Cargar_Ultimos_Objetos.Valor()) {
    Abre_Conjunto(Fichero_Conjunto, false);
    // The set is used once: it goes after being opened, so a later start does not load it again
    // unless it has been written anew.
    Borra_Fichero(Fichero_Conjunto);
    Refresca_Ventana();
  }
  // Sentences are accepted only after the files are open, and the moving map, which activates
  // channel 0, starts last.
  Acepta_Sentencias = true;
  if (Config_Global && Config_Global->Puertos.Com_ActivateMovingMap_at_Start.Valor()) Inicia_Moving_Map();
}

// ---------------------------------------------------------------- the controller's operations

bool TVisor_LurmaGPSPocket::Cierra_Elemento(TElementoGPS* elemento) {
  if (!elemento || !Datos) return false;
  // Selection, edit and fleet references are dropped before the element leaves its list, so none
  // of them can outlive it. This happens even when the element is then found in no list and the
  // result is false.
  if (Elemento_Seleccionado == elemento) Elemento_Seleccionado = nullptr;
  if (Elemento_Editado == elemento) Elemento_Editado = nullptr;
  Datos->Flota.Quita_Referencias(elemento);
  bool hallado = false;

  if (elemento->Tipo == ELEMENTO_TRACK) {
    // The track list is searched and changed under Cerrojo_Listas; the lock ends with this block,
    // before the view is adjusted.
    TBloqueo b(Datos->Cerrojo_Listas);
    VectorP<TElementoGPS>& tracks = Datos->Vuelos.Tracks;
    for (int i = 0; i < tracks.Numero() && !hallado; ++i)
      if (tracks.Puntero(i) == elemento) {
        tracks.Borra_Elem(i);
        hallado = true;
      }
  }
  // hallado is tested before elemento->Tipo here and below, because an element already removed may
  // no longer exist and must not be read. A waypoint is looked for in the waypoint files first;
  // only if none holds it does the search go on to the routes.
  if (!hallado && elemento->Tipo == ELEMENTO_BALIZA) {
    VectorP<TBalizas>& ficheros = Datos->Ficheros_Balizas.Ficheros;
    for (int f = 0; f < ficheros.Numero() && !hallado; ++f) {
      TBalizas* fichero = ficheros.Puntero(f);
      if (!fichero) continue;
      for (int i = 0; i < fichero->Numero() && !hallado; ++i)
        if (fichero->Balizas.Puntero(i) == elemento) {
          fichero->Balizas.Borra_Elem(i);
          // The file lost a point, so it is marked as modified; removing a whole file, further
          // down, marks nothing.
          fichero->Marca_Modificado();
          hallado = true;
        }
    }
  }
  // Any element may be a point of a route: routes in order, each from its
  // last point down.
  VectorP<TElementoGPS>& rutas = Datos->Rutas.Rutas;
  for (int r = 0; r < rutas.Numero() && !hallado; ++r) {
    auto* ruta = dynamic_cast<TTrackRutaBase*>(rutas.Puntero(r));
    if (!ruta) continue;
    // A route may keep its points in another object. The point is then removed there, but it is
    // the route that gets marked as modified.
    TBalizasBase& puntos = ruta->Duenyo_Puntos ? *ruta->Duenyo_Puntos : *ruta;
    // Only one occurrence goes: in a route A, B, A, closing A removes the last point and leaves A,
    // B.
    for (int i = puntos.Numero() - 1; i >= 0 && !hallado; --i) {
      if (puntos.Balizas.Puntero(i) != elemento) continue;
      puntos.Balizas.Borra_Elem(i);
      ruta->Marca_Modificado();
      // Keeps the edit index in range when the point removed is at or before it: with index 4,
      // removing point 2 gives 1, and removing point 0 gives -1. A point after the index leaves it
      // as it was.
      if (Elemento_Editado == ruta && i <= Indice_Edicion) Indice_Edicion = i - 1;
      hallado = true;
    }
  }
  if (!hallado && elemento->Tipo == ELEMENTO_BALIZAS) {
    VectorP<TBalizas>& ficheros = Datos->Ficheros_Balizas.Ficheros;
    for (int f = 0; f < ficheros.Numero() && !hallado; ++f)
      if (ficheros.Puntero(f) == elemento) {
        ficheros.Borra_Elem(f);
        hallado = true;
      }
  }
  if (!hallado && elemento->Tipo == ELEMENTO_RUTA) {
    for (int r = 0; r < rutas.Numero() && !hallado; ++r)
      if (rutas.Puntero(r) == elemento) {
        rutas.Borra_Elem(r);
        hallado = true;
      }
  }
  if (!hallado && elemento->Tipo == ELEMENTO_RELIEVE) {
    TRelieves& relieves = Datos->Relieves;
    for (int i = 0; i < relieves.Num_Relieves() && !hallado; ++i)
      if (relieves.Relieve(i) == elemento) {
        relieves.Quita_Relieve(i);
        // The drawing list belongs to the map set and not to the reliefs, so it has to be brought
        // up to date separately.
        Datos->Cjto_Mapas.Actualiza_Lista_Dibujo();
        hallado = true;
      }
  }
  if (!hallado && elemento->Tipo == ELEMENTO_MAPA) {
    // Here the map set does the closing, and its answer decides the result; an element that is no
    // map of the set counts as not found.
    if (TMapa* mapa = Datos->Cjto_Mapas.Busca_Mapa(elemento)) hallado = Datos->Cjto_Mapas.Cierra_Mapa(mapa, false);
  }
  if (hallado) Ajusta_Vista_Documento(false, 0);
  return hallado;
}

// The panel refresh is posted even when no box is shown. The flag allows one box at a time:
// messages still run while it is open, and an error that comes in then is dropped and not stacked
// on top.
void TVisor_LurmaGPSPocket::Muestra_Error(const char* texto) {
  if (Datos_Pocket) Envia(Datos_Pocket->Ventana_Principal, MSG_REFRESCA_PANEL);
  if (Error_Abierto || !Datos) return;
  Error_Abierto = true;
  Datos->Muestra_Mensaje(texto ? texto : "", Titulo().Cadena(), plat::kMbIconStop);
  Error_Abierto = false;
}

void TVisor_LurmaGPSPocket::GPS_Desconectado() {
  // The moving map stops before the question, and also when a second disconnection arrives while
  // the question is still open; only the question is not repeated.
  Para_Moving_Map_Pocket();
  if (Preguntando_Desconexion || !Datos) return;
  Preguntando_Desconexion = true;
  DString sonido = "symbols\\sounds\\current\\GpsDsc.wav";
  En_Directorio_Programa(sonido);
  Pitidos().Reproduce(sonido, false);
  const int respuesta = Datos->Muestra_Mensaje(Idioma_Movingmap.Texto(131).Cadena(), Titulo().Cadena(),
                                               plat::kMbYesNo | plat::kMbIconStop);
  // Cleared before the restart, so that a new disconnection during Inicia_Moving_Map can ask
  // again.
  Preguntando_Desconexion = false;
  if (respuesta == plat::kIdYes) Inicia_Moving_Map();
}

void TVisor_LurmaGPSPocket::Muestra_Aviso(TElementoGPS* /*elemento*/, const char* texto, uint32_t, uint32_t) {
  // The display is left to a hook; without one, or without text, the notice is ignored.
  if (Ganchos.Muestra_Foto && texto) Ganchos.Muestra_Foto(*this, texto);
}

bool TVisor_LurmaGPSPocket::Propiedades_Elemento(TElementoGPS* elemento) {
  Dialogo_Propiedades_Elemento(elemento, this);
  // The dialog may have changed how the element looks, so the view is repainted whatever the user
  // chose.
  Repinta_Vista();
  return true;
}

bool TVisor_LurmaGPSPocket::Inicia_Timer() {
  // A running timer is left as it is, so repeated calls do not disturb its pace. The result is
  // true in every case: Timer_Activo tells whether the timer runs, and while it is 0 the next call
  // tries again.
  if (Timer_Activo == 0) {
    plat::WindowSystem* ws = plat::window_system();
    if (ws && ws->set_timer(hWnd_Vista, TIMER_SIMULACION, PERIODO_TIMER_SIMULACION)) {
      Timer_Activo = TIMER_SIMULACION;
      // The first tick measures its elapsed time from here and not from an earlier run.
      Tick_Anterior = plat::clock().tick_ms();
    }
  }
  return true;
}

// Works as a switch: if the fleet already has activity, the call stops the moving map and does not
// start it. In any simulation state other than SIM_INCLINANDO or SIM_PARADA it does nothing.
void TVisor_LurmaGPSPocket::Inicia_Moving_Map() {
  const int estado = Estado_Simulacion();
  if ((estado != SIM_INCLINANDO && estado != SIM_PARADA) || !Datos) return;
  if (Datos->Flota.Hay_Actividad()) {
    Para_Moving_Map_Pocket();
    return;
  }
  Datos->Activa_Canal(0, true, 0, false, 0);
  Repinta_Vista(nullptr);
  Refresca_Ventana();
  // Animating between fixes needs the periodic timer, so it is started only when the setting asks
  // for it.
  if (Config_Global && Config_Global->TiempoReal_Animate_Extrapolating.Valor() != 0) {
    Animar_Extrapolacion = true;
    Inicia_Timer();
  }
}

// True means that the field was dealt with here, even if the user cancelled the dialog; false
// means that it has no editor of its own.
bool TVisor_LurmaGPSPocket::Edita_Campo(TElementoGPS* elemento, int32_t campo) {
  // Comes before the null test because this field needs no element.
  if (campo == 2901) {
    if (Datos) Datos->Muestra_Identificacion();
    return true;
  }
  if (!elemento) return false;
  const int32_t unidad = elemento->Unidad_Campo(campo);
  if (unidad == UNIDAD_CARPETA) {
    if (!Config_Global) return true;
    TDirectoriosMapas& carpetas = Config_Global->Directorios_Mapas;
    // Nine fields stand for entries 0 to 8 of the map folders. With two folders stored, 2912 edits
    // entry 1, while 2913 and each later field have none and append a new folder, which becomes
    // entry 2 whichever field was chosen.
    if (campo >= 2911 && campo <= 2919) {
      const int entrada = campo - 2911;
      const bool existe = entrada < carpetas.Numero();
      DString carpeta = existe ? carpetas[entrada] : DString("");
      if (Dialogo_Directorio(existe ? Idioma_Opciones.Texto(11) : DString(""), carpeta)) {
        if (existe)
          carpetas[entrada] = carpeta;
        else
          carpetas.Inserta(carpeta);
        carpetas.Guarda();
      }
    } else {
      // Any other folder field edits the folder of the flights.
      DString carpeta = Config_Global->Directorios_Vuelos.Valor();
      if (Dialogo_Directorio(Idioma_Opciones.Texto(99), carpeta)) {
        Config_Global->Directorios_Vuelos.Asigna(carpeta);
        carpetas.Guarda();
      }
    }
    return true;
  }
  if (unidad == UNIDAD_FICHEROS) {
    Dialogo_Ficheros_Elemento(elemento, this);
    return true;
  }
  if (unidad == UNIDAD_POSICION) {
    // The dialog works on the element's own position, not on a copy. An element without one shows
    // no dialog, but the field still counts as handled.
    if (TPuntoCoord* posicion = elemento->Posicion()) Dialogo_Coordenadas(*posicion);
    return true;
  }
  return false;
}

int TVisor_LurmaGPSPocket::MsgTiempoReal(int tipo, intptr_t datos) {
  // Recent activity ends more than 30 s after the last order. It is checked only when a real-time
  // message arrives, so without messages the flag can stay set for longer.
  if (Actividad_Reciente && (Ahora_UTC() - Hora_Ultima_Orden).segundos > 30.0) Actividad_Reciente = false;
  return TVisor_LurmaGPS_Comun::MsgTiempoReal(tipo, datos);
}

// Only posts a request, so the view is refreshed later, when its window handles the message.
void TVisor_LurmaGPSPocket::Refresca_Ventana() { Envia(hWnd_Vista, MSG_REFRESCA_VISTA); }

// In the foreground means that no dialog has taken the place of the main window as the current
// dialog window; before the main window is known, the map view window stands in for it.
bool TVisor_LurmaGPSPocket::En_Primer_Plano() {
  const plat::Hwnd principal = Datos_Pocket ? Datos_Pocket->Ventana_Principal : 0;
  return Ventana_Dialogo_Actual == (principal ? principal : hWnd_Vista);
}

// ---------------------------------------------------------------- the element side

int TVisor_LurmaGPSPocket::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) {
  valor.texto = "";
  // Only field 831, the memory taken by the map index, is answered here; for others the text is
  // left empty and the result is 0.
  if (campo != 831) return 0;
  const int64_t bytes = Datos && Datos->Indice_Mapas ? Datos->Indice_Mapas->Memoria_Indice() : 0;
  // Kilobytes of 1000 bytes: 2500000 bytes give 2500. Without an index the value is 0.
  valor.valor = static_cast<double>(bytes) / 1000.0;
  valor.texto += valor.valor;
  valor.texto += " kB";
  return 1;
}

void TVisor_LurmaGPSPocket::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  if (!Datos) return;
  // These are addresses of the document's own members, so whoever receives the list must not
  // delete them, nor use them once the document is gone.
  hijos.Anyade(&Datos->Cjto_Mapas);
  hijos.Anyade(&Datos->Vuelos);
  hijos.Anyade(&Datos->Ficheros_Balizas);
  hijos.Anyade(&Datos->Rutas);
}

int TVisor_LurmaGPSPocket::Icono(int& icono, DString& nombre) {
  // The application element has no icon: -1, an empty name and the result 0 say so.
  icono = -1;
  nombre = "";
  return 0;
}

void TVisor_LurmaGPSPocket::Nombre(DString& texto, int64_t) { texto = Titulo(); }
