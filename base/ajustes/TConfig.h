// The configuration object: one instance declaring every persistent
// setting of the system as a typed member (the rows of Tabla_Config.h), the
// composite settings (recent files and cities, port profiles, map folders),
// the run-time switches and the live-tracking server names. Its start-up
// chooses the store, loads the composites, forces two settings and makes
// sure the data folders exist.
//
// A member is named after its section and key: Units/Unidad_Distancia is
// Units_Unidad_Distancia; the section "_Default" is written Default_ and a
// blank in a key becomes "_" (Internet_Activate_Broadcast). Settings held by
// a composite are reached through it (Puertos.Com_total_puertos).
#pragma once
#include <atomic>

#include "base/ajustes/TConfigPuerto.h"
#include "base/ajustes/TDirectoriosMapas.h"
#include "base/ajustes/TListaRecientes.h"
#include "base/ajustes/Tabla_Config.h"
#include "base/ajustes/TvarConfig.h"
#include "graphics/values/TColorIG.h"

// The host the live-tracking service is reached at until configured otherwise.
extern const char* const kServidorTrackingPorDefecto;

#define LURMA_MIEMBRO_Entero(m, s, c, d, g) TintConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Color(m, s, c, d, g) TintConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Bool(m, s, c, d, g) TboolConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Real(m, s, c, d, g) TfloatConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Texto(m, s, c, d, g) TstringConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Secreto(m, s, c, d, g) TSecretoConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Fuente(m, s, c, d, g) TFontConfig m{g, s, c, this};
#define LURMA_MIEMBRO_Fecha(m, s, c, d, g) TTempsConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_DifTemps(m, s, c, d, g) TDifTempsConfig m{g, s, c, this, d};
#define LURMA_MIEMBRO_Lista(m, s, c, d, g) TListaRecientes m{g, c, this};
#define LURMA_DECLARA_Miembro(m, s, c, tipo, d, g) LURMA_MIEMBRO_##tipo(m, s, c, d, g)
#define LURMA_DECLARA_Compuesto(m, s, c, tipo, d, g)
#define LURMA_DECLARA(lugar, m, s, c, tipo, d, g) LURMA_DECLARA_##lugar(m, s, c, tipo, d, g)

class TConfig : public TConfiguracion {
 public:
  // Every setting registers with this store; nothing is read yet.
  // Config_Global points at the newest instance.
  TConfig();
  ~TConfig() override;

  // The start-up: the INI store "gps.ini" of the program folder when it can
  // be read, the server names, the map folders, the port profiles, the
  // colour palette, the forced settings (Rutas/Algoritmo_Rutas 1,
  // Coordenadas/Precision_Display 0), and a save of the INI store.
  void Inicializa();
  // Makes sure the data folders exist: "symbols" and "temp" in the program
  // folder, "lurma-data" (and "maps" for an empty map-folder list) in the
  // documents folder. A failure is shown in a message box and start-up goes on.
  void CreaCarpetaPuntos();
  // For a folder setting still at a text starting with ".": the folder
  // (`nombre` itself when absolute, else in the program folder) when it
  // exists or can be created, else the empty text.
  void Asegura_Carpeta(TstringConfig& carpeta, const char* nombre, bool absoluto);

  LURMA_TABLA_CONFIG(LURMA_DECLARA)

  // The composite settings.
  TFicherosRecientes Ficheros_Recientes{true, "Recent", this};
  TConfigPuertos Puertos{this};
  TDirectoriosMapas Directorios_Mapas{this};

  // Run-time switches, never stored, off at start-up: every element passes
  // the zoom-visibility test; each reception goes to the communication log.
  std::atomic<bool> Ignora_Escalas{false};
  std::atomic<bool> Registra_NMEA{false};
  // The live-tracking service's hosts (the web host of the tracking
  // protocol, the TCP host of the position sender); set at start-up.
  DString Servidor_Tracking_Web;
  DString Servidor_Tracking_TCP;
  // The broadcast login of the position sender and its text import; each
  // host may carry a scheme ("https://" when none) and a port.
  DString Servidor_Tracking_Broadcast;
  DString Servidor_Tracking_Importa;
  // This device's live-tracking identifier: random, made at first use.
  TstringConfig GPRS_Identificador_Dispositivo{true, "GPRS", "GPRS_Device_Id", this, ""};
};

#undef LURMA_MIEMBRO_Entero
#undef LURMA_MIEMBRO_Color
#undef LURMA_MIEMBRO_Bool
#undef LURMA_MIEMBRO_Real
#undef LURMA_MIEMBRO_Texto
#undef LURMA_MIEMBRO_Secreto
#undef LURMA_MIEMBRO_Fuente
#undef LURMA_MIEMBRO_Fecha
#undef LURMA_MIEMBRO_DifTemps
#undef LURMA_MIEMBRO_Lista
#undef LURMA_DECLARA_Miembro
#undef LURMA_DECLARA_Compuesto
#undef LURMA_DECLARA

// The configuration object in use; set by its constructor, valid until exit.
extern TConfig* Config_Global;

// The kinds of the settings table.
enum class TTipoConfig { Entero, Color, Bool, Real, Texto, Secreto, Fuente, Fecha, DifTemps, Lista };

// One row of the settings table, for code that walks every setting.
struct TFilaConfig {
  const char* seccion;
  const char* clave;
  TTipoConfig tipo;
  bool guardado;
  // The setting of a configuration object (null for the lists) ...
  TvarConfig* (*variable)(TConfig&);
  // ... or the list (kind Lista).
  TVecConfig<DString>* (*lista)(TConfig&);
};

// The rows, in table order.
const TFilaConfig* Filas_Config(int& numero);
