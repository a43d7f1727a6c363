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

// The names of the hooks still at their stand-in (empty after start-up).
std::vector<std::string> Ganchos_Sin_Instalar();
// The names of the window hooks the commands call (the main window's About
// box, the application object's windows and forms) and its painting calls,
// still empty; empty once the main window is made.
std::vector<std::string> Ganchos_Ventanas_Sin_Instalar(const TVentanaPrincipal& ventana);
