/*
 * Tests the serial port without hardware, using pseudo-terminals: the port opens the slave side by
 * its path while the test plays the device on the master side. A name such as "COM21:" becomes
 * port number 20, and a table gives that number's device path, which the tests point at the
 * pseudo-terminal before opening. That table is shared by the whole process, so each test that
 * changes an entry puts the default back with an empty path. The rest covers the line settings,
 * time-outs, purging, exclusive opening and a device that goes away.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/comms/serial.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes to the system time, so the time-out checks stay valid.
long ms_since(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A pseudo-terminal pair: the port opens the slave's path, the test drives the master.
struct Pty {
  int master = -1;
  std::string slave_path;
  Pty() {
    int slave = -1;
    char name[256] = {};
    // Only the slave's path is kept; its descriptor is closed at once, because the port opens the
    // path itself and must be its only user.
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
      slave_path = name;
      ::close(slave);
    }
  }
  ~Pty() {
    // A test that closes the master itself must set it to -1, or the number would be closed twice.
    if (master >= 0) ::close(master);
  }
  // Reads what the port wrote, waiting up to `ms` for `n` bytes.
  std::string read_master(size_t n, int ms = 2000) {
    std::string got;
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < n && Clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      // Waits in slices of 20 ms so that the deadline is looked at again; a timeout or an
      // interrupted poll just goes round once more.
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[256];
      ssize_t k = ::read(master, buf, sizeof buf);
      // On a hang-up the bytes so far are returned, and the caller's comparison shows what is
      // missing.
      if (k <= 0) break;
      got.append(buf, static_cast<size_t>(k));
    }
    return got;
  }
};

TEST(SerialNames, PortNumbersAndNames) {
  EXPECT_EQ(plat::serial_port_name(0), "COM1:");
  EXPECT_EQ(plat::serial_port_name(7), "COM8:");
  struct Case {
    const char* name;
    int port;
  } cases[] = {{"COM1:", 0}, {"COM8:", 7}, {"com12", 11}, {"COM0:", -1},
               {"COM:", -1}, {"COMx:", -1}, {"LPT1:", -1}, {"", -1}};
  // Names count from 1 and ports from 0, so "COM8:" is port 7 and "COM0:" is refused. Case does
  // not matter and the colon may be left out, as in "com12".
  for (const Case& c : cases) EXPECT_EQ(plat::serial_port_from_name(c.name), c.port) << c.name;
}

TEST(SerialNames, DeviceTableDefaultsAndOverrides) {
  EXPECT_EQ(plat::serial_device_path(3), "/dev/ttyUSB3");
  plat::set_serial_device_path(3, "/dev/pts/99");
  EXPECT_EQ(plat::serial_device_path(3), "/dev/pts/99");
  EXPECT_EQ(plat::serial_device_path(4), "/dev/ttyUSB4");
  plat::set_serial_device_path(3, "");
  EXPECT_EQ(plat::serial_device_path(3), "/dev/ttyUSB3");
}

TEST(SerialNames, DeviceListSetsSeveralOrNone) {
  struct Case {
    const char* list;
    int count;
    const char* port5;  // the device of port 5 afterwards
  } cases[] = {{"5=/dev/pts/7", 1, "/dev/pts/7"},
               {"6=/dev/pts/8,5=/tmp/a b", 2, "/tmp/a b"},
               {"", 0, "/dev/ttyUSB5"},
               {"5=relative", -1, "/dev/ttyUSB5"},
               {"5=/dev/pts/7,x=/dev/pts/1", -1, "/dev/ttyUSB5"},
               {"256=/dev/pts/1", -1, "/dev/ttyUSB5"},
               {"=/dev/pts/1", -1, "/dev/ttyUSB5"},
               {"5/dev/pts/1", -1, "/dev/ttyUSB5"}};
  for (const Case& c : cases) {
    // The list is applied whole or not at all: in "5=/dev/pts/7,x=/dev/pts/1" the first entry is
    // good, yet port 5 keeps its default because the second is not. The result is the number of
    // entries set, 0 for an empty list, or -1.
    EXPECT_EQ(plat::set_serial_device_paths(c.list), c.count) << c.list;
    EXPECT_EQ(plat::serial_device_path(5), c.port5) << c.list;
    // Ports 5 and 6 are the ones the good lists change; both go back to the default before the
    // next case.
    plat::set_serial_device_path(5, "");
    plat::set_serial_device_path(6, "");
  }
}

TEST(SerialPort, MissingDeviceOrNonTerminalFails) {
  plat::SerialPort port;
  plat::set_serial_device_path(40, "/nonexistent/ttyS40");
  EXPECT_FALSE(port.open("COM41:"));
  // Read straight after the open, before another call can change errno.
  EXPECT_EQ(errno, ENOENT);
  // This device exists and can be opened, but it is not a terminal, so the port must refuse it and
  // stay closed.
  plat::set_serial_device_path(40, "/dev/null");
  EXPECT_FALSE(port.open("COM41:"));
  EXPECT_FALSE(port.is_open());
  plat::set_serial_device_path(40, "");
}

class SerialPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty.master, 0);
    // The path has to be in the table before the open, which looks it up by the port's number.
    plat::set_serial_device_path(20, pty.slave_path);
    ASSERT_TRUE(port.open("COM21:"));
    ASSERT_TRUE(port.set_line(4800));
  }
  void TearDown() override { plat::set_serial_device_path(20, ""); }

  Pty pty;
  // Declared after `pty`, so it is destroyed first and closes the slave while the master is still
  // open.
  plat::SerialPort port;
};

TEST_F(SerialPty, LineIsRaw8N1AtTheRate) {
  // The settings are read back from the terminal itself, not from what the port remembers.
  termios t{};
  ASSERT_EQ(::tcgetattr(port.fd(), &t), 0);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(port.baud(), 4800u);
  EXPECT_FALSE(port.set_line(12345));  // not a rate the line can take
  // A refused rate leaves the earlier one in force.
  EXPECT_EQ(port.baud(), 4800u);
}

TEST_F(SerialPty, BinaryBytesPassBothWaysUnchanged) {
  // These bytes are ones a terminal in its normal mode would change or swallow: line ends, the
  // flow control codes 0x11 and 0x13, and 0x03 for interrupt. The zero byte is why the length
  // comes from sizeof, less the final terminator.
  static const char kRaw[] = "$GP\r\n\x00\x11\x13\x03\x7f\xff end\n";
  const std::string bytes(kRaw, sizeof kRaw - 1);
  ASSERT_EQ(::write(pty.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  plat::SerialTimeouts t;
  t.read_interval = 50;
  t.read_total_constant = 2000;
  ASSERT_TRUE(port.set_timeouts(t));
  char buf[64];
  uint32_t got = 0;
  ASSERT_TRUE(port.read(buf, static_cast<uint32_t>(bytes.size()), got));
  EXPECT_EQ(std::string(buf, got), bytes);

  uint32_t written = 0;
  ASSERT_TRUE(port.write(bytes.data(), static_cast<uint32_t>(bytes.size()), written));
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(pty.read_master(bytes.size()), bytes);
}

TEST_F(SerialPty, ReadTimeOutsHold) {
  plat::SerialTimeouts t;
  t.read_interval = 40;
  t.read_total_constant = 250;
  ASSERT_TRUE(port.set_timeouts(t));
  char buf[16];
  // Starts at 99 so that the zero below must have been written by the read.
  uint32_t got = 99;
  auto start = Clock::now();
  ASSERT_TRUE(port.read(buf, sizeof buf, got));  // nothing arrives: a time-out, not an error
  EXPECT_EQ(got, 0u);
  // With no byte received, the interval of 40 ms does not start; the read lasts the whole 250. The
  // check allows 10 ms for rounding, and the upper limit is wide for a busy machine.
  EXPECT_GE(ms_since(start), 240);
  EXPECT_LT(ms_since(start), 5000);

  // Bytes followed by silence end the read at the interval, long before the total.
  t.read_total_constant = 20000;
  // Changing `t` alone does nothing; the port has to be given the new values.
  ASSERT_TRUE(port.set_timeouts(t));
  ASSERT_EQ(::write(pty.master, "abc", 3), 3);
  start = Clock::now();
  ASSERT_TRUE(port.read(buf, sizeof buf, got));
  EXPECT_EQ(std::string(buf, got), "abc");
  // Well under the total of 20 s, so it was the 40 ms of silence after "abc" that ended the read.
  EXPECT_LT(ms_since(start), 10000);

  // No wait at all: only what is already there.
  t = {};
  t.read_interval = plat::kSerialNoWait;
  ASSERT_TRUE(port.set_timeouts(t));
  ASSERT_TRUE(port.read(buf, sizeof buf, got));
  EXPECT_EQ(got, 0u);
}

TEST_F(SerialPty, PurgeEmptiesTheInput) {
  // The short pause after this lets the bytes reach the port's input, so that there is something
  // to purge.
  ASSERT_EQ(::write(pty.master, "stale data", 10), 10);
  ::usleep(50 * 1000);
  ASSERT_TRUE(port.purge(plat::kPurgeTxClear | plat::kPurgeRxClear | plat::kPurgeTxAbort | plat::kPurgeRxAbort));
  plat::SerialTimeouts t;
  t.read_total_constant = 100;
  ASSERT_TRUE(port.set_timeouts(t));
  char buf[16];
  uint32_t got = 99;
  ASSERT_TRUE(port.read(buf, sizeof buf, got));
  // Zero bytes after the 100 ms time-out mean the old data was discarded, not merely delayed.
  EXPECT_EQ(got, 0u);
}

TEST_F(SerialPty, OpenIsExclusive) {
  plat::SerialPort second;
  EXPECT_FALSE(second.open("COM21:"));
  EXPECT_EQ(errno, EBUSY);
  EXPECT_FALSE(port.open("COM21:"));  // an open object does not open again
  // Closing gives up the claim on the device, so the second object can now open it.
  port.close();
  EXPECT_TRUE(second.open("COM21:"));
}

TEST_F(SerialPty, HangUpIsAReadErrorAndRefusesTimeOuts) {
  plat::SerialTimeouts t;
  t.read_total_constant = 1000;
  ASSERT_TRUE(port.set_timeouts(t));
  ::close(pty.master);  // as a device that was unplugged
  pty.master = -1;
  char buf[16];
  uint32_t got = 0;
  // A lost device gives false, whereas a plain time-out gives true with no bytes; that difference
  // is how a caller can tell them apart.
  EXPECT_FALSE(port.read(buf, sizeof buf, got));
  EXPECT_FALSE(port.set_timeouts(t));
}

TEST(SerialPort, ClosedPortRefusesEverything) {
  plat::SerialPort port;
  char buf[4];
  uint32_t n = 0;
  plat::SerialTimeouts t;
  // A port that was never opened answers false to every call here, so callers need no check of
  // their own first.
  EXPECT_FALSE(port.read(buf, 4, n));
  EXPECT_FALSE(port.write("x", 1, n));
  EXPECT_FALSE(port.purge(plat::kPurgeRxClear));
  EXPECT_FALSE(port.set_timeouts(t));
  EXPECT_FALSE(port.get_timeouts(t));
  EXPECT_FALSE(port.escape(plat::kSetDtr));
}

}  // namespace
