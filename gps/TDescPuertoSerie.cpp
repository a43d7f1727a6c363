#include "gps/TDescPuertoSerie.h"

#include <iterator>
#include <string>

#include "platform/comms/serial.h"

VectorP<TDescPuertoSerie> Lista_Puertos_Serie;

namespace {

constexpr int32_t kPuertos[] = {-1, 0, 1, 3, 4, 5, 6, 7, 8};

int Indice(int32_t n) {
  for (int i = 0; i < Lista_Puertos_Serie.Numero(); ++i)
    if (Lista_Puertos_Serie[i].Puerto == n) return i;
  return -1;
}

}  // namespace

TDescPuertoSerie::TDescPuertoSerie(int32_t puerto) : Puerto(puerto) {
  Nombre.Formatea("COM%d", puerto + 1);
  // COM0 has no device of its own.
  if (puerto >= 0) Descripcion = plat::serial_device_description(plat::serial_device_path(puerto)).c_str();
}

void Rellena_Lista_Puertos() {
  Lista_Puertos_Serie.Vacia();
  for (int32_t n : kPuertos) Lista_Puertos_Serie.Anyade(new TDescPuertoSerie(n));
  for (const auto& [puerto, ruta] : plat::serial_device_table()) {
    int i = Indice(puerto);
    if (i < 0) continue;
    std::string texto = plat::serial_device_description(ruta);
    if (texto.empty()) {
      std::string::size_type barra = ruta.rfind('/');
      texto = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    }
    if (!texto.empty()) Lista_Puertos_Serie[i].Descripcion = texto.c_str();
  }
}

std::vector<int32_t> Numeros_Puertos_Serie() { return std::vector<int32_t>(std::begin(kPuertos), std::end(kPuertos)); }

void Texto_Puerto(int32_t n, DString& salida) {
  int i = Indice(n);
  if (i < 0) {
    DString nombre;
    nombre.Formatea("COM%d", n + 1);
    salida += nombre;
    return;
  }
  const TDescPuertoSerie& p = Lista_Puertos_Serie[i];
  salida += p.Nombre;
  if (!p.Descripcion.Es_Vacia()) {
    salida += ": ";
    salida += p.Descripcion;
  }
}

int32_t Puerto_Valido(int32_t n) {
  if (Lista_Puertos_Serie.Numero() == 0) return 0;
  return Indice(n) >= 0 ? n : Lista_Puertos_Serie[0].Puerto;
}

int32_t Puerto_Siguiente(int32_t n) {
  int total = Lista_Puertos_Serie.Numero();
  if (total == 0) return 0;
  int i = Indice(n);
  if (i < 0) return Lista_Puertos_Serie[0].Puerto;
  return Lista_Puertos_Serie[(i + 1) % total].Puerto;
}
