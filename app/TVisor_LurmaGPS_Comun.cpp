#include "app/TVisor_LurmaGPS_Comun.h"

#include "app/TDatos_LurmaGPS.h"
#include "app/Utilidades_Mapa.h"
#include "base/TConfig.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TVolGPS.h"

const TPeticionRepintado Opciones_Repintado{};

TVisor_LurmaGPS_Comun::TVisor_LurmaGPS_Comun(IDC_LurmaGPS* vista) : Interfaz_Vista(vista) {
  Cursor = new TCursorMapa;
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
    codigo = 0;
    return nullptr;
  }
  const int ultimo = Pila_Operaciones.Base() + n - 1;
  TElemPilaDlgStats* e = Pila_Operaciones.Puntero(ultimo);
  codigo = e ? e->Codigo : 0;
  TElementoGPS* elemento = e ? e->Elemento : nullptr;
  Pila_Operaciones.Borra_Elem(ultimo);
  return elemento;
}

void TVisor_LurmaGPS_Comun::Vacia_Operaciones() {
  Pila_Operaciones.Vacia();
  Operacion_Pendiente = 0;
}

// ---- operations whose bodies belong to the command, closing and
// real-time parts of the controller; here only what the view part answers.

bool TVisor_LurmaGPS_Comun::Cierra(bool /*escribe_conjunto*/) {
  Antes_De_Cerrar();
  Elemento_Seleccionado = nullptr;
  Elemento_Editado = nullptr;
  Vacia_Operaciones();
  return true;
}

void TVisor_LurmaGPS_Comun::Menu_Contextual(TVectorComandas& /*lista*/, TElementoGPS* /*elemento*/, int /*flags*/) {}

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
    default:
      return false;
  }
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento) {
  if (comando == 123) return Zoom_A_Elemento(elemento, 0);
  return Ejecuta_Comando(comando);
}

bool TVisor_LurmaGPS_Comun::Pregunta_Guardar_Todo(bool /*pregunta*/) { return true; }

int TVisor_LurmaGPS_Comun::MsgTiempoReal(int /*tipo*/, intptr_t /*datos*/) { return 0; }
