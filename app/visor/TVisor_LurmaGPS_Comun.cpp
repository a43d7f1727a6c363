#include "app/visor/TVisor_LurmaGPS_Comun.h"

#include <atomic>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento/Tipos_Fichero.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "elements/Campos.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TVolGPS.h"

const TPeticionRepintado Opciones_Repintado{};

namespace {

// The controller whose map view offers its scales to scale fields: the
// latest built (interface thread).
std::atomic<TVisor_LurmaGPS_Comun*> visor_escalas{nullptr};

// A scale field's choices: none, its current value, the view's resolution
// and the fixed scales (only those without a controller).
int Escalas_De_Vista(TElementoGPS*, double escala, VectorP<TValCampo>& valores) {
  TVisor_LurmaGPS_Comun* visor = visor_escalas.load();
  bool listado = false;
  Lista_Escalas(visor ? visor->Interfaz_Vista : nullptr, valores, listado, escala, false);
  return valores.Numero() > 0 ? 1 : 0;
}

}  // namespace

TVisor_LurmaGPS_Comun::TVisor_LurmaGPS_Comun(IDC_LurmaGPS* vista) : Interfaz_Vista(vista) {
  Cursor = new TCursorMapa;
  const int32_t campo = Config_Global ? Config_Global->Campos_Colorear.Valor() : -1;
  Rango_Color.Lee_Config(campo);
  visor_escalas.store(this);
  Pon_Escalas_Vista(Escalas_De_Vista);
}

TVisor_LurmaGPS_Comun::~TVisor_LurmaGPS_Comun() {
  TVisor_LurmaGPS_Comun* yo = this;
  visor_escalas.compare_exchange_strong(yo, nullptr);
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
  return comando == Command_Vistas_Perspectiva && visor_.Interfaz_Vista && visor_.Interfaz_Vista->perspectiva != 0;
}
