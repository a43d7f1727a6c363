#include "app/movil/TThreadTiempoReal.h"

#include <string>
#include <vector>

#include "app/movil/TControlFlota.h"
#include "app/movil/TThreadPitidos.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/red/TErrorPr.h"
#include "base/red/TRscombase.h"
#include "gps/TListaProtocolos.h"
#include "gps/TProtocolo.h"
#include "platform/sound/sound.h"
#include "platform/system/clock.h"
#include "platform/system/thread.h"
#include "shell/dialogos/TAhorroPantalla.h"

namespace {

// ---- the error record of all readers

std::mutex cerrojo_error;
TErrorTiempoReal error_tiempo_real;  // under cerrojo_error

// ---- the cycle's hooks

void Ahorro_Por_Defecto(int modo, int segundos) {
  Ahorro_Pantalla.Luz_Fondo(modo == 1);
  if (modo == 2) Ahorro_Pantalla.Comprueba_Inactividad(static_cast<uint32_t>(segundos < 0 ? 0 : segundos));
}

// Read by every cycle of every reader: each hook is an atomic pointer, so
// the cycle takes no lock.
std::atomic<void (*)()> gancho_inactividad{nullptr};
std::atomic<void (*)(int, int)> gancho_ahorro{Ahorro_Por_Defecto};

TGanchosCiclo Ganchos() { return TGanchosCiclo{gancho_inactividad.load(), gancho_ahorro.load()}; }

// The refusal of a higher priority is logged once for the process.
std::once_flag prioridad_registrada;

// One identifier's newest fix in a batch.
struct TPuntId {
  DString Nombre;
  int Indice;
  TTempsUTC Tiempo;
};

bool Voz_Conexion() {
  TConfig* c = Config_Global;
  return c ? c->TiempoReal_Voice_Message_GPS_Connect.Valor() : true;
}

// Seconds from b to a; a null time counts as long ago.
double Segundos_Entre(const TTemps& a, const TTemps& b) {
  if (b.Es_Nulo()) return 1e9;
  return a.Segundos_Desde_1970() - b.Segundos_Desde_1970();
}

}  // namespace

TErrorTiempoReal Copia_Error_Tiempo_Real() {
  std::lock_guard<std::mutex> l(cerrojo_error);
  return error_tiempo_real;
}

intptr_t Direccion_Error_Tiempo_Real() { return reinterpret_cast<intptr_t>(&error_tiempo_real); }

TGanchosCiclo Pon_Ganchos_Ciclo(const TGanchosCiclo& ganchos) {
  TGanchosCiclo antes;
  antes.Reinicia_Inactividad = gancho_inactividad.exchange(ganchos.Reinicia_Inactividad);
  antes.Ahorro_Pantalla = gancho_ahorro.exchange(ganchos.Ahorro_Pantalla);
  return antes;
}

// ---------------------------------------------------------------- life

TThreadTiempoReal::TThreadTiempoReal(int perfil, TControlFlota* flota, TListaProtocolos* lista)
    : TThreadJVQ("TThreadTiempoReal"), perfil_(perfil), flota_(flota), lista_(lista ? lista : &Lista_Protocolos) {}

TThreadTiempoReal::~TThreadTiempoReal() {
  Parate();
  despierta_.Cierra();
  // The base waits for the thread itself; the port closes with its member.
  Espera_Fin();
}

TLectorTiempoReal* TThreadTiempoReal::Crea(int canal, TControlFlota* flota) {
  return new TThreadTiempoReal(canal, flota);
}

void Instala_Lector_Tiempo_Real() { Pon_Creador_Lector(&TThreadTiempoReal::Crea); }

bool TThreadTiempoReal::Inicia(TEventoGPS* notificador) {
  Registra_Global("Orden MovingMap thread Inicia");
  parar_.store(false);
  parar_conexion_ = 0;
  acabado_.store(false);
  notificador_ = notificador;
  // Cleared and polled by the thread: its own wait primitive, reset here.
  despierta_.Espera(0);
  iniciado_.store(Start());
  return iniciado_.load();
}

void TThreadTiempoReal::Parate() {
  Registra_Global("Orden MovingMap thread Parate");
  parar_.store(true);
  parar_conexion_ = 1;
  monitor_.Cancela();
  // A thread that was never created would never set the ended mark.
  if (!iniciado_.load()) return;
  while (!acabado_.load()) {
    plat::clock_sleep(Paso_Parada_ms);
    parar_.store(true);
    parar_conexion_ = 1;
    monitor_.Cancela();
    despierta_.Activa();
  }
}

TDatosGPSActual TThreadTiempoReal::Dato_Actual() {
  std::lock_guard<std::mutex> l(cerrojo_dato_);
  return dato_;
}

void TThreadTiempoReal::Pon_Dato(const TDatosGPSActual& fix) {
  {
    std::lock_guard<std::mutex> l(cerrojo_dato_);
    dato_ = fix;
  }
  if (flota_) flota_->Pon_Dato_Actual(fix);
}

// ---------------------------------------------------------------- notices

void TThreadTiempoReal::Notifica_Datos() {
  if (notificador_) notificador_->Envia_Si_No_Hay(kMensajeDatosGPS, 4, 0);
}

void TThreadTiempoReal::Notifica_Error(const DString& texto) {
  {
    std::lock_guard<std::mutex> l(cerrojo_error);
    error_tiempo_real.Texto = texto;
    error_tiempo_real.Error = 1;
    error_tiempo_real.Perfil = perfil_;
  }
  if (notificador_) notificador_->Envia_Si_No_Hay(kMensajeDatosGPS, 1, Direccion_Error_Tiempo_Real());
}

void TThreadTiempoReal::Cierra_Puerto() {
  try {
    puerto_.Cierra();
  } catch (...) {
  }
}

void TThreadTiempoReal::Termina_Con_Error(const DString& texto) {
  try {
    Notifica_Error(texto);
  } catch (...) {
  }
  Cierra_Puerto();
}

// ---------------------------------------------------------------- the thread

void TThreadTiempoReal::Run() {
  int r = 0;
  try {
    r = Ejecuta();
  } catch (const TErrorPr& e) {
    Termina_Con_Error(e.mensaje);
  } catch (...) {
    Termina_Con_Error(DString("Undefined error 2 in TThreadTiempoReal::Run"));
  }
  // The result is in place before the ended mark that the stop waits for;
  // every way out of the run ends here.
  resultado_.store(r);
  acabado_.store(true);
}

int TThreadTiempoReal::Ejecuta() {
  // A thread above normal priority is refused to an unprivileged process:
  // the reader counts as prioritised all the same (its pace is that of the
  // protocol's read) and the refusal is logged once.
  plat::set_current_thread_highest_priority();
  std::call_once(prioridad_registrada, [] {
    Registra_Global("MovingMap thread: a priority above normal is refused here; the thread runs at normal priority");
  });
  const bool priorizado = true;

  Registra_Global("MovingMap thread starts");
  VectorP<TDatosGPSActual> lote;
  {
    TDatosGPSActual& f = lote.Ultimo();
    f.Estado_Enlace = 2;
    if (TProtocolo* entrada = lista_->Retorna_Protocolo_Puerto(perfil_)) entrada->Retorna_Codigo(f.Codigo_Protocolo);
    Pon_Dato(f);
  }
  Notifica_Datos();

  DString identificacion;
  TErrorPr error;
  if (!lista_->Conecta_Puerto(notificador_, identificacion, &parar_conexion_, Comando_Tiempo_Real, perfil_, puerto_,
                              true, error)) {
    Termina_Con_Error(error.mensaje);
    return 0;
  }
  protocolo_ = puerto_.Protocolo.get();
  if (!protocolo_) {
    Termina_Con_Error(DString("No protocol"));
    return 0;
  }
  protocolo_->Nombre_Conectado(lote[0].Codigo_Protocolo);
  Registra_Global("Thread Connected");

  while (!parar_.load()) {
    while (lote.Numero() > 1) lote.Borra_Elem(lote.Numero() - 1);
    estado_.store(2);
    const bool leido = Lee_Datos(lote);
    estado_.store(0);
    if (!leido) {
      return 0;
    }
    Procesa_Datos(lote);
    Espera_Ciclo(priorizado);
  }

  Registra_Global("Fin bucle ppal MovingMap thread");
  try {
    protocolo_->Fin_Lectura(puerto_);
  } catch (...) {
  }
  Cierra_Puerto();
  Registra_Global("EndThread3");
  return 1;
}

// ---------------------------------------------------------------- reading

bool TThreadTiempoReal::Lee_Datos(VectorP<TDatosGPSActual>& lote) {
  ultimo_error_.Vacia();
  int fallos = 0;
  int limite = Fallos_Maximos;
  int paso = 4;
  try {
    do {
      paso = 4;
      TErrorPr error;
      bool leido = false;
      bool lanzado = false;
      try {
        // The read waits for its data: without the wait a protocol makes one
        // short attempt, and the silence between a receiver's bursts would
        // add up to 20 failures at once.
        leido = protocolo_->Pregunta_Datos_Actual(lote, puerto_, &monitor_, true, error, nullptr);
      } catch (const TErrorPr& e) {
        error = e;
        lanzado = true;
      }
      paso = 5;
      if (leido) {
        lote.Ultimo().Estado_Enlace = 1;
        return true;
      }
      paso = 6;
      if (!lanzado) ultimo_error_ = error.mensaje;
      TDatosGPSActual& ultimo = lote.Ultimo();
      ultimo.Estado_Enlace = 0;
      paso = 7;
      Pon_Dato(ultimo);
      paso = 8;
      if (error.codigo != TErrorPr::kComunicacion && !parar_.load()) {
        Notifica_Error(error.mensaje);
        return false;
      }
      paso = 9;
      if (fallos > 1) {
        plat::sound_output().beep();
        Notifica_Datos();
      }
      paso = 10;
      const bool inmediato = protocolo_->Reintento_Inmediato();
      // The simulated port has no receiver to lose: its data comes from this
      // program (a replay on the interface thread), which may be late for a
      // while; waiting for it never ends the reader.
      if (puerto_.Numero_Puerto() != TRscombase::Puerto_Simulado) ++fallos;
      if (!inmediato) {
        paso = 11;
        limite = Fallos_Maximos_Servicio;
        plat::clock_sleep(lanzado ? Pausa_Servicio_Excepcion_ms : Pausa_Servicio_ms);
      }
      if (fallos >= limite) break;
    } while (!parar_.load());
  } catch (const TXErrorRScom& e) {
    DString texto;
    e.Descripcion(texto);
    Notifica_Error(texto);
    return false;
  } catch (...) {
    DString texto("Undefined error 1 in TThreadTiempoReal::Run tr=");
    texto += paso;
    Notifica_Error(texto);
    return false;
  }
  if (!parar_.load()) Notifica_Error(ultimo_error_);
  return false;
}

void TThreadTiempoReal::Marca_Recientes(VectorP<TDatosGPSActual>& lote) {
  // The usual batch: the device's one fix.
  if (lote.Numero() == 1 && lote.Existe(0)) {
    lote[0].Mas_Reciente = lote[0].Entrada_Posicion ? 1 : 0;
    return;
  }
  std::vector<TPuntId> registros;
  registros.reserve(20);
  for (int i = lote.Numero() - 1; i >= 0; --i) {
    if (!lote.Existe(i)) continue;
    TDatosGPSActual& f = lote[i];
    f.Mas_Reciente = 0;
    if (!f.Entrada_Posicion) continue;
    TPuntId* r = nullptr;
    for (TPuntId& p : registros)
      if (p.Nombre.Compara(f.Nombre) == 0) r = &p;
    if (!r) registros.push_back(TPuntId{f.Nombre, i, f.Tiempo});
    else if (r->Tiempo < f.Tiempo) {
      r->Indice = i;
      r->Tiempo = f.Tiempo;
    }
  }
  for (const TPuntId& r : registros) lote[r.Indice].Mas_Reciente = 1;
}

void TThreadTiempoReal::Procesa_Datos(VectorP<TDatosGPSActual>& lote) {
  Marca_Recientes(lote);
  estado_.store(1);
  // Inicia clears the cancelled mark, which is also the stop request.
  monitor_.Inicia(lote.Numero());
  if (parar_.load()) monitor_.Cancela();
  bool cambiado = false;
  for (int i = 0; i < lote.Numero(); ++i) {
    if (!lote.Existe(i)) continue;
    const TDatosGPSActual& f = lote[i];
    if (f.Posicion_Valida && flota_ && flota_->Nuevo_Punto_Canal(perfil_, f)) cambiado = true;
    if (parar_.load()) {
      estado_.store(0);
      return;
    }
    monitor_.Avanza(1);
  }
  // This thread is the newest fix's only writer: no lock to read it.
  const bool antes_valida = dato_.Posicion_Valida != 0;
  const bool antes_leido = dato_.Estado_Enlace == 1;
  estado_.store(0);
  const TDatosGPSActual& nuevo = lote.Ultimo();
  Pon_Dato(nuevo);
  const bool valida = nuevo.Posicion_Valida != 0;
  const bool leido = nuevo.Estado_Enlace == 1;
  if (!valida) cambiado = Segundos_Entre(nuevo.Tiempo, hora_ultima_notificacion_) > 1.5;
  if (cambiado || !leido) {
    Notifica_Datos();
    hora_ultima_notificacion_ = nuevo.Tiempo;
  }
  if (!nuevo.Nombre.Es_Vacia() || !Voz_Conexion()) return;
  int sonido = 0;
  if (!antes_leido && leido) sonido = 2;
  else if (!antes_valida && valida) sonido = 1;
  else if (antes_leido && !leido) sonido = 3;
  else if (antes_valida && !valida) sonido = 4;
  if (sonido) Pitidos().Sonido_Estado_GPS(sonido);
}

void TThreadTiempoReal::Espera_Ciclo(bool priorizado) {
  if (!priorizado) plat::clock_sleep(Pausa_Sin_Prioridad_ms);
  const TGanchosCiclo g = Ganchos();
  if (g.Reinicia_Inactividad) g.Reinicia_Inactividad();
  if (g.Ahorro_Pantalla) {
    int modo = 0, segundos = 180;
    if (TConfig* c = Config_Global) {
      modo = c->Windows_ScreenSaveBatsMode.Valor();
      segundos = c->Windows_ScreenSaveBatsTimer.Valor();
    }
    g.Ahorro_Pantalla(modo, segundos);
  }
}
