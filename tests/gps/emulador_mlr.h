// An MLR receiver or logger on a pseudo-terminal. In NMEA mode it answers
// the "$PMLR" identification and track-memory queries and, once asked for
// NMEA mode, plays its NMEA script (track points, waypoints, routes). After
// a binary-mode command it waits until the program has moved the port to
// that command's rate (read on the master side) and only then sends its
// binary track or waypoints; the rates it saw are kept for the checks.
#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulador_lineas.h"

namespace emu {

class MlrPeer : public LinePeer {
 public:
  explicit MlrPeer(devemu::PseudoTerminal& pty) : LinePeer(pty) {}
  ~MlrPeer() override { stop(); }

  std::string idgps;                       // the answer to the identification request
  std::string num_track_points;            // the answer to "58,00"
  std::string num_tracks;                  // the answer to "58,01"
  std::map<int, std::string> track_info;   // the answers to "58,02,n"
  std::string nmea_script;                 // played after the first NMEA-mode command
  std::string binary_track, binary_waypoints;

  // The port rate at each NMEA-mode command and at each binary answer.
  std::vector<uint32_t> nmea_mode_rates() const { return copy(nmea_rates_); }
  std::vector<uint32_t> binary_rates() const { return copy(binary_rates_); }

 protected:
  std::string on_line(const std::string& line) override {
    if (line.rfind("$PMLR,06,00,", 0) == 0) {
      add(nmea_rates_, rate());
      if (!played_ && !nmea_script.empty()) {
        played_ = true;
        // After the program's purge (its 150 ms pause), as a receiver starts
        // sending when its user asks.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return nmea_script;
      }
      return "";
    }
    if (line.rfind("$PMLR,26,01,01,", 0) == 0) return idgps;
    if (line.rfind("$PMLR,58,00,", 0) == 0) return num_track_points;
    if (line.rfind("$PMLR,58,01,", 0) == 0) return num_tracks;
    if (line.rfind("$PMLR,58,02,", 0) == 0) {
      auto it = track_info.find(std::stoi(line.substr(12, 4)));
      return it == track_info.end() ? "" : it->second;
    }
    if (line.rfind("$PMLR,24,02,", 0) == 0 && line.size() >= 16) {
      static const std::map<std::string, uint32_t> rates = {{"0110", 4800},  {"0100", 19200}, {"0101", 38400},
                                                           {"0102", 57600}, {"0103", 115200}, {"0300", 19200},
                                                           {"0301", 38400}};
      const std::string code = line.substr(12, 4);
      auto it = rates.find(code);
      if (it == rates.end()) return "";
      // Only at the rate the command names: wait for the program's reopening.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (rate() != it->second && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      add(binary_rates_, rate());
      if (rate() != it->second) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the program's purge
      return code[1] == '1' ? binary_track : binary_waypoints;
    }
    return "";
  }

 private:
  void add(std::vector<uint32_t>& v, uint32_t r) {
    std::lock_guard<std::mutex> lock(mutex_);
    v.push_back(r);
  }
  std::vector<uint32_t> copy(const std::vector<uint32_t>& v) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return v;
  }
  mutable std::mutex mutex_;
  std::vector<uint32_t> nmea_rates_, binary_rates_;
  bool played_ = false;
};

// "$" + text + the four-digit byte sum + CR LF, as MLR receivers send.
inline std::string pmlr(const std::string& text) {
  int sum = 0;
  std::string s = "$" + text;
  for (char c : s) sum += static_cast<signed char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "%04X\r\n", sum & 0xFFFF);
  return s + tail;
}

}  // namespace emu
