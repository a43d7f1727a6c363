// TRelieves: the document's DEM list (element type 29, path "Relleus"). It
// holds three lists of DEMs shown as maps (TRelieve):
//   main      the document's DEMs, owned, sorted by mean cell size (finest
//             first) after every insertion;
//   map set   DEMs the map set registers from the layers of the maps it
//             draws, not owned;
//   combined  main then map set, not owned, rebuilt after every change.
// The list in use is the combined one while Mapa/Dems_as_Maps is on (the
// default), else the main one. Altitudes come from the first DEM of the list
// in use that covers the position (so the finest of the document's DEMs).
//
// Threads: the real-time reader asks altitudes (terrain clearance) while the
// interface thread adds, removes and rebuilds. One std::shared_mutex guards
// the three lists: queries hold it shared, changes exclusive, and a DEM of
// the main list is deleted while it is held exclusive, so no query runs on a
// DEM being freed. The lock is not recursive: no operation here calls
// another public one while holding it. Pointers handed out (Relieve,
// Busca_Relieve_Nombre, Relieve_Propio) stay valid until the list next
// changes, which only the interface thread does.
#pragma once
#include <cstdint>
#include <shared_mutex>

#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "maps/raster/motor/TInterfazRelieves.h"
#include "terrain/TRelieve.h"

class IDC_LurmaGPS;

class TRelieves : public TElementoGPS, public TInterfazRelieves {
 public:
  TRelieves();
  ~TRelieves() override;
  TRelieves(const TRelieves&) = delete;
  TRelieves& operator=(const TRelieves&) = delete;

  // ---- the list in use
  int Primer_Indice() const { return 0; }
  int Num_Relieves() const;
  bool Existe_Relieve(int indice) const;
  // Whether the element is one of the DEMs of the list in use.
  bool Existe_Relieve(const TElementoGPS* elemento) const;
  // The DEM at that index; a container error for a bad index or an empty slot.
  TRelieve* Relieve(int indice) const;
  bool Tiene_Relieves() const { return Num_Relieves() >= 1; }
  // The DEM whose path names the same file (compared without regard to
  // case), or null.
  TRelieve* Busca_Relieve_Nombre(const DString& ruta) const;
  // The index of the first DEM covering the position (hidden ones only with
  // `incluir_ocultos`), -1 when none. With more than one DEM a DEM covers
  // only where it has data.
  int Busca_Relieve_Cubre(const TPuntoCoord& posicion, bool incluir_ocultos) const;
  // The altitude at the position (metres); `defecto` where no DEM answers.
  double Retorna_Altura(const TPuntoCoord& posicion, double defecto) const;
  // The first DEM's profile from A towards B, a sample about every `paso`
  // metres of ground (converted to the grid's plane units: degrees for a
  // Lat/Lon grid), and altitudes of a point list; nothing without DEMs.
  // Safe from any thread.
  void Perfil(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
              bool techo) const;
  void Pon_Alturas(VectorP<TPuntoCoord>& puntos) const;
  // The document's drawing of its DEMs: each DEM of the list in use from
  // the last to the first (TRelieve::Pinta_Relieve). Returns how many drew.
  int Pinta_Relieves(IDC_LurmaGPS* vista, bool semitransparencia_permitida = true) const;

  // ---- changes of the main list
  // Takes the DEM over (owner: this list), at the position (-1, or past the
  // end: at the end), sorts and rebuilds; false, and the DEM not taken, for
  // a null DEM or when the insertion fails.
  bool Anyade_Relieve(TRelieve* relieve, int posicion = -1);
  // Deletes the DEM at that index of the main list and closes the gap;
  // a container error for a bad index.
  void Quita_Relieve(int indice);

  // ---- the map set's side (TInterfazRelieves)
  void Vacia_Relieves_Mapas() override;
  bool Anyade_Relieve_Mapa(TMapa* dem) override;
  int Pon_Relieves_Mapas(TMapa* const* dems, int numero) override;
  int Quita_Relieves_Mapa(const TElementoGPS* mapa) override;
  void Reconstruye_Lista() override;
  int Num_Relieves_Propios() override;
  TMapa* Relieve_Propio(int indice) override;

  // ---- element operations
  void Vacia() override;
  void Cambia_Datum(int desde, int hasta) override;
  // 2001: the number of DEMs of the main list.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override;
  int Icono(int& icono, DString& nombre) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Capacidades() override { return 4; }
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;

 private:
  // Helpers that expect the lock to be held. A query asks for the list in
  // use once and keeps it: the setting may change meanwhile.
  const VectorP<TRelieve>& En_Uso() const;
  void Ordena();
  void Reconstruye();
  static int Busca_Cubre(const VectorP<TRelieve>& lista, const TPuntoCoord& posicion, bool incluir_ocultos);
  bool Registra(TMapa* dem);

  mutable std::shared_mutex cerrojo_;
  VectorP<TRelieve> principal_{10, 10, true};
  VectorP<TRelieve> mapas_{10, 10, false};
  VectorP<TRelieve> combinada_{10, 10, false};
};

// A new DEM for the document to read a file into, owned by `lista`: a
// TRelieve unless another creator is installed (tests). Returns the
// previous creator.
using TCreaRelieve = TRelieve* (*)(TRelieves* lista);
TCreaRelieve Pon_Creador_Relieves(TCreaRelieve creador);
TRelieve* Crea_Relieve(TRelieves* lista);
