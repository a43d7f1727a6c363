// The real-time reader stand-in: a thread that feeds the fleet the scripted
// fixes of its channel, as a reader does (the newest fix, then the fix to
// its object), posts 5202 kind 4 after each, then waits to be stopped. A
// notifier that counts the posts.
#pragma once
#include <atomic>
#include <mutex>
#include <vector>

#include "app/movil/TControlFlota.h"
#include "base/core/TThreadJVQ.h"
#include "platform/system/thread.h"

class NotificadorPrueba : public TEventoGPS {
 public:
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t) override {
    if (mensaje == kMensajeDatosGPS && wparam == 4) ++datos;
  }
  std::atomic<int> datos{0};
};

class LectorGuion : public TLectorTiempoReal, public TThreadJVQ {
 public:
  LectorGuion(int canal, TControlFlota* flota) : TThreadJVQ("lector de prueba"), canal_(canal), flota_(flota) {
    dato_ = Dato_Inicial[canal];
  }
  ~LectorGuion() override { Para_y_Espera(); }
  bool Inicia(TEventoGPS* notificador) override {
    notificador_ = notificador;
    return iniciado_ = Start();
  }
  void Para_y_Espera() override {
    parar_ = true;
    while (iniciado_ && Esta_Activo()) plat::sleep_ms(1);
  }
  TDatosGPSActual Dato_Actual() override {
    std::lock_guard<std::mutex> l(m_);
    return dato_;
  }
  void Run() override {
    for (const TDatosGPSActual& fix : Guiones[canal_]) {
      if (parar_) break;
      {
        std::lock_guard<std::mutex> l(m_);
        dato_ = fix;
      }
      flota_->Pon_Dato_Actual(fix);
      flota_->Nuevo_Punto_Canal(canal_, fix);
      if (notificador_) notificador_->Envia_Si_No_Hay(kMensajeDatosGPS, 4, 0);
    }
    ++Terminados;
    while (!parar_) plat::sleep_ms(1);
  }
  static TLectorTiempoReal* Crea(int canal, TControlFlota* flota) { return new LectorGuion(canal, flota); }
  static void Reinicia() {
    for (int c = 0; c < 3; ++c) {
      Guiones[c].clear();
      Dato_Inicial[c] = TDatosGPSActual();
    }
    Terminados = 0;
  }

  static inline std::vector<TDatosGPSActual> Guiones[3];
  static inline TDatosGPSActual Dato_Inicial[3];
  // Readers that have fed their whole script.
  static inline std::atomic<int> Terminados{0};

 private:
  int canal_;
  TControlFlota* flota_;
  TEventoGPS* notificador_ = nullptr;
  std::atomic<bool> parar_{false};
  bool iniciado_ = false;
  std::mutex m_;
  TDatosGPSActual dato_;
};
