/*
 * Answers display power escapes from a small state machine and keeps a list of held power
 * requirements. escape() works on little-endian byte records and changes the state only after the
 * whole record has passed its checks, adding each accepted state to the history. The public
 * methods of the class take the same mutex for their whole body and return copies, so callers see
 * a consistent snapshot.
 */
#include "platform/windows/display_power.h"

#include <algorithm>

namespace plat {

namespace {

uint32_t read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A record is at least 12 bytes: length 12, version 1, then the state at offset 8. The size is
// tested before the reads, so a short buffer is never touched.
bool power_record(const uint8_t* p, size_t n) { return p && n >= 12 && read32(p) == 12 && read32(p + 4) == 1; }

}  // namespace

int DisplayPower::escape(int code, const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!supported_) return 0;
  switch (code) {
    case kQueryEscSupport: {
      if (!in || in_size < 4) return 0;
      const uint32_t asked = read32(in);
      return asked == kSetPowerManagement || asked == kGetPowerManagement || asked == kQueryEscSupport;
    }
    case kSetPowerManagement: {
      if (!power_record(in, in_size)) return -1;
      const int state = static_cast<int>(read32(in + 8));
      if (state < 1 || state > 4) return -1;
      state_ = state;
      // Setting the state that is already current is recorded too, so the history counts calls,
      // not transitions.
      changes_.push_back(state);
      return 1;
    }
    case kGetPowerManagement:
      if (!out || out_size < 12) return -1;
      write32(out, 12);
      write32(out + 4, 1);
      write32(out + 8, static_cast<uint32_t>(state_));
      return 1;
    default:
      return 0;
  }
}

uintptr_t DisplayPower::set_power_requirement(const std::u16string& device, int state) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (device.empty() || state < 0 || state > 4) return 0;
  last_device_ = device;
  // Handles start at 1 and count up, which leaves 0 free to mean refusal.
  held_.push_back(next_handle_);
  return next_handle_++;
}

bool DisplayPower::release_power_requirement(uintptr_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find(held_.begin(), held_.end(), handle);
  if (it == held_.end()) return false;
  held_.erase(it);
  return true;
}

void DisplayPower::set_supported(bool supported) {
  std::lock_guard<std::mutex> lock(mutex_);
  supported_ = supported;
}

int DisplayPower::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<int> DisplayPower::state_changes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return changes_;
}

size_t DisplayPower::requirements_held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_.size();
}

std::u16string DisplayPower::last_requirement_device() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_device_;
}

void DisplayPower::reset() {
  // next_handle_ is left running, so a handle from before the reset cannot match a requirement
  // made after it.
  std::lock_guard<std::mutex> lock(mutex_);
  supported_ = true;
  state_ = kDisplayOn;
  changes_.clear();
  held_.clear();
  last_device_.clear();
}

DisplayPower& display_power() {
  static DisplayPower* display = new DisplayPower();  // reached by static destructors at exit
  return *display;
}

}  // namespace plat
