/*
 * Plays the instrument's side of three download protocols and builds the Digifly data one of them
 * can serve. Input reaches each answer() cut anywhere: two peers buffer it until a command is
 * complete, while the Digifly one reacts to single bytes. Replies are returned to the caller, but
 * Brauniger memory pieces and flow bytes go straight to the pseudo-terminal, ahead of any reply
 * gathered in the same call. Encoded records go into a flight, and flights into a dump.
 */
#include "devemu_instrumentos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devemu {

std::string nmea_sentence(const std::string& body) {
  unsigned x = 0;
  // The XOR covers the body alone, without "$" or "*": "AB" gives 0x41 ^ 0x42 = 0x03, so "$AB*03".
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char sum[8];
  std::snprintf(sum, sizeof sum, "*%02X\r\n", x);
  return "$" + body + sum;
}

// ---------------------------------------------------------------- Brauniger

BraunigerPeer::~BraunigerPeer() {
  // answer() appends to later_ on the reading thread, so that is stopped before the vector is
  // walked. The delayed threads use this object's members and must end before they are destroyed.
  stop();
  for (std::thread& t : later_)
    if (t.joinable()) t.join();
}

std::vector<BraunigerPeer::Upload> BraunigerPeer::uploads() const {
  // A copy, since delayed threads still fill in xon; until then it holds the clock's epoch.
  std::lock_guard<std::mutex> lock(mutex_);
  return uploads_;
}

std::string BraunigerPeer::answer(const std::string& bytes) {
  // An unfinished sentence stays in line_ for the next call.
  line_ += bytes;
  std::string reply;
  size_t end;
  while ((end = line_.find('\n')) != std::string::npos) {
    const std::string sentence = line_.substr(0, end + 1);
    line_.erase(0, end + 1);
    const size_t dollar = sentence.find('$');
    if (dollar == std::string::npos) continue;
    const std::string name = sentence.substr(dollar + 1, 6);
    if (name == "PBRSNP") {
      reply += nmea_sentence("PBRSNP," + identification);
    } else if (name == "PBRIGC") {
      if (igc_requests_++ == 0 && !answer_first_igc) continue;
      // The flow bytes count towards the piece: 200 leaves 198 of text, so 400 bytes go as 198,
      // 198 and 4. With them on, piece must exceed 2, or the loop would not advance.
      const size_t payload = flow_bytes ? piece - 2 : piece;
      for (size_t i = 0; i < memory.size(); i += payload) {
        std::string p = memory.substr(i, payload);
        if (flow_bytes) p += "\x13\x11";
        pty_.write(p);
      }
    } else if (name == "PBRWPS") {
      for (const std::string& w : waypoints) reply += nmea_sentence("PBRWPS," + w);
    } else if (name == "PBRRTS") {
      for (const std::string& r : routes) reply += nmea_sentence("PBRRTS," + r);
    } else {
      // Uploads and deletions: XOFF now, XON later, while sentences are still read.
      Upload u{sentence, std::chrono::steady_clock::now(), {}};
      if (xon_after_ms >= 0) {
        pty_.write("\x13");
        // The index is kept, not a reference, because a later push_back may move the elements.
        const size_t k = [&] {
          std::lock_guard<std::mutex> lock(mutex_);
          uploads_.push_back(u);
          return uploads_.size() - 1;
        }();
        // Waiting on another thread lets answer() return; the mutex is not held during the sleep.
        later_.emplace_back([this, k] {
          std::this_thread::sleep_for(std::chrono::milliseconds(xon_after_ms));
          {
            std::lock_guard<std::mutex> lock(mutex_);
            uploads_[k].xon = std::chrono::steady_clock::now();
          }
          pty_.write("\x11");
        });
      } else {
        std::lock_guard<std::mutex> lock(mutex_);
        uploads_.push_back(u);
      }
    }
  }
  return reply;
}

// ---------------------------------------------------------------- Digifly

std::string DigiflyPeer::answer(const std::string& bytes) {
  std::string reply;
  for (char c : bytes) {
    if (c == 'V') {
      reply += identification;
    } else if (c == 'z') {
      reply += 'z';
      reply += last_flight;
    } else if (c == 'y') {
      reply += 'y';
      // High byte first: 1700 goes out as 00 06 A4.
      reply += static_cast<char>((address >> 16) & 0xFF);
      reply += static_cast<char>((address >> 8) & 0xFF);
      reply += static_cast<char>(address & 0xFF);
      reply += dump;
    }
  }
  return reply;
}

namespace {

class BitWriter {
 public:
  // Lowest bit first, from the cursor: put(5, 3) at bit 0 sets bits 0 and 2. Bits of value above n
  // are dropped.
  void put(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
      if (bit_ / 8 >= bytes_.size()) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_[bit_ / 8] = static_cast<char>(bytes_[bit_ / 8] | (1 << (bit_ % 8)));
      ++bit_;
    }
  }
  void set(int bit) {
    while (static_cast<size_t>(bit) / 8 >= bytes_.size()) bytes_.push_back(0);
    bytes_[bit / 8] = static_cast<char>(bytes_[bit / 8] | (1 << (bit % 8)));
  }
  void seek(size_t bit) { bit_ = bit; }
  std::string bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t bit_ = 0;
};

std::string three(uint32_t v) {
  std::string s;
  s += static_cast<char>((v >> 16) & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
  return s;
}

}  // namespace

std::string encode_digifly_record(uint8_t format, const DigiflyRecord& r) {
  BitWriter w;
  const bool gps = format == 3 && r.gps;
  // The fields start right after the flags, whose number depends on the format and on whether a
  // position is present.
  size_t start = 9;
  if (format == 3) start = gps ? 18 : 10;
  w.seek(0);
  w.put(0, static_cast<int>(start));
  auto flag = [&](int bit, bool on) {
    if (on) w.set(bit);
  };
  flag(0, r.full_altitude);
  flag(1, r.full_vario);
  flag(2, r.full_airspeed);
  flag(3, r.full_heading);
  flag(4, r.altitude < 0);
  flag(5, r.vario < 0);
  flag(6, r.airspeed < 0);
  flag(7, r.heading < 0);
  flag(8, r.full_time);
  if (format == 3) flag(9, r.gps);
  float lat = r.latitude, lon = r.longitude;
  if (gps) {
    flag(11, r.full_ground);
    flag(12, r.full_latitude);
    flag(13, r.full_longitude);
    flag(14, r.ground < 0);
    // The sign comes from whichever value is written, the full coordinate or the difference.
    flag(15, r.full_latitude ? lat < 0 : r.d_latitude < 0);
    flag(16, r.full_longitude ? lon < 0 : r.d_longitude < 0);
    flag(17, r.twice);
  }
  w.seek(start);
  // Only magnitudes go here, as the signs are in the flags. A difference must fit its width: an
  // altitude step of 9 in 3 bits would be stored as 1.
  w.put(static_cast<uint32_t>(std::abs(r.altitude)), r.full_altitude ? 16 : 3);
  w.put(static_cast<uint32_t>(std::abs(r.vario)), r.full_vario ? 8 : 4);
  w.put(static_cast<uint32_t>(std::abs(r.airspeed)), r.full_airspeed ? 8 : 3);
  w.put(static_cast<uint32_t>(std::abs(r.heading)), r.full_heading ? 6 : 2);
  w.put(r.time, r.full_time ? 17 : 3);
  if (gps) {
    w.put(static_cast<uint32_t>(std::abs(r.ground)), r.full_ground ? 8 : 3);
    for (int k = 0; k < 2; ++k) {
      const bool full = k == 0 ? r.full_latitude : r.full_longitude;
      if (full) {
        float f = std::abs(k == 0 ? lat : lon);
        uint32_t bits;
        // A full coordinate is the raw bit pattern of its float magnitude; a difference has 7
        // bits, so at most 127.
        std::memcpy(&bits, &f, sizeof bits);
        w.put(bits, 32);
      } else {
        w.put(static_cast<uint32_t>(std::abs(k == 0 ? r.d_latitude : r.d_longitude)), 7);
      }
    }
  }
  // The last byte is padded with zeros. Outside format 3, a record of differences takes 9 + 15 =
  // 24 bits, exactly 3 bytes.
  return w.bytes();
}

std::string digifly_flight(int day, int month, int year, int hour, int minute, uint8_t format,
                           const std::vector<std::string>& records) {
  std::string f;
  f += static_cast<char>(day);
  f += static_cast<char>(month);
  f += static_cast<char>(year - 2000);
  f += static_cast<char>(hour);
  f += static_cast<char>(minute);
  f += std::string(2, '\0');
  f += static_cast<char>(format);
  // The record count takes 16 bits, high byte first: 300 gives 01 2C.
  f += static_cast<char>((records.size() >> 8) & 0xFF);
  f += static_cast<char>(records.size() & 0xFF);
  for (const std::string& r : records) f += r;
  return f;
}

std::string digifly_dump(const std::vector<std::string>& flights) {
  std::string d;
  uint32_t boundary = 1700;
  for (const std::string& f : flights) {
    // Each pointer is the address just past its own flight, where the next pointer sits: a first
    // flight of 20 bytes gets 1700 + 3 + 20 = 1723.
    boundary += 3 + static_cast<uint32_t>(f.size());
    d += three(boundary);
    d += f;
  }
  d += three(0xFFFFFF);
  // The check covers pointers, flights and end mark, but not the "*".
  uint8_t x = 0;
  for (char c : d) x ^= static_cast<uint8_t>(c);
  d += '*';
  d += static_cast<char>(x);
  d += std::string(2, '\0');
  return d;
}

// ---------------------------------------------------------------- Aircotec

void TopPeer::begin() {
  // next_ is shared with answer(), which may run on the reading thread.
  std::lock_guard<std::mutex> lock(mutex_);
  if (next_ < messages.size()) pty_.write(messages[next_++]);
}

size_t TopPeer::acknowledgements() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return oks_;
}

std::string TopPeer::answer(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_ += bytes;
  std::string reply;
  for (;;) {
    const size_t ok = pending_.find("@@OK");
    const size_t wp = pending_.find("@@WP");
    const size_t rt = pending_.find("@@RT");
    // npos is the largest size_t, so the minimum is the earliest marker present, or npos when
    // there is none.
    const size_t first = std::min({ok, wp, rt});
    if (first == std::string::npos) break;
    if (first == ok) {
      // An acknowledgement is 7 bytes, marker included; a partial one waits for more input.
      // Erasing from 0 also drops whatever preceded it.
      if (pending_.size() < ok + 7) break;
      pending_.erase(0, ok + 7);
      ++oks_;
      if (next_ < messages.size()) {
        if (reply_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply_delay_ms));
        reply += messages[next_++];
      }
    } else {
      const size_t size = first == wp ? 31 : 8;
      if (pending_.size() < first + size) break;
      pending_.erase(0, first + size);
      if (acknowledge) reply += std::string("@@OK\x04\r\n");
    }
  }
  return reply;
}

}  // namespace devemu
