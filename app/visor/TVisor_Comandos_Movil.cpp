// The controller's element and moving-map commands: closing and saving
// elements with their questions, DEM and GPX/KML reading, handing a linked
// file to the desktop, the text prompt, steering the fleet's moving objects,
// the transfers to the receiver that pause the moving map and the end of
// live-tracking sending after an error. All on the interface thread.
#include <memory>

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Servicios_Documento.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBalizas.h"
#include "gps/Comandos_GPS.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/dialogs/ui.h"
#include "platform/files/paths.h"
#include "platform/files/shell_open.h"
#include "terrain/TRelieves.h"
#include "tracks/TRuta.h"

namespace {

DString Titulo() { return Idioma_GPS.Texto(1); }

}  // namespace

// Gives the document's own moving object precedence and falls back on the fleet's selected one.
// The result may be null, so callers test it. With both present and different, it is not the
// object that Ejecuta_Comando_Movil keeps in `actual`, which is the selected one.
TDatosMovilMovingMap* TVisor_LurmaGPS_Comun::Movil_Actual() {
  if (!Datos) return nullptr;
  if (TDatosMovilMovingMap* propio = Datos->Flota.Movil_Propio()) return propio;
  return Datos->Flota.Retorna_Movil_Actual();
}

// ---------------------------------------------------------------- closing and saving

bool TVisor_LurmaGPS_Comun::Cierra_Elemento_Preguntando(TElementoGPS* elemento) {
  // A null element answers false, the same as a cancel. Siguiente_Operacion reads false as the end
  // of the chain and empties the pending operations.
  if (!elemento) return false;
  // The same question the document asks before closing (Yes saves).
  if (elemento->Modificado() && !Servicios_Documento().Pregunta_Guardar_Elemento(elemento, 1)) return false;
  // Reached with an unmodified element or after the question has answered true; on false the
  // element stays open and the caller must not go on closing.
  Cierra_Elemento(elemento);
  return true;
}

// Puts the question without reading its answer: the operation and the element are left in
// Operacion_Pendiente and Elemento_Pendiente, and the result of Muestra_Mensaje is dropped.
// Cierra_Elemento_Preguntando is the variant that knows the answer on return.
void TVisor_LurmaGPS_Comun::Pregunta_Guardar_Pendiente(TElementoGPS* elemento) {
  if (!elemento || !Datos) return;
  DString texto;
  Formatea_Seguro(texto, Idioma_GPS.Texto(52).Cadena(), "%s has been modified.",
                  Nombre_Fichero(elemento->Ruta).Cadena());
  texto += " ";
  texto += Idioma_GPS.Texto(8);
  // Both fields are set before the message goes up, so they are already in place while it is on
  // the screen.
  Operacion_Pendiente = OP_PREGUNTA_Y_CIERRA;
  Elemento_Pendiente = elemento;
  Datos->Muestra_Mensaje(texto.Cadena(), Titulo().Cadena(), 0x1023);
}

// True means that the caller may go on, which is also the answer without a document. Cierra stops
// at false before anything is emptied.
bool TVisor_LurmaGPS_Comun::Pregunta_Guardar_Todo(bool pregunta) {
  return !Datos || Datos->Pregunta_Guardar_Documento(pregunta ? 1 : 0);
}

void TVisor_LurmaGPS_Comun::Guarda_Elemento_Comando(TElementoGPS* elemento) {
  if (!elemento || !Datos) return;
  // An unmodified element skips the save and is still reported as saved; a modified one is
  // reported when its save succeeds. Ruta is read after the save, so a path changed by it is the
  // one passed on.
  if (!elemento->Modificado() || Guarda_Elemento_Shell(nullptr, elemento)) Datos->Fichero_Guardado(elemento->Ruta);
}

void TVisor_LurmaGPS_Comun::Reabre_Mapa(TElementoGPS* elemento) {
  if (!Datos) return;
  // The element is looked up among the document's maps first, and nothing is reopened when the
  // lookup finds none.
  if (auto* mapa = static_cast<TMapa*>(Datos->Busca_Mapa(elemento))) {
    DString error;
    bool falta = false;
    mapa->Abre_Datos(2, error, falta, 0, nullptr, 0);
  }
}

// ---------------------------------------------------------------- files

void TVisor_LurmaGPS_Comun::Abre_Con_Shell(const DString& ruta) {
  DString completa = ruta;
  // Makes the path start with a backslash: "docs\a.pdf" becomes "\docs\a.pdf", while "\docs\a.pdf"
  // stays as it is. The empty test comes first so that character 0 is not read from an empty
  // string.
  if (completa.Es_Vacia() || completa[0] != '\\') completa = DString("\\") + ruta;
  const plat::ShellOpenResult r = plat::shell_open(plat::resolve_path(Texto_A_UTF8(completa.Cadena())));
  if (r == plat::ShellOpenResult::opened) return;
  // Linked files come from other people's files: only plain documents open.
  static const char* const kMotivos[] = {"", " (missing)", " (not a file)", " (executable)", " (desktop entry)",
                                         " (no opener)"};
  DString texto = "Cannot open file: ";
  texto += Nombre_Fichero(ruta);
  // The result is the index into kMotivos, so the order of that table must follow the values of
  // ShellOpenResult, and a new value needs a text of its own. The reason goes to the log alone:
  // the sum is a temporary, and texto reaches the message below without it.
  Registra_Global(texto + kMotivos[static_cast<int>(r)]);
  if (Datos) Datos->Muestra_Mensaje(texto.Cadena(), Titulo().Cadena(), plat::kMbIconStop);
}

bool TVisor_LurmaGPS_Comun::Pide_Texto_Dialogo(const char* titulo, const char* pregunta, DString& respuesta,
                                              bool& pendiente) {
  // With a callback installed the question is handed over and the call returns true at once, with
  // respuesta untouched. Callers must therefore look at pendiente before they use the answer. The
  // title is not passed on this way.
  if (Pide_Texto.Funcion) {
    // The function is kept as a plain value, so whatever is stored in Pide_Texto must have exactly
    // this signature; calling it through another type is undefined.
    reinterpret_cast<void (*)(uintptr_t, const char*)>(Pide_Texto.Funcion)(Pide_Texto.Contexto, pregunta);
    pendiente = true;
    return true;
  }
  pendiente = false;
  return Pide_Texto_Shell(pregunta, titulo, respuesta);
}

// ---------------------------------------------------------------- queries and data

bool TVisor_LurmaGPS_Comun::Documento_Vacio() {
  if (!Datos) return true;
  TCjtoCharts& mapas = Datos->Cjto_Mapas;
  // Two or more maps count as content even if they are empty, while a single one counts only if it
  // holds something. A document with one empty map can thus still be empty.
  if (mapas.Num_Mapas() > 1) return false;
  if (mapas.Num_Mapas() == 1 && mapas.Mapas.Puntero(0) && !mapas.Mapas.Puntero(0)->Esta_Vacio()) return false;
  if (Datos->Vuelos.Tracks.Numero() > 0) return false;
  VectorP<TBalizas>& ficheros = Datos->Ficheros_Balizas.Ficheros;
  // A waypoint file counts as content if it has a waypoint or a path. A pathless list with no
  // waypoints is passed over.
  for (int i = 0; i < ficheros.Numero(); ++i)
    if (TBalizas* f = ficheros.Puntero(i); f && (f->Numero() > 0 || !f->Ruta.Es_Vacia())) return false;
  if (Datos->Rutas.Rutas.Numero() > 0 || Datos->Relieves.Num_Relieves() > 0) return false;
  return !Datos->Flota.Hay_Actividad();
}

void TVisor_LurmaGPS_Comun::Alturas_De_Relieves() {
  if (!Datos) return;
  // The document's altitude setting leaves a waypoint outside every DEM as
  // it was and has no failure of its own to report.
  if (TBalizas* activas = Datos->Retorna_Balizas_Activas()) Datos->Pon_Altitudes_Relieve(*activas);
}

// ---------------------------------------------------------------- moving map

bool TVisor_LurmaGPS_Comun::Para_Moving_Map() {
  // The result tells whether there was activity to stop. En_Pausa relies on it to decide whether
  // to resume afterwards.
  if (!Datos || !Datos->Flota.Hay_Actividad()) return false;
  Datos->Flota.Para_Canal(0);
  Refresca_Ventana();
  return true;
}

void TVisor_LurmaGPS_Comun::Siguiente_Baliza() {
  TDatosMovilMovingMap* m = Movil_Actual();
  if (m && m->Siguiendo_Ruta() && m->Antes_De_Ultima_Baliza()) m->Avanza_Baliza(1);
}

void TVisor_LurmaGPS_Comun::Conmuta_Grabacion() {
  if (!Config_Global) return;
  const bool graba = !Config_Global->TiempoReal_GravarTrack_MovingMap.Valor();
  Config_Global->TiempoReal_GravarTrack_MovingMap.Asigna(graba);
  // A new segment is asked for both when recording is turned on and when it is turned off.
  if (TDatosMovilMovingMap* m = Movil_Actual()) m->Nuevo_Tramo();
  if (graba) Repinta_Vista();
  Refresca_Ventana();
}

void TVisor_LurmaGPS_Comun::Para_Navegacion() {
  if (Datos) Datos->Flota.Reinicia_Navegacion();
  Repinta_Vista();
}

void TVisor_LurmaGPS_Comun::Conmuta_Autozoom() {
  if (!Config_Global) return;
  // Assigning a registered setting stores it at once.
  Config_Global->TiempoReal_Autozoom_MovingMap.Asigna(!Config_Global->TiempoReal_Autozoom_MovingMap.Valor());
}

void TVisor_LurmaGPS_Comun::Pon_Modo_Carretera() {
  if (!Config_Global) return;
  // Any value other than 0 becomes 0, and 0 becomes 1: a stored 2 would go to 0 and then alternate
  // between 1 and 0.
  Config_Global->TiempoReal_XX_OffRoadOnRoadMode.Asigna(Config_Global->TiempoReal_XX_OffRoadOnRoadMode.Valor() ? 0 : 1);
  Refresca_Ventana();
}

void TVisor_LurmaGPS_Comun::Marca_Casa() {
  if (TDatosMovilMovingMap* m = Movil_Actual()) m->Marca_Casa();
}

void TVisor_LurmaGPS_Comun::Selecciona_Movil(TDatosMovilMovingMap* movil) {
  if (!Datos || !movil) return;
  // Must be read before Selecciona_Movil changes the current object; afterwards the comparison
  // could no longer tell a new selection from a repeated one.
  const bool cambia = Datos->Flota.Retorna_Movil_Actual() != movil;
  Datos->Flota.Selecciona_Movil(movil);
  Elemento_Seleccionado = movil;
  // The view moves here only for a new selection and when the map is not set to follow the
  // selected object. Choosing the same object again leaves the view where the user put it.
  if (!Datos->Sigue_Movil_Seleccionado && cambia) Centra_En_Posicion(movil->Posicion_Actual());
  Repinta_Vista(nullptr);
}

void TVisor_LurmaGPS_Comun::Navega_A_Movil(TElementoGPS* elemento) {
  if (!Datos) return;
  auto* movil = static_cast<TDatosMovilMovingMap*>(Datos->Busca_Movil(elemento));
  if (!movil || movil->Tipo != ELEMENTO_MOVIL) return;
  // The destination is the waypoint the target object supplies. It is set through the fleet,
  // whereas Navega_A_Baliza sets it on the object from Movil_Actual.
  TBaliza* b = movil->Baliza_A_Seguir();
  Datos->Flota.Pon_Baliza_Destino(b);
}

void TVisor_LurmaGPS_Comun::Navega_A_Baliza(TBaliza* baliza) {
  if (!Datos || !baliza) return;
  // Starting comes before Movil_Actual is asked, as there may be no object until the moving map
  // runs. If there is still none, no destination is set.
  if (!Datos->Flota.Hay_Actividad()) Inicia_Moving_Map();
  if (TDatosMovilMovingMap* m = Movil_Actual()) m->Pon_Baliza_Destino(baliza);
}

void TVisor_LurmaGPS_Comun::Moving_Map_Goto_Waypoint(TElementoGPS* elemento) {
  // Needs a selected object beforehand, so this path does not start the moving map from nothing as
  // a direct call to Navega_A_Baliza can.
  if (!Datos || !Datos->Flota.Retorna_Movil_Actual()) return;
  try {
    auto* baliza = static_cast<TBaliza*>(Datos->Busca_Baliza(elemento));
    if (!baliza) return;
    if (!baliza->Posicion_Baliza.Es_Valida()) {
      Datos->Muestra_Mensaje("Wrong Coordinates!", Titulo().Cadena(), plat::kMbIconStop);
      return;
    }
    Navega_A_Baliza(baliza);
  } catch (...) {
    Registra_Global(DString("Undef. Exception: TVisor_LurmaGPS_Comun::Moving_Map_Goto_Waypoint"), false);
    // Rethrows the same exception after logging it, so the caller still has to deal with it.
    throw;
  }
}

// Passes the element on without checking its kind. Sigue_Elemento does that check first and lets
// through routes and tracks of the document.
void TVisor_LurmaGPS_Comun::Sigue_Ruta(TElementoGPS* elemento, int inicio) {
  if (!Datos) return;
  if (!Datos->Flota.Hay_Actividad()) Inicia_Moving_Map();
  if (TDatosMovilMovingMap* m = Movil_Actual()) m->Pon_Ruta_a_Seguir(elemento, inicio, 0);
}

void TVisor_LurmaGPS_Comun::Sigue_Elemento(TElementoGPS* elemento) {
  if (!Datos || !elemento) return;
  if (!Datos->Busca_Ruta(elemento) && !Datos->Busca_Vuelo(elemento)) return;
  Sigue_Ruta(elemento, 0);
}

// ---------------------------------------------------------------- the receiver

void TVisor_LurmaGPS_Comun::Envia_Baliza_GPS(TElementoGPS* elemento) {
  if (!Datos || !elemento) return;
  // The lookup must return the very object it was given; otherwise the element is tried below as a
  // whole waypoint file.
  if (TBaliza* baliza = Datos->Busca_Baliza(elemento); baliza && baliza == elemento) {
    En_Pausa([&] {
      Antes_De_Guardar(elemento);
      TElementoGPS* padre = baliza->Padre;
      if (padre && padre->Tipo == ELEMENTO_RUTA && Datos->Busca_Ruta(padre)) {
        if (auto* ruta = dynamic_cast<TRuta*>(padre)) Datos->Envia_Ruta_Dispositivo(*ruta);
        // Leaves the lambda, not the method, so En_Pausa still gets to resume the moving map. A
        // waypoint that belongs to a route of the document sends that whole route.
        return;
      }
      // The transfer takes a list, so a lone waypoint travels as a copy in a temporary one. The
      // original keeps its place and its Padre, and the copy is handed over to the list, with no
      // delete here.
      TBalizas temporal;
      auto* copia = new TBaliza(&temporal);
      copia->Copia(*baliza);
      temporal.Anyade(copia);
      Envia_Balizas_GPS(Datos->Notificador, temporal, 0);
    });
    return;
  }
  if (TBalizas* fichero = Datos->Busca_Balizas(elemento); fichero && fichero == elemento)
    En_Pausa([&] {
      Antes_De_Guardar(elemento);
      Envia_Balizas_GPS(Datos->Notificador, *fichero, 0);
    });
}

void TVisor_LurmaGPS_Comun::Envia_Ruta_GPS(TElementoGPS* elemento) {
  if (!Datos || !Datos->Busca_Ruta(elemento)) return;
  // The document lookup goes before this cast because dynamic_cast has to read the object itself.
  auto* ruta = dynamic_cast<TRuta*>(elemento);
  if (!ruta) return;
  En_Pausa([&] { Datos->Envia_Ruta_Dispositivo(*ruta); });
}

void TVisor_LurmaGPS_Comun::Ajusta_Reloj_GPS() {
  if (!Datos) return;
  // The clock is set by the command from the receiver's fix; a refusal by
  // the system (no right to set the clock) is logged by the time class.
  En_Pausa([&] { Hora_GPS(Datos->Notificador); });
}

// ---------------------------------------------------------------- live tracking

void TVisor_LurmaGPS_Comun::Comprueba_Envio_Posiciones() {
  TEnviadorSeguimiento* enviador = Enviador_Seguimiento(false);
  if (!enviador || !enviador->Fallo()) return;
  // The text is taken into a local string now because the sender is removed below and must not be
  // used after that.
  DString texto = enviador->Texto_Error();
  if (texto.Es_Vacia()) {
    texto = "Error NULL! ";
    texto += enviador->Texto_Estado();
  }
  Borra_Enviador_Seguimiento();
  // The setting goes off together with the sender. The next Command_MovingMap_Envia_Posiciones
  // therefore turns it from false to true instead of switching off something that has already
  // ended.
  if (Config_Global) Config_Global->GPRS_GPRS_Sending_Enabled.Asigna(false);
  Refresca_Ventana();
  if (Datos) Datos->Muestra_Mensaje(texto.Cadena(), Titulo().Cadena(), plat::kMbIconStop);
}
