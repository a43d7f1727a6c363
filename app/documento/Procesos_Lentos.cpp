#include "app/documento/Procesos_Lentos.h"

#include <mutex>
#include <utility>
#include <vector>

#include "base/core/Registro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "shell/dialogos/Dialogo_Proceso_Lento.h"

namespace {

constexpr const char* kOcupado = "Cannot start a new process because there is an other one on.";
constexpr const char* kNoResponde = "The thread does not respond";
constexpr uint32_t kPaso_ms = 100;
constexpr int kPrimerasEsperas = 3;

// The launcher's shared state: the shared slot and the count of own-slot
// launches under way (the busy mark; a count, as a job's dialog loop may
// launch another).
struct TEstadoLanzador {
  std::mutex mutex;
  std::shared_ptr<TProcesoLento> compartido = std::make_shared<TProcesoLento>();
  std::atomic<int> ocupado{0};
  std::atomic<TDialogoLento> dialogo{nullptr};
};
TEstadoLanzador& Estado() {
  static TEstadoLanzador estado;
  return estado;
}

// Workers given up on, still owned until their job returns; joined at exit.
struct TAbandonados {
  std::mutex mutex;
  std::vector<std::unique_ptr<TTareaProcesosLentos>> tareas;
  ~TAbandonados() {
    std::lock_guard<std::mutex> l(mutex);
    tareas.clear();  // each destructor joins its thread
  }
};
TAbandonados& Abandonados() {
  static TAbandonados abandonados;
  return abandonados;
}

// Holds the busy mark for the life of an own-slot launch.
class TMarcaOcupado {
 public:
  explicit TMarcaOcupado(bool activa) : activa_(activa) {
    if (activa_) Estado().ocupado.fetch_add(1);
  }
  ~TMarcaOcupado() {
    if (activa_) Estado().ocupado.fetch_sub(1);
  }
  TMarcaOcupado(const TMarcaOcupado&) = delete;
  TMarcaOcupado& operator=(const TMarcaOcupado&) = delete;

 private:
  bool activa_;
};

void Espera_Con_Cursor(TTareaProcesosLentos& tarea) {
  TCursorEspera cursor;
  while (!tarea.Espera_Terminado(kPaso_ms)) {
  }
}

bool Lanza(TFuncionLenta funcion, std::shared_ptr<void> contexto, bool abandonable, DString& error,
           const DString& texto, const DString& titulo, bool con_thread, bool slot_propio, bool sin_espera) {
  if (!con_thread) {
    TMonitorProc monitor;
    monitor.Pon_Texto(texto);
    return funcion(contexto.get(), error, monitor);
  }
  Recoge_Procesos_Abandonados(0);
  TEstadoLanzador& estado = Estado();
  TMarcaOcupado marca(slot_propio);
  std::shared_ptr<TProcesoLento> slot;
  std::unique_ptr<TTareaProcesosLentos> tarea;
  {
    std::lock_guard<std::mutex> l(estado.mutex);
    if (slot_propio) {
      slot = std::make_shared<TProcesoLento>();
    } else {
      if (estado.compartido->Tarea) {
        error = kOcupado;
        return false;
      }
      slot = estado.compartido;
      slot->Monitor.Inicializa();
    }
    tarea = std::make_unique<TTareaProcesosLentos>(funcion, contexto, slot);
    slot->Tarea = tarea.get();
  }
  auto libera_slot = [&] {
    std::lock_guard<std::mutex> l(estado.mutex);
    slot->Tarea = nullptr;
  };
  if (!tarea->Start()) {
    libera_slot();
    error = "Undefined error in TTareaProcesosLentos::Execute";
    return false;
  }

  bool terminado = false;
  if (slot_propio && !sin_espera) {
    TCursorEspera cursor;
    for (int i = 0; i < kPrimerasEsperas && !terminado; ++i) terminado = tarea->Espera_Terminado(kPaso_ms);
  }
  bool no_responde = false;
  if (!terminado || !slot_propio) {
    // Whether it ran or not, the waits below take the job to its end.
    if (TDialogoLento dialogo = estado.dialogo.load()) dialogo(slot->Monitor, texto, titulo, no_responde);
  }

  if (no_responde) {
    error = kNoResponde;
    Registra_Global(error);
    if (abandonable) {
      {
        std::lock_guard<std::mutex> l(estado.mutex);
        slot->Tarea = nullptr;
        // The abandoned job keeps writing its monitor: the next shared job gets a fresh slot.
        if (!slot_propio) estado.compartido = std::make_shared<TProcesoLento>();
      }
      std::lock_guard<std::mutex> l(Abandonados().mutex);
      Abandonados().tareas.push_back(std::move(tarea));
      return false;
    }
    // The caller's context lives on the caller's side: the job must end first.
    Espera_Con_Cursor(*tarea);
    tarea.reset();
    libera_slot();
    return false;
  }

  // A dialog that closed for another reason (or none at all) still waits for the end.
  Espera_Con_Cursor(*tarea);
  const bool resultado = tarea->Resultado();
  error = tarea->Error();
  tarea.reset();
  libera_slot();
  if (!resultado && error.Es_Vacia() && slot->Monitor.Cancelado()) error = Idioma_GPS.Texto(81);
  return resultado;
}

// The maps' hook: with a thread, an own slot and the first wait.
bool Ejecutor_Mapas(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto,
                    const DString& titulo, int32_t /*flags*/) {
  return Ejecuta_Proceso_Lento_Ajeno(funcion, contexto, error, texto, titulo);
}

// The plug-in host's slow work: its title is the job's text, its caption
// the dialog's; the work's own result comes back.
struct TTrabajoPlugIn {
  TFuncionTrabajo trabajo;
  void* datos;
  int resultado = 0;
};

bool Corre_Trabajo_PlugIn(void* contexto, DString&, TMonitorProc& monitor) {
  auto* t = static_cast<TTrabajoPlugIn*>(contexto);
  t->resultado = t->trabajo(t->datos, &monitor);
  return true;
}

int Ejecutor_PlugIns(const char* titulo, const DString& rotulo, TFuncionTrabajo trabajo, void* datos) {
  TTrabajoPlugIn t{trabajo, datos};
  DString error;
  if (!Ejecuta_Proceso_Lento_Ajeno(&Corre_Trabajo_PlugIn, &t, error, DString(titulo ? titulo : ""), rotulo))
    return 0;
  return t.resultado;
}

}  // namespace

TTareaProcesosLentos::TTareaProcesosLentos(TFuncionLenta funcion, std::shared_ptr<void> contexto,
                                           std::shared_ptr<TProcesoLento> slot)
    : TThreadJVQ("TTareaProcesosLentos"),
      funcion_(funcion),
      contexto_(std::move(contexto)),
      slot_(std::move(slot)) {}

TTareaProcesosLentos::~TTareaProcesosLentos() { Espera_Fin(); }

TMonitorProc& TTareaProcesosLentos::Monitor() { return slot_->Monitor; }

int TTareaProcesosLentos::Execute() {
  bool resultado = false;
  try {
    resultado = funcion_(contexto_.get(), error_, slot_->Monitor);
  } catch (const DString& texto) {
    error_ = "Exception TTareaProcesosLentos::Execute ";
    error_ += texto;
  } catch (const char* texto) {
    error_ = "Exception TTareaProcesosLentos::Execute ";
    error_ += texto ? texto : "";
  } catch (...) {
    error_ = "Undefined error in TTareaProcesosLentos::Execute";
  }
  resultado_ = resultado;
  slot_->Monitor.Pon_Terminado();
  terminado_.store(true, std::memory_order_release);
  fin_.Activa();
  return 1;
}

bool TTareaProcesosLentos::Espera_Terminado(uint32_t ms) {
  if (Terminado()) return true;
  fin_.Espera(ms);
  return Terminado();
}

TDialogoLento Pon_Dialogo_Proceso_Lento(TDialogoLento dialogo) { return Estado().dialogo.exchange(dialogo); }

bool Ejecuta_Proceso_Lento(TFuncionLenta funcion, std::shared_ptr<void> contexto, DString& error,
                           const DString& texto, const DString& titulo, bool con_thread, bool /*no_leido*/,
                           bool slot_propio, bool sin_espera) {
  return Lanza(funcion, std::move(contexto), true, error, texto, titulo, con_thread, slot_propio, sin_espera);
}

bool Ejecuta_Proceso_Lento_Ajeno(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto,
                                 const DString& titulo, bool con_thread, bool /*no_leido*/, bool slot_propio,
                                 bool sin_espera) {
  // A non-owning pointer: the job's share never keeps the caller's object.
  std::shared_ptr<void> ajeno(std::shared_ptr<void>(), contexto);
  return Lanza(funcion, std::move(ajeno), false, error, texto, titulo, con_thread, slot_propio, sin_espera);
}

bool Hay_Proceso_Lento() {
  TEstadoLanzador& estado = Estado();
  if (estado.ocupado.load() > 0) return true;
  std::lock_guard<std::mutex> l(estado.mutex);
  return estado.compartido->Tarea != nullptr;
}

size_t Recoge_Procesos_Abandonados(uint32_t espera_ms) {
  TAbandonados& a = Abandonados();
  std::vector<std::unique_ptr<TTareaProcesosLentos>> terminadas;
  size_t quedan = 0;
  {
    std::lock_guard<std::mutex> l(a.mutex);
    for (auto& t : a.tareas)
      if (t->Espera_Terminado(espera_ms)) terminadas.push_back(std::move(t));
    std::erase(a.tareas, nullptr);
    quedan = a.tareas.size();
  }
  terminadas.clear();  // joins outside the lock
  return quedan;
}

void Instala_Procesos_Lentos() {
  Pon_Ejecutor_Proceso_Lento(&Ejecutor_Mapas);
  Pon_Dialogo_Proceso_Lento(&Dialogo_Proceso_Lento);
  Pon_Ejecutor_Trabajos(&Ejecutor_PlugIns);
}
