// The folder chooser (dialog 150) and the folders page of the options
// (dialog 151).
//
// The chooser shows a tree under "root": the program folder, the documents
// folder, the home folder and the configured storage cards, each folder's
// subfolders listed when it is first expanded (a walk of every folder from
// "/" would never end on this system: /proc, /sys, mounts, link loops).
// Links to folders are not followed. The starting folder's ancestors are
// expanded on opening so it is found and selected (ignoring case).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "platform/windows/windows.h"

class TIndiceMapas;

constexpr int32_t ID_ARBOL_DIRECTORIOS = 1076;
constexpr int32_t ID_DIRECTORIOS_VUELOS = 1078, ID_DIRECTORIOS_ETIQUETA_VUELOS = 1079,
                  ID_DIRECTORIOS_ELIGE_VUELOS = 1012, ID_DIRECTORIOS_LISTA = 1008,
                  ID_DIRECTORIOS_ETIQUETA_MAPAS = 1089, ID_DIRECTORIOS_CAMBIA = 1013, ID_DIRECTORIOS_ANYADE = 1087,
                  ID_DIRECTORIOS_QUITA = 1088, ID_DIRECTORIOS_TARJETAS = 1172;
// Property-sheet notifications the page answers (the original platform's values).
constexpr uint32_t PSN_SETACTIVE = static_cast<uint32_t>(-200), PSN_KILLACTIVE = static_cast<uint32_t>(-201);

// Runs the chooser under the current dialog window with the title (its
// first "&" removed), starting at `carpeta`; on OK true and `carpeta` is the
// chosen folder's full path, else false and `carpeta` unchanged.
bool Dialogo_Directorio(const DString& titulo, DString& carpeta);

// The top folders of the tree, in order, without repeats (ignoring case).
void Carpetas_Raiz(Vector<DString>& carpetas);

// ---- The folders page
// The map index that leaving the page rescans when the map folders
// changed; published by the options dialog (none: the job does nothing).
extern TIndiceMapas* Indice_Mapas_Opciones;
// The procedure of page 151 (WM_INITDIALOG, WM_COMMAND, and WM_NOTIFY with
// PSN_SETACTIVE / PSN_KILLACTIVE).
intptr_t Proc_Pagina_Directorios(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);
