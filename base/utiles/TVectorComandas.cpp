/*
 * Holds lists of commands for buttons, keys and menus, whose items may own nested lists, and keeps
 * them in versioned binary files. Loading reads the whole file into memory, decodes it through a
 * bounds-checked reader into a temporary list, and only then replaces the current items; saving
 * writes the same fields in the same order. If the normal file cannot be read, a default file with
 * another extension is tried. Two replaceable functions supply command texts and the program
 * version. The program's lists are globals, also reachable by index.
 */
#include "base/core/Orden_Globales.h"
#include "base/utiles/TVectorComandas.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"

namespace {

// Atomic, so a function can be replaced while another thread looks it up. The setters return the
// previous one, which lets a caller restore it.
std::atomic<TFuncionTextoComando> Funcion_Texto_Comando{nullptr};
std::atomic<TFuncionVersionPrograma> Funcion_Version_Programa{nullptr};

// The program's version text.
constexpr const char* kVersionTexto = "2.72";

// A list file larger than this is not one of ours.
constexpr int64_t kMaximoFichero = 16 * 1024 * 1024;

// Thrown when the data ends early, the file is too large or its block cannot be read; Lee turns it
// into an error text.
struct TFicheroCorto {};

// A bounded little-endian reader over a list file read whole: every value
// checks what remains, so a damaged file cannot make it read or allocate
// beyond the data.
class TLectorComandas {
 public:
  // The bytes are not copied, so the buffer must outlive the reader.
  TLectorComandas(const unsigned char* datos, size_t n) : p_(datos), n_(n) {}
  int32_t Entero() {
    Necesita(4);
    uint32_t v = 0;
    // Building the number byte by byte gives the same result on any processor: bytes 01 02 00 00
    // make 513. The shifts are done unsigned so the top byte cannot overflow a signed value.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  bool Logico() {
    Necesita(1);
    return p_[pos_++] != 0;
  }
  // A 16-bit length, the characters and a NUL.
  void Texto(DString& t) {
    Necesita(2);
    size_t n = p_[pos_] | (p_[pos_ + 1] << 8);
    pos_ += 2;
    // The closing NUL is checked along with the characters: a text of length 3 takes 2 + 3 + 1 = 6
    // bytes.
    Necesita(n + 1);
    t.Copia_N(reinterpret_cast<const char*>(p_ + pos_), static_cast<int>(n));
    pos_ += n + 1;
  }

 private:
  void Necesita(size_t n) {
    // The position advances only after this check, so it cannot pass the end and the subtraction
    // cannot wrap. Comparing with what remains also avoids overflow in a sum.
    if (n_ - pos_ < n) throw TFicheroCorto{};
  }
  const unsigned char* p_;
  size_t n_;
  size_t pos_ = 0;
};

void Lee_Items(TLectorComandas& lector, TVectorComandas& lista, int32_t version, int profundidad);

// Must read the fields in the order TItemComanda::Escribe writes them. Fields newer than the
// file's version keep the values of a new item. The sublist flag comes before the title, the
// sublist itself after it.
void Lee_Item(TLectorComandas& lector, TItemComanda& item, int32_t version, int profundidad) {
  item.Comando = lector.Entero();
  item.Parametro = lector.Entero();
  lector.Texto(item.Texto_Parametro);
  bool con_sublista = lector.Logico();
  if (version >= 2) lector.Texto(item.Titulo);
  if (con_sublista) {
    // The depth comes from the file, so it is limited to keep a damaged one from exhausting the
    // stack through recursion.
    if (profundidad >= kMaximaProfundidadComandas) Lanza_Error("Error en Lee_Vector");
    // The sublist belongs to the item before it is filled, so an exception halfway frees it with
    // the item.
    item.Sublista = new TVectorComandas();
    Lee_Items(lector, *item.Sublista, version, profundidad + 1);
  }
  if (version >= 3) item.Seleccionado = lector.Logico();
  if (version >= 4) item.Numero_Extra = lector.Entero();
  if (version >= 6) lector.Texto(item.Texto_Extra);
}

void Lee_Items(TLectorComandas& lector, TVectorComandas& lista, int32_t version, int profundidad) {
  int32_t n = lector.Entero();
  // The count is checked before the list is emptied or an item created.
  if (n < 0 || n > kMaximoComandasLista) Lanza_Error("Error en Lee_Vector");
  lista.Vacia(true);
  for (int32_t i = 0; i < n; ++i) {
    auto* item = new TItemComanda();
    // Added before it is read: if the reading throws, the list already owns the item and releases
    // it.
    lista.Anyade(item);
    Lee_Item(lector, *item, version, profundidad);
  }
}

// A relative list path is placed in the program folder.
DString En_Programa(const DString& ruta) {
  if (Es_Absoluto(ruta)) return ruta;
  DString completa(ruta);
  En_Directorio_Programa(completa);
  return completa;
}

// Names a companion of the list file in the same folder, such as "keysL.lgd" for "keysL.lgp".
DString Con_Extension(const DString& ruta, const char* extension) {
  DString otra = En_Programa(ruta);
  Cambia_Extension(otra, extension);
  return otra;
}

}  // namespace

// ---------------------------------------------------------------- hooks

TFuncionTextoComando Pon_Funcion_Texto_Comando(TFuncionTextoComando funcion) {
  return Funcion_Texto_Comando.exchange(funcion);
}

int Texto_Comando(int32_t comando, DString& texto) {
  if (TFuncionTextoComando funcion = Funcion_Texto_Comando.load()) return funcion(comando, texto);
  // Until a text function is set, each command reads as this placeholder and the result is 0.
  texto = "!!!!";
  return 0;
}

TFuncionVersionPrograma Pon_Funcion_Version_Programa(TFuncionVersionPrograma funcion) {
  return Funcion_Version_Programa.exchange(funcion);
}

int Retorna_Version_Programa() {
  if (TFuncionVersionPrograma funcion = Funcion_Version_Programa.load()) return funcion();
  // Without a function, "2.72" gives 272. Rounding matters because a product a hair below 272
  // would be cut to 271.
  return static_cast<int>(std::lround(Texto_a_Real(kVersionTexto) * 100.0));
}

// ---------------------------------------------------------------- TItemComanda

TItemComanda::~TItemComanda() { delete Sublista; }

DString TItemComanda::Retorna_Texto() const {
  // A title of its own takes precedence over the general text of the command.
  if (!Titulo.Es_Vacia()) return Titulo;
  DString texto;
  Texto_Comando(Comando, texto);
  return texto;
}

// Makes a deep copy: Anyade_Copias calls back here for each nested item, so the two items share no
// sublist.
void TItemComanda::Copia(const TItemComanda& otro) {
  if (&otro == this) return;
  Comando = otro.Comando;
  Parametro = otro.Parametro;
  Titulo = otro.Titulo;
  Texto_Parametro = otro.Texto_Parametro;
  Seleccionado = otro.Seleccionado;
  Numero_Extra = otro.Numero_Extra;
  Texto_Extra = otro.Texto_Extra;
  TVectorComandas* sublista = nullptr;
  if (otro.Sublista) {
    sublista = new TVectorComandas();
    sublista->Anyade_Copias(*otro.Sublista);
  }
  // The old sublist is deleted only after the new one is complete, because `otro` may be an item
  // inside it.
  delete Sublista;
  Sublista = sublista;
}

// Counterpart of Lee_Item: a new field needs a new version number and the same place in both.
// Version 5 adds nothing here, as its extra value sits at the head of the file.
void TItemComanda::Escribe(TFicheroJVQ& fichero, int32_t version) const {
  fichero << Comando << Parametro << Texto_Parametro.Cadena() << (Sublista != nullptr);
  if (version >= 2) fichero << Titulo.Cadena();
  if (Sublista) Sublista->Escribe_Items(fichero, version);
  if (version >= 3) fichero << Seleccionado;
  if (version >= 4) fichero << Numero_Extra;
  if (version >= 6) fichero << Texto_Extra.Cadena();
}

// ---------------------------------------------------------------- TVectorComandas

TVectorComandas::TVectorComandas() : VectorP<TItemComanda>(10, 10, true) {}

TVectorComandas::TVectorComandas(const char* fichero, bool mantiene_nombre)
    : VectorP<TItemComanda>(10, 10, true), Fichero(fichero), Mantiene_Nombre(mantiene_nombre) {
  // Unless the name is to be kept, an L is put before the extension: "keys.lgp" becomes
  // "keysL.lgp". The extension has to be saved first, since it is removed to append the letter.
  if (!mantiene_nombre && !Fichero.Es_Vacia()) {
    DString extension = Extension(Fichero);
    Quita_Extension(Fichero);
    Fichero += "L";
    if (!extension.Es_Vacia()) Cambia_Extension(Fichero, extension.Cadena());
  }
}

int TVectorComandas::Anyade_Comando(int32_t comando, bool seleccionado, const char* titulo,
                                    const char* texto_parametro, const char* texto_extra) {
  // A selected command is the only one selected in its list, so the others are cleared first.
  // Items in sublists are not touched.
  if (seleccionado)
    for (int i = 0; i < Numero(); ++i)
      if (TItemComanda* item = Puntero(i)) item->Seleccionado = false;
  auto* item = new TItemComanda(comando);
  item->Seleccionado = seleccionado;
  item->Titulo = titulo;
  item->Texto_Parametro = texto_parametro;
  item->Texto_Extra = texto_extra;
  return Anyade(item);
}

int TVectorComandas::Anyade_Submenu(const char* titulo, TVectorComandas* sublista) {
  // The entry itself has no command, hence -1. The item takes ownership of `sublista` and deletes
  // it in its destructor, so the caller must not.
  auto* item = new TItemComanda(-1);
  item->Titulo = titulo;
  item->Sublista = sublista;
  return Anyade(item);
}

// The list holds pointers, so the returned reference stays good while more items are added, until
// that item is deleted. A new item has just its command set.
TItemComanda& TVectorComandas::Busca_o_Anyade(int32_t comando) {
  int i = Indice_Comando(comando);
  if (i >= 0) return (*this)[i];
  auto* item = new TItemComanda(comando);
  Anyade(item);
  return *item;
}

// Finds the first match at this level; sublists are not searched and empty slots are skipped.
int TVectorComandas::Indice_Comando(int32_t comando) const {
  for (int i = 0; i < Numero(); ++i)
    if (const TItemComanda* item = Puntero(i); item && item->Comando == comando) return i;
  return -1;
}

int32_t TVectorComandas::Parametro_Comando(int32_t comando) const {
  int i = Indice_Comando(comando);
  // A missing command gives 0, the same as one whose parameter is 0; callers that must tell them
  // apart can use Indice_Comando.
  return i >= 0 ? (*this)[i].Parametro : 0;
}

int32_t TVectorComandas::Comando_Seleccionado() const {
  for (int i = 0; i < Numero(); ++i)
    if (const TItemComanda* item = Puntero(i); item && item->Seleccionado) return item->Comando;
  // Means no selection at this level, but it is also the command number of a submenu entry.
  return -1;
}

// Replaces the items with deep copies but keeps this list's file name and flags. Numero_Extra and
// Texto_Extra are not carried over; TItemComanda::Copia is the one that includes them.
void TVectorComandas::Copia_De(const TVectorComandas& otro) {
  if (&otro == this) return;
  Vacia(true);
  for (int i = 0; i < otro.Numero(); ++i) {
    const TItemComanda* origen = otro.Puntero(i);
    if (!origen) continue;
    auto* item = new TItemComanda(origen->Comando);
    item->Parametro = origen->Parametro;
    item->Titulo = origen->Titulo;
    item->Texto_Parametro = origen->Texto_Parametro;
    item->Seleccionado = origen->Seleccionado;
    if (origen->Sublista) {
      item->Sublista = new TVectorComandas();
      item->Sublista->Copia_De(*origen->Sublista);
    }
    Anyade(item);
  }
}

void TVectorComandas::Anyade_Copias(const TVectorComandas& otro) {
  // Appending a list to itself would not end, because the count in the loop would grow with each
  // item added.
  if (&otro == this) return;
  for (int i = 0; i < otro.Numero(); ++i) {
    const TItemComanda* origen = otro.Puntero(i);
    if (!origen) continue;
    auto* item = new TItemComanda();
    item->Copia(*origen);
    Anyade(item);
  }
}

void TVectorComandas::Asigna(const TVectorComandas& otro) {
  if (&otro == this) return;
  Fichero = otro.Fichero;
  Mantiene_Nombre = otro.Mantiene_Nombre;
  Modificado = otro.Modificado;
  Version_Programa = otro.Version_Programa;
  // The file data above is replaced, whereas the items are appended after those already in the
  // list.
  Anyade_Copias(otro);
}

// Returns false and changes nothing when each command of `otro` is already here, which includes an
// empty `otro`. Otherwise its commands move together to the end behind a separator: {1, 2, 3} with
// {2, 5} becomes {1, 3, separator, 2, 5}.
bool TVectorComandas::Mezcla(const TVectorComandas& otro) {
  bool todos = true;
  for (int i = 0; i < otro.Numero() && todos; ++i)
    if (const TItemComanda* item = otro.Puntero(i)) todos = Indice_Comando(item->Comando) >= 0;
  if (todos) return false;
  std::vector<int32_t> comandos;
  for (int i = 0; i < otro.Numero(); ++i)
    if (const TItemComanda* item = otro.Puntero(i)) comandos.push_back(item->Comando);
  // Removing them first avoids duplicates. The entries added below are new and carry the command
  // alone, without the earlier parameter or title.
  for (int32_t comando : comandos) {
    int j = Indice_Comando(comando);
    if (j >= 0) Borra_Elem(j);
  }
  Anyade(new TItemComanda(kComandoSeparador));
  for (int32_t comando : comandos) Anyade(new TItemComanda(comando));
  return true;
}

bool TVectorComandas::Es_Tecla_Valida(int32_t tecla) {
  // This bit is ignored, so 0x2000 + 65 is judged as 65 and refused as a letter.
  int32_t k = tecla & ~0x2000;
  if (k >= 48 && k <= 57) return false;   // digits
  if (k >= 96 && k <= 105) return false;  // keypad digits
  if (k >= 65 && k <= 90) return false;   // letters
  return k != 112;                        // F1
}

bool TVectorComandas::Comprueba_Teclas(DString& error) const {
  bool ok = true;
  int32_t fallido = -1;
  for (int i = 0; i < Numero(); ++i) {
    const TItemComanda* item = Puntero(i);
    if (item && !Es_Tecla_Valida(item->Parametro)) {
      ok = false;
      // The loop goes on after a failure, so the message names the last command with a refused
      // key. Nested lists are not checked, and `error` is left alone when all keys pass.
      fallido = item->Comando;
    }
  }
  if (!ok) {
    DString etiqueta;
    Texto_Comando(fallido, etiqueta);
    error = "Fast Key file with error, in this command:";
    error += etiqueta;
  }
  return ok;
}

// Replaces the items with those of a file, leaving the list as it was if the file cannot be opened
// or decoded. Failure comes as false with a text in `error`, not as an exception from the
// decoding.
bool TVectorComandas::Lee(const char* ruta, DString& error) {
  TFicheroJVQ fichero;
  DString camino(ruta);
  if (!fichero.Abre(camino, FJVQ_LECTURA | FJVQ_BINARIO)) {
    DString formato = Idioma_GPS.Texto(50);
    Formatea_Seguro(error, formato.Cadena(), "Error opening file %s", Ruta_Para_Usuario(camino).Cadena());
    return false;
  }
  try {
    int64_t longitud = fichero.Retorna_Longitud();
    // The size is checked before the buffer is allocated, so a huge file does not claim its size
    // in memory.
    if (longitud < 0 || longitud > kMaximoFichero) throw TFicheroCorto{};
    std::vector<unsigned char> datos(static_cast<size_t>(longitud));
    if (longitud > 0 && !fichero.Lee_Bloque(datos.data(), longitud)) throw TFicheroCorto{};
    fichero.Cierra();
    TLectorComandas lector(datos.data(), datos.size());
    int32_t version = lector.Entero();
    // A newer layout cannot be decoded, so it gets a message of its own. The file is already
    // closed at this point.
    if (version > kVersionFicheroComandas) {
      error = camino;
      error += " v1 ";
      error += Idioma_GPS.Texto(49);
      return false;
    }
    // Only versions 5 and 6 carry the program version between the file version and the item count;
    // for older files Version_Programa keeps its value.
    int32_t sello = 0;
    if (version == 5 || version == 6) sello = lector.Entero();
    // Read into a list of its own: a refused file leaves this one as it was.
    TVectorComandas leida;
    Lee_Items(lector, leida, version, 0);
    // The old items are destroyed here, after the whole file has been decoded.
    Vacia(true);
    for (int i = 0; i < leida.Numero(); ++i) Anyade(leida.Puntero(i));
    // The items now belong to this list, so the temporary one drops its pointers without deleting
    // them; otherwise they would be freed twice.
    leida.Vacia(false);
    if (version == 5 || version == 6) Version_Programa = sello;
  } catch (...) {
    // Whatever was thrown while decoding ends here with one general text; the partly read list has
    // freed its items while unwinding.
    fichero.Cierra();
    error = "Undef Err. TVectorComandas::Lee ";
    return false;
  }
  Modificado = false;
  return true;
}

void TVectorComandas::Escribe_Items(TFicheroJVQ& fichero, int32_t version) const {
  // Empty slots are left out, so the items are collected first: the count written must match the
  // items that follow, or reading would go astray.
  std::vector<const TItemComanda*> items;
  for (int i = 0; i < Numero(); ++i)
    if (const TItemComanda* item = Puntero(i)) items.push_back(item);
  fichero << static_cast<int32_t>(items.size());
  for (const TItemComanda* item : items) item->Escribe(fichero, version);
}

bool TVectorComandas::Guarda(const char* ruta) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(DString(ruta), FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return false;
  // Stamped only once the file is open, so a failed opening leaves the previous version number in
  // the list.
  Version_Programa = Retorna_Version_Programa();
  fichero << kVersionFicheroComandas << Version_Programa;
  Escribe_Items(fichero, kVersionFicheroComandas);
  fichero.Cierra();
  // Asked after closing, so that an error raised while closing is counted too.
  return !fichero.Hay_Error();
}

bool TVectorComandas::Guarda() { return Guarda(En_Programa(Fichero).Cadena()); }

bool TVectorComandas::Carga(DString& error) {
  Fichero = En_Programa(Fichero);
  if (!Lee(Fichero.Cadena(), error)) {
    // Fichero keeps the normal name, so a list loaded from the default is later saved to its own
    // file. `error` may still hold the first failure when the result is true.
    DString defecto = Con_Extension(Fichero, "lgd");
    if (!Lee(defecto.Cadena(), error)) return false;
  }
  Modificado = false;
  return true;
}

bool TVectorComandas::Guarda_Defecto() { return Guarda(Con_Extension(Fichero, "lgd").Cadena()); }

bool TVectorComandas::Restaura_Defecto(DString& error) {
  // The default is read before anything is written, so an unreadable one leaves both the list and
  // its normal file unchanged. If only the saving fails, the list in memory is already restored.
  if (!Lee(Con_Extension(Fichero, "lgd").Cadena(), error)) return false;
  return Guarda();
}

bool TVectorComandas::Guarda_Entrada(int indice) {
  const TItemComanda* item = Puntero(indice);
  // Checked before opening, so a missing entry does not touch an existing file. The entry is
  // written with its sublist.
  if (!item) return false;
  TFicheroJVQ fichero;
  if (!fichero.Abre(Con_Extension(Fichero, "lgn"), FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return false;
  fichero << kVersionFicheroComandas << int32_t{1};
  item->Escribe(fichero, kVersionFicheroComandas);
  fichero.Cierra();
  return !fichero.Hay_Error();
}

// ---------------------------------------------------------------- the global lists

TVectorComandas Comandas_Buttons LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("buttons.lgp", false);
// Construction only works out the file name, here "buttons2DL.lgp"; the items come later through
// Carga or the methods that add them.
TVectorComandas Comandas_Buttons2D LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("buttons2D.lgp", false);
TVectorComandas Comandas_Keys LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("keys.lgp", false);
TVectorComandas Comandas_MovingMap LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("MovingMap.lgp", false);
TVectorComandas Comandas_Buttons3D LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("buttons3D.lgp", false);
TVectorComandas Comandas_Keys3D LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("keys3D.lgp", false);
TVectorComandas Comandas_Main LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("main.lgp", false);
TVectorComandas Comandas_Left LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("left.lgp", false);
// With true the name is used exactly as given, without the added L.
TVectorComandas Comandas_MenuPPC LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("MenuPPC.lgp", true);
TVectorComandas Comandas_ButtonsPPC LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("ButtonsPPC.lgp", true);
TVectorComandas Comandas_Buttons2PPC LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("Buttons2PPC.lgp", true);
TVectorComandas Comandas_Buttons3PPC LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("Buttons3PPC.lgp", true);
TVectorComandas Comandas_MenuPPC2 LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("MenuPPC2.lgp", true);
TVectorComandas Comandas_KeysPPC LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("KeysPPC.lgp", true);
TVectorComandas Comandas_EditPol LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("EditPol.lgp", false);
TVectorComandas Comandas_PopupMap LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("PopupMap.lgp", false);
TVectorComandas Comandas_PopupTrack LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("PopupTrack.lgp", false);
TVectorComandas Comandas_PopupWpt LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("PopupWpt.lgp", false);
static TTrazaGlobal Traza_Comandas LURMA_ORDEN_GLOBAL(LURMA_FILA_COMANDAS)("comandas");

// An index is a position in this table, so changing the order changes which list a caller gets.
// Indexes outside the table give null, which callers can use to end a loop.
TVectorComandas* Lista_Comandas_Global(int i) {
  static TVectorComandas* const listas[kNumeroListasComandas] = {
      &Comandas_Buttons,    &Comandas_Buttons2D,   &Comandas_Keys,        &Comandas_MovingMap,
      &Comandas_Buttons3D,  &Comandas_Keys3D,      &Comandas_Main,        &Comandas_Left,
      &Comandas_MenuPPC,    &Comandas_ButtonsPPC,  &Comandas_Buttons2PPC, &Comandas_Buttons3PPC,
      &Comandas_MenuPPC2,   &Comandas_KeysPPC,     &Comandas_EditPol,     &Comandas_PopupMap,
      &Comandas_PopupTrack, &Comandas_PopupWpt,
  };
  return i >= 0 && i < kNumeroListasComandas ? listas[i] : nullptr;
}
