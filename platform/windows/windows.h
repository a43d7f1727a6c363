// Windows and their messages: what the device's window manager was, for the
// one interface thread of the program.
//
// Window classes are registered by name with their procedure; windows have a
// parent (child windows, placed in the parent's client area) or an owner
// (popups and dialogs, placed on the screen), a rectangle, style bits, a
// control id, user data and a place in the z-order. A window's client area
// is its whole rectangle (no frame is drawn). Handles are 32-bit and never
// used again: a destroyed or unknown handle fails every call and changes
// nothing.
//
// Messages go through one UiQueue: any thread posts, the interface thread
// takes them in order and dispatches them to their window; `send` calls the
// procedure at once and only on the interface thread. When no posted message
// waits, invalidated windows get WM_PAINT (back to front: parents before
// their children, lower windows before higher ones), then due timers give
// WM_TIMER (one at a time per timer, on the clock seam's tick), then the
// painted screen is presented.
//
// Painting draws into the presenter's screen surface: a window's device
// context is a memory context over the screen at the window's origin,
// clipped to the part of the window that its parents and the windows above
// it leave visible (and, in a paint, to the invalidated rectangle).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/windows/draw.h"
#include "platform/windows/ui_queue.h"

namespace plat {

using Hwnd = uint32_t;  // 0: no window

// Handles as the void* window pointers of the drawing layer and back.
inline void* window_pointer(Hwnd h) { return reinterpret_cast<void*>(static_cast<uintptr_t>(h)); }
inline Hwnd window_handle(const void* p) { return static_cast<Hwnd>(reinterpret_cast<uintptr_t>(p)); }

// Message numbers (the original platform's values).
constexpr uint32_t kWmCreate = 0x0001, kWmDestroy = 0x0002, kWmMove = 0x0003, kWmSize = 0x0005,
                   kWmSetFocus = 0x0007, kWmKillFocus = 0x0008, kWmEnable = 0x000A, kWmPaint = 0x000F,
                   kWmClose = 0x0010, kWmShowWindow = 0x0018, kWmNotify = 0x004E, kWmKeyDown = 0x0100,
                   kWmKeyUp = 0x0101, kWmChar = 0x0102, kWmInitDialog = 0x0110, kWmCommand = 0x0111,
                   kWmTimer = 0x0113, kWmMouseMove = 0x0200, kWmLButtonDown = 0x0201, kWmLButtonUp = 0x0202,
                   kWmLButtonDblClk = 0x0203, kWmMouseWheel = 0x020A, kWmUser = 0x0400;
// One notch of the wheel in WM_MOUSEWHEEL's delta (wParam's high half,
// signed: away from the user is positive; lParam: the screen point).
constexpr int32_t kWheelDelta = 120;
// Virtual keys of the desktop keyboard the controls and the map view read.
constexpr uint32_t kVkEnter = 13, kVkEsc = 27, kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36,
                   kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkAdd = 0x6B, kVkSubtract = 0x6D;
// Window styles and the extended style bit of the caption's OK button.
constexpr uint32_t kWsPopup = 0x80000000, kWsChild = 0x40000000, kWsVisible = 0x10000000,
                   kWsDisabled = 0x08000000, kWsCaption = 0x00C00000, kWsSysMenu = 0x00080000;
constexpr uint32_t kWsExCaptionOkButton = 0x80000000;
// Class style: the class gets WM_LBUTTONDBLCLK.
constexpr uint32_t kCsDblClks = 0x0008;
// Mouse key state in wParam.
constexpr uintptr_t kMkLButton = 0x0001;
// Double clicks: the second down within this time and distance of the first.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickPixels = 4;

// WM_COMMAND: wParam = command id (all 32 bits), lParam = the sending control.
// WM_NOTIFY: lParam points to this header (or a record that starts with it).
struct NotifyHeader {
  Hwnd from = 0;
  uintptr_t id = 0;
  uint32_t code = 0;
};

// Packs client coordinates into lParam as signed 16-bit halves, and back.
inline intptr_t point_lparam(int32_t x, int32_t y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                               static_cast<uint16_t>(x));
}
inline Point lparam_point(intptr_t l) {
  return Point{static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF)};
}

using WindowProc = std::function<intptr_t(Hwnd, uint32_t, uintptr_t, intptr_t)>;

// What create_window is given; WM_CREATE's lParam points to it.
struct CreateWindowArgs {
  uint32_t ex_style = 0;
  std::string class_name;
  std::u16string title;
  uint32_t style = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  Hwnd parent = 0;  // the parent of a child window, the owner of any other
  int32_t id = 0;
  void* param = nullptr;
};

class WindowSystem;

// What the screen is shown on.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // The screen's pixels; windows paint into them.
  virtual Surface& screen() = 0;
  virtual int dpi() const = 0;
  // Shows what was painted since the last call.
  virtual void present() = 0;
  // The idle loop's wait: until a message is posted or `timeout_ms` (the
  // next timer) passes. A presenter with input of its own turns it into
  // window-system input while it waits.
  virtual void wait(WindowSystem& system, uint32_t timeout_ms);
  // Turns input that arrived into window-system input without waiting
  // (loops that poll, such as the hold recogniser).
  virtual void poll_input(WindowSystem&) {}
};

// The paint in progress of begin_paint.
struct PaintInfo {
  DeviceContext* dc = nullptr;
  Rect rect;  // the invalidated rectangle, client coordinates
  bool erase = false;
};

class WindowSystem {
 public:
  // Window fields by index (get_long / set_long).
  enum class Field { style, ex_style, id, user_data };
  enum class MouseAction { down, move, up };

  // The calling thread becomes the interface thread.
  explicit WindowSystem(Presenter& presenter);
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  Presenter& presenter() { return presenter_; }
  UiQueue& queue() { return queue_; }

  // ---- Classes and windows
  // False for an empty name or one already registered.
  bool register_class(std::string_view name, WindowProc proc, uint32_t class_style = 0);
  // Sends WM_CREATE; a window answering -1 is destroyed and 0 returned.
  // 0 also for an unknown class, a dead parent, a child without a parent or
  // a call off the interface thread.
  Hwnd create_window(const CreateWindowArgs& args);
  // Destroys the window, its children and the windows it owns (WM_DESTROY
  // to each, the window before its children); false for a dead handle.
  bool destroy_window(Hwnd h);
  bool is_window(Hwnd h) const;
  Hwnd parent(Hwnd h) const;  // child windows
  Hwnd owner(Hwnd h) const;   // other windows
  std::u16string text(Hwnd h) const;
  bool set_text(Hwnd h, std::u16string_view text);
  // Children bottom to top; top-level windows when h is 0.
  std::vector<Hwnd> children(Hwnd h) const;
  // The child with the control id, 0 when none.
  Hwnd child_by_id(Hwnd h, int32_t id) const;
  int64_t get_long(Hwnd h, Field field) const;  // 0 for a dead handle
  // The previous value; 0 (and nothing set) for a dead handle.
  int64_t set_long(Hwnd h, Field field, int64_t value);

  // ---- Place and state
  // Parent's client coordinates for a child, the screen's for others.
  bool move_window(Hwnd h, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint = true);
  bool window_rect(Hwnd h, Rect& screen_rect) const;  // screen coordinates
  bool client_rect(Hwnd h, Rect& rect) const;          // (0, 0, width, height)
  Point client_to_screen(Hwnd h, Point p) const;
  // Shows or hides; the previous visibility.
  bool show_window(Hwnd h, bool show);
  bool is_visible(Hwnd h) const;  // itself and every parent
  // Enables or disables (WM_ENABLE); the previous disabled state.
  bool enable_window(Hwnd h, bool enable);
  bool is_enabled(Hwnd h) const;
  // Puts the window on top of its siblings (of the top-level windows).
  bool bring_to_top(Hwnd h);
  Hwnd set_focus(Hwnd h);  // the previous focus
  Hwnd focus() const { return focus_; }
  Hwnd set_capture(Hwnd h);  // the previous capture
  void release_capture() { capture_ = 0; }
  Hwnd capture() const { return capture_; }
  // The top-most visible and enabled window under a screen point (0 when
  // the point is on a disabled top-level window or on none).
  Hwnd window_from_point(Point screen) const;

  // ---- Messages
  // Calls the procedure now (interface thread only); 0 for a dead handle.
  intptr_t send(Hwnd h, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
  // From any thread; 0 for a message to the interface thread itself (the
  // thread handler gets it). False for a dead handle (the payload is freed).
  bool post(Hwnd h, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0,
            std::unique_ptr<UiPayload> payload = nullptr);
  // Posts only when no message of this number is queued (for any window).
  bool post_unless_queued(Hwnd h, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0,
                          std::unique_ptr<UiPayload> payload = nullptr);
  // The payload of the message being dispatched (freed after its dispatch).
  UiPayload* payload() const { return current_payload_; }
  // Tick of the message being dispatched.
  uint32_t message_time() const { return current_time_; }
  void set_thread_handler(std::function<void(UiMessage&)> handler) { thread_handler_ = std::move(handler); }
  // The next message: posted ones first, then WM_PAINT, then WM_TIMER; false
  // when none is due (the screen is presented then) or the budget ran out.
  bool next_message(UiMessage& out);
  // Hands a message to its window (or the thread handler); a message for a
  // dead window is dropped.
  void dispatch(UiMessage& message);
  // Dispatches until nothing is due; the count dispatched.
  size_t pump_until_idle();
  // Dispatches until quit() is called, waiting when idle; its exit code.
  int run();
  void quit(int code);

  // ---- Timers (the clock seam's tick)
  // Sets or replaces the window's timer `id`; false for a dead handle.
  bool set_timer(Hwnd h, uintptr_t id, uint32_t interval_ms);
  bool kill_timer(Hwnd h, uintptr_t id);

  // ---- Modal loops
  // Disables the dialog's owner, shows the dialog and dispatches until
  // end_modal (the code returned) or the dialog dies (-1); then the owner is
  // enabled again, when it was enabled before.
  intptr_t run_modal(Hwnd dialog);
  bool end_modal(Hwnd dialog, intptr_t code);
  // A call made once, when the next modal loop starts (before it dispatches
  // anything): who runs a command learns that it now waits for the user.
  // Replaces a call not yet made; an empty one clears it.
  void on_next_modal(std::function<void()> call) { next_modal_ = std::move(call); }
  // Tests: the loops dispatch at most this many messages and idle turns (-1:
  // no limit) and never block; when it runs out every loop ends (-1).
  void set_step_budget(int64_t steps);
  bool budget_exhausted() const { return budget_exhausted_; }
  // Called at every idle turn of a loop (tests inject input there).
  void set_idle_hook(std::function<void()> hook) { idle_hook_ = std::move(hook); }
  // Called when a loop is about to wait, everything due dispatched and the
  // screen presented (the control socket answers there).
  void set_before_wait(std::function<void()> hook) { before_wait_ = std::move(hook); }

  // ---- Painting
  // Adds a rectangle (client coordinates; null: all) to what is to be
  // painted, and the part of it that the visible children cover to theirs.
  bool invalidate(Hwnd h, const Rect* rect = nullptr, bool erase = true);
  bool validate(Hwnd h);
  bool update_rect(Hwnd h, Rect& rect) const;  // false when nothing is invalid
  // Paints the window now when it is invalid.
  bool update_window(Hwnd h);
  DeviceContext* begin_paint(Hwnd h, PaintInfo& paint);
  void end_paint(Hwnd h, PaintInfo& paint);
  // The window's context (clipped to its visible part), the screen's for 0.
  DeviceContext* get_dc(Hwnd h);
  // False for a context that is not one of these.
  bool release_dc(Hwnd h, DeviceContext* dc);

  // ---- Input (screen coordinates), queued as messages
  void inject_mouse(MouseAction action, int32_t x, int32_t y);
  // Key down or up (virtual key); lParam bit 30 is the previous key state.
  void inject_key(uint32_t virtual_key, bool down);
  void inject_char(char16_t ch);
  // Wheel notches (`delta` in kWheelDelta units) over a screen point: to the
  // window under it (the capture's while one holds it).
  void inject_wheel(int32_t x, int32_t y, int32_t delta);
  // Waits for a held press of the left button at the given screen point: 1000
  // when it stays down within `pixels` for `hold_ms` from the time of the
  // down, 0 when it is released or moved first.
  int recognize_hold(Hwnd h, Point screen, uint32_t hold_ms, int32_t pixels);

  bool on_interface_thread() const { return std::this_thread::get_id() == thread_; }

 private:
  struct WindowClass {
    WindowProc proc;
    uint32_t style = 0;
  };
  struct Timer {
    uint32_t interval = 0;
    uint32_t last = 0;
  };
  struct Window {
    Hwnd handle = 0;
    std::shared_ptr<WindowClass> cls;
    Hwnd parent = 0, owner = 0;
    Rect rect;  // parent client (children) or screen coordinates
    uint32_t style = 0, ex_style = 0;
    int32_t id = 0;
    int64_t user_data = 0;
    std::u16string text;
    std::vector<Hwnd> children;  // bottom to top
    std::map<uintptr_t, Timer> timers;
    bool invalid = false, erase = false, paint_begun = false, destroying = false;
    Rect invalid_rect;
  };
  struct Modal {
    Hwnd dialog;
    bool ended = false;
    intptr_t code = -1;
  };
  struct DcRecord;

  Window* find(Hwnd h);
  const Window* find(Hwnd h) const;
  Rect screen_rect(const Window& w) const;
  bool visible(const Window& w) const;
  std::vector<Hwnd>& siblings(const Window& w);
  void paint_order(Hwnd h, std::vector<Hwnd>& out) const;
  Hwnd hit(Hwnd h, Point screen) const;
  void invalidate_screen(const Rect& screen);
  void invalidate_below(Hwnd h, const Rect& screen);
  void add_invalid(Window& w, const Rect& client);
  void destroy_tree(Hwnd h);
  bool take_step();
  bool idle_turn(bool block);
  uint32_t next_timer_wait() const;
  DeviceContext* make_dc(Window& w, const Rect* clip_client);
  bool post_to(Hwnd h, UiMessage m, bool unless_queued);

  Presenter& presenter_;
  UiQueue queue_;
  std::thread::id thread_;
  mutable std::mutex table_mutex_;  // the window table, read by posting threads
  std::unordered_map<Hwnd, std::unique_ptr<Window>> windows_;
  std::unordered_map<std::string, std::shared_ptr<WindowClass>> classes_;
  std::vector<Hwnd> top_;  // top-level windows, bottom to top
  uint32_t next_handle_ = 0x10000;
  Hwnd focus_ = 0, capture_ = 0;
  std::function<void()> next_modal_;
  std::vector<Modal> modals_;
  int64_t budget_ = -1;
  bool budget_exhausted_ = false;
  std::function<void()> idle_hook_;
  std::function<void()> before_wait_;
  std::function<void(UiMessage&)> thread_handler_;
  UiPayload* current_payload_ = nullptr;
  uint32_t current_time_ = 0;
  bool dirty_ = false;  // painted since the last present
  bool quit_ = false;
  int quit_code_ = 0;
  // Double clicks and keys.
  Hwnd last_down_window_ = 0;
  uint32_t last_down_time_ = 0;
  Point last_down_point_;
  bool last_down_valid_ = false;
  bool button_down_ = false;
  bool key_down_[256] = {};
  std::unordered_map<DeviceContext*, std::unique_ptr<DcRecord>> dcs_;
};

// The window system the drawing layer and the shell services reach; null
// until one is installed. Returns the previous one.
WindowSystem* window_system();
WindowSystem* set_window_system(WindowSystem* system);

}  // namespace plat
