/*
 * Keeps a catalogue of raster maps, elevation models and other rectangular items, so that they can
 * be found by path, picture name, point or resolution without opening their files. A refresh loads
 * the saved index, walks the configured folders, marks each map or DEM it meets as seen, drops the
 * entries left unseen and saves the result if something changed. Maps and DEMs live in lists
 * ordered by path, which binary searches depend on, so an entry's path and picture name must be
 * final before it is listed. During a folder scan, hash tables of names shadow those two lists,
 * and both must change together. A recursive mutex guards the lists, which lets a public method
 * call another while it holds the lock.
 */
#include "maps/raster/catalogo/TIndiceMapas.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TVectorComandas.h"
#include "geodesy/TListaDatums.h"
#include "maps/raster/catalogo/Orden_Resolucion.h"
#include "maps/raster/catalogo/TMarcosIndice.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TPresupuestoMemoria.h"
#include "platform/files/dir.h"
#include "platform/files/paths.h"
#include "plugins/host/TListaMapasPlugIn.h"

// Static, so one refresh at a time runs in the whole process, whichever index object asks for it.
std::atomic<bool> TIndiceMapas::ocupado_{false};

namespace {

using Guarda = std::lock_guard<std::recursive_mutex>;

// The file class's error mark, for abandoning a safe save: the temporary is
// then deleted at closing and the old file stays.
class TFicheroIndice : public TFicheroJVQ {
 public:
  void Descarta() { Marca_Error_Lectura(); }
  int64_t Quedan() { return Bytes_Restantes(); }
};

// The extension alone decides; the file is not opened. Calibration plug-ins are asked last, only
// when none of the built-in extensions fits.
bool Es_Extension_Mapa(const DString& ruta) {
  for (const char* e : {"IMP", "MAP", "TIF", "ECW", "MPV", "MPR", "KAP", "DBX", "RMAP", "MPVF", "HMAP", "VMAP"})
    if (Extension_Es(ruta, e)) return true;
  return Lista_PlugIns.Existe_PlugIn_Calibracion(ruta);
}

bool Es_Dem(const DString& ruta) { return Extension_Es(ruta, "LDEM") || Lista_PlugIns.Existe_PlugIn_DEM(ruta); }

// The file-name part, upper-cased without accents (the filters' form).
DString Forma_Filtro(const DString& texto) {
  DString t(texto);
  t.Quita_Acentos();
  t.Mayusculas();
  return t;
}

// `filtro` must already be in the form Forma_Filtro gives, because only the file name is converted
// here. Callers convert the filter once before their loop. An empty filter lets everything pass,
// and a match may start anywhere in the name.
bool Pasa_Filtro(const DString& ruta, const DString& filtro) {
  if (filtro.Es_Vacia()) return true;
  return Forma_Filtro(Nombre_Fichero(ruta)).Busca_Texto(filtro.Cadena()) >= 0;
}

bool Cancelado(TMonitorProc* p) { return p && p->Cancelado(); }

// Index of the first element that is not below `ruta` (byte-wise).
template <class T>
int Cota_Inferior(const VectorP<T>& v, const DString& ruta) {
  // Halves the range [bajo, alto) until it is empty. With paths A, C, E and `ruta` D it tries C
  // (below, so bajo = 2), then E (not below, so alto = 2) and returns 2. A path above all the
  // others gives Numero(), so callers must check the index before using it.
  int bajo = 0, alto = v.Numero();
  while (bajo < alto) {
    const int medio = (bajo + alto) / 2;
    if (v.Puntero(medio)->Ruta.Compara(ruta) < 0)
      bajo = medio + 1;
    else
      alto = medio;
  }
  return bajo;
}

// Inserts in path order, after the entries of an equal path.
template <class T>
void Inserta_Ordenado(VectorP<T>& v, T* e) {
  int i = Cota_Inferior(v, e->Ruta);
  while (i < v.Numero() && v.Puntero(i)->Ruta.Compara(e->Ruta) == 0) ++i;
  // Position -1 asks for an append, used when the new path sorts after all the others.
  v.Anyade(e, i < v.Numero() ? i : -1);
}

// Tries the binary search first and walks the whole list only if that misses. The order is
// byte-wise while equality ignores case, so "a.map" can be far from "A.map" and the search alone
// would not find it. Returns -1 when there is no match.
template <class T>
int Busca_Ordenado(const VectorP<T>& v, const DString& ruta) {
  const int i = Cota_Inferior(v, ruta);
  if (i < v.Numero() && v.Puntero(i)->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return i;
  // Paths that differ only in case sort apart: a linear pass finds them.
  for (int k = 0; k < v.Numero(); ++k)
    if (v.Puntero(k)->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return k;
  return -1;
}

// The key of the name tables: the text with each byte lower-cased as the
// case-insensitive comparison does, so names equal without case share a key.
std::string Clave(const char* texto) {
  std::string k(texto ? texto : "");
  // The cast to unsigned char matters: accented letters may be negative as plain char, and
  // std::tolower is undefined for negative values other than EOF.
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}
std::string Clave_Nombre(const DString& ruta) { return Clave(Nombre_Fichero(ruta).Cadena()); }

// The index of an element known to be in the path-ordered list.
template <class T>
int Posicion_De(const VectorP<T>& v, const T* e) {
  // Starts at the first entry with this path and compares addresses, since several entries may
  // share a path. The second loop covers an element that is not where its present path would put
  // it.
  for (int i = Cota_Inferior(v, e->Ruta); i < v.Numero(); ++i)
    if (v.Puntero(i) == e) return i;
  for (int i = 0; i < v.Numero(); ++i)
    if (v.Puntero(i) == e) return i;
  return -1;
}

// Removes the pair that holds this very pointer, not just the key, because different elements can
// share a key. The key must be computed from the same text as when the element was added, or
// nothing is found and a stale pointer stays in the table.
template <class T>
void Quita_De_Tabla(std::unordered_multimap<std::string, T*>& tabla, const std::string& clave, const T* e) {
  auto [desde, hasta] = tabla.equal_range(clave);
  for (auto it = desde; it != hasta; ++it)
    if (it->second == e) {
      tabla.erase(it);
      // Must leave at once: the erased iterator can no longer be advanced.
      return;
    }
}

// The first in list order of the table's entries under the key that pass the
// test; -1 when none.
template <class T, class Prueba>
int Primera_En_Tabla(const std::unordered_multimap<std::string, T*>& tabla, const VectorP<T>& v,
                     const std::string& clave, Prueba&& prueba) {
  // A hash table has no useful order, so each accepted entry is turned into its list position and
  // the lowest wins. Matches at positions 7 and 3 give 3, the same answer a pass over the list
  // from the start would give.
  int mejor = -1;
  auto [desde, hasta] = tabla.equal_range(clave);
  for (auto it = desde; it != hasta; ++it) {
    if (!prueba(it->second)) continue;
    const int i = Posicion_De(v, it->second);
    if (i >= 0 && (mejor < 0 || i < mejor)) mejor = i;
  }
  return mejor;
}

// True when the map uses the file at `ruta` (file-name part `nombre`) as its
// picture.
bool Usa_Imagen(const TChartIndex* m, const DString& ruta, const DString& nombre) {
  // Maps without a picture must not match, whatever name is asked for.
  if (m->Nombre_Imagen.Es_Vacia()) return false;
  if (m->Nombre_Imagen.Compara_Sin_Mayusculas(ruta) == 0 || m->Nombre_Imagen.Compara_Sin_Mayusculas(nombre) == 0)
    return true;
  // A picture named relative to its calibration file's folder (compared
  // as text: the file system is not asked).
  if (!Es_Absoluto(m->Nombre_Imagen) && ::Nombre_Fichero(m->Nombre_Imagen).Compara_Sin_Mayusculas(nombre) == 0) {
    DString junta;
    Une_Directorio(junta, Directorio_De(m->Ruta), m->Nombre_Imagen);
    if (junta.Compara_Sin_Mayusculas(ruta) == 0) return true;
  }
  return false;
}

TTempsUTC Desde_Segundos(int64_t segundos) {
  TTempsUTC t;
  t.Fija_Segundos_Desde_1970(static_cast<double>(segundos));
  return t;
}

// Returns 0 and leaves `fecha` as it was when the file's date cannot be obtained, so a caller that
// ignores the result keeps the earlier date.
int64_t Fecha_Actual(const DString& ruta, TTempsUTC& fecha) {
  TTemps t;
  if (!Fecha_Fichero(ruta, t)) return 0;
  fecha = t;
  return 1;
}

// The smallest bytes of one entry of each section: a path (length and zero
// byte) and a date, plus the map record's or the kind and extent.
constexpr int64_t kBytesFecha = 28;
// The path takes at least 3 bytes (a 2-byte length and the zero byte), so with the date an entry
// needs 3 + 28 = 31 bytes.
constexpr int64_t kBytesMinimoEntrada = 3 + kBytesFecha;
// A DEM header record: a version and two sizes, six doubles and two texts.
constexpr int64_t kBytesMinimoCabeceraDem = 3 * 4 + 6 * 8 + 2 * 3;

}  // namespace

// ---------------------------------------------------------------- TChartIndex

TChartIndex::TChartIndex(TElementoGPS* padre) : TMapa(padre) { Tipo = ELEMENTO_INDICE_MAPAS; }

void TChartIndex::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t) { Pinta_Marco(vista, pasada); }

void TChartIndex::Nombre(DString& texto, int64_t) { texto = ::Nombre_Fichero(Ruta); }

int TChartIndex::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  DString titulo = Texto_O_Literal(Idioma_Mapas.Texto(104), "Open map");
  titulo += ": \"";
  titulo += ::Nombre_Fichero(Ruta);
  titulo += "\"";
  lista.Anyade_Comando(Command_Mapas_Abre_Entrada_Indice, true, titulo.Cadena());
  lista.Anyade_Comando(Command_Mapas_367);
  lista.Anyade_Comando(Command_Mapas_Pinta_Recuadros);
  return 1;
}

// The quick-test box is in coordinates of the old datum, so it is discarded and worked out again
// at the next Puede_Contener.
void TChartIndex::Cambia_Datum(int desde, int hasta) {
  TMapa::Cambia_Datum(desde, hasta);
  caja_calculada_ = false;
}

// Builds a rough bounding box by converting a grid of 5 by 5 pixel positions, edges included, to
// coordinates. Whenever no reliable box can be had, it returns with caja_valida_ false, and
// Puede_Contener then rejects nothing. The calculated flag is set first so that a map without a
// box is not tried again on every query.
void TChartIndex::Calcula_Caja() {
  caja_calculada_ = true;
  caja_valida_ = false;
  if (Ancho <= 0 || Alto <= 0 || Es_Hipermapa() || Vectorial || Mundo || Pixel_Propio) return;
  double o = 1e300, e = -1e300, s = 1e300, n = -1e300;
  constexpr int kPasos = 4;
  for (int i = 0; i <= kPasos; ++i)
    for (int j = 0; j <= kPasos; ++j) {
      TPuntoCoord c;
      if (!Pixel_a_Coord(vector2D(double(Ancho) * i / kPasos, double(Alto) * j / kPasos), c)) return;
      o = std::min(o, c.x);
      e = std::max(e, c.x);
      s = std::min(s, c.y);
      n = std::max(n, c.y);
    }
  // Maps of a quarter of the world or more, or across the date line, are
  // always tested in full.
  if (!(e - o < 90) || !(n - s < 45)) return;
  // The border between sampled points can bulge outwards, so the box grows by a tenth of its span
  // on each side. A map from x = 2 to x = 3 gets a box from about 1.9 to 3.1. The tiny constant
  // keeps the margin above zero for a span of zero.
  const double mx = (e - o) / 10 + 1e-6, my = (n - s) / 10 + 1e-6;
  caja_[0] = o - mx;
  caja_[1] = e + mx;
  caja_[2] = s - my;
  caja_[3] = n + my;
  caja_valida_ = true;
}

// A cheap test that may say yes wrongly, so a true answer still needs the full containment test.
// Only false settles the matter. The box is calculated at the first call and kept until the datum
// changes.
bool TChartIndex::Puede_Contener(const TPuntoCoord& p) {
  if (!caja_calculada_) Calcula_Caja();
  if (!caja_valida_) return true;
  return p.x >= caja_[0] && p.x <= caja_[1] && p.y >= caja_[2] && p.y <= caja_[3];
}

// ---------------------------------------------------------------- lists

// The scan's name tables: maps by lower-cased path and by the lower-cased
// file name of their picture, DEMs by lower-cased path.
struct TIndiceMapas::Nombres {
  std::unordered_multimap<std::string, TChartIndex*> mapas, imagenes;
  std::unordered_multimap<std::string, TDemIndice*> dems;

  void Pon(TChartIndex* m) {
    mapas.emplace(Clave(m->Ruta.Cadena()), m);
    if (!m->Nombre_Imagen.Es_Vacia()) imagenes.emplace(Clave_Nombre(m->Nombre_Imagen), m);
  }
  // Rebuilds the keys from the element's present path and picture name, so neither may change
  // between Pon and Quita.
  void Quita(TChartIndex* m) {
    Quita_De_Tabla(mapas, Clave(m->Ruta.Cadena()), m);
    if (!m->Nombre_Imagen.Es_Vacia()) Quita_De_Tabla(imagenes, Clave_Nombre(m->Nombre_Imagen), m);
  }
  void Pon(TDemIndice* d) { dems.emplace(Clave(d->Ruta.Cadena()), d); }
  void Quita(TDemIndice* d) { Quita_De_Tabla(dems, Clave(d->Ruta.Cadena()), d); }
};

// Keeps the name tables alive for as long as an object of this class exists. They spare the scan a
// pass over the whole list for each file it looks up.
class TIndiceMapas::Durante_Exploracion {
 public:
  explicit Durante_Exploracion(TIndiceMapas& indice) : indice_(indice) {
    Guarda g(indice_.bloqueo_);
    // Only the outermost object builds the tables; nested ones just raise the count, and the last
    // to be destroyed removes them.
    if (indice_.exploraciones_++ > 0) return;
    auto n = std::make_unique<Nombres>();
    for (int i = 0; i < indice_.Mapas.Numero(); ++i) n->Pon(indice_.Mapas.Puntero(i));
    for (int i = 0; i < indice_.Dems.Numero(); ++i) n->Pon(indice_.Dems.Puntero(i));
    indice_.nombres_ = std::move(n);
  }
  ~Durante_Exploracion() {
    Guarda g(indice_.bloqueo_);
    if (--indice_.exploraciones_ == 0) indice_.nombres_.reset();
  }
  Durante_Exploracion(const Durante_Exploracion&) = delete;
  Durante_Exploracion& operator=(const Durante_Exploracion&) = delete;

 private:
  TIndiceMapas& indice_;
};

TIndiceMapas::TIndiceMapas() = default;

TIndiceMapas::~TIndiceMapas() { Vacia(); }

// Deletes all entries, so pointers obtained earlier from the lookups become invalid.
void TIndiceMapas::Vacia() {
  Guarda g(bloqueo_);
  ++generacion_;
  Mapas.Vacia(true);
  Dems.Vacia(true);
  Otros.Vacia(true);
  // The tables hold bare pointers to the entries just deleted, so they are replaced by empty ones.
  // They are not dropped, because a scan in progress still expects them.
  if (nombres_) nombres_ = std::make_unique<Nombres>();
}

// Takes ownership of the map and is the way to list it, since it keeps the list order, the name
// tables and the change counter in step. The caller holds the lock.
void TIndiceMapas::Pon_En_Lista(TChartIndex* mapa) {
  ++generacion_;
  Inserta_Ordenado(Mapas, mapa);
  if (nombres_) nombres_->Pon(mapa);
}

void TIndiceMapas::Pon_En_Lista(TDemIndice* dem) {
  Inserta_Ordenado(Dems, dem);
  if (nombres_) nombres_->Pon(dem);
}

void TIndiceMapas::Borra_Mapa_Lista(int i) {
  ++generacion_;
  // Goes before the deletion because the table keys are computed from the entry's own texts.
  if (nombres_) nombres_->Quita(Mapas.Puntero(i));
  Mapas.Borra_Elem(i);
}

void TIndiceMapas::Borra_DEM_Lista(int i) {
  if (nombres_) nombres_->Quita(Dems.Puntero(i));
  Dems.Borra_Elem(i);
}

// Gives the same kind of answer as Busca_Ordenado, but while a scan is running the name table
// replaces the linear pass for paths that differ only in case. Returns -1 when nothing matches.
int TIndiceMapas::Posicion_Mapa(const DString& ruta) const {
  if (!nombres_) return Busca_Ordenado(Mapas, ruta);
  const int i = Cota_Inferior(Mapas, ruta);
  if (i < Mapas.Numero() && Mapas.Puntero(i)->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return i;
  return Primera_En_Tabla(nombres_->mapas, Mapas, Clave(ruta.Cadena()),
                          [&](const TChartIndex* m) { return m->Ruta.Compara_Sin_Mayusculas(ruta) == 0; });
}

int TIndiceMapas::Posicion_DEM(const DString& ruta) const {
  if (!nombres_) return Busca_Ordenado(Dems, ruta);
  const int i = Cota_Inferior(Dems, ruta);
  if (i < Dems.Numero() && Dems.Puntero(i)->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return i;
  return Primera_En_Tabla(nombres_->dems, Dems, Clave(ruta.Cadena()),
                          [&](const TDemIndice* d) { return d->Ruta.Compara_Sin_Mayusculas(ruta) == 0; });
}

// Takes ownership and replaces an entry with the same path, ignoring case. If it replaces one, the
// old object is gone, so the caller must not keep pointers to it.
void TIndiceMapas::Inserta_Mapa(TChartIndex* mapa) {
  Guarda g(bloqueo_);
  for (int i = Mapas.Numero() - 1; i >= 0; --i)
    if (Mapas.Puntero(i)->Ruta.Compara_Sin_Mayusculas(mapa->Ruta) == 0) {
      Borra_Mapa_Lista(i);
      break;
    }
  mapa->Padre = nullptr;
  Pon_En_Lista(mapa);
}

void TIndiceMapas::Inserta_DEM(TDemIndice* dem) {
  Guarda g(bloqueo_);
  for (int i = Dems.Numero() - 1; i >= 0; --i)
    if (Dems.Puntero(i)->Ruta.Compara_Sin_Mayusculas(dem->Ruta) == 0) {
      Borra_DEM_Lista(i);
      break;
    }
  Pon_En_Lista(dem);
}

void TIndiceMapas::Inserta_Otro(TIndexElemRect* otro) {
  Guarda g(bloqueo_);
  Otros.Anyade(otro);
}

void TIndiceMapas::Quita_DEM(TDemIndice* dem) {
  Guarda g(bloqueo_);
  if (!dem) return;
  const int i = Posicion_De(Dems, static_cast<const TDemIndice*>(dem));
  if (i >= 0) Borra_DEM_Lista(i);
}

void TIndiceMapas::Quita_Mapa(TChartIndex* mapa) {
  Guarda g(bloqueo_);
  if (!mapa) return;
  const int i = Posicion_De(Mapas, static_cast<const TChartIndex*>(mapa));
  if (i >= 0) Borra_Mapa_Lista(i);
}

bool TIndiceMapas::Quita_Entrada(const DString& ruta) {
  Guarda g(bloqueo_);
  // A path that is not indexed gives position -1, and the test below relies on Puntero answering
  // null for it.
  TChartIndex* mapa = Mapas.Puntero(Posicion_Mapa(ruta));
  if (!mapa) return false;
  Quita_Mapa(mapa);
  return true;
}

// ---------------------------------------------------------------- file

bool TIndiceMapas::Abre_Fichero_Indice() {
  const auto inicio = std::chrono::steady_clock::now();
  Vacia();
  TFicheroIndice f;
  if (!f.Abre(Ruta_Indice, FJVQ_LECTURA | FJVQ_BINARIO)) return false;
  f.Pon_Ancho_Longitud(2);
  f.Activa_Buffer(true);
  // Fixed-size values are read only when their bytes are there.
  auto entero = [&](int32_t& v) {
    if (f.Quedan() < 4) return false;
    f >> v;
    return !f.Hay_Error();
  };
  auto fecha = [&](TTemps& t) {
    if (f.Quedan() < kBytesFecha) return false;
    f >> t;
    return !f.Hay_Error();
  };
  // A count must fit in the bytes left, at the smallest entry size.
  auto cuenta = [&](int32_t& n) { return entero(n) && n >= 0 && n <= f.Quedan() / kBytesMinimoEntrada; };
  // The reading sits in a lambda called on the spot, so every early return still reaches the
  // closing of the file and the log line below.
  bool bien = [&] {
    int32_t version = 0, total = 0, n = 0;
    // A file of another version is refused whole, so any change to the layout written by
    // Guarda_Fichero_Indice needs a new kVersion. The total is read only to move past it.
    if (!entero(version) || version != kVersion || !entero(total)) return false;
    if (!cuenta(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
      auto m = std::make_unique<TChartIndex>();
      DString error;
      f >> m->Ruta;
      if (f.Hay_Error() || !Lee_IMP_Binario(*m, f, error)) return false;
      // A map whose calibration cannot be projected is still listed; it just gets no
      // transformation here.
      if (m->Proyecta_Calibracion(error)) m->Calcula_Transformacion();
      // With no border stored in either form, the map gets the default one. With at least four
      // border pixels but no coordinates, the coordinates are derived from the pixels, which comes
      // after the calibration has been projected.
      if (m->Poligono_Coords.Num_Puntos() == 0 && m->Poligono_Bitmap.Numero() == 0)
        m->Poligono_Por_Defecto();
      else if (m->Poligono_Bitmap.Numero() >= 4 && m->Poligono_Coords.Num_Puntos() == 0)
        m->Poligono_Coords_Desde_Bitmap();
      if (!fecha(m->Fecha_Fichero)) return false;
      m->Visto = 0;
      // The lock is taken for each insertion and not for the whole load, so other threads can
      // query the lists between entries.
      Guarda g(bloqueo_);
      Pon_En_Lista(m.release());
    }
    if (!cuenta(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
      auto d = std::make_unique<TDemIndice>();
      f >> d->Ruta;
      if (f.Hay_Error() || f.Quedan() < kBytesMinimoCabeceraDem || !d->Lee_Indice(f)) return false;
      TTempsUTC leida;
      // The stored date is read only to keep the position in the file; DEM entries do not keep it.
      if (!fecha(leida)) return false;
      d->Visto = 0;
      Guarda g(bloqueo_);
      Pon_En_Lista(d.release());
    }
    if (!cuenta(n)) return false;
    for (int32_t i = 0; i < n; ++i) {
      auto o = std::make_unique<TIndexElemRect>();
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      f >> o->Ruta;
      if (f.Hay_Error() || f.Quedan() < 4 + 4 * 8 + kBytesFecha) return false;
      f >> o->Tipo >> x1 >> y1 >> x2 >> y2;
      if (!fecha(o->Fecha)) return false;
      TCoordenada& a = o->Extension.esquina1;
      TCoordenada& b = o->Extension.esquina2;
      a.x = x1;
      a.y = y1;
      b.x = x2;
      b.y = y2;
      // The corners are stored as geographic coordinates in datum 0. The type is set before the
      // datum change, which then brings them to the configured datum; saving does the reverse.
      a.tipo = b.tipo = TCoordenada::kGeografica;
      a.Cambia_Datum(0, Indice_Datum_Configurado());
      b.Cambia_Datum(0, Indice_Datum_Configurado());
      o->Extension.valido = true;
      o->Visto = 0;
      Inserta_Otro(o.release());
    }
    return true;
  }();
  f.Cierra();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  DString linea("TIndiceMapas::Abre_Fichero_Indice");
  linea += static_cast<int>(ms);
  linea += "\r\n";
  Registra_Global(linea);
  return bien;
}

bool TIndiceMapas::Guarda_Registro_Mapa(TChartIndex& mapa, TFicheroJVQ& fichero) {
  return Guarda_IMP_Binario(mapa, fichero) && !fichero.Hay_Error();
}

// Writes the layout that Abre_Fichero_Indice reads, in the same order and with the same 2-byte
// text lengths. The lock is held throughout, so the counts written match the entries that follow
// them.
bool TIndiceMapas::Guarda_Fichero_Indice() {
  Guarda g(bloqueo_);
  TFicheroIndice f;
  if (!f.Abre(Ruta_Indice, FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return false;
  f.Pon_Ancho_Longitud(2);
  auto abandona = [&] {
    f.Descarta();
    f.Cierra();
    return false;
  };
  f << kVersion << static_cast<int32_t>(Mapas.Numero() + Dems.Numero()) << static_cast<int32_t>(Mapas.Numero());
  for (int i = 0; i < Mapas.Numero(); ++i) {
    TChartIndex* m = Mapas.Puntero(i);
    f << m->Ruta;
    if (!Guarda_Registro_Mapa(*m, f)) return abandona();
    // Refreshes the date just before writing it. If the file cannot be consulted, the date already
    // held is written.
    Fecha_Actual(m->Ruta, m->Fecha_Fichero);
    f << m->Fecha_Fichero;
  }
  f << static_cast<int32_t>(Dems.Numero());
  for (int i = 0; i < Dems.Numero(); ++i) {
    TDemIndice* d = Dems.Puntero(i);
    f << d->Ruta;
    if (!d->Guarda_Indice(f)) return abandona();
    TTempsUTC fecha;
    Fecha_Actual(d->Ruta, fecha);
    f << fecha;
  }
  f << static_cast<int32_t>(Otros.Numero());
  for (int i = 0; i < Otros.Numero(); ++i) {
    TIndexElemRect* o = Otros.Puntero(i);
    // Works on copies, because the conversion to geographic coordinates in datum 0 is for the file
    // only and the live entry must keep its own.
    TCoordenada a = o->Extension.esquina1, b = o->Extension.esquina2;
    a.Cambia_Tipo(TCoordenada::kGeografica, true, -1);
    b.Cambia_Tipo(TCoordenada::kGeografica, true, -1);
    a.Cambia_Datum(Indice_Datum_Configurado(), 0);
    b.Cambia_Datum(Indice_Datum_Configurado(), 0);
    Fecha_Actual(o->Ruta, o->Fecha);
    f << o->Ruta << o->Tipo << a.x << a.y << b.x << b.y << o->Fecha;
  }
  if (f.Hay_Error()) return abandona();
  f.Cierra();
  // Closing can fail as well, so the error is checked once more before success is reported.
  return !f.Hay_Error();
}

// ---------------------------------------------------------------- refresh

bool TIndiceMapas::Actualiza_Indice(TMonitorProc* progreso) {
  bool libre = false;
  if (!ocupado_.compare_exchange_strong(libre, true)) return false;
  // Declared only after the flag has been won, so a caller turned away above does not clear the
  // flag of the refresh that is running. From here on, every return releases it.
  struct Libera {
    ~Libera() { ocupado_.store(false); }
  } libera;
  if (Ruta_Indice.Es_Vacia()) Une_Directorio(Ruta_Indice, Directorio_Programa(), DString("indexmap.dat"));
  // The result is not needed: with a missing or damaged index, the files whose entries did not
  // load are read afresh by the scan.
  Abre_Fichero_Indice();
  if (progreso) {
    Guarda g(bloqueo_);
    // Starting the count must not undo a cancel given before.
    const bool cancelado = progreso->Cancelado_Propio();
    progreso->Inicia(Mapas.Numero() + Dems.Numero() + Otros.Numero());
    if (cancelado) progreso->Cancela();
  }
  bool cambiado = false;
  Vector<DString> carpetas(10, 10, true);
  if (Config_Global) {
    // Splits the setting at each semicolon. "C:\a;D:\b;" gives "C:\a", "D:\b" and an empty part,
    // and the loop below skips parts of fewer than two characters.
    DString texto = Config_Global->Directorios_Mapas.Directorios_Maps2.Valor();
    int desde = 0;
    for (;;) {
      const int fin = texto.Busca_Caracter_Desde(desde, ';');
      DString parte = texto.Subcadena(desde, fin < 0 ? texto.Longitud() : fin);
      carpetas.Inserta(parte);
      if (fin < 0) break;
      desde = fin + 1;
    }
  }
  for (int i = 0; i < carpetas.Numero() && !Cancelado(progreso); ++i)
    if (carpetas[i].Longitud() > 1) Explora_Carpeta(carpetas[i], cambiado, progreso);
  if (Config_Global && !Cancelado(progreso)) {
    // The relief folder is scanned apart unless the map folders already name it, ignoring case, or
    // its text starts with a dot.
    DString relieves = Config_Global->Directorios_Relieves.Valor();
    bool ya = false;
    for (int i = 0; i < carpetas.Numero() && !ya; ++i)
      ya = carpetas[i].Longitud() > 1 && carpetas[i].Compara_Sin_Mayusculas(relieves) == 0;
    if (!relieves.Es_Vacia() && relieves.Cadena()[0] != '.' && !ya) Explora_Carpeta(relieves, cambiado, progreso);
  }
  // After a cancel, many entries are unseen only because the scan never got to them. Purging now
  // would drop good entries, so nothing is purged or saved and the settings about the next scan
  // stay as they were.
  if (Cancelado(progreso)) return true;
  // Purging comes first so that no work is spent on the pixel depth of entries about to go.
  Purga_No_Vistos(cambiado);
  Completa_Bits_Pixel(cambiado);
  if (Cancelado(progreso)) return true;
  if (cambiado) Guarda_Fichero_Indice();
  if (Config_Global) {
    Config_Global->Mapa_Scan_forMaps_NextTime.Asigna(false);
    TTemps ahora;
    ahora.Ahora();
    Config_Global->Mapa_LastTime_Scan_forMaps.Asigna(ahora);
  }
  return true;
}

bool TIndiceMapas::Actualiza_Indice_Lento(DString& error) {
  // A lambda without captures, so the index object travels through the context pointer.
  auto trabajo = [](void* contexto, DString&, TMonitorProc& monitor) {
    return static_cast<TIndiceMapas*>(contexto)->Actualiza_Indice(&monitor);
  };
  return Ejecuta_Proceso_Lento(trabajo, this, error, Texto_O_Literal(Idioma_Mapas.Texto(54), "Indexing maps "),
                               DString(), 0);
}

// Entries loaded from the file start with Visto at 0 and the scan sets it for the maps and DEMs it
// finds, so this is only right after a complete scan. The loops run backwards so that a removal
// does not shift the entries still to be tested.
void TIndiceMapas::Purga_No_Vistos(bool& cambiado) {
  Guarda g(bloqueo_);
  for (int i = Mapas.Numero() - 1; i >= 0; --i)
    if (!Mapas.Puntero(i)->Visto) {
      Borra_Mapa_Lista(i);
      cambiado = true;
    }
  for (int i = Dems.Numero() - 1; i >= 0; --i)
    if (!Dems.Puntero(i)->Visto) {
      Borra_DEM_Lista(i);
      cambiado = true;
    }
  for (int i = Otros.Numero() - 1; i >= 0; --i)
    if (!Otros.Puntero(i)->Visto) {
      Otros.Borra_Elem(i);
      cambiado = true;
    }
}

void TIndiceMapas::Completa_Bits_Pixel(bool& cambiado) {
  Guarda g(bloqueo_);
  for (int i = 0; i < Mapas.Numero(); ++i) {
    TChartIndex* m = Mapas.Puntero(i);
    // Depths already known are left alone. A map whose depth cannot be found does not count as a
    // change and is tried again at the next refresh.
    if (m->Nombre_Imagen.Es_Vacia() || m->Bits_Pixel > 0) continue;
    if (m->Calcula_Bits_Pixel() > 0) cambiado = true;
  }
}

void TIndiceMapas::Explora_Carpeta(const DString& carpeta, bool& cambiado, TMonitorProc* progreso) {
  Durante_Exploracion tablas(*this);
  std::set<std::pair<uint64_t, uint64_t>> visitadas;
  struct stat st;
  // Records the starting folder by device and inode, so that a link inside it that leads back does
  // not start the walk over again. If stat fails the scan still runs, without that record.
  if (::stat(plat::resolve_path(Texto_A_UTF8(carpeta.Cadena())).c_str(), &st) == 0)
    visitadas.emplace(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
  Explora(carpeta, cambiado, progreso, 0, visitadas);
}

// Goes through one folder and its subfolders, depth first. It returns false only on cancel, and
// each level passes that up at once; a folder with no entries gives true.
bool TIndiceMapas::Explora(const DString& carpeta, bool& cambiado, TMonitorProc* progreso, int profundidad,
                           std::set<std::pair<uint64_t, uint64_t>>& visitadas) {
  if (carpeta.Es_Vacia() || carpeta.Cadena()[0] == '0' || Cancelado(progreso)) return !Cancelado(progreso);
  DString base(carpeta);
  const char ultimo = base.Cadena()[base.Longitud() - 1];
  if (ultimo != '\\' && ultimo != '/') base += "\\";
  DString patron(base);
  patron += "*.*";
  const std::vector<plat::DirEntry> entradas = plat::list_directory(Texto_A_UTF8(patron.Cadena()));
  for (const plat::DirEntry& e : entradas) {
    DString ruta(base);
    ruta += Texto_De_UTF8(e.name);
    if (e.is_directory) {
      // Leaves out the "." and ".." entries as well as folders whose name starts with a dot.
      if (e.name.empty() || e.name[0] == '.') continue;
      // A folder reached twice (a link to it, a link loop) is not entered again.
      if (profundidad + 1 > kProfundidadMaxima || !visitadas.emplace(e.device, e.inode).second) continue;
      if (!Explora(ruta, cambiado, progreso, profundidad + 1, visitadas)) return false;
      if (Cancelado(progreso)) return false;
      continue;
    }
    if (!Explora_Fichero(carpeta, ruta, e.mtime_utc, cambiado, progreso)) return false;
  }
  return true;
}

// Decides what to do with one file: keep its entry, read it again, add it or pass it over. The
// lock is held for the lookups and the insertion but not while the map is read, so queries from
// other threads are not held up. Returns false only on cancel.
bool TIndiceMapas::Explora_Fichero(const DString& carpeta, const DString& ruta, int64_t fecha, bool& cambiado,
                                   TMonitorProc* progreso) {
  bool tratado = false;
  DString candidato_dem;
  if (Es_Extension_Mapa(ruta)) {
    bool leer = false;
    {
      Guarda g(bloqueo_);
      TChartIndex* e = Busca_Mapa(ruta);
      if (!e && Busca_Mapa_Imagen(ruta)) {
        // The picture of a map already indexed.
      } else if (e) {
        // Differences up to a minute are ignored. Stored time 1000 and file time 1059 keep the
        // entry, while 1061 has it read again.
        const double diferencia = std::fabs(e->Fecha_Fichero.Segundos_Desde_1970() - static_cast<double>(fecha));
        if (diferencia > 60) {
          // The entry goes before the file is read again, so a file that can no longer be read
          // ends up out of the index. `e` must not be used after this.
          Quita_Mapa(e);
          cambiado = true;
          leer = true;
        } else {
          e->Visto = 1;
          tratado = true;
        }
      } else {
        leer = true;
      }
    }
    if (leer) {
      auto m = std::make_unique<TChartIndex>();
      DString error;
      if (m->Lee(ruta, error, nullptr)) {
        Guarda g(bloqueo_);
        // Asked again because the lock was free during the reading and another thread may have
        // added the same map.
        bool guarda = !Busca_Mapa(m->Ruta);
        if (guarda && !m->Nombre_Imagen.Es_Vacia()) {
          DString imagen(m->Nombre_Imagen);
          if (!Es_Absoluto(imagen)) Une_Directorio(imagen, Directorio_De(ruta), m->Nombre_Imagen);
          if (TChartIndex* u = Busca_Mapa_Imagen(imagen)) {
            // A picture indexed alone gives way to the IMP that calibrates it.
            const bool es_imagen = Extension(u->Ruta).Compara_Sin_Mayusculas(Extension(m->Nombre_Imagen)) == 0;
            if (es_imagen && Extension_Es(ruta, "imp")) {
              Quita_Mapa(u);
              cambiado = true;
            } else {
              guarda = false;
            }
          }
        }
        if (guarda) {
          delete m->Vectorial;
          m->Vectorial = nullptr;
          // A map in "mainfile.imp" is listed under its folder's path. This has to precede
          // Pon_En_Lista, which takes the list position and the table key from Ruta.
          if (::Nombre_Fichero(m->Ruta).Compara("mainfile.imp") == 0) m->Ruta = carpeta;
          m->Visto = 1;
          m->Fecha_Fichero = Desde_Segundos(fecha);
          // Looks from the last layer to the first for an elevation model. Its path is copied,
          // since the map passes to the list a few lines below.
          if (m->Capas)
            for (int i = m->Capas->Mapas.Numero() - 1; i >= 0; --i)
              if (TMapa* capa = m->Capas->Mapas.Puntero(i); capa && Es_Dem(capa->Ruta)) {
                candidato_dem = capa->Ruta;
                break;
              }
          Pon_En_Lista(m.release());
          cambiado = true;
          tratado = true;
        }
      }
    }
  }
  if (Es_Dem(ruta) || !candidato_dem.Es_Vacia()) {
    // A DEM found among the map's layers takes precedence over the file itself.
    if (Indexa_DEM(candidato_dem.Es_Vacia() ? ruta : candidato_dem, cambiado)) tratado = true;
  }
  if (tratado && progreso) {
    DString texto = Texto_O_Literal(Idioma_Mapas.Texto(54), "Indexing maps ");
    texto += progreso->Hechos();
    texto += "/";
    texto += progreso->Total();
    texto += " ";
    texto += ::Nombre_Fichero(ruta);
    progreso->Pon_Texto(texto);
    if (progreso->Cancelado()) return false;
    progreso->Pon_Hechos(progreso->Hechos() + 1);
  }
  return true;
}

// Returns true when the DEM is in the index on return, whether it was known or has just been
// added. A known DEM is only marked as seen; its date is not compared.
bool TIndiceMapas::Indexa_DEM(const DString& ruta, bool& cambiado) {
  {
    Guarda g(bloqueo_);
    if (TDemIndice* d = Busca_DEM(ruta)) {
      d->Visto = 1;
      return true;
    }
  }
  auto d = std::make_unique<TDemIndice>();
  DString error;
  if (!d->Lee_Cabecera(ruta, error)) return false;
  d->Ruta = ruta;
  d->Visto = 1;
  Guarda g(bloqueo_);
  // The header was read without the lock, so the search is repeated to avoid listing the DEM
  // twice.
  if (Busca_DEM(ruta)) return true;  // indexed meanwhile
  Pon_En_Lista(d.release());
  cambiado = true;
  return true;
}

// Reads one map again and replaces its entry, outside any scan. "HDR" files go to the DEM version.
// A failed reading leaves the present entry untouched, but the next full scan is requested either
// way.
bool TIndiceMapas::Actualiza_Mapa(const DString& ruta) {
  if (Extension_Es(ruta, "HDR")) return Actualiza_DEM(ruta);
  auto m = std::make_unique<TChartIndex>();
  DString error;
  const bool bien = m->Lee(ruta, error, nullptr) != 0;
  if (bien) {
    TTemps fecha;
    if (Fecha_Fichero(ruta, fecha)) m->Fecha_Fichero = fecha;
    delete m->Vectorial;
    m->Vectorial = nullptr;
    m->Visto = 1;
    Inserta_Mapa(m.release());
  }
  if (Config_Global) Config_Global->Mapa_Scan_forMaps_NextTime.Asigna(true);
  return bien;
}

bool TIndiceMapas::Actualiza_DEM(const DString& ruta) {
  auto d = std::make_unique<TDemIndice>();
  DString error;
  const bool bien = d->Lee(ruta, error, nullptr) != 0;
  if (bien) {
    d->Visto = 1;
    Inserta_DEM(d.release());
  }
  if (Config_Global) Config_Global->Mapa_Scan_forMaps_NextTime.Asigna(true);
  return bien;
}

// ---------------------------------------------------------------- lookups

TChartIndex* TIndiceMapas::Busca_Mapa(const DString& ruta) {
  Guarda g(bloqueo_);
  return Mapas.Puntero(Posicion_Mapa(ruta));
}

TDemIndice* TIndiceMapas::Busca_DEM(const DString& ruta) {
  Guarda g(bloqueo_);
  return Dems.Puntero(Posicion_DEM(ruta));
}

TIndexElemRect* TIndiceMapas::Busca_Otro(const DString& ruta) {
  Guarda g(bloqueo_);
  for (int i = 0; i < Otros.Numero(); ++i)
    if (Otros.Puntero(i)->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return Otros.Puntero(i);
  return nullptr;
}

TChartIndex* TIndiceMapas::Busca_Mapa_Imagen(const DString& ruta) {
  Guarda g(bloqueo_);
  const DString nombre = ::Nombre_Fichero(ruta);
  // Every way of matching needs the picture's file name to equal this one.
  if (nombres_)
    return Mapas.Puntero(Primera_En_Tabla(nombres_->imagenes, Mapas, Clave(nombre.Cadena()),
                                          [&](const TChartIndex* m) { return Usa_Imagen(m, ruta, nombre); }));
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (Usa_Imagen(Mapas.Puntero(i), ruta, nombre)) return Mapas.Puntero(i);
  return nullptr;
}

// Replaces a name by the full path of the first map whose own file or picture has that file name,
// ignoring folder and case. If there is none, `nombre` is left unchanged.
bool TIndiceMapas::Resuelve_Nombre_Mapa(DString& nombre) {
  Guarda g(bloqueo_);
  const DString buscado = ::Nombre_Fichero(nombre);
  for (int i = 0; i < Mapas.Numero(); ++i) {
    TChartIndex* m = Mapas.Puntero(i);
    if (::Nombre_Fichero(m->Ruta).Compara_Sin_Mayusculas(buscado) == 0 ||
        ::Nombre_Fichero(m->Nombre_Imagen).Compara_Sin_Mayusculas(buscado) == 0) {
      nombre = m->Ruta;
      return true;
    }
  }
  return false;
}

void TIndiceMapas::Mapas_En_Punto(const TPuntoCoord& punto, VectorP<TMapa>& lista, bool incluye,
                                  const DString& filtro, bool todos) {
  Guarda g(bloqueo_);
  const DString f = Forma_Filtro(filtro);
  for (int i = 0; i < Mapas.Numero(); ++i) {
    TChartIndex* m = Mapas.Puntero(i);
    if (!todos && !m->Contiene_Rapido(punto)) continue;
    if (m->Remoto && !incluye) continue;
    if (!Pasa_Filtro(m->Ruta, f)) continue;
    Inserta_Por_Valor<TMapa>(lista, m, [](const TMapa* e) { return e->Pixeles_Por_Metro_Datos(); });
  }
}

void TIndiceMapas::DEMs_En_Punto(const TPuntoCoord& punto, VectorP<Tdem>& lista, const DString& filtro) {
  Guarda g(bloqueo_);
  const DString f = Forma_Filtro(filtro);
  for (int i = 0; i < Dems.Numero(); ++i) {
    TDemIndice* d = Dems.Puntero(i);
    if (!d->Cubre(punto, false, false) || !Pasa_Filtro(d->Ruta, f)) continue;
    Inserta_Por_Valor<Tdem>(lista, d, [](const Tdem* e) { return e->Resolucion(); });
  }
}

// Returns the position of the best map at the point, or -1 for an unknown mode or no candidate.
// Mode 1 takes the greatest pixels per metre and ignores `t`; mode 2 takes the nearest to `t`.
// With t = 0.5 and maps of 0.2, 0.4 and 0.9, the differences are 0.3, 0.1 and 0.4, so mode 2 picks
// the second. The position holds only until the list changes.
int TIndiceMapas::Busca_Mejor_Mapa(const TPuntoCoord& punto, double t, int modo, int32_t tipos) {
  if (modo < 1 || modo > 4) return -1;
  Guarda g(bloqueo_);
  int mejor = -1;
  double valor = 0;
  for (int i = 0; i < Mapas.Numero(); ++i) {
    TChartIndex* m = Mapas.Puntero(i);
    if (!(m->Tipo_Mapa() & tipos) || m->Remoto) continue;
    const double v = m->Pixeles_Por_Metro_Datos();
    double q = 0;
    switch (modo) {
      case 1:
        if (!(v > 0) || (mejor >= 0 && v <= valor)) continue;
        q = v;
        break;
      case 2:
        q = std::fabs(t - v);
        if (mejor >= 0 && q >= valor) continue;
        break;
      case 3:
        q = v - t - 0.0001;
        if (!(q > 0) || (mejor >= 0 && q <= valor)) continue;
        break;
      case 4:
        // Admits only maps coarser than `t` and keeps the closest. The 0.0001 shuts out a map of
        // practically the same resolution. For t = 0.5, maps of 0.2 and 0.4 give 0.2999 and
        // 0.0999, so the second wins.
        q = t - v - 0.0001;
        if (!(q > 0) || (mejor >= 0 && q >= valor)) continue;
        break;
    }
    // The cheap tests first: containment and the budget only for a candidate.
    if (!m->Puede_Contener(punto) || !Memoria_Cabe(Presupuesto_Mapas, m->Memoria_Estimada()) ||
        !m->Contiene_Coordenada(punto))
      continue;
    // Recorded only once every test has passed, so a better-valued map that does not cover the
    // point cannot shut out one that does.
    mejor = i;
    valor = q;
  }
  return mejor;
}

// Finds the non-remote map with the most pixels per metre that contains both points and fits the
// memory budget, or -1. The comparison of resolutions goes first because it costs least.
int TIndiceMapas::Mejor_Mapa_Dos_Puntos(const TPuntoCoord& a, const TPuntoCoord& b) {
  Guarda g(bloqueo_);
  int mejor = -1;
  double valor = 0;
  for (int i = 0; i < Mapas.Numero(); ++i) {
    TChartIndex* m = Mapas.Puntero(i);
    const double v = m->Pixeles_Por_Metro_Datos();
    if (m->Remoto || (mejor >= 0 && v <= valor)) continue;
    if (!Memoria_Cabe(Presupuesto_Mapas, m->Memoria_Estimada())) continue;
    if (!m->Contiene_Rapido(a) || !m->Contiene_Rapido(b)) continue;
    mejor = i;
    valor = v;
  }
  return mejor;
}

int TIndiceMapas::Mejor_DEM_Punto(const TPuntoCoord& punto) {
  Guarda g(bloqueo_);
  // Acts as the cell size of an imaginary first choice: to be accepted at first, a DEM needs a
  // cell below 0.9 * 5000 = 4500.
  double r = 5000.0;
  int64_t rejilla = 0;
  int mejor = -1;
  for (int i = 0; i < Dems.Numero(); ++i) {
    TDemIndice* d = Dems.Puntero(i);
    TRectCoord e = d->Esquinas;
    e.Normaliza();
    if (!e.Contiene(punto)) continue;
    const double q = d->Tamanyo_Celda_Medio / r;
    const int64_t celdas = static_cast<int64_t>(d->Filas) * d->Columnas;
    // A clearly finer cell wins outright; one within about a tenth of the current choice wins only
    // with a smaller grid. After a 30 m DEM, one of 31 m gives 31 / 30 = 1.03 and replaces it if
    // it has fewer cells, while one of 34 m gives 1.13 and never does.
    if (q < 0.9 || (q < 1.1 && celdas < rejilla)) {
      mejor = i;
      r = d->Tamanyo_Celda_Medio;
      rejilla = celdas;
    }
  }
  return mejor;
}

int TIndiceMapas::Mejor_DEM_Coordenada(const TCoordenada& c) {
  TPuntoCoord p;
  if (!c.A_Coord(p, Indice_Datum_Configurado())) return -1;
  return Mejor_DEM_Punto(p);
}

// Compares addresses and never looks inside `elemento`, so it can be asked about an entry that may
// already have been deleted.
bool TIndiceMapas::Contiene_Entrada(const TElementoGPS* elemento) {
  if (!elemento) return false;
  Guarda g(bloqueo_);
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (Mapas.Puntero(i) == elemento) return true;
  for (int i = 0; i < Dems.Numero(); ++i)
    if (Dems.Puntero(i) == elemento) return true;
  return false;
}

int64_t TIndiceMapas::Memoria_Indice() {
  Guarda g(bloqueo_);
  // DEMs count at a flat 408 each, so ten add 4080; maps report their own use.
  int64_t total = 408 * static_cast<int64_t>(Dems.Numero());
  for (int i = 0; i < Mapas.Numero(); ++i) total += Mapas.Puntero(i)->Memoria_Usada(false);
  return total;
}

void TIndiceMapas::Cambia_Datum(int desde, int hasta) {
  Guarda g(bloqueo_);
  // The map frames move with the datum, so the counter must rise although the list keeps the same
  // entries.
  ++generacion_;
  for (int i = 0; i < Mapas.Numero(); ++i) Mapas.Puntero(i)->Cambia_Datum(desde, hasta);
  for (int i = 0; i < Dems.Numero(); ++i) Dems.Puntero(i)->Cambia_Datum(desde, hasta);
}

// Flags the names that lead to a map an earlier name already reached, by putting an asterisk in
// place of their first character. If "a.imp" and "a.tif" are the file and the picture of one map,
// the second becomes "*.tif".
void TIndiceMapas::Marca_Duplicados(VectorI<DString>& nombres) {
  Guarda g(bloqueo_);
  std::set<const TChartIndex*> marcadas;
  for (int n = 0; n < nombres.Numero(); ++n) {
    DString& nombre = nombres[n];
    const DString buscado = ::Nombre_Fichero(nombre);
    for (int i = 0; i < Mapas.Numero(); ++i) {
      TChartIndex* m = Mapas.Puntero(i);
      if (::Nombre_Fichero(m->Ruta).Compara_Sin_Mayusculas(buscado) != 0 &&
          ::Nombre_Fichero(m->Nombre_Imagen).Compara_Sin_Mayusculas(buscado) != 0)
        continue;
      if (!marcadas.insert(m).second && nombre.Longitud() > 0) {
        DString marcado("*");
        marcado += nombre.Subcadena(1, nombre.Longitud());
        nombre = marcado;
      }
      // Only the first map that matches counts for each name.
      break;
    }
  }
}

void TIndiceMapas::Pinta_Marcos(IDC_LurmaGPS* vista, int pasada) {
  Guarda g(bloqueo_);
  for (int i = 0; i < Mapas.Numero(); ++i) Mapas.Puntero(i)->Pinta(vista, pasada);
}

void TIndiceMapas::Pinta_Marcos_Carpeta(IDC_LurmaGPS& vista, const DString& carpeta) {
  Guarda g(bloqueo_);
  // Created at the first painting and kept. It is given generacion_, which rises whenever the map
  // list or its datum changes.
  if (!marcos_) marcos_ = std::make_unique<TMarcosIndice>();
  marcos_->Pinta(vista, *this, generacion_, carpeta);
}
