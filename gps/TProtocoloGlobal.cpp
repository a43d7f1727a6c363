/*
 * Finds out which protocol the device on the port speaks, then acts as that protocol. ConectaP
 * builds a fresh candidate list and walks it with puerto.Opcion as cursor until one candidate
 * fills in the model text. Two indexes then matter: operations that receive the port go to the
 * candidate at puerto.Opcion, while the name, code and capability queries, which have no port, use
 * detectado_. Both are positions in candidatos_, so they mean something only for the list built
 * last, and ConectaP has to run before the transfers.
 */
#include "gps/TProtocoloGlobal.h"

#include "base/ajustes/TConfig.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/red/TRscombase.h"
#include "gps/Catalogo_Protocolos.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"

namespace {

// Candidate errors in a row that end a detection.
constexpr int kMaxErroresSeguidos = 7;

// Without a configuration the answer is 0, the first candidate. The value is a bare position that
// may come from a list of another length, so the caller checks its range.
int32_t Ultimo_Detectado() {
  if (TConfig* c = Config_Global) return c->Com_Last_Autodetect_Protocol.Valor();
  return 0;
}

void Guarda_Detectado(int32_t indice) {
  if (TConfig* c = Config_Global) c->Com_Last_Autodetect_Protocol.Asigna(indice);
}

}  // namespace

TProtocoloGlobal::TProtocoloGlobal() : TProtocolo("Auto-Detect", "Auto") {
  // Builds the position list for port 0, so the object already holds candidates before ConectaP
  // replaces them.
  Crea_Candidatos(14, 0);
}

TProtocoloGlobal::~TProtocoloGlobal() = default;

void TProtocoloGlobal::Crea_Candidatos(int32_t comando, int32_t puerto) {
  // Destroys the previous candidates, so pointers obtained from Candidato before this call are
  // dead. detectado_ is reset with them because its position referred to the old list.
  candidatos_.clear();
  detectado_ = -1;
  std::vector<TProtocolo* (*)()> fabricas;
  if (comando == 14) {
    fabricas = {Crea_Protocolo_NMEA, Crea_Protocolo_Sirf};
    // Added last so that NMEA and Sirf keep positions 0 and 1 on every port.
    if (puerto == 0) fabricas.push_back(Crea_Protocolo_Garmin);
  } else {
    fabricas = {Crea_Protocolo_Garmin, Crea_Protocolo_MLR, Crea_Protocolo_Magellan, Crea_Protocolo_Galileo,
                Crea_Protocolo_Graviter};
  }
  // The order here is the order of the attempts and gives the saved index its meaning. A
  // constructor that returns null leaves no gap: the candidates after it move down one position.
  for (auto fabrica : fabricas) {
    std::unique_ptr<TProtocolo> p(fabrica());
    if (p) candidatos_.push_back(std::move(p));
  }
}

// Accepts any integer; the -1 of "none yet" gives null, which the queries below rely on.
TProtocolo* TProtocoloGlobal::Candidato(int i) const {
  return i >= 0 && i < Numero_Candidatos() ? candidatos_[static_cast<size_t>(i)].get() : nullptr;
}

TProtocolo* TProtocoloGlobal::Seleccionado(TPuertoCom& puerto) const { return Candidato(puerto.Opcion); }

// Checks only that the port's index fits the list. Lanza_TErrorPr does not return, so the
// dereference is reached with a valid pointer only.
TProtocolo& TProtocoloGlobal::Conectado(TPuertoCom& puerto) const {
  TProtocolo* p = Seleccionado(puerto);
  if (!p) Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Auto-Detect: no protocol detected");
  return *p;
}

bool TProtocoloGlobal::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo,
                                std::atomic<uint8_t>* cancela, int32_t comando, bool espera, TErrorPr& error) {
  // Must come before the index is read: the number of candidates depends on the command and the
  // port, and the range check below needs it.
  Crea_Candidatos(comando, puerto.Numero_Puerto());
  Codigo_Detectado = "Auto";
  modelo.Vacia();
  if (candidatos_.empty()) {
    error = TErrorPr(TErrorPr::kOtro, "NOP", "Auto-Detect: no candidates");
    return false;
  }
  puerto.Opcion = Ultimo_Detectado();
  // An index saved by a transfer can be too large for the position list: 4 is the last of five
  // transfer candidates, but a position list has at most three, so the search starts at 0.
  if (puerto.Opcion < 0 || puerto.Opcion >= Numero_Candidatos()) puerto.Opcion = 0;
  bool primero = true, repite = true;
  int errores = 0;
  do {
    TProtocolo& candidato = *Seleccionado(puerto);
    // Asks with command 0, not the real command, so this is the candidate's general rate. With -1
    // the profile's rate is used, or 4800 when the profile has none.
    int32_t velocidad = candidato.Velocidad_Preferida(puerto, 0);
    if (velocidad == -1) velocidad = puerto.Perfil.Velocidad > 0 ? puerto.Perfil.Velocidad : 4800;
    if (puerto.Esta_Abierto() && static_cast<uint32_t>(velocidad) != puerto.Baudios_Actuales())
      puerto.Reabre(static_cast<uint32_t>(velocidad), false);
    if (notificador) {
      DString etiqueta;
      // Port numbers start at 0, so port 0 is shown as COM1.
      if (!espera) etiqueta.Formatea("COM%d ", static_cast<int>(puerto.Numero_Puerto() + 1));
      etiqueta += candidato.Nombre;
      DString texto;
      Formatea_Seguro(texto, Idioma_Comm.Texto(12).Cadena(), "Trying %s", etiqueta.Cadena());
      Postea_Texto(notificador, kMensajePuerto, texto);
    }
    try {
      candidato.Identifica_Dispositivo(notificador, modelo, puerto, cancela, false, comando);
      // Any call that returns without throwing restarts the count, even when it named no model;
      // only consecutive exceptions add up.
      errores = 0;
    } catch (const TXErrorRScom& e) {
      // An error of this type ends the detection at once, without trying the other candidates.
      DString texto;
      e.Descripcion(texto);
      error = TErrorPr(TErrorPr::kOtro, texto.Cadena(), "Auto-Detect");
      return false;
    } catch (const TErrorPr& e) {
      // A candidate may have written part of the text before throwing; left there, it would end
      // the loop as if the device had answered.
      modelo.Vacia();
      if (++errores >= kMaxErroresSeguidos) {
        error = e;
        return false;
      }
    }
    if (modelo.Es_Vacia()) {
      // The first failure does not advance, so the starting candidate gets two attempts. Starting
      // at 0 with five candidates and no waiting, the order is 0, 0, 1, 2, 3, 4: six attempts, one
      // short of the error limit. When waiting, the seventh is candidate 0 again, and it ends the
      // detection if all seven threw.
      if (!primero) ++puerto.Opcion;
      if (puerto.Opcion >= Numero_Candidatos()) {
        // The end of the list ends the search unless the caller waits, in which case another pass
        // starts from 0.
        repite = espera;
        puerto.Opcion = 0;
        if (puerto.Marca_Propietario) {
          *puerto.Marca_Propietario = 0;
          Postea_Evento(notificador, kMensajeDatosGPS, 4, 0);
        }
      }
    }
    primero = false;
  } while (modelo.Es_Vacia() && !(cancela && *cancela) && repite);
  // Cancelling wins even over a model just found: detectado_ stays -1 and the saved index is not
  // touched.
  if (cancela && *cancela) {
    error = TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Auto-Detect");
    return false;
  }
  if (!modelo.Es_Vacia()) {
    detectado_ = puerto.Opcion;
    Seleccionado(puerto)->Retorna_Codigo(Codigo_Detectado);
  }
  // Also reached when nobody answered. The index has then gone back to 0, so the next detection
  // starts at the first candidate, and the caller sees true with an empty model.
  Guarda_Detectado(puerto.Opcion);
  return true;
}

void TProtocoloGlobal::Cierra_Conexion(TPuertoCom& puerto) {
  // Uses Seleccionado rather than Conectado, so closing with no valid selection does nothing
  // instead of throwing.
  if (TProtocolo* p = Seleccionado(puerto)) p->Cierra_Conexion(puerto);
}

void TProtocoloGlobal::Identifica_Dispositivo(TEventoGPS* n, DString& modelo, TPuertoCom& puerto,
                                              std::atomic<uint8_t>* cancela, bool rapido, int32_t comando) {
  // This and the forwarding methods below throw a kind 0 "NOP" error from Conectado when the
  // port's index selects no candidate.
  Conectado(puerto).Identifica_Dispositivo(n, modelo, puerto, cancela, rapido, comando);
}
void TProtocoloGlobal::Descarga_Tracks(TEventoGPS* n, TVecVuelos& t, TPuertoCom& p, std::atomic<uint8_t>* c, bool s,
                                       int32_t k) {
  Conectado(p).Descarga_Tracks(n, t, p, c, s, k);
}
void TProtocoloGlobal::Envia_Balizas(TEventoGPS* n, TBalizas& b, TPuertoCom& p, std::atomic<uint8_t>* c) {
  Conectado(p).Envia_Balizas(n, b, p, c);
}
void TProtocoloGlobal::Envia_Track(TEventoGPS* n, TVecVuelos& t, TPuertoCom& p, std::atomic<uint8_t>* c) {
  Conectado(p).Envia_Track(n, t, p, c);
}
void TProtocoloGlobal::Descarga_Balizas(TEventoGPS* n, TBalizas& b, TPuertoCom& p, std::atomic<uint8_t>* c) {
  Conectado(p).Descarga_Balizas(n, b, p, c);
}
void TProtocoloGlobal::Envia_Rutas(TEventoGPS* n, TRuta& r, TPuertoCom& p, std::atomic<uint8_t>* c) {
  Conectado(p).Envia_Rutas(n, r, p, c);
}
void TProtocoloGlobal::Descarga_Rutas(TEventoGPS* n, TVecRutas& r, TPuertoCom& p, std::atomic<uint8_t>* c) {
  Conectado(p).Descarga_Rutas(n, r, p, c);
}
bool TProtocoloGlobal::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto,
                                             TMonitorProc* monitor, bool espera, TErrorPr& error,
                                             TEventoGPS* notificador) {
  // With no candidate selected the failure arrives as an exception, not through the error
  // argument.
  return Conectado(puerto).Pregunta_Datos_Actual(fixes, puerto, monitor, espera, error, notificador);
}
void TProtocoloGlobal::Apaga_Dispositivo(TPuertoCom& puerto) { Conectado(puerto).Apaga_Dispositivo(puerto); }
void TProtocoloGlobal::Pon_Nombre_Dispositivo(const DString& nombre, TPuertoCom& puerto) {
  Conectado(puerto).Pon_Nombre_Dispositivo(nombre, puerto);
}
void TProtocoloGlobal::Borra_Tracks(TPuertoCom& puerto) { Conectado(puerto).Borra_Tracks(puerto); }
void TProtocoloGlobal::Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza) {
  Conectado(puerto).Envia_Baliza(puerto, baliza);
}
void TProtocoloGlobal::Lista_Tracks(TPuertoCom& puerto, TVectorTracksDisp& lista) {
  Conectado(puerto).Lista_Tracks(puerto, lista);
}

bool TProtocoloGlobal::Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& fix) {
  // Needs no detection, since the port's index is not consulted. The object lives for one call, so
  // it carries nothing over from one point to the next.
  TProtocoloNMEA nmea;
  return nmea.Envia_Punto(puerto, fix);
}

int32_t TProtocoloGlobal::Velocidad_Preferida(TPuertoCom& puerto, int32_t comando) {
  TProtocolo* p = Seleccionado(puerto);
  // With no candidate, -1 leaves the choice to the profile's rate.
  return p ? p->Velocidad_Preferida(puerto, comando) : -1;
}

void TProtocoloGlobal::Retorna_Nombre(DString& salida) {
  // Goes by detectado_, so during a search, while puerto.Opcion is already moving, the answer is
  // still "Auto-Detect".
  if (TProtocolo* p = Candidato(detectado_)) p->Retorna_Nombre(salida);
  else salida = Nombre;
}

void TProtocoloGlobal::Retorna_Codigo(DString& salida) {
  if (TProtocolo* p = Candidato(detectado_)) p->Retorna_Codigo(salida);
  else salida = Codigo;
}

bool TProtocoloGlobal::Puede_Descargar_Balizas() {
  TProtocolo* p = Candidato(detectado_);
  return p ? p->Puede_Descargar_Balizas() : true;
}

bool TProtocoloGlobal::Puede_Comando_1011(int32_t comando) {
  TProtocolo* p = Candidato(detectado_);
  return p ? p->Puede_Comando_1011(comando) : true;
}

bool TProtocoloGlobal::Admite_Operacion(int32_t operacion) {
  TProtocolo* p = Candidato(detectado_);
  return p ? p->Admite_Operacion(operacion) : false;
}

void TProtocoloGlobal::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  // Unlike the base method, which leaves the arguments alone, this empties the list and sets the
  // default to 0; the explanation for the user is left in Texto_Nota.
  velocidades.clear();
  defecto = 0;
  Texto_Nota = Texto_Comm(13);
}
