/*
 * Keeps two lists in step: the loaded maps, which the set owns, and a draw list of borrowed
 * pointers that can also hold the document's DEMs. Opening makes room first, by count and then by
 * memory, loads the picture if asked and inserts the map in both lists; closing takes it off both
 * before deleting it. Painting walks the draw list backwards, rasters before vector maps, while
 * point lookups walk it from the top. Opening, closing and emptying finish with
 * Actualiza_Lista_Dibujo, which renews the DEM entries.
 */
#include "maps/raster/catalogo/TCjtoCharts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/Campos_Mapa.h"
#include "elements/TGeoCode.h"
#include "geodesy/TRectCoord.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/TMezclaVista.h"
#include "maps/raster/catalogo/Orden_Resolucion.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TPresupuestoMemoria.h"
#include "maps/raster/motor/TCacheCeldas.h"
#include "maps/raster/motor/TCacheCeldas_GENERAL.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TInterfazRelieves.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"
#include "maps/vector/TCacheCeldasVect.h"

namespace {

// Without a configuration the limit is 2 maps; Hace_Sitio reads zero or a negative number as no
// limit.
int32_t Num_Max_Mapas() { return Config_Global ? Config_Global->Mapa_Num_Max_Mapas.Valor() : 2; }
bool Dems_Como_Mapas() { return !Config_Global || Config_Global->Mapa_Dems_as_Maps.Valor(); }
int32_t Megas_Cache_Mapas() {
  return Config_Global ? Config_Global->Mapa_Maximum_MegaRAM_Cache_Maps_v25.Valor() : 3;
}

// Bytes as megabytes (1e6) with one decimal.
DString Texto_Megas(int64_t bytes) {
  char b[48];
  std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(bytes) * 1e-6);
  return DString(b);
}

// The values -1, 0 and opaque black count as no colour set, so Pinta_Mapas keeps its default for
// them.
bool Tiene_Color_Transparente(int32_t c) { return c != -1 && c != 0 && static_cast<uint32_t>(c) != 0xFF000000u; }

}  // namespace

TCjtoCharts::TCjtoCharts(TElementoGPS* padre) : TElementoGPS(ELEMENTO_CJTO_MAPAS, padre) {
  Ruta = "Charts";
  Flags = FLAG_ELEM_VISIBLE;
}

// Borra_Desde still calls Relieves for the maps' DEM layers, so a DEM list set here must outlive
// the set.
TCjtoCharts::~TCjtoCharts() {
  delete Adjunto;
  Adjunto = nullptr;
  Lista_Dibujo.Vacia(false);
  Borra_Desde(0);
}

// Taking maps from the front spares the end of the list: with three loaded and `queda` 1, the
// first two go and the current map stays. Quita must only unlink the map from the owning list,
// since Borra_Mapa deletes it afterwards.
void TCjtoCharts::Borra_Desde(int queda) {
  while (Mapas.Numero() > queda) {
    TMapa* m = Mapas.Puntero(0);
    Mapas.Quita(m);
    Borra_Mapa(m);
  }
}

void TCjtoCharts::Borra_Mapa(TMapa* mapa) {
  // A reader thread may be asking altitudes of the map's DEM layers: they
  // leave the DEM list before the map goes.
  if (Relieves) Relieves->Quita_Relieves_Mapa(mapa);
  delete mapa;
}

// ---------------------------------------------------------------- opening

void TCjtoCharts::Inserta_En_Dibujo(TMapa* mapa) {
  // The finest on top; equal values go after the maps already there.
  Inserta_Por_Valor(Lista_Dibujo, mapa, [](const TMapa* m) { return m->Pixeles_Por_Metro_Datos(); });
}

bool TCjtoCharts::Anyade_Mapa(TMapa* mapa, int modo) {
  if (!mapa) return false;
  const int32_t necesita = mapa->Memoria_Estimada();
  bool cargado = false;
  // A map already in the set skips making room and both insertions; the call then only opens a
  // missing picture and refreshes the draw list.
  for (int i = 0; i < Mapas.Numero() && !cargado; ++i) cargado = Mapas.Puntero(i) == mapa;
  if (!cargado && !Hace_Sitio(necesita, mapa->Tipo_Mapa())) return false;
  bool bien = true;
  if (!mapa->Imagen) {
    DString error;
    bool falta = false;
    // Modes 0 and 3 open nothing, and a map that already has its picture is not opened again
    // whatever the mode.
    if ((modo & 3) == 1) {
      bien = mapa->Abre_Datos(1, error, falta, 0, nullptr, 0) != 0;
    } else if ((modo & 3) == 2) {
      // The map keeps its calibration whatever the background opening answers.
      mapa->Abriendo_Segundo_Plano = 1;
      mapa->Abre_Datos(2, error, falta, 0, nullptr, 0);
    }
  }
  if (!bien) return false;
  if (!cargado) {
    // A placeholder as the current map gives way to the first real one.
    if (TMapa* ultimo = Ultimo_Mapa(); ultimo && ultimo->Esta_Vacio()) Vacia();
    mapa->Padre = this;
    Mapas.Anyade(mapa);
    Inserta_En_Dibujo(mapa);
  }
  Actualiza_Lista_Dibujo();
  return true;
}

bool TCjtoCharts::Cierra_Mapa(TMapa* mapa, bool pregunta) {
  if (!mapa) return false;
  if (pregunta && mapa->Modificado() && Pregunta_Guardar && !Pregunta_Guardar(mapa)) return false;
  // The draw list lets go before the map is deleted. An entry the set does not own, such as a DEM,
  // is not deleted here.
  Lista_Dibujo.Quita(mapa);
  if (Mapas.Quita(mapa)) Borra_Mapa(mapa);
  Actualiza_Lista_Dibujo();
  return true;
}

bool TCjtoCharts::Cierra_Primero(int32_t tipo) {
  TMapa* elegido = nullptr;
  // With `tipo` 0 the search is skipped and the front map goes; otherwise the first map sharing a
  // kind bit is chosen, or the front one when none matches.
  for (int i = 0; i < Mapas.Numero() && !elegido && tipo; ++i)
    if (TMapa* m = Mapas.Puntero(i); m && (m->Tipo_Mapa() & tipo)) elegido = m;
  if (!elegido) elegido = Mapas.Puntero(0);
  return Cierra_Mapa(elegido, true);
}

bool TCjtoCharts::Hace_Sitio(int32_t tamanyo, int32_t tipo) {
  // The test is >= because the new map still has to join: with a limit of 2 and two maps loaded,
  // one closes and the newcomer makes two. A Cancel ends the attempt, but maps closed before it
  // stay closed.
  while (Num_Max_Mapas() > 0 && Mapas.Numero() >= Num_Max_Mapas())
    if (!Cierra_Primero(tipo)) return false;
  // What the loaded maps use counts against the budget, so closing a map
  // makes room.
  TPresupuestoMemoria presupuesto = Presupuesto_Mapas;
  presupuesto.Contexto = this;
  presupuesto.Uso = [](void* contexto, int32_t) {
    const int64_t m = static_cast<TCjtoCharts*>(contexto)->Memoria_Mapas();
    // The budget counts in 32 bits, so a total above INT32_MAX is clamped instead of wrapping to a
    // negative figure.
    return static_cast<int32_t>(m > INT32_MAX ? INT32_MAX : m);
  };
  while (!Memoria_Mapas_Cabe(presupuesto, tamanyo)) {
    // Nothing is left to close, so the new map is let in even if it exceeds the budget by itself.
    if (Mapas.Numero() == 0) break;
    if (!Cierra_Primero(0)) return false;
  }
  return true;
}

void TCjtoCharts::Actualiza_Lista_Dibujo() {
  if (!Relieves || !Dems_Como_Mapas()) return;
  // Walks backwards because Quita shifts later entries down. Entries are compared by pointer with
  // the loaded maps, so the document's DEMs drop out here too; the last loop adds them again,
  // which keeps repeated calls from listing them twice.
  for (int i = Lista_Dibujo.Numero() - 1; i >= 0; --i) {
    TMapa* m = Lista_Dibujo.Puntero(i);
    bool cargado = false;
    for (int k = 0; k < Mapas.Numero() && !cargado; ++k) cargado = Mapas.Puntero(k) == m;
    if (!cargado) Lista_Dibujo.Quita(m);
  }
  // The DEM layers of the drawn maps join the DEM list (replacing the
  // previous ones, and the combined list rebuilt in the same step).
  std::vector<TMapa*> capas;
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i) {
    TMapa* m = Lista_Dibujo.Puntero(i);
    if (!m || !m->Capas) continue;
    for (int k = 0; k < m->Capas->Mapas.Numero(); ++k)
      if (TMapa* capa = m->Capas->Mapas.Puntero(k); capa && capa->Es_Relieve()) capas.push_back(capa);
  }
  Relieves->Pon_Relieves_Mapas(capas.data(), static_cast<int>(capas.size()));
  // The document's own DEMs go to the end: under every map.
  for (int i = 0; i < Relieves->Num_Relieves_Propios(); ++i)
    if (TMapa* dem = Relieves->Relieve_Propio(i)) Lista_Dibujo.Anyade(dem);
}

void TCjtoCharts::Deja_Mapa_Vacio() {
  Lista_Dibujo.Vacia(false);
  Borra_Desde(1);
  if (TMapa* m = Mapas.Puntero(0)) {
    Lista_Dibujo.Anyade(m);
    if (Relieves) Relieves->Quita_Relieves_Mapa(m);  // its layers go with the reset
    m->Reinicia();
    m->Ruta = Texto_Mapa_Vacio();
    m->Mapa_Vacio = 1;
  }
  Actualiza_Lista_Dibujo();
}

// ---------------------------------------------------------------- drawing

void TCjtoCharts::Lista_Mapas_Visibles(VectorP<TMapa>& lista) {
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i) {
    TMapa* m = Lista_Dibujo.Puntero(i);
    if (!m || !m->Visible()) continue;
    // A hyper map's own entry does not reach the result, and its Visible flag alone decides here
    // for all its layers.
    if (m->Es_Hipermapa()) {
      for (int k = 0; k < m->Capas->Mapas.Numero(); ++k)
        if (TMapa* capa = m->Capas->Mapas.Puntero(k)) lista.Anyade(capa);
    } else {
      lista.Anyade(m);
    }
  }
}

int TCjtoCharts::Num_Mapas_Visibles() {
  VectorP<TMapa> lista(0, 10, false);
  Lista_Mapas_Visibles(lista);
  return lista.Numero();
}

void TCjtoCharts::Pinta_Mapas(IDC_LurmaGPS* vista, bool relleno, TMonitorProc* monitor, bool calidad, bool sincrono,
                              TParamsZona* peticion) {
  if (!vista) return;
  TColorIG fondo = TColorIG::Blanco();
  if (relleno) {
    if (Config_Global) fondo = TColorIG(static_cast<uint32_t>(Config_Global->Colores_Color_Fondo_Mapa.Valor()));
    if (Config_Global && Config_Global->Windows_Vision_Nocturna.Valor()) fondo = TColorIG(0u);
  }
  if (Mapas.Numero() == 0) {
    if (relleno) vista->Borra(fondo);
    return;
  }
  VectorP<TMapa> visibles(0, 10, false);
  Lista_Mapas_Visibles(visibles);
  // Hyper maps are already split into layers here, so a single one holding both raster and vector
  // layers also sets the mixed mode.
  int raster = 0, vectoriales = 0;
  for (int i = 0; i < visibles.Numero(); ++i) (visibles.Puntero(i)->Vectorial ? vectoriales : raster)++;
  vista->modo_mixto = raster > 0 && vectoriales > 0 ? 2 : 0;
  if (relleno && (!Config_Global || Config_Global->Mapa_Pintar_en_BitmapBase.Valor())) vista->Borra(fondo);
  DString error;
  for (int i = visibles.Numero() - 1; i >= 0; --i) {
    TMapa* m = visibles.Puntero(i);
    if (m->Vectorial) continue;
    TParamsZona propia;
    // Without `peticion` each raster map gets fresh parameters. A caller's own are shared by all
    // of them, and `sincrono` leaves their multithread flag off after the call.
    TParamsZona* p = peticion ? peticion : &propia;
    if (sincrono) p->multithread = false;
    TColorIG transparente(0x894317u);
    // A lone visible map is painted without a transparent colour, as there is no other map to show
    // through it.
    if (visibles.Numero() > 1) {
      if (Tiene_Color_Transparente(m->Color_Transparente))
        transparente = TColorIG(static_cast<uint32_t>(m->Color_Transparente));
      p->color_transparente = &transparente;
    }
    // Brackets the painting of this one map: created before it and applied right after, with 1.0
    // for a map that is not blended.
    TMezclaVista mezcla(vista, m->Mezclado ? m->Opacidad : 1.0);
    m->Pinta_Imagen(vista, error, monitor, calidad, 0, 0, p);
    mezcla.Aplica();
    if (p == peticion) p->color_transparente = nullptr;  // it pointed at this iteration's colour
  }
  // Vector maps come second so that they lie over the rasters whatever their place in the list.
  // Neither `sincrono` nor the caller's request reaches them.
  for (int i = visibles.Numero() - 1; i >= 0; --i) {
    TMapa* m = visibles.Puntero(i);
    if (m->Vectorial) m->Pinta_Imagen(vista, error, monitor, calidad, 0, 0, nullptr);
  }
}

// ---------------------------------------------------------------- lookups

TMapa* TCjtoCharts::Busca_Mapa_Punto(const TPuntoCoord& punto) {
  // This pass lets a preferred or vector map at index 3 beat a plain raster at index 0; the second
  // pass goes by order alone. Hyper maps are returned whole, not as the layer under the point.
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i) {
    TMapa* m = Lista_Dibujo.Puntero(i);
    if (m && m->Visible() && (m->Preferido || m->Vectorial) && m->Contiene_Coordenada(punto)) return m;
  }
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i) {
    TMapa* m = Lista_Dibujo.Puntero(i);
    if (m && m->Visible() && m->Contiene_Coordenada(punto)) return m;
  }
  return nullptr;
}

TMapa* TCjtoCharts::Busca_Mapa_Fichero(const DString& ruta) {
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TMapa* m = Mapas.Puntero(i); m && m->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return m;
  return nullptr;
}

TMapa* TCjtoCharts::Busca_Mapa(TElementoGPS* elemento) {
  if (!elemento) return nullptr;
  // Identity is checked over the whole list before containment, so a loaded map is found as itself
  // even if an earlier one reports holding it.
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (Mapas.Puntero(i) == elemento) return Mapas.Puntero(i);
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TMapa* m = Mapas.Puntero(i); m && m->Contiene(elemento)) return m;
  return nullptr;
}

double TCjtoCharts::Pixeles_Por_Metro() const {
  const TMapa* m = Ultimo_Mapa();
  return m ? m->Pixeles_Por_Metro() : 1.0;
}

double TCjtoCharts::Metros_Pixel_Ultimo_Mapa() const {
  const TMapa* m = Ultimo_Mapa();
  if (!m) return 1.0;
  const double v = m->Metros_Pixel();
  // Zero, negative and NaN sizes all fail this test and become 1.0, so the result can be used as a
  // divisor.
  return v > 0 ? v : 1.0;
}

void TCjtoCharts::Nombre_Ultimo_Mapa(DString& nombre) {
  nombre.Vacia();
  if (TMapa* m = Ultimo_Mapa()) m->Nombre_Fichero(nombre);
}

int64_t TCjtoCharts::Memoria_Mapas() {
  int64_t total = 0;
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TMapa* m = Mapas.Puntero(i)) total += m->Memoria_Usada(false);
  return total;
}

bool TCjtoCharts::Hay_Mapa_Vectorial() const {
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (const TMapa* m = Mapas.Puntero(i); m && m->Tiene_Vectorial()) return true;
  return false;
}

bool TCjtoCharts::Hay_Imagen_Abierta() const {
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i)
    if (const TMapa* m = Lista_Dibujo.Puntero(i); m && m->Imagen) return true;
  return false;
}

bool TCjtoCharts::Todos_Sin_Marca() const {
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (const TMapa* m = Mapas.Puntero(i); m && m->Marca_Fuente_Vectorial) return false;
  return true;
}

// ---------------------------------------------------------------- order and marks

void TCjtoCharts::Mapa_Al_Frente(TMapa* mapa) {
  if (Lista_Dibujo.Quita(mapa)) Lista_Dibujo.Anyade(mapa, 0);
}

void TCjtoCharts::Solo_Transparente(TMapa* mapa) {
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i)
    if (TMapa* m = Lista_Dibujo.Puntero(i); m && m != mapa) m->Mezclado = 0;
}

void TCjtoCharts::Mapa_Al_Fondo(TMapa* mapa) {
  if (Lista_Dibujo.Quita(mapa)) Lista_Dibujo.Anyade(mapa);
}

void TCjtoCharts::Rota_Lista_Dibujo() {
  if (Lista_Dibujo.Numero() < 2) return;
  TMapa* m = Lista_Dibujo.Puntero(0);
  Lista_Dibujo.Quita(m);
  Lista_Dibujo.Anyade(m);
}

// Only the opening order changes, not the drawing. Besides making the map current, this puts it
// last in line when Cierra_Primero takes maps from the front.
void TCjtoCharts::Hace_Ultimo(TMapa* mapa) {
  if (Mapas.Quita(mapa)) Mapas.Anyade(mapa);
}

void TCjtoCharts::Limpia_Marcas_Excepto(TMapa* mapa) {
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i)
    if (TMapa* m = Lista_Dibujo.Puntero(i); m && m != mapa) m->Preferido = 0;
}

// ---------------------------------------------------------------- vector queries

bool TCjtoCharts::Info_Vectorial_Punto(const TPuntoCoord& punto, TInfoPuntoVect& info, double escala, double rumbo) {
  TMapa* m = Busca_Mapa_Punto(punto);
  return m && m->Info_Vectorial(punto, info, escala, rumbo);
}

bool TCjtoCharts::Busca_Vectorial(const TPuntoCoord& punto, TObjetoMapaVect& resultado, double valor, double q) {
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i)
    if (TMapa* m = Lista_Dibujo.Puntero(i); m && m->Busca_Vectorial(punto, resultado, valor, q)) return true;
  return false;
}

bool TCjtoCharts::Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& direccion) {
  // The address comes from the source behind the picture of the map shown
  // there (a plug-in raster answers it; other sources have none).
  TMapa* m = Busca_Mapa_Punto(punto);
  if (!m || !m->Imagen || !m->Imagen->Delegado()) return false;
  DString calle;
  if (!m->Imagen->Delegado()->Localizacion(punto.x, punto.y, calle)) return false;
  // Only the coordinate part is overwritten, and only once the source has answered; a failure
  // leaves `direccion` untouched.
  static_cast<TPuntoCoord&>(direccion) = punto;
  direccion.Calle = calle;
  return true;
}

bool TCjtoCharts::Calcula_Giro_Mapas(IDC_LurmaGPS* vista, double delta, double& giro, double& nulo) {
  if (!vista) return false;
  // With the view at 0.5 and delta -0.5 the sum is 0: `nulo` gets -1.0, while `giro` and the maps'
  // angles stay as they were.
  if (std::fabs(vista->rotacion + delta) < 0.001) {
    nulo = -1.0;
    return false;
  }
  const double antes = vista->rotacion;
  // The view's rotation is borrowed so that Angulo_En_Vista measures with delta. Restoring the old
  // value needs the second recalculation too, or the transform would keep the trial angle.
  vista->rotacion = delta;
  vista->Calcula_Transformacion();
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TMapa* m = Mapas.Puntero(i)) m->Angulo_Vista = m->Angulo_En_Vista(*vista);
  vista->rotacion = antes;
  vista->Calcula_Transformacion();
  giro = -delta;
  return true;
}

bool TCjtoCharts::Rotacion_Vista(double rumbo, double& estado, IDC_LurmaGPS& vista, double& rotacion) const {
  constexpr double kDosPi = 6.283185307179586;
  constexpr double kPasoNorte = 100.0;  // metres towards true north for the convergence
  if (!vista.Retorna_Proyeccion()) return false;
  double objetivo = 0;
  if (rumbo != 0) {
    // True north's bearing on the plane at the view's centre.
    double convergencia = 0;
    TPuntoCoord centro, norte;
    vector2D a, b;
    // If a conversion fails or the two plane points coincide, the convergence stays 0 and the
    // heading is used as a grid bearing.
    if (vista.Pixel_a_Coord(vista.Retorna_Rect().Centro(), centro)) {
      centro.Desplaza_Rumbo(norte, 0, kPasoNorte);
      if (vista.Coord_a_Plano(centro, a) && vista.Coord_a_Plano(norte, b) && (b - a).Modulo() > 1e-9)
        convergencia = std::atan2(b.x - a.x, b.y - a.y);
    }
    // The view turns against the heading's bearing on the plane.
    objetivo = std::remainder(-(rumbo + convergencia), kDosPi);
    // Brings the target into the range from 0 to a full turn: a heading of 1.5708 (east) without
    // convergence gives -1.5708 and then 4.7124.
    if (objetivo < 0) objetivo += kDosPi;
  }
  // The difference is taken round the circle, so a view at 6.283 counts as standing at 0, being
  // about 0.0002 away. Both outputs stay untouched in that case.
  if (std::fabs(std::remainder(vista.rotacion - objetivo, kDosPi)) <= 1e-3) return false;
  rotacion = objetivo;
  estado = objetivo;
  return true;
}

// ---------------------------------------------------------------- element operations

void TCjtoCharts::Vacia() {
  // Emptied first so it holds no deleted maps. The final refresh can bring the document's own DEMs
  // back into it.
  Lista_Dibujo.Vacia(false);
  Borra_Desde(0);
  Actualiza_Lista_Dibujo();
}

int TCjtoCharts::Esta_Vacio() {
  if (Mapas.Numero() == 0) return 1;
  if (Mapas.Numero() == 1) return Mapas.Puntero(0)->Esta_Vacio() ? 1 : 0;
  return 0;
}

void TCjtoCharts::Cambia_Datum(int desde, int hasta) {
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TMapa* m = Mapas.Puntero(i)) m->Cambia_Datum(desde, hasta);
}

int TCjtoCharts::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  // Cleared up front because some cases return 1 without filling anything, such as
  // CAMPOMAP_Proyeccion with no map, which then reads as empty text.
  valor.texto.Vacia();
  valor.valor = 0;
  switch (campo) {
    case CAMPOMAP_Mapas_Cargados:
      valor.valor = Mapas.Numero();
      break;
    case CAMPOMAP_Memoria:
      valor.texto = Texto_Megas(Memoria_Mapas());
      return 1;
    case CAMPOMAP_Proyeccion:
      if (TMapa* m = Ultimo_Mapa()) return m->Retorna_Val_Campo_Global(CAMPOMAP_Proyeccion, valor, bruto, unidad);
      return 1;
    case CAMPOMAP_Memoria_RMAP_LDEM:
      valor.texto = Texto_Megas(Cache_Celdas_RMAP().Tamanyo_Total());
      return 1;
    case CAMPOMAP_Memoria_Cache:
      valor.texto = Texto_Megas(Cache_Celdas_General().Tamanyo_Total());
      return 1;
    case CAMPOMAP_Memoria_ECW:
      return 1;
    case CAMPOMAP_Memoria_Lista:
      if (Campo_Propietario) return Campo_Propietario(CAMPOMAP_Memoria_Lista, valor);
      return Padre ? Padre->Retorna_Val_Campo_Global(CAMPOMAP_Memoria_Lista, valor, bruto, unidad) : 0;
    case CAMPOMAP_Limite_Cache: {
      char b[32];
      std::snprintf(b, sizeof b, "%d MB", Megas_Cache_Mapas());
      valor.texto = b;
      return 1;
    }
    case CAMPOMAP_Memoria_Cache_MPVF:
      valor.texto = Texto_Megas(Memoria_Cache_MPVF());
      return 1;
    default:
      return 0;
  }
  Formatea_Val_Campo(campo, valor, bruto, unidad);
  return 1;
}

int TCjtoCharts::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  int algo = 0;
  // Hidden maps do not widen the rectangle. The result says whether some map added to it, not how
  // many.
  for (int i = 0; i < Mapas.Numero(); ++i)
    if (TMapa* m = Mapas.Puntero(i); m && m->Visible() && m->Anyade_a_Rectangulo(rect, peticion)) algo = 1;
  return algo;
}

void TCjtoCharts::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  // Children are the draw-list entries, shown DEMs included, in the same order that Mueve_Hijo
  // rearranges; moving a child can therefore change what is painted on top.
  for (int i = 0; i < Lista_Dibujo.Numero(); ++i)
    if (TMapa* m = Lista_Dibujo.Puntero(i)) hijos.Anyade(m);
}

int TCjtoCharts::Icono(int& icono, DString& nombre) {
  icono = 2;
  nombre.Vacia();
  return 0;
}

void TCjtoCharts::Lista_Campos(VectorP<TDatosCampo>& lista) {
  for (int32_t c : {CAMPOMAP_Mapas_Cargados, CAMPOMAP_Proyeccion, CAMPOMAP_Memoria_Lista, CAMPOMAP_Memoria_Cache,
                    CAMPOMAP_Memoria_Cache_MPVF, CAMPOMAP_Memoria_ECW, CAMPOMAP_Limite_Cache})
    Anyade_Campo(lista, c);
}

int TCjtoCharts::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString*) {
  if (campo == CAMPOMAP_Memoria_ECW) return 1;
  if (campo != CAMPOMAP_Limite_Cache) return 0;
  if (Config_Global) Config_Global->Mapa_Maximum_MegaRAM_Cache_Maps_v25.Asigna(static_cast<int32_t>(valor.valor));
  return 1;
}

int TCjtoCharts::Mueve_Hijo(TElementoGPS* hijo, int paso) { return Mueve_Mapa_En_Lista(Lista_Dibujo, hijo, paso); }

int TCjtoCharts::Contiene(TElementoGPS* elemento) { return Busca_Mapa(elemento) ? 1 : 0; }

int TCjtoCharts::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  for (int32_t c : {Command_Popup_Propiedades, Command_Mapas_Abre, Command_Mapas_Cierra_Todos,
                    Command_Mapas_Informacion, Command_Mapas_Lista, Command_Mapas_338})
    lista.Anyade_Comando(c);
  return 1;
}
