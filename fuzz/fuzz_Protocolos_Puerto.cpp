// Every protocol of the device catalogue that talks over a serial port
// reads received bytes through its port as the real-time reader does
// (Pregunta_Datos_Actual without waiting and without a stop request, again
// and again until the bytes are used up).
// The first byte picks the protocol, the second the seed of the cut of the
// rest into pieces of 1 to 64 bytes, the third the port:
// - even: the simulated port, each piece given when the port is empty (a
//   read never gets more than it asked for, the rest waits); its time-outs
//   run on a fake clock, so they cost nothing;
// - odd: a pseudo-terminal, the pieces written by a thread as a line
//   delivers them, for the protocols of the serial terminal (lines of
//   text), read without waiting for silence.
// Nothing may read or write past a buffer, whatever the port returns.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "base/red/TRscombase.h"
#include "devemu.h"
#include "geodesy/TListaDatums.h"
#include "gps/TListaProtocolos.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/aprs/TProtocolo_APRS.h"
#include "gps/protocols/nmea/TProtocolo_Terminal.h"
#include "platform/system/clock.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

// The pieces not yet on the simulated line.
std::mutex mutex_piezas;
std::deque<std::string> piezas;

// A fake clock that, when the simulated port waits for bytes, puts the next
// piece on the line.
class RelojLinea : public plat::FakeClock {
 public:
  void sleep(uint32_t ms) override {
    {
      std::lock_guard<std::mutex> l(mutex_piezas);
      if (!piezas.empty() && Bytes_Simulados() == 0) {
        Pon_Datos_Simulados(DString(piezas.front().c_str()));
        piezas.pop_front();
      }
    }
    FakeClock::sleep(ms);
  }
};

TListaProtocolos* lista = nullptr;
RelojLinea* reloj = nullptr;

std::deque<std::string> Corta(const uint8_t* data, size_t size, uint32_t semilla) {
  std::mt19937 azar(semilla);
  std::deque<std::string> r;
  for (size_t i = 0; i < size;) {
    const size_t n = std::min<size_t>(size - i, 1 + azar() % 64);
    r.emplace_back(reinterpret_cast<const char*>(data + i), n);
    i += n;
  }
  return r;
}

template <typename F>
bool Intenta(F f) {
  try {
    return f();
  } catch (const TErrorPr&) {
  } catch (const TXErrorRScom&) {
  }
  return false;
}

void Por_Puerto_Simulado(TProtocolo& protocolo, std::deque<std::string> trozos) {
  {
    std::lock_guard<std::mutex> l(mutex_piezas);
    piezas = std::move(trozos);
  }
  Pon_Datos_Simulados(DString(""));
  TPuertoCom puerto;
  TErrorPr error;
  if (!puerto.Abre(4800, TRscombase::Puerto_Simulado, 0, error, TConfigPuerto())) return;
  for (int i = 0; i < 200; ++i) {
    VectorP<TDatosGPSActual> fixes;
    const bool leido =
        Intenta([&] { return protocolo.Pregunta_Datos_Actual(fixes, puerto, nullptr, false, error, nullptr); });
    bool quedan;
    {
      std::lock_guard<std::mutex> l(mutex_piezas);
      quedan = !piezas.empty();
    }
    if (!leido && !quedan && Bytes_Simulados() == 0) break;
  }
  std::lock_guard<std::mutex> l(mutex_piezas);
  piezas.clear();
  Pon_Datos_Simulados(DString(""));
}

void Por_Terminal(TProtocolo& protocolo, const std::deque<std::string>& trozos) {
  static devemu::PseudoTerminal pty(60);
  if (!pty.ok()) return;
  TPuertoCom puerto;
  TErrorPr error;
  if (!puerto.Abre(4800, pty.port(), 0, error, TConfigPuerto())) return;
  bool escrito = false;
  std::mutex m;
  std::thread linea([&] {
    for (const std::string& t : trozos) {
      pty.write(t);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::lock_guard<std::mutex> l(m);
    escrito = true;
  });
  for (int i = 0; i < 2000; ++i) {
    VectorP<TDatosGPSActual> fixes;
    const bool leido =
        Intenta([&] { return protocolo.Pregunta_Datos_Actual(fixes, puerto, nullptr, false, error, nullptr); });
    bool fin;
    {
      std::lock_guard<std::mutex> l(m);
      fin = escrito;
    }
    if (!leido && fin && puerto.Bytes_Esperando() == 0) break;
  }
  linea.join();
  puerto.Cierra();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DString error;
  Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  Pon_Espera_Puerto([](uint32_t) {});
  lista = new TListaProtocolos;
  lista->Crea_Lista_Protocolos();
  reloj = new RelojLinea;
  plat::install_clock(reloj);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int indice = data[0] % TListaProtocolos::Numero_Entradas;
  const uint32_t semilla = data[1];
  const bool terminal = data[2] & 1;
  std::unique_ptr<TProtocolo> protocolo = lista->Crea_Instancia(indice);
  if (!protocolo || !protocolo->Usa_Puerto_Serie()) return 0;
  std::deque<std::string> trozos = Corta(data + 3, size - 3, semilla);
  if (terminal) {
    // APRS waits for eight silent reads before it gives up a line: on a
    // real line that is seconds an input, so it is read on the simulated
    // port only.
    if (dynamic_cast<TProtocolo_Terminal*>(protocolo.get()) && !dynamic_cast<TProtocolo_APRS*>(protocolo.get()))
      Por_Terminal(*protocolo, trozos);
  } else {
    Por_Puerto_Simulado(*protocolo, std::move(trozos));
  }
  return 0;
}
