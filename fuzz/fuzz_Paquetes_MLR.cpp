// What an MLR receiver sends: binary packets read one after another (the
// first after stray bytes) with their records decoded, then the same bytes
// as lines of "$PMLR" answers read by the identification, track-memory and
// track list readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "elements/TBaliza.h"
#include "gps/TMensajeNMEA.h"
#include "gps/protocols/mlr/TPaqueteMLR.h"
#include "gps/protocols/mlr/TProtocolo_MLR_Nmea.h"
#include "tracks/TPuntVol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuenteMemoriaMLR fuente(data, size);
  TPaqueteMLR paquete;
  try {
    Espera_Inicio_MLR(fuente, paquete, size > 0 && data[0] == 'W' ? 'W' : 'T');
    for (int i = 0; i < 1000; ++i) {
      Recibe_Paquete_MLR(fuente, paquete, false);
      if (paquete.Clase == MLR_FIN) break;
      for (int k = 0; k < paquete.Datos.Numero(); ++k) {
        TPuntVol punto;
        Decodifica_Punto_MLR(paquete.Datos[k], punto, k % 2 == 0);
        TBaliza baliza;
        Decodifica_Baliza_MLR(paquete.Datos[k], baliza);
      }
    }
  } catch (const TErrorPr&) {
  }

  // The same bytes as lines of "$PMLR" answers.
  std::string texto(reinterpret_cast<const char*>(data), size);
  size_t desde = 0;
  while (desde < texto.size()) {
    size_t fin = texto.find('\n', desde);
    if (fin == std::string::npos) fin = texto.size();
    std::string linea = texto.substr(desde, fin - desde);
    desde = fin + 1;
    linea = linea.substr(0, linea.find('\0'));
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea.c_str(), error)) continue;
    const DString crudo(linea.c_str());
    DString modelo, version, serie, hora;
    try {
      Lee_IDGPS_MLR(m, crudo, modelo, version, serie);
    } catch (const TErrorPr&) {
    }
    try {
      Lee_Puntos_Track_MLR(m, crudo);
    } catch (const TErrorPr&) {
    }
    try {
      Lee_Puntos_Track_N_MLR(m, crudo);
    } catch (const TErrorPr&) {
    }
    Lee_Numero_Tracks_MLR(m);
    Lee_Info_Track_MLR(m, hora);
  }
  return 0;
}
