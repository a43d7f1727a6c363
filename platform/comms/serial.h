// Serial ports on termios, shaped like the communication ports the system's
// code was written for: ports are named "COM<n+1>:" and mapped to a device
// path through a table; reads and writes follow the read-interval / total
// time-out record of those ports, emulated with poll().
//
// Failures return false and leave the error number in errno.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// "COM<n+1>:" for port number n (0 is "COM1:").
std::string serial_port_name(int port);
// The port number of a name "COM<k>:" (k >= 1, the colon optional, any case);
// -1 when the name is not one.
int serial_port_from_name(std::string_view name);

// The device path of port n: the one set for it, else its default path.
std::string serial_device_path(int port);
// The default device of port n: "/dev/ttyACM<n-20>" for ports 20-39 (COM21
// to COM40), "/dev/rfcomm<n-40>" for ports 40-59 (COM41 to COM60),
// "/dev/ttyUSB<n>" for every other port.
constexpr int kSerialAcmBase = 20, kSerialRfcommBase = 40, kSerialKindPorts = 20;
std::string serial_default_path(int port);
// Sets the device of port n; an empty path restores the default.
void set_serial_device_path(int port, std::string path);
// Sets several devices from a list "n=path,n=path" (port numbers 0-255,
// absolute paths); the count set, or -1 (nothing set) when an entry is not
// of that form. The table starts from the environment's
// LURMA_SERIAL_DEVICES in this form, so a run can map a port to a
// pseudo-terminal without touching its settings.
int set_serial_device_paths(std::string_view list);

// The time-out record, in milliseconds. A total time-out is
// multiplier x bytes + constant; 0 and 0 means none. The read interval is
// the longest pause allowed between two bytes once the first has arrived
// (0 = none); kSerialNoWait as interval with no total time-out returns at
// once with what is waiting.
struct SerialTimeouts {
  uint32_t read_interval = 0;
  uint32_t read_total_multiplier = 0;
  uint32_t read_total_constant = 0;
  uint32_t write_total_multiplier = 0;
  uint32_t write_total_constant = 0;
};
constexpr uint32_t kSerialNoWait = 0xFFFFFFFFu;

// Extended functions on the lines of a port.
enum SerialEscape : int {
  kSetXoff = 1,
  kSetXon = 2,
  kSetRts = 3,
  kClrRts = 4,
  kSetDtr = 5,
  kClrDtr = 6,
  kSetBreak = 8,
  kClrBreak = 9,
};

// What a purge clears or aborts.
enum SerialPurge : int {
  kPurgeTxAbort = 1,
  kPurgeRxAbort = 2,
  kPurgeTxClear = 4,
  kPurgeRxClear = 8,
};

class SerialPort {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();

  // Opens the device that a port name maps to, for reading and writing, as
  // an existing terminal device, exclusively (no other open of it by this or
  // another cooperating process succeeds until it is closed).
  bool open(std::string_view name);
  // Opens a device path directly, with the same rules.
  bool open_path(const std::string& path);
  void close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Raw 8 data bits, no parity, one stop bit at the rate; no flow control,
  // no translation of any byte. False for a rate the device cannot take.
  bool set_line(uint32_t baud);
  // The rate currently set (0 when unknown).
  uint32_t baud() const;

  bool get_timeouts(SerialTimeouts& timeouts) const;
  // False when the port is not open or its device has gone.
  bool set_timeouts(const SerialTimeouts& timeouts);
  // The driver's queues are sized by the kernel; checks only that the port is open.
  bool set_buffers(uint32_t input_bytes, uint32_t output_bytes);

  // One or more SerialPurge flags.
  bool purge(int what);
  // One SerialEscape function.
  bool escape(int function);

  // The bytes received and not yet read (0 when unknown).
  uint32_t bytes_waiting() const;
  // Reads up to n bytes under the time-out record; true with the count read
  // (0 on a time-out), false on a device error.
  bool read(void* buffer, uint32_t n, uint32_t& got);
  // Writes n bytes within the write time-out; false when they could not all
  // be written (errno ETIMEDOUT when the time ran out).
  bool write(const void* bytes, uint32_t n, uint32_t& written);

 private:
  int fd_ = -1;
  SerialTimeouts timeouts_{};
};

}  // namespace plat

namespace plat {

// The ports that have a device set, in port order.
std::vector<std::pair<int, std::string>> serial_device_table();

// The product name of the USB device behind a serial device path, read from
// sysfs (the "product" file of the device or one of its parents); empty
// when there is none (a built-in UART, a pseudo-terminal, no such device).
std::string serial_device_description(const std::string& path);
// The sysfs root read by serial_device_description ("/sys" by default; an
// empty text restores it). For tests.
void set_serial_sysfs_root(std::string root);

// The serial devices present (ttyUSB*, ttyACM* and rfcomm* of the device
// folder), each with the port it maps to: the port whose device is set to
// it, else the port whose default path it is; devices no port reaches are
// left out. In port order.
std::vector<std::pair<int, std::string>> serial_devices_present();
// The stable name under <device folder>/serial/by-id that leads to the same
// device as the path ("usb-Maker_GNSS_Receiver-if00"); empty when none.
std::string serial_device_by_id(const std::string& path);
// The device folder scanned by the two above ("/dev" by default; an empty
// text restores it). For tests.
void set_serial_device_folder(std::string folder);

}  // namespace plat
