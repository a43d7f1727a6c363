// Slow jobs on their worker with progress dialog 113 on a headless screen.
// The screen's clock is fake: every idle turn of a dialog loop moves it on
// 100 ms, so the dialog's 500 ms ticks and its 20 s rule pass quickly while
// the jobs run in real time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/documento/Procesos_Lentos.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/registro_memoria.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/thread.h"
#include "platform/ventanas_prueba.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "shell/dialogos/Dialogo_Proceso_Lento.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

// A job given as a callable, owned by the launcher's share of the context.
struct TTrabajo {
  std::function<bool(DString&, TMonitorProc&)> cuerpo;
  static bool Corre(void* c, DString& error, TMonitorProc& monitor) {
    return static_cast<TTrabajo*>(c)->cuerpo(error, monitor);
  }
};

// Runs a callable as a job; the context it owned, to watch it go.
bool Lanza(std::function<bool(DString&, TMonitorProc&)> cuerpo, DString& error, bool slot_propio = true,
           std::weak_ptr<void>* contexto = nullptr) {
  auto trabajo = std::make_shared<TTrabajo>(TTrabajo{std::move(cuerpo)});
  if (contexto) *contexto = trabajo;
  return Ejecuta_Proceso_Lento(&TTrabajo::Corre, trabajo, error, DString("Reading maps"), DString("LurmaGPS"),
                               true, false, slot_propio);
}

void Duerme(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class ProcesoLentoRace : public PantallaPrueba {
 protected:
  ProcesoLentoRace() {
    Registra_Recursos_Shell();
    principal = make(0, 0, 240, 320);
    Ventana_Dialogo_Actual = principal;
    anterior = Pon_Dialogo_Proceso_Lento(&Dialogo_Proceso_Lento);
    hook_anterior = plat::set_dialog_open_hook([this](const plat::DialogOpen& d) {
      abiertos.push_back(d);
      if (al_abrir) al_abrir(d.dialog);
    });
    ws.set_idle_hook([this] {
      fake_clock.advance_ms(100);
      if (al_esperar) al_esperar();
      Duerme(1);
    });
  }
  ~ProcesoLentoRace() override {
    EXPECT_EQ(Recoge_Procesos_Abandonados(10000), 0u);
    Pon_Dialogo_Proceso_Lento(anterior);
    plat::set_dialog_open_hook(hook_anterior);
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
  }

  // The open dialog 113, 0 when none.
  plat::Hwnd dialogo() const {
    for (const plat::DialogOpen& d : abiertos)
      if (d.number == DLG_PROCESO_LENTO && ws.is_window(d.dialog)) return d.dialog;
    return 0;
  }
  bool cancelar_visible() const {
    const plat::Hwnd d = dialogo();
    return d && ws.is_visible(plat::dialog_item(d, plat::kIdCancel));
  }
  // Presses Cancel once it shows.
  void cancela_cuando_se_vea() {
    al_esperar = [this] {
      if (!pulsado && cancelar_visible()) pulsado = plat::click_item(dialogo(), plat::kIdCancel);
    };
  }

  plat::Hwnd principal = 0;
  // The dialogs opened (a script would close a dialog left open by its steps).
  std::vector<plat::DialogOpen> abiertos;
  std::function<void(plat::Hwnd)> al_abrir;
  plat::DialogOpenHook hook_anterior;
  TDialogoLento anterior = nullptr;
  std::function<void()> al_esperar;
  bool pulsado = false;
};

TEST_F(ProcesoLentoRace, QuickJobShowsNoDialogAndHandsBackResultAndText) {
  for (bool exito : {true, false}) {
    DString error;
    std::thread::id hilo;
    const bool r = Lanza(
        [&](DString& e, TMonitorProc&) {
          hilo = std::this_thread::get_id();
          Duerme(50);
          e = exito ? "" : "Error reading picture";
          return exito;
        },
        error);
    EXPECT_EQ(r, exito);
    EXPECT_STREQ(error.Cadena(), exito ? "" : "Error reading picture");
    EXPECT_NE(hilo, std::this_thread::get_id());
  }
  EXPECT_TRUE(abiertos.empty());
  EXPECT_FALSE(Hay_Proceso_Lento());
}

TEST_F(ProcesoLentoRace, JobWithoutProgressKeepsBarAndCancelHidden) {
  std::atomic<bool> suelta{false};
  bool barra_vista = false, texto_visto = false;
  int turnos = 0;
  al_esperar = [&] {
    const plat::Hwnd d = dialogo();
    if (!d) return;
    barra_vista |= ws.is_visible(plat::dialog_item(d, ID_PROCESO_BARRA)) || cancelar_visible();
    texto_visto |= plat::item_text(d, ID_PROCESO_ACTUAL) == u"step one";
    if (++turnos == 30) suelta = true;  // 3 s of dialog ticks
  };
  DString error;
  const bool r = Lanza(
      [&](DString&, TMonitorProc& m) {
        m.Pon_Texto(DString("step one"));
        for (int i = 0; i < 10000 && !suelta; ++i) Duerme(1);
        return true;
      },
      error);
  EXPECT_TRUE(r);
  ASSERT_EQ(abiertos.size(), 1u);
  EXPECT_EQ(abiertos[0].number, DLG_PROCESO_LENTO);
  EXPECT_EQ(abiertos[0].caption, u"LurmaGPS");
  EXPECT_FALSE(barra_vista);
  EXPECT_TRUE(texto_visto);
  EXPECT_FALSE(ws.is_window(abiertos[0].dialog));
  EXPECT_EQ(Ventana_Dialogo_Actual, principal);
}

TEST_F(ProcesoLentoRace, CancelWhileProgressGoesOnKeepsTheDialogUntilTheEnd) {
  cancela_cuando_se_vea();
  std::atomic<bool> vio_cancelar{false};
  DString error;
  const bool r = Lanza(
      [&](DString&, TMonitorProc& m) {
        m.Inicia(400);
        for (int i = 0; i < 400; ++i) {
          if (m.Cancelado()) vio_cancelar = true;
          m.Avanza(1);
          Duerme(2);
        }
        return true;  // a job that finishes its work regardless
      },
      error);
  EXPECT_TRUE(pulsado);
  EXPECT_TRUE(vio_cancelar);
  EXPECT_TRUE(r);
  EXPECT_STREQ(error.Cadena(), "");
}

// The dialog goes as soon as its job ends, not at its next 500 ms tick: the
// job ends just after a tick (the one that showed its text), and the screen's
// clock stands still until the job has marked its end.
TEST_F(ProcesoLentoRace, TheDialogClosesWhenTheJobEndsNotAtItsNextTick) {
  std::atomic<bool> suelta{false};
  std::atomic<TMonitorProc*> monitor{nullptr};
  uint32_t fin_trabajo = 0;
  al_esperar = [&] {
    const plat::Hwnd d = dialogo();
    if (suelta || !d || plat::item_text(d, ID_PROCESO_ACTUAL) != u"step one") return;
    fin_trabajo = fake_clock.tick_ms();
    suelta = true;
    while (!monitor.load() || !monitor.load()->Terminado()) Duerme(1);
    Duerme(20);  // the end's notice posted meanwhile
  };
  DString error;
  const bool r = Lanza(
      [&](DString&, TMonitorProc& m) {
        m.Pon_Texto(DString("step one"));
        monitor = &m;
        while (!suelta) Duerme(1);
        return true;
      },
      error);
  EXPECT_TRUE(r);
  ASSERT_TRUE(suelta);
  EXPECT_LT(fake_clock.tick_ms() - fin_trabajo, TDialogoProcesoLento::Periodo_ms / 2);
  EXPECT_FALSE(ws.is_window(dialogo()));
}

TEST_F(ProcesoLentoRace, CancelAndTwentySecondsWithoutProgressAbandonTheJob) {
  TRegistroMemoria registro;
  cancela_cuando_se_vea();
  std::atomic<bool> suelta{false}, acabo{false};
  std::weak_ptr<void> contexto;
  DString error;
  const auto inicio = fake_clock.tick_ms();
  const bool r = Lanza(
      [&](DString& e, TMonitorProc& m) {
        m.Inicia(10);
        m.Avanza(1);
        while (!suelta) Duerme(1);
        m.Avanza(1);  // the monitor is still alive
        e = "late";   // and so is the worker's text
        acabo = true;
        return true;
      },
      error, true, &contexto);
  EXPECT_FALSE(r);
  EXPECT_STREQ(error.Cadena(), "The thread does not respond");
  EXPECT_TRUE(registro.Contiene("The thread does not respond"));
  EXPECT_GE(fake_clock.tick_ms() - inicio, TDialogoProcesoLento::Espera_Sin_Progreso_ms);
  EXPECT_FALSE(Hay_Proceso_Lento());
  EXPECT_FALSE(contexto.expired());  // kept by the running job
  EXPECT_EQ(Recoge_Procesos_Abandonados(0), 1u);
  suelta = true;
  EXPECT_EQ(Recoge_Procesos_Abandonados(10000), 0u);
  EXPECT_TRUE(acabo);
  EXPECT_TRUE(contexto.expired());
}

// Lets a job go once the launcher has given up on it (its log line).
class TSueltaAlRendirse : public TRegistraBase {
 public:
  TSueltaAlRendirse() : anterior_(Registro_Global.exchange(this)) {}
  ~TSueltaAlRendirse() override {
    Registro_Global.store(anterior_);
    Deja_De_Ser_Global();
  }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    if (texto.Compara("The thread does not respond") == 0) suelta = true;
    return *this;
  }
  std::atomic<bool> suelta{false};

 private:
  TRegistraBase* anterior_;
};

TEST_F(ProcesoLentoRace, CallersContextIsKeptUntilTheJobEndsWhenNotResponding) {
  TSueltaAlRendirse registro;
  cancela_cuando_se_vea();
  struct TPila {
    std::atomic<bool>* suelta;
    int escrito = 0;
  } pila{&registro.suelta};
  const auto cuerpo = [](void* c, DString&, TMonitorProc& m) {
    auto* p = static_cast<TPila*>(c);
    m.Inicia(10);
    m.Avanza(1);
    while (!*p->suelta) Duerme(1);
    Duerme(20);
    p->escrito = 7;
    return true;
  };
  DString error;
  const bool r = Ejecuta_Proceso_Lento_Ajeno(cuerpo, &pila, error, DString("Saving"), DString("LurmaGPS"));
  EXPECT_FALSE(r);
  EXPECT_STREQ(error.Cadena(), "The thread does not respond");
  EXPECT_EQ(pila.escrito, 7);  // the job ended before the call returned
  EXPECT_EQ(Recoge_Procesos_Abandonados(0), 0u);
}

TEST_F(ProcesoLentoRace, AbandonedSharedJobLeavesTheNextOneAFreshSlot) {
  cancela_cuando_se_vea();
  std::atomic<bool> suelta{false};
  TMonitorProc* primero = nullptr;
  DString error;
  EXPECT_FALSE(Lanza(
      [&](DString&, TMonitorProc& m) {
        primero = &m;
        m.Inicia(10);
        m.Avanza(1);
        while (!suelta) Duerme(1);
        m.Avanza(1);
        return true;
      },
      error, false));
  EXPECT_STREQ(error.Cadena(), "The thread does not respond");
  EXPECT_FALSE(Hay_Proceso_Lento());
  // The next shared job runs at once, on a monitor of its own that nobody cancelled.
  al_esperar = nullptr;
  TMonitorProc* segundo = nullptr;
  bool limpio = false;
  EXPECT_TRUE(Lanza(
      [&](DString&, TMonitorProc& m) {
        segundo = &m;
        limpio = !m.Cancelado() && m.Hechos() < 0;
        return true;
      },
      error, false));
  EXPECT_NE(segundo, primero);
  EXPECT_TRUE(limpio);
  suelta = true;
  EXPECT_EQ(Recoge_Procesos_Abandonados(10000), 0u);
}

TEST_F(ProcesoLentoRace, SharedSlotTakesOneJobAtATime) {
  DString segundo_error;
  bool segundo = true, ocupado = false;
  al_abrir = [&](plat::Hwnd) {
    ocupado = Hay_Proceso_Lento();
    segundo = Lanza([](DString&, TMonitorProc&) { return true; }, segundo_error, false);
  };
  DString error;
  const bool r = Lanza(
      [](DString&, TMonitorProc&) {
        Duerme(20);
        return true;
      },
      error, false);
  EXPECT_TRUE(r);
  EXPECT_TRUE(ocupado);
  EXPECT_FALSE(segundo);
  EXPECT_STREQ(segundo_error.Cadena(), "Cannot start a new process because there is an other one on.");
  // Free again: the next shared job runs.
  EXPECT_TRUE(Lanza([](DString&, TMonitorProc&) { return true; }, error, false));
  EXPECT_FALSE(Hay_Proceso_Lento());
}

TEST_F(ProcesoLentoRace, ThrowingJobsAndCancelledJobsGiveTheirTexts) {
  struct Caso {
    const char* nombre;
    std::function<bool(DString&, TMonitorProc&)> cuerpo;
    std::string esperado;
  };
  const Caso casos[] = {
      {"DString", [](DString&, TMonitorProc&) -> bool { throw DString("no memory"); },
       "Exception TTareaProcesosLentos::Execute no memory"},
      {"C string", [](DString&, TMonitorProc&) -> bool { throw "bad header"; },
       "Exception TTareaProcesosLentos::Execute bad header"},
      {"other", [](DString&, TMonitorProc&) -> bool { throw 42; }, "Undefined error in TTareaProcesosLentos::Execute"},
      {"cancelled, no text",
       [](DString&, TMonitorProc& m) {
         m.Cancela();
         return false;
       },
       Idioma_GPS.Texto(81).Cadena()},
      {"cancelled with a text",
       [](DString& e, TMonitorProc& m) {
         m.Cancela();
         e = "Stopped at cell 4";
         return false;
       },
       "Stopped at cell 4"},
      {"failed, not cancelled", [](DString&, TMonitorProc&) { return false; }, ""},
  };
  for (const Caso& c : casos) {
    DString error;
    EXPECT_FALSE(Lanza(c.cuerpo, error)) << c.nombre;
    EXPECT_EQ(std::string(error.Cadena()), c.esperado) << c.nombre;
  }
}

TEST_F(ProcesoLentoRace, WithoutThreadOrDialogTheJobStillRunsToItsEnd) {
  DString error;
  std::thread::id hilo;
  auto trabajo = std::make_shared<TTrabajo>(TTrabajo{[&](DString&, TMonitorProc& m) {
    hilo = std::this_thread::get_id();
    return m.Texto().Compara("Reading maps") == 0;
  }});
  EXPECT_TRUE(Ejecuta_Proceso_Lento(&TTrabajo::Corre, trabajo, error, DString("Reading maps"), DString("t"), false));
  EXPECT_EQ(hilo, std::this_thread::get_id());

  // No dialog installed: the launcher waits past the first wait with the busy cursor.
  Pon_Dialogo_Proceso_Lento(nullptr);
  EXPECT_TRUE(Lanza(
      [](DString&, TMonitorProc&) {
        Duerme(500);
        return true;
      },
      error));
  EXPECT_TRUE(abiertos.empty());
}

TEST_F(ProcesoLentoRace, MapsHookRunsOnTheWorkerOnceInstalled) {
  const TEjecutorLento antes = Pon_Ejecutor_Proceso_Lento(nullptr);
  Instala_Procesos_Lentos();
  std::thread::id hilo;
  auto cuerpo = [](void* c, DString&, TMonitorProc&) {
    *static_cast<std::thread::id*>(c) = std::this_thread::get_id();
    return true;
  };
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(cuerpo, &hilo, error, DString("Opening a.imp"), DString("LurmaGPS"), 0));
  EXPECT_NE(hilo, std::this_thread::get_id());
  EXPECT_NE(hilo, std::thread::id());
  Pon_Ejecutor_Proceso_Lento(antes);
}

// The plug-in host's slow work (a plug-in download) runs on the worker
// under dialog 113 with its title and caption, and its own result comes back.
TEST_F(ProcesoLentoRace, PlugInWorkShowsTheProgressDialogOnceInstalled) {
  const TEjecutaTrabajoLento antes = Pon_Ejecutor_Trabajos(nullptr);
  Instala_Procesos_Lentos();
  static std::atomic<bool> visto;
  visto = false;
  std::u16string texto, titulo;
  al_esperar = [&] {
    const plat::Hwnd d = dialogo();
    if (!d || visto) return;
    texto = plat::item_text(d, ID_PROCESO_TEXTO);
    titulo = ws.text(d);
    visto = true;
  };
  struct TDatos {
    std::thread::id hilo;
    bool con_monitor = false;
  } datos;
  auto trabajo = [](void* d, TMonitorProc* monitor) {
    auto* t = static_cast<TDatos*>(d);
    t->hilo = std::this_thread::get_id();
    t->con_monitor = monitor != nullptr;
    for (int i = 0; i < 500 && !visto; ++i) Duerme(10);
    return 7;
  };
  EXPECT_EQ(Ejecuta_Trabajo_Lento("Downloading PlugIn", DString("LurmaGPS"), trabajo, &datos), 7);
  EXPECT_TRUE(visto);
  EXPECT_EQ(texto, u"Downloading PlugIn");
  EXPECT_EQ(titulo, u"LurmaGPS");
  EXPECT_NE(datos.hilo, std::this_thread::get_id());
  EXPECT_TRUE(datos.con_monitor);
  Pon_Ejecutor_Trabajos(antes);
}

// The dialog's reading of the monitor, tick by tick.
TEST(DialogoProcesoLento, TicksFollowTheMonitor) {
  TMonitorProc m;
  TDialogoProcesoLento d(m, 0);
  auto p = d.Tick(500);
  EXPECT_FALSE(p.cerrar);
  EXPECT_FALSE(p.muestra_barra);
  EXPECT_FALSE(p.pon_texto);
  m.Inicia(4);
  m.Avanza(1);
  p = d.Tick(1000);
  EXPECT_TRUE(p.muestra_barra);
  EXPECT_EQ(p.posicion, 2500);
  // No progress for over 20 s: only a cancelled job is given up.
  EXPECT_FALSE(d.Tick(30000).cerrar);
  m.Cancela();
  EXPECT_FALSE(d.Tick(21000).cerrar);  // exactly 20 s is not over
  p = d.Tick(21001);
  EXPECT_TRUE(p.cerrar);
  EXPECT_TRUE(d.No_Responde());

  TMonitorProc n;
  TDialogoProcesoLento e(n, 0);
  n.Pon_Terminado();
  EXPECT_TRUE(e.Tick(500).cerrar);
  EXPECT_FALSE(e.No_Responde());
}

// The end notice runs once the end is marked, or at once when it already is.
TEST(MonitorProc, EndNoticeRunsWhenTheEndIsMarked) {
  TMonitorProc m;
  int avisos = 0;
  m.Pon_Aviso_Terminado([](void* a) { ++*static_cast<int*>(a); }, &avisos);
  EXPECT_EQ(avisos, 0);
  m.Pon_Terminado();
  EXPECT_EQ(avisos, 1);
  m.Pon_Aviso_Terminado([](void* a) { ++*static_cast<int*>(a); }, &avisos);
  EXPECT_EQ(avisos, 2);
  m.Pon_Aviso_Terminado(nullptr, nullptr);
  m.Pon_Terminado();
  EXPECT_EQ(avisos, 2);
}

}  // namespace
