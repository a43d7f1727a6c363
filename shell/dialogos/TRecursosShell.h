// The shell's resources and the owner of its modal dialogs.
//
// The dialog templates of the program stand in our own table (shell/dialogos/recursos),
// registered with the dialog layer in place of the resource library. Every
// modal dialog of the shell is owned by the current dialog window: the
// opener saves it, the dialog makes itself the current one while it runs,
// and the opener puts the previous one back.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/views.h"

// The window that owns modal dialogs (the main window once it exists).
extern plat::Hwnd Ventana_Dialogo_Actual;

// Keeps the current dialog window and puts it back at the end of a scope.
class TGuardaDialogoActual {
 public:
  TGuardaDialogoActual() : anterior_(Ventana_Dialogo_Actual) {}
  ~TGuardaDialogoActual() { Ventana_Dialogo_Actual = anterior_; }
  TGuardaDialogoActual(const TGuardaDialogoActual&) = delete;
  TGuardaDialogoActual& operator=(const TGuardaDialogoActual&) = delete;

 private:
  plat::Hwnd anterior_;
};

// The pictures of a bitmap of ours as an image list of 16-pixel-wide
// images (126: the file and folder icons; 105: the five images of the menu
// bar's buttons; 139: the command images; 189: not loaded and loaded);
// nullptr for another number.
std::shared_ptr<const plat::ImageList> Imagenes_Recurso(int numero);
// Bitmap 139: kImagenesComandos images of 16 x 16, image i being the one
// the command catalogue gives index i.
constexpr int kImagenesComandos = 164;
std::shared_ptr<const plat::ImageList> Imagenes_Comandos();
// Whether image `indice` of bitmap 139 is a drawn picture of what its
// command does (tools/make-command-images) rather than a plain shape.
bool Imagen_Dibujada(int indice);
// Image `indice` (0 to 4) of bitmap 105, the menu bar's buttons, drawn by
// the same generator (16 x 16, rows top-down); empty for another index.
std::vector<plat::ColorRef> Pixeles_Barra_Menu(int indice);

// One button of a tool-bar resource: its image, command, state and style.
struct TBotonRecurso {
  int32_t imagen;
  int32_t comando;
  uint8_t estado;
  uint8_t estilo;
};
// Our tool-bar resources (117: the six buttons of the menu bar over bitmap
// 105; 128: the extra tool bars, no buttons); nullptr for another number.
const std::vector<TBotonRecurso>* Barra_Recurso(int numero);

// Our dialog templates (shell/dialogos/recursos).
const std::vector<plat::DialogTemplate>& Plantillas_Dialogos();
// The templates of the options pages (in the table above).
std::vector<plat::DialogTemplate> Plantillas_Opciones();
// The templates of the painted dialogs 130, 131, 163 and 173 (in the table above).
std::vector<plat::DialogTemplate> Plantillas_Pintados();
// Registers the templates with the dialog layer, installs the palette colour
// chooser and the popup menu of the linked-files list, and sends the dialog
// layer's log lines to the program log.
void Registra_Recursos_Shell();

// Runs template `numero` modally under the current dialog window, which is
// saved and restored; the dialog's procedure is called after the dialog has
// made itself the current dialog window. The end code; -1 for a template
// that is not in the table.
intptr_t Ejecuta_Dialogo(int32_t numero, plat::DialogProc proc, intptr_t param = 0,
                         const plat::DialogOpen* aviso = nullptr);
