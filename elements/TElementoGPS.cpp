/*
 * Supplies the default behaviour of an element: its file name, its new and modified flags, and its
 * place among its parent's children. Saving and loading fail here until a derived element provides
 * them. Neighbours and positions are worked out from a list requested from the parent at each
 * call, so no index is stored. The counter for unique names and the installed file-type function
 * are shared by the whole program and are atomic.
 */
#include "elements/TElementoGPS.h"

#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "graphics/IDC_LurmaGPS.h"
#include "platform/files/files.h"

void TElementoGPS::Nombre_Fichero(DString& texto) {
  // Whichever separator comes last wins. With none, barra is -1 and the copy starts at 0, giving
  // the whole path.
  int barra = Ruta.Busca_Ultimo('\\');
  int otra = Ruta.Busca_Ultimo('/');
  if (otra > barra) barra = otra;
  texto = Ruta.Cadena() + (barra + 1);
}

void TElementoGPS::Vacia() {
  Flags |= FLAG_ELEM_NUEVO;
  Flags &= ~FLAG_ELEM_MODIFICADO;
}

int TElementoGPS::Guarda(DString& error, TMonitorProc* monitor) {
  // A copy: an override may change the path while it saves.
  DString ruta(Ruta);
  return Guarda_Como(ruta, error, monitor);
}

int TElementoGPS::Guarda_Como(const DString&, DString& error, TMonitorProc*) {
  error = "Save: Command not implemented";
  return 0;
}

int TElementoGPS::Lee(const DString&, DString& error, TMonitorProc*) {
  error = "Load: Command not implemented";
  return 0;
}

int TElementoGPS::Anyade_a_Rectangulo_Vista(IDC_LurmaGPS* vista, int peticion) {
  if (!vista) return 0;
  return Anyade_a_Rectangulo(vista->extension_mapa, peticion) != 0 ? 1 : 0;
}

// Climbs until an element has no parent, so a change deep in the tree marks every ancestor as
// modified.
void TElementoGPS::Marca_Modificado() {
  Flags |= FLAG_ELEM_MODIFICADO;
  if (Padre) Padre->Marca_Modificado();
}

std::atomic<int32_t>& Contador_Nombre_Unico() {
  static std::atomic<int32_t> contador{0};
  return contador;
}

// Replaces the first "%d" as plain text, so other percent signs in the path are harmless. With the
// counter at 5, "track%d.gpx" tries "track5.gpx", then "track6.gpx". Numbers are used up even when
// the name is taken.
int TElementoGPS::Nombre_Fichero_Unico(const char* patron) {
  if (!patron) return 0;
  const std::string texto(patron);
  const size_t marca = texto.find("%d");
  if (marca == std::string::npos) return 0;
  std::atomic<int32_t>& contador = Contador_Nombre_Unico();
  const int32_t inicio = contador.load();
  for (;;) {
    const int32_t numero = contador.fetch_add(1);
    const std::string nombre = texto.substr(0, marca) + std::to_string(numero) + texto.substr(marca + 2);
    if (!plat::file_exists(nombre)) {
      Ruta = nombre.c_str();
      return 1;
    }
    // At most 101 names; then the path stays as it was, so that saving can
    // never overwrite an existing file.
    if (numero - inicio >= 100) return 0;
  }
}

int TElementoGPS::Nombre_Fichero_Unico_En(const DString& carpeta, const DString& nombre, const char* extension) {
  DString patron, texto = nombre;
  // The number goes where the appended "%d" stands, never into the text.
  texto.Reemplaza("%d", "_d");
  texto += "%d";
  texto += extension;
  Une_Directorio(patron, carpeta, texto);
  return Nombre_Fichero_Unico(patron.Cadena());
}

TElementoGPS* TElementoGPS::Vecino(int paso) {
  if ((paso != -1 && paso != 1) || !Padre) return nullptr;
  // The list only borrows the children, hence the false.
  VectorP<TElementoGPS> hijos(100, 100, false);
  Padre->Anyade_Hijos(hijos);
  const int n = hijos.Numero();
  if (n == 0) return nullptr;
  int indice = -1;
  for (int i = 0; i < n; ++i)
    if (hijos.Puntero(i) == this) {
      indice = i;
      break;
    }
  int candidato = indice + paso;
  // Wraps round at both ends: of three children, the one after index 2 is 0 and the one before 0
  // is 2. An only child is its own neighbour.
  if (candidato == n) candidato = 0;
  else if (candidato == -1) candidato = n - 1;
  return hijos.Puntero(candidato);
}

// The second of three gives "2/3" with both flags true. Unlike Vecino, the ends do not wrap. When
// the answer is 0, the text and flags are left untouched.
int TElementoGPS::Texto_Posicion(DString& texto, bool& hay_anterior, bool& hay_siguiente) {
  if (!Padre) return 0;
  VectorP<TElementoGPS> hijos(100, 100, false);
  Padre->Anyade_Hijos(hijos);
  const int n = hijos.Numero();
  if (n < 2) return 0;
  for (int i = 0; i < n; ++i) {
    if (hijos.Puntero(i) != this) continue;
    texto.Vacia();
    texto += i + 1;
    texto += "/";
    texto += n;
    hay_anterior = i > 0;
    hay_siguiente = i < n - 1;
    return 1;
  }
  return 0;
}

namespace {
std::atomic<TTipoElementoFichero> tipo_elemento_fichero{nullptr};
}

TTipoElementoFichero Pon_Tipo_Elemento_Fichero(TTipoElementoFichero funcion) {
  return tipo_elemento_fichero.exchange(funcion);
}

int Retorna_Tipo_Elemento_Fichero(const char* ruta) {
  // Loaded once, so the test and the call use the same function even if another thread swaps it.
  // With none installed the answer is -1.
  TTipoElementoFichero funcion = tipo_elemento_fichero.load();
  return funcion ? funcion(ruta) : -1;
}
