// Pieces of the real-time reader tests: a protocol that plays a script of
// read results (fixes, failures of each kind, thrown errors), a notifier
// with a one-message queue per number, and the environment that gives port
// profile 0 the scripted protocol in a catalogue of its own.
#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/movil/TThreadTiempoReal.h"
#include "base/red/TRscombase.h"
#include "base/utiles/TMonitorProc.h"
#include "gps/TListaProtocolos.h"
#include "movil_prueba.h"
#include "platform/sound/sound.h"

// One read of the script.
struct PasoGuion {
  enum Tipo { Lee, Falla, Lanza_Pr, Lanza_Puerto, Lanza_Otro } tipo = Lee;
  uint8_t clase = TErrorPr::kComunicacion;
  std::string texto;
  std::vector<TDatosGPSActual> fixes;  // Lee: the first fills the batch's fix, the others are appended
};

inline PasoGuion Lectura(std::vector<TDatosGPSActual> fixes) {
  PasoGuion p;
  p.fixes = std::move(fixes);
  return p;
}
inline PasoGuion Fallo(uint8_t clase, const char* texto, PasoGuion::Tipo tipo = PasoGuion::Falla) {
  PasoGuion p;
  p.tipo = tipo;
  p.clase = clase;
  p.texto = texto;
  return p;
}

// The script is shared by every instance the catalogue makes.
struct Guion {
  static inline std::mutex m;
  static inline std::deque<PasoGuion> pasos;
  static inline std::atomic<int> lecturas{0};
  // The script is played out and the protocol waits for the stop.
  static inline std::atomic<bool> agotado{false};
  static inline bool inmediato = true;
  static inline bool conecta = true;
  static inline std::string error_conexion;
  // Once played out, the read that the stop cancels succeeds (a device that
  // keeps sending) instead of failing.
  static inline bool lee_al_parar = false;

  static void Reinicia(std::vector<PasoGuion> p) {
    std::lock_guard<std::mutex> l(m);
    pasos.assign(p.begin(), p.end());
    lecturas = 0;
    agotado = false;
    inmediato = true;
    conecta = true;
    error_conexion.clear();
    lee_al_parar = false;
  }
};

class ProtocoloGuion : public TProtocolo {
 public:
  ProtocoloGuion() : TProtocolo("Guion", "GUI") {}
  static TProtocolo* Crea() { return new ProtocoloGuion(); }

  bool ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, std::atomic<uint8_t>*, int32_t, bool,
                TErrorPr& error) override {
    if (!Guion::conecta) {
      error = TErrorPr(TErrorPr::kOtro, Guion::error_conexion.c_str(), "guion");
      return false;
    }
    modelo = "Guion";
    return true;
  }
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom&, TMonitorProc* monitor, bool,
                             TErrorPr& error, TEventoGPS*) override {
    PasoGuion paso;
    {
      std::lock_guard<std::mutex> l(Guion::m);
      if (Guion::pasos.empty()) {
        Guion::agotado = true;
      } else {
        paso = Guion::pasos.front();
        Guion::pasos.pop_front();
        ++Guion::lecturas;
      }
    }
    if (Guion::agotado) {
      while (!(monitor && monitor->Cancelado())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Guion::lee_al_parar) return true;
      error = TErrorPr(TErrorPr::kComunicacion, "cancelled", "guion");
      return false;
    }
    switch (paso.tipo) {
      case PasoGuion::Lee:
        for (size_t i = 0; i < paso.fixes.size(); ++i) {
          if (i == 0) fixes.Ultimo() = paso.fixes[0];
          else fixes.Anyade(new TDatosGPSActual(paso.fixes[i]));
        }
        fixes[0].Codigo_Protocolo = Codigo;
        return true;
      case PasoGuion::Falla:
        error = TErrorPr(paso.clase, paso.texto.c_str(), "guion");
        return false;
      case PasoGuion::Lanza_Pr:
        Lanza_TErrorPr(paso.clase, paso.texto.c_str(), "guion");
      case PasoGuion::Lanza_Puerto:
        throw TXErrorRScom(3, 0, paso.texto.c_str());
      case PasoGuion::Lanza_Otro:
        throw 42;
    }
    return false;
  }
  bool Reintento_Inmediato() override { return Guion::inmediato; }
  bool Usa_Puerto_Serie() override { return false; }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
};

// Message 5202 as a window queue holds it: at most one waits. Consume: the
// interface takes every message at once; Retiene_Errores: error notices
// stay queued until Toma; Retiene_Todo: every message does.
class NotificadorCola : public TEventoGPS {
 public:
  enum Modo { Consume, Retiene_Errores, Retiene_Todo };
  struct Aviso {
    intptr_t tipo;
    intptr_t dato;
  };
  explicit NotificadorCola(Modo modo = Consume) : modo_(modo) {}

  void Postea(uint32_t mensaje, intptr_t w, intptr_t l) override {
    std::lock_guard<std::mutex> g(m_);
    if (mensaje != kMensajeDatosGPS) return;
    // A direct post while one waits would queue it twice.
    if (pendiente_) ++dobles;
    avisos.push_back({w, l});
    pendiente_ = modo_ == Retiene_Todo || (modo_ == Retiene_Errores && w == 1);
  }
  bool Envia_Si_No_Hay(uint32_t mensaje, intptr_t w, intptr_t l) override {
    {
      std::lock_guard<std::mutex> g(m_);
      if (mensaje == kMensajeDatosGPS && pendiente_) {
        ++rechazados;
        return false;
      }
    }
    Postea(mensaje, w, l);
    return true;
  }
  // The interface thread takes the waiting message; false when none waited.
  bool Toma() {
    std::lock_guard<std::mutex> g(m_);
    const bool habia = pendiente_;
    pendiente_ = false;
    return habia;
  }
  int Cuenta(intptr_t tipo) {
    std::lock_guard<std::mutex> g(m_);
    int n = 0;
    for (const Aviso& a : avisos) n += a.tipo == tipo;
    return n;
  }
  int Rechazados() {
    std::lock_guard<std::mutex> g(m_);
    return rechazados;
  }

  std::vector<Aviso> avisos;
  int rechazados = 0;
  int dobles = 0;

 private:
  std::mutex m_;
  bool pendiente_ = false;
  Modo modo_;
};

class EntornoLector : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    lista.Anyade_Entrada(new ProtocoloGuion(), &ProtocoloGuion::Crea);
    Perfil("Guion", -100);
    Guion::Reinicia({});
    antes_ganchos = Pon_Ganchos_Ciclo(TGanchosCiclo());
  }
  void TearDown() override {
    Pon_Ganchos_Ciclo(antes_ganchos);
    EntornoMovil::TearDown();
  }
  void Perfil(const char* protocolo, int32_t puerto, int32_t velocidad = -1) {
    TConfigPuerto p(&config);
    p.Puerto = puerto;
    p.Nombre_Protocolo = protocolo;
    p.Velocidad = velocidad;
    config.Puertos.Pon_Puerto_Unico(p);
  }
  // Starts the reader and waits until it has ended (fin) or has played the
  // script out; false when it did not start or did not get there.
  bool Corre(TThreadTiempoReal& lector, NotificadorCola& notificador, bool fin) {
    if (!lector.Inicia(&notificador)) return false;
    return fin ? Espera([&] { return lector.Acabado(); }) : Espera([] { return Guion::agotado.load(); });
  }
  // Waits (real time) until the condition holds, at most 20 s.
  template <class F>
  static bool Espera(F condicion) {
    for (int i = 0; i < 20000; ++i) {
      if (condicion()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condicion();
  }

  TListaProtocolos lista;
  plat::RecordingSoundOutput sonido;
  plat::ScopedSoundOutput sonido_activo{sonido};
  RegistroPrueba registro;
  TGanchosCiclo antes_ganchos;
};
