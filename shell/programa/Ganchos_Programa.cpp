/*
 * Connects the lower libraries to the parts of the program above them, through setters that each
 * hold one function or one group of functions. Instala_Ganchos_Programa sets those that need no
 * window; Instala_Ganchos_Ventanas adds those bound to the application object and its document,
 * and Quita_Ganchos_Ventanas withdraws the one that holds the document. A table lists the setters
 * with their library, their installer, the state expected and a probe that reads the present
 * state. Ganchos_Sin_Instalar runs the probes and returns the names that do not match. Some rows
 * are filled by WinMain, by constructors or by the main window, so a check made before those have
 * run reports them as missing.
 */
#include "shell/programa/Ganchos_Programa.h"

#include <type_traits>

#include "app/documento/Arranque_Documento.h"
#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Procesos_Lentos.h"
#include "app/documento/Servicios_Documento.h"
#include "app/documento/Servicios_Shell.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/Servicios_Navegacion.h"
#include "app/movil/TControlFlota.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "app/movil/TLectorTiempoReal.h"
#include "app/movil/TThreadTiempoReal.h"
#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/ajustes/TDirectoriosMapas.h"
#include "base/comprimidos/Enlace_Zlib.h"
#include "base/core/Registro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Balizas_PlugIn.h"
#include "elements/Campos.h"
#include "elements/Catalogo_Campos.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/Reporta_Error.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TElementoGPS.h"
#include "geodesy/Enlace_Proyecciones.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TProyeccion.h"
#include "gps/TDialogoTransferencia.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/garmin/TProtocoloGarmin.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "gps/tracking/TThreadEnvioPuntosMLP.h"
#include "graphics/IDC_VidavaVOR.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/Texto_IG.h"
#include "graphics/values/TFontIG.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/motor/TVisorPlugInRasters.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/menus.h"
#include "platform/dialogs/ui.h"
#include "platform/files/shell_open.h"
#include "platform/sound/sound.h"
#include "platform/windows/draw.h"
#include "platform/windows/windows.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/paneles/Celdas_Seguimiento.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/paneles/TFrameCenterThermals.h"
#include "shell/paneles/TMenuTactil.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/pocket/Visor_Fotos.h"
#include "terrain/TRelieves.h"
#include "terrain/Tdem.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TRuta.h"

// A plain function, so that its address can be handed to the base library, which then needs to
// know nothing of the viewer class that holds the number.
int Version_Programa() { return TVisor_LurmaGPSPocket::VERSION_PROGRAMA; }

// Covers only part of the table: the rows that name WinMain, a constructor, TListaProtocolos,
// TListaProyecciones or the main window are set elsewhere. A new hook needs both its installation
// and a row in kTabla, or the start-up check cannot notice when it is absent.
void Instala_Ganchos_Programa() {
  Instala_Fuentes_Plataforma();
  Instala_Reconoce_Nombre();
  Instala_Catalogo_Campos();
  Instala_Biblioteca_Simbolos();
  Instala_Lector_Imagenes_Raster();
  // File kinds, routes, GPX, plug-in waypoints, vector maps, the DEM list,
  // device texts, the real-time reader and the sound player.
  Instala_Piezas_Documento();
  // Fills two rows of the table in two libraries: the command texts in lurma_base and the state of
  // menu commands in lurma_shell.
  Instala_Catalogo_Comandos();
  Pon_Funcion_Version_Programa(&Version_Programa);
  // Three rows depend on this call: the slow-process runner of the maps, the job runner of the
  // plug-ins and the progress dialog of the application library.
  Instala_Procesos_Lentos();
  // The question channel, load and save dialogs, file dialog, recent files
  // and the text prompt.
  Instala_Servicios_Shell();
  Pon_Abre_Fichero_Asociado(&Abre_Fichero_Asociado_Aplicacion);
  Instala_Dialogo_Color();
  // The GPS transfers' window, track-name question and position dialog.
  Instala_Dialogos_GPS();
  Instala_Enviador_MLP();
  // Also brings in the painter of the moving object's circle, which has a row of its own in the
  // table.
  Instala_Celdas_Seguimiento();
  // The sound output's fall-back to silence goes into the program's log.
  plat::set_sound_notice_hook([](const std::string& texto) { Registra_Global(texto.c_str()); });
}

void Instala_Ganchos_Ventanas(TVentanaPrincipal& ventana) {
  // Without an application object there is nothing to bind to, so no hook is set and the check
  // later lists Pon_Satelites_Transferencia as missing.
  if (!ventana.Aplicacion) return;
  Instala_Visor_Fotos(*ventana.Aplicacion);
  Instala_Formularios_Lista(*ventana.Aplicacion);
  // This hook is kept outside the window yet refers to its document, so Quita_Ganchos_Ventanas has
  // to run before the document is deleted. After that the hook is empty and its row counts as not
  // installed.
  Instala_Satelites_Transferencia(ventana.Aplicacion->Datos);
}

// The hooks that hold the window's document go with it.
void Quita_Ganchos_Ventanas() { Pon_Satelites_Transferencia(TSatelitesTransferencia()); }

namespace {

template <typename T>
bool Lleno(const T& valor) {
  // Serves function pointers and std::function, which are false when empty. A group of hooks has
  // no such conversion and needs an overload of its own, like those below; a plain function is
  // preferred over the template when both fit.
  return static_cast<bool>(valor);
}
bool Lleno(const TGanchosShell& g) {
  // A group counts as installed only when all six members are set. With five of them filled the
  // row is still reported, because the sixth call would find nothing behind it.
  return g.Pregunta && g.Carga_Elemento && g.Guarda_Elemento && g.Dialogo_Fichero && g.Anyade_Reciente && g.Pide_Texto;
}
bool Lleno(const TPintorEstado& p) { return p.Pinta_Estado_GPS && p.Pinta_Texto_Estado; }
bool Lleno(const TCaminosRuta& c) { return c.Tramo && c.Camino; }
bool Lleno(const TSatelitesTransferencia& s) { return s.Abre && s.Envia; }
bool Lleno(const TServiciosMovil& s) {
  // Here one member is enough, unlike the groups above: the row's normal state is empty, and a
  // single replaced service already means that it was changed.
  return s.Calcula_Navegacion || s.Aplica_Comando_Campo || s.Marca_Casa || s.Retorna_Val_Campo || s.Pinta;
}

// What a setter holds, read by putting the default in its place and
// putting the value back (only at start-up checks: a reader on another
// thread could see the default in between).
template <auto Pon>
bool Puesto() {
  using T = std::decay_t<decltype(Pon({}))>;
  // The setters return what they held before, so storing an empty value is also the way to read
  // the current one. The type comes from that return value inside decltype, which makes no call.
  T actual = Pon(T{});
  // Passed as a copy and not moved, since the next line still has to look at it. Leaving this call
  // out would uninstall each hook that the check touches.
  Pon(actual);
  return Lleno(actual);
}

bool Puesto_Gdi() {
  // Null brings back the library's own drawing object and returns the current one. The second call
  // restores the current one and returns whatever null had left in place. If both pointers are
  // equal, nothing but the default was there.
  plat::Gdi* g = plat::set_gdi(nullptr);
  plat::Gdi* propia = plat::set_gdi(g);
  return g != propia;
}
// The headless interface is the default, so any other object at that address means that the
// windowed one, or a replacement, was set.
bool Puesto_Ui() { return &plat::ui() != &plat::headless_ui(); }
bool Puesto_Ventanas() { return plat::window_system() != nullptr; }
// Reads the global record directly, so nothing is swapped and there is nothing to restore.
bool Puesto_Manejador_Errores() { return Reporte_Error_Global().funcion != nullptr; }
bool Puesto_Perfil_Terreno() {
  VectorP<TPuntoCoord> puntos;
  // Asks for a real profile between two default points and takes the result as the answer: true
  // means that something behind the hook replied. The points collected are dropped.
  return Perfil_Terreno(TPuntoCoord(), TPuntoCoord(), puntos, 1.0);
}
// The display saving's default is a function of its own, so only the
// idle-timer reset (nothing by default) is read.
bool Puesto_Ganchos_Ciclo() {
  // The whole group is swapped out and put back, although only one member is looked at.
  const TGanchosCiclo g = Pon_Ganchos_Ciclo(TGanchosCiclo());
  Pon_Ganchos_Ciclo(g);
  return g.Reinicia_Inactividad != nullptr;
}
// Its default is the transfer dialogs' question.
bool Puesto_Nombre_Track() {
  // An empty test would not do here, because the default is itself a function. The default is put
  // in, the pointer it displaced is compared with it, and that pointer is put back.
  const TFuncionNombreTrack actual = Pon_Funcion_Nombre_Track(&Pide_Nombre_Track);
  Pon_Funcion_Nombre_Track(actual);
  return actual != &Pide_Nombre_Track;
}

constexpr TModoGancho I = TModoGancho::Instalado;
constexpr TModoGancho D = TModoGancho::Defecto;

// By library, from the bottom up.
const std::vector<TGanchoPrograma> kTabla = {
    {"plat::set_ui", "lurma_platform", "WinMain (the windowed interface)", I, Puesto_Ui},
    {"plat::set_gdi", "lurma_platform", "TEnlaceVentanas in WinMain", I, Puesto_Gdi},
    {"plat::set_window_system", "lurma_platform", "TEnlaceVentanas in WinMain", I, Puesto_Ventanas},
    {"plat::set_sound_notice_hook", "lurma_platform", "Instala_Ganchos_Programa (into the program's log)", I,
     Puesto<plat::set_sound_notice_hook>},
    {"plat::set_shell_launcher", "lurma_platform", "default: spawns the desktop's opener", D,
     Puesto<plat::set_shell_launcher>},
    {"plat::set_dialog_open_hook", "lurma_platform", "default: nobody watches dialogs open (tests do)", D,
     Puesto<plat::set_dialog_open_hook>},
    {"plat::set_popup_open_hook", "lurma_platform", "default: nobody watches menus open (tests do)", D,
     Puesto<plat::set_popup_open_hook>},
    {"Pon_Existe_DLL_Zlib", "lurma_base", "default: zlib is linked in, always there", D, Puesto<Pon_Existe_DLL_Zlib>},
    {"Pon_Funcion_Nombre_Protocolo", "lurma_base", "TListaProtocolos::Crea_Lista_Protocolos", I,
     Puesto<Pon_Funcion_Nombre_Protocolo>},
    {"Pon_Funcion_Tarjetas", "lurma_base", "TEnlaceVentanas in WinMain", I, Puesto<Pon_Funcion_Tarjetas>},
    {"Pon_Lector_Num_Idioma", "lurma_base", "default: the configuration object (tests replace it)", D,
     Puesto<Pon_Lector_Num_Idioma>},
    {"Pon_Funcion_Texto_Comando", "lurma_base", "Instala_Catalogo_Comandos", I, Puesto<Pon_Funcion_Texto_Comando>},
    {"Pon_Funcion_Version_Programa", "lurma_base", "Instala_Ganchos_Programa", I,
     Puesto<Pon_Funcion_Version_Programa>},
    {"Pon_Fabrica_Fonts", "lurma_graphics_values", "Instala_Fuentes_Plataforma", I, Puesto<Pon_Fabrica_Fonts>},
    {"Pon_Enlace_Proyecciones", "lurma_geodesy", "TListaProyecciones::Carga", I, Puesto<Pon_Enlace_Proyecciones>},
    {"Pon_Reconoce_Nombre", "lurma_geodesy", "Instala_Reconoce_Nombre", I, Puesto<Pon_Reconoce_Nombre>},
    {"Pon_Servicios_Vista", "lurma_graphics", "TEnlaceVentanas in WinMain", I, Puesto<Pon_Servicios_Vista>},
    {"Pon_Catalogo_Campos", "lurma_graphics", "Instala_Catalogo_Campos", I, Puesto<Pon_Catalogo_Campos>},
    {"Pon_Lector_Balizas_PlugIn", "lurma_elements", "Instala_Lector_Balizas_PlugIn (Instala_Piezas_Documento)", I,
     Puesto<Pon_Lector_Balizas_PlugIn>},
    {"Pon_Escalas_Vista", "lurma_elements", "the application's constructor (TVisor_LurmaGPS_Comun)", I,
     Puesto<Pon_Escalas_Vista>},
    {"Pon_Busca_Simbolo_Campo", "lurma_elements", "Instala_Biblioteca_Simbolos", I, Puesto<Pon_Busca_Simbolo_Campo>},
    {"Pon_Piezas_GPX_Tracks", "lurma_elements", "Instala_GPX_Tracks (Instala_Piezas_Documento)", I,
     Puesto<Pon_Piezas_GPX_Tracks>},
    {"Pon_Manejador_Errores", "lurma_elements", "default: a report goes no further, the caller carries on", D,
     Puesto_Manejador_Errores},
    {"Pon_Tipo_Elemento_Fichero", "lurma_elements", "Instala_Tipos_Fichero (Instala_Piezas_Documento)", I,
     Puesto<Pon_Tipo_Elemento_Fichero>},
    {"Pon_Ejecutor_Proceso_Lento", "lurma_maps", "Instala_Procesos_Lentos", I, Puesto<Pon_Ejecutor_Proceso_Lento>},
    {"Pon_Creador_Vectorial", "lurma_maps", "Instala_Piezas_Vectoriales (Instala_Piezas_Documento)", I,
     Puesto<Pon_Creador_Vectorial>},
    {"Pon_Creador_Relieve_Mapa", "lurma_maps", "Instala_Piezas_Relieve (Instala_Piezas_Documento)", I,
     Puesto<Pon_Creador_Relieve_Mapa>},
    {"Pon_Lector_Imagenes", "lurma_plugins", "Instala_Lector_Imagenes_Raster", I, Puesto<Pon_Lector_Imagenes>},
    {"Pon_Ejecutor_Trabajos", "lurma_plugins", "Instala_Procesos_Lentos", I,
     Puesto<Pon_Ejecutor_Trabajos>},
    {"Pon_Carpetas_Recordadas", "lurma_plugins", "the document's constructor (TDatos_LurmaGPS)", I,
     Puesto<Pon_Carpetas_Recordadas>},
    {"Pon_Estilo_De_Capa", "lurma_tracks", "Instala_Piezas_Vectoriales (Instala_Piezas_Documento)", I,
     Puesto<Pon_Estilo_De_Capa>},
    {"Pon_Texto_Tramo", "lurma_tracks", "Instala_Piezas_Documento", I, Puesto<Pon_Texto_Tramo>},
    {"Pon_Vista_Transferencia", "lurma_gps", "Instala_Dialogos_GPS", I,
     Puesto<Pon_Vista_Transferencia>},
    {"Pon_Pregunta_Nombre_Track", "lurma_gps", "Instala_Dialogos_GPS", I,
     Puesto<Pon_Pregunta_Nombre_Track>},
    {"Pon_Edita_Posicion", "lurma_gps", "Instala_Dialogos_GPS", I,
     Puesto<Pon_Edita_Posicion>},
    {"Pon_Espera_Puerto", "lurma_gps", "default: plat::sleep_ms (tests watch the pauses)", D,
     Puesto<Pon_Espera_Puerto>},
    {"Pon_Funcion_Nombre_Track", "lurma_gps", "default: Pide_Nombre_Track of the transfer dialogs", D,
     Puesto_Nombre_Track},
    {"Pon_Creador_Enviador", "lurma_gps", "Instala_Enviador_MLP", I, Puesto<Pon_Creador_Enviador>},
    {"Pon_Creador_Relieves", "lurma_terrain", "default: a TRelieve (tests replace it)", D,
     Puesto<Pon_Creador_Relieves>},
    {"Pon_Creador_Imagen_Dem", "lurma_terrain", "Instala_Piezas_Relieve (Instala_Piezas_Documento)", I,
     Puesto<Pon_Creador_Imagen_Dem>},
    {"Pon_Lector_Navegacion_Movil", "lurma_app", "default: the moving object's own state (tests replace it)", D,
     Puesto<Pon_Lector_Navegacion_Movil>},
    {"Pon_Ganchos_Shell", "lurma_app", "Instala_Servicios_Shell", I, Puesto<Pon_Ganchos_Shell>},
    {"Pon_Dialogo_Proceso_Lento", "lurma_app", "Instala_Procesos_Lentos", I, Puesto<Pon_Dialogo_Proceso_Lento>},
    {"Pon_Servicios_Documento", "lurma_app", "Instala_Servicios_Shell", I, Puesto<Pon_Servicios_Documento>},
    {"Pon_Reproductor_Sonidos", "lurma_app", "Instala_Piezas_Documento", I, Puesto<Pon_Reproductor_Sonidos>},
    {"Pon_Perfil_Terreno", "lurma_app", "the document's constructor (TDatos_LurmaGPS)", I,
     Puesto_Perfil_Terreno},
    {"Pon_Pintor_Estado", "lurma_app", "Instala_Celdas_Seguimiento", I, Puesto<Pon_Pintor_Estado>},
    {"Pon_Servicios_Movil", "lurma_app", "default: the moving object's own work (tests replace it)", D,
     Puesto<Pon_Servicios_Movil>},
    {"Pon_Creador_Rutas", "lurma_app", "Instala_Piezas_Documento", I, Puesto<Pon_Creador_Rutas>},
    {"Pon_Caminos_Ruta", "lurma_app", "Instala_Piezas_Documento", I, Puesto<Pon_Caminos_Ruta>},
    {"Pon_Conversor_Track_Ruta", "lurma_app", "Instala_Piezas_Documento", I, Puesto<Pon_Conversor_Track_Ruta>},
    {"Pon_Textos_Dispositivo", "lurma_app", "Instala_Piezas_Documento", I, Puesto<Pon_Textos_Dispositivo>},
    {"Pon_Pintor_Relieves", "lurma_app", "Instala_Piezas_Documento", I, Puesto<Pon_Pintor_Relieves>},
    {"Pon_Lector_Memoria", "lurma_app", "default: sysinfo (tests replace it)", D, Puesto<Pon_Lector_Memoria>},
    {"Pon_Creador_Lector", "lurma_app", "Instala_Lector_Tiempo_Real (Instala_Piezas_Documento)", I,
     Puesto<Pon_Creador_Lector>},
    {"Pon_Ganchos_Ciclo", "lurma_app", "default: the display power service, no idle timer to reset", D,
     Puesto_Ganchos_Ciclo},
    {"Pon_Lector_Potencia", "lurma_app", "default: plat::get_power_status (tests replace it)", D,
     Puesto<Pon_Lector_Potencia>},
    {"Pon_Abridor_Documentos", "lurma_app", "default: xdg-open (tests replace it)", D, Puesto<Pon_Abridor_Documentos>},
    {"Pon_Elector_Color", "lurma_shell", "Instala_Dialogo_Color", I, Puesto<Pon_Elector_Color>},
    {"Pon_Guarda_Carpeta_Tipo", "lurma_shell", "Instala_Servicios_Shell", I, Puesto<Pon_Guarda_Carpeta_Tipo>},
    {"Pon_Abre_Fichero_Asociado", "lurma_shell", "Instala_Ganchos_Programa", I, Puesto<Pon_Abre_Fichero_Asociado>},
    {"Pon_Menu_Ficheros", "lurma_shell", "Instala_Menu_Ficheros (Registra_Recursos_Shell)", I,
     Puesto<Pon_Menu_Ficheros>},
    {"Pon_Funcion_Estado_Comando_Menu", "lurma_shell", "Instala_Catalogo_Comandos", I,
     Puesto<Pon_Funcion_Estado_Comando_Menu>},
    {"Pon_Satelites_Transferencia", "lurma_shell", "Instala_Satelites_Transferencia (Instala_Ganchos_Ventanas)", I,
     Puesto<Pon_Satelites_Transferencia>},
    {"Pon_Funcion_Bateria", "lurma_shell", "default: the platform's power status", D, Puesto<Pon_Funcion_Bateria>},
    {"Pon_Elige_Campos", "lurma_paneles", "TVentanaPrincipal::Pon_Aplicacion", I, Puesto<Pon_Elige_Campos>},
    {"Pon_Dialogo_Alarma_Campo", "lurma_paneles", "default: the program's alarm dialog (tests replace it)", D,
     Puesto<Pon_Dialogo_Alarma_Campo>},
    {"Pon_Pintor_Movil_Circulo", "lurma_paneles", "Instala_Pintor_Movil_Circulo (Instala_Celdas_Seguimiento)", I,
     Puesto<Pon_Pintor_Movil_Circulo>},
    {"Pon_Origen_Iconos_Menu_Tactil", "lurma_paneles", "default: bitmap 139 (tests replace it)", D,
     Puesto<Pon_Origen_Iconos_Menu_Tactil>},
};

}  // namespace

// The table is built during static initialisation and lasts for the whole run, so the reference
// stays valid. It must not be read from another source file's static initialiser, which may run
// before the table exists.
const std::vector<TGanchoPrograma>& Tabla_Ganchos() { return kTabla; }

// An empty result means that each row is as expected. The probes take hooks out for a moment, so
// call this while no other thread is using them.
std::vector<std::string> Ganchos_Sin_Instalar() {
  std::vector<std::string> faltan;
  for (const TGanchoPrograma& g : kTabla) {
    // Probed once per row, D rows included, since a probe may swap the hook; the two tests below
    // share the answer.
    const bool puesto = g.Puesto();
    if (g.Modo == TModoGancho::Instalado && !puesto) faltan.emplace_back(g.Nombre);
    // The opposite case: a row marked Pendiente is reported once its hook does get installed, so
    // that the table is brought up to date. The added text tells it apart from a name that is
    // simply missing.
    if (g.Modo == TModoGancho::Pendiente && puesto)
      faltan.emplace_back(std::string(g.Nombre) + " (installed, but the table says it is not)");
  }
  return faltan;
}

// Looks at the hooks that are members of the window and of its application object, which the table
// does not cover. They are only read, never swapped, so this check leaves everything as it was.
std::vector<std::string> Ganchos_Ventanas_Sin_Instalar(const TVentanaPrincipal& ventana) {
  std::vector<std::string> faltan;
  // Adds a name only when the test before it failed, so the result keeps the order of the calls
  // below.
  auto mira = [&faltan](bool instalado, const char* nombre) {
    if (!instalado) faltan.emplace_back(nombre);
  };
  mira(static_cast<bool>(ventana.Acerca_De), "Acerca_De");
  if (!ventana.Aplicacion) {
    // One entry stands for all thirteen hooks checked further down, since they live inside the
    // missing object. If Acerca_De is empty too, the result has two names.
    faltan.emplace_back("the application object");
    return faltan;
  }
  const TVisor_LurmaGPSPocket& aplicacion = *ventana.Aplicacion;
  const TGanchosPocket& g = aplicacion.Ganchos;
  mira(static_cast<bool>(g.Muestra_Foto), "Muestra_Foto");
  mira(static_cast<bool>(g.Existe_Miniatura), "Existe_Miniatura");
  mira(static_cast<bool>(g.Mueve_Miniatura), "Mueve_Miniatura");
  mira(static_cast<bool>(g.Area_Miniatura), "Area_Miniatura");
  // A second group, for what the commands open or ask. Its Elige_Campos is a member of the
  // application object, separate from the setter Pon_Elige_Campos in the table, so each is checked
  // on its own.
  const TVisor_LurmaGPSPocket::TGanchosComandos& c = aplicacion.Ganchos_Comandos;
  mira(static_cast<bool>(c.Abre_Miniatura), "Abre_Miniatura");
  mira(static_cast<bool>(c.Cierra_Miniatura), "Cierra_Miniatura");
  mira(static_cast<bool>(c.Elige_Campos), "Elige_Campos");
  mira(static_cast<bool>(c.Dialogo_Satelites), "Dialogo_Satelites");
  mira(static_cast<bool>(c.Abre_Lista), "Abre_Lista");
  mira(static_cast<bool>(c.Elige_Baliza), "Elige_Baliza");
  mira(static_cast<bool>(c.Elige_Ruta), "Elige_Ruta");
  mira(static_cast<bool>(c.Elige_Inicio), "Elige_Inicio");
  mira(static_cast<bool>(c.Elige_Mapa_Indice), "Elige_Mapa_Indice");
  return faltan;
}
