// Protocol peers of flight instruments and an APRS receiver for the device
// emulator: each answers what the program writes as the instrument does.
#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devemu.h"

namespace devemu {

// "$" + body + "*" + checksum + CR LF.
std::string nmea_sentence(const std::string& body);

// Brauniger instruments: "PBR" sentences; the flight memory in pieces
// whose last two bytes are XOFF and XON; uploads answered by XOFF and, a
// while later, XON.
class BraunigerPeer : public ScriptedPeer {
 public:
  explicit BraunigerPeer(PseudoTerminal& pty) : ScriptedPeer(pty) {}
  ~BraunigerPeer() override;

  std::string identification = "GALILEO,1234,V2,1.14";  // the PBRSNP fields after the name
  std::string memory;                                     // the IGC text
  size_t piece = 200;                                     // bytes a piece, flow bytes included
  bool flow_bytes = true;
  bool answer_first_igc = true;  // false: the first PBRIGC is ignored
  std::vector<std::string> waypoints;  // PBRWPS bodies after the name
  std::vector<std::string> routes;     // PBRRTS bodies after the name
  int xon_after_ms = 0;  // uploads: XOFF at once, XON this much later (negative: no flow bytes)

  // When each upload sentence arrived and when its XON was written.
  struct Upload {
    std::string sentence;
    std::chrono::steady_clock::time_point arrived, xon;
  };
  std::vector<Upload> uploads() const;

 protected:
  std::string answer(const std::string& bytes) override;

 private:
  std::string line_;
  int igc_requests_ = 0;
  mutable std::mutex mutex_;
  std::vector<Upload> uploads_;
  std::vector<std::thread> later_;
};

// Digifly variometers: "V" the identification, "z" a byte and the last
// flight, "y" the byte 'y', a 3-byte address and the memory dump.
class DigiflyPeer : public ScriptedPeer {
 public:
  explicit DigiflyPeer(PseudoTerminal& pty) : ScriptedPeer(pty) {}
  std::string identification;
  std::string last_flight;
  uint32_t address = 1700;
  std::string dump;  // with its "*", check byte and two more

 protected:
  std::string answer(const std::string& bytes) override;
};

// Aircotec instruments: flight lines sent when the program starts a
// download (any byte, or at once with `send_at_start`), waypoint messages
// each sent after the "@@OK" of the previous one, and "@@OK" for every
// "@@WP" or "@@RT" the program sends.
class TopPeer : public ScriptedPeer {
 public:
  explicit TopPeer(PseudoTerminal& pty) : ScriptedPeer(pty) {}
  std::vector<std::string> messages;  // sent one by one, the next after each "@@OK"
  bool acknowledge = true;            // answer "@@OK" to what the program sends
  int reply_delay_ms = 0;             // the wait before the next message
  // Sends the first message (the rest follow the acknowledgements).
  void begin();
  size_t acknowledgements() const;

 protected:
  std::string answer(const std::string& bytes) override;

 private:
  std::string pending_;
  size_t next_ = 0;
  size_t oks_ = 0;
  mutable std::mutex mutex_;
};

// The Digifly record coder, the inverse of the program's decoder, for
// generated dumps: values in the record's units; a field is written in full
// when its `full` flag is set, else as a difference.
struct DigiflyRecord {
  bool full_altitude = false, full_vario = false, full_airspeed = false, full_heading = false;
  bool full_time = false, full_ground = false, full_latitude = false, full_longitude = false;
  bool gps = false, twice = false;
  int altitude = 0, vario = 0, airspeed = 0, heading = 0;  // full value or difference, signed
  uint32_t time = 0;                                      // full or added seconds
  int ground = 0;
  float latitude = 0, longitude = 0;  // radians in full; differences in units of 1e-7
  int32_t d_latitude = 0, d_longitude = 0;
};
std::string encode_digifly_record(uint8_t format, const DigiflyRecord& r);
// A flight: the 10-byte header and its records.
std::string digifly_flight(int day, int month, int year, int hour, int minute, uint8_t format,
                           const std::vector<std::string>& records);
// A dump of flights chained from address 1700 (the last pointer 0xFFFFFF),
// then "*", the XOR check byte and two bytes.
std::string digifly_dump(const std::vector<std::string>& flights);

}  // namespace devemu
