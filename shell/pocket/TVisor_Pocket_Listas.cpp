// The rows of the list forms and the open and reorder actions of the maps
// manager's rows.
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ajustes/TConfig.h"
#include "elements/TBalizas.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "terrain/TRelieve.h"

namespace {

// Maps of the index read from a plain local file (0), or from any other
// source: remote, or through a library (1).
int Origen_Mapa(TMapa& mapa) {
  return mapa.Tipo_Remoto() != 0 || Lista_PlugIns.Existe_PlugIn_Calibracion(mapa.Ruta) ? 1 : 0;
}

// Appends the non-null entries in their own order. The loaded mark is written on the element
// itself, and Abre_Entrada_Lista later reads it to choose between opening and closing.
template <class Lista>
void Anyade_Cargados(const Lista& lista, VectorP<TElementoGPS>& salida) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (TElementoGPS* e = lista.Puntero(i)) {
      e->Flags |= FLAG_ELEM_CARGADO;
      salida.Anyade(e);
    }
}

}  // namespace

// Appends to whatever the caller's list already holds. For type 0 the loaded maps come first, in
// drawing order, which lets Mueve_Entrada_Lista use row numbers as positions in Lista_Dibujo.
void TVisor_LurmaGPSPocket::Elementos_Lista(int tipo, VectorP<TElementoGPS>& lista) {
  if (!Datos) return;
  switch (tipo) {
    case 0: {
      TCjtoCharts& cjto = Datos->Cjto_Mapas;
      Anyade_Cargados(cjto.Lista_Dibujo, lista);
      TIndiceMapas* indice = Datos->Indice_Mapas.get();
      if (!indice) return;
      TPuntoCoord centro;
      const bool hay_centro = Coordenadas_Centro(centro);
      // Held until the case returns, so the index's elements stay locked while their flags change
      // and their pointers are copied.
      std::lock_guard<std::recursive_mutex> bloqueo(indice->Bloqueo());
      VectorP<TMapa> mapas(10, 100, false);
      indice->Mapas_En_Punto(centro, mapas, true, DString(), Todos_Los_Mapas || !hay_centro);
      VectorP<TElementoGPS> descritos(10, 100, false), sin_descripcion(10, 100, false), otros(10, 100, false);
      VectorP<TElementoGPS>* grupos[3] = {&descritos, &sin_descripcion, &otros};
      for (int i = 0; i < mapas.Numero(); ++i) {
        TMapa* m = mapas.Puntero(i);
        // A map already loaded from the same path has its row above, so the index's entry would
        // show it twice.
        if (!m || cjto.Busca_Mapa_Fichero(m->Ruta)) continue;
        m->Flags &= ~FLAG_ELEM_CARGADO;
        // The origin is tested before the name: a remote map goes to the third group even when it
        // has a name to show.
        grupos[Origen_Mapa(*m) ? 2 : (m->Nombre_Mostrado.Es_Vacia() ? 1 : 0)]->Anyade(m);
      }
      for (VectorP<TElementoGPS>* g : grupos)
        for (int i = 0; i < g->Numero(); ++i) lista.Anyade(g->Puntero(i));
      // The terrain models are searched by point alone, so without a centre the list ends with the
      // maps.
      if (!hay_centro) return;
      VectorP<Tdem> dems(10, 100, false);
      indice->DEMs_En_Punto(centro, dems, DString());
      for (int i = 0; i < dems.Numero(); ++i) {
        Tdem* dem = dems.Puntero(i);
        if (!dem || Datos->Relieves.Busca_Relieve_Nombre(dem->Ruta)) continue;
        dem->Flags &= ~FLAG_ELEM_CARGADO;
        lista.Anyade(dem);
      }
      return;
    }
    case 1: {
      TBloqueo bloqueo(Datos->Cerrojo_Listas);
      Anyade_Cargados(Datos->Vuelos.Tracks, lista);
      return;
    }
    case 2: Anyade_Cargados(Datos->Retorna_Balizas_Activas()->Balizas, lista); return;
    case 3: Anyade_Cargados(Datos->Rutas.Rutas, lista); return;
    default: return;
  }
}

// Works as a switch for type 0 rows: an entry without the loaded mark is opened, one with it is
// closed.
void TVisor_LurmaGPSPocket::Abre_Entrada_Lista(int tipo, TElementoGPS* elemento) {
  if (tipo != 0 || !elemento || !Datos) return;
  const bool mapa = elemento->Tipo == ELEMENTO_MAPA || elemento->Tipo == ELEMENTO_INDICE_MAPAS ||
                    dynamic_cast<TMapa*>(elemento) != nullptr;
  const bool dem = elemento->Tipo == ELEMENTO_DEM || elemento->Tipo == ELEMENTO_RELIEVE;
  if (!mapa && !dem) return;
  if (!(elemento->Flags & FLAG_ELEM_CARGADO)) {
    const DString ruta = elemento->Ruta;
    const bool abierto = dynamic_cast<TMapa*>(elemento) ? Abre_Mapa(ruta, 2, true, 0, DString()) != nullptr
                                                        : Abre_Relieve(ruta, true) != nullptr;
    // A file that failed to open is kept out of the recent files.
    if (abierto && Config_Global) Config_Global->Ficheros_Recientes.Anyade_Fichero(ruta);
    Refresca_Ventana();
    return;
  }
  auto* m = dynamic_cast<TMapa*>(elemento);
  // A map that stands for a relief is closed through the TRelieve the document finds for it.
  if (m && m->Es_Relieve()) {
    if (TRelieve* r = Datos->Busca_Relieve(m)) Cierra_Elemento(r);
  } else if (m) {
    Cierra_Mapa_Vista(m);
  }
  Refresca_Ventana();
}

void TVisor_LurmaGPSPocket::Mueve_Entrada_Lista(int tipo, int desde, int hasta) {
  if (tipo != 0 || !Datos) return;
  TCjtoCharts& cjto = Datos->Cjto_Mapas;
  // The move is relative: from row 4 to row 1 passes -3.
  if (TMapa* m = cjto.Lista_Dibujo.Puntero(desde)) cjto.Mueve_Hijo(m, hasta - desde);
}
