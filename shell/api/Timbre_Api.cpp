/*
 * Passes the doorbell's messages to a destination such as the main window, merging 0x4522 rings
 * that already wait and holding new ones during start-up. TTimbreApi sets the destination and runs
 * the doorbell, whose callback feeds the shared TTimbresApi. Atendido must follow each delivered
 * 0x4522, or later rings of the same pair keep merging into it. A mutex guards the shared state,
 * and destinations are called after it is released.
 */
#include "shell/api/Timbre_Api.h"

#include "base/core/DString.h"
#include "base/core/Registro.h"

bool Mensaje_Timbre_Permitido(uint32_t mensaje) {
  return mensaje == kMensajeApi || mensaje == kMensajeRecargaMenus || mensaje == kMensajeAlFrente;
}

void TTimbresApi::Llama(uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  Destino destino;
  std::set<std::pair<uintptr_t, intptr_t>> retenidos;
  {
    std::lock_guard<std::mutex> l(cerrojo_);
    if (retenidos_ && std::chrono::steady_clock::now() - retenidos_desde_ >
                          std::chrono::milliseconds(kEsperaArranqueMs)) {
      // The start-up waits for the user: the requests go on meanwhile.
      retenidos_ = false;
      // Copied before the new pair goes in, so that pair is delivered once: if (1,0) waits and
      // (2,0) arrives after 10000 ms, the loop sends (1,0) and the last line sends (2,0).
      retenidos = esperan_;
    }
    if (mensaje == kMensajeApi) {
      if (!esperan_.insert({wparam, lparam}).second) {
        ++juntados_;
        mensaje = 0;
      } else if (retenidos_) {
        return;
      }
    }
    destino = destino_;
  }
  if (!destino) return;
  for (const auto& [w, l] : retenidos) destino(kMensajeApi, w, l);
  if (mensaje != 0) destino(mensaje, wparam, lparam);
}

void TTimbresApi::Atendido(uintptr_t wparam, intptr_t lparam) {
  std::lock_guard<std::mutex> l(cerrojo_);
  esperan_.erase({wparam, lparam});
}

void TTimbresApi::Pon_Destino(Destino destino) {
  std::lock_guard<std::mutex> l(cerrojo_);
  destino_ = std::move(destino);
  // A pair handed to the old destination may never reach Atendido; left here, it would swallow its
  // later rings.
  esperan_.clear();
}

void TTimbresApi::Retiene() {
  std::lock_guard<std::mutex> l(cerrojo_);
  retenidos_ = true;
  retenidos_desde_ = std::chrono::steady_clock::now();
}

void TTimbresApi::Abre() {
  Destino destino;
  std::set<std::pair<uintptr_t, intptr_t>> esperan;
  {
    std::lock_guard<std::mutex> l(cerrojo_);
    if (!retenidos_) return;
    retenidos_ = false;
    destino = destino_;
    esperan = esperan_;
  }
  if (destino)
    for (const auto& [w, l] : esperan) destino(kMensajeApi, w, l);
}

uint64_t TTimbresApi::Juntados() const {
  std::lock_guard<std::mutex> l(cerrojo_);
  return juntados_;
}

TTimbresApi& Timbres_Api() {
  static TTimbresApi timbres;
  return timbres;
}

int Avisa_Copia_En_Marcha(const char* linea_comandos) {
  const bool recarga = linea_comandos && DString(linea_comandos).Compara("/reloadmenu") == 0;
  return plat::ring_api_doorbell({recarga ? kMensajeRecargaMenus : kMensajeAlFrente, 0, 0});
}

int TTimbreApi::Inicia(Publica publica) {
  Para();
  if (const int e = cerrojo_.acquire(); e != 0) return e;
  // Set before the doorbell starts, so an early ring finds its destination; a failed start undoes
  // both this and the lock.
  Timbres_Api().Pon_Destino(std::move(publica));
  timbre_ = std::make_unique<plat::ApiDoorbell>(
      Mensaje_Timbre_Permitido,
      [](const plat::ApiBell& b) {
        Timbres_Api().Llama(b.message, static_cast<uintptr_t>(b.wparam), static_cast<intptr_t>(b.lparam));
      },
      [](const std::string& motivo) { Registra_Global(DString(motivo.c_str())); });
  const int e = timbre_->start();
  if (e != 0) {
    timbre_.reset();
    Timbres_Api().Pon_Destino(nullptr);
    cerrojo_.release();
  }
  return e;
}

TTimbreApi::Publica TTimbreApi::Publica_En_Ventana(plat::WindowSystem& ventanas, plat::Hwnd ventana) {
  return [&ventanas, ventana](uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
    ventanas.post(ventana, mensaje, wparam, lparam);
  };
}

void TTimbreApi::Para() {
  // Rings lose their destination first, then the doorbell goes, and the instance lock is given up
  // last so another copy cannot take it while this doorbell exists.
  if (timbre_) Timbres_Api().Pon_Destino(nullptr);
  timbre_.reset();
  cerrojo_.release();
}
