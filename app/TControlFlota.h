// The fleet of moving objects: the own GPS and the devices of the
// live-tracking channels, with a real-time reader per channel. The moving
// objects and readers come with their own work; the fleet answers what the
// data document asks of it.
#pragma once
#include <atomic>

#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"

class TDatos_LurmaGPS;
class TRectCoord;
class TValCampo;

class TControlFlota : public TElementoGPS {
 public:
  explicit TControlFlota(TDatos_LurmaGPS* documento) : TElementoGPS(ELEMENTO_FLOTA), Documento(documento) {}

  // Whether a real-time reader runs (the moving map is on).
  bool Activo() const { return Lectores_Activos.load() > 0; }
  // The moving object that is the element or whose recorded track is the
  // element; null when none.
  TElementoGPS* Busca_Movil(TElementoGPS* elemento);
  // The recorded track of the moving object `movil`, null when none.
  TElementoGPS* Track_De(TElementoGPS* movil);

  int Contiene(TElementoGPS* elemento) override { return Busca_Movil(elemento) ? 1 : 0; }
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int Retorna_Val_Campo_Global(int32_t, TValCampo&, int, int) override { return 0; }
  int Num_Hijos() override { return Moviles.Numero(); }

  TDatos_LurmaGPS* Documento;
  // The moving objects (owned) and the track each records (held by the
  // document's track list), in the same order.
  VectorP<TElementoGPS> Moviles;
  VectorP<TElementoGPS> Tracks_Moviles{0, 10, false};
  std::atomic<int> Lectores_Activos{0};
};
