/*
 * Builds and searches the global list of serial ports that choosers step through. Port numbers
 * come from three sources, merged and sorted, and each becomes an entry whose texts are fixed when
 * it is built. A device plugged in later therefore shows only after Rellena_Lista_Puertos runs
 * again. The lookups work on list positions but take and return port numbers, which differ once
 * the numbers have gaps.
 */
#include "gps/TDescPuertoSerie.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/comms/serial.h"

VectorP<TDescPuertoSerie> Lista_Puertos_Serie;

namespace {

// COM1 to COM9 are always offered, present or not.
constexpr int32_t kPuertosFijos = 9;

int Indice(int32_t n) {
  for (int i = 0; i < Lista_Puertos_Serie.Numero(); ++i)
    if (Lista_Puertos_Serie[i].Puerto == n) return i;
  return -1;
}

bool Existe(const std::string& ruta) {
  struct stat st{};
  return ::stat(ruta.c_str(), &st) == 0;
}

}  // namespace

std::string Descripcion_Puerto(int32_t puerto) {
  if (puerto < 0) return {};
  const std::string ruta = plat::serial_device_path(puerto);
  // A missing device still yields its path, so the user sees which one the port stands for.
  if (!Existe(ruta)) return ruta + " (not connected)";
  std::string que = plat::serial_device_description(ruta);
  if (que.empty()) que = plat::serial_device_by_id(ruta);
  return que.empty() ? ruta : ruta + " (" + que + ")";
}

TDescPuertoSerie::TDescPuertoSerie(int32_t puerto) : Puerto(puerto) {
  Nombre.Formatea("COM%d", puerto + 1);
  Descripcion = Descripcion_Puerto(puerto).c_str();
}

std::vector<int32_t> Numeros_Puertos_Serie() {
  std::vector<int32_t> puertos;
  for (int32_t n = 0; n < kPuertosFijos; ++n) puertos.push_back(n);
  for (const auto& [puerto, ruta] : plat::serial_devices_present()) puertos.push_back(puerto);
  for (const auto& [puerto, ruta] : plat::serial_device_table())
    if (puerto >= 0) puertos.push_back(puerto);
  // std::unique drops only adjacent repeats, so the sort must come first. A present device on port
  // 3 is listed by two sources and ends up once.
  std::sort(puertos.begin(), puertos.end());
  puertos.erase(std::unique(puertos.begin(), puertos.end()), puertos.end());
  return puertos;
}

void Rellena_Lista_Puertos() {
  // Entries are replaced, so references to old ones must not be kept across this call.
  Lista_Puertos_Serie.Vacia();
  for (int32_t n : Numeros_Puertos_Serie()) Lista_Puertos_Serie.Anyade(new TDescPuertoSerie(n));
}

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
  // With ports 0 to 8 listed, port 8 sits at position 8 and (8 + 1) % 9 = 0 leads back to the
  // first.
  return Lista_Puertos_Serie[(i + 1) % total].Puerto;
}
