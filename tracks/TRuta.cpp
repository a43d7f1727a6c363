/*
 * Keeps a route as a list of waypoints, each able to own a polyline, the path of the leg to the
 * next waypoint. Points are addressed by waypoint and sub-index (0 the waypoint itself, k its path
 * point k - 1) or by one global index that counts waypoints and path points in travel order;
 * Punto_a_Tramo turns the second form into the first. Distances rest on Longitud_Tramo, whose
 * running sums Acumulados caches with a fingerprint of the waypoints. Since a path is stored with
 * the waypoint it starts from, edits that reorder or remove waypoints must reverse, hand on or
 * drop paths.
 */
#include "tracks/TRuta.h"

#include <atomic>
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TEnumUnidades.h"
#include "base/utiles/TVectorComandas.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoUTM.h"
#include "tracks/TInfoTramo.h"

namespace {
std::atomic<TTextoTramo> texto_tramo{nullptr};
}  // namespace

TTextoTramo Pon_Texto_Tramo(TTextoTramo funcion) { return texto_tramo.exchange(funcion); }

void Texto_Tramo(const TPuntoCoord& desde, const TPuntoCoord& hasta, DString& texto) {
  // One load serves both the test and the call, so an exchange in between cannot lead to a call
  // through null.
  if (TTextoTramo f = texto_tramo.load()) f(desde, hasta, texto);
}

TRuta::TRuta(TElementoGPS* padre) : TTrackRutaBase(padre, ELEMENTO_RUTA) {
  Flags |= FLAG_ELEM_NUEVO;
  Palabras[0] = Config_Global ? static_cast<uint32_t>(Config_Global->Colores_Rutas.Valor()) : 0xFF0000u;
}

TRuta::~TRuta() = default;

// ---------------------------------------------------------------- legs

TPolilineaCoords* TRuta::Tramo(int i) const {
  const TBaliza* b = Balizas.Puntero(i);
  TElementoGPS* t = b ? b->Tramo.get() : nullptr;
  // Only polylines are set as leg paths; the type code saves a dynamic cast
  // on every leg measured.
  return t && t->Tipo == ELEMENTO_POLILINEA ? static_cast<TPolilineaCoords*>(t) : nullptr;
}

// How many global indices waypoint i takes. With paths of 0, 3 and 0 points, three waypoints take
// 1, 4 and 1, so global index 5 is waypoint 2.
int TRuta::Contribucion(int i) const {
  const TPolilineaCoords* t = Tramo(i);
  return 1 + (t ? t->Num_Puntos() : 0);
}

// The longer of path and straight line, so a path that covers only part of the leg never makes it
// shorter than the direct distance. After the last waypoint the result is 0.
double TRuta::Longitud_Tramo(int k) const {
  if (!Balizas.Existe(k) || !Balizas.Existe(k + 1)) return 0;
  const double recta = Balizas[k].Posicion_Baliza.Distancia(Balizas[k + 1].Posicion_Baliza, 1);
  const TPolilineaCoords* t = Tramo(k);
  return t && t->Longitud > recta ? t->Longitud : recta;
}

namespace {
// The path's length from its point 0 to its point k.
double Longitud_Hasta(TPolilineaCoords& t, int k) {
  t.Calcula_Distancias(nullptr);
  return t.Distancia_Entre(0, k);
}
}  // namespace

const std::vector<double>& TRuta::Acumulados(int i, int j) {
  // The difference of two sums depends only on the points from i to j: it
  // stays valid while they keep their positions and leg paths (pointer and
  // length). A check without trigonometry, so that following a long route
  // does not measure every leg again at each position.
  const int n = Numero();
  // i and j must lie inside the route, as Distancia_Entre ensures: once the sizes agree, huella_
  // is indexed with them unchecked.
  bool valida = static_cast<int>(huella_.size()) == n;
  for (int k = i; valida && k <= j; ++k) {
    const TBaliza* b = Balizas.Puntero(k);
    const THuellaPunto& h = huella_[static_cast<size_t>(k)];
    const TElementoGPS* t = b ? b->Tramo.get() : nullptr;
    // h.tramo may name a path that no longer exists, so it is only compared, never followed. The
    // length catches a path that was changed in place under the same pointer.
    valida = b && h.x == b->Posicion_Baliza.x && h.y == b->Posicion_Baliza.y && h.tramo == t &&
             (!t || t->Tipo != ELEMENTO_POLILINEA || h.longitud == static_cast<const TPolilineaCoords*>(t)->Longitud);
  }
  if (valida) return acumulados_;
  huella_.resize(static_cast<size_t>(n));
  acumulados_.assign(static_cast<size_t>(n), 0.0);
  for (int k = 0; k < n; ++k) {
    const TPolilineaCoords* t = Tramo(k);
    huella_[static_cast<size_t>(k)] = {Balizas[k].Posicion_Baliza.x, Balizas[k].Posicion_Baliza.y,
                                       Balizas[k].Tramo.get(), t ? t->Longitud : 0.0f};
    // Entry k is the distance from the start to waypoint k: legs of 3, 4 and 5 give 0, 3, 7, 12,
    // and from waypoint 1 to 3 it is 12 - 3 = 9.
    if (k > 0) acumulados_[static_cast<size_t>(k)] = acumulados_[static_cast<size_t>(k) - 1] + Longitud_Tramo(k - 1);
  }
  return acumulados_;
}

double TRuta::Distancia_Entre(int32_t i, int32_t j) {
  const int32_t ultimo = Numero() - 1;
  if (j > ultimo) j = ultimo;
  if (i < 0) i = 0;
  // An empty route has j = -1 here and ends with 0 before the sums are indexed.
  if (i >= j) return 0;
  const std::vector<double>& a = Acumulados(i, j);
  return a[static_cast<size_t>(j)] - a[static_cast<size_t>(i)];
}

int32_t TRuta::Num_Puntos() {
  int32_t n = 0;
  for (int i = 0; i < Numero(); ++i) n += Contribucion(i);
  return n;
}

// On entry `punto` is the waypoint where the count begins, so callers with a global index set it
// to 0 first. With contributions 1, 4, 1, index 3 passes waypoint 0 (3 - 1 = 2) and ends as punto
// 1, sub 2.
bool TRuta::Punto_a_Tramo(int32_t n, int32_t& punto, int32_t& sub) {
  if (n == 0) {
    punto = 0;
    sub = 0;
    return true;
  }
  for (int32_t i = punto < 0 ? 0 : punto; i < Numero(); ++i) {
    const int32_t c = Contribucion(i);
    if (n < c) {
      punto = i;
      sub = n;
      return true;
    }
    n -= c;
  }
  return false;
}

double TRuta::Distancia_Punto(int32_t n) {
  if (n <= 0) return 0;
  double d = 0;
  for (int i = 0; i < Numero(); ++i) {
    const int32_t c = Contribucion(i);
    if (n < c) {
      if (TPolilineaCoords* t = Tramo(i)) d += Longitud_Hasta(*t, n - 1);
      return d;
    }
    // The last waypoint adds a leg of 0, so an index past the end gives the length of the whole
    // route.
    d += Longitud_Tramo(i);
    n -= c;
  }
  return d;
}

double TRuta::Distancia_Punto_Tramo(int32_t i, int32_t k) {
  double d = Distancia_Hasta(i);
  TPolilineaCoords* t = Tramo(i);
  if (k >= 1 && t) d += Longitud_Hasta(*t, k);
  return d;
}

int32_t TRuta::Indice_Punto_Distancia(double d) {
  if (d <= 0) return 0;
  // At or past the end: the last global point.
  if (d >= Distancia_Total()) return Num_Puntos() - 1;
  int32_t cuenta = 0;
  int k = 0;
  double hasta_siguiente = Longitud_Tramo(0);
  // `cuenta` is the global index of waypoint k and `hasta_siguiente` the distance to waypoint k +
  // 1. With pathless legs of 100 and 50, d = 120 passes the first leg and stops at k = 1, cuenta =
  // 1.
  while (d >= hasta_siguiente) {
    cuenta += Contribucion(k);
    ++k;
    if (k >= Numero() - 1) return -1;
    hasta_siguiente += Longitud_Tramo(k);
  }
  TPolilineaCoords* t = Tramo(k);
  if (!t) return cuenta;
  // The global index of the last path point not beyond the distance.
  const double resto = d - Distancia_Hasta(k);
  t->Calcula_Distancias(nullptr);
  // Path point p has global index cuenta + 1 + p, so when p is the first one beyond the distance,
  // the point before it is cuenta + p. When none is beyond, the last path point is the answer.
  for (int p = 0; p < t->Num_Puntos(); ++p)
    if (t->Distancia_Entre(0, p) > resto) return cuenta + p;
  return cuenta + t->Num_Puntos();
}

bool TRuta::Info_Tramo(int32_t i, const TPuntoCoord& posicion, TInfoTramo& info) {
  TPolilineaCoords* t = Tramo(i);
  return t && t->Punto_Mas_Cercano(posicion, info);
}

bool TRuta::Dato_Tramo(int i, double distancia, TPuntoCoord& posicion, double& direccion) {
  TPolilineaCoords* t = Tramo(i);
  return t && t->Punto_A_Distancia(distancia, posicion, direccion);
}

bool TRuta::Dato_Tramo(double posicion, double& a, double& b, double& c) {
  // Written so that NaN fails too; the limit keeps the cast to int in range. `a` enters as the
  // distance along the leg and leaves as the direction, and nothing is written on failure.
  if (!(std::fabs(posicion) < 2e9)) return false;
  TPuntoCoord p;
  double direccion = 0;
  if (!Dato_Tramo(static_cast<int>(posicion), a, p, direccion)) return false;
  a = direccion;
  b = p.x;
  c = p.y;
  return true;
}

// Takes the first leg whose two times enclose the hour and assumes constant speed along its path:
// 150 s into a leg of 600 s with a 6000 m path is 1500 m. A leg without a path, or shorter than
// 0.1 s, which would make the division useless, ends the search with false.
bool TRuta::Estado_En_Hora(const TTemps& hora, TEstadoTrack& estado) {
  for (int k = 0; k + 1 < Numero(); ++k) {
    const TTemps& t0 = Balizas[k].Hora;
    const TTemps& t1 = Balizas[k + 1].Hora;
    if (!(t0 <= hora && hora <= t1)) continue;
    TPolilineaCoords* t = Tramo(k);
    const double duracion = t1.Segundos_Desde_1970() - t0.Segundos_Desde_1970();
    if (!t || duracion < 0.1) return false;
    const float a_lo_largo =
        static_cast<float>(t->Longitud / duracion * (hora.Segundos_Desde_1970() - t0.Segundos_Desde_1970()));
    double direccion = 0;
    if (!t->Punto_A_Distancia(a_lo_largo, estado.Posicion, direccion)) return false;
    estado.Indice = k;
    estado.Fraccion = 0;
    return true;
  }
  return false;
}

bool TRuta::Rango_Campo(int32_t campo, double& minimo, double& maximo, int, int32_t, int32_t) {
  if (campo != 6) return false;
  bool visto = false;
  for (int i = 0; i < Numero(); ++i) {
    const double a = Balizas[i].Posicion_Baliza.altitud;
    // Altitudes this low mean no value. When no waypoint has one, minimo and maximo stay as the
    // caller gave them.
    if (a <= -999.0) continue;
    if (!visto || a < minimo) minimo = a;
    if (!visto || a > maximo) maximo = a;
    visto = true;
  }
  return visto;
}

TTempsUTC TRuta::Hora_Inicio() { return Numero() > 0 ? Balizas[0].Hora : TTempsUTC(); }

TTempsUTC TRuta::Hora_Final() { return Numero() > 0 ? Balizas[Numero() - 1].Hora : TTempsUTC(); }

DString TRuta::Nombre_Punto(int32_t i) {
  const TBaliza* b = Balizas.Puntero(i);
  return b ? DString(b->Nombre_Baliza) : DString();
}

bool TRuta::Retorna_Val_Campo_Tramo(int32_t campo, int32_t i, int32_t k, TValCampo& valor, int flags) {
  if (k == 0) return Retorna_Val_Campo_Baliza(i, campo, valor, flags, 0) != 0;
  TPolilineaCoords* t = Tramo(i);
  // Path points carry only the altitude, field 6; other fields exist for waypoints alone.
  if (campo != 6 || !t || !t->Puntos.Existe(k - 1)) return false;
  valor.valor = t->Puntos[k - 1].altitud;
  return true;
}

// ---------------------------------------------------------------- the graphs' view

const char* TRuta::Nombre_Punto(int32_t, int32_t i) {
  // The member keeps the text alive after the return; the pointer is good until the next call on
  // this route.
  nombre_punto_ = Nombre_Punto(i);
  return nombre_punto_.Es_Vacia() ? nullptr : nombre_punto_.Cadena();
}

int TRuta::Tramo_De_Punto(int32_t punto, int32_t& tramo, int32_t& indice) {
  tramo = 0;
  return Punto_a_Tramo(punto, tramo, indice) ? 1 : 0;
}

int TRuta::Val_Campo_Punto_Tramo(int32_t campo, int32_t tramo, int32_t i, TValCampo& valor, int bruto, int) {
  return Retorna_Val_Campo_Tramo(campo, tramo, i, valor, bruto) ? 1 : 0;
}

int TRuta::Retorna_Val_Campo_Punto(int32_t campo, int32_t punto, TValCampo& valor, int bruto, int) {
  int32_t i = 0, k = 0;
  if (!Punto_a_Tramo(punto, i, k)) return 0;
  return Retorna_Val_Campo_Tramo(campo, i, k, valor, bruto) ? 1 : 0;
}

// ---------------------------------------------------------------- element operations

void TRuta::Nombre(DString& texto, int64_t indice) {
  texto = ::Nombre_Fichero(Ruta);
  // Negative indices name legs: -1 is leg 0, and -3 is leg 2, which needs at least four waypoints.
  // Without such a leg only the file name is given. -30000 is set apart and gets the name with the
  // total length.
  if (indice < 0 && indice != -30000) {
    const int64_t k = -(indice + 1);
    if (k >= 0 && k <= Numero() - 2) {
      texto += "\r\n";
      Texto_Tramo(Balizas[static_cast<int>(k)].Posicion_Baliza, Balizas[static_cast<int>(k) + 1].Posicion_Baliza,
                  texto);
    }
    return;
  }
  double d = Distancia_Total();
  int32_t codigo = 0;
  DString distancia;
  TUnidades::Texto_Distancia(d, codigo, distancia);
  texto += "  ";
  texto += distancia;
}

void TRuta::Vacia() { TElementoGPS::Vacia(); }

void TRuta::Cambia_Datum(int desde, int hasta) { TBalizasBase::Cambia_Datum(desde, hasta); }

int TRuta::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  const int r = TBalizasBase::Anyade_a_Rectangulo(rect, peticion);
  // A path can reach outside the box of its waypoints, so its extent is added as well.
  for (int i = 0; i < Numero(); ++i)
    if (TPolilineaCoords* t = Tramo(i)) t->Anyade_a_Rectangulo(rect, peticion);
  return r;
}

int64_t TRuta::Indice_Hijo(TElementoGPS* hijo) {
  for (int i = 0; i < Numero(); ++i)
    if (Balizas.Puntero(i) == hijo && hijo) return i + Balizas.Base();
  return -1;
}

int TRuta::Copia_De(int tipo, TElementoGPS* destino) {
  auto* ruta = dynamic_cast<TRuta*>(destino);
  if (tipo != ELEMENTO_RUTA || !ruta) return 0;
  Copia(*ruta);
  return 1;
}

int TRuta::Icono(int& icono, DString& nombre) {
  icono = 5;
  nombre.Vacia();
  return 0;
}

int TRuta::Modificado() {
  if (Flags & FLAG_ELEM_MODIFICADO) return 1;
  for (int i = 0; i < Numero(); ++i)
    if (Balizas[i].Modificado()) return 1;
  return 0;
}

int TRuta::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!elemento) return 0;
  if (elemento->Tipo == ELEMENTO_BALIZA) return 1;
  return flag && elemento->Tipo == ELEMENTO_RUTA ? 1 : 0;
}

void TRuta::Marca_Modificado() {
  TElementoGPS::Marca_Modificado();
  // A route without a file name gets one at its first change.
  if (Ruta.Es_Vacia()) {
    const DString carpeta = Config_Global ? Config_Global->Directorios_Rutas.Valor() : DString(".");
    Nombre_Fichero_Unico_En(carpeta, Idioma_Rutas.Texto(17), ".rte");
  }
  Cierre_FAI();
}

// `indice` enters as the point to insert after (-1 for the front) and leaves as the index of the
// new point: 1 in a route of four becomes 2. A waypoint given as `origen` is copied whole and
// `posicion` is then not used. The result is 0 for a point placed first or when the index given
// equalled the number of points.
int TRuta::Inserta_Punto(const TPuntoCoord& posicion, int64_t& indice, TElementoGPS* origen, DString&) {
  auto* nueva = new TBaliza(this);
  if (origen && origen->Tipo == ELEMENTO_BALIZA) {
    origen->Copia_De(ELEMENTO_BALIZA, nueva);
    if (nueva->Nombre_Baliza.Es_Vacia()) Nombre_Automatico(*nueva, "r");
  } else {
    nueva->Posicion_Baliza = posicion;
    Nombre_Automatico(*nueva, "r");
    if (Config_Global && !Config_Global->Rutas_Simbolo_WP_Ruta.Valor().Es_Vacia())
      nueva->Pon_Simbolo(Config_Global->Rutas_Simbolo_WP_Ruta.Valor());
  }
  const int antes = Numero();
  if (antes == 0) indice = -1;
  const int64_t dado = indice;
  // An index past the end appends (the list would otherwise keep a hole).
  if (indice < -1 || indice >= antes) indice = antes - 1;
  Anyade(nueva, static_cast<int>(indice + 1), 1);
  ++indice;
  Marca_Modificado();
  return indice > 0 && dado != antes ? 1 : 0;
}

void TRuta::Invierte() {
  const int n = Numero();
  // The last waypoint's path leads nowhere and would otherwise be overwritten or carried to the
  // front.
  if (n > 0) Balizas[n - 1].Borra_Tramo();
  // After the reversal, the leg from k to k + 1 starts at k + 1, so its path is turned round and
  // moved there. Going downwards, each slot has already given up its own path before it receives
  // another.
  for (int k = n - 2; k >= 0; --k) {
    if (TPolilineaCoords* t = Tramo(k)) t->Invierte();
    Balizas[k + 1].Tramo = std::move(Balizas[k].Tramo);
  }
  for (int i = 0, j = n - 1; i < j; ++i, --j) Balizas.Intercambia_Casillas(i, j);
  Marca_Modificado();
}

void TRuta::Intercambia_Puntos(int i, int j) {
  if (i == j || !Balizas.Existe(i) || !Balizas.Existe(j)) return;
  const int lo = i < j ? i : j, hi = i < j ? j : i;
  // Paths to and from the outer neighbours would end at the wrong waypoint after the swap.
  if (Balizas.Existe(lo - 1)) Balizas[lo - 1].Borra_Tramo();
  if (Balizas.Existe(hi + 1)) Balizas[hi].Borra_Tramo();
  // For adjacent points the leg between them stays the same line run backwards, so its path is
  // kept, reversed. Otherwise the inner legs at both points go too: swapping 1 and 4 leaves only
  // the path of leg 2 between them.
  if (hi == lo + 1) {
    if (TPolilineaCoords* t = Tramo(lo)) t->Invierte();
    Balizas[hi].Tramo = std::move(Balizas[lo].Tramo);
  } else {
    Balizas[lo].Borra_Tramo();
    Balizas[hi - 1].Borra_Tramo();
  }
  Balizas.Intercambia_Casillas(lo, hi);
}

// With `flag` set the menu offers zooming to the route; without it, editing the route and
// inserting a waypoint.
int TRuta::Comandos_Menu(TVectorComandas& lista, int, int flag, int64_t) {
  lista.Anyade_Comando(Command_Rutas_Propiedades, flag != 0);
  for (int32_t c :
       {Command_Popup_Guarda_Pendiente, Command_Rutas_Quita_Formato_Ajeno, Command_Rutas_Cierra, kComandoSeparador})
    lista.Anyade_Comando(c);
  if (flag) lista.Anyade_Comando(Command_Popup_Zoom_A_Elemento);
  lista.Anyade_Comando(kComandoSeparador);
  if (!flag) lista.Anyade_Comando(Command_Rutas_Edita, true);
  lista.Anyade_Comando(Command_Rutas_Edita_Puntos);
  lista.Anyade_Comando(kComandoSeparador);
  auto* abrir = new TVectorComandas();
  abrir->Anyade_Comando(Command_Rutas_Envia_GPS);
  lista.Anyade_Submenu(Idioma_GPS.Texto(96).Cadena(), abrir);
  auto* base_datos = new TVectorComandas();
  for (int32_t c : {Command_Rutas_Invierte, Command_Rutas_A_Track, Command_Rutas_Despegue_Meta,
                    Command_Popup_Rutas_Tools_Cancular_Combustible})
    base_datos->Anyade_Comando(c);
  if (!flag) base_datos->Anyade_Comando(Command_Rutas_Inserta_Baliza);
  lista.Anyade_Submenu(Idioma_Menu.Texto(150).Cadena(), base_datos);
  lista.Anyade_Comando(kComandoSeparador);
  lista.Anyade_Comando(Command_Rutas_Sigue);
  return 1;
}

// ---------------------------------------------------------------- own operations

void TRuta::Anyade_Punto(const TPuntoCoord& posicion, const char* nombre) {
  auto* b = new TBaliza(this);
  b->Posicion_Baliza = posicion;
  b->Nombre_Baliza = nombre;
  Anyade(b, -1, 0);
  Marca_Modificado();
}

// Takes ownership of `tramo` in every case; null removes the leg's path.
void TRuta::Pon_Tramo(TPolilineaCoords* tramo, int i) {
  if (!Balizas.Existe(i)) {
    delete tramo;  // no such point: the path is not kept
    return;
  }
  TBaliza& b = Balizas[i];
  b.Tramo.reset(tramo);
  if (!tramo) return;
  tramo->Padre = &b;
  // A path that begins more than 1 m from its waypoint gets the waypoint's position as its new
  // first point. This comes before the rectangle and length are calculated, so that both include
  // it.
  if (tramo->Num_Puntos() >= 2 && b.Posicion_Baliza.Distancia(tramo->Puntos[0], 1) > 1.0)
    tramo->Puntos.Anyade(new TPuntoCoord(b.Posicion_Baliza), 0);
  tramo->Quita_Cache();
  tramo->Calcula_Rectangulo();
  tramo->Tipo_Polilinea = 4;
  TEstiloPolilinea& e = tramo->Crea_Estilo();
  e.Ancho = Ancho;
  e.Ancho_Metros = Ancho_Metros;
  e.Color = Color();
  tramo->Calcula_Longitud();
}

void TRuta::Borra_Punto(int i) {
  if (!Balizas.Existe(i)) return;
  // The previous leg's path ended at the point that goes; the point's own path goes with it.
  if (Balizas.Existe(i - 1)) Balizas[i - 1].Borra_Tramo();
  Balizas.Borra_Elem(i);
  Marca_Modificado();
}

void TRuta::Estilo_Tramos(void (*cambio)(TEstiloPolilinea&, const TRuta&)) {
  for (int i = 0; i < Numero(); ++i)
    if (TPolilineaCoords* t = Tramo(i)) cambio(t->Crea_Estilo(), *this);
}

void TRuta::Pon_Color(uint32_t color) {
  Palabras[0] = color;
  Estilo_Tramos([](TEstiloPolilinea& e, const TRuta& r) { e.Color = r.Color(); });
}

// The leg that arrives at waypoint i, whereas Tramo(i) is the one that leaves it; 0 for the first
// waypoint.
double TRuta::Azimut_Tramo(int i) {
  if (i < 1 || i >= Numero()) return 0;
  return Balizas[i - 1].Posicion_Baliza.Azimut(Balizas[i].Posicion_Baliza);
}

double TRuta::Distancia_Sin_Radios() {
  double d = Distancia_Total();
  const int n = Numero();
  // An inner waypoint's radius is crossed on the way in and out, an end one's once: 18000 m with
  // radii 400, 1000 and 500 leaves 15100. Large radii can make the result negative.
  for (int i = 0; i < n; ++i) d -= Balizas[i].Radio * (i == 0 || i == n - 1 ? 1.0 : 2.0);
  return d;
}

namespace {
// The point scale of the transverse Mercator projection of a zone (scale
// 0.9996 on its central meridian) at a geographic position.
double Escala_UTM(const TZonaUTM& zona, double lon, double lat) {
  constexpr double k0 = 0.9996, kRad = 3.14159265358979323846 / 180.0;
  const double ep2 = Lista_Datums.Retorna_Datum(-1).ep2;
  const double f = lat * kRad, c = std::cos(f);
  // A is the longitude from the central meridian, 3 degrees east of the zone's western edge, in
  // radians times the cosine of the latitude. On that meridian it is 0 and the scale is k0; 3
  // degrees away on the equator it is about 1.001.
  const double A = (lon - (Meridiano_Oeste(zona) + 3.0)) * kRad * c;
  const double T = std::tan(f) * std::tan(f), C = ep2 * c * c;
  const double A2 = A * A;
  return k0 * (1 + (1 + C) * A2 / 2 + (5 - 4 * T + 42 * C + 13 * C * C - 28 * ep2) * A2 * A2 / 24 +
               (61 - 148 * T + 16 * T * T) * A2 * A2 * A2 / 720);
}
}  // namespace

double TRuta::Area() {
  const int n = Numero();
  if (n < 3) return 0;
  TPuntoUTM cero;
  Balizas[0].Posicion_Baliza.A_UTM(cero, -1);
  VectorQ<vector2D> p;
  p.Prepara(n);
  double lon = 0, lat = 0;
  for (int i = 0; i < n; ++i) {
    const TPuntoCoord& c = Balizas[i].Posicion_Baliza;
    lon += c.x / n;
    lat += c.y / n;
    TPuntoUTM u;
    c.A_UTM(u, -1);
    // Every point goes into the first one's zone, because coordinates of different zones do not
    // share one plane.
    u.Pon_Zona(cero.zona);
    // Northings of the southern bands on the northern axis, so that a
    // polygon across the equator stays one polygon.
    u.y -= Falso_Norte_Zona(u.zona);
    p.Inserta_Nuevo() = vector2D(u.x, u.y);
  }
  double suma = 0;
  for (int k = 0; k < n; ++k) {
    const vector2D& a = p[k == 0 ? n - 1 : k - 1];
    const vector2D& b = p[k];
    // Trapezoids between each side and the x axis, the first side closing the polygon from the
    // last point. The square (0,0), (0,10), (10,10), (10,0) sums to 100 and the opposite direction
    // to -100, hence the absolute value below.
    suma += (b.x - a.x) * (b.y + a.y) * 0.5;
  }
  // A UTM area is the true area times the squared point scale (0.9996
  // squared on the central meridian), taken at the polygon's centre.
  const double k = Escala_UTM(cero.zona, lon, lat);
  return std::fabs(suma) / (k * k);
}

TPolilineaCoords& TRuta::Camino() {
  if (!camino_) camino_ = std::make_unique<TPolilineaCoords>(this);
  return *camino_;
}

void TRuta::Copia(TRuta& destino) {
  destino.Vacia();
  destino.Ruta = Ruta;
  // The file name must be copied before this, or marking the copy as modified would give it a new
  // name.
  if (Modificado()) destino.Marca_Modificado();
  destino.Numero_Ruta = Numero_Ruta;
  for (int i = 0; i < Numero(); ++i) {
    auto* b = new TBaliza(&destino);
    b->Copia(Balizas[i]);
    destino.Anyade(b, -1, 0);
  }
}
