// Binary packets of MLR receivers, built for the tests, the emulated
// receiver and the benchmark: start, data and end packets and the track and
// waypoint records inside them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mlr {

inline void be(std::string& s, int64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Degrees in units of 180 / 2^31.
inline int64_t units(double degrees) { return static_cast<int64_t>(degrees * 2147483648.0 / 180.0); }

// An 18-byte track record: seconds since 1980-01-06, position, decimetres, flag byte.
inline std::string track_record(int32_t seconds, double lat, double lon, int32_t decimetres, uint8_t flag) {
  std::string r;
  be(r, 0, 2);
  be(r, seconds, 4);
  be(r, units(lat), 4);
  be(r, units(lon), 4);
  be(r, decimetres, 3);
  r += static_cast<char>(flag);
  return r;
}

// A 22-byte waypoint record; blanks in the name are sent as 0x19.
inline std::string waypoint_record(const std::string& name, double lat, double lon, int32_t decimetres) {
  std::string r;
  for (size_t i = 0; i < 6; ++i) r += i < name.size() && name[i] != ' ' ? name[i] : '\x19';
  be(r, 0, 4);
  be(r, units(lat), 4);
  be(r, units(lon), 4);
  be(r, decimetres, 3);
  r += '\0';
  return r;
}

inline std::string header(uint8_t number, char type, char a, char b) {
  return std::string{'\x8B', static_cast<char>(number), type, '\x01', a, b};
}
inline std::string start(char type, uint8_t number = 0) {
  return header(number, type, 'D', 'E') + "BUT" + std::string(type == 'R' ? 12 : 4, '\0');
}
inline std::string end(char type, uint8_t number) { return header(number, type, 'F', 'I') + "N"; }
inline std::string data(char type, uint8_t number, const std::vector<std::string>& records) {
  std::string s = header(number, type, '\0', static_cast<char>(records.size()));
  for (const std::string& r : records) s += r;
  return s + std::string(4, '\0');
}

// A whole binary track: its points in packets of up to `per_packet` records.
inline std::string track(const std::vector<std::string>& records, size_t per_packet = 10) {
  std::string s = start('T');
  uint8_t n = 1;
  for (size_t i = 0; i < records.size(); i += per_packet) {
    std::vector<std::string> part(records.begin() + i, records.begin() + std::min(records.size(), i + per_packet));
    s += data('T', n++, part);
  }
  return s + end('T', n);
}

}  // namespace mlr
