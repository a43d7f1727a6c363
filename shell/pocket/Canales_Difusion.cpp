/*
 * Fetches the list of broadcast channels, lets the user choose one and switches the fleet's
 * broadcast channel on or off. Elige_Canal_Difusion downloads and parses the list, hands the
 * chosen id to the broadcast protocol and then calls Alterna_Canal_Difusion, which does the
 * switching for Alterna_Difusion too. If the channel is already active, choosing just switches it
 * off, without a download. The three viewer methods do nothing without Datos and Config_Global.
 */
#include "shell/pocket/Canales_Difusion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/documento/Procesos_Lentos.h"
#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/red/TClienteHTTP.h"
#include "base/utiles/TCursorEspera.h"
#include "base/utiles/TTemps.h"
#include "gps/TListaProtocolos.h"
#include "gps/tracking/Servicio_Seguimiento.h"
#include "gps/tracking/TProtocolo_ZRK.h"
#include "platform/dialogs/ui.h"
#include "shell/dialogos/Dialogos_Valores.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

constexpr const char* kErrorLista = "Error downloading index chanels from Internet.";
// The port profile of the broadcast channel, its name and its port.
constexpr int kPerfilDifusion = 2;
constexpr const char* kNombreDifusion = "Lurma-Broadcast";

// The next line of the text at `pos` (up to CR LF or the end); false after the last.
bool Siguiente_Linea(std::string_view texto, size_t& pos, std::string_view& linea) {
  // The end is marked by pos = size + 1, so that an empty last line is still delivered: "a", CR
  // LF, "b" has 4 characters and moves pos from 0 to 3 to 5. An empty text gives one empty line.
  if (pos > texto.size()) return false;
  const size_t fin = texto.find("\r\n", pos);
  if (fin == std::string_view::npos) {
    linea = texto.substr(pos);
    pos = texto.size() + 1;
  } else {
    linea = texto.substr(pos, fin - pos);
    pos = fin + 2;
  }
  return true;
}

// The first two non-empty fields of a line split at "|".
bool Dos_Campos(std::string_view linea, std::string_view& id, std::string_view& nombre) {
  // "|7||Norte|x" gives id "7" and nombre "Norte", because empty fields are passed over. Both are
  // views into linea, and after false the id may already be overwritten, so the caller must not
  // use them.
  int n = 0;
  size_t pos = 0;
  while (pos <= linea.size() && n < 2) {
    size_t fin = linea.find('|', pos);
    if (fin == std::string_view::npos) fin = linea.size();
    if (fin > pos) (n++ == 0 ? id : nombre) = linea.substr(pos, fin - pos);
    pos = fin + 1;
  }
  return n == 2;
}

// Appends a copy of the text. The list grows by its own size at least, so
// a long list costs linear time rather than a copy of the slots per step.
void Anyade(Vector<DString>& lista, std::string_view texto) {
  const int paso = lista.Paso();
  if (paso < lista.Numero()) lista.Pon_Paso(lista.Numero());
  lista.Inserta_Nuevo().Copia_N(texto.data(), static_cast<int>(texto.size()));
  lista.Pon_Paso(paso);
}

// Seconds of a "fecha=" value: its leading decimal number, 0 when it has none.
double Segundos_Servidor(std::string_view valor) {
  // strtoll needs a closing NUL, which a view need not have; 32 characters are more than a 64-bit
  // number takes.
  const std::string texto(valor.substr(0, 32));
  errno = 0;
  const long long s = std::strtoll(texto.c_str(), nullptr, 10);
  return errno == ERANGE ? 0.0 : static_cast<double>(s);
}

bool Trabajo_Descarga(void* contexto, DString& error, TMonitorProc& monitor) {
  auto& peticion = *static_cast<Peticion_HTTP*>(contexto);
  TClienteHTTP cliente;
  return cliente.Get(peticion.URL, peticion.Respuesta, error, &monitor);
}

}  // namespace

DString URL_Lista_Canales() {
  DString host = Config_Global ? Config_Global->Servidor_Tracking_Web : DString(kServidorTrackingPorDefecto);
  if (host.Busca_Texto("://") < 0) host = DString("http://") + host;
  return URL_Servicio(host, "/broadcast/channel_embedded.php?ver=2");
}

bool Lee_Lista_Canales(std::string_view respuesta, double ahora_1970, Vector<DString>& nombres,
                       Vector<DString>& ids, DString& error) {
  // The list is a C text: it ends at a NUL.
  respuesta = respuesta.substr(0, respuesta.find('\0'));
  size_t pos = 0;
  std::string_view linea;
  Siguiente_Linea(respuesta, pos, linea);
  // The match is exact. An empty answer arrives here as one empty line and gets the version error.
  if (linea != "channel_list_version=2") {
    error = kErrorLista;
    error += " wrong version";
    return false;
  }
  if (!Siguiente_Linea(respuesta, pos, linea)) {
    error = kErrorLista;
    return false;
  }
  if (linea.substr(0, 6) != "fecha=") {
    error = kErrorLista;
    error += " wrong date";
    return false;
  }
  const double servidor = Segundos_Servidor(linea.substr(6));
  // Written as a negated <= so that a NaN is refused as well. With the limit of 300, clocks 300 s
  // apart pass and clocks 301 s apart do not.
  if (!(std::fabs(servidor - ahora_1970) <= kDesfaseMaximoCanales)) {
    TTempsUTC hora;
    hora.Fija_Segundos_Desde_1970(servidor);
    DString texto;
    error = "This PDA seems to have an incorrect time/date. The server time is this: ";
    error += hora.Texto_Fecha_Hora_ISO(texto);
    return false;
  }
  std::string_view id, nombre;
  // The two lists grow in step, so the index picked among the names also finds the id. Repeated
  // channels are kept as they come.
  while (Siguiente_Linea(respuesta, pos, linea)) {
    if (!Dos_Campos(linea, id, nombre)) continue;
    Anyade(ids, id);
    Anyade(nombres, nombre);
  }
  return true;
}

bool Descarga_Canales(Vector<DString>& nombres, Vector<DString>& ids, DString& error) {
  Peticion_HTTP peticion;
  peticion.URL = URL_Lista_Canales();
  DString fallo;
  if (!Ejecuta_Proceso_Lento_Ajeno(Trabajo_Descarga, &peticion, fallo, DString("Descargando lista de Canales"),
                                   Idioma_GPS.Texto(1))) {
    error.Vacia();
    return false;
  }
  TTempsUTC ahora;
  // The device's clock is read after the download, so the wait for the server's answer does not
  // count as a clock difference.
  ahora.Ahora();
  const DString& r = peticion.Respuesta;
  return Lee_Lista_Canales(std::string_view(r.Cadena(), static_cast<size_t>(r.Longitud())),
                           ahora.Segundos_Desde_1970(), nombres, ids, error);
}

// ---------------------------------------------------------------- channel 2 of the fleet

void TVisor_LurmaGPSPocket::Alterna_Canal_Difusion() {
  // Switching off leaves the window refresh to the callers, which do it after this returns;
  // switching on also does its own.
  if (!Datos || !Config_Global) return;
  if (Datos->Flota.Canal_Activo(kPerfilDifusion)) {
    TCursorEspera espera;
    Datos->Desactiva_Canal(0, kPerfilDifusion);
    Config_Global->GPRS_GPRS_Sending_Enabled.Asigna(false);
    Repinta_Vista(nullptr);
    return;
  }
  TConfigPuertos& puertos = Config_Global->Puertos;
  // The profile is created when it does not exist yet. Its name and port are written again at each
  // switch-on, so other values stored there do not last.
  if (!puertos.Existe_Puerto(kPerfilDifusion))
    puertos.Inserta_Puerto(new TConfigPuerto(Config_Global), kPerfilDifusion);
  TConfigPuerto& perfil = puertos.Retorna_Puerto(kPerfilDifusion);
  perfil.Nombre_Protocolo = kNombreDifusion;
  perfil.Puerto = kPuertoInternet;
  perfil.Guarda(kPerfilDifusion);
  Datos->Activa_Canal(0, true, 0, false, kPerfilDifusion);
  Repinta_Vista(nullptr);
  Refresca_Ventana();
}

void TVisor_LurmaGPSPocket::Elige_Canal_Difusion() {
  if (!Datos || !Config_Global) return;
  if (Datos->Flota.Canal_Activo(kPerfilDifusion)) {
    Alterna_Canal_Difusion();
    Refresca_Ventana();
    return;
  }
  Vector<DString> nombres, ids;
  DString error;
  if (!Descarga_Canales(nombres, ids, error)) {
    Datos->Muestra_Mensaje(error.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
    return;
  }
  if (nombres.Numero() == 0) return;
  const int elegido = Dialogo_Lista(Idioma_GPS.Texto(1).Cadena(), "Seleccione Canal:", nombres, 0);
  if (elegido < 0 || elegido >= ids.Numero()) return;
  Config_Global->TiempoReal_CambioMapa_MovingMap.Asigna(0);
  Config_Global->TiempoReal_Usar_Linea_Proa.Asigna(false);
  // The id has to reach the protocol before the channel is activated below. The active case
  // returned earlier, so the toggle serves to switch on here.
  if (auto* cliente = dynamic_cast<TProtocolo_ZRK*>(Lista_Protocolos.Broadcast)) cliente->Pon_Canal(ids[elegido]);
  Alterna_Canal_Difusion();
  Refresca_Ventana();
}

void TVisor_LurmaGPSPocket::Alterna_Difusion() {
  // Unlike the choice from the list, this asks for a valid sending configuration first, and it
  // leaves the protocol's channel id as it is.
  if (!Datos || !Config_Global || !Config_Global->GPRS_GPRS_Sending_Config_Ok.Valor()) return;
  // Switching on refreshes once more inside.
  Alterna_Canal_Difusion();
  Refresca_Ventana();
}
