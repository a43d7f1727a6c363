/*
 * Answers shell requests from two sources: window calls go to the installed window system, while
 * the input panel, application keys, storage cards and card searches live in one shared state
 * behind a mutex. That mutex is not recursive, so a function holding it must not call another that
 * takes it. Card searches are started by find_first_flash_card and carried on by handle. Power
 * status is read from a folder of text files and then worked out by power_status_from, which
 * touches no files.
 */
#include "platform/system/shell_services.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace plat {

namespace {

struct ShellState {
  std::mutex mutex;
  bool sip_shown = false;
  std::map<uint8_t, Hwnd> app_keys;
  std::vector<std::string> cards;
  // By handle: the search's own copy of the card list and the index of the next folder to try. A
  // later set_storage_cards does not disturb a running search.
  std::map<uintptr_t, std::pair<std::vector<std::string>, size_t>> searches;
  // Starts at 1 because handle 0 means that no card was found.
  uintptr_t next_search = 1;
  std::string power_root = "/sys/class/power_supply";
};

ShellState& state() {
  // Allocated once and never deleted, so it can still be used while static objects are destroyed
  // at exit.
  static ShellState* s = new ShellState();
  return *s;
}

std::atomic<uint32_t> hold_ms{500};

// A negative surface height counts by its absolute value; without a window system the rectangle is
// a default one.
Rect screen_rect() {
  WindowSystem* ws = window_system();
  if (!ws) return Rect{};
  Surface& s = ws->presenter().screen();
  return Rect{0, 0, s.width(), s.height() < 0 ? -s.height() : s.height()};
}

// Gives the first line without trailing spaces and carriage returns; false when the file cannot be
// opened or is empty.
bool read_line(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file);
  if (!in || !std::getline(in, out)) return false;
  while (!out.empty() && (out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return true;
}

bool next_card(std::pair<std::vector<std::string>, size_t>& search, FlashCardData& data) {
  auto& [folders, pos] = search;
  while (pos < folders.size()) {
    // The position moves on before the folder is tested, so a skipped folder is not tried again
    // and the next call resumes after this one.
    const std::string& folder = folders[pos++];
    // With an error code, a folder that cannot be examined is passed over instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    std::string name = folder;
    while (!name.empty() && name.front() == '/') name.erase(name.begin());
    while (!name.empty() && name.back() == '/') name.pop_back();
    // A folder of slashes only, such as "/", leaves no name to report.
    if (name.empty()) continue;
    for (char& c : name)
      if (c == '/') c = '\\';
    data.attributes = 0x110;
    data.name = name;
    return true;
  }
  return false;
}

}  // namespace

bool shell_done_button(Hwnd window, uint32_t state_word) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->is_window(window)) return false;
  // The style is read first so that the window's other extended bits survive the change.
  const uint32_t ex = static_cast<uint32_t>(ws->get_long(window, WindowSystem::Field::ex_style));
  ws->set_long(window, WindowSystem::Field::ex_style,
               state_word == kShDbShow ? (ex | kWsExCaptionOkButton) : (ex & ~kWsExCaptionOkButton));
  return true;
}

bool shell_sip_preference(Hwnd window, int preference) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->is_window(window)) return false;
  if (preference == kSipUp) return sip_show(true);
  if (preference == kSipDown) return sip_show(false);
  return false;
}

// Only records the wish; sip_get_info derives the panel's rectangle from it.
bool sip_show(bool show) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sip_shown = show;
  return true;
}

bool sip_shown() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().sip_shown;
}

bool sip_get_info(SipInfo& info) {
  info = SipInfo{};
  info.size = sizeof(SipInfo);
  const bool shown = sip_shown();
  const Rect screen = screen_rect();
  WindowSystem* ws = window_system();
  // Whole steps only: 144 dpi still gives 80 pixels, 192 dpi gives 160, and below 96 dpi the
  // factor stays 1.
  const int32_t height = kSipHeight * (ws ? std::max(ws->presenter().dpi() / 96, 1) : 1);
  info.flags = shown ? 1 : 0;
  info.visible_desktop = screen;
  if (shown && !screen.empty()) {
    // On a screen 480 high at 96 dpi the panel covers 400 to 480 and the desktop ends at 400. A
    // screen lower than the panel is covered from 0.
    info.input_panel = Rect{0, std::max(screen.bottom - height, 0), screen.right, screen.bottom};
    info.visible_desktop.bottom = info.input_panel.top;
  }
  return true;
}

bool shell_init_dialog(const ShellInitDialog& record) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->is_window(record.dialog)) return false;
  if (record.flags & kShidifDoneButton) shell_done_button(record.dialog, kShDbShow);
  // Any one of these flags has the same effect: the dialog takes the whole screen.
  if (record.flags & (kShidifSizeDlg | kShidifSizeDlgFullScreen | kShidifFullScreenNoMenuBar)) {
    const Rect r = screen_rect();
    ws->move_window(record.dialog, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  return true;
}

bool shell_full_screen(Hwnd window, uint32_t /*flags*/) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->is_window(window)) return false;
  const uint32_t style = static_cast<uint32_t>(ws->get_long(window, WindowSystem::Field::style));
  ws->set_long(window, WindowSystem::Field::style, (style & ~kWsChild) | kWsPopup);
  ws->show_window(window, true);
  const Rect r = screen_rect();
  ws->move_window(window, r.left, r.top, r.right - r.left, r.bottom - r.top);
  return true;
}

int shell_recognize_gesture(const GestureInfo& info) {
  WindowSystem* ws = window_system();
  // A record whose size field is not 20 is refused with 0, as is an unknown window.
  if (!ws || info.size != 20 || !ws->is_window(info.window)) return 0;
  return ws->recognize_hold(info.window, ws->client_to_screen(info.window, info.point), hold_time_ms(),
                            kHoldPixels);
}

uint32_t hold_time_ms() { return hold_ms.load(); }
void set_hold_time_ms(uint32_t ms) { hold_ms = ms; }

bool shell_set_app_key(uint8_t key, Hwnd window) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->is_window(window)) return false;
  std::lock_guard<std::mutex> lock(state().mutex);
  // Setting a key again replaces its window.
  state().app_keys[key] = window;
  return true;
}

Hwnd app_key_window(uint8_t key) {
  std::lock_guard<std::mutex> lock(state().mutex);
  auto it = state().app_keys.find(key);
  return it == state().app_keys.end() ? 0 : it->second;
}

void set_storage_cards(const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().cards = folders;
}

std::vector<std::string> storage_cards() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().cards;
}

uintptr_t find_first_flash_card(FlashCardData& data) {
  // The list is copied before the lock below, since storage_cards takes the same mutex. The search
  // is stored only once a first card is found.
  std::pair<std::vector<std::string>, size_t> search{storage_cards(), 0};
  if (!next_card(search, data)) return 0;
  std::lock_guard<std::mutex> lock(state().mutex);
  const uintptr_t handle = state().next_search++;
  state().searches.emplace(handle, std::move(search));
  return handle;
}

bool find_next_flash_card(uintptr_t handle, FlashCardData& data) {
  std::lock_guard<std::mutex> lock(state().mutex);
  auto it = state().searches.find(handle);
  if (it == state().searches.end()) return false;
  // Works on the stored search itself, so its position is kept for the next call.
  if (next_card(it->second, data)) return true;
  state().searches.erase(it);
  return false;
}

PowerStatus power_status_from(const std::vector<PowerSupplyText>& supplies) {
  PowerStatus status;
  bool any_battery = false;
  for (const PowerSupplyText& s : supplies) {
    if (s.type == "Mains" || s.type == "USB") {
      // One online supply is enough: once the line is 1, a later supply reporting "0" does not
      // change it. Other texts leave it as it was.
      if ((s.online == "0" || s.online == "1") && status.ac_line_status != 1)
        status.ac_line_status = s.online == "1" ? 1 : 0;
    } else if (s.type == "Battery") {
      // Only an explicit "0" means absent; a battery without that attribute counts as present.
      if (s.present == "0") continue;
      any_battery = true;
      // Digits only and at most three of them, so stoi can neither throw nor overflow; values
      // above 100 are then dropped.
      if (!s.capacity.empty() && s.capacity.size() <= 3 &&
          s.capacity.find_first_not_of("0123456789") == std::string::npos) {
        const int percent = std::stoi(s.capacity);
        if (percent <= 100) status.battery_life_percent = static_cast<uint8_t>(percent);
      }
      if (s.status == "Charging") status.battery_flag = 8;
      // A discharging battery suggests that the line is offline, but only while no supply has said
      // anything; a later online supply still overrides it.
      if (s.status == "Discharging" && status.ac_line_status == 255) status.ac_line_status = 0;
      // The level sets the flag only while it is unknown, so charging (8) is kept: 4 percent gives
      // 4, 20 gives 2, 33 gives 1.
      if (status.battery_flag == 255 && status.battery_life_percent != 255)
        status.battery_flag = status.battery_life_percent < 5 ? 4 : status.battery_life_percent < 33 ? 2 : 1;
    }
  }
  // No battery is reported only when the line is known to be online; with nothing readable the
  // flag stays 255.
  if (!any_battery && status.ac_line_status == 1) status.battery_flag = 128;
  return status;
}

bool get_power_status(PowerStatus& status, bool /*update*/) {
  std::string root;
  {
    // Only the path is copied under the lock, so the file reads do not hold up other callers.
    std::lock_guard<std::mutex> lock(state().mutex);
    root = state().power_root;
  }
  // Folders in name order, so that the answer does not hang on the listing.
  std::vector<std::filesystem::path> folders;
  // A missing folder sets the error code and leaves the list empty: the call still returns true,
  // with everything unknown.
  std::error_code ec;
  std::filesystem::directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) folders.push_back(it->path());
  std::sort(folders.begin(), folders.end());
  std::vector<PowerSupplyText> supplies;
  for (const std::filesystem::path& folder : folders) {
    PowerSupplyText s;
    // A supply needs its type; the other attributes may be missing and then stay "".
    if (!read_line(folder / "type", s.type)) continue;
    read_line(folder / "online", s.online);
    read_line(folder / "present", s.present);
    read_line(folder / "capacity", s.capacity);
    read_line(folder / "status", s.status);
    supplies.push_back(std::move(s));
  }
  status = power_status_from(supplies);
  return true;
}

void set_power_supply_root(const std::string& folder) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().power_root = folder;
}

}  // namespace plat
