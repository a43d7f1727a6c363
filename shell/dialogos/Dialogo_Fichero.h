// The one open and save dialog of the program, by file kind: the filter,
// default extension, remembered folder and default name of the kind come
// from the file-kind registry; the file chooser runs; the chosen path gets
// the kind's extension when it has none, its folder is remembered for the
// kind and it is recorded among the recent files.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "shell/dialogos/Explorador_Ficheros.h"

// Modes: 0 open; 1 open, a copy of the path appended to the caller's list
// (which should own its texts); 2, 3, 4
// save kinds (the chooser is in save mode for 3 only).
bool Dialogo_Fichero(int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>* lista = nullptr,
                     const char* carpeta_inicial = nullptr, int32_t* tipo_fichero = nullptr,
                     TFuncionFiltroFicheros filtro = nullptr, void* contexto = nullptr);

// A title without its first "&" (menu texts carry one).
DString Sin_Ampersand(const DString& texto);

// Records the path among the recent files of the configuration.
void Anyade_Fichero_Reciente(const DString& ruta);

// Remembers the folder of a file kind (the data document's table); start-up
// installs it. Without one nothing is remembered. Returns the previous one.
using TGuardaCarpetaTipo = void (*)(int tipo, const DString& carpeta);
TGuardaCarpetaTipo Pon_Guarda_Carpeta_Tipo(TGuardaCarpetaTipo guarda);
