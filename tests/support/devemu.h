// The device emulator: a pseudo-terminal standing in for a serial device,
// registered as a COM port, with players of recorded receiver streams and
// the base of scripted protocol peers.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace devemu {

// A pseudo-terminal pair. The slave side is raw and mapped to port n in the
// serial-port table; a spare slave descriptor stays open so that the
// program's close and reopen of the port loses nothing written meanwhile.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(int port);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  int port() const { return port_; }
  int master() const { return master_; }
  const std::string& slave_path() const { return slave_path_; }
  // The rate the program set on its side, read through the master (0 unknown).
  uint32_t rate() const;
  // Writes every byte to the program (false on a failure).
  bool write(const std::string& bytes) const;
  // What the program wrote, waiting up to `ms` for the first byte and then
  // while bytes keep coming within 50 ms of each other.
  std::string read(int ms) const;

 private:
  int port_;
  int master_ = -1;
  int spare_slave_ = -1;
  std::string slave_path_;
};

// Plays a receiver's byte stream into a pseudo-terminal. Lines starting
// with "#" (capture comments) are skipped.
class LogReplayer {
 public:
  // The stream of a capture file or text.
  static std::string strip_comments(const std::string& text);
  static std::string load(const std::string& file);

  explicit LogReplayer(std::string bytes) : bytes_(std::move(bytes)) {}
  // 0 = full speed; else bytes go at `rate` / 10 a second.
  void set_pace(uint32_t rate) { pace_ = rate; }
  // Writes in pieces cut at random points (seeded), 1 to max_piece bytes.
  void set_random_splits(uint32_t seed, int max_piece) {
    seed_ = seed;
    max_piece_ = max_piece;
  }
  // Plays the whole stream on the calling thread; false on a write failure.
  bool play(const PseudoTerminal& pty) const;
  // Plays it on a thread of its own; join() waits.
  void start(const PseudoTerminal& pty);
  void join();
  ~LogReplayer() { join(); }

 private:
  std::string bytes_;
  uint32_t pace_ = 0;
  uint32_t seed_ = 0;
  int max_piece_ = 0;
  std::thread thread_;
};

// A receiver that was streaming before the port opened: a capture's bytes
// played round and round at a line rate (10 bits a byte), starting at an
// offset (usually inside a sentence), in pieces of a few bytes, on a thread
// of its own until stopped. Bytes that find the line full are lost, as a
// real receiver's are when nobody reads them.
class StreamingReceiver {
 public:
  StreamingReceiver(const PseudoTerminal& pty, std::string bytes, uint32_t rate, size_t offset = 0,
                    size_t piece = 8);
  ~StreamingReceiver() { stop(); }
  StreamingReceiver(const StreamingReceiver&) = delete;
  StreamingReceiver& operator=(const StreamingReceiver&) = delete;
  void stop();

 private:
  void run();
  const PseudoTerminal& pty_;
  std::string bytes_;
  uint32_t rate_;
  size_t offset_, piece_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// A receiver as one is on a real line: one cycle a second (GGA and RMC at
// the wall clock's universal time, a 3-D fix of 8 satellites), its bytes at
// a line rate in pieces of a few bytes, on a thread of its own until
// stopped. It moves north at `speed` m/s from (lat, lon), where it was at
// `since` (Unix seconds), so a receiver unplugged and plugged in again goes
// on along the same way. Bytes that find the line full are lost.
class PacedNmeaReceiver {
 public:
  PacedNmeaReceiver(const PseudoTerminal& pty, double lat, double lon, double speed, int64_t since,
                    uint32_t rate = 4800);
  ~PacedNmeaReceiver() { stop(); }
  PacedNmeaReceiver(const PacedNmeaReceiver&) = delete;
  PacedNmeaReceiver& operator=(const PacedNmeaReceiver&) = delete;
  void stop();
  // The cycles sent so far.
  int cycles() const { return cycles_.load(); }
  // The sentences of the cycle at Unix time t, CR LF after each.
  static std::string cycle(double lat, double lon, double speed, int64_t t);
  // Where the receiver is at Unix time t.
  double latitude_at(int64_t t) const;

 private:
  void run();
  const PseudoTerminal& pty_;
  double lat_, lon_, speed_;
  int64_t since_;
  uint32_t rate_;
  std::atomic<int> cycles_{0};
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// The base of protocol peers: a thread that reads what the program writes,
// hands it to answer() and writes back what that returns. Checks of the
// rate and modem lines go through the pseudo-terminal.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(PseudoTerminal& pty) : pty_(pty) {}
  virtual ~ScriptedPeer();
  void start();
  void stop();
  // Everything the program wrote so far.
  std::string received() const;
  uint32_t rate() const { return pty_.rate(); }
  // The modem-line bits (TIOCM_*) the program set, read on the slave side.
  int modem_lines() const;

 protected:
  // The bytes that arrived (in pieces as they came); the answer to write.
  virtual std::string answer(const std::string& bytes) = 0;
  PseudoTerminal& pty_;

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::string received_;
};

}  // namespace devemu
