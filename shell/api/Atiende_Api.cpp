#include "shell/api/Atiende_Api.h"

#include <cstdlib>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/windows/windows.h"
#include "shell/api/TTransporteApi.h"
#include "shell/api/Timbre_Api.h"

TAnfitrionApi::~TAnfitrionApi() = default;

namespace {

// Letters handed to the controller, with their request codes.
struct TPeticionControlador {
  char letra;
  int codigo;
};
constexpr TPeticionControlador kPeticionesControlador[] = {{'M', 12}, {'N', 13}, {'P', 16}, {'S', 17},
                                                           {'T', 18}, {'V', 19}, {'W', 20}};

void Registra_Api(const char* que, const DString& texto) {
  DString linea("API: ");
  linea += que;
  linea += texto;
  Registra_Global(linea);
}

bool Nombre_Ejecutable(const DString& ruta) {
  DString limpia(ruta);
  while (limpia.Longitud() > 0) {
    const char c = limpia[limpia.Longitud() - 1];
    if (c != ' ' && c != '.' && c != '\r' && c != '\n' && c != '\t') break;
    limpia = limpia.Subcadena(0, limpia.Longitud() - 1);
  }
  // A '/' path counts as well: the extension is what follows the last '.'
  // of the name whichever separator is used.
  const int barra = limpia.Busca_Ultimo('/');
  if (barra >= 0) limpia = limpia.Subcadena(barra + 1, limpia.Longitud());
  return Extension_Es(limpia, "exe") || Extension_Es(limpia, "dll") || Extension_Es(limpia, "so");
}

}  // namespace

bool Es_Ejecutable(const DString& ruta) {
  if (Nombre_Ejecutable(ruta)) return true;
  // The open operation takes a leading quoted path as the file and the rest
  // as its arguments: the quoted part is checked too.
  if (ruta.Caracter(0) != '"') return false;
  const int cierre = ruta.Busca_Caracter_Desde(1, '"');
  return cierre > 0 && Nombre_Ejecutable(ruta.Subcadena(1, cierre));
}

DString Respuesta_F(TVisor_LurmaGPS_Comun& visor, const DString& parametro) {
  const int coma = parametro.Busca_Caracter(',');
  const DString sub = coma >= 0 ? parametro.Subcadena(0, coma) : parametro;
  DString respuesta;
  if (sub.Compara("0") == 0) return DString("hello world!");
  if (sub.Compara("1") == 0) return DString("Comanda NO Implementada!");
  TDatos_LurmaGPS* datos = visor.Datos;
  if (datos && (sub.Compara("2") == 0 || sub.Compara("3") == 0)) {
    datos->Flota.Comando_API(parametro, respuesta);
    return respuesta;
  }
  if (datos && sub.Longitud() == 1 && sub[0] >= '4' && sub[0] <= '7') {
    datos->Ejecuta_Peticion_API_Texto(parametro, respuesta);
    if (sub[0] == '6' || sub[0] == '7') visor.Repinta_Vista();
    return respuesta;
  }
  respuesta = "Error: command unknown:";
  respuesta += parametro;
  return respuesta;
}

void Ejecuta_Peticion_Api(TVisor_LurmaGPS_Comun& visor, TAnfitrionApi& anfitrion, const DString& codigo,
                          const DString& parametro, int version, TTransporteApi& transporte) {
  const char letra = codigo.Longitud() == 1 ? codigo[0] : 0;
  switch (letra) {
    case 'D':
      // Programs and libraries would run code as the user: only data files open.
      if (Es_Ejecutable(parametro)) {
        Registra_Api("program or library not opened: ", parametro);
      } else {
        visor.Abre_Fichero(parametro, true);
        visor.Refresca_Ventana();
      }
      transporte.Responde_OK(version);
      return;
    case 'E':
      if (!visor.Acepta_Sentencias) {
        transporte.Responde_Error(kErrorSentenciasApi, version);
        return;
      }
      anfitrion.Procesa_Sentencia_NMEA(parametro);
      transporte.Responde_OK(version);
      return;
    case 'F':
      transporte.Responde_Texto(Respuesta_F(visor, parametro), version);
      return;
    case 'I': {
      char* fin = nullptr;
      const long comando = std::strtol(parametro.Cadena(), &fin, 10);
      if (fin == parametro.Cadena() || comando <= 0 || comando >= 65536) {
        Registra_Api("bad command number: ", parametro);
        transporte.Responde_Error(kErrorNumeroComandoApi, version);
      } else {
        // A command that opens a dialog or a menu has started once that
        // waits for the user: the answer goes then, not when it closes.
        bool respondida = false;
        plat::WindowSystem* ws = plat::window_system();
        if (ws)
          ws->on_next_modal([&] {
            respondida = true;
            transporte.Responde_OK(version);
          });
        const TAnfitrionApi::TResultado resultado = anfitrion.Comando_Vista(static_cast<int>(comando));
        const bool hecho = resultado == TAnfitrionApi::TResultado::Hecho;
        if (ws) ws->on_next_modal(nullptr);
        if (resultado == TAnfitrionApi::TResultado::Desconocido && !respondida) {
          // A number no command has is refused as a number that is none.
          Registra_Api("unknown command number: ", parametro);
          transporte.Responde_Error(kErrorNumeroComandoApi, version);
        } else if (respondida) {
          if (!hecho) Registra_Api("command failed after it waited for the user: ", parametro);
        } else if (!hecho) {
          Registra_Api("command failed: ", parametro);
          transporte.Responde_Error(kErrorComandoApi, version);
        } else {
          transporte.Responde_OK(version);
        }
      }
      return;
    }
    case 'R':
      // The answer tells whether the program goes: it comes once closing
      // has asked its questions, before the main window goes. A Cancel (or
      // a save the user did not settle) keeps the program and the work.
      if (visor.Cierra(true)) {
        transporte.Responde_OK(version);
        anfitrion.Destruye_Ventana_Principal();
      } else {
        Registra_Api("quit cancelled", DString());
        transporte.Responde_Error(kErrorComandoApi, version);
      }
      return;
    case 'H':
    case 'X':
    case 'Y':
      return;
    default:
      break;
  }
  for (const TPeticionControlador& p : kPeticionesControlador) {
    if (p.letra != letra) continue;
    if (visor.Atiende_Peticion_Api(p.codigo, parametro)) transporte.Responde_OK(version);
    return;
  }
  Registra_Api("unknown request code: ", codigo);
}

void Atiende_Api(TVisor_LurmaGPS_Comun& visor, TAnfitrionApi& anfitrion, uintptr_t tipo, intptr_t version,
                 TTransporteApi& transporte) {
  // Rings that come from now on are new ones: their requests may already
  // be behind the one read below.
  Timbres_Api().Atendido(tipo, version);
  if (tipo == 2) {
    visor.Acepta_Sentencias = true;
    return;
  }
  if (tipo != 15) return;
  const int v = static_cast<int>(version);
  if (static_cast<intptr_t>(v) != version) return;
  DString codigo, parametro, error;
  if (transporte.Lee_Peticion(v, codigo, parametro, error)) {
    Ejecuta_Peticion_Api(visor, anfitrion, codigo, parametro, v, transporte);
  } else if (!error.Es_Vacia() && error.Compara_N("Err ReadMsgQueue", 16) != 0) {
    // The transport logs its own read failures.
    Registra_Api("", error);
  }
  // Requests whose rings were merged into this one: one more turn each.
  if (transporte.Quedan_Peticiones(v)) Timbres_Api().Llama(kMensajeApi, tipo, version);
}
