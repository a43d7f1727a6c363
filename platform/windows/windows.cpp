/*
 * Keeps a tree of windows with their classes and timers, and runs the message loop of one
 * interface thread. Posted messages and injected input go through queue_; next_message takes those
 * first, then makes up paint and timer messages, and dispatch hands each to the procedure of the
 * window's class. run, pump_until_idle and run_modal drive that pair and share one step budget. A
 * procedure may destroy any window, so code that still needs one after calling out looks its
 * handle up again. The window table changes under table_mutex_ because posting threads check
 * handles in it.
 */
#include "platform/windows/windows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/system/clock.h"
#include "platform/system/sync.h"
#include "platform/windows/quit.h"
#include "platform/windows/windows_internal.h"

namespace plat {

using detail::contains;
using detail::intersect;
using detail::offset;
using detail::unite;

namespace {

std::atomic<WindowSystem*> installed_system{nullptr};

// Timers fire at most this often, as on the original platform.
constexpr uint32_t kMinimumTimerMs = 10;

}  // namespace

WindowSystem* window_system() { return installed_system.load(); }
// Returns the system installed before, so that the caller can put it back.
WindowSystem* set_window_system(WindowSystem* system) { return installed_system.exchange(system); }

WindowSystem::WindowSystem(Presenter& presenter) : presenter_(presenter), thread_(std::this_thread::get_id()) {}

WindowSystem::~WindowSystem() {
  for (auto& [dc, record] : dcs_) {
    // The previous object goes back first, because a surface must not be deleted while a context
    // still has it selected.
    gdi().select_object(dc, record->previous);
    gdi().delete_dc(dc);
    gdi().delete_object(record->surface);
  }
  queue_.clear();
  WindowSystem* self = this;
  // Clears the installed pointer only if it still names this system; one installed since then
  // stays.
  installed_system.compare_exchange_strong(self, nullptr);
}

// ---- Classes and windows

WindowSystem::Window* WindowSystem::find(Hwnd h) {
  if (h == 0) return nullptr;
  auto it = windows_.find(h);
  // A window under destruction counts as gone, so it gets no more messages and cannot be destroyed
  // twice.
  return it == windows_.end() || it->second->destroying ? nullptr : it->second.get();
}

const WindowSystem::Window* WindowSystem::find(Hwnd h) const { return const_cast<WindowSystem*>(this)->find(h); }

bool WindowSystem::register_class(std::string_view name, WindowProc proc, uint32_t class_style) {
  if (name.empty() || !proc || classes_.count(std::string(name))) return false;
  auto cls = std::make_shared<WindowClass>();
  cls->proc = std::move(proc);
  cls->style = class_style;
  classes_.emplace(std::string(name), std::move(cls));
  return true;
}

Hwnd WindowSystem::create_window(const CreateWindowArgs& args) {
  if (!on_interface_thread()) return 0;
  auto cls = classes_.find(args.class_name);
  if (cls == classes_.end()) return 0;
  const bool child = (args.style & kWsChild) != 0;
  // A child must have a living parent. Any other window may go without an owner, but one that is
  // named must exist.
  if ((child && !find(args.parent)) || (!child && args.parent && !find(args.parent))) return 0;
  if (next_handle_ == 0) return 0;  // every handle was given once
  auto w = std::make_unique<Window>();
  w->handle = next_handle_++;
  w->cls = cls->second;
  (child ? w->parent : w->owner) = args.parent;
  w->rect = Rect{args.x, args.y, args.x + std::max(args.width, 0), args.y + std::max(args.height, 0)};
  w->style = args.style;
  w->ex_style = args.ex_style;
  w->id = args.id;
  w->text = args.title;
  const Hwnd h = w->handle;
  {
    // Only changes of the table, and lookups from other threads, take this lock; the interface
    // thread reads without it, as it alone adds and removes windows.
    std::lock_guard<std::mutex> lock(table_mutex_);
    windows_.emplace(h, std::move(w));
  }
  (child ? find(args.parent)->children : top_).push_back(h);
  CreateWindowArgs copy = args;
  // The window is already in the table and in its parent's list, so the procedure can use its
  // handle during kWmCreate. An answer of -1 undoes the creation, which also sends kWmDestroy. The
  // arguments in lparam are valid only during this call.
  if (send(h, kWmCreate, 0, reinterpret_cast<intptr_t>(&copy)) == -1) {
    destroy_window(h);
    return 0;
  }
  // The procedure may have destroyed the window during kWmCreate, hence the fresh lookups here and
  // in the return.
  if (Window* made = find(h); made && visible(*made)) invalidate(h);
  return find(h) ? h : 0;
}

bool WindowSystem::is_window(Hwnd h) const {
  if (on_interface_thread()) return find(h) != nullptr;
  std::lock_guard<std::mutex> lock(table_mutex_);
  return find(h) != nullptr;
}

std::vector<Hwnd>& WindowSystem::siblings(const Window& w) { return w.parent ? find(w.parent)->children : top_; }

bool WindowSystem::destroy_window(Hwnd h) {
  if (!on_interface_thread()) return false;
  Window* w = find(h);
  if (!w) return false;
  const bool was_visible = visible(*w);
  // Taken before the tree goes, since the place cannot be worked out afterwards; whatever lay
  // beneath must be repainted.
  const Rect area = screen_rect(*w);
  destroy_tree(h);
  if (was_visible) invalidate_screen(area);
  return true;
}

void WindowSystem::destroy_tree(Hwnd h) {
  Window* w = find(h);
  if (!w) return;
  // Sent while the window and its children are still whole, so the procedure can reach them. It
  // may destroy the window itself, in which case the nested call has done the work.
  send(h, kWmDestroy);
  w = find(h);
  if (!w) return;
  {
    std::lock_guard<std::mutex> lock(table_mutex_);  // posting threads read it
    w->destroying = true;
  }
  // Iterates over a copy because each child removes itself from the original list.
  for (Hwnd c : std::vector<Hwnd>(w->children)) destroy_tree(c);
  std::vector<Hwnd> owned;
  // Owned windows are collected first, as destroying them erases from the table being walked.
  // Sorting makes the order depend on the handles alone.
  for (auto& [other, window] : windows_)
    if (!window->destroying && window->owner == h) owned.push_back(other);
  std::sort(owned.begin(), owned.end());
  for (Hwnd o : owned) destroy_tree(o);
  // Uses at and not find: the parent may be marked as destroying, and find would then return null.
  std::vector<Hwnd>& list = w->parent ? windows_.at(w->parent)->children : top_;
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
  if (focus_ == h) focus_ = 0;
  if (capture_ == h) capture_ = 0;
  if (last_down_window_ == h) last_down_valid_ = false;
  {
    std::lock_guard<std::mutex> lock(table_mutex_);
    windows_.erase(h);
  }
  queue_.drop_if([h](const UiMessage& m) { return m.target == h; });  // payloads freed now
}

Hwnd WindowSystem::parent(Hwnd h) const {
  const Window* w = find(h);
  return w ? w->parent : 0;
}

Hwnd WindowSystem::owner(Hwnd h) const {
  const Window* w = find(h);
  return w ? w->owner : 0;
}

std::u16string WindowSystem::text(Hwnd h) const {
  const Window* w = find(h);
  return w ? w->text : std::u16string();
}

bool WindowSystem::set_text(Hwnd h, std::u16string_view text) {
  Window* w = find(h);
  if (!w) return false;
  w->text = text;
  return true;
}

std::vector<Hwnd> WindowSystem::children(Hwnd h) const {
  if (h == 0) return top_;
  const Window* w = find(h);
  return w ? w->children : std::vector<Hwnd>();
}

Hwnd WindowSystem::child_by_id(Hwnd h, int32_t id) const {
  const Window* w = find(h);
  if (!w) return 0;
  // Looks at direct children only, and the first match from the bottom of the stack wins.
  for (Hwnd c : w->children)
    if (find(c)->id == id) return c;
  return 0;
}

int64_t WindowSystem::get_long(Hwnd h, Field field) const {
  const Window* w = find(h);
  if (!w) return 0;
  switch (field) {
    case Field::style: return w->style;
    case Field::ex_style: return w->ex_style;
    case Field::id: return w->id;
    case Field::user_data: return w->user_data;
  }
  return 0;
}

// Writes the field and nothing else: changing the style here sends no message and asks for no
// repaint.
int64_t WindowSystem::set_long(Hwnd h, Field field, int64_t value) {
  Window* w = find(h);
  if (!w) return 0;
  const int64_t old = get_long(h, field);
  switch (field) {
    case Field::style: w->style = static_cast<uint32_t>(value); break;
    case Field::ex_style: w->ex_style = static_cast<uint32_t>(value); break;
    case Field::id: w->id = static_cast<int32_t>(value); break;
    case Field::user_data: w->user_data = value; break;
  }
  return old;
}

// ---- Place and state

Rect WindowSystem::screen_rect(const Window& w) const {
  // A child's rectangle is relative to its parent, so each ancestor's corner is added. A child at
  // (10, 5) in a parent at (100, 50) lands at (110, 55). Owners do not count, only parents.
  Rect r = w.rect;
  for (const Window* p = find(w.parent); p; p = find(p->parent)) r = offset(r, p->rect.left, p->rect.top);
  return r;
}

// A window shows only if it and its whole chain of parents have kWsVisible; hiding a parent hides
// the children without touching their styles.
bool WindowSystem::visible(const Window& w) const {
  for (const Window* p = &w; p; p = find(p->parent))
    if (!(p->style & kWsVisible)) return false;
  return true;
}

bool WindowSystem::move_window(Hwnd h, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  Window* w = find(h);
  if (!w) return false;
  // Kept in screen coordinates, because the area left behind must be repainted as well as the new
  // one.
  const Rect old = screen_rect(*w);
  const Rect before = w->rect;
  w->rect = Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (before.left != w->rect.left || before.top != w->rect.top) send(h, kWmMove, 0, point_lparam(x, y));
  if (Window* still = find(h); still && (before.right - before.left != width || before.bottom - before.top != height))
    send(h, kWmSize, 0, point_lparam(width, height));
  // Either message may have destroyed the window; the result then is false although the move took
  // place.
  w = find(h);
  if (w && repaint && visible(*w)) {
    invalidate_screen(old);
    invalidate(h);
  }
  return w != nullptr;
}

bool WindowSystem::window_rect(Hwnd h, Rect& r) const {
  const Window* w = find(h);
  if (!w) return false;
  r = screen_rect(*w);
  return true;
}

bool WindowSystem::client_rect(Hwnd h, Rect& r) const {
  const Window* w = find(h);
  if (!w) return false;
  // Windows have no frame here: the client area is the whole window moved to the origin.
  r = Rect{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return true;
}

Point WindowSystem::client_to_screen(Hwnd h, Point p) const {
  const Window* w = find(h);
  if (!w) return p;
  const Rect r = screen_rect(*w);
  return Point{p.x + r.left, p.y + r.top};
}

// The result is the previous state, not success: false means hidden before, or no such window. It
// reflects the window's own style bit, whatever its parents are.
bool WindowSystem::show_window(Hwnd h, bool show) {
  Window* w = find(h);
  if (!w) return false;
  const bool was = (w->style & kWsVisible) != 0;
  if (was == show) return was;
  const Rect area = screen_rect(*w);
  if (show) {
    w->style |= kWsVisible;
    invalidate(h);
  } else {
    w->style &= ~kWsVisible;
    if (capture_ == h) capture_ = 0;
    invalidate_screen(area);
  }
  send(h, kWmShowWindow, show ? 1 : 0);
  return was;
}

bool WindowSystem::is_visible(Hwnd h) const {
  const Window* w = find(h);
  return w && visible(*w);
}

bool WindowSystem::enable_window(Hwnd h, bool enable) {
  Window* w = find(h);
  if (!w) return false;
  const bool was_disabled = (w->style & kWsDisabled) != 0;
  // Already in the wanted state, so no kWmEnable is sent.
  if (was_disabled == !enable) return was_disabled;
  if (enable) {
    w->style &= ~kWsDisabled;
  } else {
    w->style |= kWsDisabled;
    // A disabled window, or one inside it, holds the stylus no longer (a
    // modal dialog opened during a press disables its owner): taps go to
    // where they fall, the dialog among them.
    for (const Window* c = find(capture_); c; c = c->parent ? find(c->parent) : nullptr)
      if (c->handle == h) {
        capture_ = 0;
        break;
      }
  }
  send(h, kWmEnable, enable ? 1 : 0);
  return was_disabled;
}

bool WindowSystem::is_enabled(Hwnd h) const {
  const Window* w = find(h);
  return w && !(w->style & kWsDisabled);
}

bool WindowSystem::bring_to_top(Hwnd h) {
  Window* w = find(h);
  if (!w) return false;
  std::vector<Hwnd>& list = siblings(*w);
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
  // The end of the list is the top: it is painted last and hit-tested first.
  list.push_back(h);
  if (visible(*w)) invalidate(h);
  return true;
}

Hwnd WindowSystem::set_focus(Hwnd h) {
  if (h && !find(h)) return 0;
  const Hwnd previous = focus_;
  if (previous == h) return previous;
  // Set before either message goes out, so a procedure that asks sees the new focus. The handler
  // of kWmKillFocus may destroy h, which is why h is looked up again before kWmSetFocus.
  focus_ = h;
  if (find(previous)) send(previous, kWmKillFocus, h);
  if (find(h)) send(h, kWmSetFocus, previous);
  return previous;
}

Hwnd WindowSystem::set_capture(Hwnd h) {
  if (!find(h)) return 0;
  const Hwnd previous = capture_;
  capture_ = h;
  return previous;
}

Hwnd WindowSystem::hit(Hwnd h, Point screen) const {
  const Window* w = find(h);
  // Walks from the top of the stack down. Hidden and disabled children are passed over, so a point
  // on one goes to a sibling beneath it or to the parent itself.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    const Window* c = find(*it);
    if ((c->style & kWsVisible) && !(c->style & kWsDisabled) && contains(screen_rect(*c), screen))
      return hit(*it, screen);
  }
  return h;
}

Hwnd WindowSystem::window_from_point(Point screen) const {
  for (auto it = top_.rbegin(); it != top_.rend(); ++it) {
    const Window* w = find(*it);
    if (!(w->style & kWsVisible) || !contains(w->rect, screen)) continue;
    // A disabled top-level window swallows the point instead of letting it through to the windows
    // below, so an owner disabled by a modal dialog still covers what is behind it.
    return (w->style & kWsDisabled) ? 0 : hit(*it, screen);
  }
  return 0;
}

// ---- Messages

intptr_t WindowSystem::send(Hwnd h, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (!on_interface_thread()) return 0;
  Window* w = find(h);
  if (!w) return 0;
  std::shared_ptr<WindowClass> cls = w->cls;  // the class outlives the call
  return cls->proc(h, message, wparam, lparam);
}

bool WindowSystem::post_to(Hwnd h, UiMessage m, bool unless_queued) {
  m.target = h;
  if (h != 0) {
    std::lock_guard<std::mutex> lock(table_mutex_);
    // Messages for a missing window are refused here and their payload is freed. Target 0
    // addresses the thread and needs no lookup.
    if (!find(h)) return false;
  }
  // The queue checks by number alone, so a message of this number queued for another window also
  // stops this one.
  if (unless_queued) return queue_.post_unless_queued(std::move(m));
  queue_.post(std::move(m));
  return true;
}

bool WindowSystem::post(Hwnd h, uint32_t message, uintptr_t wparam, intptr_t lparam,
                        std::unique_ptr<UiPayload> payload) {
  return post_to(h, UiMessage{0, message, wparam, lparam, std::move(payload), 0}, false);
}

bool WindowSystem::post_unless_queued(Hwnd h, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                      std::unique_ptr<UiPayload> payload) {
  return post_to(h, UiMessage{0, message, wparam, lparam, std::move(payload), 0}, true);
}

// Lists a parent before its children and lower siblings before higher ones, so later painting
// lands on top.
void WindowSystem::paint_order(Hwnd h, std::vector<Hwnd>& out) const {
  const std::vector<Hwnd>& list = h ? find(h)->children : top_;
  for (Hwnd c : list) {
    out.push_back(c);
    paint_order(c, out);
  }
}

bool WindowSystem::next_message(UiMessage& out) {
  // Once the budget has run out nothing more is handed out, which also ends the outer loops around
  // a nested one.
  if (budget_exhausted_) return false;
  if (queue_.take(out)) return true;
  std::vector<Hwnd> order;
  paint_order(0, order);
  for (Hwnd h : order) {
    const Window* w = find(h);
    // Paint messages are never queued but made from the invalid flag, so many invalidations before
    // the next idle moment lead to one kWmPaint.
    if (w->invalid && visible(*w)) {
      out = UiMessage{h, kWmPaint, 0, 0, nullptr, clock().tick_ms()};
      return true;
    }
  }
  // The most overdue timer, the lowest handle and id first among equals.
  const uint32_t now = clock().tick_ms();
  Hwnd best = 0;
  uintptr_t best_id = 0;
  int64_t best_late = -1;
  for (Hwnd h : order) {
    for (auto& [id, timer] : find(h)->timers) {
      // Unsigned subtraction stays right when the tick counter wraps: last 0xFFFFFFF0 and now 0x10
      // give 32.
      const uint32_t elapsed = now - timer.last;
      if (elapsed < timer.interval) continue;
      const int64_t late = elapsed - timer.interval;
      // With both last set at 0 and now at 70, intervals of 10 and 50 are 60 and 20 late, so the
      // first is chosen. Ranking by lateness keeps a fast timer from starving a slow one.
      if (late > best_late || (late == best_late && h < best)) {
        best = h;
        best_id = id;
        best_late = late;
      }
    }
  }
  if (best) {
    // Restarts from now and not from the due time, so periods missed during a long task shrink to
    // a single message.
    find(best)->timers[best_id].last = now;
    out = UiMessage{best, kWmTimer, best_id, 0, nullptr, now};
    return true;
  }
  // Presents only when no message, paint or timer is left, so a batch of paints reaches the screen
  // together.
  if (dirty_) {
    dirty_ = false;
    presenter_.present();
  }
  return false;
}

void WindowSystem::dispatch(UiMessage& m) {
  // The outer values are saved because a procedure may run a modal loop, which dispatches further
  // messages before this one returns.
  UiPayload* const outer_payload = current_payload_;
  const uint32_t outer_time = current_time_;
  current_payload_ = m.payload.get();
  current_time_ = m.time;
  if (m.target == 0 && m.number == kWmQuit) {
    quit(static_cast<int>(m.wparam));
  } else if (m.target == 0) {
    if (thread_handler_) thread_handler_(m);
  } else if (Window* w = find(m.target)) {
    std::shared_ptr<WindowClass> cls = w->cls;
    if (m.number == kWmPaint) w->paint_begun = false;
    cls->proc(m.target, m.number, m.wparam, m.lparam);
    // A procedure that does not paint has its window validated, as the
    // default procedure would, so that WM_PAINT does not come back forever.
    if (m.number == kWmPaint)
      if (Window* still = find(m.target); still && !still->paint_begun) still->invalid = false;
  }
  current_payload_ = outer_payload;
  current_time_ = outer_time;
  m.payload.reset();  // freed after its dispatch, also when its window died first
}

bool WindowSystem::take_step() {
  // A negative budget means no limit. At 0 the flag is raised, and it stays up until
  // set_step_budget is called again.
  if (budget_ < 0) return true;
  if (budget_ == 0) {
    budget_exhausted_ = true;
    return false;
  }
  --budget_;
  return true;
}

void WindowSystem::set_step_budget(int64_t steps) {
  budget_ = steps;
  budget_exhausted_ = false;
}

// Never waits: it returns at the first moment without a message, due paint or due timer.
size_t WindowSystem::pump_until_idle() {
  size_t n = 0;
  UiMessage m;
  while (next_message(m)) {
    if (!take_step()) break;
    dispatch(m);
    ++n;
  }
  return n;
}

uint32_t WindowSystem::next_timer_wait() const {
  const uint32_t now = clock().tick_ms();
  uint32_t wait = kInfinite;
  for (const auto& [h, w] : windows_)
    for (const auto& [id, timer] : w->timers) {
      const uint32_t elapsed = now - timer.last;
      // An interval of 100 with 30 elapsed leaves 70; an overdue timer gives 0. Without timers the
      // result stays kInfinite.
      wait = std::min(wait, elapsed >= timer.interval ? 0u : timer.interval - elapsed);
    }
  return wait;
}

void Presenter::wait(WindowSystem& system, uint32_t timeout_ms) { system.queue().wait(timeout_ms); }

bool WindowSystem::idle_turn(bool block) {
  // Idle turns use up the budget as well, so a loop in which nothing happens still ends. False
  // tells the caller to leave its loop.
  if (!take_step()) return false;
  if (idle_hook_) {
    idle_hook_();
    return true;
  }
  if (budget_ >= 0 || !block) return true;  // tests never block
  if (before_wait_) {
    before_wait_();
    // What it did may have made something due.
    if (!queue_.empty()) return true;
  }
  // Sleeps until the next timer is due at the latest; a post or a wake ends the default wait
  // sooner.
  presenter_.wait(*this, next_timer_wait());
  return true;
}

int WindowSystem::run() {
  // A quit from before this call is forgotten. One dispatched inside run_modal does not end that
  // loop; it ends run once the dialog has closed.
  quit_ = false;
  UiMessage m;
  while (!quit_) {
    if (next_message(m)) {
      if (!take_step()) break;
      dispatch(m);
    } else if (!idle_turn(true)) {
      break;
    }
  }
  quit_ = false;
  return quit_code_;
}

void WindowSystem::quit(int code) {
  quit_ = true;
  quit_code_ = code;
  // Wakes a loop that is waiting, so that it tests the flag.
  queue_.wake();
}

// ---- Timers

bool WindowSystem::set_timer(Hwnd h, uintptr_t id, uint32_t interval_ms) {
  Window* w = find(h);
  if (!w) return false;
  // Setting an id that already exists replaces its interval and starts it afresh. The wake below
  // makes a waiting loop work out its time-out again.
  w->timers[id] = Timer{std::max(interval_ms, kMinimumTimerMs), clock().tick_ms()};
  queue_.wake();
  return true;
}

bool WindowSystem::kill_timer(Hwnd h, uintptr_t id) {
  Window* w = find(h);
  return w && w->timers.erase(id) > 0;
}

// ---- Modal loops

intptr_t WindowSystem::run_modal(Hwnd dialog) {
  Window* w = find(dialog);
  if (!w || !on_interface_thread()) return -1;
  const Hwnd owner = w->owner;
  // Remembers whether this call disables the owner, so that an owner disabled beforehand, perhaps
  // by an outer dialog, stays so at the end.
  const bool disable_owner = owner && is_enabled(owner);
  if (disable_owner) enable_window(owner, false);
  show_window(dialog, true);
  bring_to_top(dialog);
  modals_.push_back(Modal{dialog});
  // An index is kept because a nested dialog may grow the vector and move its elements.
  const size_t index = modals_.size() - 1;
  if (next_modal_) {
    // Moved out and cleared before the call, so it runs for one dialog only, even if it opens
    // another.
    const std::function<void()> call = std::move(next_modal_);
    next_modal_ = nullptr;
    call();
  }
  UiMessage m;
  while (!modals_[index].ended && find(dialog) && !budget_exhausted_) {
    if (next_message(m)) {
      if (!take_step()) break;
      dispatch(m);
    } else if (!idle_turn(true)) {
      break;
    }
  }
  // Gives -1 when the loop stopped without end_modal, as when the dialog was destroyed or the
  // budget ran out.
  const intptr_t code = modals_[index].ended ? modals_[index].code : -1;
  modals_.resize(index);
  if (disable_owner && find(owner)) enable_window(owner, true);
  return code;
}

bool WindowSystem::end_modal(Hwnd dialog, intptr_t code) {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
    if (it->dialog == dialog && !it->ended) {
      // Only marks the entry: run_modal returns after the current dispatch has finished. A second
      // call for the same dialog finds it ended and returns false, so the first code stands.
      it->ended = true;
      it->code = code;
      queue_.wake();
      return true;
    }
  return false;
}

// ---- Input

void WindowSystem::inject_mouse(MouseAction action, int32_t x, int32_t y) {
  const Point p{x, y};
  // The capturing window gets the event wherever the point lies; its client coordinates can then
  // be negative or beyond its size.
  const Hwnd target = capture_ && find(capture_) ? capture_ : window_from_point(p);
  const uint32_t now = clock().tick_ms();
  if (action == MouseAction::up) button_down_ = false;
  if (!target) {
    // A press on no window breaks the pair, so the next press cannot count as a double click.
    if (action == MouseAction::down) last_down_valid_ = false;
    return;
  }
  const Point origin = client_to_screen(target, Point{0, 0});
  UiMessage m{0, kWmMouseMove, button_down_ ? kMkLButton : 0, point_lparam(x - origin.x, y - origin.y), nullptr, 0};
  if (action == MouseAction::down) {
    button_down_ = true;
    m.wparam = kMkLButton;
    const bool asks = (find(target)->cls->style & kCsDblClks) != 0;
    // Needs a class that asks for it and a previous press in the same window, close enough in both
    // time and place. Without kCsDblClks each press is a plain kWmLButtonDown.
    if (asks && last_down_valid_ && last_down_window_ == target && now - last_down_time_ <= kDoubleClickMs &&
        std::abs(x - last_down_point_.x) <= kDoubleClickPixels &&
        std::abs(y - last_down_point_.y) <= kDoubleClickPixels) {
      m.number = kWmLButtonDblClk;
      last_down_valid_ = false;  // a third down starts again
    } else {
      m.number = kWmLButtonDown;
      last_down_valid_ = true;
      last_down_window_ = target;
      last_down_time_ = now;
      last_down_point_ = p;
    }
  } else if (action == MouseAction::up) {
    m.number = kWmLButtonUp;
    m.wparam = 0;
  }
  post_to(target, std::move(m), false);
}

void WindowSystem::inject_key(uint32_t virtual_key, bool down) {
  const uint32_t vk = virtual_key & 0xFF;
  Hwnd target = find(focus_) ? focus_ : 0;
  // With no focus, the key goes to the topmost top-level window that is visible and enabled.
  for (auto it = top_.rbegin(); !target && it != top_.rend(); ++it) {
    const Window* w = find(*it);
    if ((w->style & kWsVisible) && !(w->style & kWsDisabled)) target = *it;
  }
  const bool was_down = key_down_[vk];
  // Recorded even when no window gets the key, so the next press still knows the previous state.
  key_down_[vk] = down;
  if (!target) return;
  // The low bits hold a repeat count of 1, bit 30 says the key was down before and bit 31 marks a
  // release. A first press gives 1, a repeat 0x40000001, a release 0xC0000001.
  const uint32_t lparam = down ? (1u | (was_down ? 1u << 30 : 0u)) : (1u | 1u << 30 | 1u << 31);
  post_to(target, UiMessage{0, down ? kWmKeyDown : kWmKeyUp, vk, static_cast<intptr_t>(lparam), nullptr, 0},
          false);
}

void WindowSystem::inject_char(char16_t ch) {
  Hwnd target = find(focus_) ? focus_ : 0;
  for (auto it = top_.rbegin(); !target && it != top_.rend(); ++it) {
    const Window* w = find(*it);
    if ((w->style & kWsVisible) && !(w->style & kWsDisabled)) target = *it;
  }
  if (target) post_to(target, UiMessage{0, kWmChar, ch, 1, nullptr, 0}, false);
}

void WindowSystem::inject_wheel(int32_t x, int32_t y, int32_t delta) {
  const Hwnd target = capture_ && find(capture_) ? capture_ : window_from_point(Point{x, y});
  if (!target) return;
  // The signed delta travels in the upper 16 bits: -120 becomes 0xFF88 and then 0xFF880000. The
  // position stays in screen coordinates, unlike that of the button messages.
  const uintptr_t w = static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
  post_to(target, UiMessage{0, kWmMouseWheel, w, point_lparam(x, y), nullptr, 0}, false);
}

int WindowSystem::recognize_hold(Hwnd h, Point screen, uint32_t hold_ms, int32_t pixels) {
  if (!find(h)) return 0;
  // Counts from the time stamp of the message being dispatched, so time it spent in the queue is
  // part of the hold.
  const uint32_t start = current_time_ ? current_time_ : clock().tick_ms();
  const Point origin = client_to_screen(h, Point{0, 0});
  const Point at{screen.x - origin.x, screen.y - origin.y};
  // Only looks at queued messages and leaves them there, so the release or move that ends the hold
  // is still dispatched later.
  auto ends_hold = [&](const UiMessage& m) {
    if (m.target != h) return false;
    if (m.number == kWmLButtonUp) return true;
    if (m.number != kWmMouseMove) return false;
    const Point p = lparam_point(m.lparam);
    return std::abs(p.x - at.x) > pixels || std::abs(p.y - at.y) > pixels;
  };
  for (;;) {
    if (queue_.any_of(ends_hold) || !find(h)) return 0;
    const uint32_t held = clock().tick_ms() - start;
    // A completed hold returns 1000; the other ways out return 0.
    if (held >= hold_ms) return 1000;
    if (!take_step()) return 0;
    if (idle_hook_) {
      idle_hook_();
    } else if (budget_ < 0) {
      presenter_.poll_input(*this);
      if (queue_.any_of(ends_hold)) return 0;
      // Sleeps 10 ms at most, and less near the end, so that a release is noticed soon and the
      // hold does not overrun by a whole slice.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(hold_ms - held, 10)));
    }
  }
}

bool post_quit(int code) {
  WindowSystem* ws = window_system();
  // Goes through the queue with target 0, so messages posted earlier are dispatched before the
  // quit. False when no system is installed.
  return ws && ws->post(0, kWmQuit, static_cast<uintptr_t>(code));
}

}  // namespace plat
