// Opening linked files with the desktop's program: what is refused, and
// that xdg-open receives the path as one unchanged argument.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "carpeta_temporal.h"
#include "platform/shell_open.h"

namespace {

using plat::ShellOpenResult;

// Paths handed to the test launcher, cleared before each case so that the size tells whether that
// case launched anything.
std::vector<std::string> lanzados;
// Stands for a launch that worked: it records the path and starts no program.
bool Lanzador_Prueba(const std::string& ruta) {
  lanzados.push_back(ruta);
  return true;
}

struct Caso {
  const char* nombre;
  mode_t modo;  // 0: a folder of that name
  const char* enlace;  // a symbolic link of this name to the file, or null
  ShellOpenResult esperado;
};

TEST(ShellOpen, OnlyPlainDocumentsAreHandedOver) {
  CarpetaTemporal tmp;
  // One execute bit is enough to refuse a file, whether for owner (0744), group (0650) or others
  // (0641). The desktop ending is matched in either letter case, and through a link both names
  // count: launcher.desktop is refused for its own name, hidden.txt for the name of its target.
  const Caso casos[] = {
      {"photo.jpg", 0644, nullptr, ShellOpenResult::opened},
      {"notes name; rm -rf x.txt", 0600, nullptr, ShellOpenResult::opened},
      {"run.sh", 0744, nullptr, ShellOpenResult::executable},
      {"group.pdf", 0650, nullptr, ShellOpenResult::executable},
      {"other.pdf", 0641, nullptr, ShellOpenResult::executable},
      {"app.desktop", 0644, nullptr, ShellOpenResult::desktop_entry},
      {"APP.DESKTOP", 0644, nullptr, ShellOpenResult::desktop_entry},
      {"launcher.entry", 0644, "launcher.desktop", ShellOpenResult::desktop_entry},
      {"hidden.desktop", 0644, "hidden.txt", ShellOpenResult::desktop_entry},
      {"folder.jpg", 0, nullptr, ShellOpenResult::not_regular},
  };
  auto anterior = plat::set_shell_launcher(Lanzador_Prueba);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    lanzados.clear();
    std::string ruta = tmp.en(c.nombre);
    if (c.modo == 0) {
      std::filesystem::create_directory(ruta);
    } else {
      tmp.escribe(c.nombre, "x");
      // Set explicitly because the mode of a newly created file depends on the umask.
      ASSERT_EQ(chmod(ruta.c_str(), c.modo), 0);
    }
    if (c.enlace) {
      ASSERT_EQ(symlink(ruta.c_str(), tmp.en(c.enlace).c_str()), 0);
      // From here on the link is what gets opened, not the file behind it.
      ruta = tmp.en(c.enlace);
    }
    EXPECT_EQ(plat::shell_open(ruta), c.esperado);
    EXPECT_EQ(lanzados.size(), c.esperado == ShellOpenResult::opened ? 1u : 0u);
    if (!lanzados.empty()) {
      EXPECT_EQ(lanzados[0], ruta);
    }
  }
  lanzados.clear();
  // A path that is absent or empty is answered without calling the launcher.
  EXPECT_EQ(plat::shell_open(tmp.en("absent.jpg")), ShellOpenResult::missing);
  EXPECT_EQ(plat::shell_open(""), ShellOpenResult::missing);
  EXPECT_TRUE(lanzados.empty());
  // The tests below need the previous launcher back, since they look for a real xdg-open process.
  plat::set_shell_launcher(anterior);
}

// A stand-in xdg-open first on PATH writes its arguments, one a line.
TEST(ShellOpen, XdgOpenGetsThePathAsOneArgumentWithoutAShell) {
  CarpetaTemporal tmp;
  // The script writes beside itself, to its own path plus ".args". An argument split at the space
  // would show up as two lines.
  tmp.escribe("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\nexit 0\n");
  ASSERT_EQ(chmod(tmp.en("bin/xdg-open").c_str(), 0755), 0);
  // The name holds a space, a semicolon and two forms of command substitution; a shell parsing it
  // would run touch and leave a file called pwned.
  const std::string documento = tmp.en("a b;$(touch pwned)`x`.txt");
  tmp.escribe("a b;$(touch pwned)`x`.txt", "x");
  const char* path = getenv("PATH");
  const std::string antes = path ? path : "";
  // The test's folder goes first because the search of PATH stops at the first match.
  setenv("PATH", (tmp.en("bin") + ":" + antes).c_str(), 1);
  EXPECT_EQ(plat::shell_open(documento), ShellOpenResult::opened);
  setenv("PATH", antes.c_str(), 1);
  // Read straight after shell_open returns, so the script has to have finished by then.
  EXPECT_EQ(tmp.lee("bin/xdg-open.args"), documento + "\n");
  EXPECT_FALSE(std::filesystem::exists(tmp.en("pwned")));
  // A relative touch would land in the current folder of the process, so that is checked as well
  // as the temporary one.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ShellOpen, AnOpenerThatFailsOrIsMissingIsReported) {
  CarpetaTemporal tmp;
  tmp.escribe("doc.txt", "x");
  tmp.escribe("bin/xdg-open", "#!/bin/sh\nexit 3\n");
  ASSERT_EQ(chmod(tmp.en("bin/xdg-open").c_str(), 0755), 0);
  const char* path = getenv("PATH");
  const std::string antes = path ? path : "";
  // PATH holds this folder alone, so an xdg-open installed on the machine cannot answer instead.
  // The script still runs because it names /bin/sh in full.
  setenv("PATH", tmp.en("bin").c_str(), 1);
  EXPECT_EQ(plat::shell_open(tmp.en("doc.txt")), ShellOpenResult::spawn_failed);
  // Now no xdg-open can be found at all, and the result is the same as for one that exits with 3.
  setenv("PATH", tmp.en("nothing").c_str(), 1);
  EXPECT_EQ(plat::shell_open(tmp.en("doc.txt")), ShellOpenResult::spawn_failed);
  setenv("PATH", antes.c_str(), 1);
}

}  // namespace
