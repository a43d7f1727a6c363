// A Garmin receiver on a pseudo-terminal, for the protocol tests and for
// another program's Garmin serial code: product data, protocol array and
// unit id on request, transfers of waypoints, routes, tracks and laps that
// go one packet per ACK (a NAK repeats the last packet), uploads
// acknowledged and kept, the position/velocity/time stream with satellite
// records, and two faults: echo (a loop-back cable) and silence.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devemu.h"

namespace garmin_peer {

struct Packet {
  uint16_t id = 0;
  std::vector<uint8_t> data;
};

// The stuffed frame of a packet (written here on its own, not by the code under test).
std::string frame(const Packet& p);
Packet u16(uint16_t id, uint16_t value);

// Records the peer holds, encoded the way a receiver sends them.
std::vector<uint8_t> d108(const std::string& name, const std::string& comment, double lat, double lon, float alt,
                          uint16_t symbol);
std::vector<uint8_t> d202(const std::string& name);
std::vector<uint8_t> d210();
std::vector<uint8_t> d310(const std::string& name, uint8_t colour);
std::vector<uint8_t> d301(double lat, double lon, uint32_t garmin_time, float alt, bool new_track);
// A lap starting at a Garmin time with its calories.
std::vector<uint8_t> lap(uint32_t start, uint16_t calories);
// A D800 record: fix type, WGS 84 position (degrees), ellipsoid height,
// mean sea level above the ellipsoid, east and north velocity.
std::vector<uint8_t> d800(int fix, double lat, double lon, float alt_ellipsoid, float msl, float east, float north);
std::vector<uint8_t> satellites(const std::vector<std::pair<int, bool>>& prn_used);

class GarminPeer : public devemu::ScriptedPeer {
 public:
  enum class Mode { Normal, Echo, Silent };
  explicit GarminPeer(devemu::PseudoTerminal& pty) : ScriptedPeer(pty) {}
  ~GarminPeer() override;

  // Set before start().
  Mode mode = Mode::Normal;
  uint16_t product = 1000;
  std::string description = "Peer GPS 12 Software Version 3.60";
  std::vector<std::string> more_texts;
  std::vector<std::pair<char, int>> protocols;  // empty: no protocol array
  bool answers_unit_id = true;
  uint32_t unit_id = 3456789012u;
  std::set<uint16_t> nak_commands;
  // Transfers acknowledged and then never sent.
  bool mute_transfers = false;
  // The answers to single position and time requests (commands 2 and 5).
  double lat = 40.25, lon = -3.5;
  std::vector<Packet> waypoints;  // packets 35
  std::vector<Packet> routes;     // packets 29, 30, 98
  std::vector<Packet> tracks;     // packets 99, 34
  std::vector<Packet> laps;       // packets 149
  Packet pvt{51, {}};
  Packet sats{114, {}};
  // The stream's period, and the line rate its bytes go at (10 bits a
  // byte, in pieces of 8; 0: at once). A real receiver: 1000 ms at 9600.
  int stream_period_ms = 100;
  uint32_t stream_rate = 0;
  // Packets of an earlier conversation, written once between the ACK of
  // the first product request and its product data: where the program
  // expects the product data.
  std::vector<Packet> stale;

  // Every packet the program sent, in order, and those of uploads.
  std::vector<Packet> from_host() const;
  std::vector<Packet> uploaded() const;
  int count_from_host(uint16_t id) const;

 protected:
  std::string answer(const std::string& bytes) override;

 private:
  void handle(const Packet& p);
  void send(const Packet& p);
  // Several packets back to back, in one write.
  void send_together(const std::vector<Packet>& packets);
  void start_transfer(uint16_t command, const std::vector<Packet>& items);
  void stream();

  mutable std::mutex mutex_;
  std::string buffer_;
  std::vector<Packet> from_host_, uploaded_;
  std::deque<Packet> queue_;
  Packet last_sent_;
  bool stale_sent_ = false;
  bool uploading_ = false;
  std::atomic<bool> streaming_{false};
  std::atomic<bool> stop_{false};
  std::thread stream_thread_;
};

// The sample content: L001, D108 waypoints, A201 routes with D202 and D210,
// A301 tracks with D310 and D301, A800 with D800; three waypoints, one route
// of three points, two tracks of three and two points from 2020-03-18 13:28:20.
void load_sample(GarminPeer& peer);

}  // namespace garmin_peer
