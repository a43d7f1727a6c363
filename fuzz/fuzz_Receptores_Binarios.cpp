// libFuzzer entry for the binary receiver streams: the first byte picks the
// reader. Even: the bytes as received Garmin serial frames, each complete
// frame decoded and its data read as every record type the protocol knows.
// Odd: a SiRF byte stream framed into messages, navigation and tracker
// messages read into a fix. Nothing may read past its input.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "elements/TBaliza.h"
#include "geodesy/TListaDatums.h"
#include "gps/TDatosGPSActual.h"
#include "gps/protocols/garmin/TEnlaceGarmin.h"
#include "gps/protocols/garmin/TRegistrosGarmin.h"
#include "gps/protocols/sirf/TProtocolo_Sirf.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DString error;
  Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  return 0;
}

namespace {

template <typename F>
void Intenta(F f) {
  try {
    f();
  } catch (const TErrorPr&) {
  }
}

void Registros(const std::vector<uint8_t>& d) {
  static const int32_t balizas[] = {100, 103, 104, 107, 108, 109, 110, 150, 151, 152, 154, 155};
  TBaliza b;
  TRuta ruta;
  TVolGPS track;
  for (int32_t tipo : balizas) Intenta([&] { Lee_Baliza(tipo, d, b); });
  for (int32_t tipo : {300, 301, 302, 303, 304}) {
    TPuntVol p;
    Intenta([&] { Lee_Punto_Track(tipo, d, p); });
  }
  Intenta([&] { Lee_Cabecera_Ruta(201, d, ruta); });
  Intenta([&] { Lee_Cabecera_Ruta(202, d, ruta); });
  for (int32_t tipo : {310, 311, 312}) Intenta([&] { Lee_Cabecera_Track(tipo, d, track); });
  TDatosGPSActual fix;
  Intenta([&] { Lee_Fecha(d); });
  Intenta([&] { Lee_PVT(800, d, fix); });
  Intenta([&] { Lee_Satelites(d, fix); });
  TProtCaps caps;
  caps.Llena(d);
}

// Frames taken as the link's receive takes them: 8 bytes, from the first
// DLE, then exactly the count the completeness check asks for.
void Garmin(const uint8_t* datos, size_t n) {
  size_t pos = 0;
  auto toma = [&](std::string& destino, size_t k) {
    k = std::min(k, n - pos);
    destino.append(reinterpret_cast<const char*>(datos + pos), k);
    pos += k;
    return k;
  };
  while (pos < n) {
    std::string trama;
    toma(trama, 8);
    const size_t dle = trama.find('\x10');
    if (dle == std::string::npos) continue;
    size_t inicio = dle;
    if (dle + 1 < trama.size() && trama[dle + 1] == '\x03') inicio = dle + 2;
    trama.erase(0, inicio);
    toma(trama, inicio);
    try {
      for (int32_t faltan = Faltan_Bytes_Garmin(trama); faltan > 0; faltan = Faltan_Bytes_Garmin(trama))
        if (toma(trama, static_cast<size_t>(faltan)) == 0) return;
      const TPaqueteRx p = Decodifica_Trama_Garmin(trama);
      (void)Trama_Garmin(p);
      Registros(p.Datos);
    } catch (const TErrorPr&) {
    }
  }
}

void Sirf(const uint8_t* datos, size_t n) {
  TFuenteSirfMemoria fuente(datos, n);
  TDatosGPSActual fix;
  for (int i = 0; i < 1000 && !fuente.Agotada(); ++i) {
    TMensajeSirf m;
    TErrorPr error(TErrorPr::kComunicacion, "", "");
    if (!Recibe_Mensaje_Sirf(fuente, m, error)) {
      if (error.codigo == TErrorPr::kOtro) break;
      continue;
    }
    Lee_Navegacion_Sirf(m, fix);
    Lee_Satelites_Sirf(m, fix);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 1) return 0;
  if (datos[0] & 1) Sirf(datos + 1, n - 1);
  else Garmin(datos + 1, n - 1);
  return 0;
}
