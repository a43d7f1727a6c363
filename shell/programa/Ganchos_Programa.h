// The hooks the libraries leave to the program, installed in one place:
// first the pieces below the windows (before stage one builds the
// document), then those that need the application object and the windows
// (once the main window exists). The shell's window bindings (drawing
// services, the map view's services, the storage cards) and the message
// box seam are installed by WinMain around the run.
#pragma once
#include <string>
#include <vector>

class TVentanaPrincipal;

void Instala_Ganchos_Programa();
void Instala_Ganchos_Ventanas(TVentanaPrincipal& ventana);
void Quita_Ganchos_Ventanas();

// The program's version for the command lists: 272 ("2.72").
int Version_Programa();

// ---- The table of the libraries' hooks
// Every seam that a library leaves to the ones above it is a setter of one
// style: `T Pon_X(T nuevo)` installs `nuevo` (null or empty: the library's
// own default) and returns what was there before (the platform's `set_*`
// likewise). Ganchos_Programa.cpp lists each one with the library that
// declares it and what installs it in the program; tools/check-hook-table
// fails when a header declares a setter of that style that the table lacks.
enum class TModoGancho {
  Instalado,  // the program installs it at start-up
  Defecto,    // left at the library's default, which does the whole job here
  Pendiente,  // left at the default, and the program goes without what it offers
};
struct TGanchoPrograma {
  const char* Nombre;      // the setter
  const char* Biblioteca;  // the library that declares it
  const char* Instalador;  // what installs it, or what stands in without it
  TModoGancho Modo;
  bool (*Puesto)();        // whether something other than the default is installed
};
const std::vector<TGanchoPrograma>& Tabla_Ganchos();

// The hooks whose state differs from the table: the ones the program
// installs still at their default, and pending ones holding something
// (the table is then behind). Empty after start-up. Hooks left at their
// default are not read: tests install some of them (the dialog watchers).
std::vector<std::string> Ganchos_Sin_Instalar();
// The names of the window hooks the commands call (the main window's About
// box, the application object's windows and forms) and its painting calls,
// still empty; empty once the main window is made.
std::vector<std::string> Ganchos_Ventanas_Sin_Instalar(const TVentanaPrincipal& ventana);
