/*
 * Keeps the map folders as a list in memory and as one joined text in a setting. Carga replaces
 * the list from the setting and Guarda writes it back; Anyade_Tarjetas and Borra change only the
 * list, so a caller must call Guarda to keep their result. The card names come from a function
 * installed at run time.
 */
#include "base/ajustes/TDirectoriosMapas.h"

#include <atomic>

namespace {
std::atomic<TFuncionTarjetas> Funcion_Tarjetas{nullptr};
}

// Returns the function that was installed before, so a caller can put it back later.
TFuncionTarjetas Pon_Funcion_Tarjetas(TFuncionTarjetas funcion) { return Funcion_Tarjetas.exchange(funcion); }

void Lista_Tarjetas(Vector<DString>& nombres) {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it in
  // between.
  TFuncionTarjetas funcion = Funcion_Tarjetas.load();
  if (funcion) funcion(nombres);
}

TDirectoriosMapas::TDirectoriosMapas(TConfiguracion* almacen)
    : Vector<DString>(10, 10, true), Directorios_Maps2(true, "Directorios", "Maps2", almacen, "") {}

void TDirectoriosMapas::Carga() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  Vacia();
  DString texto = Directorios_Maps2.Valor();
  Vector<DString> partes(10, 10, true);
  texto.Separa(";", partes, -1, true);
  for (int i = 0; i < partes.Numero(); i++)
    if (partes.Existe(i) && !partes[i].Es_Vacia()) Inserta(partes[i]);
}

void TDirectoriosMapas::Guarda() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  DString texto("");
  for (int i = 0; i < Numero(); i++) {
    // The separator is written for a missing entry too: A, nothing, C gives "A;;C", and Carga
    // drops the empty part.
    if (i > 0) texto += ';';
    if (Existe(i)) texto += (*this)[i];
  }
  Directorios_Maps2.Asigna(texto);
}

bool TDirectoriosMapas::Anyade_Tarjetas() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  Vector<DString> tarjetas(4, 4, true);
  Lista_Tarjetas(tarjetas);
  bool anyadida = false;
  for (int t = 0; t < tarjetas.Numero(); t++) {
    if (!tarjetas.Existe(t) || tarjetas[t].Es_Vacia()) continue;
    const DString& nombre = tarjetas[t];
    if (nombre.Compara("iPAQ File Store") == 0) continue;
    bool contenida = false;
    // An entry such as "\Card\Maps" already covers a card named "Card". Entries added in this loop
    // are searched too, so a name listed twice is added once.
    for (int i = 0; i < Numero() && !contenida; i++)
      contenida = Existe(i) && (*this)[i].Busca_Texto(nombre.Cadena()) >= 0;
    if (contenida) continue;
    DString carpeta("\\");
    carpeta += nombre;
    Inserta(carpeta);
    anyadida = true;
  }
  return anyadida;
}

void TDirectoriosMapas::Borra(int i) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // The index counts from base_, while slots_ counts from 0.
  int s = i - base_;
  if (s < 0 || s >= Numero()) return;
  if (propios_) delete slots_[s];
  Cierra(s);
}
