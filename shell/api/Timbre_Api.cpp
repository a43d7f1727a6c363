#include "shell/api/Timbre_Api.h"

#include "base/core/DString.h"
#include "base/core/Registro.h"

bool Mensaje_Timbre_Permitido(uint32_t mensaje) {
  return mensaje == kMensajeApi || mensaje == kMensajeRecargaMenus || mensaje == kMensajeAlFrente;
}

int Avisa_Copia_En_Marcha(const char* linea_comandos) {
  const bool recarga = linea_comandos && DString(linea_comandos).Compara("/reloadmenu") == 0;
  return plat::ring_api_doorbell({recarga ? kMensajeRecargaMenus : kMensajeAlFrente, 0, 0});
}

int TTimbreApi::Inicia(Publica publica) {
  Para();
  if (const int e = cerrojo_.acquire(); e != 0) return e;
  timbre_ = std::make_unique<plat::ApiDoorbell>(
      Mensaje_Timbre_Permitido,
      [publica = std::move(publica)](const plat::ApiBell& b) {
        if (publica) publica(b.message, static_cast<uintptr_t>(b.wparam), static_cast<intptr_t>(b.lparam));
      },
      [](const std::string& motivo) { Registra_Global(DString(motivo.c_str())); });
  const int e = timbre_->start();
  if (e != 0) {
    timbre_.reset();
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
  timbre_.reset();
  cerrojo_.release();
}
