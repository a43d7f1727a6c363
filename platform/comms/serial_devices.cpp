// The serial devices present in the device folder and their stable names.
#include <dirent.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/comms/serial.h"

namespace plat {

namespace {

std::mutex folder_mutex;
std::string& device_folder() {
  static std::string folder = "/dev";
  return folder;
}
std::string folder_now() {
  std::lock_guard<std::mutex> lock(folder_mutex);
  return device_folder();
}

// The names of a folder's entries (empty when it cannot be read).
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

std::string real(const std::string& path) {
  std::string out;
  if (char* r = ::realpath(path.c_str(), nullptr)) {
    out = r;
    std::free(r);
  }
  return out;
}

// The number after a device name's kind prefix ("ttyACM3": 3); -1 when the
// name is not of that kind.
int number_after(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > prefix.size() + 3)
    return -1;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

}  // namespace

void set_serial_device_folder(std::string folder) {
  std::lock_guard<std::mutex> lock(folder_mutex);
  device_folder() = folder.empty() ? "/dev" : std::move(folder);
}

std::vector<std::pair<int, std::string>> serial_devices_present() {
  const std::string folder = folder_now();
  // The ports whose device was set, and their paths.
  std::map<int, std::string> table;
  std::map<std::string, int> set;
  for (const auto& [port, path] : serial_device_table()) {
    table.emplace(port, path);
    set.emplace(path, port);
  }
  std::map<int, std::string> found;
  for (const std::string& name : entries(folder)) {
    const std::string path = folder + "/" + name;
    int port = -1;
    if (auto it = set.find(path); it != set.end()) {
      found.emplace(it->second, path);
      continue;
    }
    if (int n = number_after(name, "ttyUSB"); n >= 0 && (n < kSerialAcmBase || n >= kSerialRfcommBase + kSerialKindPorts)) {
      port = n;
    } else if (int a = number_after(name, "ttyACM"); a >= 0 && a < kSerialKindPorts) {
      port = kSerialAcmBase + a;
    } else if (int r = number_after(name, "rfcomm"); r >= 0 && r < kSerialKindPorts) {
      port = kSerialRfcommBase + r;
    }
    // A port set to another device does not reach this one.
    if (port < 0 || port > 255 || table.count(port)) continue;
    found.emplace(port, path);
  }
  return {found.begin(), found.end()};
}

std::string serial_device_by_id(const std::string& path) {
  const std::string device = real(path);
  if (device.empty()) return {};
  const std::string by_id = folder_now() + "/serial/by-id";
  for (const std::string& name : entries(by_id))
    if (real(by_id + "/" + name) == device) return name;
  return {};
}

}  // namespace plat
