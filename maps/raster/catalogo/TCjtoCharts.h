// The map set: every open map of the document (owned, in opening order; the
// last one is the current map) and the draw list (the maps and the DEMs
// shown as maps, in drawing order: index 0 is drawn last, on top, so the
// list runs from the finest map to the coarsest). It decides which map
// gives way when a new one opens (the count limit Mapa/Num_Max_Mapas and
// the memory budget), draws the visible maps, finds the map under a point
// and shows itself in lists and field panels as an element of type 25.
//
// Used on the interface thread; map loads in slow jobs hand finished maps
// to it.
#pragma once
#include <functional>

#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "maps/raster/mapa/TMapa.h"

class TGeoCode;
class TPuntoCoord;
class TInterfazRelieves;
class TRectCoord;
struct TInfoPuntoVect;
struct TObjetoMapaVect;

class TCjtoCharts : public TElementoGPS {
 public:
  explicit TCjtoCharts(TElementoGPS* padre = nullptr);
  ~TCjtoCharts() override;

  // ---- opening and closing
  // Opens a map into the set (owner: the set). Mode bits 0-1: 1 opens its
  // data now (a failure refuses the map), 2 marks it for opening in the
  // background and opens it, keeping it whatever the opening answers.
  // False when the user cancelled closing a map that had to give way, or
  // when the data did not open; the map then stays the caller's.
  bool Anyade_Mapa(TMapa* mapa, int modo = 0);
  // With `pregunta`, a modified map is first offered for saving (Cancel:
  // false, the map stays). Otherwise the map leaves both lists, is deleted
  // and the draw list is rebuilt.
  bool Cierra_Mapa(TMapa* mapa, bool pregunta);
  // Closes maps until one of `tamanyo` bytes and kind bits `tipo` fits:
  // first for the count limit (a map of the same kind first), then for the
  // memory budget, from the front. False on a Cancel.
  bool Hace_Sitio(int32_t tamanyo, int32_t tipo);
  // Rebuilds the DEM part of the draw list (with Mapa/Dems_as_Maps on and a
  // relief set).
  void Actualiza_Lista_Dibujo();
  // Empties the draw list, keeps only the last map, turns it into the empty
  // placeholder ("Mapas" 143) and puts it back.
  void Deja_Mapa_Vacio();

  // ---- drawing
  // Draws every visible map: raster maps from the last visible entry to the
  // first, then vector maps the same way. `relleno` fills the background.
  void Pinta_Mapas(IDC_LurmaGPS* vista, bool relleno, TMonitorProc* monitor, bool calidad, bool sincrono,
                   TParamsZona* peticion);
  // Shown draw-list entries in order, hyper maps replaced by their layers.
  void Lista_Mapas_Visibles(VectorP<TMapa>& lista);
  int Num_Mapas_Visibles();

  // ---- lookups
  // The map shown at a point: a shown map with the preference mark or a
  // vector map first, else the first (finest) shown map containing it.
  TMapa* Busca_Mapa_Punto(const TPuntoCoord& punto);
  // The loaded map of this path (case-insensitive), or null.
  TMapa* Busca_Mapa_Fichero(const DString& ruta);
  // The map itself when loaded, else the first loaded map holding the
  // element; null when none.
  TMapa* Busca_Mapa(TElementoGPS* elemento);
  bool Hay_Mapas() const { return Mapas.Numero() > 0; }
  int Num_Mapas() const { return Mapas.Numero(); }
  TMapa* Ultimo_Mapa() const { return Mapas.Numero() ? Mapas.Puntero(Mapas.Numero() - 1) : nullptr; }
  TMapa* Primer_Mapa_Dibujo() const { return Lista_Dibujo.Puntero(0); }
  // Of the current map; 1.0 without maps.
  double Pixeles_Por_Metro() const;
  // Metres per pixel of the current map's data; 1.0 without maps.
  double Metros_Pixel_Ultimo_Mapa() const;
  void Nombre_Ultimo_Mapa(DString& nombre);
  // Memory in use by the loaded maps (estimates not counted).
  int64_t Memoria_Mapas();
  bool Hay_Mapa_Vectorial() const;
  bool Hay_Imagen_Abierta() const;
  // True unless a loaded map carries the mark its vector source set.
  bool Todos_Sin_Marca() const;

  // ---- order and marks
  void Mapa_Al_Frente(TMapa* mapa);
  void Mapa_Al_Fondo(TMapa* mapa);
  void Rota_Lista_Dibujo();
  // The loaded map becomes the current one.
  void Hace_Ultimo(TMapa* mapa);
  void Limpia_Marcas_Excepto(TMapa* mapa);
  // Every map of the drawing list but this one loses its blended mark; all
  // of them lose it.
  void Solo_Transparente(TMapa* mapa);
  void Quita_Transparencias() { Solo_Transparente(nullptr); }
  void Limpia_Marcas() { Limpia_Marcas_Excepto(nullptr); }

  // ---- vector queries, forwarded unchanged
  bool Info_Vectorial_Punto(const TPuntoCoord& punto, TInfoPuntoVect& info, double escala, double rumbo);
  bool Busca_Vectorial(const TPuntoCoord& punto, TObjetoMapaVect& resultado, double valor, double q);
  // The address at a coordinate, from the source behind the picture of the
  // map shown there (Busca_Mapa_Punto); false when it has none.
  virtual bool Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& direccion);

  // The on-screen angle of every loaded map for the view turned by `delta`:
  // -delta in `giro` and true; false and -1.0 in `nulo` when the view's
  // rotation plus delta is within 0.001 of zero.
  bool Calcula_Giro_Mapas(IDC_LurmaGPS* vista, double delta, double& giro, double& nulo);
  // The view rotation (radians, as the view's own) that puts a heading
  // (radians clockwise from true north) straight up on the screen, taking
  // the grid convergence of the view's projection at the view's centre into
  // account; heading 0 stands for north up on the map grid and gives 0.
  // True with the rotation in `rotacion` when the view must turn (its own
  // rotation is more than 0.001 from it); `estado`, the followed object's
  // rotation state, then takes it. False without a projection or when the
  // view already stands so.
  bool Rotacion_Vista(double rumbo, double& estado, IDC_LurmaGPS& vista, double& rotacion) const;

  // ---- element operations
  void Vacia() override;
  int Esta_Vacio() override;
  void Cambia_Datum(int desde, int hasta) override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return Mapas.Numero() > 0 ? 1 : 0; }
  int Icono(int& icono, DString& nombre) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t campo) override { return campo == 829 || campo == 832; }
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Mueve_Hijo(TElementoGPS* hijo, int paso) override;
  int Contiene(TElementoGPS* elemento) override;
  int Capacidades() override { return 4; }
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;

  // Loaded maps (owned), opening order.
  VectorP<TMapa> Mapas{5, 5, true};
  // Drawing order (not owned).
  VectorP<TMapa> Lista_Dibujo{5, 5, false};
  // The document's DEM list: its models may show as maps, and the set
  // registers there the DEMs of its maps' layers; may be null.
  TInterfazRelieves* Relieves = nullptr;
  // Deleted with the set.
  TElementoGPS* Adjunto = nullptr;
  // The Yes/No/Cancel question before a modified map closes (Yes saves):
  // false on Cancel. Unset: nothing is asked.
  std::function<bool(TMapa*)> Pregunta_Guardar;
  // The owner's field values (field 831); unset: the parent element's.
  std::function<int(int32_t, TValCampo&)> Campo_Propietario;

 private:
  void Inserta_En_Dibujo(TMapa* mapa);
  // Unregisters the map's DEMs from the DEM list, then deletes it.
  void Borra_Mapa(TMapa* mapa);
  // Deletes loaded maps from the front until `queda` remain.
  void Borra_Desde(int queda);
  bool Cierra_Primero(int32_t tipo);
};
