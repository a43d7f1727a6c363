// The document's DEM list as the map set reaches it. The list itself
// (TRelieves) belongs to the terrain subsystem, above the maps; the map set
// holds this interface and registers through it the DEMs it finds in the
// layers of the maps it draws.
//
// The list never owns what the map set registers. So, before the map set
// deletes a map, it must unregister that map's DEMs (Quita_Relieves_Mapa):
// a real-time reader may be asking altitudes from them on another thread.
// Every operation below takes the list's lock itself.
#pragma once

class TElementoGPS;
class TMapa;

class TInterfazRelieves {
 public:
  virtual ~TInterfazRelieves() = default;

  // Empties the list of DEMs registered by the map set. The combined list
  // keeps its entries until Reconstruye_Lista.
  virtual void Vacia_Relieves_Mapas() = 0;
  // Registers a DEM of a drawn map (a map whose Es_Relieve is true); false,
  // and nothing registered, for anything else or one already registered.
  virtual bool Anyade_Relieve_Mapa(TMapa* dem) = 0;
  // Replaces the registered DEMs by those of the list (the others ignored
  // as in Anyade_Relieve_Mapa) and rebuilds the combined list, in one step.
  // Returns how many were registered.
  virtual int Pon_Relieves_Mapas(TMapa* const* dems, int numero) = 0;
  // Unregisters every registered DEM that is `mapa` or lies inside it (its
  // layers, at any depth) and rebuilds the combined list. Returns how many
  // went.
  virtual int Quita_Relieves_Mapa(const TElementoGPS* mapa) = 0;
  // The combined list anew: the document's DEMs, then the registered ones.
  virtual void Reconstruye_Lista() = 0;

  // The document's own DEMs (the main list, finest first), which the map
  // set appends to its draw list. Valid until the list next changes; the
  // list is changed only by the interface thread, as the map set is.
  virtual int Num_Relieves_Propios() = 0;
  virtual TMapa* Relieve_Propio(int indice) = 0;
};
