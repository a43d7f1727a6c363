/*
 * Starts up the configuration: the constructor sets the host names and publishes the instance,
 * Inicializa selects the store and loads the composite settings, and CreaCarpetaPuntos turns the
 * folder settings into real directories. The folder step relies on the map-folder list that
 * Inicializa loads, so it comes second.
 */
#include "base/ajustes/TConfig.h"

#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/registry_store.h"

// No such host resolves: live tracking stays off until a real service host
// is configured.
const char* const kServidorTrackingPorDefecto = "tracking.lurmagps.invalid";

TConfig* Config_Global = nullptr;

TConfig::TConfig() : TConfiguracion("gps.ini") {
  Servidor_Tracking_Web = kServidorTrackingPorDefecto;
  Servidor_Tracking_TCP = kServidorTrackingPorDefecto;
  Servidor_Tracking_Broadcast = kServidorTrackingPorDefecto;
  Servidor_Tracking_Importa = kServidorTrackingPorDefecto;
  Ficheros_Recientes.Pon_Directorio_Temporal(&Directorios_Temporal);
  Config_Global = this;
}

TConfig::~TConfig() {
  // An older instance destroyed late must not clear the pointer to a newer one.
  if (Config_Global == this) Config_Global = nullptr;
}

void TConfig::Inicializa() {
  // The registry store saves in the background: a save that fails there is
  // logged with its reason.
  plat::registry().set_failure_report(
      [](const std::string& palabras) { Registra_Global(Texto_De_UTF8(palabras), true); });
  Usa_Fichero_Ini();
  // These are plain strings, not stored settings: a host assigned before this call is replaced by
  // the default.
  Servidor_Tracking_Web = kServidorTrackingPorDefecto;
  Servidor_Tracking_TCP = kServidorTrackingPorDefecto;
  Servidor_Tracking_Broadcast = kServidorTrackingPorDefecto;
  Servidor_Tracking_Importa = kServidorTrackingPorDefecto;
  Ignora_Escalas = false;
  Registra_NMEA = false;
  Directorios_Mapas.Carga();
  Puertos.Carga_Puertos();
  TColorIG::Define_Paleta(Colores_Basic__Colors.Valor().Cadena());
  // Assigned after the store is selected, so that the forced values override stored ones, and
  // before the save that writes them out.
  Rutas_Algoritmo_Rutas.Asigna(1);
  Coordenadas_Precision_Display.Asigna(0);
  Guarda_Fichero_Ini();
}

void TConfig::Asegura_Carpeta(TstringConfig& carpeta, const char* nombre, bool absoluto) {
  // Text that starts otherwise, such as "\data", counts as already chosen and stays unchanged.
  if (carpeta.Valor().Caracter(0) != '.') return;
  DString ruta;
  if (absoluto) {
    ruta = nombre;
  } else {
    Une_Directorio(ruta, Directorio_Programa(), DString(nombre));
    ruta += '\\';
  }
  if (Es_Directorio(ruta) || Ansi_CreateDirectory(ruta.Cadena()))
    carpeta.Asigna(ruta);
  else
    carpeta.Asigna("");
}

void TConfig::CreaCarpetaPuntos() {
  // Marks the last stage reached, for the message in the handler: 3 means the failure came while
  // the relief and shared folders were being set. The values are labels, not a count.
  int paso = 0;
  try {
    paso = 1;
    Asegura_Carpeta(Directorios_IconosBalizas_Tot_2, "symbols", false);
    paso = 2;
    DString documentos, segundo;
    if (!Carpeta_Documentos(documentos, segundo) || documentos.Es_Vacia()) documentos = "\\My Documents";
    // The documents folder itself may not exist yet on a fresh system.
    if (!Es_Directorio(documentos)) Ansi_CreateDirectory(documentos.Cadena());
    // Only an empty list is filled, so folders already configured are kept as they are.
    if (Directorios_Mapas.Numero() == 0) {
      Directorios_Mapas.Anyade_Tarjetas();
      DString mapas(documentos);
      mapas += "\\maps";
      if (!Es_Directorio(mapas)) Ansi_CreateDirectory(mapas.Cadena());
      Directorios_Mapas.Inserta(mapas);
      Directorios_Mapas.Guarda();
    }
    DString datos(documentos);
    datos += "\\lurma-data";
    Asegura_Carpeta(Directorios_Vuelos, datos.Cadena(), true);
    Asegura_Carpeta(Directorios_Balizas, datos.Cadena(), true);
    Asegura_Carpeta(Directorios_Rutas, datos.Cadena(), true);
    paso = 3;
    // Repeated at each call, so the relief folder follows the first map folder whenever there is
    // one.
    if (Directorios_Mapas.Existe(0)) Directorios_Relieves.Asigna(Directorios_Mapas[0]);
    // Tracks, waypoints and routes share one folder: from now on these
    // settings read and write Directorios/Vuelos.
    Directorios_Vuelos_moving_map.Copia_De(Directorios_Vuelos);
    Directorios_Balizas.Copia_De(Directorios_Vuelos);
    Directorios_Rutas.Copia_De(Directorios_Vuelos);
    paso = 5;
    Asegura_Carpeta(Directorios_Temporal, "temp", false);
    // Reached when "temp" could not be made, which leaves the setting empty, or when a stored path
    // no longer exists. Asegura_Carpeta acts only on text starting with ".", so the setting goes
    // back to "." before the second attempt.
    if (!Es_Directorio(Directorios_Temporal.Valor())) {
      paso = 6;
      Directorios_Temporal.Asigna(".");
      paso = 7;
      Asegura_Carpeta(Directorios_Temporal, "temp", false);
      paso = 8;
    }
    paso = 20;
  } catch (...) {
    DString texto("CreaCarpetaPuntos tr=");
    texto += paso;
    Ansi_MessageBox(nullptr, texto.Cadena(), "catch(...) ", 0);
  }
}
