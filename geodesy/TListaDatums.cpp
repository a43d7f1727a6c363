/*
 * Loads the datum table, finds datums by index, name or code, shifts points from one datum to
 * another and interpolates the height of the geoid. The table has to be filled by Lee or
 * Lee_Fichero before a datum is fetched. Retorna_Datum and the transformation pass their indexes
 * through Resuelve, which turns -1 into the configured datum and may reset that setting. Calcula
 * runs on each record as it is read, because the name search uses the list of other names that it
 * builds. The geoid function uses two fixed grids and needs no table.
 */
#include "geodesy/TListaDatums.h"
#include "base/core/Orden_Globales.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TCadenaW.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "platform/dialogs/ui_controls.h"

TListaDatums Lista_Datums LURMA_ORDEN_GLOBAL(LURMA_FILA_DATUMS);

namespace {

constexpr double kRadianes = 0.017453292519943295;
constexpr double kGrados = 57.29577951308232;

// The configured datum when no configuration object exists.
std::atomic<int32_t> datum_sin_configuracion{0};

// Equal length and equal after upper-casing each ASCII letter.
char Mayuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool Iguales_Sin_Mayusculas(const char* a, const char* b) {
  // Most names of the table differ in their first letter: told apart
  // before their lengths are measured.
  if (Mayuscula(*a) != Mayuscula(*b)) return false;
  const size_t n = std::strlen(a);
  if (n != std::strlen(b)) return false;
  for (size_t i = 0; i < n; ++i)
    if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
  return true;
}

bool Empieza_Por(const DString& texto, const char* prefijo) {
  return std::strncmp(texto.Cadena(), prefijo, std::strlen(prefijo)) == 0;
}

}  // namespace

// The store is chosen on each call, here and in the setter, so a value set while there is no
// configuration object is no longer seen once one exists.
int32_t Indice_Datum_Configurado() {
  if (TConfig* c = Config_Global) return c->Coordenadas_Datum.Valor();
  return datum_sin_configuracion.load(std::memory_order_relaxed);
}

void Pon_Indice_Datum_Configurado(int32_t indice) {
  if (TConfig* c = Config_Global)
    c->Coordenadas_Datum.Asigna(indice);
  else
    datum_sin_configuracion.store(indice, std::memory_order_relaxed);
}

// ---- the table

TListaDatums::TListaDatums() : fichero_estandar_("datumsb.dat"), fichero_usuario_("datumsbp.dat") {}

void TListaDatums::Vacia() {
  datums_.Vacia();
  numero_estandar_ = 0;
}

// Records are appended to what the table holds, so a reload has to call Vacia first or the
// standard datums would be in it twice.
bool TListaDatums::Lee(DString& error) {
  DString ruta = fichero_estandar_;
  En_Directorio_Programa(ruta);
  DString motivo;
  if (!Lee_Fichero(ruta, motivo)) {
    error = "Error reading file DATUMSB.DAT ";
    error += motivo;
    return false;
  }
  // Taken before the user file is read, so indexes below this number are standard datums and user
  // datums follow.
  numero_estandar_ = datums_.Numero();
  DString usuario = fichero_usuario_;
  En_Directorio_Programa(usuario);
  if (Existe_Fichero(usuario)) {
    DString ignorado;
    Lee_Fichero(usuario, ignorado);
  }
  return true;
}

bool TListaDatums::Lee_Fichero(const DString& ruta, DString& error) {
  TFicheroJVQ f;
  if (!f.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO)) {
    error = "Error opening ";
    error += Nombre_Fichero(ruta);
    return false;
  }
  // Bytes left to read; every number is checked against it before it is read.
  auto quedan = [&f](int64_t n) { return f.Retorna_Longitud() - f.Retorna_Posicion() >= n; };
  // Starts at a version that is refused, so a file too short to hold the number fails the check
  // below.
  int32_t version = 3;
  if (quedan(4)) f >> version;
  if (version >= 3) {
    error = "Version error in datumsb.dat";
    return false;
  }
  uint32_t n = 0;
  const bool hay_numero = quedan(4);
  if (hay_numero) f >> n;
  // Every record takes at least its fixed fields and three empty strings.
  const int64_t minimo = 4 + 5 * 8 + 3 * 3 + (version >= 2 ? 3 : 0);
  // The count is bounded before it is used to reserve memory. With version 1 the minimum is 4 + 40
  // + 9 = 53 bytes, so a count of 100 needs 5300 bytes still unread. The product is taken in 64
  // bits.
  if (!hay_numero || n > static_cast<uint32_t>(kMaximoDatums) || !quedan(static_cast<int64_t>(n) * minimo)) {
    error = "n error in datumsb.dat";
    return false;
  }
  // Holds and owns the records until the whole file has been read, so an early return frees them
  // and leaves datums_ as it was.
  VectorP<TDatum> leidos(static_cast<int>(n) + 1, 10, true);
  for (uint32_t i = 0; i < n; ++i) {
    auto d = std::make_unique<TDatum>();
    f >> d->nombre;
    // The name has a variable length, so the 44 bytes of fixed fields can only be checked once it
    // has been read.
    const bool completo = !f.Hay_Error() && quedan(4 + 5 * 8);
    if (completo) {
      f >> d->codigo >> d->inverso_aplanamiento >> d->a >> d->dx >> d->dy >> d->dz >> d->otros_nombres;
      if (version >= 2) f >> d->nombre_corto;
    }
    if (!completo || f.Hay_Error()) {
      // A record cut short: the count does not match the file.
      error = "n error in datumsb.dat";
      return false;
    }
    d->Calcula();
    leidos.Anyade(d.release());
  }
  f.Cierra();
  // Ownership is given up before the pointers go to datums_. Otherwise leidos would delete them on
  // return while the table still held them.
  leidos.Pon_Propios(false);
  for (int i = 0; i < leidos.Numero(); ++i) datums_.Anyade(&leidos[i]);
  return true;
}

// It is const because it writes the setting and not the table. In an empty table no index is
// valid, so the setting becomes 0 although there is no datum 0 to fetch.
void TListaDatums::Valida_Configurado() const {
  const int32_t c = Indice_Datum_Configurado();
  if (c < 0 || c >= datums_.Numero() || !datums_.Existe(c)) Pon_Indice_Datum_Configurado(0);
}

int TListaDatums::Resuelve(int indice) const {
  // Only -1 is translated. Other indexes pass through unchecked and meet the container's own range
  // error when the datum is fetched.
  if (indice != -1) return indice;
  Valida_Configurado();
  return Indice_Datum_Configurado();
}

TDatum& TListaDatums::Retorna_Datum(int indice) const { return datums_[Resuelve(indice)]; }

void TListaDatums::Retorna_Nombre_Datum(DString& nombre, int indice) const { nombre = Retorna_Datum(indice).nombre; }

DString TListaDatums::Nombre_Datum_Configurado() const { return Retorna_Datum(-1).nombre; }

// The text is normalised first, so "wgs_84" becomes "wgs 84" and matches "WGS 84" without regard
// to case. Names and other names are then tried datum by datum, and the lowest index wins.
int TListaDatums::Busca_Datum(const char* nombre) const {
  if (!nombre || !*nombre) return -1;
  DString texto(nombre);
  texto.Quita_Blancos();
  texto.Reemplaza_Caracter('_', ' ');
  if (texto.Compara("Europeo 1979") == 0)
    texto = "European 1979";
  else if (texto.Compara("WGS84") == 0 || texto.Compara("WGS-84") == 0 ||
           texto.Compara("World Geodetic System 1984") == 0)
    texto = "WGS 84";
  // Compares ten characters only, so longer texts that start this way also mean the configured
  // datum.
  if (texto.Compara_N("Auto Shift", 10) == 0) return Resuelve(-1);
  const char* t = texto.Cadena();
  for (int i = 0; i < datums_.Numero(); ++i) {
    const TDatum* d = datums_.Puntero(i);
    if (!d) continue;
    if (Iguales_Sin_Mayusculas(d->nombre.Cadena(), t)) return i;
    for (int j = 0; j < d->lista_otros_nombres.Numero(); ++j) {
      const DString* otro = d->lista_otros_nombres.Puntero(j);
      if (otro && Iguales_Sin_Mayusculas(otro->Cadena(), t)) return i;
    }
  }
  // Short names get a second pass of their own, so a full or alternative name late in the table
  // wins over a short name early in it.
  for (int i = 0; i < datums_.Numero(); ++i) {
    const TDatum* d = datums_.Puntero(i);
    if (d && !d->nombre_corto.Es_Vacia() && Iguales_Sin_Mayusculas(d->nombre_corto.Cadena(), t)) return i;
  }
  // The same -1 means the configured datum to Resuelve, so callers have to test for it before
  // using the result as an index.
  return -1;
}

int TListaDatums::Busca_Datum_OziExplorer(const char* nombre) const {
  if (!nombre || !*nombre) return -1;
  DString propio(nombre);
  propio.Quita_Blancos();
  propio += " (OziExplorer)";
  const int i = Busca_Datum(propio);
  return i >= 0 ? i : Busca_Datum(nombre);
}

int TListaDatums::Busca_Nombre_ESRI(const char* nombre) const {
  if (!nombre) return -1;
  DString texto(nombre);
  // The prefixes contain underscores, so they are cut before underscores become blanks.
  // "D_European_1950" ends as "European 1950". Each prefix is cut at most once, in this order.
  if (Empieza_Por(texto, "GCS_")) texto.Borra(0, 4);
  if (Empieza_Por(texto, "Datum_")) texto.Borra(0, 6);
  if (Empieza_Por(texto, "D_")) texto.Borra(0, 2);
  texto.Reemplaza_Caracter('_', ' ');
  return Busca_Datum(texto);
}

int TListaDatums::Busca_Codigo(int32_t codigo) const {
  for (int i = 0; i < datums_.Numero(); ++i) {
    const TDatum* d = datums_.Puntero(i);
    if (d && d->codigo == codigo) return i;
  }
  return -1;
}

void TListaDatums::Guarda_Linea_Datum(TFicheroJVQ& fichero) const {
  DString linea("G  ");
  linea += Nombre_Datum_Configurado();
  linea += "\r\n";
  fichero << linea;
}

int TListaDatums::Anyade_Datum(const DString& nombre) {
  // The copy keeps the code, short name and other names of datum 0. A search by one of those still
  // finds index 0 first, and only the new name leads to the new entry.
  auto d = std::make_unique<TDatum>(Retorna_Datum(0));
  d->nombre = nombre;
  return datums_.Anyade(d.release());
}

void TListaDatums::Llena_Combo(plat::ComboBox& combo, int seleccionado) const {
  combo.reset();
  for (int i = 0; i < datums_.Numero(); ++i) {
    const TDatum* d = datums_.Puntero(i);
    // A missing datum still gets an empty entry, so that positions in the box equal table indexes
    // and the selection below hits the right row.
    TCadenaW w(d ? d->nombre.Cadena() : "");
    combo.add_string(w.Cadena());
  }
  combo.set_selection(seleccionado);
}

int TListaDatums::Lee_Combo(const plat::ComboBox& combo) const {
  const int i = combo.selection();
  if (i < 0) return -1;
  std::u16string texto = combo.text(i);
  if (texto.size() >= 200) texto.resize(199);  // the text buffer holds 200 characters
  DString nombre(texto.c_str());
  // The datum is found by its text, not by its position, so of two datums with the same name the
  // first index is returned.
  return Busca_Datum(nombre);
}

// ---- datum transformation

bool Transforma_Grados_Datum(TPuntoGrados& punto, int desde, int hacia, DString& error) {
  Lista_Datums.Valida_Configurado();
  desde = Lista_Datums.Resuelve(desde);
  hacia = Lista_Datums.Resuelve(hacia);
  if (desde == hacia) return true;
  // Close to a pole cf tends to 0, and the longitude shift below divides by it.
  if (std::fabs(punto.y) > 89.9999) return true;
  const double phi = punto.y * kRadianes, lambda = punto.x * kRadianes;
  const TDatum& s = Lista_Datums.Retorna_Datum(desde);
  const TDatum& t = Lista_Datums.Retorna_Datum(hacia);
  const double as = s.a, fs = s.Aplanamiento();
  const double e2 = 2 * fs - fs * fs;
  const double at = t.a, ft = t.Aplanamiento();
  // Each shift leads from its datum to the common frame, so going from source to target adds the
  // source's and takes off the target's. The ellipsoid differences run the other way, target minus
  // source.
  const double dX = s.dx - t.dx, dY = s.dy - t.dy, dZ = s.dz - t.dz;
  const double da = at - as, df = ft - fs;
  const double sf = std::sin(phi), cf = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
  const double w = 1 - e2 * sf * sf;
  if (w < 0) {
    error = "Transforma_Grados_Datum: error en carro_inf, Transforma_Grados_Datum";
    return false;
  }
  // N is the radius of curvature across the meridian and M the one along it. They turn metres on
  // the ground into radians. At the equator w = 1, so N = as and M = as * (1 - e2).
  const double N = as / std::sqrt(w);
  const double M = as * (1 - e2) / std::pow(w, 1.5);
  // The numerator is a shift to the north in metres: the frame shift turned to local north, then
  // the effects of the change of axis and of flattening. The factor 1 - fs is the source's b / a.
  const double dphi = (-dX * sf * cl - dY * sf * sl + dZ * cf + da * N * e2 * sf * cf / as +
                       df * (M / (1 - fs) + N * (1 - fs)) * sf * cf) /
                      M;
  // N * cf is the radius of the parallel, so the same shift in metres is a larger angle at high
  // latitude. At 60 degrees, 100 m to the east is about 0.0018 degrees. Axis and flattening
  // changes do not move the longitude.
  const double dlambda = (-dX * sl + dY * cl) / (N * cf);
  punto.y = (phi + dphi) * kGrados;
  punto.x = (lambda + dlambda) * kGrados;
  return true;
}

// ---- geoid

namespace {

// Rows from latitude 80 (row 0) down to -80 (row 16); columns by absolute
// longitude 0, 10, ..., 180.
const signed char kGeoideEste[17][19] = {
    {33, 34, 28, 23, 17, 13, 9, 4, 4, 1, -2, -2, 0, 2, 3, 2, 1, 1, 3},
    {51, 43, 29, 20, 12, 5, -2, -10, -14, -12, -10, -14, -12, -6, -2, 3, 6, 4, 2},
    {47, 41, 21, 18, 14, 7, -3, -22, -29, -32, -32, -26, -15, -2, 13, 17, 19, 6, 2},
    {47, 48, 42, 28, 12, -10, -19, -33, -43, -42, -43, -29, -2, 17, 23, 22, 6, 2, -8},
    {52, 48, 35, 40, 33, -9, -28, -39, -48, -59, -50, -28, 3, 23, 37, 18, -1, -11, -12},
    {36, 28, 29, 17, 12, -20, -15, -40, -33, -34, -34, -28, 7, 29, 43, 20, 4, -6, -7},
    {31, 26, 15, 6, 1, -29, -44, -61, -67, -59, -36, -11, 21, 39, 49, 39, 22, 10, 5},
    {22, 23, 2, -3, -7, -36, -59, -90, -95, -63, -24, 12, 53, 60, 58, 46, 36, 26, 13},
    {18, 12, -13, -9, -28, -49, -62, -89, -102, -63, -9, 33, 58, 73, 74, 63, 50, 32, 22},
    {12, 13, -2, -14, -25, -32, -38, -60, -75, -63, -26, 0, 35, 52, 68, 76, 64, 52, 36},
    {17, 23, 21, 8, 0, -10, -11, 20, -40, -47, -45, -25, 5, 23, 45, 58, 57, 63, 51},
    {22, 27, 34, 29, 14, 15, 15, 7, -9, -25, -37, -39, -23, -14, 15, 33, 34, 45, 46},
    {18, 26, 31, 33, 39, 41, 30, 24, 13, -2, -20, -32, -33, -27, -14, -2, 5, 20, 21},
    {25, 26, 34, 39, 45, 45, 38, 39, 28, 13, -1, -15, -22, -22, -18, -15, -14, -10, -15},
    {16, 19, 25, 30, 35, 35, 33, 30, 27, 10, -2, -14, -23, -30, -33, -29, -35, -43, -45},
    {16, 16, 17, 21, 20, 26, 26, 22, 16, 10, -1, -16, -29, -36, -46, -55, -54, -59, -61},
    {-4, -1, 1, 4, 4, 6, 5, 4, 2, -6, -15, -24, -33, -40, -48, -50, -53, -52, -53},
};

// Column i stands for longitude -10 * i. The first and last columns repeat those of kGeoideEste,
// since 0 and 180 degrees are shared meridians, so the height does not jump there. An edit to one
// of these columns has to be made in both grids.
const signed char kGeoideOeste[17][19] = {
    {33, 34, 33, 34, 31, 27, 19, 11, 9, 5, 1, 3, -1, -3, -3, -3, -2, 1, 3},
    {51, 58, 61, 50, 47, 37, 24, 3, -19, -25, -27, -24, -14, -7, -3, -1, 1, 2, 2},
    {47, 57, 60, 65, 49, 29, 6, -21, -42, -46, -39, -30, -14, 1, 13, 10, 17, 9, 2},
    {47, 59, 62, 63, 45, 24, -12, -26, -40, -35, -22, -18, -16, -19, -11, 1, 8, 8, -8},
    {52, 51, 52, 59, 33, 2, -26, -35, -33, -34, -26, -16, -21, -34, -31, -20, -13, -10, -12},
    {36, 44, 34, 31, 17, -17, -40, -51, -32, -26, -22, -29, -42, -40, -28, -15, -8, -5, -7},
    {31, 31, 25, 17, -9, -32, -48, -45, -20, -10, -9, -34, -47, -39, -23, -7, 7, 10, 5},
    {22, 33, 17, 3, -16, -42, -41, -11, 1, 3, -10, -29, -38, -28, -11, 2, 11, 12, 13},
    {18, 20, 12, 3, -18, -27, -15, 10, 14, -3, -14, -20, -23, -12, 1, 13, 17, 16, 22},
    {12, 14, 4, -9, -13, -18, 4, 32, 1, -9, -11, -8, -10, -8, -1, 6, 11, 22, 36},
    {17, 13, 0, -5, -6, -5, 20, 35, 9, -1, -3, -2, -5, -11, -9, 0, 10, 27, 51},
    {22, 15, 12, 4, -8, 4, 16, 32, 9, 1, -4, -7, -10, -13, -8, -2, 5, 22, 46},
    {18, 24, 21, 6, -6, -2, 15, 23, 8, -1, -7, -10, -12, -12, -12, -7, 1, 6, 21},
    {25, 27, 20, 10, 3, 3, 13, 14, 6, -2, -8, -10, -10, -15, -17, -16, -18, -18, -15},
    {16, 17, 22, 24, 21, 20, 20, 10, -2, -10, -16, -22, -23, -26, -30, -32, -37, -43, -45},
    {16, 12, 6, 2, 4, 5, 4, 1, -6, -16, -25, -31, -38, -44, -49, -55, -61, -60, -61},
    {-4, -8, -12, -16, -19, -21, -23, -24, -26, -26, -29, -38, -38, -42, -48, -52, -55, -54, -53},
};

}  // namespace

double Calcula_Ondulacion_Geoide(const TPuntoCoord& punto) {
  double lon = punto.x, lat = punto.y;
  // A NaN would pass all four limits below, as its comparisons are false, and then be cast to an
  // integer index.
  if (!std::isfinite(lon) || !std::isfinite(lat)) return 0;
  // Stopping just short of 180 and 80 keeps the neighbours inside the grid: i is at most 17, so i
  // + 1 is at most 18, and r stays from 1 to 16, so r - 1 is a valid row.
  if (lon > 179.9999) lon = 179.9999;
  if (lon < -179.9999) lon = -179.9999;
  if (lat > 79.9999) lat = 79.9999;
  if (lat < -79.9999) lat = -79.9999;
  const signed char(*t)[19] = lon > 0 ? kGeoideEste : kGeoideOeste;
  const double L = std::fabs(lon);
  const int i = static_cast<int>(std::floor(L * 0.1));
  const double fx = L * 0.1 - i;
  // Rounding down, not towards zero, keeps fy a fraction counted northwards in the south too.
  // Latitude -25 gives k = -3, fy = 0.5 and r = 11, the row of -30, with -20 in the row before it.
  const int k = static_cast<int>(std::floor(lat * 0.1));
  const double fy = lat * 0.1 - k;
  const int r = 8 - k;
  const double A = t[r][i], B = t[r][i + 1], C = t[r - 1][i], D = t[r - 1][i + 1];
  // Interpolates along both rows, then between them; A and B lie on the southern row, C and D on
  // the northern. At longitude 5, latitude 5, the rows give 15 and 22.5, and the result is 18.75
  // m.
  return (C * (1 - fx) + D * fx) * fy + (A * (1 - fx) + B * fx) * (1 - fy);
}
