// The entry points of the list forms and their installation as the
// application object's command hooks.
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/utiles/Comandos.h"
#include "elements/TBalizas.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TRuta.h"

namespace {

// Builds a list form on the stack, runs it modally through TForm_Lista::Muestra and turns the end
// code into the caller's answer. Where the answer lies in the form itself, as in the choosers, the
// function keeps the form in a local and reads it after the dialog has ended.
// Instala_Formularios_Lista stores these functions in Ganchos_Comandos, so that the application's
// commands reach the forms. Four of the hooks keep a pointer to the application, which must
// therefore outlive them.
template <class Form, class... Args>
intptr_t Ejecuta(Args&&... args) {
  Form form(std::forward<Args>(args)...);
  return TForm_Lista::Muestra(form);
}

// Null without an application or a document; both callers pass the result on to their form as it
// is.
TBalizas* Activas(TVisor_LurmaGPSPocket* a) { return a && a->Datos ? a->Datos->Retorna_Balizas_Activas() : nullptr; }

}  // namespace

void Muestra_Lista_Tracks(TVisor_LurmaGPSPocket* aplicacion) { Ejecuta<TForm_Lista_Tracks>(aplicacion); }

void Muestra_Lista_Balizas(TVisor_LurmaGPSPocket* aplicacion) {
  Ejecuta<TForm_Lista_Balizas>(aplicacion, Activas(aplicacion));
}

void Muestra_Lista_Rutas(TVisor_LurmaGPSPocket* aplicacion) { Ejecuta<TForm_Lista_Rutas>(aplicacion); }

bool Dialogo_Edit_Ruta(TVisor_LurmaGPSPocket* aplicacion, TRuta* ruta) {
  // Cancel (2) and a dialog that could not be made (-1) both give false.
  return Ejecuta<TForm_Edit_Ruta>(aplicacion, ruta) == 1;
}

void Muestra_Lista_Mapas(TVisor_LurmaGPSPocket* aplicacion) { Ejecuta<TForm_Lista_Mapas>(aplicacion); }

void Muestra_Maps_Manager(TVisor_LurmaGPSPocket* aplicacion) { Ejecuta<TForm_Maps_Manager>(aplicacion); }

void Muestra_Lista_DEMs(TVisor_LurmaGPSPocket* aplicacion) { Ejecuta<TForm_Lista_DEMs>(aplicacion); }

void Muestra_Lista_Moviles(TVisor_LurmaGPSPocket* aplicacion) { Ejecuta<TForm_Lista_Moviles>(aplicacion); }

TElementoGPS* Elige_Ruta(TVisor_LurmaGPSPocket* aplicacion) {
  TForm_Lista_Preg_Rutas form(aplicacion);
  return TForm_Lista::Muestra(form) == 1 ? form.Elegida : nullptr;
}

TElementoGPS* Elige_Baliza_Fichero(TVisor_LurmaGPSPocket* aplicacion, TBalizas* fichero) {
  TForm_Lista_Preg_Balizas form(aplicacion, fichero);
  return TForm_Lista::Muestra(form) == 1 ? form.Elegida : nullptr;
}

TElementoGPS* Elige_Baliza(TVisor_LurmaGPSPocket* aplicacion) {
  return Elige_Baliza_Fichero(aplicacion, Activas(aplicacion));
}

int Elige_Inicio_Ruta(TVisor_LurmaGPSPocket* aplicacion, TElementoGPS* ruta) {
  TForm_Lista_Preg_Balizas form(aplicacion, ruta);
  // A row number from 0 up is a choice, so -1 is free to mean that nothing was chosen.
  return TForm_Lista::Muestra(form) == 1 ? form.Seleccionada : -1;
}

bool Elige_Mapa_Disponible(TVisor_LurmaGPSPocket* aplicacion, const TPuntoCoord& punto, DString& ruta) {
  TForm_Lista_Mapas_Disp form(aplicacion, punto);
  if (TForm_Lista::Muestra(form) != 1) return false;
  // Seleccionada is an index into this form's own Disponibles, so the map must be looked up while
  // the form still exists. The caller's ruta is written only on success.
  TMapa* mapa = form.Disponibles.Puntero(form.Seleccionada);
  if (!mapa) return false;
  ruta = mapa->Ruta;
  return true;
}

void Instala_Formularios_Lista(TVisor_LurmaGPSPocket& aplicacion) {
  TVisor_LurmaGPSPocket::TGanchosComandos& g = aplicacion.Ganchos_Comandos;
  // This hook gets the application as an argument and captures nothing; commands without a list
  // form are ignored.
  g.Abre_Lista = [](TVisor_LurmaGPSPocket& a, int comando) {
    switch (comando) {
      case Command_Mapas_Lista: Muestra_Lista_Mapas(&a); break;
      case Command_Mapas_Gestor: Muestra_Maps_Manager(&a); break;
      case Command_Waypoints_Lista: Muestra_Lista_Balizas(&a); break;
      case Command_Relieves_Lista: Muestra_Lista_DEMs(&a); break;
      case Command_Vuelos_Lista: Muestra_Lista_Tracks(&a); break;
      case Command_Rutas_Lista: Muestra_Lista_Rutas(&a); break;
      case Command_MovingMap_Amigos_En_Mapa: Muestra_Lista_Moviles(&a); break;
      default: break;
    }
  };
  TVisor_LurmaGPSPocket* a = &aplicacion;
  g.Elige_Baliza = [a](TBalizas& fichero) { return Elige_Baliza_Fichero(a, &fichero); };
  // The vector argument is not used: the route form is built from the application alone.
  g.Elige_Ruta = [a](TVecRutas&) { return Elige_Ruta(a); };
  g.Elige_Inicio = [a](TElementoGPS& ruta) { return Elige_Inicio_Ruta(a, &ruta); };
  g.Elige_Mapa_Indice = [a](const TPuntoCoord& punto, DString& fichero) {
    return Elige_Mapa_Disponible(a, punto, fichero);
  };
}
