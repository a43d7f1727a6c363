/*
 * Builds the catalogue of protocol objects with a parallel table of their makers, and opens and
 * connects ports with them. Crea_Lista_Protocolos has to run first: on an empty list a profile
 * resolves to index -1 and Conecta_Puerto fails. A connection copies the port profile under the
 * configuration lock, resolves it to an index, makes a fresh protocol instance from the table and
 * works on that without the lock, taking it again only to save the port a scan found. The texts a
 * device gave are kept per profile under a separate mutex.
 */
#include "gps/TListaProtocolos.h"
#include "base/core/Orden_Globales.h"

#include <algorithm>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfiguracion.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "gps/Catalogo_Protocolos.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TDescPuertoSerie.h"
#include "gps/TPuertoCom.h"
#include "platform/system/thread.h"

TListaProtocolos Lista_Protocolos LURMA_ORDEN_GLOBAL(LURMA_FILA_PROTOCOLOS);

namespace {

// The entries in list order; each protocol family defines its constructors.
constexpr TFabricaProtocolo kFabricas[TListaProtocolos::Numero_Entradas] = {
    Crea_Protocolo_Auto,
    Crea_Protocolo_Garmin,
    Crea_Protocolo_MLR,
    Crea_Protocolo_Magellan,
    Crea_Protocolo_NMEA,
    Crea_Protocolo_Sirf,
    Crea_Protocolo_MuzzyLogger,
    Crea_Protocolo_Tracklogger,
    Crea_Protocolo_TOP,
    Crea_Protocolo_TOP_Rapido,
    Crea_Protocolo_Aircotec_XC_MXP,
    Crea_Protocolo_Log_It,
    Crea_Protocolo_Renschler,
    Crea_Protocolo_Galileo,
    Crea_Protocolo_Flytech5030,
    Crea_Protocolo_Graviter,
    Crea_Protocolo_APRS,
    Crea_Protocolo_MLR_Nmea,
    Crea_Protocolo_Kenwood_Nmea,
    Crea_Protocolo_ZRK,
    Crea_Protocolo_ZRK_Broadcast,
};
// Position of Crea_Protocolo_ZRK_Broadcast in kFabricas, counted from 0; inserting an entry before
// it or reordering the table means changing this number too.
constexpr int kBroadcast = 20;

// A scan that went round every port without an answer waits this long
// (watching the cancel byte) before the next round, so a machine without
// any port neither spins nor floods the interface with status lines.
constexpr uint32_t kPausaVuelta = 200;

const char* Nombre_Entrada(int indice) { return Lista_Protocolos[indice].Nombre.Cadena(); }

bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

void Cierra_Conexion(TProtocolo& protocolo, TPuertoCom& puerto) {
  try {
    protocolo.Cierra_Conexion(puerto);
  } catch (...) {
    // Closing is cleanup: a failure here must not hide the connection's own.
  }
}

void Pausa_Vuelta(std::atomic<uint8_t>* cancela) {
  // Sleeps in steps of 10 ms, so a cancel ends the wait at the next step; with a null cancel
  // pointer the full 200 ms pass.
  for (uint32_t t = 0; t < kPausaVuelta && !Cancelado(cancela); t += 10) plat::sleep_ms(10);
}

}  // namespace

TConfigPuerto Copia_Perfil_Puerto(int perfil, bool* existe) {
  // The lock covers both the lookup and the copy, so the caller gets a profile that later edits
  // cannot change mid-connection.
  TBloqueo bloqueo(Bloqueo_Configuracion());
  TConfig* config = Config_Global;
  const bool hay = config && config->Puertos.Existe_Puerto(perfil);
  if (existe) *existe = hay;
  return hay ? config->Puertos.Retorna_Puerto(perfil) : TConfigPuerto();
}

void TListaProtocolos::Crea_Lista_Protocolos() {
  if (Numero() > 0) return;
  for (TFabricaProtocolo fabrica : kFabricas) Anyade_Entrada(fabrica(), fabrica);
  Broadcast = Puntero(kBroadcast);
  // Nombre_Entrada reads the global list, so only that list may install it; another
  // TListaProtocolos leaves the naming function as it was.
  if (this == &Lista_Protocolos) Pon_Funcion_Nombre_Protocolo(Nombre_Entrada);
}

int TListaProtocolos::Anyade_Entrada(TProtocolo* protocolo, TFabricaProtocolo fabrica) {
  int i = Anyade(protocolo);
  // Keeps the makers at the same index as the entries; any gap is filled with null, for which
  // Crea_Instancia returns null.
  if (static_cast<int>(fabricas_.size()) <= i) fabricas_.resize(i + 1, nullptr);
  fabricas_[i] = fabrica;
  return i;
}

int TListaProtocolos::Busca_Protocolo(const char* nombre) const {
  for (int i = 0; i < Numero(); ++i)
    if (Existe(i) && (*this)[i].Nombre.Compara_Sin_Mayusculas(nombre ? nombre : "") == 0) return i;
  return -1;
}

int TListaProtocolos::Indice_Protocolo_Puerto(int perfil) const {
  if (Numero() == 0) return -1;
  bool existe = false;
  TConfigPuerto p = Copia_Perfil_Puerto(perfil, &existe);
  int i = 0;
  // A name wins over the stored index, so a profile keeps its protocol if entries are reordered.
  // An unknown name gives -1, fails Existe and ends at entry 0 in the line below.
  if (existe) i = p.Nombre_Protocolo.Es_Vacia() ? p.Protocolo : Busca_Protocolo(p.Nombre_Protocolo.Cadena());
  return Existe(i) ? i : (Existe(0) ? 0 : -1);
}

TProtocolo* TListaProtocolos::Retorna_Protocolo_Puerto(int perfil) const {
  int i = Indice_Protocolo_Puerto(perfil);
  return i >= 0 ? Puntero(i) : nullptr;
}

std::unique_ptr<TProtocolo> TListaProtocolos::Crea_Instancia(int indice) const {
  if (indice < 0 || indice >= static_cast<int>(fabricas_.size()) || !fabricas_[indice]) return nullptr;
  return std::unique_ptr<TProtocolo>(fabricas_[indice]());
}

bool TListaProtocolos::Abre_Puerto_Protocolo(int32_t velocidad, int32_t numero, TPuertoCom& puerto,
                                             int32_t velocidad_perfil, TErrorPr& error, const TConfigPuerto& perfil) {
  // Port numbers count from 0, so numero 2 is reported as COM3. The port's own reason goes in
  // parentheses when there is one.
  auto fallo = [numero](const DString* propio) {
    DString texto;
    Formatea_Seguro(texto, Idioma_Comm.Texto(5).Cadena(), "Error opening port COM%d", numero + 1);
    if (propio && !propio->Es_Vacia()) {
      texto += " (";
      texto += *propio;
      texto += ")";
    }
    return TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "Abre_Puerto_Protocolo");
  };
  try {
    if (puerto.Abre(static_cast<uint32_t>(velocidad), numero, velocidad_perfil, error, perfil)) return true;
  } catch (const TErrorPr& e) {
    error = fallo(&e.mensaje);
    throw error;
  } catch (const TXErrorRScom& e) {
    DString texto;
    e.Descripcion(texto);
    error = fallo(&texto);
    throw error;
  }
  // The device's path and the system's reason, when the port had a device.
  error = fallo(&puerto.Error_Apertura());
  return false;
}

bool TListaProtocolos::Conecta_Puerto(TEventoGPS* notificador, DString& identificacion, std::atomic<uint8_t>* cancela,
                                      int32_t comando, int32_t perfil, TPuertoCom& puerto, bool conecta,
                                      TErrorPr& error) {
  const TConfigPuerto p = Copia_Perfil_Puerto(perfil);
  const int32_t velocidad_perfil = p.Velocidad;
  const int32_t numero = p.Puerto;
  const bool busca = numero == kPuertoBuscar;
  puerto.Protocolo = Crea_Instancia(Indice_Protocolo_Puerto(perfil));
  if (!puerto.Protocolo) {
    error = TErrorPr(TErrorPr::kOtro, "No protocol", "Conecta_Puerto");
    return false;
  }
  TProtocolo& X = *puerto.Protocolo;
  // A preferred rate of 0 or less defers to the profile's rate, and then to 4800, at the top of
  // the loop.
  int32_t velocidad = X.Velocidad_Preferida(puerto, comando);

  // A scan needs a device that answers with an identification.
  std::vector<int32_t> puertos;
  int32_t C = numero;
  if (busca) {
    puertos = Numeros_Puertos_Serie();
    // The last port found is tried first while it is still present; otherwise the scan starts at
    // the first port, or at 0 when there are none.
    if (std::find(puertos.begin(), puertos.end(), p.Puerto_Leido) != puertos.end()) C = p.Puerto_Leido;
    else C = puertos.empty() ? 0 : puertos.front();
    conecta = true;
  }
  const int32_t primero = C;
  for (;;) {
    if (velocidad <= 0) velocidad = velocidad_perfil;
    if (velocidad <= 0) velocidad = 4800;
    if (C == kPuertoUSB && !X.Admite_USB()) {
      error = TErrorPr(TErrorPr::kOtro,
                       "This protocol does not admit USB connections. Try a serial COM port connection.",
                       "Conecta_Puerto");
      Cierra_Conexion(X, puerto);
      return false;
    }
    try {
      bool abierto = true;
      if (!X.Usa_Puerto_Serie()) puerto.Pon_Numero_Puerto(numero);
      else abierto = Abre_Puerto_Protocolo(velocidad, C, puerto, velocidad_perfil, error, p);
      if (abierto) {
        if (!conecta) return true;
        DString modelo;
        // A fixed port may connect without a model text; in a scan an empty one counts as no
        // answer and the search goes on.
        if (X.ConectaP(notificador, puerto, modelo, cancela, comando, !busca, error) &&
            (!modelo.Es_Vacia() || !busca)) {
          identificacion = modelo;
          puerto.Nombre = modelo;
          Guarda_Textos_Dispositivo(perfil, X);
          if (busca) {
            TBloqueo bloqueo(Bloqueo_Configuracion());
            if (TConfig* config = Config_Global) {
              // The lock was free during the connection, so the profile is looked up again rather
              // than assumed to exist.
              if (config->Puertos.Existe_Puerto(perfil)) config->Puertos.Retorna_Puerto(perfil).Puerto_Leido = C;
              config->Puertos.Guarda_Puertos();
            }
          }
          return true;
        }
      }
      Cierra_Conexion(X, puerto);
      if (!busca) return false;
    } catch (const TErrorPr& e) {
      Cierra_Conexion(X, puerto);
      // On a fixed port, or once cancelled, the error goes to the caller; in a scan it is kept in
      // error and the next port is tried.
      if (!busca || Cancelado(cancela)) throw;
      error = e;
    } catch (const TXErrorRScom& e) {
      Cierra_Conexion(X, puerto);
      if (!busca || Cancelado(cancela)) throw;
      DString texto;
      e.Descripcion(texto);
      error = TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "Conecta_Puerto");
    }
    // The next port of the scan.
    auto i = std::find(puertos.begin(), puertos.end(), C);
    // Moves round the list taken at the start: with ports 2, 4 and 7 and a start at 4, the order
    // is 4, 7, 2, 4. An empty list keeps C at 0.
    C = (i == puertos.end() || i + 1 == puertos.end()) ? (puertos.empty() ? 0 : puertos.front()) : *(i + 1);
    puerto.Cierra();
    if (notificador) {
      DString com("COM");
      com += static_cast<int>(C + 1);
      DString texto;
      Formatea_Seguro(texto, Idioma_Comm.Texto(12).Cadena(), "Trying %s", com.Cadena());
      Postea_Texto(notificador, kMensajePuerto, texto);
    }
    // Back at the first port a round is complete. With one port or none, that is after each
    // attempt.
    if (C == primero) Pausa_Vuelta(cancela);
    if (Cancelado(cancela)) {
      Cierra_Conexion(X, puerto);
      error = TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Conecta_Puerto");
      return false;
    }
  }
}

void TListaProtocolos::Guarda_Textos_Dispositivo(int perfil, const TProtocolo& protocolo) {
  std::lock_guard<std::mutex> bloqueo(textos_mutex_);
  textos_[perfil] = {protocolo.Texto_Dispositivo1, protocolo.Texto_Dispositivo2};
}

void TListaProtocolos::Textos_Dispositivo(int perfil, DString& texto1, DString& texto2) const {
  std::lock_guard<std::mutex> bloqueo(textos_mutex_);
  auto i = textos_.find(perfil);
  // A profile with no stored texts gives two empty ones.
  texto1 = i == textos_.end() ? DString() : i->second.first;
  texto2 = i == textos_.end() ? DString() : i->second.second;
}
