/*
 * Reads and writes measured glider points as text, fits a parabola through them and answers speeds
 * to fly from it. Lee takes the points from the file, sorts them and refits; Ajusta sets Formula
 * only when every derived value could be worked out, and Velocidad_Optima answers 0 without it.
 * Code that changes the points directly must call Ajusta again. One default polar is shared by the
 * whole process, created on demand and guarded by its own mutex.
 */
#include "tracks/TPolar.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"

namespace {

// A parabola whose curvature moves y by less than this over the spread of
// the speeds (m/s) is a line: it has no minimum sink.
constexpr double kCurvaturaMinima = 1e-9;

std::mutex& Cerrojo_Defecto() {
  static std::mutex cerrojo;
  return cerrojo;
}
// Use the returned pointer only with Cerrojo_Defecto held; the reference itself gives no
// protection.
std::unique_ptr<TPolar>& Polar_Defecto() {
  static std::unique_ptr<TPolar> polar;
  return polar;
}

// Solves the 3 x 3 system m z = v by elimination with partial pivoting;
// false when a pivot is negligible against its column (no single solution).
bool Resuelve_3x3(double m[3][3], double v[3], double z[3]) {
  // The largest size in each column before elimination makes the pivot test relative: a column
  // with values near 1e8 needs a pivot above 1e-4.
  double escala[3];
  for (int j = 0; j < 3; ++j)
    escala[j] = std::fmax(std::fabs(m[0][j]), std::fmax(std::fabs(m[1][j]), std::fabs(m[2][j])));
  for (int k = 0; k < 3; ++k) {
    int mejor = k;
    for (int i = k + 1; i < 3; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[mejor][k])) mejor = i;
    // The negated comparison also refuses a NaN pivot and a column of zeros.
    if (!(std::fabs(m[mejor][k]) > 1e-12 * escala[k])) return false;
    if (mejor != k) {
      for (int j = 0; j < 3; ++j) std::swap(m[k][j], m[mejor][j]);
      std::swap(v[k], v[mejor]);
    }
    for (int i = k + 1; i < 3; ++i) {
      const double f = m[i][k] / m[k][k];
      for (int j = k; j < 3; ++j) m[i][j] -= f * m[k][j];
      v[i] -= f * v[k];
    }
  }
  for (int k = 2; k >= 0; --k) {
    double s = v[k];
    for (int j = k + 1; j < 3; ++j) s -= m[k][j] * z[j];
    z[k] = s / m[k][k];
  }
  return true;
}

}  // namespace

double TFormulaParabolica::x(double y0, double u) const {
  // At the tangent point 2 a x + b equals (y(x) + y0) / (x + u), which gives a x^2 + 2 a u x + b u
  // - c - y0 = 0; this is the larger root. With a = -0.002, b = 0.15, c = -3.9 and no wind or
  // climb, the root is of 1950 and x is 44.2 km/h.
  const double raiz = u * u - (b * u - c - y0) / a;
  if (!(raiz >= 0.0)) return 0.0;
  return std::sqrt(raiz) - u;
}

double TFormulaCubica::y(double x) const {
  if (std::fabs(x) < 0.0001) return -100.0;
  return a * x * x * x + b / x;
}

TPolar::TPolar() : TElementoGPS(ELEMENTO_POLAR, nullptr) {
  Flags = FLAG_ELEM_VISIBLE;
}

TPolar::~TPolar() = default;

void TPolar::Ordena_Puntos() {
  const int n = Puntos.Numero();
  for (int i = 0; i < n; ++i) {
    int menor = i;
    for (int j = i + 1; j < n; ++j)
      if (Puntos[j].x < Puntos[menor].x) menor = j;
    if (menor != i) std::swap(Puntos[i], Puntos[menor]);
  }
}

void TPolar::Ajusta() {
  // Cleared first, so that each early return below leaves the polar without a formula.
  Formula.reset();
  const int n = Puntos.Numero();
  if (n < 3 || Tipo_Ajuste != 1) return;
  // The least-squares parabola in speeds relative to their mean (the same
  // parabola as from the raw sums, with far better conditioned equations),
  // then brought back to y = a x^2 + b x + c.
  double media = 0.0;
  for (int i = 0; i < n; ++i) media += Puntos[i].x;
  media /= n;
  double st = 0, st2 = 0, st3 = 0, st4 = 0, sy = 0, sty = 0, st2y = 0;
  double t_min = 0, t_max = 0;
  for (int i = 0; i < n; ++i) {
    const double t = Puntos[i].x - media, y = Puntos[i].y, t2 = t * t;
    st += t;
    st2 += t2;
    st3 += t2 * t;
    st4 += t2 * t2;
    sy += y;
    sty += t * y;
    st2y += t2 * y;
    if (i == 0 || t < t_min) t_min = t;
    if (i == 0 || t > t_max) t_max = t;
  }
  double m[3][3] = {{st4, st3, st2}, {st3, st2, st}, {st2, st, static_cast<double>(n)}};
  double v[3] = {st2y, sty, sy};
  double z[3];
  if (!Resuelve_3x3(m, v, z)) return;
  const double a = z[0];
  // Expands z0 (x - media)^2 + z1 (x - media) + z2. Points (30, -1.2), (40, -1.1) and (50, -1.4)
  // have mean 40 and z = (-0.002, -0.01, -1.1), so a = -0.002, b = 0.15 and c = -3.9; minimum sink
  // is then 1.0875 m/s at 37.5 km/h, and best glide about 10.4 at 44.2 km/h.
  const double b = z[1] - 2.0 * z[0] * media;
  const double c = (z[0] * media - z[1]) * media + z[2];
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return;
  const double rango = t_max - t_min;
  if (!(std::fabs(a) * rango * rango > kCurvaturaMinima)) return;

  const TFormulaParabolica parabola(a, b, c);
  Velocidad_Min_Descenso = -b / (2.0 * a);
  Min_Descenso = parabola.y(Velocidad_Min_Descenso);
  // The tangent from the origin touches the parabola at sqrt(c / a).
  const double cociente = c / a;
  if (!(cociente > 0.0)) return;
  const double g = std::sqrt(cociente);
  const double descenso = parabola.y(g);
  if (!(descenso != 0.0) || !std::isfinite(descenso)) return;
  Velocidad_Max_Planeo = g;
  // Distance over height: the speed in m/s over the sink in m/s, positive.
  Max_Planeo = (g / 3.6) / -descenso;
  Formula = std::make_unique<TFormulaParabolica>(parabola);
}

int TPolar::Lee_Puntos(TFicheroJVQ& fichero) {
  int tomados = 0;
  DString linea, clave, valor;
  fichero.get_linea_texto(linea);  // the version line, whatever it holds
  for (;;) {
    const int64_t antes = fichero.Retorna_Posicion();
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia()) {
      // The end, or a "VOID" line; a read that did not move is the end too.
      if (fichero.Fin_Fichero() || fichero.Retorna_Posicion() == antes) break;
      continue;
    }
    if (!linea.Separa_Clave_Valor(clave, valor) || clave.Compara("Point") != 0) continue;
    Vector<DString> partes;
    if (valor.Separa(",", partes) < 3) continue;
    TPuntPolar punto;
    punto.x = partes[0].A_Real();
    punto.y = partes[1].A_Real();
    punto.marca = partes[2].A_Entero() != 0 ? 1 : 0;
    if (!std::isfinite(punto.x) || !std::isfinite(punto.y)) continue;
    Puntos.Inserta(punto, -1);
    ++tomados;
  }
  return tomados;
}

int TPolar::Lee(const DString& ruta, DString& error, TMonitorProc*) {
  Ruta = ruta;
  TFicheroJVQ fichero;
  if (!fichero.Abre(Ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    En_Directorio_Programa(Ruta);
    Aplica_Directorio_Relativo(Ruta, "polars");
    if (!fichero.Abre(Ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
      Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Cannot open file %s", Ruta_Para_Usuario(Ruta).Cadena());
      return 0;
    }
  }
  // The count is not looked at: a file without usable points still reads with 1, and a new polar
  // then has no formula.
  Lee_Puntos(fichero);
  fichero.Cierra();
  Ordena_Puntos();
  Ajusta();
  Flags &= ~FLAG_ELEM_NUEVO;
  return 1;
}

int TPolar::Guarda_Como(const DString& ruta, DString& error, TMonitorProc*) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(51).Cadena(), "Cannot create file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  fichero << "version=" << static_cast<int32_t>(1) << "\r\n";
  DString linea;
  for (int i = 0; i < Puntos.Numero(); ++i) {
    const TPuntPolar& p = Puntos[i];
    linea = "Point=";
    linea.Pon_Decimales(6);
    linea += p.x;
    linea += ',';
    linea += p.y;
    linea += ',';
    linea += static_cast<int>(p.marca != 0);
    linea += "\r\n";
    fichero << linea;
  }
  fichero.Cierra();
  // Asked after closing, so that an error raised while closing counts too. The path and the
  // modified state change only after this test, so a failed save leaves them as they were.
  if (fichero.Hay_Error()) {
    Formatea_Seguro(error, Idioma_GPS.Texto(51).Cadena(), "Cannot create file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  Ruta = ruta;
  Borra_Modificado();
  Flags &= ~FLAG_ELEM_NUEVO;
  return 1;
}

void TPolar::Nombre_Defecto() {
  DString patron;
  Une_Directorio(patron, Directorio_Programa(), "polars");
  Une_Directorio(patron, patron, "polar%d.pol");
  Nombre_Fichero_Unico(patron.Cadena());
}

double TPolar::Velocidad_Optima(double w, double angulo_rumbo, double velocidad_viento, double angulo_viento) const {
  if (!Formula) return 0.0;
  // The wind along the course in km/h, positive from behind. A 5 m/s wind straight against the
  // course gives u = -18; the parabola worked out in Ajusta then answers 48.4 km/h (13.4 m/s) for
  // w = 0, against 44.2 km/h in still air.
  const double u = std::cos(angulo_viento - angulo_rumbo) * velocidad_viento * 3.6;
  return Formula->x(-w, u) * 0.2777777777777778;
}

TPolar* TPolar::Defecto(bool crea) {
  // Held through the file read, so that callers arriving together wait and share one polar.
  std::lock_guard<std::mutex> bloqueo(Cerrojo_Defecto());
  std::unique_ptr<TPolar>& defecto = Polar_Defecto();
  if (defecto || !crea) return defecto.get();
  auto polar = std::make_unique<TPolar>();
  const DString nombre = Config_Global ? Config_Global->Tracks_Default_Polar.Valor() : DString("sport2_paraglider.POL");
  DString error;
  // A failed read stores nothing, so the next call with crea tries the file again.
  if (!polar->Lee(nombre, error, nullptr)) return nullptr;
  defecto = std::move(polar);
  return defecto.get();
}

void TPolar::Libera_Defecto() {
  std::lock_guard<std::mutex> bloqueo(Cerrojo_Defecto());
  // Pointers that Defecto returned earlier are no longer valid after this.
  Polar_Defecto().reset();
}
