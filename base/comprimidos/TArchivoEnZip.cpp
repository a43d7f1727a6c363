/*
 * Takes an entry out of a zip archive to a temporary file that lasts as long as its object. The
 * constructor claims a name in a set guarded by a mutex, extracts to it and gives the name back on
 * failure; the destructor deletes the file, then frees the name.
 */
#include "base/comprimidos/TArchivoEnZip.h"

#include <mutex>
#include <set>
#include <string>

#include "base/comprimidos/Extrae_De_Zip.h"
#include "base/ficheros/Nombres_Fichero.h"

namespace {

// Temporary names held by live objects. A second file of the same extension
// taken out while the first is in use gets a numbered name instead of
// overwriting it.
std::mutex Cerrojo_Temporales;
std::set<std::string> Temporales_En_Uso;

DString Reserva_Temporal(const DString& extension) {
  std::lock_guard<std::mutex> cierre(Cerrojo_Temporales);
  for (int n = 0;; ++n) {
    DString ruta = "temp";
    // The first try is plain "temp"; while that name is held the next ones are "temp1", "temp2"
    // and so on.
    if (n > 0) ruta += n;
    ruta += ".xxxx";
    Cambia_Extension(ruta, extension.Cadena());
    En_Directorio_Programa(ruta);
    Aplica_Directorio_Relativo(ruta, DString("temp"));
    std::string clave = ruta.Cadena();
    // Folding ASCII case makes "A.BMP" and "a.bmp" one key; Libera_Temporal must fold alike to
    // find it.
    for (char& c : clave)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (Temporales_En_Uso.insert(clave).second) return ruta;
  }
}

void Libera_Temporal(const DString& ruta) {
  std::string clave = ruta.Cadena();
  for (char& c : clave)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::lock_guard<std::mutex> cierre(Cerrojo_Temporales);
  Temporales_En_Uso.erase(clave);
}

}  // namespace

TArchivoEnZip::TArchivoEnZip(const DString& ruta, bool anyade_zip) {
  DString archivo = Directorio_De(ruta);
  if (Extension(archivo).Es_Vacia() && anyade_zip) Pon_Extension_Por_Defecto(archivo, "zip");
  if (!Extension_Es(archivo, "zip")) return;
  DString temporal = Reserva_Temporal(Extension(ruta));
  if (!Extrae_De_Zip(archivo, ruta, temporal, false)) {
    Libera_Temporal(temporal);
    return;
  }
  extraido = true;
  fichero_temporal = temporal;
  ruta_en_zip = archivo;
  ruta_en_zip += "\\";
  ruta_en_zip += Nombre_Fichero(ruta);
}

TArchivoEnZip::~TArchivoEnZip() {
  if (!extraido) return;
  // Deleted before the name is freed, or another object could claim the name and lose its new
  // file.
  Borra_Fichero(fichero_temporal);
  Libera_Temporal(fichero_temporal);
}
