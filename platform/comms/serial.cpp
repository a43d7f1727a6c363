/*
 * Opens serial devices by COM names and moves raw bytes through them within time limits. A name
 * gives a port number counted from 0, and the number gives a path, from the table of overrides or
 * else by a fixed rule. open_path() opens the device non-blocking, so read() and write() do their
 * waiting in poll() against a steady-clock deadline. Opening leaves the line as it was found;
 * set_line() is what makes it raw. The device table and the sysfs root are shared and locked, but
 * a SerialPort has no lock of its own.
 */
#include "platform/comms/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace plat {

namespace {

// Callers of device_table() hold this for as long as they use the map or an iterator into it.
std::mutex table_mutex;

// Parses "n=path,n=path"; false when an entry is not of that form.
bool parse_device_list(std::string_view list, std::map<int, std::string>& out) {
  // An empty list is valid and one trailing comma is accepted. When a port repeats, its last path
  // wins. On failure, entries before the bad one are already in `out`, so callers must discard it.
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view entry = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const size_t eq = entry.find('=');
    // One to three digits before the sign, which also keeps the sum below from overflowing; 256 to
    // 999 are refused after it.
    if (eq == 0 || eq == std::string_view::npos || eq > 3) return false;
    int port = 0;
    for (const char c : entry.substr(0, eq)) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + (c - '0');
    }
    const std::string_view path = entry.substr(eq + 1);
    if (port > 255 || path.size() < 2 || path[0] != '/') return false;
    out[port] = std::string(path);
  }
  return true;
}

// Filled from LURMA_SERIAL_DEVICES at first use (a malformed list is ignored).
std::map<int, std::string>& device_table() {
  static std::map<int, std::string> table = [] {
    std::map<int, std::string> t;
    const char* env = std::getenv("LURMA_SERIAL_DEVICES");
    // Drops the entries that were read before the bad one, so a list counts whole or not at all.
    if (env && !parse_device_list(env, t)) t.clear();
    return t;
  }();
  return table;
}

struct BaudEntry {
  uint32_t rate;
  speed_t code;
};

// Searched by rate in speed_code() and by code in baud(). A termios speed code need not equal its
// rate, so neither can be computed from the other.
constexpr BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Only an exact rate matches; nothing is rounded to a neighbour.
bool speed_code(uint32_t rate, speed_t& code) {
  for (const BaudEntry& e : kBauds) {
    if (e.rate == rate) {
      code = e.code;
      return true;
    }
  }
  return false;
}

using SteadyClock = std::chrono::steady_clock;

// Cuts to whole milliseconds: with 0.6 ms left it answers 0, which read() takes as the deadline
// reached.
int64_t ms_until(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : left;
}

// Waits for `events` on fd up to `ms` (-1 = no limit). 1 ready, 0 time-out,
// -1 error; `hung_up` tells that the other end is gone.
int wait_fd(int fd, short events, int64_t ms, bool* hung_up = nullptr) {
  pollfd p{fd, events, 0};
  // poll() takes an int, so longer waits are cut to its largest value.
  int timeout = ms < 0 ? -1 : (ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms));
  for (;;) {
    int r = ::poll(&p, 1, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0;
    // poll() counts a descriptor that is not open as ready; it is turned into an error here.
    if (p.revents & POLLNVAL) {
      errno = EBADF;
      return -1;
    }
    if (hung_up) *hung_up = (p.revents & (POLLHUP | POLLERR)) != 0;
    return 1;  // readable/writable, or an error or hang-up the next call reports
  }
}

}  // namespace

// Names count from 1 and ports from 0: port 0 is "COM1:".
std::string serial_port_name(int port) { return "COM" + std::to_string(port + 1) + ":"; }

// The inverse of serial_port_name(), without regard to case and with the colon optional: "com12"
// gives 11. "COM0" and anything malformed give -1.
int serial_port_from_name(std::string_view name) {
  if (name.size() < 4) return -1;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M') return -1;
  std::string_view digits = name.substr(3);
  if (!digits.empty() && digits.back() == ':') digits.remove_suffix(1);
  // Six digits at most, so the number fits an int.
  if (digits.empty() || digits.size() > 6) return -1;
  int k = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    k = k * 10 + (c - '0');
  }
  return k >= 1 ? k - 1 : -1;
}

std::string serial_device_path(int port) {
  {
    std::lock_guard<std::mutex> lock(table_mutex);
    auto it = device_table().find(port);
    if (it != device_table().end()) return it->second;
  }
  return serial_default_path(port);
}

std::string serial_default_path(int port) {
  // Ports 20-39 stand for the USB modem-class devices, 40-59 for Bluetooth
  // serial links; every other port for a USB serial adapter.
  if (port >= kSerialAcmBase && port < kSerialAcmBase + kSerialKindPorts)
    return "/dev/ttyACM" + std::to_string(port - kSerialAcmBase);
  if (port >= kSerialRfcommBase && port < kSerialRfcommBase + kSerialKindPorts)
    return "/dev/rfcomm" + std::to_string(port - kSerialRfcommBase);
  // The port number is used as it is: "COM4:" is port 3 and so /dev/ttyUSB3.
  return "/dev/ttyUSB" + std::to_string(port);
}

// An empty path removes the override, so the port goes back to its default path. A port already
// open keeps its device.
void set_serial_device_path(int port, std::string path) {
  std::lock_guard<std::mutex> lock(table_mutex);
  if (path.empty())
    device_table().erase(port);
  else
    device_table()[port] = std::move(path);
}

// Parses before touching the table, so a malformed list changes nothing. Ports not in the list
// keep their paths, and the count is of distinct ports.
int set_serial_device_paths(std::string_view list) {
  std::map<int, std::string> parsed;
  if (!parse_device_list(list, parsed)) return -1;
  std::lock_guard<std::mutex> lock(table_mutex);
  for (auto& [port, path] : parsed) device_table()[port] = std::move(path);
  return static_cast<int>(parsed.size());
}

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(std::string_view name) {
  int port = serial_port_from_name(name);
  if (port < 0) {
    errno = ENOENT;
    return false;
  }
  return open_path(serial_device_path(port));
}

bool SerialPort::open_path(const std::string& path) {
  if (fd_ >= 0) {
    errno = EBUSY;
    return false;
  }
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_CLOEXEC keeps it out
  // of programs started later. O_NONBLOCK avoids waiting for a carrier on opening and gives the
  // EAGAIN that the read and write loops expect.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios t{};
  // Also refuses a path that is not a terminal.
  if (::tcgetattr(fd, &t) != 0) {
    // close() may change errno, so the reason is saved across it.
    int e = errno;
    ::close(fd);
    errno = e;
    return false;
  }
  // The advisory lock keeps two port objects (even of root processes, which
  // TIOCEXCL does not stop) from sharing a device.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    errno = EBUSY;
    return false;
  }
  ::ioctl(fd, TIOCEXCL);
  // Stored only after every check has passed, so a failed open leaves the object closed.
  fd_ = fd;
  timeouts_ = SerialTimeouts{};
  return true;
}

// Does nothing on a closed port, so the destructor can follow an explicit close(). The exclusive
// mark belongs to the terminal, not to this descriptor, and is therefore taken off by hand.
void SerialPort::close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

bool SerialPort::set_line(uint32_t baud) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  speed_t code;
  // Looked up first, so an unknown rate leaves the line untouched.
  if (!speed_code(baud, code)) {
    errno = EINVAL;
    return false;
  }
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  ::cfmakeraw(&t);
  // Software flow control would take the bytes 0x11 and 0x13 out of binary data.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  // cfmakeraw() clears this flag, so it is set after it; otherwise a break on the line would read
  // as a byte.
  t.c_iflag |= IGNBRK;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // Eight data bits, and with the flags cleared above no parity and one stop bit. CLOCAL ignores
  // the carrier line and CREAD turns the receiver on.
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  // With both at 0 a read does not wait, and an idle line can read as 0 bytes. SerialPort::read()
  // polls first, so it can take 0 bytes as a hang-up.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, code);
  ::cfsetospeed(&t, code);
  return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

// Asks the device for its output speed. A closed port, a failed query and a speed outside the
// table all give 0.
uint32_t SerialPort::baud() const {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return 0;
  speed_t code = ::cfgetospeed(&t);
  for (const BaudEntry& e : kBauds) {
    if (e.code == code) return e.rate;
  }
  return 0;
}

bool SerialPort::get_timeouts(SerialTimeouts& timeouts) const {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  timeouts = timeouts_;
  return true;
}

bool SerialPort::set_timeouts(const SerialTimeouts& timeouts) {
  termios t{};
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // A device that was unplugged fails here, as the original ports did.
  if (::tcgetattr(fd_, &t) != 0) return false;
  timeouts_ = timeouts;
  return true;
}

// The sizes are ignored; the call only checks that the port is open.
bool SerialPort::set_buffers(uint32_t, uint32_t) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return true;
}

bool SerialPort::purge(int what) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // With neither clear bit set nothing is flushed and the call succeeds.
  bool tx = (what & kPurgeTxClear) != 0;
  bool rx = (what & kPurgeRxClear) != 0;
  // Aborting pending operations needs nothing: no operation outlives its call.
  if (tx && rx) return ::tcflush(fd_, TCIOFLUSH) == 0;
  if (tx) return ::tcflush(fd_, TCOFLUSH) == 0;
  if (rx) return ::tcflush(fd_, TCIFLUSH) == 0;
  return true;
}

bool SerialPort::escape(int function) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  int bits = 0;
  switch (function) {
    case kSetRts:
    case kClrRts:
      bits = TIOCM_RTS;
      break;
    case kSetDtr:
    case kClrDtr:
      bits = TIOCM_DTR;
      break;
    case kSetXoff:
      // Suspends this side's output and sends no character to the other end.
      return ::tcflow(fd_, TCOOFF) == 0;
    case kSetXon:
      return ::tcflow(fd_, TCOON) == 0;
    case kSetBreak:
      return ::ioctl(fd_, TIOCSBRK) == 0;
    case kClrBreak:
      return ::ioctl(fd_, TIOCCBRK) == 0;
    default:
      errno = EINVAL;
      return false;
  }
  // Setting and clearing share a bit and differ only in the request, which leaves the other modem
  // lines as they are.
  bool set = function == kSetRts || function == kSetDtr;
  return ::ioctl(fd_, set ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

// A time-out is a success with fewer bytes, perhaps none. A failure still leaves in `got` the
// count that arrived before it.
bool SerialPort::read(void* buffer, uint32_t n, uint32_t& got) {
  got = 0;
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  if (n == 0) return true;
  char* out = static_cast<char*>(buffer);
  const SerialTimeouts& t = timeouts_;
  const bool total_used = t.read_total_multiplier != 0 || t.read_total_constant != 0;
  const bool no_wait = !total_used && t.read_interval == kSerialNoWait;
  // Widened before multiplying, so large settings do not wrap. With a multiplier of 2, a constant
  // of 50 and n = 100, the whole read has 250 ms.
  const uint64_t total_ms = static_cast<uint64_t>(t.read_total_multiplier) * n + t.read_total_constant;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(total_ms);

  while (got < n) {
    int64_t wait_ms;
    if (no_wait) {
      wait_ms = 0;
    } else {
      // Without a total limit the first byte is awaited for ever.
      wait_ms = total_used ? ms_until(deadline) : -1;
      // The interval limits the gap between bytes, so it applies only after the first. With 180 ms
      // left in total and an interval of 20, the wait is 20.
      if (got > 0 && t.read_interval != 0 && t.read_interval != kSerialNoWait) {
        if (wait_ms < 0 || wait_ms > t.read_interval) wait_ms = t.read_interval;
      }
    }
    bool hung_up = false;
    int ready = wait_fd(fd_, POLLIN, wait_ms, &hung_up);
    if (ready < 0) return false;
    if (ready == 0) break;  // time-out: what arrived so far is the result
    ssize_t k = ::read(fd_, out + got, n - got);
    if (k > 0) {
      got += static_cast<uint32_t>(k);
      // Goes on without waiting until the buffer is full or the next poll finds nothing.
      if (no_wait) continue;
    } else if (k == 0) {
      errno = EIO;  // the other end hung up
      return false;
    } else if (errno != EAGAIN && errno != EINTR) {
      return false;
    } else if (hung_up) {
      // poll() would report the hang-up again at once, so going round would spin.
      errno = EIO;
      return false;
    } else if (no_wait) {
      break;
    }
    // Needed after data too: on a line that always has input, the poll would never time out.
    if (total_used && ms_until(deadline) == 0) break;
  }
  return true;
}

// Succeeds once the driver has taken all n bytes, which may not have left the line yet. Unlike
// read(), a time-out is a failure, with `written` telling how far it got.
bool SerialPort::write(const void* bytes, uint32_t n, uint32_t& written) {
  written = 0;
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  const char* in = static_cast<const char*>(bytes);
  const SerialTimeouts& t = timeouts_;
  const bool total_used = t.write_total_multiplier != 0 || t.write_total_constant != 0;
  const uint64_t total_ms = static_cast<uint64_t>(t.write_total_multiplier) * n + t.write_total_constant;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(total_ms);
  while (written < n) {
    // Tries first and polls only when the driver takes nothing, so the deadline does not matter
    // while there is room.
    ssize_t k = ::write(fd_, in + written, n - written);
    if (k > 0) {
      written += static_cast<uint32_t>(k);
      continue;
    }
    if (k < 0 && errno != EAGAIN && errno != EINTR) return false;
    int ready = wait_fd(fd_, POLLOUT, total_used ? ms_until(deadline) : -1);
    if (ready < 0) return false;
    if (ready == 0) {
      errno = ETIMEDOUT;
      return false;
    }
  }
  return true;
}

}  // namespace plat

namespace plat {

namespace {
std::mutex sysfs_mutex;
std::string& sysfs_root() {
  static std::string root = "/sys";
  return root;
}

std::string read_first_line(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return {};
  // A longer line is cut to 255 characters.
  char line[256];
  std::string text;
  if (std::fgets(line, sizeof line, f)) text = line;
  std::fclose(f);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
}  // namespace

// A closed port or a failed query also gives 0, so 0 does not show that the port works.
uint32_t SerialPort::bytes_waiting() const {
  int n = 0;
  if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

// A copy of the overrides in port order; ports on their default path are not in it.
std::vector<std::pair<int, std::string>> serial_device_table() {
  std::lock_guard<std::mutex> lock(table_mutex);
  return {device_table().begin(), device_table().end()};
}

void set_serial_sysfs_root(std::string root) {
  std::lock_guard<std::mutex> lock(sysfs_mutex);
  sysfs_root() = root.empty() ? "/sys" : std::move(root);
}

std::string serial_device_description(const std::string& path) {
  std::string root;
  {
    // Copied so that the lock is not held during the file access below.
    std::lock_guard<std::mutex> lock(sysfs_mutex);
    root = sysfs_root();
  }
  std::string device = path;
  // Follows a link to the real device node, whose name sysfs uses. When that fails, the path is
  // used as given.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    device = real;
    std::free(real);
  }
  std::string::size_type slash = device.rfind('/');
  std::string name = slash == std::string::npos ? device : device.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  std::string dir = root + "/class/tty/" + name + "/device";
  // The entry is a link into the device tree. It is resolved first because cutting names off the
  // unresolved path would climb through class/tty instead.
  if (char* real = ::realpath(dir.c_str(), nullptr)) {
    dir = real;
    std::free(real);
  } else {
    return {};
  }
  // The USB product lies with the device, one or two levels above the interface.
  for (int level = 0; level < 4 && dir.size() > root.size(); ++level) {
    std::string product = read_first_line(dir + "/product");
    if (!product.empty()) return product;
    std::string::size_type up = dir.rfind('/');
    if (up == std::string::npos || up == 0) break;
    // Goes up one directory: from .../1-2/1-2:1.0/ttyUSB0 the second step reaches .../1-2, where
    // the product file lies.
    dir.erase(up);
  }
  return {};
}

}  // namespace plat
