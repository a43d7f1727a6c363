// Closing everything, closing and saving several documents in a row, and
// the set file of the open documents. The user is asked about every
// modified document, one at a time, and may cancel: the steps go through
// the stack of pending operations, each one starting the next, so a cancel
// empties the rest of the chain.
#include "app/documento/Ganchos_Shell.h"
#include "app/documento/TCjtoFicheros.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/TBalizas.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/dialogs/ui.h"
#include "terrain/TRelieve.h"

namespace {

// The paths of the elements that have a file of their own (not flagged new).
template <class Lista>
void Anyade_No_Nuevos(Lista& lista, VectorP<TStringNomFitx>& rutas) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (TElementoGPS* e = lista.Puntero(i); e && !(e->Flags & FLAG_ELEM_NUEVO)) rutas.Anyade(new TStringNomFitx(e->Ruta));
}

}  // namespace

bool TVisor_LurmaGPS_Comun::Cierra(bool escribe_conjunto) {
  if (Cerrando) return false;
  Cerrando = true;
  struct TFin {
    bool& cerrando;
    ~TFin() { cerrando = false; }
  } fin{Cerrando};
  if (Datos && Datos->Flota.Hay_Actividad()) {
    const DString pregunta = Idioma_Comm.Texto(35);
    if (Datos->Muestra_Mensaje(pregunta.Cadena(), Idioma_GPS.Texto(1).Cadena(),
                               plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdNo)
      return false;
    // From here on the readers stay stopped, even when a save question is
    // cancelled below: the user starts the moving map again.
    Datos->Flota.Para_Tiempo_Real(-1);
    Acepta_Sentencias = false;
  }
  Antes_De_Cerrar();
  Elemento_Seleccionado = nullptr;
  Elemento_Editado = nullptr;
  if (!Pregunta_Guardar_Todo(true)) return false;
  Cierra_Todo(escribe_conjunto);
  return true;
}

namespace {

// The modified elements of the list, but for those the fleet records (saved).
template <class Lista>
void Registra_Sin_Guardar(Lista& lista, TControlFlota& flota) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (TElementoGPS* e = lista.Puntero(i); e && e->Modificado() && !flota.Busca_Movil(e))
      Registra_Global(DString("Left unsaved: ") +
                      (e->Ruta.Es_Vacia() ? DString("(new, no file)") : Ruta_Para_Usuario(e->Ruta)));
}

}  // namespace

void TVisor_LurmaGPS_Comun::Termina_Sin_Preguntas() {
  Cerrando = true;
  if (!Datos) return;
  Datos->Flota.Para_Tiempo_Real(-1);
  Acepta_Sentencias = false;
  Datos->Flota.Guarda_Grabaciones();
  // The documents stay as they are in memory: a question still on the
  // screen may be asking about one of them.
  Registra_Sin_Guardar(Datos->Ficheros_Balizas.Ficheros, Datos->Flota);
  {
    TBloqueo b(Datos->Cerrojo_Listas);
    Registra_Sin_Guardar(Datos->Vuelos.Tracks, Datos->Flota);
  }
  Registra_Sin_Guardar(Datos->Rutas.Rutas, Datos->Flota);
  Registra_Sin_Guardar(Datos->Cjto_Mapas.Mapas, Datos->Flota);
}

void TVisor_LurmaGPS_Comun::Cierra_Todo(bool escribe_conjunto) {
  if (!Datos) return;
  // The fleet and its recorded tracks go first, so the set lists no track.
  Datos->Flota.Vacia_Flota();
  {
    TBloqueo b(Datos->Cerrojo_Listas);
    Datos->Vuelos.Vacia();
  }
  Baliza_Alarma = nullptr;
  if (escribe_conjunto && (!Config_Global || Config_Global->Windows_Cargar_Ultimos_Objetos.Valor())) {
    DString error;
    // Nothing is left on the screen to tell it to: the log says why.
    if (!Guarda_Conjunto(Fichero_Conjunto, error) && !error.Es_Vacia()) Registra_Global(error, true);
  }
  Interfaz_Vista->Borra_Proyeccion();
  Insercion_Activa = 0;
  {
    TCursorEspera espera;
    Datos->Cjto_Mapas.Vacia();
    Datos->Ficheros_Balizas.Vacia();
    Datos->Rutas.Vacia();
    {
      TBloqueo b(Datos->Cerrojo_Listas);
      Datos->Vuelos.Vacia();
    }
    Datos->Relieves.Vacia();
    Datos->Cjto_Mapas.Actualiza_Lista_Dibujo();
    Ajusta_Vista_Documento(true, 0);
    Tras_Ajustar_Vista(0, 0);
    Interfaz_Vista->Actualiza_Scrolls();
    Repinta_Vista();
  }
}

bool TVisor_LurmaGPS_Comun::Guarda_Conjunto(const DString& ruta, DString& error) {
  if (!Datos) return false;
  TCjtoFicheros conjunto;
  if (!Rectangulo_Visible(conjunto.Rect_Vista, 1.0)) return false;
  for (int i = 0; i < Datos->Cjto_Mapas.Mapas.Numero(); ++i)
    if (TMapa* m = Datos->Cjto_Mapas.Mapas.Puntero(i); m && !m->Esta_Vacio())
      conjunto.Mapas.Anyade(new TFitxPerfil(m->Ruta));
  {
    TBloqueo b(Datos->Cerrojo_Listas);
    Anyade_No_Nuevos(Datos->Vuelos.Tracks, conjunto.Vuelos);
  }
  Anyade_No_Nuevos(Datos->Ficheros_Balizas.Ficheros, conjunto.Balizas);
  for (int i = 0; i < Datos->Relieves.Num_Relieves(); ++i)
    if (TRelieve* r = Datos->Relieves.Relieve(i); r && !(r->Flags & FLAG_ELEM_NUEVO))
      conjunto.Relieves.Anyade(new TStringNomFitx(r->Ruta));
  Anyade_No_Nuevos(Datos->Rutas.Rutas, conjunto.Rutas);
  return Guarda_Perfil(conjunto, ruta, error);
}

void TVisor_LurmaGPS_Comun::Siguiente_Operacion() {
  int codigo = 0;
  TElementoGPS* elemento = Desapila_Operacion(codigo);
  Operacion_Pendiente = codigo;
  switch (codigo) {
    case OP_GUARDA:
      Guarda_Elemento_Pendiente(elemento, false);
      break;
    case OP_PREGUNTA_Y_CIERRA:
      // The question is modal: its answer is known here, and a cancel ends
      // the chain with every remaining element left open.
      if (Cierra_Elemento_Preguntando(elemento))
        Siguiente_Operacion();
      else
        Vacia_Operaciones();
      break;
    case OP_CIERRA_TODO_CONJUNTO:
      Cierra_Todo(true);
      if (Tras_Cerrar_Todo.Funcion) reinterpret_cast<void (*)(uintptr_t)>(Tras_Cerrar_Todo.Funcion)(Tras_Cerrar_Todo.Contexto);
      break;
    case OP_CIERRA_TODO:
      Cierra_Todo(false);
      break;
    default:
      break;
  }
}

void TVisor_LurmaGPS_Comun::Guarda_Elemento_Pendiente(TElementoGPS* elemento, bool cierra) {
  if (elemento && !elemento->Esta_Vacio()) {
    if (!elemento->Ruta.Es_Vacia() && !(elemento->Flags & FLAG_ELEM_NUEVO)) {
      if (Guarda_Elemento_En_Shell(nullptr, elemento->Ruta, elemento)) {
        if (cierra)
          Cierra_Elemento(elemento);
        else
          Ajusta_Vista_Documento(true, 0);
      }
    } else if (Guarda_Elemento_Como_Shell(nullptr, elemento, -1)) {
      Ajusta_Vista_Documento(true, 0);
    }
  }
  Siguiente_Operacion();
}

void TVisor_LurmaGPS_Comun::Guarda_Varios(VectorP<TElementoGPS>& lista) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (TElementoGPS* e = lista.Puntero(i)) Apila_Operacion(OP_GUARDA, e);
  Siguiente_Operacion();
}

bool TVisor_LurmaGPS_Comun::Cierra_Varios(VectorP<TElementoGPS>& lista) {
  for (int i = lista.Numero() - 1; i >= 0; --i) {
    TElementoGPS* e = lista.Puntero(i);
    if (e && e->Modificado()) continue;
    if (e) Cierra_Elemento(e);
    lista.Borra_Elem(i);
  }
  if (lista.Numero() == 0) return true;
  if (lista.Numero() == 1) return Cierra_Elemento_Preguntando(lista.Puntero(0));
  for (int i = 0; i < lista.Numero(); ++i) Apila_Operacion(OP_PREGUNTA_Y_CIERRA, lista.Puntero(i));
  Siguiente_Operacion();
  return false;
}
