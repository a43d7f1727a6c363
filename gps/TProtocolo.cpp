/*
 * Supplies the behaviour that device protocols share: connecting with retries, checking waypoints
 * after they are sent, and running a function on the interface side. Operations a protocol doesn't
 * provide fall to defaults here that give a placeholder, refuse or throw. Ejecuta_En_Interfaz and
 * TPeticionInterfaz::Ejecuta are the two ends of one posted request, and whichever claims it first
 * decides whether the function runs.
 */
#include "gps/TProtocolo.h"

#include "base/core/Registro.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBalizas.h"
#include "gps/TPuertoCom.h"

DString Texto_Comm(int n) { return Idioma_Comm.Texto(n); }

bool TPeticionInterfaz::Ejecuta() {
  bool corre = Reclama();
  if (corre && funcion_) funcion_(argumento_);
  // The event is set even when the claim failed, and before Libera, after which this side may no
  // longer touch the request.
  hecha_.set();
  Libera();
  return corre;
}

TProtocolo::TProtocolo(const char* nombre, const char* codigo)
    : Nombre(nombre ? nombre : ""), Codigo(codigo ? codigo : "XXX") {}

TProtocolo::~TProtocolo() = default;

bool TProtocolo::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                          int32_t comando, bool espera, TErrorPr& error) {
  constexpr int kIntentos = 5;
  int intentos = 0;
  modelo.Vacia();
  do {
    try {
      ++intentos;
      Identifica_Dispositivo(notificador, modelo, puerto, cancela, false, comando);
    } catch (const TErrorPr& e) {
      // Only communication errors are retried, up to five attempts; any other kind ends the
      // connection at once.
      if (e.codigo != TErrorPr::kComunicacion || intentos >= kIntentos) {
        error = e;
        return false;
      }
    }
  } while (modelo.Es_Vacia() && !(cancela && *cancela) && espera);
  // Cancelling wins even if the device was identified in the last attempt.
  if (cancela && *cancela) {
    error = TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "ConectaP");
    return false;
  }
  return true;
}

void TProtocolo::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom&, std::atomic<uint8_t>*, bool,
                                        int32_t) {
  // Any text that isn't empty ends the loop in ConectaP, so a protocol without identification
  // connects at the first attempt.
  modelo = "!!!!";
}

void TProtocolo::Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t) {
  Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Descarga_Tracks");
}

void TProtocolo::Envia_Baliza(TPuertoCom&, const TBaliza&) { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Envia_Baliza"); }

bool TProtocolo::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>&, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                                       TEventoGPS*) {
  return false;
}

bool TProtocolo::Ejecuta_En_Interfaz(TEventoGPS* notificador, TFuncionInterfaz funcion, void* argumento,
                                     uint32_t espera_ms) {
  auto* peticion = new TPeticionInterfaz(funcion, argumento);
  if (!notificador) {
    // The request starts with one hold for each side. Nobody will receive it here, so both are
    // released.
    peticion->Libera();
    peticion->Libera();
    return false;
  }
  notificador->Postea(kMensajeEnInterfaz, 0, reinterpret_cast<intptr_t>(peticion));
  if (peticion->hecha_.wait(espera_ms) != 0) {
    if (peticion->Reclama()) {
      // The interface never took it: it will find it claimed and skip it.
      peticion->Libera();
      return false;
    }
    // The interface is running the function: wait for its end.
    peticion->hecha_.wait(plat::kInfinite);
  }
  peticion->Libera();
  return true;
}

// Downloads the waypoints again and throws at the first one missing or more than ten metres away.
void TProtocolo::Verifica_Balizas(const TBalizas& enviadas, TPuertoCom& puerto, TEventoGPS* notificador,
                                  std::atomic<uint8_t>* cancela) {
  constexpr double kMaximoMetros = 10.0;
  TBalizas recibidas;
  Descarga_Balizas(notificador, recibidas, puerto, cancela);
  for (int i = 0; i < enviadas.Balizas.Numero(); ++i) {
    const TBaliza* b = enviadas.Balizas.Puntero(i);
    if (!b) continue;
    const char* nombre = b->Nombre_Baliza.Cadena();
    const int j = recibidas.Busca_Nombre(nombre);
    if (j < 0) {
      DString texto;
      Formatea_Seguro(texto, Idioma_Comm.Texto(43).Cadena(), "Waypoint %s was not found in the device", nombre);
      Lanza_TErrorPr(TErrorPr::kOtro, texto.Cadena(), "Verifica_Balizas");
    }
    const double metros = b->Posicion_Baliza.Distancia(recibidas.Baliza(j)->Posicion_Baliza, 1);
    // Written as a negation so that a NaN distance also fails.
    if (!(metros <= kMaximoMetros)) {
      DString texto = Idioma_Comm.Texto(33);
      DString error;
      error.Formatea("\r\n(%s:err=%.1fm)", nombre, metros);
      texto += error;
      Lanza_TErrorPr(TErrorPr::kOtro, texto.Cadena(), "Verifica_Balizas");
    }
  }
}
