#include "platform/ipc/remote_control.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/menus.h"
#include "platform/dialogs/views.h"
#include "platform/windows/png.h"
#include "platform/windows/windows.h"

namespace plat {

namespace {

void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The id of the item of the menu tree with that caption ('&' marks left
// out), 0 when none; the captions seen are added to `seen`.
int32_t item_with_caption(Hmenu menu, const std::string& caption, std::string& seen) {
  for (int i = 0; i < menu_item_count(menu); ++i) {
    MenuItem item;
    if (!menu_item(menu, i, item) || (item.flags & kMfSeparator)) continue;
    std::string text = utf8(item.text);
    std::erase(text, '&');
    seen += " [" + text + "]";
    if (item.flags & kMfPopup) {
      if (const int32_t id = item_with_caption(item.submenu, caption, seen)) return id;
    } else if (text == caption) {
      return item.id;
    }
  }
  return 0;
}

}  // namespace

RemoteControl::RemoteControl(WindowSystem& system, std::string path) : system_(system), path_(std::move(path)) {
  sockaddr_un address{};
  if (path_.size() >= sizeof address.sun_path) return;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ::unlink(path_.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
      ::pipe2(stop_, O_CLOEXEC) != 0) {
    ::close(fd);
    return;
  }
  listener_ = fd;
  reader_ = std::thread([this] { read_loop(); });
}

RemoteControl::~RemoteControl() {
  if (reader_.joinable()) {
    const char c = 0;
    (void)!::write(stop_[1], &c, 1);
    reader_.join();
  }
  for (int fd : {listener_, stop_[0], stop_[1]})
    if (fd >= 0) ::close(fd);
  if (listener_ >= 0) ::unlink(path_.c_str());
}

// Accepts drivers and splits what they send into lines; each line is queued
// for the interface thread, which is woken.
void RemoteControl::read_loop() {
  std::vector<std::pair<int, std::string>> clients;
  for (;;) {
    std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& c : clients) fds.push_back({c.first, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) {
      // The stop byte is taken, not only seen: its read orders this
      // thread after the interface thread's last answer (ThreadSanitizer
      // orders threads by reads and writes of a descriptor, not by poll),
      // before the drivers' descriptors are closed below.
      char c;
      (void)!::read(stop_[0], &c, 1);
      break;
    }
    if (fds[1].revents & POLLIN) {
      const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) clients.emplace_back(c, std::string());
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto& [fd, buffer] = clients[i - 2];
      char chunk[4096];
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) {
        // Closed: answers still due to it go nowhere. The descriptor is
        // closed once no queued command names it.
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back({fd, std::string()});
        fd = -1;
        continue;
      }
      buffer.append(chunk, static_cast<size_t>(n));
      for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back({fd, std::move(line)});
      }
    }
    std::erase_if(clients, [](const auto& c) { return c.first < 0; });
    system_.queue().wake();
  }
  for (const auto& c : clients) ::close(c.first);
}

void RemoteControl::serve() {
  for (;;) {
    Command c;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.empty()) return;
      c = std::move(pending_.front());
      pending_.pop_front();
    }
    // An empty line marks a driver that went away.
    if (c.line.empty()) {
      ::close(c.client);
      continue;
    }
    write_all(c.client, run(c.line) + "\n");
    // Input queued: the loop dispatches it before the next command, so a
    // shot that follows shows what it did.
    if (!system_.queue().empty()) return;
  }
}

std::string RemoteControl::run(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  int32_t x = 0, y = 0;
  using Action = WindowSystem::MouseAction;
  if (verb == "shot") {
    std::string path;
    std::getline(in >> std::ws, path);
    if (path.empty() || !write_png(path, system_.presenter().screen())) return "error cannot write " + path;
    return "ok";
  }
  if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
    if (!(in >> x >> y)) return "error " + verb + " takes X Y";
    if (verb == "tap" || verb == "down") system_.inject_mouse(Action::down, x, y);
    if (verb == "move") system_.inject_mouse(Action::move, x, y);
    if (verb == "tap" || verb == "up") system_.inject_mouse(Action::up, x, y);
    return "ok";
  }
  if (verb == "key") {
    uint32_t vk = 0;
    if (!(in >> vk)) return "error key takes VK";
    if (vk == kVkEnter && press_default_of_top_dialog(system_)) return "ok";
    if (vk == kVkEsc && press_cancel_of_top_dialog(system_)) return "ok";
    system_.inject_key(vk, true);
    system_.inject_key(vk, false);
    return "ok";
  }
  if (verb == "wheel") {
    int32_t notches = 0;
    if (!(in >> x >> y >> notches)) return "error wheel takes X Y NOTCHES";
    system_.inject_wheel(x, y, notches * kWheelDelta);
    return "ok";
  }
  if (verb == "type") {
    std::string text;
    std::getline(in >> std::ws, text);
    for (char ch : text) system_.inject_char(static_cast<unsigned char>(ch));
    return "ok";
  }
  if (verb == "press" || verb == "find") {
    std::string caption;
    std::getline(in >> std::ws, caption);
    const std::vector<Hwnd> top = system_.children(0);
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      if (!system_.is_visible(*it)) continue;
      // Breadth first through the top-most window's children.
      std::vector<Hwnd> queue = system_.children(*it);
      for (size_t i = 0; i < queue.size(); ++i) {
        const Hwnd h = queue[i];
        if (!system_.is_visible(h)) continue;
        std::string text = utf8(system_.text(h));
        std::erase(text, '&');
        Rect r;
        if (text == caption && system_.window_rect(h, r)) {
          if (verb == "find") return "ok";
          const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
          system_.inject_mouse(Action::down, x, y);
          system_.inject_mouse(Action::up, x, y);
          return "ok";
        }
        for (Hwnd c : system_.children(h)) queue.push_back(c);
      }
      break;
    }
    return "error no " + caption + " in the top window";
  }
  if (verb == "choose") {
    std::string wanted;
    std::getline(in >> std::ws, wanted);
    const std::u16string text(wanted.begin(), wanted.end());
    const std::vector<Hwnd> top = system_.children(0);
    std::string items;  // what there was, for the error
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      if (!system_.is_visible(*it)) continue;
      // Breadth first through the top-most window's children (a property
      // sheet holds its controls on a page).
      std::vector<Hwnd> queue = system_.children(*it);
      for (size_t k = 0; k < queue.size(); ++k) {
        const Hwnd h = queue[k];
        if (!system_.is_visible(h)) continue;
        for (Hwnd c : system_.children(h)) queue.push_back(c);
        const Hwnd parent = system_.parent(h);
        const int32_t id = static_cast<int32_t>(system_.get_long(h, WindowSystem::Field::id));
        // Combo and list boxes: the first item that begins with the text,
        // chosen as a person chooses it (with its notification).
        if (ListControl* list = list_control(parent, id)) {
          for (int i = 0; i < list->count(); ++i) {
            if (list->text(i).rfind(text, 0) == 0) {
              list->choose(i);
              return "ok";
            }
            items += " [" + utf8(list->text(i)) + "]";
          }
        }
        // List views: a tap on the row of that text.
        if (ListView* view = list_view(parent, id)) {
          Rect r;
          for (int i = 0; i < view->count() && system_.window_rect(h, r); ++i) {
            items += " [" + utf8(view->item_text(i)) + "]";
            if (view->item_text(i) == text) {
              view->scroll_to(i);
              const int32_t y = r.top + view->header_height() + (i - view->top_index()) * view->row_height() +
                                view->row_height() / 2;
              system_.inject_mouse(Action::down, r.left + 8, y);
              system_.inject_mouse(Action::up, r.left + 8, y);
              return "ok";
            }
          }
        }
      }
      break;
    }
    return "error no list item " + wanted + " in the top window, only" + items;
  }
  if (verb == "pick") {
    std::string caption;
    std::getline(in >> std::ws, caption);
    const Hwnd root = tracking_window();
    if (!root) return "error no popup menu is open";
    std::string seen;
    const auto menu = static_cast<Hmenu>(system_.get_long(root, WindowSystem::Field::user_data));
    const int32_t id = item_with_caption(menu, caption, seen);
    if (id && choose_popup_item(id)) return "ok";
    return "error no item " + caption + " in the popup menu, only" + seen;
  }
  if (verb == "top") {
    const std::vector<Hwnd> top = system_.children(0);
    for (auto it = top.rbegin(); it != top.rend(); ++it)
      if (system_.is_visible(*it)) return "ok " + utf8(system_.text(*it));
    return "ok";
  }
  return "error unknown command " + verb;
}

}  // namespace plat
