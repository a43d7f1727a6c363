/*
 * Emulates serial devices on Linux pseudo terminals, so that code which opens a port by number
 * talks to a test instead of hardware. A pseudo terminal registers its slave path for the port,
 * and the senders and the scripted peer work on the master end from their own threads. Paced
 * senders compute each deadline from a fixed start and the bytes counted so far, at ten bits a
 * byte. Threads end by clearing a running flag and joining, except the log replay, which is joined
 * when its bytes are written.
 */
#include "devemu.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include "platform/comms/serial.h"

namespace devemu {

namespace {

// The B constants are codes, not rates in bits per second, so they need this table; a speed
// outside it gives 0.
uint32_t speed_value(speed_t s) {
  switch (s) {
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B921600: return 921600;
    case B1500000: return 1500000;
    default: return 0;
  }
}

// Loops because write may take only part of the bytes. An interrupted or momentarily full
// descriptor is retried without limit; another error returns false, possibly after some bytes have
// gone out.
bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{fd, POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        continue;
      }
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Shared by all scripted peers; guards the received bytes between a peer's thread and the callers
// of received().
std::mutex peer_mutex;

}  // namespace

PseudoTerminal::PseudoTerminal(int port) : port_(port) {
  int slave = -1;
  char name[128] = {};
  if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
    master_ = -1;
    return;
  }
  // Raw mode is set before the slave path is registered. Without it the terminal would echo bytes
  // back to the master and translate line ends.
  termios t{};
  ::tcgetattr(slave, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave, TCSANOW, &t);
  // Holding one slave descriptor open keeps the terminal alive while the program opens and closes
  // its own; with none left, reads on the master would fail.
  spare_slave_ = slave;
  slave_path_ = name;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(spare_slave_, F_SETFD, FD_CLOEXEC);
  plat::set_serial_device_path(port_, slave_path_);
}

PseudoTerminal::~PseudoTerminal() {
  if (master_ < 0) return;
  plat::set_serial_device_path(port_, "");
  ::close(spare_slave_);
  ::close(master_);
}

uint32_t PseudoTerminal::rate() const {
  // On Linux the master reports the settings of the slave, so this sees the speed the program
  // chose.
  termios t{};
  if (::tcgetattr(master_, &t) != 0) return 0;
  return speed_value(::cfgetospeed(&t));
}

bool PseudoTerminal::write(const std::string& bytes) const { return write_all(master_, bytes.data(), bytes.size()); }

std::string PseudoTerminal::read(int ms) const {
  std::string out;
  char buf[4096];
  int wait = ms;
  for (;;) {
    pollfd pfd{master_, POLLIN, 0};
    if (::poll(&pfd, 1, wait) <= 0 || !(pfd.revents & POLLIN)) break;
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The full wait applies only to the first bytes; afterwards 50 ms of silence ends the read.
    // With ms = 1000, an answer arriving at 200 ms is returned at about 250 ms.
    wait = 50;
  }
  return out;
}

std::string LogReplayer::strip_comments(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    size_t next = end == std::string::npos ? text.size() : end + 1;
    // Only a '#' in the first column drops a line, together with its newline: "#a\nb" gives "b".
    if (text[i] != '#') out.append(text, i, next - i);
    i = next;
  }
  return out;
}

std::string LogReplayer::load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return strip_comments(s.str());
}

bool LogReplayer::play(const PseudoTerminal& pty) const {
  std::mt19937 random(seed_);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  size_t i = 0;
  while (i < bytes_.size()) {
    size_t piece = bytes_.size() - i;
    // Pieces are 1 to max_piece_ bytes long, and the same seed repeats the same split. With a pace
    // alone, 64 bytes is the limit, so the data does not go out in one burst.
    if (max_piece_ > 0) piece = std::min(piece, static_cast<size_t>(1 + random() % max_piece_));
    else if (pace_ > 0) piece = std::min<size_t>(piece, 64);
    if (!write_all(pty.master(), bytes_.data() + i, piece)) return false;
    i += piece;
    if (pace_ > 0) {
      // 10 bits a byte: the time the bytes so far take on the line.
      auto due = start + std::chrono::microseconds(static_cast<int64_t>(i) * 10'000'000 / pace_);
      // Measured from the start, so late wake-ups do not add up. At 4800, byte 480 is due after
      // one second.
      std::this_thread::sleep_until(due);
    }
  }
  return true;
}

void LogReplayer::start(const PseudoTerminal& pty) {
  // Assigning to a thread that is still joinable would terminate the program. The terminal is
  // captured by reference and must outlive the replay.
  join();
  thread_ = std::thread([this, &pty] { play(pty); });
}

void LogReplayer::join() {
  if (thread_.joinable()) thread_.join();
}

StreamingReceiver::StreamingReceiver(const PseudoTerminal& pty, std::string bytes, uint32_t rate, size_t offset,
                                     size_t piece)
    : pty_(pty), bytes_(std::move(bytes)), rate_(rate ? rate : 4800), offset_(offset), piece_(piece ? piece : 1) {
  // run() takes positions modulo the size, so empty data must not start it.
  if (!bytes_.empty()) thread_ = std::thread([this] { run(); });
}

void StreamingReceiver::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void StreamingReceiver::run() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  size_t i = offset_ % bytes_.size();
  uint64_t sent = 0;
  while (running_) {
    const size_t n = std::min(piece_, bytes_.size() - i);
    pollfd pfd{pty_.master(), POLLOUT, 0};
    // Does not wait for room: when the line is full the piece is dropped, yet position and time
    // advance, as with a receiver that sends whether or not it is read.
    if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLOUT)) {
      ssize_t w = ::write(pty_.master(), bytes_.data() + i, n);
      (void)w;
    }
    sent += n;
    i = (i + n) % bytes_.size();
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(sent * 10'000'000 / rate_)));
  }
}

namespace {

// "$" body "*" checksum CR LF.
std::string sentence(const std::string& body) {
  unsigned x = 0;
  // The cast prevents sign extension, which would print more than two hex digits for bytes above
  // 127.
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
  return "$" + body + tail;
}

// ddmm.mmmm,H (or dddmm.mmmm,H).
std::string angle(double value, int degree_digits, char positive, char negative) {
  const double a = std::fabs(value);
  int degrees = static_cast<int>(a);
  double minutes = (a - degrees) * 60;
  // Minutes that would print as 60.0000 carry into the degrees: 40.9999995 has 59.99997 minutes
  // and becomes 4100.0000.
  if (minutes >= 59.99995) minutes = 0, ++degrees;
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degree_digits, degrees, minutes, value < 0 ? negative : positive);
  return text;
}

constexpr double kMetresPerDegree = 6371000.0 * 3.14159265358979323846 / 180;

}  // namespace

PacedNmeaReceiver::PacedNmeaReceiver(const PseudoTerminal& pty, double lat, double lon, double speed, int64_t since,
                                     uint32_t rate)
    : pty_(pty), lat_(lat), lon_(lon), speed_(speed), since_(since), rate_(rate ? rate : 4800) {
  thread_ = std::thread([this] { run(); });
}

void PacedNmeaReceiver::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

double PacedNmeaReceiver::latitude_at(int64_t t) const {
  // Moves due north from the position at since_, depending on t alone, so a test can compute the
  // expected latitude. At 10 m/s, 60 seconds add about 0.0054 degrees.
  return lat_ + speed_ * static_cast<double>(t - since_) / kMetresPerDegree;
}

std::string PacedNmeaReceiver::cycle(double lat, double lon, double speed, int64_t t) {
  const time_t when = static_cast<time_t>(t);
  tm u{};
  gmtime_r(&when, &u);
  // Room for any int in each field, not only those of a valid date.
  char hms[40], dmy[40], body[160];
  std::snprintf(hms, sizeof hms, "%02d%02d%02d.00", u.tm_hour, u.tm_min, u.tm_sec);
  std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", u.tm_mday, u.tm_mon + 1, u.tm_year % 100);
  const std::string la = angle(lat, 2, 'N', 'S'), lo = angle(lon, 3, 'E', 'W');
  std::snprintf(body, sizeof body, "GPGGA,%s,%s,%s,1,08,1.0,100.0,M,50.0,M,,", hms, la.c_str(), lo.c_str());
  std::string out = sentence(body);
  // Speed goes from metres per second to knots: 10 becomes 19.4.
  std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,%s,%.1f,0.0,%s,,,A", hms, la.c_str(), lo.c_str(), speed / 0.514444,
                dmy);
  return out + sentence(body);
}

void PacedNmeaReceiver::run() {
  using Clock = std::chrono::system_clock;
  while (running_) {
    // The next whole second of the wall clock.
    const auto now = Clock::now();
    // Adding one always picks a second still to come: at 5.3 s the cycle is stamped 6 and starts
    // at 6.
    const int64_t t = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() + 1;
    const auto due = Clock::time_point(std::chrono::seconds(t));
    while (running_ && Clock::now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!running_) break;
    const std::string bytes = cycle(latitude_at(t), lon_, speed_, t);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < bytes.size() && running_; i += 8) {
      const size_t n = std::min<size_t>(8, bytes.size() - i);
      pollfd pfd{pty_.master(), POLLOUT, 0};
      if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLOUT)) {
        ssize_t w = ::write(pty_.master(), bytes.data() + i, n);
        (void)w;
      }
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i + n) * 10'000'000 / rate_));
    }
    ++cycles_;
  }
}

ScriptedPeer::~ScriptedPeer() { stop(); }

void ScriptedPeer::start() {
  running_ = true;
  thread_ = std::thread([this] {
    char buf[4096];
    while (running_) {
      pollfd pfd{pty_.master(), POLLIN, 0};
      // The 20 ms limit lets the thread notice stop() on a silent line.
      if (::poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN)) continue;
      ssize_t n = ::read(pty_.master(), buf, sizeof buf);
      if (n <= 0) continue;
      std::string bytes(buf, static_cast<size_t>(n));
      {
        // The lock covers only the append, not the answer. Bytes are recorded before the reply
        // goes out, so whoever has seen the reply finds its request in received().
        std::lock_guard<std::mutex> lock(peer_mutex);
        received_ += bytes;
      }
      std::string reply = answer(bytes);
      if (!reply.empty()) pty_.write(reply);
    }
  });
}

void ScriptedPeer::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

std::string ScriptedPeer::received() const {
  std::lock_guard<std::mutex> lock(peer_mutex);
  return received_;
}

int ScriptedPeer::modem_lines() const {
  int fd = ::open(pty_.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int bits = 0;
  int r = ::ioctl(fd, TIOCMGET, &bits);
  ::close(fd);
  return r == 0 ? bits : -1;
}

}  // namespace devemu
