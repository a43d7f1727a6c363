// Fitting the view to the document and to maps: the view stays where the
// user left it whenever it can, and is set up when it cannot (no projection
// yet, only a blank placeholder of another projection, no map at all).
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "geodesy/TProyeccion.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/mapa/TMapa.h"

namespace {

// At or below this scale, Ajusta_Vista treats the remembered scale as unusable and fits the
// rectangle instead.
constexpr double kEscalaMinima = 1e-8;

TMapa* Mapa_Arriba(TCjtoCharts& cjto) { return cjto.Ultimo_Mapa(); }

}  // namespace

void TVisor_LurmaGPS_Comun::Ajusta_Vista_Documento(bool ajusta, uintptr_t palabra) {
  TRectCoord rect;
  Pon_Rectangulo_Vista(rect, true);
  Ajusta_Vista(rect, ajusta, palabra);
}

// With ajusta false the present centre and scale are kept where possible; with it true the view
// moves to rect, unless rect is already in sight on a map with an image.
void TVisor_LurmaGPS_Comun::Ajusta_Vista(const TRectCoord& rect, bool ajusta, uintptr_t palabra) {
  IDC_LurmaGPS& v = *Interfaz_Vista;
  TPuntoCoord centro;
  double escala = 0;
  // With no view to keep, a fit is forced whatever the caller asked for.
  if (Vista_Vacia() || !v.Retorna_Centro(centro, escala)) {
    v.extension_mapa.Vacia();
    ajusta = true;
    escala = 0;
  }
  v.repinta_todo = true;
  Rehacer_Miniatura = true;
  Tras_Ajustar_Vista(0, 0);
  Tras_Ajustar_Vista_2();
  v.Actualiza_Scrolls();
  Repinta_Vista();

  // The reference projection: geographic, or that of the first DEM shown
  // as a map.
  TProyeccion referencia;
  referencia.Crea_Proyeccion(2);
  if (Datos && Datos->Relieves.Num_Relieves_Propios() > 0)
    if (TMapa* dem = Datos->Relieves.Relieve_Propio(0); dem && dem->Proyeccion.Retorna_Tipo() >= 0)
      referencia = dem->Proyeccion;

  if (Datos && Datos->Cjto_Mapas.Num_Mapas() > 0) {
    TCjtoCharts& cjto = Datos->Cjto_Mapas;
    TMapa* arriba = Mapa_Arriba(cjto);
    // A lone blank map in a projection other than the reference is only a placeholder, so it does
    // not count as a reason to leave the view alone.
    const bool blanco_ajeno = cjto.Num_Mapas() == 1 && arriba && arriba->Esta_Vacio() &&
                              referencia.Retorna_Tipo() >= 0 && !referencia.Es_Igual(arriba->Proyeccion);
    if (!blanco_ajeno) {
      TRectCoord visible;
      const bool contiene = arriba && arriba->Tiene_Imagen() && rect.valido && Rectangulo_Visible(visible, 1.0) &&
                            visible.Contiene(rect.Esquina_Sup_Izq()) && visible.Contiene(rect.Esquina_Inf_Der());
      if (!ajusta || contiene) {
        Refresca_Lista_Mapas(palabra);
        return;
      }
    }
    // The blank map is dropped along with the view's projection, which leaves the set empty so
    // that the next step can create a window map in the reference projection.
    if (arriba && arriba->Esta_Vacio()) {
      v.Borra_Proyeccion();
      Insercion_Activa = 0;
      cjto.Vacia();
    }
  }
  if (Datos && Datos->Cjto_Mapas.Num_Mapas() == 0 && rect.valido) Crea_Mapa_Ventana(rect, &referencia);
  Refresca_Lista_Mapas(palabra);
  if (!ajusta && escala > kEscalaMinima)
    v.Centra_En_Coord(centro, escala);
  else if (rect.valido)
    v.Ajusta_A_Rect(rect, true);
}

// The map on top supplies the new base. With mantiene true the given area and scale are put back;
// with it false the view ends on everything.
void TVisor_LurmaGPS_Comun::Reinicia_Vista(bool mantiene, const TRectCoord& extension, double escala) {
  IDC_LurmaGPS& v = *Interfaz_Vista;
  v.multiplicador_escala = 1.0;
  v.extension_mapa.Vacia();
  if (TMapa* arriba = Datos ? Mapa_Arriba(Datos->Cjto_Mapas) : nullptr) Base_Desde_Mapa(*arriba);
  Proyeccion_Ultimo_Mapa();
  Tras_Reiniciar_Vista();
  // A scale that is infinite, not a number or close to zero would spoil the zoom below, so it is
  // not restored.
  const bool con_escala = mantiene && std::isfinite(escala) && escala > 1e-5;
  if (con_escala && extension.valido) {
    v.Ajusta_A_Rect(extension, true);
    const double ahora = v.escala;
    // Fitting the area picks its own scale, so the zoom corrects it by the ratio: wanting 2 when
    // the fit gave 4 zooms by 0.5.
    if (ahora > 0) v.Zoom(escala / ahora, nullptr);
  }
  Ajusta_Vista_Documento(false, 0);
  Repinta_Vista();
  if (!mantiene) Vista_Completa();
}

void TVisor_LurmaGPS_Comun::Cierra_Mapa_Vista(TMapa* mapa) {
  if (!Datos || !mapa) return;
  TCjtoCharts& cjto = Datos->Cjto_Mapas;
  // Area and scale are read while the map is still open, because the projection they depend on is
  // erased after closing.
  TRectCoord visible;
  Rectangulo_Visible(visible, 1.0);
  const double escala = Interfaz_Vista->escala;
  // A refused closing leaves the view untouched.
  if (!cjto.Cierra_Mapa(mapa, true)) return;
  Interfaz_Vista->Borra_Proyeccion();
  Insercion_Activa = 0;
  if (cjto.Num_Mapas() == 0)
    Ajusta_Vista_Documento(true, 0);
  else
    Reinicia_Vista(true, visible, escala);
}

void TVisor_LurmaGPS_Comun::Muestra_Mapa(TMapa* mapa) {
  if (!Datos || !mapa || Datos->Cjto_Mapas.Num_Mapas() == 0) return;
  TCjtoCharts& cjto = Datos->Cjto_Mapas;
  TRectCoord visible;
  Rectangulo_Visible(visible, 1.0);
  const double escala = Interfaz_Vista->escala;
  // On top of the drawing order, and the map the view is rebuilt from.
  cjto.Mapa_Al_Frente(mapa);
  cjto.Hace_Ultimo(mapa);
  Reinicia_Vista(true, visible, escala);
}

bool TVisor_LurmaGPS_Comun::Proyecta_Calibracion_Vista(TMapa* mapa) {
  if (!mapa || !Datos) return false;
  IDC_LurmaGPS& v = *Interfaz_Vista;
  DString error;
  if (!mapa->Proyecta_Calibracion(error)) return false;
  const TRectIG r = v.Retorna_Rect();
  TPuntoCoord a, b;
  vector2D pixel_a(0, 0), pixel_b(0, 0);
  TPuntoCoord en_centro;
  // The centre of the view is the reference point, measured before and after the second projection
  // to see how far it moves.
  v.Pixel_a_Coord(r.Centro(), en_centro);
  mapa->Coord_a_Pixel(en_centro, pixel_a);
  mapa->Pixel_a_Coord(pixel_a, a);
  mapa->Proyecta_Calibracion(error);
  mapa->Calcula_Transformacion();
  Reinicia_Vista(true, v.extension_mapa, v.escala);
  v.Pixel_a_Coord(r.Centro(), en_centro);
  mapa->Coord_a_Pixel(en_centro, pixel_b);
  mapa->Pixel_a_Coord(pixel_b, b);
  const double d = (pixel_b - pixel_a).Modulo();
  const double D = a.Distancia(b, 0);
  // The negated test also catches a distance that is not a number, and tiny distances give a
  // factor of 1 rather than a huge quotient. With d 30 and D 60 the factor is 0.5.
  const double factor = !(D > 1.0) ? 1.0 : d / D;
  mapa->Calcula_Transformacion();
  Proyeccion_Ultimo_Mapa();
  v.Calcula_Transformacion();
  Tras_Reiniciar_Vista();
  Ajusta_Vista_Documento(false, 0);
  // The view returns to the point measured first, and a factor of zero leaves the scale as it is.
  v.Centra_En_Coord(a, v.escala * (factor > 0 ? factor : 1.0));
  Repinta_Vista();
  mapa->Marca_Modificado();
  return true;
}
