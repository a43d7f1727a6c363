/*
 * Keeps a set of map elements and a second list of those flagged visible, and answers several
 * queries by asking the maps in turn. Anyade_Mapa makes the set the map's parent and refreshes the
 * draw list. Code that changes a map's visible flag afterwards must call Rehace_Lista_Dibujo
 * itself, as nothing here watches the flags.
 */
#include "maps/raster/TCjtoCharts.h"

#include "geodesy/TRectCoord.h"
#include "graphics/TElementoGrafica.h"

TCjtoCharts::TCjtoCharts() : TElementoGPS(ELEMENTO_CJTO_MAPAS) {}

void TCjtoCharts::Anyade_Mapa(TElementoGPS* mapa) {
  mapa->Padre = this;
  Mapas.Anyade(mapa);
  Rehace_Lista_Dibujo();
}

void TCjtoCharts::Rehace_Lista_Dibujo() {
  Lista_Dibujo.Vacia(false);
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TElementoGPS* m = Mapas.Puntero(i); m && (m->Flags & FLAG_ELEM_VISIBLE)) Lista_Dibujo.Anyade(m);
}

TElementoGPS* TCjtoCharts::Busca_Mapa(TElementoGPS* elemento) {
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (Mapas.Puntero(i) == elemento) return elemento;
  // Direct members were tried first, so a map in the set wins over an earlier map that contains
  // it.
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TElementoGPS* m = Mapas.Puntero(i); m && m->Contiene(elemento)) return m;
  return nullptr;
}

bool TCjtoCharts::Coords_a_Geocode(const TPuntoCoord&, TGeoCode&) { return false; }

double TCjtoCharts::Metros_Pixel_Ultimo_Mapa() const { return Mapas.Numero() ? Resolucion_Ultimo : 1.0; }

void TCjtoCharts::Vacia() {
  // The draw list goes first, so it does not keep pointers to maps that Mapas has dropped.
  Lista_Dibujo.Vacia(false);
  Mapas.Vacia();
}

int TCjtoCharts::Contiene(TElementoGPS* elemento) { return elemento && Busca_Mapa(elemento) ? 1 : 0; }

int TCjtoCharts::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  int n = 0;
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TElementoGPS* m = Mapas.Puntero(i)) n += m->Anyade_a_Rectangulo(rect, peticion);
  return n;
}

void TCjtoCharts::Cambia_Datum(int desde, int hasta) {
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TElementoGPS* m = Mapas.Puntero(i)) m->Cambia_Datum(desde, hasta);
}

int TCjtoCharts::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) {
  // Any other field returns 0 and leaves valor as it was.
  if (campo != 824 && campo != 838) return 0;
  valor.valor = 0;
  valor.texto = "0 Kb";
  return 1;
}
