// The list of serial ports: COM1 to COM9, the ports of the devices present
// and of the devices set, what each port is, and stepping through the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "gps/TDescPuertoSerie.h"
#include "platform/comms/serial.h"

namespace fs = std::filesystem;

namespace {

// A device folder with a USB serial adapter ttyUSB7 (its product name in a
// sysfs tree, one level above its interface), a modem-class receiver
// ttyACM0 known by a by-id name, a Bluetooth link rfcomm1 and a
// pseudo-terminal; ports 0 to 8 point into it unless a test sets them.
class ListaPuertos : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz = fs::temp_directory_path() / ("lurma-serie-" + std::to_string(::getpid()));
    fs::create_directories(raiz / "sys/devices/usb1/1-1/1-1:1.0");
    std::ofstream(raiz / "sys/devices/usb1/1-1/product") << "USB-Serial Controller D\n";
    fs::create_directories(raiz / "sys/class/tty/ttyUSB7");
    fs::create_directory_symlink(raiz / "sys/devices/usb1/1-1/1-1:1.0", raiz / "sys/class/tty/ttyUSB7/device");
    fs::create_directories(raiz / "dev/serial/by-id");
    fs::create_directories(raiz / "dev/pts");
    for (const char* d : {"ttyUSB7", "ttyACM0", "rfcomm1", "pts/3", "tty1", "ttyS0"}) std::ofstream(raiz / "dev" / d);
    fs::create_symlink("../../ttyACM0", raiz / "dev/serial/by-id/usb-Maker_GNSS_Receiver-if00");
    plat::set_serial_sysfs_root((raiz / "sys").string());
    plat::set_serial_device_folder((raiz / "dev").string());
    for (int n = 0; n < 9; ++n) plat::set_serial_device_path(n, (raiz / "dev" / ("ttyUSB" + std::to_string(n))).string());
    plat::set_serial_device_path(7, dev("ttyUSB7"));
    plat::set_serial_device_path(20, dev("ttyACM0"));
    plat::set_serial_device_path(41, dev("rfcomm1"));
  }
  void TearDown() override {
    for (int n = -1; n < 60; ++n) plat::set_serial_device_path(n, "");
    plat::set_serial_sysfs_root("");
    plat::set_serial_device_folder("");
    fs::remove_all(raiz);
    Lista_Puertos_Serie.Vacia();
  }
  std::string dev(const std::string& nombre) const { return (raiz / "dev" / nombre).string(); }
  fs::path raiz;
};

std::string Texto(int n) {
  DString s;
  Texto_Puerto(n, s);
  return s.Cadena();
}

}  // namespace

TEST_F(ListaPuertos, ComOneToNineAndEveryPortOfADevicePresentSayWhatTheyAre) {
  plat::set_serial_device_path(0, dev("pts/3"));  // a pseudo-terminal set for COM1
  Rellena_Lista_Puertos();
  const int esperados[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 41};
  ASSERT_EQ(Lista_Puertos_Serie.Numero(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Lista_Puertos_Serie[i].Puerto, esperados[i]);
    EXPECT_EQ(std::string(Lista_Puertos_Serie[i].Nombre.Cadena()), "COM" + std::to_string(esperados[i] + 1));
  }
  const struct {
    int puerto;
    std::string texto;
  } casos[] = {
      {0, "COM1: " + dev("pts/3")},
      {2, "COM3: " + dev("ttyUSB2") + " (not connected)"},
      {7, "COM8: " + dev("ttyUSB7") + " (USB-Serial Controller D)"},
      {20, "COM21: " + dev("ttyACM0") + " (usb-Maker_GNSS_Receiver-if00)"},
      {41, "COM42: " + dev("rfcomm1")},
      {30, "COM31"},  // not listed
  };
  for (const auto& c : casos) EXPECT_EQ(Texto(c.puerto), c.texto) << c.puerto;
}

// Without a device set, a device present gives the port whose default path
// it is: ttyUSB<n> port n, ttyACM<k> port 20 + k, rfcomm<k> port 40 + k; a
// device set for a port is that port's; other devices are left out.
TEST_F(ListaPuertos, DevicesPresentMapToThePortsOfTheirDefaultPaths) {
  for (int n = 0; n < 60; ++n) plat::set_serial_device_path(n, "");
  std::ofstream(raiz / "dev/ttyUSB25");  // port 25 is a modem-class device's
  plat::set_serial_device_path(3, dev("rfcomm1"));  // set to COM4: no longer port 41's
  std::vector<std::pair<int, std::string>> presentes;
  for (const auto& [puerto, ruta] : plat::serial_devices_present()) presentes.push_back({puerto, fs::path(ruta).filename()});
  const std::vector<std::pair<int, std::string>> esperados = {{3, "rfcomm1"}, {7, "ttyUSB7"}, {20, "ttyACM0"}};
  EXPECT_EQ(presentes, esperados);
  EXPECT_EQ(plat::serial_default_path(6), "/dev/ttyUSB6");
  EXPECT_EQ(plat::serial_default_path(21), "/dev/ttyACM1");
  EXPECT_EQ(plat::serial_default_path(45), "/dev/rfcomm5");
  EXPECT_EQ(plat::serial_default_path(60), "/dev/ttyUSB60");
}

TEST_F(ListaPuertos, ValidAndNextPorts) {
  EXPECT_EQ(Puerto_Valido(3), 0);  // empty list
  EXPECT_EQ(Puerto_Siguiente(3), 0);
  Rellena_Lista_Puertos();
  const struct {
    int n, valido, siguiente;
  } casos[] = {{8, 8, 20}, {2, 2, 3}, {41, 41, 0}, {1, 1, 2}, {-5, 0, 0}, {30, 0, 0}};
  for (const auto& c : casos) {
    EXPECT_EQ(Puerto_Valido(c.n), c.valido) << c.n;
    EXPECT_EQ(Puerto_Siguiente(c.n), c.siguiente) << c.n;
  }
}
