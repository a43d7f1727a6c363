/*
 * Turns symbol names into loaded pictures in two stages: an index of archive members maps a name
 * to a path, and a cache keyed by path holds the pictures. A search by name ends in the same path
 * lookup that callers with a path use directly, and a miss there reads either a loose file or one
 * member of a zip. A whole set can also be loaded in one walk of its archive, which fills the same
 * cache. The lock is recursive because the name search holds it while it calls the path lookup.
 * The free functions at the end choose which library the program uses.
 */
#include "elements/TBibliotecaSimbolos.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/comprimidos/Extrae_De_Zip.h"
#include "base/comprimidos/TArchivoEnZip.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TBuscaFicheros.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Campos.h"
#include "graphics/TElementoGrafica.h"

namespace {

constexpr const char* kConjuntoPorDefecto = "garmin.zip";

DString Mayusculas(DString texto) {
  texto.Mayusculas();
  return texto;
}

DString Sin_Extension(const DString& ruta) {
  DString nombre;
  Nombre_Sin_Extension(ruta, nombre);
  return nombre;
}

// A member inside a folder of its archive is no bare symbol name: it is not
// offered, and its name is never used to build a path.
bool Nombre_Con_Carpeta(const DString& nombre) {
  // The colon catches a drive prefix such as "C:a.bmp", which has no slash and is still no bare
  // name.
  return nombre.Busca_Caracter('\\') >= 0 || nombre.Busca_Caracter('/') >= 0 || nombre.Busca_Caracter(':') >= 0;
}

// File names compare with the ASCII letters folded (Nombres_Iguales).
std::string Clave_Ruta(const DString& ruta) {
  // Only A to Z are folded and other bytes stay as they are, so "C:\Symbols\A.BMP" gives
  // "c:\symbols\a.bmp". Slashes are not unified: the same path written with "/" is another key.
  std::string clave = ruta.Cadena();
  for (char& c : clave)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return clave;
}

DString Carpeta_Simbolos() {
  DString carpeta;
  Une_Directorio(carpeta, Directorio_Programa(), DString("symbols"));
  return carpeta;
}

// Reads one member of a zip archive, taken out into the temp folder of the
// program folder for the time of the read.
bool Lee_Miembro(const DString& ruta, TSimboloIG& simbolo) {
  DString temporal;
  Une_Directorio(temporal, Directorio_Programa(), DString("temp"));
  if (!Es_Directorio(temporal)) Ansi_CreateDirectory(temporal.Cadena());
  // Must stay in scope until the read below is over, because the picture is read from this
  // object's temporary file.
  TArchivoEnZip miembro(ruta, false);
  if (!miembro.extraido) return false;
  DString error;
  return simbolo.Lee(miembro.fichero_temporal, error) != 0;
}

// Passed through the untyped context pointer of the zip walk to Carga_Miembro. It owns the
// pictures until the walk has ended, so an early exit frees them and leaves the cache untouched.
struct TCargaConjunto {
  DString archivo;
  std::vector<std::unique_ptr<TElemDibCache>> leidas;
};

void Carga_Miembro(void* contexto, const DString&, const DString& nombre, int32_t tamanyo,
                   const unsigned char* datos) {
  // Nothing may leave this callback: a member that cannot be read is skipped.
  try {
    auto* carga = static_cast<TCargaConjunto*>(contexto);
    if (Nombre_Con_Carpeta(nombre)) return;
    // Reads straight from the unpacked bytes in memory, so loading a set needs no temporary file
    // per member, unlike Lee_Miembro.
    TFicheroJVQdatos fichero(FJVQ_LECTURA | FJVQ_BINARIO, datos, tamanyo);
    auto entrada = std::make_unique<TElemDibCache>();
    if (!entrada->simbolo.Lee_Fichero(fichero)) return;
    // The same "archive\member" form that the index stores, so a later search by name finds this
    // entry instead of reading the member again.
    Une_Directorio(entrada->ruta, carga->archivo, nombre);
    entrada->nombre = nombre;
    carga->leidas.push_back(std::move(entrada));
  } catch (...) {
  }
}

}  // namespace

// For example, "garmin" and "garmin.zip" both end as "garmin.zip" in the symbols folder.
DString Ruta_Conjunto_Simbolos(const DString& nombre) {
  DString ruta = nombre;
  Cambia_Extension(ruta, "zip");
  En_Directorio_Programa(ruta);
  Aplica_Directorio_Relativo(ruta, DString("symbols"));
  return ruta;
}

DString Conjunto_Simbolos_Preferido() {
  if (!Config_Global) return DString(kConjuntoPorDefecto);
  return Config_Global->Directorios_IconosBalizas_Combo_2.Valor();
}

// Both vectors take over the entries released into them; por_ruta_ only borrows pointers to the
// entries of cache_.
TBibliotecaSimbolos::TBibliotecaSimbolos() : cache_(100, 100, true), index_(300, 300, true) {}

TBibliotecaSimbolos::~TBibliotecaSimbolos() = default;

// Takes no lock itself: the caller must hold cerrojo_.
TElemDibCache* TBibliotecaSimbolos::Busca_En_Cache(const DString& ruta) {
  auto e = por_ruta_.find(Clave_Ruta(ruta));
  return e == por_ruta_.end() ? nullptr : e->second;
}

// Call with cerrojo_ held and with the entry's path already set, since the key is made from it.
// Ownership passes to cache_.
void TBibliotecaSimbolos::Anyade_A_Cache(TElemDibCache* entrada) {
  cache_.Anyade(entrada);
  // The first entry of a path stays the one found.
  por_ruta_.emplace(Clave_Ruta(entrada->ruta), entrada);
}

TElemDibCache* TBibliotecaSimbolos::Busca_o_Carga(const DString& ruta) {
  if (ruta.Es_Vacia()) return nullptr;
  // Held during the read as well, so two threads asking for the same new path load it once.
  std::lock_guard<std::recursive_mutex> cierre(cerrojo_);
  if (TElemDibCache* e = Busca_En_Cache(ruta)) return e;
  auto entrada = std::make_unique<TElemDibCache>();
  bool leido;
  // For "symbols\garmin.zip\a.bmp" the folder part is "symbols\garmin.zip", whose extension marks
  // it as an archive.
  if (Extension_Es(Directorio_De(ruta), "zip")) {
    leido = Lee_Miembro(ruta, entrada->simbolo);
  } else {
    DString error;
    leido = entrada->simbolo.Lee(ruta, error) != 0;
  }
  if (!leido) return nullptr;
  entrada->ruta = ruta;
  entrada->nombre = Sin_Extension(ruta);
  TElemDibCache* e = entrada.release();
  Anyade_A_Cache(e);
  return e;
}

// Lists member names only and reads no picture. The caller holds cerrojo_.
void TBibliotecaSimbolos::Construye_Index() {
  index_.Vacia();
  TBuscaFicheros busca(Carpeta_Simbolos() + "\\*.*");
  while (busca.Siguiente()) {
    if (busca.Es_Directorio() || !Extension_Es(busca.Ruta(), "zip")) continue;
    Vector<DString> miembros(50, 50, true);
    Lista_Zip(busca.Ruta(), miembros);
    const DString conjunto = Mayusculas(Nombre_Fichero(busca.Ruta()));
    for (int i = 0; i < miembros.Numero(); ++i) {
      const DString& miembro = miembros[i];
      if (miembro.Es_Vacia() || Nombre_Con_Carpeta(miembro)) continue;
      auto entrada = std::make_unique<TIndexBMP>();
      entrada->clave = Mayusculas(Sin_Extension(miembro));
      Une_Directorio(entrada->ruta, busca.Ruta(), miembro);
      entrada->conjunto = conjunto;
      index_.Anyade(entrada.release());
    }
  }
  // Set last: if the listing throws, the flag stays false and the next search starts again from an
  // emptied index.
  index_construido_ = true;
}

TElemDibCache* TBibliotecaSimbolos::Busca_Entrada(const DString& nombre) {
  if (nombre.Es_Vacia()) return nullptr;
  std::lock_guard<std::recursive_mutex> cierre(cerrojo_);
  // An absolute path that does not load falls through to the search by name: "D:\old\Flag.bmp" is
  // then looked up as "FLAG".
  if (Es_Absoluto(nombre))
    if (TElemDibCache* e = Busca_o_Carga(nombre)) return e;
  if (!index_construido_) Construye_Index();
  const DString clave = Mayusculas(Sin_Extension(nombre));
  // Upper-cased like the set name in the index, because Compara is used on both without folding.
  const DString preferido = Mayusculas(Nombre_Fichero(Ruta_Conjunto_Simbolos(Conjunto_Simbolos_Preferido())));
  // Pass 0 accepts only the preferred set and pass 1 accepts any, so a match in the preferred set
  // wins even when another archive comes earlier in the index.
  for (int pasada = 0; pasada < 2; ++pasada)
    for (int i = 0; i < index_.Numero(); ++i) {
      const TIndexBMP* e = index_.Puntero(i);
      if (!e || e->clave.Compara(clave) != 0) continue;
      if (pasada == 0 && e->conjunto.Compara(preferido) != 0) continue;
      return Busca_o_Carga(e->ruta);
    }
  return nullptr;
}

// The result points into the cache entry, so the caller must not delete it.
TSimboloIG* TBibliotecaSimbolos::Busca_Simbolo(const DString& nombre) {
  TElemDibCache* e = Busca_Entrada(nombre);
  return e ? &e->simbolo : nullptr;
}

TSimboloIG* TBibliotecaSimbolos::Icono_Acceso_Directo() {
  DString ruta = Directorio_Programa();
  ruta += "\\symbols\\internal\\shortcut.bmp";
  return Busca_o_Carga_Icono(*this, ruta);
}

void TBibliotecaSimbolos::Carga_Conjunto(const DString& conjunto) {
  DString archivo = conjunto;
  Cambia_Extension(archivo, "zip");
  // A bare set name is one of the symbols folder, never of the working folder.
  if (!Es_Absoluto(archivo)) archivo = Ruta_Conjunto_Simbolos(conjunto);
  const DString nombre = Nombre_Fichero(archivo);
  // Covers the check, the walk and the adding, so two threads cannot both find the set missing and
  // load it twice.
  std::lock_guard<std::recursive_mutex> cierre(cerrojo_);
  for (int i = 0; i < cache_.Numero(); ++i) {
    const TElemDibCache* e = cache_.Puntero(i);
    if (e && Nombres_Iguales(Nombre_Fichero(Directorio_De(e->ruta)).Cadena(), nombre.Cadena())) return;
  }
  TCargaConjunto carga{archivo, {}};
  Recorre_Zip(archivo, &carga, &Carga_Miembro);
  for (auto& e : carga.leidas) Anyade_A_Cache(e.release());
}

// Lists the archive afresh at each call and touches neither index nor cache, so it needs no lock.
int TBibliotecaSimbolos::Valores_Conjunto(const DString& conjunto, VectorP<TValCampo>& valores, bool con_extension) {
  const DString archivo = Ruta_Conjunto_Simbolos(conjunto);
  Vector<DString> miembros(50, 50, true);
  Lista_Zip(archivo, miembros);
  int n = 0;
  for (int i = 0; i < miembros.Numero(); ++i) {
    if (miembros[i].Es_Vacia() || Nombre_Con_Carpeta(miembros[i])) continue;
    auto valor = std::make_unique<TValCampo>();
    // Counts only the members kept: "a.bmp", "dir\b.bmp", "c.bmp" give the values 1 and 2, with
    // "c.bmp" as 2.
    valor->valor = ++n;
    Une_Directorio(valor->texto, archivo, miembros[i]);
    if (!con_extension) Quita_Extension(valor->texto);
    valores.Anyade(valor.release());
  }
  return n;
}

// With three members in the preferred set the values run from 0 to 3 and the answer is 4.
int TBibliotecaSimbolos::Valores_Simbolo(VectorP<TValCampo>& valores) {
  valores.Anyade(new TValCampo(0, Idioma_Balizas.Texto(26).Cadena(), 0));
  return Valores_Conjunto(Conjunto_Simbolos_Preferido(), valores, false) + 1;
}

int TBibliotecaSimbolos::Num_Cache() {
  std::lock_guard<std::recursive_mutex> cierre(cerrojo_);
  return cache_.Numero();
}

int TBibliotecaSimbolos::Num_Index() {
  std::lock_guard<std::recursive_mutex> cierre(cerrojo_);
  return index_.Numero();
}

bool TBibliotecaSimbolos::Index_Construido() {
  std::lock_guard<std::recursive_mutex> cierre(cerrojo_);
  return index_construido_;
}

namespace {
// Null means that the program's own library is in use.
std::atomic<TBibliotecaSimbolos*> biblioteca_cambiada{nullptr};
}  // namespace

TBibliotecaSimbolos& Biblioteca_Simbolos() {
  if (TBibliotecaSimbolos* otra = biblioteca_cambiada.load()) return *otra;
  // Never deleted: pictures handed out stay valid until the program ends.
  static TBibliotecaSimbolos* biblioteca = new TBibliotecaSimbolos();
  return *biblioteca;
}

// Nothing is deleted here: the caller keeps ownership and must keep its library alive while it is
// in place.
TBibliotecaSimbolos* Cambia_Biblioteca_Simbolos(TBibliotecaSimbolos* biblioteca) {
  return biblioteca_cambiada.exchange(biblioteca);
}

void Instala_Biblioteca_Simbolos() {
  // The library is asked for at each search rather than captured, so a later
  // Cambia_Biblioteca_Simbolos takes effect here too.
  Pon_Busca_Simbolo_Campo([](const DString& nombre) { return Biblioteca_Simbolos().Busca_Simbolo(nombre); });
}

TSimboloIG* Busca_o_Carga_Icono(TBibliotecaSimbolos& biblioteca, const DString& ruta) {
  TElemDibCache* e = biblioteca.Busca_o_Carga(ruta);
  return e ? &e->simbolo : nullptr;
}

TSimboloIG* Busca_o_Carga_Simbolo(const DString& ruta) { return Busca_o_Carga_Icono(Biblioteca_Simbolos(), ruta); }
