// The commands on whole lists of documents: closing every map, track, route
// or waypoint file after the questions on the modified ones, closing and
// saving the waypoint files, a new waypoint file, marking a waypoint at the
// GPS position, and the DEM at the current moving object's position.
#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Servicios_Documento.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/TBalizas.h"

namespace {

// A copy of a document list that does not own its elements, so that they
// may leave the document while it is walked.
template <class Lista>
void Copia_Lista(Lista& lista, VectorP<TElementoGPS>& copia) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (TElementoGPS* e = lista.Puntero(i)) copia.Anyade(e);
}

}  // namespace

void TVisor_LurmaGPS_Comun::Cierra_Mapas() {
  if (!Datos || !Datos->Pregunta_Guardar_Mapas(1)) return;
  Insercion_Activa = 0;
  TCursorEspera espera;
  Datos->Cjto_Mapas.Vacia();
  Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPS_Comun::Cierra_Vuelos() {
  if (!Datos || !Datos->Pregunta_Guardar_Tracks(1)) return;
  VectorP<TElementoGPS> vuelos(10, 10, false);
  {
    TBloqueo bloqueo(Datos->Cerrojo_Listas);
    Copia_Lista(Datos->Vuelos.Tracks, vuelos);
  }
  for (int i = vuelos.Numero() - 1; i >= 0; --i) Cierra_Elemento(vuelos.Puntero(i));
  Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPS_Comun::Cierra_Rutas() {
  if (!Datos || !Datos->Pregunta_Guardar_Rutas(1)) return;
  VectorP<TElementoGPS> rutas(10, 10, false);
  Copia_Lista(Datos->Rutas.Rutas, rutas);
  for (int i = rutas.Numero() - 1; i >= 0; --i) Cierra_Elemento(rutas.Puntero(i));
  Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPS_Comun::Cierra_Todas_Balizas() {
  if (!Datos || !Datos->Pregunta_Guardar_Balizas(1)) return;
  Datos->Ficheros_Balizas.Vacia();
  if (TBalizas* activas = Datos->Retorna_Balizas_Activas()) activas->Vacia();
  Ajusta_Vista_Documento(true, 0);
  Refresca_Ventana();
}

void TVisor_LurmaGPS_Comun::Cierra_Balizas(TElementoGPS* nombrado) {
  if (!Datos) return;
  const bool multiples = Config_Global && Config_Global->Balizas_Multiples_WaypointFiles.Valor();
  if (!multiples || Datos->Ficheros_Balizas.Ficheros.Numero() == 1) {
    Cierra_Todas_Balizas();
    return;
  }
  TBalizas* fichero = Datos->Busca_Balizas(nombrado);
  if (!fichero) fichero = Datos->Retorna_Balizas_Activas();
  if (!fichero) return;
  if (!fichero->Modificado() || Servicios_Documento().Pregunta_Guardar_Elemento(fichero, 1)) Cierra_Elemento(fichero);
}

void TVisor_LurmaGPS_Comun::Guarda_Balizas() {
  if (!Datos) return;
  VectorP<TBalizas>& ficheros = Datos->Ficheros_Balizas.Ficheros;
  if (ficheros.Numero() == 1) {
    Guarda_Elemento_Pendiente(ficheros.Puntero(0), false);
    return;
  }
  VectorP<TElementoGPS> lista(10, 10, false);
  Copia_Lista(ficheros, lista);
  Guarda_Varios(lista);
}

void TVisor_LurmaGPS_Comun::Guarda_Balizas_Como() {
  if (!Datos) return;
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  if (!activas) return;
  if (Guarda_Elemento_Como_Shell(nullptr, activas, -1)) Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPS_Comun::Nuevas_Balizas() {
  if (!Datos) return;
  auto* fichero = new TBalizas(&Datos->Ficheros_Balizas);
  fichero->Marca_Modificado();
  if (!Datos->Anyade_Balizas(fichero)) {
    delete fichero;
    return;
  }
  Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPS_Comun::Marca_Baliza_Y_Guarda() {
  if (!Datos || !Datos->Flota.Hay_Actividad()) return;
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  if (!activas) return;
  activas->Crea_Baliza(Interfaz_Vista, Datos->Flota.Posicion_Movil_Actual(), nullptr);
  Repinta_Vista();
  activas->Flags |= FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  if (!Guarda_Elemento_Shell(nullptr, activas)) activas->Flags &= ~FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPS_Comun::Relieve_Posicion_Movil() {
  if (!Datos || !Datos->Flota.Retorna_Movil_Actual()) return;
  // The moving objects keep no DEM window of their own to cut again: the
  // DEM covering the position is all there is to load.
  Carga_Relieve_Posicion(Datos->Flota.Posicion_Movil_Actual());
}
