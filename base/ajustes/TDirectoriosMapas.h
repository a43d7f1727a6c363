// The map folders: a list of folder paths stored in Directorios/Maps2,
// joined with ";". The first folder is also the folder of the elevation models.
#pragma once
#include "base/ajustes/TvarConfig.h"
#include "base/core/Vector.h"

// Appends the names of the device's storage cards; installed by the shell.
// Without it there are none.
typedef void (*TFuncionTarjetas)(Vector<DString>& nombres);
TFuncionTarjetas Pon_Funcion_Tarjetas(TFuncionTarjetas funcion);
void Lista_Tarjetas(Vector<DString>& nombres);

class TDirectoriosMapas : public Vector<DString> {
 public:
  explicit TDirectoriosMapas(TConfiguracion* almacen);

  // The list = Directorios/Maps2 split at ";" (empty parts dropped).
  void Carga();
  // Directorios/Maps2 = the entries joined with ";".
  void Guarda();
  // Appends "\" + name for every storage card whose name no entry contains
  // (case counts) and that is not "iPAQ File Store"; true when one was
  // appended. The list is not stored here.
  bool Anyade_Tarjetas();
  // Removes folder i (nothing outside the list); the list is not stored here.
  void Borra(int i);

  TstringConfig Directorios_Maps2;
};
