// The derived values of a track: distances, times, altitude and climb
// extremes, the detailed pass (speed, stops, energy, slopes), the markers of
// the start, end and attached pictures, the total climb, the enclosed area
// and the search for aberrant points.
//
// The leg from point i-1 to point i is counted when point i is joined to its
// predecessor (TPuntVol::Unido of point i): every writer of the flag (live
// insertion, segment split, break codes of text formats) sets or clears it
// on the point that follows a break.
#include <cmath>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/core/VectorO.h"
#include "elements/Reporta_Error.h"
#include "elements/TBaliza.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kTramoMaximo = 1000000.0;  // legs this long or longer are left out of the 2D distance

// Speeds below this count as stopped in the detailed pass; 1.0 applies while there are no
// settings.
double Velocidad_Parado() { return Config_Global ? Config_Global->Tracks_Stopped_Points_Speed.Valor() : 1.0; }

// The smallest climb that Acumulado_Altura counts, and also the drop that ends one; 5.0 without
// settings.
double Umbral_Acumulado() {
  return Config_Global ? Config_Global->Tracks_Minumum_Altitude_Acumulation.Valor() : 5.0;
}

// Point times as seconds, once per point; two null times give 0 apart, one
// null time the fixed large difference of TTemps.
struct TSegundos {
  std::vector<double> s;
  std::vector<uint8_t> nulo;
  // Members are initialised in the order of their declaration, so s must stay declared before
  // nulo, which takes its size from it.
  explicit TSegundos(const VectorQ<TPuntVol>& p) : s(static_cast<size_t>(p.Numero())), nulo(s.size()) {
    for (int i = 0; i < p.Numero(); ++i) {
      nulo[i] = p[i].Hora.Es_Nulo();
      s[i] = nulo[i] ? 0 : p[i].Hora.Segundos_Desde_1970();
    }
  }
  double Entre(int a, int b) const {
    // The result is signed from a to b. A null time acts as one far before all others: a null b
    // gives the large negative value, a null a the positive one.
    if (nulo[a] && nulo[b]) return 0;
    if (nulo[b]) return -268435455.0;
    if (nulo[a]) return 268435455.0;
    return s[b] - s[a];
  }
};

}  // namespace

void TVolGPS::Completa_Estadisticas() {
  std::lock_guard<std::recursive_mutex> cerrojo(Cerrojo_Calculo);
  if (!Detalle_Pendiente) return;
  // Recalculate returns at once unless this flag is up, so it is raised even when the basic values
  // are current. The mutex is recursive, which lets Recalculate lock it again on this thread.
  Estadisticas_Pendientes = 1;
  Recalculate(0, true);
}

void TVolGPS::Recalculate(int, bool detallado) {
  // A quick test without the lock; the exchange under the lock decides. Of two threads that pass
  // here together, the first takes the flag and the second finds 0 and leaves.
  if (!Estadisticas_Pendientes) return;
  TThreadBlockElem guarda(this, false);
  std::lock_guard<std::recursive_mutex> cerrojo(Cerrojo_Calculo);
  // The flag falls before the work starts, so a nested call from the calculation returns at the
  // top instead of starting over.
  if (!Estadisticas_Pendientes.exchange(0)) return;
  try {
    // 2: everything back to its start value.
    Proyeccion.Borra();
    Distancia_Total_2D = 0;
    Distancia_Total_3D_Est = 0;
    // Stays -1 when the track has no joined leg to average.
    Intervalo_Medio_Puntos = -1;
    Distancia_Media = 0;
    // A stored maximum above 0 is the starting value, which the points can only raise.
    Altitud_Maxima = Altitud_Max_Guardada > 0 ? static_cast<float>(Altitud_Max_Guardada) : 0.0f;
    // Starts high so that the first altitude of 0 or more below it replaces it; without such a
    // point it stays 10000.
    Altitud_Minima = 10000;
    Est_Ascenso_Maximo = Est_Descenso_Maximo = 0;
    Velocidad_Max = 0;
    Est_Tiempo_Parado = TDifTemps();
    Est_Tiempo_Ascenso = TDifTemps();
    Est_Energia = Est_Energia_Ascenso = 0;
    Est_Pendiente_Maxima = Est_Pendiente_Minima = 0;
    for (float& m : Est_Medias_Extra) m = 0;
    Sin_Tiempos = 0;
    Duracion_Cero = 0;
    Tiene_Altitud_GPS = Tiene_Altitud_Presion = 0;
    Con_Area = 0;
    Nombres_Tramos = 0;

    // 4: the markers are rebuilt below.
    Balizas.Vacia();
    // Emptied together with Balizas, because entry k holds the point index of marker k.
    Indices_Marcas.Vacia();

    // 5: joined flags and segment data.
    const int32_t n = Puntos.Numero();
    int32_t unidos = 0, con_tramo = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (i > 0 && Puntos[i].Unido) ++unidos;
      if (Puntos[i].Datos_Tramo) ++con_tramo;
    }
    // No joined point at all would mean no legs and no distance, so the track is then taken as one
    // unbroken line. The flag of point 0 has no effect, as legs start at point 1.
    if (unidos == 0)
      for (int32_t i = 0; i < n; ++i) Puntos[i].Unido = 1;
    // Segment data on nearly every point marks no real segments and is dropped: of 100 points, 91
    // with data are enough, 90 are not. The pointers must be cleared after the delete because
    // later code tests them.
    if (con_tramo * 1.1 > n)
      for (int32_t i = 0; i < n; ++i) {
        delete Puntos[i].Datos_Tramo;
        Puntos[i].Datos_Tramo = nullptr;
      }

    // 6: first pass.
    const TSegundos segundos(Puntos);
    const TTemps limite_1990(1990, 1, 1);
    TRectCoord rect;
    double tiempo_tramos = 0;
    int32_t tramos = 0, antes_1990 = 0;
    auto anyade_marca = [&](const TPuntVol& p, int32_t i, const TFitxCont* fichero) {
      TBaliza* b = new TBaliza(this);
      b->Posicion_Baliza = p.Posicion;
      b->Posicion_Baliza.altitud = p.Altitud();
      b->Hora = p.Hora;
      b->Numero_Simbolo = i;
      if (fichero) {
        b->Nombre_Simbolo = fichero->Ruta;
        b->Nombre_Baliza = fichero->Descripcion;
      }
      // The marker's place is known only from what Anyade returns; places skipped on the way there
      // get -1, which stands for no point.
      const int k = Anyade(b, -1, 0);
      while (Indices_Marcas.Numero() <= k) Indices_Marcas.Inserta_Nuevo() = -1;
      Indices_Marcas[k] = i;
    };
    for (int32_t i = 0; i < n; ++i) {
      TPuntVol& p = Puntos[i];
      const bool tramo = i > 0 && p.Unido;
      double d = 0;
      if (tramo) {
        const TPuntVol& q = Puntos[i - 1];
        // A distance that cannot be computed costs this leg only; without the inner catch the
        // whole calculation would end in the outer one.
        try {
          d = q.Posicion.Distancia(p.Posicion, 1);
        } catch (...) {
          d = 0;
        }
        if (d < kTramoMaximo) Distancia_Total_2D += d;
        const double dh = static_cast<double>(p.Altitud()) - q.Altitud();
        // The slope length comes from the flat distance and the height difference: 30 along and 40
        // up give 50. The length limit of the 2D sum does not apply here.
        Distancia_Total_3D_Est += std::sqrt(d * d + dh * dh);
        tiempo_tramos += segundos.Entre(i - 1, i);
        ++tramos;
        // A stored vertical speed above -100 is used as it is; otherwise it is computed from the
        // points.
        const double c = p.Velocidad_Vertical > -100 ? p.Velocidad_Vertical : Velocidad_Vertical(i, 1);
        if (c > Est_Ascenso_Maximo) Est_Ascenso_Maximo = c;
        if (c < Est_Descenso_Maximo) Est_Descenso_Maximo = c;
      }
      // Without distances of its own, a point gets the running sum, which already includes its
      // leg. With them, only negative entries are filled from the previous point, which the
      // forward loop has already settled.
      if (!Distancias_Propias) {
        p.Distancia_Inicio = static_cast<float>(Distancia_Total_2D);
      } else if (p.Distancia_Inicio < 0) {
        p.Distancia_Inicio =
            i == 0 ? 0.0f : static_cast<float>(Puntos[i - 1].Distancia_Inicio + (d < kTramoMaximo ? d : 0.0));
      }
      if (p.Altitud_GPS > 0) Tiene_Altitud_GPS = 1;
      if (p.Altitud_Presion > 0) Tiene_Altitud_Presion = 1;
      rect.Anyade_Punto(p.Posicion);
      const float alt = p.Altitud();
      // Negative altitudes take no part in either extreme.
      if (alt >= 0) {
        if (alt > Altitud_Maxima) Altitud_Maxima = alt;
        if (alt < Altitud_Minima) Altitud_Minima = alt;
      }
      if (p.Hora < limite_1990) ++antes_1990;
      if (p.Datos_Tramo && !p.Datos_Tramo->Nombre.Es_Vacia()) Nombres_Tramos = 1;
      if (p.Ficheros) {
        if (const TFitxCont* f = p.Ficheros->Busca_Tipo(FITX_ICONO_PUNTO)) anyade_marca(p, i, f);
      } else if (i == 0 || i == n - 1) {
        anyade_marca(p, i, nullptr);
      }
    }

    // 7: detailed pass.
    if (n < 1000 || detallado) {
      // Below 1000 points this pass runs unasked; a longer track waits for detallado, which
      // Completa_Estadisticas passes.
      Detalle_Pendiente = 0;
      const double parado = Velocidad_Parado();
      for (int32_t i = 1; i < n; ++i) {
        if (!Puntos[i].Unido) continue;
        const double t = segundos.Entre(i - 1, i);
        const double v = Velocidad_En_Punto(i);
        if (v > Velocidad_Max) Velocidad_Max = v;
        if (v < parado) Est_Tiempo_Parado += t;
        double e = Potencia_Punto(i) * t;
        // A negative product is cut to 0, so such a leg does not reduce the energy of the others.
        if (e < 0) e = 0;
        Est_Energia += e;
        // The small threshold keeps nearly level legs out of the climbing time and energy.
        if (Ascenso_En_Punto(i) > 0.01) {
          Est_Tiempo_Ascenso += t;
          Est_Energia_Ascenso += e;
        }
        const double s = Pendiente_Punto(i);
        if (s > Est_Pendiente_Maxima) Est_Pendiente_Maxima = s;
        if (s < Est_Pendiente_Minima) Est_Pendiente_Minima = s;
      }
    }

    // 8 and 9.
    if (rect.valido) {
      const double ancho = rect.Retorna_Ancho_Metros(), alto = rect.Retorna_Alto_Metros();
      // One side over 1 metre is enough, so a straight line of 50 by 0 metres still has an area
      // rectangle.
      Con_Area = (ancho > alto ? ancho : alto) > 1.0 ? 1 : 0;
    }
    if (tramos > 0) {
      // Both means are taken over joined legs, so a pause or jump at a break does not enter them.
      Intervalo_Medio_Puntos = tiempo_tramos / tramos;
      Distancia_Media = Distancia_Total_2D / tramos;
    }
    // More than half of the points must lie before 1990: with 5 points, n / 2 is 2 and three are
    // needed.
    if (antes_1990 > n / 2) {
      Sin_Tiempos = 1;
    } else {
      const double d = Duracion().segundos;
      Duracion_Cero = (d > -1 && d < 0.1 && n > 2) ? 1 : 0;
    }
    // 11. The area is the rectangle of the first pass, taken over the same
    // points in the same order.
    if (Con_Area) Area = rect;
  } catch (...) {
    // The pending flag is already down, so after a failure the values reached so far stay until
    // something raises it again.
    Reporta_Error(4001, "Exception in TVolGPS::Recalculate()", 1);
  }
}

double TVolGPS::Acumulado_Altura(int32_t primero, int32_t ultimo, bool subiendo) {
  const int32_t n = Puntos.Numero();
  if (n < 2) return 0;
  const double umbral = Umbral_Acumulado();
  if (primero < 0) primero = 0;
  if (ultimo < 0 || ultimo >= n) ultimo = n - 1;
  double total = 0, parcial = 0, caida = 0;
  int32_t previo = primero;
  for (int32_t j = primero + 1; j <= ultimo; ++j) {
    const TPuntVol &p = Puntos[j], &q = Puntos[previo];
    const bool es_ultimo = j == ultimo;
    // Points within both 10 seconds and 50 units of distance of the last one used are passed over,
    // which damps altitude noise. The last point is always used, so the end of the range is not
    // lost.
    if (!es_ultimo && (p.Hora - q.Hora).segundos <= 10 &&
        static_cast<double>(p.Distancia_Inicio) - q.Distancia_Inicio <= 50)
      continue;
    double d = static_cast<double>(p.Altitud()) - q.Altitud();
    // Descent is measured as the climb of the profile turned upside down.
    if (!subiendo) d = -d;
    previo = j;
    if (d > -umbral) parcial += d;
    if (d < 0)
      caida += -d;
    else
      caida = 0;
    // A climb ends at a big drop, at a run of small ones adding up to more than the threshold, or
    // at the end. With threshold 5, steps of +4, +4 and -6 close a climb of 8, which is counted; a
    // climb of 5 or less is discarded.
    if (d < -umbral || caida > umbral || es_ultimo) {
      if (parcial > umbral) total += parcial;
      parcial = 0;
    }
  }
  return total;
}

double TVolGPS::Superficie() {
  const int32_t n = Puntos.Numero();
  if (n < 3) return 0;
  TProyeccion local;
  const bool propia = !Proyeccion.Esta_Vacia();
  // Without a projection of its own, the track is laid out on a temporary one set on the meridian
  // of its first point.
  if (!propia) local.Crea_TM_Meridiano(Puntos[0].Posicion.x);
  std::vector<vector2D> xy(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (propia) {
      xy[i] = vector2D(Puntos[i].Plano.x, Puntos[i].Plano.y);
    } else if (!local.Coord_a_XY(Puntos[i].Posicion, xy[i], -1)) {
      xy[i] = vector2D(0, 0);
    }
  }
  double s = 0;
  for (int32_t i = 0; i < n; ++i) {
    // At i = 0 the side runs from the last point to the first, which closes the outline.
    const vector2D& a = xy[i == 0 ? n - 1 : i - 1];
    const vector2D& b = xy[i];
    // Each side adds the signed trapezoid between it and the x axis. A clockwise outline gives a
    // positive sum and an anticlockwise one a negative sum, so opposite loops cancel out.
    s += (b.x - a.x) * (b.y + a.y) / 2;
  }
  return s;
}

void TVolGPS::Puntos_Aberrantes(VectorO<int>& lista) {
  lista.Vacia();
  const int32_t n = Puntos.Numero();
  if (n == 0) return;
  TTemps primera = Puntos[0].Hora, ultima = Puntos[0].Hora;
  // The extremes are searched for because the points need not be in time order.
  for (int32_t i = 1; i < n; ++i) {
    if (Puntos[i].Hora < primera) primera = Puntos[i].Hora;
    if (Puntos[i].Hora > ultima) ultima = Puntos[i].Hora;
  }
  // The span is 1780 days. Only a longer one makes dates before 1985 suspect, so a track that is
  // old throughout is not listed here.
  if ((ultima - primera).segundos > 153792000.0) {
    const TTemps limite(1985, 1, 1, 1, 1, 1);
    for (int32_t i = 0; i < n; ++i)
      if (Puntos[i].Hora < limite) lista.Inserta_Ordenado(i);
  }
  for (int32_t i = 0; i < n; ++i) {
    double d_antes = 0, v_antes = 0, d_despues = 0, v_despues = 0;
    if (i > 0) {
      d_antes = static_cast<double>(Puntos[i].Distancia_Inicio) - Puntos[i - 1].Distancia_Inicio;
      double t = (Puntos[i].Hora - Puntos[i - 1].Hora).segundos;
      // The lower limits on time prevent division by zero or a negative time: with equal times,
      // 300 units count as a speed of 300 before the point and 3000 after it.
      if (t < 1) t = 1;
      v_antes = d_antes / t;
    }
    if (i + 1 < n) {
      d_despues = static_cast<double>(Puntos[i + 1].Distancia_Inicio) - Puntos[i].Distancia_Inicio;
      double t = (Puntos[i + 1].Hora - Puntos[i].Hora).segundos;
      if (t < 0.1) t = 0.1;
      v_despues = d_despues / t;
    }
    // An inner point must stand out on both sides, since a mere gap shows on one side only. The
    // first point has no predecessor and is judged by the step after it; the last has zeros after
    // it and is never listed here.
    const bool aberrante = (i == 0 && (v_despues > 55.555555555555557 || d_despues > 500000)) ||
                           (v_antes > 400 && v_despues > 400) || (d_antes > 500000 && d_despues > 500000);
    if (aberrante) lista.Inserta_Ordenado(i);
  }
}
