/*
 * Maps numbers to colours by blending between gradient stops kept sorted by effective value. Stops
 * enter through Inserta_Ordenado, Pon_Rango spreads those that are not fixed, and Retorna_Color or
 * the integer tables of the fast path answer the queries. Changing a stop has to drop those
 * tables, which are rebuilt on the next fast query. Public operations first pass through
 * Asegura_Carga, so a scale with a pending load reads its file before anything else. Since
 * operations call each other with the lock held, the lock must let its own thread enter again.
 */
#include "graphics/TColorVariableParams.h"

#include <cmath>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "graphics/values/TRectIG.h"

namespace {

constexpr int32_t kVersionFichero = 1;
// Bytes of the header (version, minimum, maximum, count) and of one stop.
constexpr int64_t kBytesCabecera = 4 + 8 + 8 + 4;
// Must match what Guarda_Fichero writes per stop, 21 bytes here: Lee_Fichero uses it to reject
// short files, so two stops need 24 + 2 x 21 = 66 bytes.
constexpr int64_t kBytesColor = 4 + 1 + 8 + 8;

// Blends two colours with the weight w of the upper one (0-256).
TColorIG Mezcla(TColorIG bajo, TColorIG alto, int w) {
  // Weight 0 gives the lower colour exactly and 256 the upper. Halfway, w = 128 between 0 and 255
  // gives 255 x 128 / 256 = 127.
  auto canal = [w](int b, int a) { return (a * w + b * (256 - w)) / 256; };
  return TColorIG(canal(bajo.Retorna_Rojo(), alto.Retorna_Rojo()),
                  canal(bajo.Retorna_Verde(), alto.Retorna_Verde()),
                  canal(bajo.Retorna_Azul(), alto.Retorna_Azul()));
}

}  // namespace

TColorVariableParams::TColorVariableParams() : colores_(10, 10, true) { Pon_Colores_Iniciales(); }

void TColorVariableParams::Asegura_Carga() {
  // Once loaded, this test is the whole cost. The acquire pairs with the release store at the end,
  // so a thread that sees false also sees the loaded stops.
  if (!pendiente_.load(std::memory_order_acquire)) return;
  TBloqueo bloqueo(bloqueo_);
  // The load itself goes through the public operations: they pass here.
  if (!pendiente_.load(std::memory_order_relaxed) || cargando_) return;
  // Set under the lock, so only the loading thread can meet it as true; without it the nested
  // operations would start the load again without end.
  cargando_ = true;
  Carga_Inicial();
  cargando_ = false;
  // Cleared last: until then other threads go on to wait at the lock instead of using half-loaded
  // stops.
  pendiente_.store(false, std::memory_order_release);
}

double TColorVariableParams::Minimo() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  return minimo_;
}

double TColorVariableParams::Maximo() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  return maximo_;
}

TColorVariableParams::~TColorVariableParams() {
  TBloqueo bloqueo(bloqueo_);
  Libera_Tablas();
  colores_.Vacia(true);
}

void TColorVariableParams::Inserta_Ordenado(TColorDeg* color) {
  // First slot whose stop is not less than the new one: equal stops stay behind it.
  int bajo = 0, alto = colores_.Numero();
  while (bajo < alto) {
    int medio = (bajo + alto) / 2;
    if (colores_[medio] < *color)
      bajo = medio + 1;
    else
      alto = medio;
  }
  // The list takes over the pointer; its stops are freed by Vacia(true).
  colores_.Anyade(color, bajo);
  Libera_Tablas();
}

void TColorVariableParams::Anyade_Color(const TColorDeg& color) {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  Inserta_Ordenado(new TColorDeg(color));
}

void TColorVariableParams::Vacia_Colores() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  colores_.Vacia(true);
  Libera_Tablas();
}

int TColorVariableParams::Numero_Colores() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  return colores_.Numero();
}

std::vector<TColorDeg> TColorVariableParams::Colores() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  std::vector<TColorDeg> copia;
  copia.reserve(static_cast<size_t>(colores_.Numero()));
  for (int i = 0; i < colores_.Numero(); ++i) copia.push_back(colores_[i]);
  return copia;
}

void TColorVariableParams::Pon_Colores_Iniciales() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  colores_.Vacia(true);
  const TColorIG iniciales[] = {TColorIG::Azul(),     TColorIG::Cian(),       TColorIG::Verde(),
                                TColorIG::Amarillo(), TColorIG(0x0096FFu), TColorIG::Rojo()};
  // The values 1 to 6 only set the order, as the stops are not fixed: the next Pon_Rango spreads
  // them over its range.
  for (int i = 0; i < 6; ++i) Inserta_Ordenado(new TColorDeg(iniciales[i], false, i + 1));
  Libera_Tablas();
}

void TColorVariableParams::Pon_Colores_Defecto() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  colores_.Vacia(true);
  // The value -1 puts this stop in front of the fixed ones at 0, as 2 puts the last behind them.
  // Pon_Rango later replaces both with the ends of the range.
  Inserta_Ordenado(new TColorDeg(TColorIG::Azul(), false, -1));
  Inserta_Ordenado(new TColorDeg(TColorIG::Cian(), true, 0));
  Inserta_Ordenado(new TColorDeg(TColorIG::Amarillo(), true, 0));
  Inserta_Ordenado(new TColorDeg(TColorIG::Rojo(), false, 2));
}

void TColorVariableParams::Pon_Colores_Rojo_Verde() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  colores_.Vacia(true);
  Inserta_Ordenado(new TColorDeg(TColorIG::Rojo(), false, -1));
  Inserta_Ordenado(new TColorDeg(TColorIG::Amarillo(), true, 0));
  Inserta_Ordenado(new TColorDeg(TColorIG::Amarillo(), true, 0));
  Inserta_Ordenado(new TColorDeg(TColorIG::Verde(), false, 1));
}

// Takes over the stops but not the range, which stays as it was in this scale.
void TColorVariableParams::Copia_Colores(TColorVariableParams& otra) {
  if (&otra == this) return;
  Asegura_Carga();
  // Copied under the other's lock, installed under ours: never both at once.
  std::vector<TColorDeg> copia = otra.Colores();
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  colores_.Vacia(true);
  for (const TColorDeg& c : copia) Inserta_Ordenado(new TColorDeg(c));
  Libera_Tablas();
}

void TColorVariableParams::Pon_Rango(double a, double b) {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  minimo_ = a < b ? a : b;
  maximo_ = a < b ? b : a;
  Reparte_Rango();
  // Fixed stops keep their values and may now lie beyond the spread ones, so the order that the
  // searches rely on is restored.
  colores_.Ordena();
  Libera_Tablas();
}

// Gives the stops that are not fixed their values: the ends take the range limits, and each inner
// one steps from its predecessor towards the next fixed stop, or the maximum if none follows. The
// list must still be in order. Fewer than two stops are left alone.
void TColorVariableParams::Reparte_Rango() {
  int n = colores_.Numero();
  if (n < 2) return;
  if (!colores_[0].fijo) colores_[0].valor = minimo_;
  if (!colores_[n - 1].fijo) colores_[n - 1].valor = maximo_;
  int ancla = 0;
  for (int s = 1; s < n - 1; ++s) {
    TColorDeg& c = colores_[s];
    if (c.fijo) {
      ancla = s;
      continue;
    }
    int fin = n - 1;
    double valor_fin = maximo_;
    for (int e = s + 1; e < n; ++e)
      if (colores_[e].fijo) {
        fin = e;
        valor_fin = colores_[e].valor_fijo;
        break;
      }
    double valor_ancla = colores_[ancla].Valor_Efectivo();
    // The remaining gap is shared among the steps left. Six free stops over 0 to 100 have their
    // ends at 0 and 100; the second gets 0 + 100 / 5 = 20, the third 20 + 80 / 4 = 40, then 60 and
    // 80.
    c.valor = valor_ancla + (valor_fin - valor_ancla) / (fin - s + 1);
    ancla = s;
  }
}

// Only the limits move: free stops are not spread again, and the tables stay valid because they
// hold stop values, not the range.
void TColorVariableParams::Amplia_Rango() {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  for (int i = 0; i < colores_.Numero(); ++i) {
    double v = colores_[i].Valor_Efectivo();
    if (v < minimo_) minimo_ = v;
    if (v > maximo_) maximo_ = v;
  }
}

TColorIG TColorVariableParams::Retorna_Color(double valor) {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  int n = colores_.Numero();
  for (int i = 0; i + 1 < n; ++i) {
    const TColorDeg& l = colores_[i];
    const TColorDeg& u = colores_[i + 1];
    double vl = l.Valor_Efectivo(), vu = u.Valor_Efectivo();
    // The interval is half open, so a value on a stop belongs to the pair above it, and two stops
    // with equal values form an empty interval that is passed over.
    if (vl <= valor && valor < vu) {
      if (vu - vl < 1e-5) return l.color;
      // Stays below 256 because the value is below the upper stop: 2.5 between 0 and 10 gives 64,
      // a quarter of the way.
      int w = static_cast<int>((valor - vl) / (vu - vl) * 256);
      return Mezcla(l.color, u.color, w);
    }
  }
  // Two stops are needed for a blend; a single one also gives black here, unlike in
  // Color_Posicion.
  if (n < 2) return TColorIG::Negro();
  if (valor < colores_[0].Valor_Efectivo()) return colores_[0].color;
  return colores_[n - 1].color;
}

TColorIG TColorVariableParams::Color_Posicion(int posicion) {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  int n = colores_.Numero();
  if (n == 0) return TColorIG::Negro();
  if (posicion <= 0 || n == 1) return colores_[0].color;
  if (posicion >= 255) return colores_[n - 1].color;
  // Equal shares of 0-255 between neighbouring stops.
  int escalado = posicion * (n - 1);
  // With six stops, position 100 gives 500: pair 500 / 255 = 1 and weight 245 x 256 / 255 = 245.
  // Position 255 was answered above, since here it would reach past the last stop.
  int i = escalado / 255;
  int w = (escalado % 255) * 256 / 255;
  return Mezcla(colores_[i].color, colores_[i + 1].color, w);
}

void TColorVariableParams::Prepara_Tablas() {
  Asegura_Carga();
  auto tablas = std::make_unique<TTablas>();
  int n = colores_.Numero();
  for (int i = 0; i < n; ++i) {
    const TColorDeg& c = colores_[i];
    tablas->rojo.push_back(c.color.Retorna_Rojo());
    tablas->verde.push_back(c.color.Retorna_Verde());
    tablas->azul.push_back(c.color.Retorna_Azul());
    // The effective value has to fit 32 bits, which Valor_Admitido ensures for stops read from a
    // file.
    tablas->valor.push_back(static_cast<int32_t>(c.Valor_Efectivo()));
    if (i + 1 < n) {
      double ancho = colores_[i + 1].Valor_Efectivo() - c.Valor_Efectivo();
      // A width of 1000 gives 65536 / 1000 = 65 after truncation; the bound of 0.01 keeps the
      // quotient within 32 bits.
      tablas->factor.push_back(ancho < 0.01 ? 0 : static_cast<int32_t>(65536.0 / ancho));
    }
  }
  tablas_ = std::move(tablas);
}

TColorIG TColorVariableParams::Retorna_Color_Rapido(int32_t valor) {
  Asegura_Carga();
  if (!tablas_) Prepara_Tablas();
  const TTablas& t = *tablas_;
  int n = static_cast<int>(t.valor.size());
  for (int i = 0; i + 1 < n; ++i) {
    int32_t bajo = t.valor[i], alto = t.valor[i + 1];
    if (bajo <= valor && valor < alto) {
      int64_t ancho = static_cast<int64_t>(alto) - bajo;
      if (ancho < 1) return TColorIG(t.rojo[i], t.verde[i], t.azul[i]);
      uint32_t d = static_cast<uint32_t>(static_cast<int64_t>(valor) - bajo);
      uint32_t resto = static_cast<uint32_t>(ancho) - d;
      uint32_t f = static_cast<uint32_t>(t.factor[i]);
      auto canal = [&](const std::vector<int32_t>& c) {
        uint32_t a = static_cast<uint32_t>(c[i + 1]), b = static_cast<uint32_t>(c[i]);
        // Between whole-numbered stops the factor times the width is at most 65536, so the sum
        // still fits 32 unsigned bits. Width 1000, factor 65, d = 500 and channels 0 to 255 give
        // 255 x 65 x 500 x 256, which the shifts reduce to 126.
        return static_cast<int>((a * f * d * 256u + b * f * resto * 256u) >> t.bits >> 8);
      };
      return TColorIG(canal(t.rojo), canal(t.verde), canal(t.azul));
    }
  }
  if (n < 2) return TColorIG::Negro();
  if (valor < t.valor[0]) return TColorIG(t.rojo[0], t.verde[0], t.azul[0]);
  return TColorIG(t.rojo[n - 1], t.verde[n - 1], t.azul[n - 1]);
}

int TColorVariableParams::Posicion_Valor(double valor, int defecto) {
  Asegura_Carga();
  if (std::isnan(valor)) return defecto;
  // Tested before the width of the range, so values outside a very narrow range still get 0 or 255
  // rather than the default.
  if (valor < minimo_) return 0;
  if (valor > maximo_) return 255;
  double rango = maximo_ - minimo_;
  if (rango < 0.001) return defecto;
  // In a range of 0 to 4000 the value 1000 gives 0.25 x 256 = 64.
  int p = static_cast<int>((valor - minimo_) / rango * 256);
  // The maximum itself would give 256, one past the last position.
  return p > 255 ? 255 : p;
}

int TColorVariableParams::Posicion_Leyenda(const TRectIG& rect, double valor) {
  Asegura_Carga();
  double rango = maximo_ - minimo_;
  if (rango < 1e-7) return 0;
  double h = rect.Alto();
  // The minimum lies 33 pixels above the bottom and the maximum 33 below the top, counted from the
  // rectangle's own top edge. With height 266 and range 0 to 4000, the value 1000 gives 266 - (50
  // + 33) = 183.
  double y = h - ((h - 66) / rango * (valor - minimo_) + 33);
  // Far outside the legend (or not a number): its nearest representable edge.
  if (!(y > -1e9)) return -1000000000;
  return y < 1e9 ? static_cast<int>(y) : 1000000000;
}

bool TColorVariableParams::Guarda_Fichero(const DString& ruta) {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  TFicheroJVQ f;
  if (!f.Abre(ruta, FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return false;
  // Field order and widths must stay the same as in Lee_Fichero; the version comes first so that
  // it can be checked before the rest is read.
  f << kVersionFichero << minimo_ << maximo_ << static_cast<int32_t>(colores_.Numero());
  for (int i = 0; i < colores_.Numero(); ++i) {
    const TColorDeg& c = colores_[i];
    // Both values are written, so a free stop comes back with the place it was last given.
    f << c.color.Valor() << c.fijo << c.valor_fijo << c.valor;
  }
  f.Cierra();
  // Asked after closing, so that an error raised by Cierra counts as well.
  return !f.Hay_Error();
}

namespace {

// A range or stop value a file may hold: a number the tables can store as
// a 32-bit integer (NaN, infinities and larger values are damage).
bool Valor_Admitido(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

}  // namespace

bool TColorVariableParams::Lee_Fichero(const DString& ruta, DString& error) {
  Asegura_Carga();
  TBloqueo bloqueo(bloqueo_);
  TFicheroJVQ f;
  if (!f.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO)) {
    error = "Error opening ";
    error += Nombre_Fichero(ruta);
    return false;
  }
  int64_t longitud = f.Retorna_Longitud();
  int32_t version = 0;
  // A file too short for a version leaves 0, which fails the comparison below.
  if (longitud >= 4) f >> version;
  if (version != kVersionFichero) {
    error += "Version error in ";
    error += ruta;
    return false;
  }
  // The whole file is read before the scale changes, so that a short or
  // damaged file leaves the stops (and a later save) as they were.
  double minimo = 0, maximo = 0;
  // Stays -1 when the header is incomplete, and the next test then rejects the file.
  int32_t n = -1;
  if (longitud >= kBytesCabecera) f >> minimo >> maximo >> n;
  // The count is checked against the limit and the bytes really present before memory is reserved
  // for it.
  if (n < 0 || n > kMaximoColoresFichero || longitud - kBytesCabecera < n * kBytesColor || !Valor_Admitido(minimo) ||
      !Valor_Admitido(maximo)) {
    error += "Read error in ";
    error += ruta;
    return false;
  }
  std::vector<TColorDeg> leidos(static_cast<size_t>(n));
  bool danyado = false;
  for (TColorDeg& c : leidos) {
    uint32_t color = 0;
    f >> color >> c.fijo >> c.valor_fijo >> c.valor;
    c.color = TColorIG(color);
    if (!Valor_Admitido(c.valor_fijo) || !Valor_Admitido(c.valor)) danyado = true;
  }
  if (f.Hay_Error() || danyado) {
    error += "Read error in ";
    error += ruta;
    return false;
  }
  // From here on nothing can be refused, so the old stops may go.
  colores_.Vacia(true);
  minimo_ = minimo;
  maximo_ = maximo;
  for (const TColorDeg& c : leidos) Inserta_Ordenado(new TColorDeg(c));
  Libera_Tablas();
  return true;
}

// ---- hypsometric scale

TColorVariableHipsometrico Colores_Hipsometricos;

DString TColorVariableHipsometrico::Ruta_Fichero() {
  DString ruta;
  Une_Directorio(ruta, Directorio_Programa(), "ipsometric_colors.dat");
  return ruta;
}

// The base constructor has already run, with no load pending, and left the initial stops in place;
// they serve until the first operation triggers the load.
TColorVariableHipsometrico::TColorVariableHipsometrico() { Pon_Carga_Pendiente(); }

void TColorVariableHipsometrico::Carga_Inicial() {
  DString error;
  if (!Lee_Fichero(Ruta_Fichero(), error)) Pon_Defecto();
}

void TColorVariableHipsometrico::Pon_Defecto() {
  Asegura_Carga();
  {
    // Held over the clearing and all insertions, so that no other locked operation sees a partly
    // filled list.
    TBloqueo bloqueo(Bloqueo());
    Vacia_Colores();
    const struct {
      // The stops at -10 and 1 share a colour, so the scale is flat between them. Those at 1 and
      // 1.001 make an almost sharp edge; in the integer tables both become 1, an empty interval.
      uint32_t color;
      double valor;
    } defecto[] = {{0x000000u, -10000}, {0x770000u, -5000}, {0xFF0000u, -10},
                   {0xFF0000u, 1},      {0x00FF00u, 1.001}, {0x00FFFFu, 1000},
                   {0x004080u, 2000},   {0xFFFFFFu, 3000},  {0xFFFF00u, 4000}};
    for (const auto& d : defecto) Anyade_Color(TColorDeg(d.color, true, d.valor));
  }
  // With fixed stops only the limits change, so those below 0 still colour values under the range.
  Pon_Rango(0, 4000);
}

bool TColorVariableHipsometrico::Guarda() {
  Asegura_Carga();
  {
    TBloqueo bloqueo(Bloqueo());
    Libera_Tablas();
  }
  return Guarda_Fichero(Ruta_Fichero());
}
