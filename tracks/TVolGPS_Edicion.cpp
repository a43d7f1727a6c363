// Editing a track: the element operations (datum change, extent, point
// insertion, context menu), copying, cleaning aberrant points, times for a
// constant speed, reversing, cutting the start or the end and trimming the
// ground parts of a flight. Every change of points ends with the modified
// mark, the stale flag and a recalculation.
#include <cmath>
#include <vector>

#include "base/core/VectorO.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

// Altitudes above this are impossible and lose their value.
constexpr float kAltitudImposible = 10000.0f;
// Lies far below any real altitude, so small negative altitudes keep their meaning.
constexpr float kSinAltitud = -9000.0f;

}  // namespace

// Ends every edit of points: modified, stale, recalculated.
static void Fin_Edicion(TVolGPS& t) {
  // The flag has to be set before Recalculate. Methods that also set the signature state repeat
  // these steps themselves, with that state set before the recalculation.
  t.Marca_Modificado();
  t.Estadisticas_Pendientes = 1;
  t.Recalculate();
}

void TVolGPS::Cambia_Datum(int desde, int hasta) {
  ++Version_Puntos;  // the drawing index is built again
  for (int i = 0; i < Puntos.Numero(); ++i)
    if (Puntos.Existe(i)) Puntos[i].Cambia_Datum(desde, hasta);
  Fin_Edicion(*this);
}

int TVolGPS::Anyade_a_Rectangulo(TRectCoord& rect, int) {
  // With points, the rectangle grows by their extent. Without any, the stored area is used if it
  // is valid; otherwise the result is 0 and rect stays as it was.
  Recalculate();
  if (Puntos.Numero() > 0) return Anyade_Rango_a_Rectangulo(rect, 0, Puntos.Numero() - 1) ? 1 : 0;
  if (!Area.valido) return 0;
  rect.Anyade_Rect(Area);
  return 1;
}

int32_t TVolGPS::Inserta_Punto(const TPuntVol& punto, int32_t posicion, bool actualiza) {
  // The track keeps its own copy, projected before it joins the list. A position below 0 or beyond
  // the end appends the point. With actualiza false the area and the modified mark are left to the
  // caller, which suits adding many points in a row.
  TPuntVol* p = new TPuntVol(punto);
  Proyecta_Punto(*p);
  const int32_t n = Puntos.Numero();
  const int32_t k = Puntos.Anyade(p, posicion < 0 || posicion > n ? -1 : posicion);
  Con_Area = 1;
  if (actualiza) {
    // The stored area holds the earlier points already: extending it by the
    // new one gives the rebuilt area without walking every point.
    if (Area.valido)
      Area.Anyade_Punto(p->Posicion);
    else
      Calcula_Area();
    Marca_Modificado();
  }
  return k;
}

int TVolGPS::Inserta_Punto(const TPuntoCoord& posicion, int64_t& indice, TElementoGPS*, DString&) {
  const int32_t n = Puntos.Numero();
  // The new point goes after indice, which is first limited to -1 up to the last point; -1 inserts
  // at the front. On return indice is the new point: with 5 points and indice 2 it is inserted at
  // 3 and indice becomes 3. The result is 0 when the new point is the first one.
  if (n == 0) indice = -1;
  if (indice < -1) indice = -1;
  if (indice > n - 1) indice = n - 1;
  const int64_t dado = indice;
  TPuntVol p;
  p.Posicion = posicion;
  {
    TThreadBlockElem guarda(this, true);
    Inserta_Punto(p, static_cast<int32_t>(indice + 1), true);
  }
  ++indice;
  Marca_Modificado();
  return (indice <= 0 || dado == n) ? 0 : 1;
}

int TVolGPS::Comandos_Menu(TVectorComandas& lista, int primero, int segundo, int64_t indice) {
  lista.Anyade_Comando(Command_Vuelos_Propiedades, true);
  lista.Anyade_Comando(Command_Vuelos_Cierra);
  lista.Anyade_Comando(Command_Vuelos_Borra_Fichero);
  if (segundo) lista.Anyade_Comando(Command_Vuelos_Cierra_Otros);
  lista.Anyade_Comando(Command_Vuelos_Renombra);
  lista.Anyade_Comando(Command_Vuelos_Guarda_Como);
  // An index outside the track simply leaves out the linked files. Files of the point itself come
  // first; only if it has no list are those of its segment used, found at the segment's first
  // point.
  if (indice >= 0 && indice < Puntos.Numero()) {
    const TPuntVol& p = Puntos[static_cast<int32_t>(indice)];
    TListaFitxCont* ficheros = p.Ficheros;
    if (!ficheros) {
      const TDatosTramoTrack* d = Puntos[Inicio_Tramo(static_cast<int32_t>(indice))].Datos_Tramo;
      if (d) ficheros = d->Ficheros;
    }
    if (ficheros && ficheros->Numero() > 0) {
      const DString titulo = Idioma_GPS.Texto(137);
      // A single file becomes a direct entry with its name. Several go into a submenu, where each
      // entry also carries the full path that tells it apart.
      if (ficheros->Numero() == 1) {
        DString texto = titulo;
        texto += ": ";
        texto += ::Nombre_Fichero(ficheros->Fichero_De_Tipo(5)).Cadena();
        lista.Anyade_Comando(Command_Popup_Abre_Ficheros_Enlazados, false, texto.Cadena());
      } else {
        auto* sub = new TVectorComandas();
        for (int i = 0; i < ficheros->Numero(); ++i) {
          const TFitxCont* f = ficheros->Puntero(i);
          if (!f) continue;
          sub->Anyade_Comando(Command_Popup_Abre_Ficheros_Enlazados, false, ::Nombre_Fichero(f->Ruta).Cadena(),
                              f->Ruta.Cadena());
        }
        lista.Anyade_Submenu(titulo.Cadena(), sub);
      }
    }
  }
  for (int32_t c : {kComandoSeparador, Command_Vuelos_Grafica}) lista.Anyade_Comando(c);
  lista.Anyade_Comando(segundo ? 123 : 761);
  for (int32_t c : {kComandoSeparador, kComandoSeparador, Command_Vuelos_Edita, kComandoSeparador})
    lista.Anyade_Comando(c);
  auto* abrir = new TVectorComandas();
  abrir->Anyade_Comando(Command_Vuelos_Envia_GPS);
  lista.Anyade_Submenu(Idioma_GPS.Texto(96).Cadena(), abrir);
  // The segment commands are offered only when both primero and segundo are zero.
  if (!primero && !segundo) {
    auto* editar = new TVectorComandas();
    for (int32_t c : {Command_Vuelos_Tramo, Command_Vuelos_Divide_Tramo, Command_Vuelos_Borra_Tramo,
                      Command_Vuelos_Guarda_Tramo, kComandoSeparador})
      editar->Anyade_Comando(c);
    lista.Anyade_Submenu(Idioma_Vuelos.Texto(216).Cadena(), editar);
  }
  lista.Anyade_Comando(kComandoSeparador);
  auto* datos = new TVectorComandas();
  // With segundo set this command is already in the main menu, so it is added here only in the
  // other case and appears once.
  if (!segundo) datos->Anyade_Comando(Command_Vuelos_Cierra_Otros);
  for (int32_t c : {Command_Vuelos_Corta_A_Vuelo, Command_Vuelos_Reduce, Command_Vuelos_Limpia,
                    Command_Vuelos_Simplifica, Command_Vuelos_Invierte})
    datos->Anyade_Comando(c);
  lista.Anyade_Submenu(Idioma_Menu.Texto(150).Cadena(), datos);
  if (!En_Vivo[0]) lista.Anyade_Comando(Command_Rutas_Sigue);
  return 1;
}

void TVolGPS::Copia(TVolGPS& o, int32_t primero, int32_t ultimo) {
  // o must be a different track, because this one is emptied before anything is read from o.
  ++Version_Puntos;  // the drawing index is built again
  {
    TThreadBlockElem guarda(this, true);
    Puntos.Vacia();
  }
  Copia_Datos(o);
  const int32_t n = o.Puntos.Numero();
  if (n > 0) {
    // Both ends are limited to the points of o: with 10 points, 3 to 50 copies 3 to 9. If the
    // first end lies after the last, no point is copied. Each point is a new object, so later
    // edits do not touch o.
    const int32_t a = primero < n - 1 ? (primero > 0 ? primero : 0) : n - 1;
    const int32_t b = (ultimo > 0 ? ultimo : 0) < n - 1 ? (ultimo > 0 ? ultimo : 0) : n - 1;
    TThreadBlockElem guarda(this, true);
    for (int32_t i = a; i <= b; ++i) Puntos.Anyade(new TPuntVol(o.Puntos[i]));
  }
  Pon_Estado_Firma(2);
  Fin_Edicion(*this);
}

void TVolGPS::Copia_Datos(const TVolGPS& o) {
  // Copies the values of the whole track but neither its points nor the calculated statistics,
  // which Copia has rebuilt afterwards. A new field of the track must be added here too, or copies
  // will lose it.
  Ruta = o.Ruta;
  Nombre_Corto = o.Nombre_Corto;
  Piloto = o.Piloto;
  Nombre_Alternativo = o.Nombre_Alternativo;
  Nombre_Icono_3D = o.Nombre_Icono_3D;
  Despegue = o.Despegue;
  Aterrizaje = o.Aterrizaje;
  Copiloto = o.Copiloto;
  Descripcion = o.Descripcion;
  Id_Logger = o.Id_Logger;
  Texto_Logger = o.Texto_Logger;
  Extra_Registro_A = o.Extra_Registro_A;
  Sensor_Presion = o.Sensor_Presion;
  Tipo_Planeador = o.Tipo_Planeador;
  Id_Planeador = o.Id_Planeador;
  Id_Competicion = o.Id_Competicion;
  Clase_Competicion = o.Clase_Competicion;
  Nombre_Polar = o.Nombre_Polar;
  Registro_A = o.Registro_A;
  Texto_IGC_Fuente = o.Texto_IGC_Fuente;
  Color = o.Color;
  Ancho_Linea = o.Ancho_Linea;
  Ancho_Linea_Metros = o.Ancho_Linea_Metros;
  Valor_Seleccionado = o.Valor_Seleccionado;
  Diferencia = o.Diferencia;
  Diferencia_Propia = o.Diferencia_Propia;
  Hora_Inicio_Guardada = o.Hora_Inicio_Guardada;
  Horas_Editables = o.Horas_Editables;
  Con_Area = o.Con_Area;
  Tiene_Altitud_GPS = o.Tiene_Altitud_GPS;
  Tiene_Altitud_Presion = o.Tiene_Altitud_Presion;
  Ascenso_Max_Guardado = o.Ascenso_Max_Guardado;
  Descenso_Max_Guardado = o.Descenso_Max_Guardado;
  Altitud_Min_Guardada = o.Altitud_Min_Guardada;
  Altitud_Max_Guardada = o.Altitud_Max_Guardada;
  Distancia_Recta_Guardada = o.Distancia_Recta_Guardada;
  Reales_Guardados[2] = o.Reales_Guardados[2];
  Distancias_Propias = o.Distancias_Propias;
  Entero_Guardado = o.Entero_Guardado;
  Entero_132 = o.Entero_132;
  Linea_E = o.Linea_E;
  Hora_Guardada = o.Hora_Guardada;
  Diferencia_Guardada = o.Diferencia_Guardada;
  Piloto_2 = o.Piloto_2;
  Nombre_Icono = o.Nombre_Icono;
  Texto_Reservado = o.Texto_Reservado;
  Email = o.Email;
  Id_Usuario = o.Id_Usuario;
  for (int k = 0; k < 6; ++k) Textos_IGC[k] = o.Textos_IGC[k];
  Masa = o.Masa;
  Coeficiente_Aire = o.Coeficiente_Aire;
  Campos_Extra = o.Campos_Extra;
  Area = o.Area;
}

void TVolGPS::Limpia_Puntos_Aberrantes() {
  // The statistics are brought up to date before the points are judged.
  Recalculate();
  VectorO<int> aberrantes;
  Puntos_Aberrantes(aberrantes);
  {
    TThreadBlockElem guarda(this, true);
    // Deleting from the back keeps the remaining indices right, provided the list is in ascending
    // order: removing 7 first leaves point 3 where it was.
    for (int k = aberrantes.Numero() - 1; k >= 0; --k) Puntos.Borra_Elem(aberrantes[k]);
    // -1 is a valid altitude: an impossible one becomes "no value".
    for (int i = 0; i < Puntos.Numero(); ++i) {
      TPuntVol& p = Puntos[i];
      // The three altitudes are tested separately, so one bad reading does not cost the others.
      // Exactly 10000 is still kept.
      if (p.Altitud_GPS > kAltitudImposible) p.Altitud_GPS = kSinAltitud;
      if (p.Altitud_Presion > kAltitudImposible) p.Altitud_Presion = kSinAltitud;
      if (p.Posicion.altitud > kAltitudImposible) p.Posicion.altitud = kSinAltitud;
    }
  }
  Marca_Modificado();
  Pon_Estado_Firma(1);  // the security state after an edit
  Estadisticas_Pendientes = 1;
  Recalculate();
}

void TVolGPS::Pon_Horas_Velocidad(const TTemps& inicio, double velocidad) {
  // The signature is removed first, even if the speed is 0 or less and the times then stay as they
  // were.
  Borra_Firma();
  const int32_t n = Puntos.Numero();
  if (n > 0 && velocidad > 0) {
    Puntos[0].Hora = TTempsUTC(inicio);
    for (int32_t i = 1; i < n; ++i) {
      TTempsUTC t = Puntos[i - 1].Hora;
      // Each time is the previous one plus distance over speed: 100 m at 10 m/s adds 10 s. Point 0
      // has to be set first, as the later times build on it.
      t += Puntos[i - 1].Posicion.Distancia(Puntos[i].Posicion, 1) / velocidad;
      Puntos[i].Hora = t;
    }
  }
  Fin_Edicion(*this);
}

void TVolGPS::Invierte() {
  ++Version_Puntos;  // the drawing index is built again
  const int32_t n = Puntos.Numero();
  if (n < 2) return;
  {
    TThreadBlockElem guarda(this, true);
    std::vector<double> pasos(static_cast<size_t>(n - 1));
    // The time steps are saved before the points change places, so that time can still run forward
    // after the reversal.
    for (int32_t i = 0; i + 1 < n; ++i) pasos[i] = (Puntos[i + 1].Hora - Puntos[i].Hora).segundos;
    const TTempsUTC primera = Puntos[0].Hora;
    // The first segment needs data of its own to move, so point 0 gets them here, in the track's
    // colour, if it has none.
    if (!Puntos[0].Datos_Tramo) Puntos[0].Crea_Datos_Tramo().Color = Color.Valor();
    // Each segment start moves to the other end of its segment.
    int32_t fin = n - 1;
    // fin is the last point of the segment being searched. With 7 points and segments starting at
    // 0 and 4, the data of 4 move to 6 and those of 0 to 3; after the reversal these are points 0
    // and 3, again the segment starts. The old pointer is cleared so that only one point holds the
    // data. A segment of one point stays as it is.
    for (int32_t k = n - 1; k >= 0; --k) {
      TPuntVol& p = Puntos[k];
      if (!p.Datos_Tramo) continue;
      if (k < fin) {
        TPuntVol& q = Puntos[fin];
        delete q.Datos_Tramo;
        q.Datos_Tramo = p.Datos_Tramo;
        q.Unido = 0;
        p.Datos_Tramo = nullptr;
        p.Unido = 1;
      }
      fin = k - 1;
    }
    Puntos.Invierte();
    Puntos[0].Hora = primera;
    // The saved steps are used in mirrored order from the old start time: times 0, 10, 40 have
    // steps 10 and 30 and become 0, 30, 40.
    for (int32_t i = 1; i < n; ++i) {
      TTempsUTC t = Puntos[i - 1].Hora;
      t += pasos[static_cast<size_t>(n - 1 - i)];
      Puntos[i].Hora = t;
    }
    Puntos[0].Unido = 1;
  }
  Fin_Edicion(*this);
}

void TVolGPS::Borra_Primeros(int32_t k) {
  {
    TThreadBlockElem guarda(this, true);
    // A k beyond the end deletes every point, and 0 or less deletes none. Going from the back
    // keeps the lower indices valid.
    if (k > Puntos.Numero()) k = Puntos.Numero();
    for (int32_t i = k - 1; i >= 0; --i) Puntos.Borra_Elem(i);
  }
  Marca_Modificado();
  Pon_Estado_Firma(1);  // the security state after an edit
  Estadisticas_Pendientes = 1;
  Recalculate();
}

void TVolGPS::Borra_Desde(int32_t k) {
  {
    TThreadBlockElem guarda(this, true);
    // Point k itself is deleted too. A negative k empties the track, and a k beyond the end
    // removes nothing.
    if (k < 0) k = 0;
    for (int32_t i = Puntos.Numero() - 1; i >= k; --i) Puntos.Borra_Elem(i);
  }
  Marca_Modificado();
  Pon_Estado_Firma(1);  // the security state after an edit
  Estadisticas_Pendientes = 1;
  Recalculate();
}

namespace {

// A growing box of points: its larger horizontal extent in metres and its
// altitude range.
class TCaja {
 public:
  void Anyade(const TPuntVol& p) {
    rect_.Anyade_Punto(p.Posicion);
    const float h = p.Altitud();
    // hay_ makes the first point set both limits; otherwise the initial 0 would count as an
    // altitude.
    if (!hay_ || h < bajo_) bajo_ = h;
    if (!hay_ || h > alto_) alto_ = h;
    hay_ = true;
  }
  // Both limits must hold: at most 150 m on the longer side and at most 30 between lowest and
  // highest.
  bool Dentro() const {
    const double a = rect_.Retorna_Ancho_Metros(), b = rect_.Retorna_Alto_Metros();
    return (a > b ? a : b) <= 150 && alto_ - bajo_ <= 30;
  }

 private:
  TRectCoord rect_;
  float bajo_ = 0, alto_ = 0;
  bool hay_ = false;
};

}  // namespace

bool TVolGPS::Recorta_Suelo(bool prueba) {
  // With prueba true nothing is cut and the result tells whether there is something to cut.
  // Without it the ends are cut and the result is false in every case, so it says nothing about
  // success.
  ++Version_Puntos;  // the drawing index is built again
  Recalculate();
  if (!(Tiene_Altitudes() || Con_Area) || Puntos.Numero() <= 3) return false;
  auto en_movimiento = [&](int32_t i) {
    // The speed limit is 5 km/h in m/s. A fast climb or sink counts as moving too, even with
    // little speed over the ground.
    return Velocidad_Punto(i, 1) > 1.3888889 || std::fabs(Ascenso_En_Punto(i)) > 2.0;
  };
  int32_t n = Puntos.Numero();
  // Start: the first point that leaves the box of the points from 3 on.
  int32_t i = n;
  {
    TCaja caja;
    for (int32_t k = 3; k < n; ++k) {
      caja.Anyade(Puntos[k]);
      if (!caja.Dentro()) {
        i = k;
        break;
      }
    }
  }
  // A track that never leaves its box lay on the ground all along: it is
  // kept whole (cutting up to the end would delete every point).
  if (i == n) return false;
  while (i > 0 && en_movimiento(i)) --i;
  // i has been moved back to the last point at rest before the departure, and that point is kept.
  // If the box is left at 40 and movement began after 30, points 0 to 29 go.
  if (prueba) {
    if (i > 0) return true;
  } else {
    Borra_Primeros(i);
  }
  // The start may just have been cut, so the count is read again before searching from the end.
  n = Puntos.Numero();
  int32_t j = 0;
  {
    TCaja caja;
    for (int32_t k = n - 1; k >= 1; --k) {
      caja.Anyade(Puntos[k]);
      if (!caja.Dentro()) {
        j = k;
        break;
      }
    }
  }
  // The box was not left when going backwards, so there is no ground part to cut at the end.
  if (j == 0) return false;
  while (j < n && en_movimiento(j)) ++j;
  // j is now the first point at rest after the landing, and Borra_Desde removes it and the rest.
  // The test reports a cut only if at least three points would go: with 500 points, j has to be
  // 497 or less.
  if (prueba) return j < n - 2;
  Borra_Desde(j);
  return false;
}
