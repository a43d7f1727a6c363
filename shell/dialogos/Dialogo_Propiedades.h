// The element properties dialog (template 143): every data field of one
// element as a list of name and value, the modifiable ones edited in place
// (a yes/no box, a box of admissible values, the colour chooser, a text
// prompt, or the application's own editor), and steps to the neighbouring
// elements of the same owner. Values are stored in the element as soon as
// they are chosen; Cancel undoes nothing.
//
// The value cells are drawn through the list view's custom draw: after each
// row a grey frame around the value cell, and the element paints graphic
// values (colours, symbols) into it on the list's text background.
#pragma once
#include <cstdint>

#include "base/core/Vector.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/values/TColorIG.h"
#include "platform/windows/windows.h"

class TElementoGPS;

// Controls of template 143.
constexpr int32_t ID_PROPIEDADES_LISTA = 1045, ID_PROPIEDADES_EDITOR = 1018, ID_PROPIEDADES_POSICION = 1166;
constexpr int32_t ID_PROPIEDADES_SIGUIENTE = 1164, ID_PROPIEDADES_ANTERIOR = 1165, ID_PROPIEDADES_FICHERO = 1107;
constexpr int32_t ID_PROPIEDADES_PADRE = 1196, ID_PROPIEDADES_BOTON = 1012;

// Notification code that the list's custom draw also arrives with.
constexpr uint32_t ID_NOTIFICA_PINTADO_LISTA = static_cast<uint32_t>(-114);
// Unit kinds that the editor treats apart.
constexpr int32_t ID_UNIDAD_COLOR = 14, ID_UNIDAD_SI_NO = 22, ID_UNIDAD_ELEMENTO = 27;
// The element command that a switch of the shown element runs.
constexpr int ID_COMANDO_ELEMENTO_MOSTRADO = 123;
// Background of the value texts.
constexpr uint32_t ID_FONDO_PROPIEDADES = 0xBEBEBE;
// The frame around a value cell.
constexpr uint32_t ID_MARCO_PROPIEDADES = 0x808080;

// What the element dialogs need of the application object. The application
// core gives its own; the defaults do nothing and allow every edit.
class TAplicacionElementos {
 public:
  virtual ~TAplicacionElementos() = default;
  // The application's own editor of a field; true when it handled it.
  virtual bool Edita_Campo(TElementoGPS* /*elemento*/, int32_t /*campo*/) { return false; }
  // The document's edit check (a signed element asks whether its signature
  // may be lost); false: no edit.
  virtual bool Permite_Edicion(TElementoGPS* /*elemento*/) { return true; }
  virtual void Selecciona_Elemento(TElementoGPS* /*elemento*/) {}
  virtual bool Ejecuta_Comando_Elemento(int /*comando*/, TElementoGPS* /*elemento*/) { return false; }
};

class TPropiedadesElemento {
 public:
  TElementoGPS* elemento = nullptr;
  TAplicacionElementos* aplicacion = nullptr;
  plat::Hwnd dialogo = 0;
  plat::Hwnd lista = 0;
  plat::Hwnd editor = 0;
  TColorIG fondo{ID_FONDO_PROPIEDADES};
  VectorP<TValCampo> valores{10, 100, true};
  int fila_actual = -1;
  int32_t campo_actual = 0;

  // The dialog's procedure.
  intptr_t Procedimiento(plat::Hwnd h, uint32_t mensaje, uintptr_t w, intptr_t l);
  // Fills the list with the element's fields (the two columns first when
  // asked) and sets the navigation controls.
  void Llena_Lista(bool con_columnas);
  // Shows another element (null: nothing happens).
  void Cambia_Elemento(TElementoGPS* nuevo);
  // The double tap on a row: edits its field.
  void Edita_Fila();

 private:
  void Inicia(plat::Hwnd h);
  void Coloca_Lista();
  void Coloca_Editor();
  void Aplica_Editor();
  void Oculta_Editor();
  intptr_t Pinta(const void* registro);
};

extern TPropiedadesElemento Propiedades_Elemento;

// Runs dialog 143 on the element for the application object (which may be
// null); true when it ended with OK.
bool Dialogo_Propiedades_Elemento(TElementoGPS* elemento, TAplicacionElementos* aplicacion);
