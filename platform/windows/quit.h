// The end of the message loop as a posted message: WM_QUIT to the
// interface thread. When the loop (WindowSystem::run) takes it, the loop
// ends with the code; a quit posted before the loop starts ends it at once.
#pragma once
#include <cstdint>

#include "platform/windows/windows.h"

namespace plat {

constexpr uint32_t kWmQuit = 0x0012;

// False when no window system exists.
bool post_quit(int code);

}  // namespace plat
