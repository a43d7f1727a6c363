/*
 * Keeps a most-recent-first list in entradas_, separate from the stored values of the base class,
 * and shows it in a menu. Carga_Lista copies the values into the entries on first use, and Guarda
 * copies them back and writes them. The methods that use the entries call Carga_Lista first, so no
 * explicit load is needed. TFicherosRecientes filters opened files before adding them, and also
 * remembers the last file of certain kinds.
 */
#include "base/ajustes/TListaRecientes.h"

#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "platform/dialogs/ui_controls.h"
#include "platform/system/codepage.h"

TListaRecientes::TListaRecientes(bool registra, const char* clave, TConfiguracion* almacen)
    : TVecConfig<DString>(registra, "Files", clave, almacen, kNumero, "") {}

void TListaRecientes::Carga_Lista() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (lista_cargada_) return;
  // Set before reading, so a nested call returns at once instead of loading twice.
  lista_cargada_ = true;
  // The class name is needed: plain Lee() would call Carga_Lista, which returns at once now that
  // the flag is set, and the values would not be read.
  TVecConfig<DString>::Lee();
  for (int i = 0; i < Numero(); i++) entradas_.Inserta(Valor(i));
}

bool TListaRecientes::Existe(int i) {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return entradas_.Existe(i) && !entradas_[i].Es_Vacia();
}

DString TListaRecientes::Entrada(int i) {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Returns a copy, so the caller can use it after the lock is released.
  return entradas_.Existe(i) ? entradas_[i] : DString();
}

int TListaRecientes::Numero_Entradas() {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return entradas_.Numero();
}

void TListaRecientes::Pon_Menu(plat::Menu* menu, int valor, int primer_id) {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Only the pointer is kept, and later repaints use it, so the menu must outlive this list or be
  // replaced here. Null detaches it.
  menu_ = menu;
  valor_menu_ = valor;
  primer_id_ = primer_id;
  Pinta_Menu();
}

void TListaRecientes::Pinta_Menu() {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (!menu_) return;
  // The "--" item carries the first id, so this loop removes it as well.
  for (int i = 0; i < entradas_.Numero(); i++) menu_->remove_item(primer_id_ + i);
  bool alguno = false;
  for (int i = 0; i < entradas_.Numero(); i++) {
    // Skipping an empty entry does not renumber the rest: the command id minus primer_id_ is still
    // the entry's index. Entry 0 holding "C:\maps\a.trk" shows as "&1 a.trk".
    if (!entradas_.Existe(i) || entradas_[i].Es_Vacia()) continue;
    DString texto("&");
    texto += i + 1;
    texto += ' ';
    texto += Nombre_Fichero(entradas_[i]);
    menu_->append_item(primer_id_ + i, plat::to_utf16(texto.Cadena(), Pagina_Codigos_Actual));
    alguno = true;
  }
  if (!alguno) menu_->append_item(primer_id_, u"--");
}

void TListaRecientes::Anyade(const DString& texto) {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (texto.Busca_Caracter(',') >= 0) return;
  for (int k = 0; k < entradas_.Numero(); k++) {
    if (entradas_.Existe(k) && Compara_Sin_Mayusculas(entradas_[k].Cadena(), texto.Cadena()) == 0) {
      // The entry moves up with the spelling it already had; the case of the new text is not taken
      // over.
      Sube(k);
      Pinta_Menu();
      Guarda();
      return;
    }
  }
  int n = entradas_.Numero();
  // While there is room, an empty entry at the end makes space for the shift: A, B plus C becomes
  // A, B, empty and then C, A, B. With 10 entries the last one is overwritten.
  if (n < kNumero) {
    entradas_.Inserta(DString());
    n++;
  }
  // Goes from the end to the start, so each entry is copied down before it is overwritten.
  for (int i = n - 1; i > 0; i--) entradas_[i] = entradas_[i - 1];
  entradas_[0] = texto;
  Guarda();
  Pinta_Menu();
}

void TListaRecientes::Sube(int i) {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (i <= 0 || !entradas_.Existe(i)) return;
  // Copied first because the shift overwrites position i. With A, B, C, D and i = 2 the result is
  // C, A, B, D. Storing and repainting are left to the caller.
  DString arriba(entradas_[i]);
  for (int j = i; j > 0; j--) entradas_[j] = entradas_[j - 1];
  entradas_[0] = arriba;
}

void TListaRecientes::Guarda() {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Every value first, then one write of the joined list.
  for (int i = 0; i < entradas_.Numero() && i < Numero(); i++) Pon_Valor(i, entradas_[i]);
  // Names the base class because a plain Guarda() would call this method again without end.
  TVecConfig<DString>::Guarda();
}

void TListaRecientes::Borra(const DString& texto) {
  Carga_Lista();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  for (int k = entradas_.Numero() - 1; k >= 0; k--) {
    if (entradas_.Existe(k) && Compara_Sin_Mayusculas(entradas_[k].Cadena(), texto.Cadena()) == 0) {
      // Closes the gap and empties the last position, so the number of entries stays the same:
      // removing B from A, B, C leaves A, C and an empty one.
      for (int j = k; j + 1 < entradas_.Numero(); j++) entradas_[j] = entradas_[j + 1];
      entradas_[entradas_.Numero() - 1] = "";
      Guarda();
      return;
    }
  }
}

// ---- TFicherosRecientes

TFicherosRecientes::TFicherosRecientes(bool registra, const char* clave, TConfiguracion* almacen,
                                       TstringConfig* temporal)
    : TListaRecientes(registra, clave, almacen),
      Files_Last_Track(registra, "Files", "Last_Track", almacen, ""),
      Files_Last_Marks(registra, "Files", "Last_Marks", almacen, ""),
      Files_Last_Maps(registra, "Files", "Last_Maps", almacen, ""),
      temporal_(temporal) {}

namespace {
// Extensions of files that are opened but never listed as recent files.
const char* const kExtensionesIgnoradas[] = {
    "ICO", "JPG", "BMP", "PNG", "XML", "MDB", "GZ",  "ZIP", "FBK", "OLC",      "TXT",
    "CSV", "DWG", "DTM", "HTML", "HTM", "3di", "3ds", "EXE", "SID", "AVI",     "RAS",
    "RS",  "WAV", "TAB", "MIF", "POL", "DBF", "hipcolrs", "llay"};
}  // namespace

void TFicherosRecientes::Anyade_Fichero(const DString& ruta) {
  if (ruta.Es_Vacia()) return;
  DString extension = Extension(ruta);
  // Without an extension the kind of file is unknown, so neither the list nor a last-file setting
  // changes.
  if (extension.Es_Vacia()) return;
  for (const char* ignorada : kExtensionesIgnoradas)
    if (Extension_Es(ruta, ignorada)) return;
  if (temporal_) {
    // Read at each call, so a changed temporary folder counts at once. An empty setting excludes
    // nothing.
    DString temporal = temporal_->Valor();
    if (!temporal.Es_Vacia() && Esta_Dentro_De(temporal, ruta)) return;
  }
  // Anyade may refuse the path, for instance one with a comma; the last-file settings below are
  // still updated, as each holds a single path and is not split.
  Anyade(ruta);
  if (Extension_Es(ruta, "TRK"))
    Files_Last_Track.Asigna(ruta);
  else if (Extension_Es(ruta, "MRK"))
    Files_Last_Marks.Asigna(ruta);
  else if (Extension_Es(ruta, "MAP") || Extension_Es(ruta, "IMP") || Extension_Es(ruta, "MPV") ||
           Extension_Es(ruta, "MPR"))
    Files_Last_Maps.Asigna(ruta);
}
