// A user interface for the targets whose readers may show a message: every
// message box answers at once, nothing is recorded.
#pragma once
#include "platform/dialogs/ui.h"

class InterfazMuda : public plat::UserInterface {
 public:
  int message_box(void*, std::u16string_view, std::u16string_view, uint32_t) override { return 1; }
  plat::Cursor set_wait_cursor() override { return nullptr; }
  plat::Cursor set_cursor(plat::Cursor) override { return nullptr; }
};
