// The program's entry: the command line as one text (the arguments joined
// by blanks), shown normally. LURMAPOCKET_HEADLESS=1 runs on the headless
// screen even where a display is there; LURMAPOCKET_FOLDER moves the
// program folder away from the executable's and LURMAPOCKET_API_PREFIX
// gives the interface's queue names a prefix and LURMAPOCKET_CONTROL opens
// the control socket at the path it names (test runs).
#include <cstdlib>
#include <string>

#include "base/texto/TCadenaW.h"
#include "platform/files/paths.h"
#include "platform/ipc/api_ipc.h"
#include "shell/programa/Arranque_Pocket.h"

int main(int argc, char** argv) {
  std::string linea;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) linea += ' ';
    linea += argv[i];
  }
  if (const char* sin = std::getenv("LURMAPOCKET_HEADLESS")) Opciones_Programa().Sin_Pantalla = sin[0] == '1';
  if (const char* carpeta = std::getenv("LURMAPOCKET_FOLDER"); carpeta && *carpeta) plat::set_program_folder(carpeta);
  if (const char* prefijo = std::getenv("LURMAPOCKET_API_PREFIX")) plat::set_api_name_prefix(prefijo);
  if (const char* control = std::getenv("LURMAPOCKET_CONTROL")) Opciones_Programa().Control = control;
  // Arguments arrive in UTF-8.
  const TCadenaW ancha(linea.c_str(), -1, 65001);
  return WinMain(nullptr, nullptr, ancha.Cadena(), 1);
}
