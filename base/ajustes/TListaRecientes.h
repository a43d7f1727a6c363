// Recently used entries bound to one key of the section "Files", with the
// menu that shows them: the recent files of the File menu (Files/Recent,
// with the last opened track, waypoint and map files) and the recent cities.
#pragma once
#include "base/ajustes/TvarConfig.h"
#include "base/core/Vector.h"

namespace plat {
class Menu;
}

class TListaRecientes : public TVecConfig<DString> {
 public:
  static constexpr int kNumero = 10;

  TListaRecientes(bool registra, const char* clave, TConfiguracion* almacen);

  // Loads the 10 values once and shows them, in order, as the entries.
  void Carga_Lista();
  void Lee() { Carga_Lista(); }
  // Entry i exists and is not empty.
  bool Existe(int i);
  // Entry i (most recent first); empty when there is none.
  DString Entrada(int i);
  int Numero_Entradas();

  // Binds the menu (entry i gets command id `primer_id` + i) and rebuilds it.
  void Pon_Menu(plat::Menu* menu, int valor, int primer_id);
  // Rebuilds the menu's items: "&<n> <name part>" for every non-empty
  // entry, or one item "--" when there is none.
  void Pinta_Menu();
  // Moves an entry equal to the text (ignoring case) to the top, or puts the
  // text on top (the 10th entry drops out); stores and rebuilds the menu.
  // A text holding the list separator "," is not added: the stored list is
  // split at "," and the entry would come back as two wrong ones.
  void Anyade(const DString& texto);
  // Entry i becomes entry 0; entries 0 to i - 1 move down by one.
  void Sube(int i);
  // Stores the entries as the list's values.
  void Guarda();
  // Removes the last entry equal to the text (ignoring case), appends an
  // empty one and stores; nothing when there is none.
  void Borra(const DString& texto);

  plat::Menu* Menu() const { return menu_; }
  int Valor_Menu() const { return valor_menu_; }
  int Primer_Id() const { return primer_id_; }

 private:
  Vector<DString> entradas_{10, 5};
  bool lista_cargada_ = false;
  plat::Menu* menu_ = nullptr;
  int valor_menu_ = 0;
  int primer_id_ = 0;
};

// The recent files, and the last track, waypoint and map files opened.
class TFicherosRecientes : public TListaRecientes {
 public:
  // `temporal` is the temporary-folder setting: files inside it are not recorded.
  TFicherosRecientes(bool registra, const char* clave, TConfiguracion* almacen,
                     TstringConfig* temporal = nullptr);

  // Records an opened file: nothing for an empty path, a file without an
  // extension or with an extension that is never recorded, or a file inside
  // the temporary folder; .TRK, .MRK and map files also become the last one
  // of their kind.
  void Anyade_Fichero(const DString& ruta);
  void Pon_Directorio_Temporal(TstringConfig* temporal) { temporal_ = temporal; }

  TstringConfig Files_Last_Track;
  TstringConfig Files_Last_Marks;
  TstringConfig Files_Last_Maps;

 private:
  TstringConfig* temporal_;
};
