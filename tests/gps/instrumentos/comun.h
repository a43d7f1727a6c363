// What the instrument tests share: a notifier that records what a transfer
// posts (and may set cancel once a step reaches a count), small IGC texts
// and a port opened on a pseudo-terminal.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "devemu.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TPuertoCom.h"

namespace instrumentos_prueba {

struct Avisos : TEventoGPS {
  struct Aviso {
    uint32_t mensaje;
    intptr_t w, l;
  };
  ~Avisos() override {
    for (const Aviso& a : lista)
      if (a.mensaje == kMensajeEstado || a.mensaje == kMensajePuerto) delete reinterpret_cast<DString*>(a.w);
  }
  void Postea(uint32_t mensaje, intptr_t w, intptr_t l) override {
    std::lock_guard<std::mutex> g(m);
    lista.push_back({mensaje, w, l});
    if (cancela && mensaje == kMensajePaso && l >= cancela_en) *cancela = 1;
  }
  // The status texts posted, in order.
  std::vector<std::string> Textos() {
    std::lock_guard<std::mutex> g(m);
    std::vector<std::string> t;
    for (const Aviso& a : lista)
      if (a.mensaje == kMensajeEstado || a.mensaje == kMensajePuerto) t.push_back(reinterpret_cast<DString*>(a.w)->Cadena());
    return t;
  }
  size_t Cuenta(uint32_t mensaje) {
    std::lock_guard<std::mutex> g(m);
    size_t n = 0;
    for (const Aviso& a : lista) n += a.mensaje == mensaje;
    return n;
  }
  std::mutex m;
  std::vector<Aviso> lista;
  std::atomic<uint8_t>* cancela = nullptr;
  intptr_t cancela_en = 0;
};

// An IGC text: the date record and one B record a second from 10:00:00,
// moving north; `relleno` L record bytes make its length exact.
inline std::string Igc(int puntos, size_t longitud = 0) {
  std::string t = "AXXX001 test\r\nHFDTE150709\r\n";
  std::string b;
  for (int i = 0; i < puntos; ++i) {
    char linea[64];
    std::snprintf(linea, sizeof linea, "B10%02d%02d4630%03dN00715500EA0100001050\r\n", (i / 60) % 60, i % 60,
                  i % 1000);
    b += linea;
  }
  if (longitud > t.size() + b.size() + 3) t += "L" + std::string(longitud - t.size() - b.size() - 3, 'x') + "\r\n";
  return t + b;
}

// The message of the TErrorPr the call throws; "" when it throws none.
inline std::string Errores(const std::function<void()>& f) {
  try {
    f();
  } catch (const TErrorPr& e) {
    return e.mensaje.Cadena();
  }
  return "";
}

// A port opened at a rate on a pseudo-terminal.
struct PuertoPty {
  explicit PuertoPty(int n, uint32_t baudios) : pty(n) {
    TErrorPr error;
    abierto = pty.ok() && puerto.Abre(baudios, n, 0, error, TConfigPuerto());
  }
  devemu::PseudoTerminal pty;
  TPuertoCom puerto;
  bool abierto = false;
};

}  // namespace instrumentos_prueba
