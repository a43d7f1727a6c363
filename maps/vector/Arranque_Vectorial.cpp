#include "maps/vector/Arranque_Vectorial.h"

#include "elements/TBibliotecaSimbolos.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/vector/TCapaPolilineas.h"
#include "maps/vector/TMapaVectorialFast.h"
#include "tracks/TPolilineaCoords.h"

namespace {

TInterfazVectorial* Crea_Mapa_Vectorial_Fast(TMapa* mapa) { return new TMapaVectorialFast(mapa); }

// What a polyline of a layer takes from it where its own style is unset:
// the layer's colours, opacity, line style, minimum width (pixels), width
// (metres, the nearest ancestor's when its own is unset), point symbol and
// name switch. Brush style 1 (hollow) draws areas as outlines; 255 leaves
// the fill mode unset.
bool Estilo_Capa_Polilineas(TElementoGPS* elemento, TEstiloCapaPolilinea& estilo) {
  const auto* capa = dynamic_cast<const TCapaPolilineas*>(elemento);
  if (!capa) return false;
  estilo.Opacidad = capa->Opacidad;
  estilo.Color = capa->Color_Linea.Valor();
  estilo.Color_Relleno = capa->Color_Relleno.Valor();
  estilo.Modo_Relleno = capa->Estilo_Brocha == 255 ? -1 : (capa->Estilo_Brocha == 1 ? 1 : 0);
  estilo.Estilo = capa->Estilo_Linea;
  estilo.Ancho = capa->Ancho_Minimo;
  estilo.Ancho_Metros = capa->Retorna_Ancho(true);
  estilo.Simbolo = capa->Simbolo ? &capa->Simbolo->simbolo : nullptr;
  estilo.Etiquetas = capa->Mostrar_Nombre != 0;
  return true;
}

}  // namespace

void Instala_Piezas_Vectoriales() {
  Pon_Creador_Vectorial(Crea_Mapa_Vectorial_Fast);
  Pon_Estilo_De_Capa(Estilo_Capa_Polilineas);
}

void Quita_Piezas_Vectoriales() {
  Pon_Creador_Vectorial(nullptr);
  Pon_Estilo_De_Capa(nullptr);
}
