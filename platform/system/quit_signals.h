// The signals that ask a program to end (SIGTERM from a logout or a
// shutdown, SIGHUP when its terminal goes, SIGINT from Ctrl+C) turned into a
// call on a thread of our own: the handler only writes the signal's number
// into a pipe (nothing else is safe there), and a watcher thread reads it and
// calls `on_signal`, which posts it on to the interface thread.
//
// One watcher per process; while it lives the three signals no longer end
// the program at once. Destroyed, it puts the previous handlers back.
#pragma once
#include <functional>
#include <thread>

namespace plat {

class QuitSignals {
 public:
  // `on_signal` runs on the watcher thread with the signal's number, once
  // per signal delivered.
  explicit QuitSignals(std::function<void(int)> on_signal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // False when the pipe or a handler could not be set up (the signals then
  // keep their previous behaviour).
  bool ok() const { return ok_; }

 private:
  void watch();

  std::function<void(int)> on_signal_;
  int pipe_[2] = {-1, -1};
  bool ok_ = false;
  std::thread watcher_;
};

}  // namespace plat
