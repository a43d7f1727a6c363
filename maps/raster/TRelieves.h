// The document's list of elevation models, as the maps and the document
// reach it. The models themselves (their files, grids and drawing) come with
// the terrain subsystem; until then a list holds elements of TRelieveBase
// created by an installable creator, and is empty without one.
#pragma once
#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"

class TRectCoord;

// An elevation model as the lists see it.
class TRelieveBase : public TElementoGPS {
 public:
  explicit TRelieveBase(TElementoGPS* padre = nullptr) : TElementoGPS(ELEMENTO_RELIEVE, padre) {}
  // Whether the model covers the point.
  virtual bool Cubre(const TPuntoCoord& /*p*/) { return false; }
  // The altitude at the point (metres); `defecto` where it has none.
  virtual double Altura(const TPuntoCoord& /*p*/, double defecto) { return defecto; }
};

class TRelieves : public TElementoGPS {
 public:
  TRelieves();

  // The models in use (the main list; DEMs found in map layers join it once
  // the terrain subsystem lands).
  int Num_Relieves() const { return Relieves.Numero(); }
  TRelieveBase* Relieve(int i) const { return Relieves.Puntero(i); }
  // The model whose file name equals the path (case-insensitive); null when none.
  TRelieveBase* Busca_Relieve_Nombre(const DString& ruta) const;
  // Takes the model over (owner: this list), at the end or at a position.
  void Anyade(TRelieveBase* relieve, int posicion = -1);
  bool Existe_Relieve(const TElementoGPS* elemento) const;
  // The first model covering the point, null when none.
  TRelieveBase* Relieve_En_Punto(const TPuntoCoord& p) const;
  // The altitude of the first model that has one; `defecto` otherwise.
  double Retorna_Altura(const TPuntoCoord& p, double defecto) const;

  void Vacia() override { Relieves.Vacia(); }
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Cambia_Datum(int desde, int hasta) override;
  int Num_Hijos() override { return Relieves.Numero(); }

  VectorP<TRelieveBase> Relieves;
};

// A new, empty model to load from a file, owned by `lista`; null (nothing
// can be loaded) until the terrain subsystem installs its creator.
using TCreaRelieve = TRelieveBase* (*)(TRelieves* lista);
TCreaRelieve Pon_Creador_Relieves(TCreaRelieve creador);
TRelieveBase* Crea_Relieve(TRelieves* lista);
