// Setting the system clock without the right to: refused, the clock left
// alone. Run in a child process that gives up CAP_SYS_TIME first, so the
// test never changes the machine's clock even when run as root.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/system/clock.h"

namespace {

bool Tiene_Cap_Sys_Time() {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind("CapEff:", 0) == 0) return (std::stoull(linea.substr(7), nullptr, 16) >> CAP_SYS_TIME) & 1;
  return true;
}

bool Quita_Cap_Sys_Time() {
  __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct datos[2] = {};
  if (syscall(SYS_capget, &cabecera, datos) != 0) return false;
  datos[0].effective &= ~(1u << CAP_SYS_TIME);
  datos[0].permitted &= ~(1u << CAP_SYS_TIME);
  datos[0].inheritable &= ~(1u << CAP_SYS_TIME);
  return syscall(SYS_capset, &cabecera, datos) == 0;
}

TEST(ClockPermission, WithoutTheRightTheSystemClockRefusesAndStaysPut) {
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    // 2: the right could not be given up (nothing was tried).
    if (Tiene_Cap_Sys_Time() && (!Quita_Cap_Sys_Time() || Tiene_Cap_Sys_Time())) _exit(2);
    plat::Clock& reloj = plat::system_clock();
    const plat::CivilTime antes = reloj.utc_now();
    plat::CivilTime objetivo = antes;
    objetivo.year = antes.year + 1;  // a year ahead: obvious if it took
    errno = 0;
    const bool fijado = reloj.set_utc(objetivo);
    const int error = errno;
    if (fijado) {
      reloj.set_utc(antes);
      _exit(3);
    }
    if (reloj.utc_now().year != antes.year) _exit(4);
    _exit(error == EPERM ? 0 : 5);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado));
  if (WEXITSTATUS(estado) == 2) GTEST_SKIP() << "CAP_SYS_TIME could not be dropped";
  EXPECT_EQ(WEXITSTATUS(estado), 0);
}

}  // namespace
