#include "tracks/TReductorPuntos.h"

#include <cmath>
#include <utility>

#include "elements/TThreadBlockElem.h"
#include "geodesy/Angulos.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

// Points closer than this (metres, along the great circle) are duplicates.
constexpr double kDuplicado = 0.2;
// A vector with both components within this (metres) has no heading.
constexpr double kSinRumbo = 0.1;

double Rumbo(const vector2D& v) {
  if (std::fabs(v.x) <= kSinRumbo && std::fabs(v.y) <= kSinRumbo) return 0.0;
  return std::atan2(v.y, v.x);
}

// A key that is not a number sorts as 0: the comparisons of the sort need an order.
double Clave_Ordenable(double k) { return std::isnan(k) ? 0.0 : k; }

}  // namespace

std::vector<int32_t> Orden_Seleccion_Descendente(const std::vector<double>& claves) {
  const size_t n = claves.size();
  std::vector<int32_t> orden(n);
  for (size_t i = 0; i < n; ++i) orden[i] = static_cast<int32_t>(i);
  if (n < 2) return orden;
  // A tournament tree over the positions of the working array: each node
  // holds the first largest key of its range and its position. Positions
  // already placed drop out (position -1), so the first largest of the whole
  // tree is the first largest among the remaining positions, as the
  // selection sort scans them.
  struct TNodo {
    double clave;
    int32_t posicion;  // -1: nothing left in the range
  };
  auto mejor = [](const TNodo& a, const TNodo& b) {
    if (a.posicion < 0) return b;
    if (b.posicion < 0) return a;
    return b.clave > a.clave ? b : a;  // ties: the first
  };
  size_t hojas = 1;
  while (hojas < n) hojas <<= 1;
  std::vector<TNodo> arbol(2 * hojas, TNodo{0.0, -1});
  for (size_t i = 0; i < n; ++i) arbol[hojas + i] = TNodo{Clave_Ordenable(claves[i]), static_cast<int32_t>(i)};
  for (size_t k = hojas - 1; k >= 1; --k) arbol[k] = mejor(arbol[2 * k], arbol[2 * k + 1]);
  auto actualiza = [&](size_t i, TNodo hoja) {
    size_t k = hojas + i;
    arbol[k] = hoja;
    for (k >>= 1; k >= 1; k >>= 1) arbol[k] = mejor(arbol[2 * k], arbol[2 * k + 1]);
  };
  for (size_t p = 0; p + 1 < n; ++p) {
    const size_t j = static_cast<size_t>(arbol[1].posicion);
    if (j != p) {
      // The entry at p moves to j, where the largest key was.
      std::swap(orden[p], orden[j]);
      actualiza(j, TNodo{arbol[hojas + p].clave, static_cast<int32_t>(j)});
    }
    actualiza(p, TNodo{0.0, -1});
  }
  return orden;
}

TPuntReduce::TPuntReduce(int32_t indice, const vector2D& a, const vector2D& b, bool protegido)
    : Indice(indice), Protegido(protegido ? 1 : 0) {
  Cambio_Rumbo = std::fabs(Diferencia_Angulos(Rumbo(b), Rumbo(a)));
  Longitud_Media = (a.Modulo() + b.Modulo()) * 0.5;
}

void TReductorPuntos::Calcula_UTM() {
  TVolGPS& track = *Parametros.vuelo;
  const int32_t n = track.Puntos.Numero();
  Posiciones.assign(static_cast<size_t>(n), TPosicionUTM());
  for (int32_t i = 0; i < n; ++i) {
    const TPuntoCoord& p = track.Puntos[i].Posicion;
    TPosicionUTM& u = Posiciones[static_cast<size_t>(i)];
    u.valida = p.Es_Valida();
    if (u.valida) p.A_UTM(u.utm, -1);
  }
}

void TReductorPuntos::Construye_Lista() {
  TVolGPS& track = *Parametros.vuelo;
  const int32_t n = track.Puntos.Numero();
  Lista.clear();
  Orden.clear();
  if (n < 3) return;
  Lista.reserve(static_cast<size_t>(n));
  // The vector between two points in metres; none (0, 0) when either has
  // no position, so such points count as straight and short and go first.
  auto vector = [&](int32_t i, int32_t j) {
    vector2D v(0, 0);
    const TPosicionUTM& a = Posiciones[static_cast<size_t>(i)];
    const TPosicionUTM& b = Posiciones[static_cast<size_t>(j)];
    if (a.valida && b.valida && !TPuntoUTM::Vector_UTM(a.utm, b.utm, v)) v = vector2D(0, 0);
    return v;
  };
  vector2D anterior = vector(0, 1);
  for (int32_t i = 1; i <= n - 2; ++i) {
    const vector2D siguiente = vector(i, i + 1);
    const bool protegido = Parametros.proteccion && track.Puntos[i].Tiene_Adjuntos();
    Lista.emplace_back(i, anterior, siguiente, protegido);
    anterior = siguiente;
  }
  for (size_t k = 0; k < Lista.size(); ++k) {
    if (k > 0) Lista[k].Anterior = &Lista[k - 1];
    if (k + 1 < Lista.size()) Lista[k].Siguiente = &Lista[k + 1];
  }
}

void TReductorPuntos::Marca_Eliminables(int32_t objetivo, double TPuntReduce::*clave) {
  std::vector<double> claves(Lista.size());
  for (size_t k = 0; k < Lista.size(); ++k) claves[k] = Lista[k].*clave;
  const std::vector<int32_t> orden = Orden_Seleccion_Descendente(claves);
  Orden.resize(Lista.size());
  for (size_t k = 0; k < orden.size(); ++k) Orden[k] = &Lista[static_cast<size_t>(orden[k])];

  const int32_t n = Parametros.vuelo->Puntos.Numero();
  int32_t limite = n / 4;
  if (n - objetivo < limite) limite = n - objetivo;
  int32_t marcados = 0;
  for (size_t k = Orden.size(); k-- > 0 && marcados < limite;) {
    TPuntReduce& e = *Orden[k];
    if (e.Protegido) continue;
    if ((e.Anterior && e.Anterior->Marcado) || (e.Siguiente && e.Siguiente->Marcado)) continue;
    e.Marcado = 1;
    ++marcados;
  }
}

int32_t TReductorPuntos::Borra_Marcados() {
  std::vector<uint8_t> borra(static_cast<size_t>(Parametros.vuelo->Puntos.Numero()), 0);
  for (const TPuntReduce& e : Lista)
    if (e.Marcado) borra[static_cast<size_t>(e.Indice)] = 1;
  return Compacta(borra);
}

int32_t TReductorPuntos::Compacta(const std::vector<uint8_t>& borra) {
  TVolGPS& track = *Parametros.vuelo;
  const int32_t n = track.Puntos.Numero();
  int32_t borrados = 0;
  for (uint8_t b : borra) borrados += b;
  if (borrados == 0) return 0;

  // The kept points move into a new array in one pass. Their linked files
  // and segment data are handed over by pointer, so nothing of them is
  // copied or lost; the deleted points' attachments go with the old array.
  VectorQ<TPuntVol> nuevos;
  nuevos.Prepara(n - borrados, true);
  for (int32_t i = 0; i < n; ++i) {
    if (borra[static_cast<size_t>(i)]) continue;
    TPuntVol& origen = track.Puntos[i];
    TPuntVol& destino = nuevos.Inserta_Nuevo();
    TListaFitxCont* ficheros = origen.Ficheros;
    TDatosTramoTrack* tramo = origen.Datos_Tramo;
    origen.Ficheros = nullptr;
    origen.Datos_Tramo = nullptr;
    destino = origen;
    destino.Ficheros = ficheros;
    destino.Datos_Tramo = tramo;
  }
  track.Puntos.Intercambia(nuevos);

  // Markers that named a deleted point name the kept point before it.
  std::vector<int32_t> nuevo_indice(static_cast<size_t>(n));
  int32_t w = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (!borra[static_cast<size_t>(i)]) ++w;
    nuevo_indice[static_cast<size_t>(i)] = w < 0 ? 0 : w;
  }
  for (int32_t m = 0; m < track.Indices_Marcas.Numero(); ++m) {
    if (!track.Indices_Marcas.Existe(m)) continue;
    int32_t& indice = track.Indices_Marcas[m];
    if (indice >= 0 && indice < n) indice = nuevo_indice[static_cast<size_t>(indice)];
  }

  if (Posiciones.size() == static_cast<size_t>(n)) {
    size_t escrito = 0;
    for (int32_t i = 0; i < n; ++i)
      if (!borra[static_cast<size_t>(i)]) Posiciones[escrito++] = Posiciones[static_cast<size_t>(i)];
    Posiciones.resize(escrito);
  }
  return borrados;
}

int TReductorPuntos::Reduce(int32_t objetivo) {
  TVolGPS& track = *Parametros.vuelo;
  TThreadBlockElem guarda(&track, true);
  bool borrado = false;

  // 1. Near-duplicates: a point closer than 0.2 m to the one before it
  // goes. The last point is never the one deleted: the point before it goes
  // instead (unless that is point 0), and the points before that are then
  // measured against the last point in turn, so a stationary end keeps the
  // track's final position and time.
  const int32_t total = track.Puntos.Numero();
  std::vector<uint8_t> borra(static_cast<size_t>(total > 0 ? total : 0), 0);
  auto cerca = [&](int32_t i, int32_t j) {
    return track.Puntos[i].Posicion.Distancia(track.Puntos[j].Posicion, 1) < kDuplicado;
  };
  auto protegido = [&](int32_t i) { return Parametros.proteccion && track.Puntos[i].Tiene_Adjuntos(); };
  bool cola = true;
  for (int32_t i = total - 1; i >= 1; --i) {
    if (cola) {
      if (cerca(i - 1, total - 1) && i - 1 >= 1 && !protegido(i - 1)) {
        borra[static_cast<size_t>(i - 1)] = 1;
        continue;
      }
      cola = false;
      continue;
    }
    if (cerca(i - 1, i) && !protegido(i)) borra[static_cast<size_t>(i)] = 1;
  }
  if (Compacta(borra) > 0) borrado = true;
  int32_t protegidos = 0;
  for (int32_t i = 1; i < track.Puntos.Numero(); ++i)
    if (track.Puntos[i].Tiene_Adjuntos()) ++protegidos;

  // 2. Refusals.
  const int32_t n = track.Puntos.Numero();
  if (n < objetivo || n < 3 || objetivo < 3) {
    if (borrado) track.Marca_Modificado();
    return 0;
  }
  // 3. Protection off when it alone would keep the track above the target.
  if (protegidos > objetivo) Parametros.proteccion = 0;

  // 4-5. Passes: by heading change, then by segment length.
  Calcula_UTM();
  for (;;) {
    int32_t borrados = 0;
    for (double TPuntReduce::*clave : {&TPuntReduce::Cambio_Rumbo, &TPuntReduce::Longitud_Media}) {
      Construye_Lista();
      Marca_Eliminables(objetivo, clave);
      borrados += Borra_Marcados();
    }
    if (borrados > 0) borrado = true;
    if (borrados == 0 || track.Puntos.Numero() <= objetivo) break;
  }
  Lista.clear();
  Orden.clear();
  Posiciones.clear();
  if (borrado) track.Marca_Modificado();
  return 1;
}
