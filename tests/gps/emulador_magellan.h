// A receiver of the "PMGN" dialect on a pseudo-terminal: it answers the
// version, track, waypoint and route commands with its lists (and any
// foreign sentences the script puts among them), ends each list with
// "PMGNCMD,END" and keeps what the program uploads.
#pragma once
#include <string>
#include <vector>

#include "emulador_lineas.h"

namespace emu {

class MagellanPeer : public LinePeer {
 public:
  explicit MagellanPeer(devemu::PseudoTerminal& pty) : LinePeer(pty) {}
  ~MagellanPeer() override { stop(); }

  // Full sentences (with CR LF) sent for each command; "END" is added.
  std::vector<std::string> version, track, waypoints, routes;
  // Sent instead of the list and its end (for instance a refusal).
  std::string waypoint_reply;
  bool handshake() const { return handshake_; }

 protected:
  std::string on_line(const std::string& line) override {
    auto list = [](const std::vector<std::string>& v) {
      std::string s;
      for (const std::string& l : v) s += l;
      return s + nmea("PMGNCMD,END");
    };
    if (line.rfind("$PMGNCMD,VERSION*", 0) == 0) {
      std::string s;
      for (const std::string& l : version) s += l;
      return s;
    }
    if (line.rfind("$PMGNCMD,HANDON*", 0) == 0) handshake_ = true;
    if (line.rfind("$PMGNCMD,HANDOFF*", 0) == 0) handshake_ = false;
    if (line.rfind("$PMGNCMD,TRACK,2*", 0) == 0) return list(track);
    if (line.rfind("$PMGNCMD,WAYPOINT*", 0) == 0) return waypoint_reply.empty() ? list(waypoints) : waypoint_reply;
    if (line.rfind("$PMGNCMD,ROUTE*", 0) == 0) return list(routes);
    return "";
  }

 private:
  std::atomic<bool> handshake_{false};
};

}  // namespace emu
