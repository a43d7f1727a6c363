// The list forms: modal dialogs (template 112) that show elements of the
// document as a table, one row an element and one column a data field of
// the field catalogue. A tap and hold on a row opens a popup of commands
// that run on the row's element through the application object. The forms
// of each list (tracks, waypoints, routes, maps, DEMs, moving objects), the
// choosers, the route editor and the maps manager override the ten virtual
// operations of TForm_Lista.
//
// Open forms sit on Pila_Listas (top last), so that a form may open another
// one while it is open; the dialog procedure finds its form there. Only the
// interface thread touches the forms and the stack.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TVectorComandas.h"
#include "graphics/TElementoGrafica.h"
#include "platform/dialogs/menus.h"
#include "platform/windows/windows.h"

class TElementoGPS;
class TVisor_LurmaGPSPocket;

// Items of dialog 112.
constexpr int32_t ID_LISTA_FILAS = 1052, ID_LISTA_ESTADO = 1157, ID_LISTA_ARRIBA = 1196, ID_LISTA_ABAJO = 1013,
                  ID_LISTA_EXTRA = 1194;
constexpr int32_t kDialogoLista = 112;

class TForm_Lista {
 public:
  explicit TForm_Lista(TVisor_LurmaGPSPocket* aplicacion);
  TForm_Lista(const TForm_Lista&) = delete;
  TForm_Lista& operator=(const TForm_Lista&) = delete;

  // ---- the ten operations, in slot order
  // Empties the element list without deleting the elements.
  virtual ~TForm_Lista();
  // Stores the selected row; with one the dialog ends with 1.
  virtual void Acepta();
  // Appends the number of listed elements.
  virtual void Num_Elementos(DString& texto);
  // Refills the element list from the document.
  virtual void Llena_Lista() {}
  // The cell's value: the row's element asked for the field.
  virtual int Texto_Columna(int fila, int32_t campo, TValCampo& valor, bool bruto, bool unidad);
  virtual void Menu_Contextual(TVectorComandas& /*lista*/) {}
  // True when the form handled the command itself.
  virtual bool Ejecuta_Comando(int /*comando*/) { return false; }
  virtual int Indice_Icono(int /*fila*/) { return 0; }
  // The arrow buttons (+1 down, -1 up).
  virtual void Mueve_Fila(int /*paso*/) {}
  // Button 1194.
  virtual void Boton_Extra() {}

  // ---- running and the rows
  // Runs the form modally under the current dialog window; 1 OK, 2 Cancel
  // (-1 when the dialog could not be made).
  static intptr_t Muestra(TForm_Lista& form);
  // The selected row of the list view, or -1.
  int Fila_Seleccionada() const;
  // The element of the selected row, or none.
  TElementoGPS* Elemento_Actual() const;
  // Rebuilds the rows from the element list and selects `fila` (none when
  // it is below 0 or past the last row).
  void Llena_Filas(int fila);
  // Rewrites the status line from Num_Elementos.
  void Texto_Estado();
  // Refills the element list and the rows with `fila` selected.
  void Refresca(int fila) {
    Llena_Lista();
    Llena_Filas(fila);
  }
  // Appends the selected row's element's own commands (none without a
  // selected row).
  void Comandos_Elemento(TVectorComandas& lista) const;

  // ---- fields, in order
  VectorP<TElementoGPS> Elementos{100, 1000, false};
  VectorP<TDatosCampo> Campos{4, 4, true};
  int32_t Seleccionada = -1;
  plat::Hwnd Dialogo = 0;
  TVisor_LurmaGPSPocket* Aplicacion;
  TElementoGPS* Propietario = nullptr;
  DString Titulo{"List"};
  plat::Hwnd Padre = 0;
  plat::Hwnd Lista = 0;
  bool Muestra_OK = false;
  bool Doble_Toque_Acepta = false;
  bool Flechas = false;
  DString Texto_Boton_Extra;
  int32_t Imagenes = 0;
  plat::Hmenu Menu_Popup = 0;

 protected:
  // Sets the column fields.
  void Pon_Campos(std::initializer_list<int32_t> campos);
  static void Anyade_Comandos(TVectorComandas& lista, std::initializer_list<int32_t> comandos);
  // Ends the dialog with a code.
  void Termina(intptr_t codigo);

 private:
  static intptr_t Procedimiento(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);
  intptr_t Mensaje(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);
  void Inicia();
  void Crea_Columnas();
  void Abre_Popup(plat::Point punto);
  void Doble_Toque();
  // A command that is not a button of the dialog.
  void Ejecuta(int comando);
};

// The open list forms (not owned; the top is the last).
extern VectorP<TForm_Lista> Pila_Listas;

// Draws an owner-drawn arrow button: its outline, and an arrow pointing up
// or down.
void Dibuja_Boton_Flecha(plat::DeviceContext* dc, const plat::Rect& rect, bool arriba);
