/*
 * Keeps one process-wide list of fields declared by name, where a field's id is its position in
 * the list plus kPrimerCampoRegistrado. Declarations come in through Lee_Campo_Registrado, which
 * splits the record and hands the parts to Registra_Campo; Texto_Campo_Registrado builds the same
 * form again. Entries are appended and not removed or reordered, which keeps position and id in
 * step. One mutex guards the list, and the lookups copy their answer out while they hold it.
 */
#include "elements/Campos_Registrados.h"

#include <cstring>
#include <mutex>

#include "base/core/Vector.h"
#include "elements/Catalogo_Campos.h"

namespace {

std::mutex& Cerrojo() {
  static std::mutex cerrojo;
  return cerrojo;
}

VectorP<TCampoRegistrado>& Lista() {
  static VectorP<TCampoRegistrado> lista(10, 10, true);
  return lista;
}

// Caller holds the lock.
TCampoRegistrado* Busca_Id(int32_t campo) {
  // The id becomes a list position: 10003 is entry 3. Callers take a null result as an id that is
  // not registered.
  return Lista().Puntero(campo - kPrimerCampoRegistrado);
}

int32_t Tipo_Por_Prefijo(const char* nombre) {
  const char* dos_puntos = std::strchr(nombre, ':');
  // Without a colon the whole name counts as the prefix. Length and text must both match, so
  // "TrkPnt:x" (length 6) is not taken for "Trk".
  const size_t n = dos_puntos ? static_cast<size_t>(dos_puntos - nombre) : std::strlen(nombre);
  auto es = [&](const char* prefijo) { return std::strlen(prefijo) == n && std::strncmp(nombre, prefijo, n) == 0; };
  if (es("TrkPnt")) return 33;
  if (es("Wpt")) return 2;
  if (es("Trk")) return 0;
  return -1;
}

}  // namespace

bool Es_Unidad_Campo(int32_t unidad) {
  return (unidad >= 0 && unidad <= 15) || (unidad >= 17 && unidad <= 26) || unidad == 28 || unidad == 29;
}

int32_t Registra_Campo(const char* nombre, const char* etiqueta, int32_t unidad) {
  if (!nombre) nombre = "";
  if (!Es_Unidad_Campo(unidad)) unidad = 0;
  // The search and the append share one lock: with two, threads that declare the same new name
  // could both miss it and give it two ids.
  std::lock_guard<std::mutex> bloqueo(Cerrojo());
  VectorP<TCampoRegistrado>& lista = Lista();
  for (int i = 0; i < lista.Numero(); ++i) {
    TCampoRegistrado& c = lista[i];
    if (c.nombre.Compara(nombre) == 0) {
      c.unidad = unidad;
      return c.id;
    }
  }
  auto* nuevo = new TCampoRegistrado;
  nuevo->id = kPrimerCampoRegistrado + lista.Numero();
  nuevo->nombre = nombre;
  nuevo->etiqueta = etiqueta ? etiqueta : "";
  nuevo->unidad = unidad;
  nuevo->tipo_elemento = Tipo_Por_Prefijo(nombre);
  lista.Anyade(nuevo);
  return nuevo->id;
}

DString Nombre_Campo_Registrado(int32_t campo) {
  std::lock_guard<std::mutex> bloqueo(Cerrojo());
  const TCampoRegistrado* c = Busca_Id(campo);
  return c ? c->nombre : DString("");
}

int32_t Id_Campo_Registrado(const char* nombre) {
  if (!nombre) return -1;
  std::lock_guard<std::mutex> bloqueo(Cerrojo());
  VectorP<TCampoRegistrado>& lista = Lista();
  for (int i = 0; i < lista.Numero(); ++i)
    if (lista[i].nombre.Compara(nombre) == 0) return lista[i].id;
  return -1;
}

bool Etiqueta_Campo_Registrado(int32_t campo, DString& texto) {
  std::lock_guard<std::mutex> bloqueo(Cerrojo());
  const TCampoRegistrado* c = Busca_Id(campo);
  if (!c) return false;
  texto = c->etiqueta;
  return true;
}

int32_t Unidad_Campo_Registrado(int32_t campo) {
  std::lock_guard<std::mutex> bloqueo(Cerrojo());
  const TCampoRegistrado* c = Busca_Id(campo);
  return c ? c->unidad : 0;
}

int32_t Tipo_Elemento_Campo_Registrado(int32_t campo) {
  std::lock_guard<std::mutex> bloqueo(Cerrojo());
  const TCampoRegistrado* c = Busca_Id(campo);
  return c ? c->tipo_elemento : -1;
}

// Must not hold the lock itself: the functions called here take it one after another, and a
// std::mutex cannot be locked twice by the same thread.
void Texto_Campo_Registrado(int32_t campo, DString& texto) {
  DString etiqueta;
  Nombre_Campo(campo, etiqueta);
  texto = "LXLG FIELD:";
  texto += Nombre_Campo_Registrado(campo);
  texto += ",";
  texto += etiqueta;
  texto += ",";
  texto += Unidad_Campo(campo);
}

int32_t Lee_Campo_Registrado(const char* linea) {
  if (!linea || std::strlen(linea) < 11) return -1;
  // 11 is the length of "LXLG FIELD:". The prefix is skipped without being compared, so the caller
  // must have recognised the record.
  DString resto(linea + 11);
  VectorI<DString> partes(4, 4, true);
  resto.Separa(",", partes, -1, true);
  if (partes.Numero() < 3) return -1;
  return Registra_Campo(partes[0].Cadena(), partes[1].Cadena(), partes[2].A_Entero());
}
