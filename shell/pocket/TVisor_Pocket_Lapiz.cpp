// The stylus on the map: what a stylus-down, a move and a stylus-up do in
// each stylus mode, the tap selection and the hit test under a pixel.
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/Textos_Coordenadas.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/vector/TMapaVectorialFast.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/codepage.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "terrain/TRelieve.h"

namespace {

// Hit distances in pixels: route legs and track points, index-map outlines.
constexpr double kDistanciaElemento = 10.0;
constexpr double kDistanciaMarco = 4.0;
constexpr int kDistanciaMovil = 10;
// A drag that ends this close to its start in both directions moves nothing.
constexpr int kArrastreMinimo = 11;

}  // namespace

void TVisor_LurmaGPSPocket::Lapiz_Abajo(const TPuntoIG& punto, bool pulsado) {
  Ahorro_Pantalla.Actividad();
  Punto_Pulsado = punto;
  Lapiz_Pendiente = pulsado;
  // What the stylus-up compares to tell whether the gesture moved the map.
  Desplazamiento_Pulsado = Vista.desplazamiento;
  Giro_Pulsado = Vista.rotacion;
  Inclinacion_Pulsado = Vista.inclinacion;
  if (Datos) {
    if (Modo_Lapiz == LAPIZ_MARCA) {
      TPuntoCoord c;
      if (Vista.Pixel_a_Coord(punto, c)) {
        Punto_Marcado = c;
        Direccion_Marcada = TGeoCode();
        Datos->Coords_a_Geocode(c, Direccion_Marcada);
        static_cast<TPuntoCoord&>(Direccion_Marcada) = c;
      }
    } else if (Modo_Lapiz == LAPIZ_MUEVE) {
      Selecciona_En_Punto(punto, false);
      if (Elemento_Editado && Elemento_Editado->Modo_Edicion(1)) {
        Elemento_Arrastrado = Elemento_Editado;
        Punto_Arrastre = punto;
        Indice_Punto_Arrastrado = -1;
        return;  // the element moves, not the map
      }
    } else if (Modo_Lapiz == LAPIZ_EDITA && Elemento_Editado) {
      if (Toma_Punto_Edicion(punto)) return;
    } else {
      // Only a map or a DEM can be selected here; its name under the
      // stylus (a vector map's feature) becomes the label.
      Selecciona_En_Punto(punto, true);
      if (Elemento_Seleccionado) {
        Elemento_Seleccionado->Nombre(Texto_Etiqueta, Indice_Punto_Seleccionado);
        TPuntoCoord c;
        if (!Texto_Etiqueta.Es_Vacia() && Vista.Pixel_a_Coord(punto, c)) Pos_Etiqueta = c;
      }
    }
  }
  Vista.Pulsa(punto);
}

// Mode 4: a route's waypoint or a point of the edited element under the
// stylus starts a drag of it.
bool TVisor_LurmaGPSPocket::Toma_Punto_Edicion(const TPuntoIG& punto) {
  int64_t indice = -1;
  TElementoGPS* hit = Busca_Elemento_En_Pixel(punto, indice, false);
  if (!hit) return false;
  int64_t nuevo = -1;
  if (hit != Elemento_Editado) {
    nuevo = Elemento_Editado->Indice_Hijo(hit);
    if (nuevo < 0) return false;
    Indice_Punto_Arrastrado = -1;
  } else {
    if (indice < 0) return false;
    nuevo = indice;
    Indice_Punto_Arrastrado = static_cast<int32_t>(indice);
  }
  if (Indice_Edicion != nuevo) {
    Indice_Edicion = nuevo;
    Repinta_Vista(nullptr);
  }
  Elemento_Arrastrado = hit;
  Punto_Arrastre = punto;
  return true;
}

void TVisor_LurmaGPSPocket::Lapiz_Mueve(const TPuntoIG& punto, bool /*pulsado*/) {
  if (!Lapiz_Pendiente) return;
  if (!Elemento_Arrastrado) {
    Vista.Mueve(punto, true);
    return;
  }
  // The painting draws the dragged element's mark at the stylus.
  Punto_Arrastre = punto;
  Repinta_Vista(nullptr);
}

void TVisor_LurmaGPSPocket::Lapiz_Arriba(const TPuntoIG& punto, bool /*pulsado*/) {
  if (!Lapiz_Pendiente) return;
  Lapiz_Pendiente = false;
  if (Elemento_Arrastrado) {
    const bool cerca = std::abs(punto.x - Punto_Pulsado.x) < kArrastreMinimo &&
                       std::abs(punto.y - Punto_Pulsado.y) < kArrastreMinimo;
    TPuntoCoord c;
    if (!cerca && Vista.Pixel_a_Coord(punto, c)) {
      Elemento_Arrastrado->Pon_Posicion(Indice_Punto_Arrastrado, c);
      Repinta_Vista();
    }
    Elemento_Arrastrado = nullptr;
    Indice_Punto_Arrastrado = -1;
    return;
  }
  const bool zoom = Vista.Suelta(punto);
  const bool movido = zoom || Vista.desplazamiento.x != Desplazamiento_Pulsado.x ||
                      Vista.desplazamiento.y != Desplazamiento_Pulsado.y || Vista.rotacion != Giro_Pulsado ||
                      Vista.inclinacion != Inclinacion_Pulsado;
  if (movido || !Datos || !Datos->Cjto_Mapas.Hay_Mapas()) return;
  TPuntoCoord c;
  if (!Vista.Pixel_a_Coord(punto, c)) return;
  c.altitud = static_cast<float>(Datos->Retorna_Altura(c, -1.0));
  switch (Modo_Lapiz) {
    case LAPIZ_CREA_BALIZAS:
      if (TBalizas* balizas = Datos->Retorna_Balizas_Activas()) balizas->Crea_Baliza(&Vista, c, "waypoint");
      break;
    case LAPIZ_COORDENADAS: {
      DString texto;
      Texto_Configurado(c, texto, false);
      plat::system_message_box(hWnd_Vista, plat::to_utf16(texto.Cadena(), Pagina_Codigos_Actual), u"!!!", 0);
      break;
    }
    case LAPIZ_EDITA: Inserta_Punto_Edicion(punto, c); break;
    default: break;
  }
}

// Mode 4: a tap inserts a point into the route or track being edited.
void TVisor_LurmaGPSPocket::Inserta_Punto_Edicion(const TPuntoIG& punto, const TPuntoCoord& c) {
  if (!Elemento_Editado || (Insercion_Activa && Modo_Insercion == 0)) return;
  if (Modo_Insercion > 0) {
    Vista.Asigna_Lapiz(TColorIG::Negro(), 2, 0);
    Vista.Pinta_Cruz(punto, 5 * (Vista.Multiplicador > 0 ? Vista.Multiplicador : 1));
  }
  int64_t indice_hit = -1;
  TElementoGPS* hit = Busca_Elemento_En_Pixel(punto, indice_hit, false);
  int64_t indice = Indice_Edicion;
  if (Modo_Insercion == 2)
    indice = -2;
  else if (Modo_Insercion == 1 && Indice_Edicion == 0)
    indice = -1;
  DString mensaje;
  const bool insertado = Elemento_Editado->Inserta_Punto(c, indice, hit, mensaje) != 0;
  Indice_Edicion = indice;
  if (insertado)
    Repinta_Vista();
  else
    Repinta_Vista(nullptr);
  if (!mensaje.Es_Vacia()) Datos->Muestra_Mensaje(mensaje.Cadena(), Idioma_GPS.Texto(1).Cadena(), 0);
  if (plat::WindowSystem* ws = plat::window_system()) ws->post(hWnd_Vista, MSG_EDICION_PUNTO, 0, 0);
  Registra_Global("edit4");
}

bool TVisor_LurmaGPSPocket::Selecciona_En_Punto(const TPuntoIG& punto, bool solo_mapas) {
  int64_t indice = -1;
  TElementoGPS* hit = Busca_Elemento_En_Pixel(punto, indice, solo_mapas);
  Elemento_Seleccionado = hit;
  Indice_Punto_Seleccionado = indice;
  if (Insercion_Activa && Modo_Insercion && hit != Elemento_Editado) return false;
  if (hit == Elemento_Editado && Indice_Edicion == indice) return false;
  TElementoGPS* const editado = Elemento_Editado;
  const int64_t indice_edicion = Indice_Edicion;
  if ((Insercion_Activa && hit && hit->Tipo == ELEMENTO_POLILINEA) || Modo_Lapiz != LAPIZ_EDITA) {
    Elemento_Editado = hit;
    Indice_Edicion = indice;
  }
  if (Elemento_Editado != editado || Indice_Edicion != indice_edicion) Repinta_Vista(nullptr);
  Punto_Toque = punto;
  return true;
}

TElementoGPS* TVisor_LurmaGPSPocket::Busca_Elemento_En_Pixel(const TPuntoIG& punto, int64_t& indice,
                                                            bool solo_mapas) {
  const auto inicio = std::chrono::steady_clock::now();
  indice = -1;
  TElementoGPS* hit = nullptr;
  try {
    hit = Elemento_En_Pixel(punto, indice, solo_mapas);
  } catch (...) {
    // A broken element under the stylus selects nothing.
    indice = -1;
    hit = nullptr;
  }
  Tiempo_Lapiz = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  return hit;
}

// The hit order: waypoints, moving objects, routes, tracks, index-map
// outlines, then what lies under the point: a map (a vector map's feature)
// or a DEM.
TElementoGPS* TVisor_LurmaGPSPocket::Elemento_En_Pixel(const TPuntoIG& punto, int64_t& indice, bool solo_mapas) {
  TPuntoCoord c;
  if (!Datos || !Vista.Pixel_a_Coord(punto, c) || !c.Es_Valida()) return nullptr;
  if (!solo_mapas) {
    double distancia = -1.0;
    if (TBaliza* baliza = Datos->Busca_Baliza_Cercana(c, distancia, punto, &Vista)) return baliza;
    const int movil = Datos->Flota.Indice_Movil_En_Pantalla(&Vista, punto, kDistanciaMovil);
    if (movil >= 0)
      if (TElementoGPS* m = Datos->Flota.Movil(movil)) return m;
    int ruta = -1, tramo = -1, punto_ruta = -1;
    Datos->Busca_Tramo_Cercano(c, distancia, ruta, tramo, punto_ruta, &Vista);
    if (ruta >= 0 && distancia >= 0 && distancia < kDistanciaElemento)
      if (TElementoGPS* r = Datos->Rutas.Rutas.Puntero(ruta)) {
        // A leg is a negative index: -1 for the first leg.
        indice = punto_ruta >= 0 ? punto_ruta : -1 - tramo;
        return r;
      }
    int vuelo = -1, punto_vuelo = -1;
    Busca_Punto_Vuelo(punto, distancia, vuelo, punto_vuelo);
    if (vuelo >= 0 && distancia >= 0 && distancia < kDistanciaElemento) {
      TElementoGPS* t = nullptr;
      {
        TBloqueo bloqueo(Datos->Cerrojo_Listas);
        t = Datos->Vuelos.Tracks.Puntero(vuelo);
      }
      if (t) {
        indice = punto_vuelo;
        return t;
      }
    }
    int marco = -1;
    Datos->Busca_Marco_Cercano(punto, distancia, marco, &Vista);
    if (marco >= 0 && distancia >= 0 && distancia < kDistanciaMarco && Datos->Indice_Mapas) {
      std::lock_guard<std::recursive_mutex> bloqueo(Datos->Indice_Mapas->Bloqueo());
      if (TElementoGPS* m = Datos->Indice_Mapas->Mapa(marco)) return m;
    }
  }
  if (TMapa* mapa = Datos->Cjto_Mapas.Busca_Mapa_Punto(c)) {
    indice = -1;
    if (mapa->Tiene_Vectorial()) {
      const double inversa = Vista.Retorna_Inversa_Escala();
      TObjetoMapaVect objeto;
      if (mapa->Busca_Vectorial(c, objeto, 10 * inversa, inversa))
        indice = Referencia_Objeto_Vect(objeto.Objeto, objeto.Celda);
    }
    return mapa;
  }
  if (TRelieve* relieve = Datos->Relieve_En_Punto(c)) return relieve;
  return nullptr;
}
