/*
 * Supplies the view side of the map controller: the cursor and colour range, a last-in first-out
 * stack of operations, and the dispatch of numeric commands. A command aimed at an element enters
 * through Ejecuta_Comando_Elemento, which handles its own codes and hands the rest to
 * Ejecuta_Comando. TValoresVisor reads the same controller's state back for the command states,
 * with fixed answers when there is no view.
 */
#include "app/TVisor_LurmaGPS_Comun.h"

#include "app/TDatos_LurmaGPS.h"
#include "app/Utilidades_Mapa.h"
#include "base/TConfig.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TVolGPS.h"

const TPeticionRepintado Opciones_Repintado{};

TVisor_LurmaGPS_Comun::TVisor_LurmaGPS_Comun(IDC_LurmaGPS* vista) : Interfaz_Vista(vista) {
  Cursor = new TCursorMapa;
  // Without a global configuration, -1 goes to Lee_Config as the field.
  const int32_t campo = Config_Global ? Config_Global->Campos_Colorear.Valor() : -1;
  Rango_Color.Lee_Config(campo);
}

TVisor_LurmaGPS_Comun::~TVisor_LurmaGPS_Comun() {
  delete Cursor;
  Cursor = nullptr;
  // The members go in reverse order: the stack, the texts, the range, and
  // last the downloaded tracks, which the owning list deletes.
}

void TVisor_LurmaGPS_Comun::Apila_Operacion(int codigo, TElementoGPS* elemento) {
  auto* e = new TElemPilaDlgStats;
  e->Codigo = codigo;
  e->Elemento = elemento;
  Pila_Operaciones.Anyade(e);
}

TElementoGPS* TVisor_LurmaGPS_Comun::Desapila_Operacion(int& codigo) {
  const int n = Pila_Operaciones.Numero();
  if (n == 0) {
    // A stacked operation may itself carry a null element, so the null pointer alone does not tell
    // the caller that the stack was empty; the code is set to 0 as well.
    codigo = 0;
    return nullptr;
  }
  // Indices start at Base(), not necessarily at 0: with base 1 and 3 entries the top is 1 + 3 - 1
  // = 3.
  const int ultimo = Pila_Operaciones.Base() + n - 1;
  TElemPilaDlgStats* e = Pila_Operaciones.Puntero(ultimo);
  codigo = e ? e->Codigo : 0;
  TElementoGPS* elemento = e ? e->Elemento : nullptr;
  // Code and element have been copied out by now; the entry must not be touched after its removal.
  Pila_Operaciones.Borra_Elem(ultimo);
  return elemento;
}

void TVisor_LurmaGPS_Comun::Vacia_Operaciones() {
  Pila_Operaciones.Vacia();
  // The pending code is cleared with the stack, so no operation is left waiting without its
  // entries.
  Operacion_Pendiente = 0;
}

// ---- operations whose bodies belong to the command, closing and
// real-time parts of the controller; here only what the view part answers.

void TVisor_LurmaGPS_Comun::Menu_Contextual(TVectorComandas& /*lista*/, TElementoGPS* /*elemento*/, int /*flags*/) {}

// The result tells whether the code is known here, not whether it had an effect: 406 without a
// document still answers true.
bool TVisor_LurmaGPS_Comun::Ejecuta_Comando(int comando) {
  switch (comando) {
    case 101:
    case 102:
      Zoom_Comando(comando);
      return true;
    case 106:
      Vista_Completa();
      return true;
    case 119: Zoom_Mapa(2.0); return true;
    case 120: Zoom_Mapa(1.0); return true;
    case 121: Zoom_Mapa(0.5); return true;
    case 122: Zoom_Mapa(0.25); return true;
    case 124: Zoom_Mapa(0.75); return true;
    case 129:
      Conmuta_Vision_Nocturna();
      return true;
    case 130:
      Conmuta_Cursor();
      return true;
    case 269:
      Cambia_Perspectiva();
      return true;
    case 335:
      Conmuta_Transparencia();
      return true;
    // ---- the moving map and the receiver
    case 202: Conmuta_Grabacion(); return true;
    case 225: Siguiente_Baliza(); return true;
    case 235: Para_Navegacion(); return true;
    case 263: Marca_Casa(); return true;
    case 270: Conmuta_Autozoom(); return true;
    case 276: Pon_Modo_Carretera(); return true;
    case 412: Alturas_De_Relieves(); return true;
    case 1012: Ajusta_Reloj_GPS(); return true;
    case 406: {
      // Saves every waypoint file (the chain handles the last first).
      if (!Datos) return true;
      // The last argument makes the list a borrower: the document keeps its files when this local
      // list ends.
      VectorP<TElementoGPS> lista(10, 10, false);
      for (int i = 0; i < Datos->Ficheros_Balizas.Ficheros.Numero(); ++i)
        if (TElementoGPS* f = Datos->Ficheros_Balizas.Ficheros.Puntero(i)) lista.Anyade(f);
      Guarda_Varios(lista);
      return true;
    }
    default:
      return false;
  }
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento) {
  switch (comando) {
    case 123: return Zoom_A_Elemento(elemento, 0);
    case 280:
      // The lookup must give back the very element passed in. One that only leads to a different
      // moving object is refused, and the static_cast below relies on that.
      if (Datos && elemento && Datos->Busca_Movil(elemento) == elemento)
        Selecciona_Movil(static_cast<TDatosMovilMovingMap*>(elemento));
      return true;
    case 286: Navega_A_Movil(elemento); return true;
    case 368: Reabre_Mapa(elemento); return true;
    case 453: Moving_Map_Goto_Waypoint(elemento); return true;
    case 454: Envia_Baliza_GPS(elemento); return true;
    case 580: Guarda_Elemento_Comando(elemento); return true;
    case 750: Cierra_Elemento_Preguntando(elemento); return true;
    case 853: Sigue_Elemento(elemento); return true;
    case 855: Envia_Ruta_GPS(elemento); return true;
    // Codes that need no element are tried in the general switch, so a caller may send either kind
    // here.
    default: return Ejecuta_Comando(comando);
  }
}


// ---- what the command states read

bool TValoresVisor::Vista_Preparada() const {
  return visor_.Interfaz_Vista && visor_.Interfaz_Vista->Retorna_Proyeccion() != nullptr;
}
TElementoGPS* TValoresVisor::Elemento_Seleccionado() const { return visor_.Elemento_Seleccionado; }
int32_t TValoresVisor::Modo_Vista() const { return visor_.Interfaz_Vista ? visor_.Interfaz_Vista->modo : 0; }
int32_t TValoresVisor::Valor_Capas_Vectoriales() const {
  return visor_.Interfaz_Vista ? visor_.Interfaz_Vista->modo_vectorial : 0;
}
double TValoresVisor::Angulo_Vista() const { return visor_.Velocidad_Inclinacion; }
bool TValoresVisor::Interruptor(int32_t comando) const {
  // Only 269 has an on/off state here; other codes read as off, and so does 269 without a view.
  return comando == 269 && visor_.Interfaz_Vista && visor_.Interfaz_Vista->perspectiva != 0;
}
