// The program's message box with large buttons (dialog 167), and the plain
// box of the platform behind style bit 0x100. It is the message box of the
// whole program: TInterfazShell puts it behind the platform's seam.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/dialogs/ui.h"

// Style bit that asks for the plain platform box.
constexpr uint32_t MENSAJE_SISTEMA = 0x100;
// The button slots of dialog 167, in the order they are taken.
constexpr int32_t ID_BOTON_MENSAJE_1 = 1012, ID_BOTON_MENSAJE_2 = 1013, ID_BOTON_MENSAJE_3 = 1086;

// Shows the text under the caption with the buttons of the style's low four
// bits (0 OK, 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No, others
// none); 1 OK, 2 Cancel, 6 Yes or 7 No. With style 0 a tap outside the
// button closes the box with 2.
int Dialogo_Mensaje(const char* texto, const char* titulo, uint32_t estilo);

class DString;

// A path a dialog cannot use, refused in the system's words through the
// platform's seam: "Cannot use <path>: <reason>" under the error caption.
void Avisa_Ruta_Rechazada(const DString& ruta, int error);

// The platform's message-box seam over Dialogo_Mensaje (texts converted to
// the program's code page); cursors as the headless interface keeps them.
class TInterfazShell : public plat::UserInterface {
 public:
  int message_box(void* window, std::u16string_view text, std::u16string_view caption, uint32_t style) override;
  plat::Cursor set_wait_cursor() override;
  plat::Cursor set_cursor(plat::Cursor cursor) override;

 private:
  plat::Cursor actual_ = nullptr;
};
