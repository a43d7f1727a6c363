// A scripted device peer that talks in lines: what the program writes is cut
// into lines (CR LF) and each is answered by on_line(); lines are kept in
// order for the checks. NMEA helpers for the scripts.
#pragma once
#include <cstdio>
#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

#include "base/red/TErrorPr.h"
#include "devemu.h"
#include "gps/TPuertoCom.h"

namespace emu {

// "$" + body + "*" + the XOR checksum + CR LF.
inline std::string nmea(const std::string& body) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char sum[8];
  std::snprintf(sum, sizeof sum, "*%02X\r\n", x);
  return "$" + body + sum;
}

// The two checksum characters of a sentence built by nmea().
inline std::string checksum_of(const std::string& sentence) {
  const size_t star = sentence.find('*');
  return star == std::string::npos ? "" : sentence.substr(star + 1, 2);
}

// The message of the TErrorPr that `f` throws, "" when it throws none.
template <class F>
std::string error_of(F f) {
  try {
    f();
  } catch (const TErrorPr& e) {
    return e.mensaje.Cadena();
  }
  return "";
}

// Between the cases of a test: what the last peer still sent (a list that a
// failed download left unread) is read away, so the next case starts on a
// clean line.
inline void drain(TPuertoCom& port) {
  DString rest;
  while (port.Recibe(150, rest, -1, false) > 0) {
  }
  port.Texto_Recibido().Vacia();
}

class LinePeer : public devemu::ScriptedPeer {
 public:
  explicit LinePeer(devemu::PseudoTerminal& pty) : ScriptedPeer(pty) {}
  // Every line the program wrote so far, without its CR LF.
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // The lines that start with a prefix.
  std::vector<std::string> lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // The lines starting so, once there are `n` of them or `ms` passed (the
  // peer reads what the program wrote on a thread of its own).
  std::vector<std::string> wait_lines(const std::string& prefix, size_t n, int ms = 3000) const {
    std::vector<std::string> out;
    for (int waited = 0; (out = lines_starting(prefix)).size() < n && waited < ms; waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return out;
  }

 protected:
  virtual std::string on_line(const std::string& line) = 0;
  std::string answer(const std::string& bytes) override {
    std::string reply;
    pending_ += bytes;
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
      }
      reply += on_line(line);
    }
    return reply;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::string pending_;
};

}  // namespace emu
