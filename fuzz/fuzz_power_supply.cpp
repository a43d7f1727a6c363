// The power status from the texts of power-supply folders: the input is
// lines taken five at a time as type, online, present, capacity and status.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/shell_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  std::vector<plat::PowerSupplyText> supplies;
  for (size_t i = 0; i + 5 <= lines.size(); i += 5)
    supplies.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4]});
  const plat::PowerStatus s = plat::power_status_from(supplies);
  if (s.battery_life_percent != 255 && s.battery_life_percent > 100) __builtin_trap();
  return 0;
}
