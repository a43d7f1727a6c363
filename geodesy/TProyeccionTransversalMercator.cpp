/*
 * Carries out Transverse Mercator conversions by handing a set of five parameters to TM_Directa
 * and TM_Inversa. The British and Irish grids and the file-defined projection inherit those
 * conversions and differ in where the parameters come from: constants in the constructor, or
 * KEY=VALUE lines. The grids also split plane metres into square letters plus a remainder and join
 * them again, using one shared letter table. A file-defined projection has its constructor's
 * values until Lee_Fichero has run.
 */
#include "geodesy/TProyeccionTransversalMercator.h"

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TRectCoord.h"

const char* const kLetrasRejilla[5] = {"VWXYZ", "QRSTU", "LMNOP", "FGHJK", "ABCDE"};

namespace {

// The arguments run longitude before latitude and northing before easting; five doubles are easily
// swapped without the compiler noticing.
TParamTM Parametros(double lon, double lat, double fn, double fe, double k) {
  TParamTM p;
  p.meridiano_central = lon;
  p.latitud_origen = lat;
  p.falso_norte = fn;
  p.falso_este = fe;
  p.escala = k;
  return p;
}

// Row and column of a grid letter among the first `columnas` columns (the
// last match wins); false when it is not there.
bool Busca_Letra(char letra, int columnas, int& fila, int& columna) {
  // fila and columna are not written when nothing matches, so callers may read them only after a
  // true result.
  bool encontrada = false;
  if (letra == 0) return false;
  for (int f = 0; f < 5; ++f)
    for (int c = 0; c < columnas; ++c)
      if (kLetrasRejilla[f][c] == letra) {
        fila = f;
        columna = c;
        encontrada = true;
      }
  return encontrada;
}

}  // namespace

// ---- Transverse Mercator

TProyeccionTransversalMercator::TProyeccionTransversalMercator()
    : TProyeccionTransversalMercator(PROY_TRANSVERSAL_MERCATOR,
                                     Parametros(3.0, 0.0, 0.0, 500000.0, 0.9996)) {}

TProyeccionTransversalMercator::TProyeccionTransversalMercator(int32_t tipo, const TParamTM& p)
    : TProyeccionVirtual(tipo), parametros(p) {}

void TProyeccionTransversalMercator::Escribe_Parametros(DString& texto) const {
  texto.Pon_Decimales(8);
  // This order must match Lee_Parametros, which reads the same five values from fields 1 to 5.
  for (double v : {parametros.meridiano_central, parametros.latitud_origen, parametros.falso_norte,
                   parametros.falso_este, parametros.escala}) {
    texto += v;
    texto += ",";
  }
}

bool TProyeccionTransversalMercator::Lee_Parametros(const VectorI<DString>& campos) {
  if (campos.Numero() < 6) return false;
  parametros.meridiano_central = campos[1].A_Real();
  parametros.latitud_origen = campos[2].A_Real();
  parametros.falso_norte = campos[3].A_Real();
  parametros.falso_este = campos[4].A_Real();
  parametros.escala = campos[5].A_Real();
  Inicializa();
  return true;
}

bool TProyeccionTransversalMercator::Lee_Parametros_MAP(const VectorI<DString>& campos) {
  // Latitude comes before longitude, scale third and easting before northing, unlike the order in
  // Lee_Parametros.
  if (campos.Numero() < 6) return false;
  parametros.latitud_origen = campos[1].A_Real();
  parametros.meridiano_central = campos[2].A_Real();
  parametros.escala = campos[3].A_Real();
  parametros.falso_este = campos[4].A_Real();
  parametros.falso_norte = campos[5].A_Real();
  return true;
}

bool TProyeccionTransversalMercator::Grados_a_Plano(const vector3D& geo, vector3D& plano,
                                                    int datum) const {
  // The result goes through a local, so plano keeps its old values when TM_Directa fails.
  vector2D salida(0, 0);
  if (!TM_Directa(vector2D(geo.x, geo.y), salida, datum, parametros)) return false;
  plano.x = salida.x;
  plano.y = salida.y;
  plano.z = geo.z;
  return true;
}

bool TProyeccionTransversalMercator::Plano_a_Grados(const vector3D& plano, vector3D& geo,
                                                    int datum) const {
  vector2D salida(0, 0);
  if (!TM_Inversa(vector2D(plano.x, plano.y), salida, datum, parametros)) return false;
  geo.x = salida.x;
  geo.y = salida.y;
  geo.z = plano.z;
  return true;
}

TProyeccionVirtual* TProyeccionTransversalMercator::Clona() const {
  TProyeccionTransversalMercator* p = new TProyeccionTransversalMercator;
  p->parametros = parametros;
  return p;
}

void TProyeccionTransversalMercator::Retorna_Area_Valida(TRectCoord& rectangulo) const {
  rectangulo.Limita_Longitudes(parametros.meridiano_central - 90.5,
                               parametros.meridiano_central + 90.5);
}

// ---- fixed grids

TProyeccion_TM_Rejilla::TProyeccion_TM_Rejilla(int32_t tipo, const TParamTM& p, const char* datum)
    : TProyeccionTransversalMercator(tipo, p) {
  datum_preferido_ = Indice_Datum_Por_Nombre(datum);
}

// The grid's scale factor is kept as the system has always stored it
// (0.9996013): files and calibrations made with it rely on it.
TProyeccion_TM_BNG::TProyeccion_TM_BNG()
    : TProyeccion_TM_Rejilla(PROY_BNG, Parametros(-2.0, 49.0, -100000.0, 400000.0, 0.9996013),
                             "Ord Srvy Grt Britn") {}

TProyeccionVirtual* TProyeccion_TM_BNG::Clona() const {
  TProyeccion_TM_BNG* p = new TProyeccion_TM_BNG;
  p->parametros = parametros;
  return p;
}

// Splits metres into two letters and a remainder below 100 km. For E 530000, N 180000, e = 1 and n
// = 0 pick 'T' from row 1, column 3; the remainder 30000, 180000 gives p = 0 and q = 1, hence 'Q',
// so the result is TQ with 30000, 80000.
bool TProyeccion_TM_BNG::Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const {
  double E = plano.x, N = plano.y;
  punto.norte = 1;
  punto.zona.Vacia();
  const int e = static_cast<int>(E * 2e-6), n = static_cast<int>(N * 2e-6);
  // The casts truncate toward zero, so E = -100000 would give e = 0; the sign has to be tested on
  // E and N themselves. The limits on e and n also keep the table indices in range.
  if (E >= 0 && N >= 0 && e >= 0 && e <= 2 && n >= 0 && n <= 3) {
    DString zona;
    // The grid's origin lies in square S, at row 1 and column 2 of the 500 km letters, hence the
    // offsets.
    zona += kLetrasRejilla[n + 1][e + 2];
    E -= e * 500000.0;
    N -= n * 500000.0;
    const int p = static_cast<int>(E * 1e-5), q = static_cast<int>(N * 1e-5);
    if (p >= 0 && p <= 4 && q >= 0 && q <= 4) {
      zona += kLetrasRejilla[q][p];
      E -= p * 100000.0;
      N -= q * 100000.0;
    }
    punto.zona = zona;
  } else {
    // E and N stay whole here, and PuntoZona_a_Plano finds no '-' in the table, so such a point
    // comes back unchanged.
    punto.zona = "--";
  }
  punto.x = E;
  punto.y = N;
  return true;
}

bool TProyeccion_TM_BNG::PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const {
  plano.x = punto.x;
  plano.y = punto.y;
  int fila, columna;
  // Takes the offsets out again: T at row 1, column 3 adds 500000 to x and 0 to y. Only capitals
  // match the table.
  if (Busca_Letra(punto.zona.Caracter(0), 5, fila, columna)) {
    plano.x += (columna - 2) * 500000.0;
    plano.y += (fila - 1) * 500000.0;
  }
  if (Busca_Letra(punto.zona.Caracter(1), 5, fila, columna)) {
    plano.x += columna * 100000.0;
    plano.y += fila * 100000.0;
  }
  return true;
}

TProyeccion_TM_Irish::TProyeccion_TM_Irish()
    : TProyeccion_TM_Rejilla(PROY_IRISH, Parametros(-8.0, 53.5, 250000.0, 200000.0, 1.000035),
                             "Ireland 1965") {}

TProyeccionVirtual* TProyeccion_TM_Irish::Clona() const {
  TProyeccion_TM_Irish* p = new TProyeccion_TM_Irish;
  p->parametros = parametros;
  return p;
}

bool TProyeccion_TM_Irish::Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const {
  double E = plano.x, N = plano.y;
  punto.norte = 1;
  punto.zona.Vacia();
  const int e = static_cast<int>(E * 1e-5), n = static_cast<int>(N * 1e-5);
  // Four columns by five rows of 100 km squares: E 315000, N 234000 gives e = 3, n = 2, the letter
  // 'O' and 15000, 34000.
  if (E >= 0 && N >= 0 && e >= 0 && e <= 3 && n >= 0 && n <= 4) {
    DString zona;
    zona += kLetrasRejilla[n][e];
    punto.zona = zona;
    E -= e * 100000.0;
    N -= n * 100000.0;
  } else {
    punto.zona = "--";
  }
  punto.x = E;
  punto.y = N;
  return true;
}

bool TProyeccion_TM_Irish::PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const {
  plano.x = punto.x;
  plano.y = punto.y;
  int fila, columna;
  // Four columns, to match the limit e <= 3 used when the letter is made; Z, U, P, K and E are not
  // accepted.
  if (Busca_Letra(punto.zona.Caracter(0), 4, fila, columna)) {
    plano.x += columna * 100000.0;
    plano.y += fila * 100000.0;
  }
  return true;
}

// ---- user file

TProyeccion_TM_File::TProyeccion_TM_File(const DString& ruta, int32_t tipo)
    : TProyeccionTransversalMercator(tipo, Parametros(5.38763, 0.0, -5316592.0, 155000.0, 0.9999079)),
      ruta_(ruta) {}

// Copies the values already read instead of opening the file again.
TProyeccionVirtual* TProyeccion_TM_File::Clona() const {
  TProyeccion_TM_File* p = new TProyeccion_TM_File(ruta_, tipo_);
  p->nombre_ = nombre_;
  p->parametros = parametros;
  p->datum_preferido_ = datum_preferido_;
  return p;
}

bool TProyeccion_TM_File::Lee_Linea(const DString& linea, bool& vista_version, bool& vista_clave) {
  const int igual = linea.Busca_Caracter('=');
  // A line without '=' or with nothing before it has no key.
  if (igual <= 0) return false;
  DString clave = linea.Subcadena(0, igual);
  clave.Mayusculas();
  const DString valor = linea.Subcadena(igual + 1, linea.Longitud());
  if (clave.Compara("OTHER_NAMES") == 0) {
    otros_nombres_ += valor;
    otros_nombres_ += ";";
    return true;
  }
  // This key and OTHER_NAMES return before vista_clave is set, so they do not count as content by
  // themselves.
  if (clave.Compara("PREFERED_DATUM") == 0) {
    datum_preferido_ = Indice_Datum_Por_Nombre(valor.Cadena());
    return true;
  }
  if (clave.Compara("VERSION") == 0) {
    if (valor.A_Entero() != 1) return false;
    vista_version = true;
  } else if (clave.Compara("PROJECTION") == 0) {
    // The value the files have always carried, spelled so.
    if (valor.Compara("Transveral Mercator") != 0) return false;
  } else if (clave.Compara("NAME") == 0) {
    nombre_ = valor;
  } else if (clave.Compara("LON_ORIGIN") == 0) {
    parametros.meridiano_central = valor.A_Real(true);
  } else if (clave.Compara("LAT_ORIGIN") == 0) {
    parametros.latitud_origen = valor.A_Real(true);
  } else if (clave.Compara("SCALE_FACTOR") == 0) {
    parametros.escala = valor.A_Real(true);
  } else if (clave.Compara("FN") == 0) {
    parametros.falso_norte = valor.A_Real(true);
  } else if (clave.Compara("FE") == 0) {
    parametros.falso_este = valor.A_Real(true);
  } else {
    // One unknown key rejects the whole file, so the format has no room for remarks.
    return false;
  }
  vista_clave = true;
  return true;
}

// Keys absent from the file keep the constructor's values; only VERSION is required.
bool TProyeccion_TM_File::Lee_Fichero() {
  DString contenido;
  {
    TFicheroJVQ fichero;
    if (!fichero.Abre(ruta_, FJVQ_LECTURA | FJVQ_BINARIO)) return false;
    if (!fichero.Lee_Todo(contenido)) return false;
    fichero.Cierra();
  }
  Vector<DString> lineas(20, 20);
  if (contenido.Separa("\r\n", lineas) <= 0) return false;
  bool vista_version = false, vista_clave = false;
  for (int i = 0; i < lineas.Numero(); ++i) {
    if (!lineas.Existe(i) || lineas[i].Es_Vacia()) continue;
    if (!Lee_Linea(lineas[i], vista_version, vista_clave)) return false;
  }
  // A file must say which version of the format it is written in.
  return vista_clave && vista_version;
}
