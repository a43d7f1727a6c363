// Operations on a whole track: names for downloaded and new tracks, breaks
// and splitting, filling the gaps of a download and the GPS-time fix.
#include <atomic>
#include <cmath>
#include <cstdint>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Listas_Documentos.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "tracks/TVolGPS.h"

namespace {

// Compared strictly and without sign: a gap of exactly 600 s keeps the piece whole, while a clock
// that jumps back 601 s breaks it.
constexpr double kCorteSegundos = 600;
const char* const kRegistroVivo = "ACTIVE LOG";

// The count sits in a function-local static, so it is built on first use and shared by all tracks
// until Reinicia_Contador_Descargas sets it back to 0.
std::atomic<int32_t>& Contador_Descargas() {
  static std::atomic<int32_t> contador{0};
  return contador;
}

// Reads one setting through a lambda without captures, or gives the default while no configuration
// exists.
int Entero_Config(int defecto, int (*lee)(TConfig&)) { return Config_Global ? lee(*Config_Global) : defecto; }

// Point i starts a new piece more than 600 s away from point i - 1 (either way).
bool Es_Corte(VectorQ<TPuntVol>& puntos, int32_t i) {
  const TPuntVol& p = puntos[i];
  // A point marked as joined to the one before never starts a piece, however long the pause. The
  // caller must pass i >= 1, since the next line reads i - 1.
  if (p.Unido) return false;
  return std::fabs((p.Hora - puntos[i - 1].Hora).segundos) > kCorteSegundos;
}

}  // namespace

// Walks the table from the newest change to the oldest and takes the first one already reached, so
// the rows must stay in descending order. May 2016 fails the 2017 row and matches 2015, giving 17;
// June 2012 misses July 2012 and falls to 2009, giving 15. Dates before 2006 get 13.
int32_t Segundos_GPS_UTC(const TTemps& hora) {
  struct Salto {
    int anyo, mes;
    int32_t segundos;
  };
  static const Salto tabla[] = {{2017, 1, 18}, {2015, 7, 17}, {2012, 7, 16}, {2009, 1, 15}, {2006, 1, 14}};
  for (const Salto& s : tabla)
    if (hora.anyo > s.anyo || (hora.anyo == s.anyo && hora.mes >= s.mes)) return s.segundos;
  return 13;
}

void Reinicia_Contador_Descargas() { Contador_Descargas().store(0); }

void TVolGPS::Nombre_Descarga(bool usa_nombre_dispositivo, const DString* sufijo) {
  const TTempsUTC inicio = Hora_Inicio();
  DString fecha, hora;
  inicio.Texto_Fecha(fecha);
  TTempsLocal(inicio, TDifTemps(Segundos_Zona_Horaria)).Texto_Hora(hora);
  // One atomic step takes the number, so two downloads running at once can't share it. The first
  // after a reset is 1.
  const int32_t numero = Contador_Descargas().fetch_add(1) + 1;
  DString nombre;
  Formatea_Seguro(nombre, Idioma_Vuelos.Texto(34).Cadena(), "Track %d %s %s", numero, hora.Cadena(),
                  fecha.Cadena());
  const bool otro_dispositivo = usa_nombre_dispositivo && Nombre_Dispositivo.Compara(kRegistroVivo) != 0;
  if (otro_dispositivo && !Nombre_Dispositivo.Es_Vacia()) {
    nombre += " ";
    nombre += Nombre_Dispositivo;
  }
  Ruta += " ";
  Ruta += nombre;
  const int modo = Entero_Config(3, [](TConfig& c) { return static_cast<int>(c.Tracks_Default_Naming_Track.Valor()); });
  if (modo == 2) Nombre_IGC_Corto(Ruta, numero);
  if (modo == 3) Nombre_IGC_Largo(Ruta, numero);
  // A usable device name replaces all that was built in Ruta so far, including the result of the
  // naming modes. Only the suffix and the extension are still added, so this must stay after the
  // modes and before them.
  if (otro_dispositivo && !Nombre_Dispositivo.Es_Vacia()) Ruta = Nombre_Dispositivo;
  if (sufijo && !sufijo->Es_Vacia()) {
    Ruta += "-";
    Ruta += *sufijo;
  }
  // A track that carries its IGC source text gets .IGC whatever the configured format; otherwise a
  // format other than 1 or 2 adds no extension.
  if (!Texto_IGC_Fuente.Es_Vacia()) {
    Ruta += ".IGC";
  } else {
    const int formato = Entero_Config(2, [](TConfig& c) { return static_cast<int>(c.Tracks_Default_Track_Format.Valor()); });
    if (formato == 1) Ruta += ".TRK";
    if (formato == 2) Ruta += ".IGC";
  }
  Flags |= FLAG_ELEM_NUEVO;
}

int TVolGPS::Nombre_Nuevo_Editado() {
  const DString carpeta = Config_Global ? Config_Global->Directorios_Vuelos.Valor() : DString(".");
  const int hecho = Nombre_Fichero_Unico_En(carpeta, "NewTrackEditing", ".trk");
  Flags |= FLAG_ELEM_NUEVO;
  return hecho;
}

// Scans the same range as mode 0 of Divide_En_Tracks, so a true result means that the division
// gives at least two pieces. Change both loops together.
bool TVolGPS::Tiene_Cortes() {
  TThreadBlockElem guarda(this, false);
  const int32_t n = Puntos.Numero();
  for (int32_t i = 1; i < n - 2; ++i)
    if (Es_Corte(Puntos, i)) return true;
  return false;
}

// Mode 0 cuts at the breaks, mode 1 into runs of por_track points; other modes add nothing. The
// pieces are new tracks appended to lista, and this track keeps its points.
void TVolGPS::Divide_En_Tracks(int modo, TVecVuelos& lista, int32_t por_track) {
  // Shared: a live recording cannot append while the pieces are copied.
  TThreadBlockElem guarda(this, false);
  const int32_t n = Puntos.Numero();
  auto pieza = [&](int32_t primero, int32_t ultimo, bool color_nuevo) {
    TVolGPS* t = new TVolGPS();
    // Saved before Copia so that the piece can get back the colour it was constructed with,
    // whatever the copy does to it.
    const TColorIG propio = t->Color;
    t->Copia(*this, primero, ultimo);
    if (color_nuevo)
      t->Asigna_Color_Nuevo();
    else
      t->Color = propio;
    lista.Anyade(t);
  };
  if (modo == 0) {
    if (n == 0) return;
    int32_t inicio = 0;
    for (int32_t i = 1; i < n - 2; ++i)
      if (Es_Corte(Puntos, i)) {
        pieza(inicio, i - 1, true);
        inicio = i;
      }
    // The rest after the last break, or the whole track when there was none; it keeps the
    // constructor's colour.
    pieza(inicio, n - 1, false);
  } else if (modo == 1) {
    if (por_track < 250 || por_track > n) return;
    // Neighbouring pieces share their boundary point, so the drawn line has no gap and each piece
    // advances one point less than it holds. With n = 1000 and por_track = 250 the step is 249 and
    // the pieces are 0-249, 249-498, 498-747, 747-996 and 996-999.
    const int32_t paso = por_track - 1;
    const int32_t piezas = (n - 1) / paso + 1;
    for (int32_t c = 0; c < piezas; ++c) {
      const int32_t desde = c * paso;
      // When the count ends on a boundary the formula asks one piece more,
      // holding only the previous piece's last point: it is not made.
      if (c > 0 && desde >= n - 1) break;
      const int32_t hasta = (c + 1) * paso < n - 1 ? (c + 1) * paso : n - 1;
      pieza(desde, hasta, true);
    }
  }
}

namespace {

// The valid points (flag bit `bit` set) fill the others: before the first
// and after the last by copy, between two of them linearly.
template <class Pon>
void Rellena(VectorQ<TPuntVol>& puntos, uint32_t bit, Pon pon) {
  const int32_t n = puntos.Numero();
  // Index of the last valid point seen, -1 before the first. If none turns up, the track is left
  // as it was.
  int32_t anterior = -1;
  for (int32_t k = 0; k < n; ++k) {
    if (!(puntos[k].Validez & bit)) continue;
    if (anterior < 0)
      for (int32_t i = 0; i < k; ++i) pon(puntos[i], puntos[k], puntos[k], 0.0);
    else
      for (int32_t i = anterior + 1; i < k; ++i)
        pon(puntos[i], puntos[anterior], puntos[k], static_cast<double>(i - anterior) / (k - anterior));
    anterior = k;
  }
  if (anterior >= 0)
    for (int32_t i = anterior + 1; i < n; ++i) pon(puntos[i], puntos[anterior], puntos[anterior], 0.0);
}

}  // namespace

void TVolGPS::Completa_Huecos() {
  {
    TThreadBlockElem guarda(this, true);
    const int datum = Indice_Datum_Configurado();
    auto grados = [datum](const TPuntoCoord& p) {
      TPuntoGrados g(p.x, p.y);
      DString error;
      Transforma_Grados_Datum(g, 0, datum, error);
      return g;
    };
    Rellena(Puntos, 1u, [&](TPuntVol& p, const TPuntVol& a, const TPuntVol& b, double s) {
      // Between two valid points the fraction is above 0, so 0 means an end of the track: the
      // position is copied exactly, without a trip through the datum conversion.
      if (s == 0) {
        p.Posicion = a.Posicion;
        return;
      }
      // The straight line is drawn in degrees of the configured datum, then the result goes back
      // to datum 0, in which positions are held here.
      const TPuntoGrados ga = grados(a.Posicion), gb = grados(b.Posicion);
      TPuntoGrados g(ga.x + s * (gb.x - ga.x), ga.y + s * (gb.y - ga.y));
      DString error;
      Transforma_Grados_Datum(g, datum, 0, error);
      p.Posicion = TPuntoCoord(g.x, g.y,
                               static_cast<float>(a.Posicion.altitud + s * (b.Posicion.altitud - a.Posicion.altitud)));
    });
    Rellena(Puntos, 2u, [](TPuntVol& p, const TPuntVol& a, const TPuntVol& b, double s) {
      p.Altitud_GPS = static_cast<float>(a.Altitud() + s * (b.Altitud() - a.Altitud()));
    });
  }
  Marca_Modificado();
}

void TVolGPS::Corrige_Segundos_GPS() {
  {
    TThreadBlockElem guarda(this, true);
    const int32_t n = Puntos.Numero();
    // The offset is looked up for each point's own time, so a track that spans a change gets both
    // values. Nothing records that the fix was made: a second call subtracts again.
    for (int32_t i = 0; i < n; ++i) Puntos[i].Hora -= Segundos_GPS_UTC(Puntos[i].Hora);
  }
  Marca_Modificado();
}
