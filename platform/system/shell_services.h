// Our layer's stand-ins for the optional functions of the handheld's shell
// library, its storage-card search and its power status: what the shell
// binds at run time (shell/dialogos/TLibreriasShell.h). The window calls reach the
// installed window system (window_system()); without one they fail.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/windows.h"

namespace plat {

// ---- Caption OK button, input panel, dialogs, full screen
constexpr uint32_t kShDbShow = 1, kShDbHide = 2;
// Sets (state 1) or clears (any other) the caption's OK button bit.
bool shell_done_button(Hwnd window, uint32_t state);
// Input panel preference: 0 up (shown), 1 down (hidden); false for others.
constexpr int kSipUp = 0, kSipDown = 1;
bool shell_sip_preference(Hwnd window, int preference);
// The input panel itself (what SipShowIM and SipGetInfo reached).
bool sip_show(bool show);
bool sip_shown();
struct SipInfo {
  uint32_t size = 0;      // of the record, filled
  uint32_t flags = 0;     // 1 when shown
  Rect visible_desktop;   // the screen without the panel
  Rect input_panel;       // the panel's rectangle (empty while hidden)
};
bool sip_get_info(SipInfo& info);
// The input panel's height at 96 dpi (scaled by dpi / 96).
constexpr int32_t kSipHeight = 80;

// Dialog initialisation: flags 0x1 the caption's OK button, 0x2/0x4/0x10
// size the dialog to the screen.
struct ShellInitDialog {
  uint32_t flags = 0;
  Hwnd dialog = 0;
};
constexpr uint32_t kShidifDoneButton = 0x1, kShidifSizeDlg = 0x2, kShidifSizeDlgFullScreen = 0x4,
                   kShidifFullScreenNoMenuBar = 0x10;
bool shell_init_dialog(const ShellInitDialog& record);
// Full screen: the window becomes a visible popup over the whole screen.
bool shell_full_screen(Hwnd window, uint32_t flags);

// ---- Tap and hold
struct GestureInfo {
  uint32_t size = 20;
  Hwnd window = 0;
  Point point;  // client coordinates of the press
  uint32_t flags = 0;
};
constexpr int kGestureContextMenu = 1000;
// 1000 when the left button stays down within 3 pixels for the hold time.
int shell_recognize_gesture(const GestureInfo& info);
uint32_t hold_time_ms();  // 500 until set
void set_hold_time_ms(uint32_t ms);
constexpr int32_t kHoldPixels = 3;

// ---- Application keys: the window that a hardware key is sent to.
bool shell_set_app_key(uint8_t key, Hwnd window);
Hwnd app_key_window(uint8_t key);

// ---- Storage cards: a configured list of folders (native paths), empty
// until set. A card is listed while its folder exists; its name is the path
// in the system's form without the leading '\' ("/media/sd" -> "media\sd"),
// so "\" + name names the folder again.
void set_storage_cards(const std::vector<std::string>& folders);
std::vector<std::string> storage_cards();
struct FlashCardData {
  uint32_t attributes = 0;  // directory and temporary (0x110)
  std::string name;         // UTF-8
};
// The first card and a search handle (0 when there is none); the next card
// of a search (false at its end, which also frees the search).
uintptr_t find_first_flash_card(FlashCardData& data);
bool find_next_flash_card(uintptr_t search, FlashCardData& data);

// ---- Power status from the power-supply class folder of sysfs: an AC line
// online when a "Mains" (or USB) supply reports "online" 1, the battery's
// "capacity" and "status". What cannot be read stays unknown (255).
struct PowerStatus {
  uint8_t ac_line_status = 255;       // 0 offline, 1 online, 255 unknown
  uint8_t battery_flag = 255;         // 1 high, 2 low, 4 critical, 8 charging, 128 no battery, 255 unknown
  uint8_t battery_life_percent = 255;
};
bool get_power_status(PowerStatus& status, bool update);
// The attribute texts of one supply folder, first line, "" when missing.
struct PowerSupplyText {
  std::string type, online, present, capacity, status;
};
// The status those supplies give (what get_power_status reports).
PowerStatus power_status_from(const std::vector<PowerSupplyText>& supplies);
// The folder read ("/sys/class/power_supply" until set; tests write one).
void set_power_supply_root(const std::string& folder);

}  // namespace plat
