/*
 * Plays the device end of a Garmin serial link. In normal mode, bytes from the program enter at
 * answer(), which cuts them into frames, checks them and hands the good packets to handle().
 * Replies go through send() straight to the pseudo-terminal, and a transfer waits in queue_ so
 * that each ACK releases one packet. A second thread, stream(), writes position and satellite
 * records on its own clock. mutex_ guards the conversation and the packet lists that tests read;
 * write_mutex keeps the two threads' frames from mixing, and where both are held, mutex_ is taken
 * first.
 */
#include "garmin_peer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace garmin_peer {

namespace {

constexpr uint8_t DLE = 0x10, ETX = 0x03;

// The put helpers write low byte first whatever the host's byte order, at explicit offsets because
// the records are packed. The vector must already reach past the last byte written; nothing here
// grows it.
void put16(std::vector<uint8_t>& d, size_t o, uint16_t v) {
  d[o] = static_cast<uint8_t>(v);
  d[o + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& d, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
void putf(std::vector<uint8_t>& d, size_t o, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(d, o, v);
}
void putd(std::vector<uint8_t>& d, size_t o, double f) {
  uint64_t v;
  std::memcpy(&v, &f, 8);
  for (int i = 0; i < 8; ++i) d[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
// A half circle is 2^31 units, so 45 degrees gives 536870912 and -90 gives -1073741824. Degrees
// must stay below +180, whose 2^31 does not fit an int32_t.
int32_t semicircles(double degrees) { return static_cast<int32_t>(std::llround(degrees * 2147483648.0 / 180.0)); }

// Shared by all peers in the process, since it is not a member. It is held for a whole write, or a
// whole paced cycle in stream().
std::mutex write_mutex;

}  // namespace

// The length and the checksum count each byte once, before stuffing; a doubled DLE adds to
// neither. For u16(6, 254) the sum 06+02+FE+00 leaves 06, so the check is FA and the frame is 10
// 06 02 FE 00 FA 10 03. The length is a single byte, so a payload can hold at most 255.
std::string frame(const Packet& p) {
  std::string f(1, static_cast<char>(DLE));
  uint8_t sum = 0;
  auto add = [&](uint8_t b) {
    f += static_cast<char>(b);
    if (b == DLE) f += static_cast<char>(DLE);
    sum = static_cast<uint8_t>(sum + b);
  };
  add(static_cast<uint8_t>(p.id));
  add(static_cast<uint8_t>(p.data.size()));
  for (uint8_t b : p.data) add(b);
  const uint8_t check = static_cast<uint8_t>(-sum);
  f += static_cast<char>(check);
  // The checksum can itself come out as DLE and must then be doubled too, or the reader would take
  // it for the start of the closing pair.
  if (check == DLE) f += static_cast<char>(DLE);
  f += static_cast<char>(DLE);
  f += static_cast<char>(ETX);
  return f;
}

Packet u16(uint16_t id, uint16_t value) { return Packet{id, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}}; }

// 48 fixed bytes followed by zero-terminated texts, so the record's length varies with the name
// and the comment.
std::vector<uint8_t> d108(const std::string& name, const std::string& comment, double lat, double lon, float alt,
                          uint16_t symbol) {
  std::vector<uint8_t> d(48, 0);
  d[1] = 0xFF;
  d[3] = 0x60;
  put16(d, 4, symbol);
  for (int i = 10; i < 24; ++i) d[i] = 0xFF;
  put32(d, 24, static_cast<uint32_t>(semicircles(lat)));
  put32(d, 28, static_cast<uint32_t>(semicircles(lon)));
  putf(d, 32, alt);
  // 1.0e25 is the protocol's mark for a value the receiver does not have.
  putf(d, 36, 1.0e25f);
  putf(d, 40, 1.0e25f);
  for (int i = 44; i < 48; ++i) d[i] = ' ';
  d.insert(d.end(), name.begin(), name.end());
  d.push_back(0);
  d.insert(d.end(), comment.begin(), comment.end());
  d.push_back(0);
  d.push_back(0);  // facility
  d.push_back(0);  // city
  return d;
}

std::vector<uint8_t> d202(const std::string& name) {
  std::vector<uint8_t> d(name.begin(), name.end());
  d.push_back(0);
  return d;
}

std::vector<uint8_t> d210() {
  std::vector<uint8_t> d(21, 0);
  put16(d, 0, 3);
  // The fill stops at byte 19: byte 20 stays zero and ends the record with an empty text.
  for (int i = 8; i < 20; ++i) d[i] = 0xFF;
  return d;
}

std::vector<uint8_t> d310(const std::string& name, uint8_t colour) {
  std::vector<uint8_t> d = {1, colour};
  d.insert(d.end(), name.begin(), name.end());
  d.push_back(0);
  return d;
}

std::vector<uint8_t> d301(double lat, double lon, uint32_t garmin_time, float alt, bool new_track) {
  std::vector<uint8_t> d(21, 0);
  put32(d, 0, static_cast<uint32_t>(semicircles(lat)));
  put32(d, 4, static_cast<uint32_t>(semicircles(lon)));
  put32(d, 8, garmin_time);
  putf(d, 12, alt);
  putf(d, 16, 1.0e25f);
  d[20] = new_track ? 1 : 0;
  return d;
}

std::vector<uint8_t> lap(uint32_t start, uint16_t calories) {
  std::vector<uint8_t> d(40, 0);
  put32(d, 4, start);
  put16(d, 36, calories);
  return d;
}

// Unlike the waypoint and track records, the position here is in radians as doubles. The layout
// has no padding: the two-byte fix at 16 is followed directly by a double at 18, which a plain
// struct would align elsewhere.
std::vector<uint8_t> d800(int fix, double lat, double lon, float alt_ellipsoid, float msl, float east, float north) {
  std::vector<uint8_t> d(64, 0);
  putf(d, 0, alt_ellipsoid);
  putf(d, 4, 3.5f);
  putf(d, 8, 5.0f);
  putf(d, 12, 4.0f);
  put16(d, 16, static_cast<uint16_t>(fix));
  putd(d, 18, 43200.25);
  putd(d, 26, lat * M_PI / 180.0);
  putd(d, 34, lon * M_PI / 180.0);
  putf(d, 42, east);
  putf(d, 46, north);
  putf(d, 50, 0.0f);
  putf(d, 54, msl);
  put16(d, 58, 18);
  put32(d, 60, 12400);
  return d;
}

// Always 12 slots of 7 bytes. Pairs beyond the twelfth are dropped, and unused slots carry 255 as
// their number: with two pairs, the slots from byte 14 on are marked empty.
std::vector<uint8_t> satellites(const std::vector<std::pair<int, bool>>& prn_used) {
  std::vector<uint8_t> d(84, 0);
  for (size_t i = 0; i < 12; ++i) {
    const size_t o = i * 7;
    if (i >= prn_used.size()) {
      d[o] = 255;
      continue;
    }
    d[o] = static_cast<uint8_t>(prn_used[i].first);
    put16(d, o + 1, 0x8000);
    d[o + 3] = 30;
    put16(d, o + 4, 120);
    d[o + 6] = prn_used[i].second ? 4 : 0;
  }
  return d;
}

// The order of the protocol list matters: the D entries after an A entry name the formats of its
// packets, so A201 with D202, D108, D210 matches packets 29, 30 and 98 below. A changed record
// format has to be changed in both places. Laps, pvt and sats are left as they were.
void load_sample(GarminPeer& peer) {
  peer.protocols = {{'P', 0},   {'L', 1},   {'A', 10},  {'A', 100}, {'D', 108}, {'A', 201}, {'D', 202},
                    {'D', 108}, {'D', 210}, {'A', 301}, {'D', 310}, {'D', 301}, {'A', 800}, {'D', 800}};
  peer.waypoints = {{35, d108("CIMA", "Pico alto", 40.25, -3.5, 2100.5f, 8)},
                    {35, d108("FUENTE", "", 40.2612345, -3.4912345, 1800.0f, 18)},
                    {35, d108("REFUGIO", "Abierto", -33.5, 151.25, 12.0f, 18)}};
  peer.routes = {{29, d202("VUELTA")},
                 {30, d108("CIMA", "", 40.25, -3.5, 2100.5f, 8)},
                 {98, d210()},
                 {30, d108("FUENTE", "", 40.2612345, -3.4912345, 1800.0f, 18)},
                 {98, d210()},
                 {30, d108("REFUGIO", "", -33.5, 151.25, 12.0f, 18)}};
  const uint32_t t0 = 953472500u;
  peer.tracks = {{99, d310("SUBIDA", 9)},
                 {34, d301(40.25, -3.5, t0, 1000, true)},
                 {34, d301(40.251, -3.501, t0 + 10, 1010, false)},
                 {34, d301(40.252, -3.502, t0 + 20, 1020, false)},
                 {99, d310("BAJADA", 12)},
                 {34, d301(40.252, -3.502, t0 + 3600, 1020, true)},
                 {34, d301(40.25, -3.5, t0 + 3700, 1000, false)}};
}

// stop() is called here because answer() uses members that no longer exist when the base
// destructor runs. The stream thread must be joined before its std::thread is destroyed, or the
// program terminates; the join can last until the current stream period ends.
GarminPeer::~GarminPeer() {
  stop();
  stop_ = true;
  if (stream_thread_.joinable()) stream_thread_.join();
}

std::vector<Packet> GarminPeer::from_host() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return from_host_;
}

std::vector<Packet> GarminPeer::uploaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploaded_;
}

// Takes no lock itself: from_host() locks mutex_, which is not recursive, and returns a copy to
// count in.
int GarminPeer::count_from_host(uint16_t id) const {
  int n = 0;
  for (const Packet& p : from_host())
    if (p.id == id) ++n;
  return n;
}

void GarminPeer::send(const Packet& p) { send_together({p}); }

// The list must not be empty, because its last packet is remembered as the one a NAK repeats.
// Callers already hold mutex_, which covers last_sent_.
void GarminPeer::send_together(const std::vector<Packet>& packets) {
  std::string bytes;
  for (const Packet& p : packets) bytes += frame(p);
  last_sent_ = packets.back();
  std::lock_guard<std::mutex> lock(write_mutex);
  pty_.write(bytes);
}

// Queues the count, the items and the closing packet, but sends just the count. Three waypoints
// make five packets, so four ACKs are needed to bring out the rest. With mute_transfers the
// command has already been acknowledged and nothing follows.
void GarminPeer::start_transfer(uint16_t command, const std::vector<Packet>& items) {
  queue_.clear();
  if (mute_transfers) return;
  queue_.push_back(u16(27, static_cast<uint16_t>(items.size())));
  for (const Packet& p : items) queue_.push_back(p);
  queue_.push_back(u16(12, command));
  send(queue_.front());
  queue_.pop_front();
}

void GarminPeer::stream() {
  while (!stop_) {
    const auto cycle = std::chrono::steady_clock::now();
    if (streaming_) {
      // Held through all the pieces of a paced cycle, so an ACK cannot land inside a frame;
      // replies wait until the cycle's bytes are out.
      std::lock_guard<std::mutex> lock(write_mutex);
      const std::string bytes = frame(pvt) + frame(sats);
      if (stream_rate == 0) {
        pty_.write(bytes);
      } else {
        for (size_t i = 0; i < bytes.size() && !stop_; i += 8) {
          pty_.write(bytes.substr(i, 8));
          // Each deadline is counted from the start of the cycle, so delays do not add up. At 9600
          // the first 8 bytes are due after 8 * 10000000 / 9600 = 8333 microseconds.
          std::this_thread::sleep_until(
              cycle + std::chrono::microseconds(static_cast<int64_t>(std::min(i + 8, bytes.size())) * 10'000'000 /
                                                stream_rate));
        }
      }
    }
    std::this_thread::sleep_until(cycle + std::chrono::milliseconds(stream_period_ms));
  }
}

void GarminPeer::handle(const Packet& p) {
  from_host_.push_back(p);
  switch (p.id) {
    case 6:
      // The id inside the ACK is not looked at: an ACK for whatever packet releases the next one.
      if (!queue_.empty()) {
        send(queue_.front());
        queue_.pop_front();
      }
      return;
    case 21:
      // A data packet is sent again; acknowledgements are not.
      if (last_sent_.id != 6) send(last_sent_);
      return;
    case 254: {
      // The ACK, the first time the stale packet, and the product data go
      // out back to back, as one write: the program has them all once it
      // has read the ACK.
      std::vector<Packet> answer{u16(6, 254)};
      if (!stale_sent_) {
        stale_sent_ = true;
        answer.insert(answer.end(), stale.begin(), stale.end());
      }
      // Product id, software version 3.60, then the texts.
      Packet data{255, {static_cast<uint8_t>(product), static_cast<uint8_t>(product >> 8), 0x68, 0x01}};
      data.data.insert(data.data.end(), description.begin(), description.end());
      data.data.push_back(0);
      for (const std::string& t : more_texts) {
        data.data.insert(data.data.end(), t.begin(), t.end());
        data.data.push_back(0);
      }
      // A product request drops what was left of an earlier transfer, so its packets cannot follow
      // the new answer.
      queue_.clear();
      answer.push_back(data);
      send_together(answer);
      if (!protocols.empty()) {
        Packet array{253, {}};
        for (auto [tag, n] : protocols) {
          array.data.push_back(static_cast<uint8_t>(tag));
          array.data.push_back(static_cast<uint8_t>(n));
          array.data.push_back(static_cast<uint8_t>(n >> 8));
        }
        // Queued, not sent: the array leaves when the program acknowledges the product data.
        queue_.push_back(array);
      }
      return;
    }
    case 28:
      if (answers_unit_id) send(u16(6, 28));
      return;
    case 10: {
      // A payload under two bytes becomes 0xFFFF, which matches no case below and is merely
      // acknowledged, unless nak_commands lists it.
      const uint16_t command = static_cast<uint16_t>(p.data.size() >= 2 ? p.data[0] | (p.data[1] << 8) : 0xFFFF);
      // Tested before the silent cases, so a listed command 8 or 14 gets a NAK instead of no
      // reply.
      if (nak_commands.count(command)) {
        send(u16(21, 10));
        return;
      }
      if (command == 8) return;  // switched off
      if (command == 14 && !answers_unit_id) return;
      // The ACK has to go before the data, both for the program's order of reading and so that
      // last_sent_ ends up holding the data packet, which a NAK can repeat.
      send(u16(6, 10));
      switch (command) {
        case 0: queue_.clear(); break;
        case 7: start_transfer(7, waypoints); break;
        case 4: start_transfer(4, routes); break;
        case 6: start_transfer(6, tracks); break;
        case 117: start_transfer(117, laps); break;
        case 14: {
          Packet id{38, std::vector<uint8_t>(4)};
          put32(id.data, 0, unit_id);
          send(id);
          break;
        }
        case 49: streaming_ = true; break;
        case 2: {
          Packet position{17, std::vector<uint8_t>(16)};
          putd(position.data, 0, lat * M_PI / 180.0);
          putd(position.data, 8, lon * M_PI / 180.0);
          send(position);
          break;
        }
        case 5: send(Packet{14, {2, 29, 0xE8, 0x07, 23, 0, 59, 58}}); break;
        default: break;
      }
      return;
    }
    case 27:
      // An upload is kept from this packet to the closing 12, both included. The announced count
      // is not compared with what arrives, and successive uploads add to the same list.
      uploading_ = true;
      uploaded_.push_back(p);
      send(u16(6, p.id));
      return;
    case 12:
      if (uploading_) uploaded_.push_back(p);
      uploading_ = false;
      send(u16(6, p.id));
      return;
    default:
      // Packet 14 is kept even outside an upload because it comes alone, with no opening or
      // closing packet. Others are acknowledged and appear just in from_host_.
      if (uploading_ || p.id == 14) uploaded_.push_back(p);
      send(u16(6, p.id));
  }
}

std::string GarminPeer::answer(const std::string& bytes) {
  if (mode == Mode::Echo) return bytes;
  if (mode == Mode::Silent) return {};
  if (!stream_thread_.joinable()) stream_thread_ = std::thread([this] { stream(); });
  // Held while the packets are handled and answered, so a test that finds a packet in from_host()
  // knows its immediate reply has been written. handle() must not call the locking getters.
  std::lock_guard<std::mutex> lock(mutex_);
  buffer_ += bytes;
  for (;;) {
    const size_t start = buffer_.find(static_cast<char>(DLE));
    if (start == std::string::npos) {
      buffer_.clear();
      return {};
    }
    buffer_.erase(0, start);
    // Unstuff up to the closing DLE ETX.
    std::vector<uint8_t> body;
    size_t i = 1;
    bool closed = false;
    while (i < buffer_.size()) {
      const uint8_t b = static_cast<uint8_t>(buffer_[i]);
      if (b == DLE) {
        // The DLE is the last byte so far and its meaning depends on the next one. The frame stays
        // in buffer_ and is unstuffed again from its start when more bytes come.
        if (i + 1 >= buffer_.size()) break;
        const uint8_t next = static_cast<uint8_t>(buffer_[i + 1]);
        if (next == ETX) {
          closed = true;
          i += 2;
          break;
        }
        if (next == DLE) ++i;
      }
      body.push_back(b);
      ++i;
    }
    if (!closed) return {};
    buffer_.erase(0, i);
    uint8_t sum = 0;
    for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
    // The body is id, length, payload and check, hence the 3; testing the size first protects
    // body[1] and the subtraction. For 0A 02 07 00 ED the sum is 0x100, which wraps to 0, and 5 -
    // 3 matches the length 2, so command 7 is handled.
    if (body.size() < 3 || sum != 0 || body[1] != body.size() - 3) {
      send(u16(21, body.empty() ? 0 : body[0]));
      continue;
    }
    handle(Packet{body[0], std::vector<uint8_t>(body.begin() + 2, body.end() - 1)});
  }
}

}  // namespace garmin_peer
