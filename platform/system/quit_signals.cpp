#include "platform/system/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace plat {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The write end of the live watcher's pipe, read by the handler.
std::atomic<int> signal_pipe{-1};
struct sigaction previous[3];

void on_signal_handler(int number) {
  const int saved = errno;
  const int fd = signal_pipe.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal to act on: this one may go.
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> on_signal) : on_signal_(std::move(on_signal)) {
  if (signal_pipe.load() >= 0 || pipe2(pipe_, O_CLOEXEC) != 0) return;
  fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  signal_pipe.store(pipe_[1]);
  watcher_ = std::thread([this] { watch(); });
  struct sigaction action {};
  action.sa_handler = on_signal_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ok_ = true;
  for (size_t i = 0; i < std::size(kSignals); ++i) ok_ = sigaction(kSignals[i], &action, &previous[i]) == 0 && ok_;
}

QuitSignals::~QuitSignals() {
  if (pipe_[1] < 0) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  signal_pipe.store(-1);
  // A zero byte (no signal has that number) ends the watcher.
  const unsigned char end = 0;
  [[maybe_unused]] const ssize_t n = write(pipe_[1], &end, 1);
  if (watcher_.joinable()) watcher_.join();
  close(pipe_[1]);
  close(pipe_[0]);
}

void QuitSignals::watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = read(pipe_[0], &byte, 1);
    if (n == 1 && byte == 0) return;
    if (n == 1) {
      if (on_signal_) on_signal_(byte);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

}  // namespace plat
