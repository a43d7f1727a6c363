// A stand-in for the display driver's power escapes and the device power
// requirements: it keeps the display's power state and records every change,
// so that the display saving above it can be watched without a screen.
// Safe to call from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// Escape codes and display power states of the original driver interface.
constexpr int kQueryEscSupport = 8;
constexpr int kSetPowerManagement = 6147;
constexpr int kGetPowerManagement = 6148;
constexpr int kDisplayOn = 1;
constexpr int kDisplayOff = 4;
// Device power state "full power" of a power requirement.
constexpr int kPowerD0 = 0;

class DisplayPower {
 public:
  // The driver's escape: QUERYESCSUPPORT with the asked code in `in` (4
  // bytes, little-endian) -> 1 when supported, 0 when not; SET with the
  // 12-byte record {length 12, version 1, state} and GET filling the same
  // record into `out` -> 1, or -1 for a wrong record. Unsupported (see
  // set_supported): 0 for everything.
  int escape(int code, const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size);
  // A power requirement on a device by name: a handle, 0 when refused.
  uintptr_t set_power_requirement(const std::u16string& device, int state);
  bool release_power_requirement(uintptr_t handle);

  // Observation and set-up.
  void set_supported(bool supported);
  int state() const;                    // kDisplayOn at first
  std::vector<int> state_changes() const;  // every state set, in order
  size_t requirements_held() const;
  std::u16string last_requirement_device() const;
  // Back to a lit, supported display without requirements or history.
  void reset();

 private:
  mutable std::mutex mutex_;
  bool supported_ = true;
  int state_ = kDisplayOn;
  std::vector<int> changes_;
  std::vector<uintptr_t> held_;
  uintptr_t next_handle_ = 1;
  std::u16string last_device_;
};

// The one display.
DisplayPower& display_power();

}  // namespace plat
