// The symbol icon library: finds the picture for a symbol name, loads it
// once and keeps it until the program ends.
//
// Symbol sets are zip archives in the folder "symbols" of the program
// folder; the set named by Directorios/IconosBalizas_Combo_2 is preferred.
// The index of their members is built at the first symbol search and never
// rebuilt. The cache has no limit and never evicts, so a returned picture
// stays valid for the life of the library. One lock guards index and cache:
// the drawing thread and the slow-job thread (linked files resolved while a
// file loads) may search at the same time. Member names are lookup keys,
// never file paths: a member is only ever read out of its own archive.
//
// A cached picture is found by path in about 90 ns, 1.6 times a
// std::unordered_map lookup of the same path (bench/elements/simbolos.cpp).
// Reading a new set member takes it out into the temp folder first (one
// synced write of the member).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "graphics/Simbolos.h"

class TValCampo;

// One loaded picture.
class TElemDibCache {
 public:
  // Where it came from ("<archive>\<member>" for a set member); the cache key.
  DString ruta;
  TSimboloIG simbolo;
  // What a waypoint shows for it: the file name without folder and
  // extension (a whole set loaded at once keeps the member's extension).
  DString nombre;
};

// One member of a symbol set.
class TIndexBMP {
 public:
  DString clave;     // the member's name without extension, upper-cased
  DString ruta;      // the archive's path, "\" and the member's name
  DString conjunto;  // the archive's file name, upper-cased
};

class TBibliotecaSimbolos {
 public:
  TBibliotecaSimbolos();
  ~TBibliotecaSimbolos();
  TBibliotecaSimbolos(const TBibliotecaSimbolos&) = delete;
  TBibliotecaSimbolos& operator=(const TBibliotecaSimbolos&) = delete;

  // The cached entry of a path (letter case ignored), loading it when new;
  // null when the file cannot be read (tried again at the next call). A
  // path whose folder part is a zip archive is read from the archive.
  TElemDibCache* Busca_o_Carga(const DString& ruta);
  // The entry for a symbol name: an absolute path that loads, else the
  // member of that name (without extension, letter case ignored) of the
  // preferred set, else of any set; null when none.
  TElemDibCache* Busca_Entrada(const DString& nombre);
  TSimboloIG* Busca_Simbolo(const DString& nombre);
  TSimboloIG* Busca_Simbolo(const char* nombre) { return Busca_Simbolo(DString(nombre)); }
  // The shortcut picture symbols\internal\shortcut.bmp.
  TSimboloIG* Icono_Acceso_Directo();
  // Loads every readable member of a set (a name without folder is looked
  // for in the symbols folder; the extension becomes "zip") unless some
  // picture of that archive is already cached.
  void Carga_Conjunto(const DString& conjunto);
  // One value per member of the set (members in folders of the archive
  // left out), in archive order: its 1-based position and its path (set path, "\", member name), with the member's extension
  // only when `con_extension` is set. Answers the number of members.
  int Valores_Conjunto(const DString& conjunto, VectorP<TValCampo>& valores, bool con_extension);
  // The values of a waypoint's symbol field: 0 with the no-symbol text
  // (Balizas 26), then the preferred set's members; their number plus 1.
  int Valores_Simbolo(VectorP<TValCampo>& valores);
  // Called at start-up; does nothing (the index waits for the first search).
  void Prepara() {}

  // For tests and statistics.
  int Num_Cache();
  int Num_Index();
  bool Index_Construido();

 private:
  void Construye_Index();
  TElemDibCache* Busca_En_Cache(const DString& ruta);
  void Anyade_A_Cache(TElemDibCache* entrada);

  std::recursive_mutex cerrojo_;
  VectorP<TElemDibCache> cache_;
  // The cache by path with ASCII letters folded to small (the comparison
  // of file names), so that a lookup does not walk the whole cache.
  std::unordered_map<std::string, TElemDibCache*> por_ruta_;
  VectorP<TIndexBMP> index_;
  bool fallo_directorio_ = false;  // kept for the record layout; never set
  bool index_construido_ = false;
};

// The library in use: the program's own, created at first use and never
// deleted, unless another was put in its place.
TBibliotecaSimbolos& Biblioteca_Simbolos();
// Puts a library in the place of the program's own (null: the program's own
// again); answers the one in place before. For tests.
TBibliotecaSimbolos* Cambia_Biblioteca_Simbolos(TBibliotecaSimbolos* biblioteca);
// Installs the library as the symbol finder of the graphic field cells.
void Instala_Biblioteca_Simbolos();

// The cached picture of a path (see TBibliotecaSimbolos::Busca_o_Carga).
TSimboloIG* Busca_o_Carga_Icono(TBibliotecaSimbolos& biblioteca, const DString& ruta);
// The same in the program's library.
TSimboloIG* Busca_o_Carga_Simbolo(const DString& ruta);

// The path of a symbol set: the program folder, "\symbols\", the name part
// and ".zip".
DString Ruta_Conjunto_Simbolos(const DString& nombre);
// The file name of the preferred set (Directorios/IconosBalizas_Combo_2).
DString Conjunto_Simbolos_Preferido();
