// The list of serial ports: the fixed ports, descriptions from the device
// table and sysfs, and stepping through the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "gps/TDescPuertoSerie.h"
#include "platform/comms/serial.h"

namespace fs = std::filesystem;

namespace {

// A sysfs tree with one USB serial adapter, ttyUSB7, whose product name lies
// one level above its interface; and the device table set for a test.
class ListaPuertos : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz = fs::temp_directory_path() / ("lurma-sysfs-" + std::to_string(::getpid()));
    fs::create_directories(raiz / "devices/usb1/1-1/1-1:1.0");
    std::ofstream(raiz / "devices/usb1/1-1/product") << "USB-Serial Controller D\n";
    fs::create_directories(raiz / "class/tty/ttyUSB7");
    fs::create_directory_symlink(raiz / "devices/usb1/1-1/1-1:1.0", raiz / "class/tty/ttyUSB7/device");
    plat::set_serial_sysfs_root(raiz.string());
    for (int n = 0; n < 9; ++n) plat::set_serial_device_path(n, "/nonexistent/tty" + std::to_string(n));
  }
  void TearDown() override {
    for (int n = -1; n < 9; ++n) plat::set_serial_device_path(n, "");
    plat::set_serial_sysfs_root("");
    fs::remove_all(raiz);
    Lista_Puertos_Serie.Vacia();
  }
  fs::path raiz;
};

std::string Texto(int n) {
  DString s;
  Texto_Puerto(n, s);
  return s.Cadena();
}

}  // namespace

TEST_F(ListaPuertos, NinePortsWithoutCom3AndDescriptionsFromTheDevices) {
  plat::set_serial_device_path(4, "/dev/ttyUSB7");   // COM5: the USB adapter
  plat::set_serial_device_path(2, "/dev/ttyUSB7");   // COM3 is not listed: nothing changes
  Rellena_Lista_Puertos();
  const int esperados[] = {-1, 0, 1, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(Lista_Puertos_Serie.Numero(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Lista_Puertos_Serie[i].Puerto, esperados[i]);
    EXPECT_EQ(std::string(Lista_Puertos_Serie[i].Nombre.Cadena()), "COM" + std::to_string(esperados[i] + 1));
  }
  EXPECT_EQ(Texto(4), "COM5: USB-Serial Controller D");
  EXPECT_EQ(Texto(1), "COM2: tty1");  // no product: the device's file name
  EXPECT_EQ(Texto(-1), "COM0");
  EXPECT_EQ(Texto(2), "COM3");
  EXPECT_EQ(Texto(20), "COM21");
}

TEST_F(ListaPuertos, ValidAndNextPorts) {
  EXPECT_EQ(Puerto_Valido(3), 0);  // empty list
  EXPECT_EQ(Puerto_Siguiente(3), 0);
  Rellena_Lista_Puertos();
  const struct {
    int n, valido, siguiente;
  } casos[] = {{8, 8, -1}, {2, -1, -1}, {-1, -1, 0}, {1, 1, 3}, {-5, -1, -1}, {20, -1, -1}};
  for (const auto& c : casos) {
    EXPECT_EQ(Puerto_Valido(c.n), c.valido) << c.n;
    EXPECT_EQ(Puerto_Siguiente(c.n), c.siguiente) << c.n;
  }
}
