/*
 * Connects the element library's waypoint reading to a plug-in list. Installing stores the list
 * and registers two functions, one that tells whether a plug-in reads a path and one that reads
 * it, passing the points through a receiver into the waypoint file.
 */
#include "plugins/host/Lector_Balizas_PlugIn.h"

#include <atomic>

#include "elements/Balizas_PlugIn.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "plugins/host/TLecturaPuntosPlugIn.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

std::atomic<TListaMapasPlugIn*> Lista{nullptr};

// Each point the plug-in gives (already on the configured datum, and only
// when it could be converted) becomes a waypoint at the end of the file.
class TReceptorBalizas : public TReceptorPuntosPlugIn {
 public:
  explicit TReceptorBalizas(TBalizas& balizas) : balizas_(balizas) {}
  bool Toma_Punto(const TPuntoLeidoPlugIn& p) override {
    auto* b = new TBaliza();
    b->Posicion_Baliza = p.Posicion;
    // Must follow the copy of the position, which would otherwise overwrite this altitude.
    b->Posicion_Baliza.altitud = static_cast<float>(p.Altitud);
    b->Nombre_Baliza = p.Nombre;
    b->Comentario = p.Comentario;
    b->Pon_Simbolo(p.Simbolo);
    balizas_.Anyade(b, -1, 1);
    return true;
  }

 private:
  TBalizas& balizas_;
};

bool Existe(const DString& ruta) {
  TListaMapasPlugIn* l = Lista.load();
  return l && l->Existe_PlugIn_Wpts(ruta);
}

int Lee(TBalizas& balizas, const DString& ruta, DString& texto, DString& error) {
  // Without an installed list the answer is 0 and the error text stays as it was.
  TListaMapasPlugIn* l = Lista.load();
  if (!l) return 0;
  TReceptorBalizas receptor(balizas);
  TLecturaPuntosPlugIn lectura(receptor);
  return l->Read_Wpts(ruta, texto, error, &lectura) ? 1 : 0;
}

const TLectorBalizasPlugIn kLector = {Existe, Lee};

}  // namespace

void Instala_Lector_Balizas_PlugIn(TListaMapasPlugIn* lista) {
  // The list is stored before the functions are registered, so they find it from their first call;
  // removal goes in the reverse order.
  Lista.store(lista ? lista : &Lista_PlugIns);
  Pon_Lector_Balizas_PlugIn(&kLector);
}

void Quita_Lector_Balizas_PlugIn() {
  Pon_Lector_Balizas_PlugIn(nullptr);
  Lista.store(nullptr);
}
