// The program as a whole: lurmapocket on the headless screen with the
// demonstration folder, driven by the interface's client tool.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "entorno_arranque.h"

// POSIX asks the program to declare this list itself. Arranca copies it so that the child inherits
// the test's environment.
extern char** environ;

namespace {

class Programa : public EntornoArranque {
 protected:
  void SetUp() override {
    EntornoArranque::SetUp();
    // overwrite_existing keeps the copy from throwing when the folder already holds a file of the
    // same name.
    fs::copy(fs::path(LURMA_PROGRAM_FOLDER) / "demo", programa,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(LURMA_PROGRAM_FOLDER) / "LurmaPlugIn_PNG.so", fs::path(programa) / "LurmaPlugIn_PNG.so");
    xdg = carpeta.en("xdg");
    fs::create_directories(xdg);
    fs::permissions(xdg, fs::perms::owner_all);
  }
  // Fin sets pid to 0 once it has collected the child, so the kill is for a program still running,
  // as after a failed assertion. waitpid then collects it and leaves no zombie.
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // The default set names the demonstration's map and track by full path.
  void Conjunto_Por_Defecto() {
    std::string cjt = Lee_Fichero(programa + "/demo.cjt");
    for (const char* f : {"demo.trk", "demo.imp"}) {
      const std::string ruta = plat::system_path(programa + "/" + f);
      // The search goes on after the inserted path, because that path itself ends in the file name
      // and would be found again.
      for (size_t i = cjt.find(f); i != std::string::npos; i = cjt.find(f, i + ruta.size())) {
        // A name counts only at the start of a line; one further along, as in a longer path, is
        // left alone.
        if (i > 0 && cjt[i - 1] != '\n') continue;
        cjt.replace(i, std::strlen(f), ruta);
      }
    }
    std::ofstream(programa + "/default.cjt", std::ios::binary) << cjt;
  }

  bool Arranca(const std::string& linea = "") {
    std::vector<std::string> entorno;
    for (char** e = environ; *e; ++e) entorno.emplace_back(*e);
    for (const std::string& v : {std::string("LURMAPOCKET_HEADLESS=1"), "LURMAPOCKET_FOLDER=" + programa,
                                 "LURMAPOCKET_API_PREFIX=" + api.prefijo, "XDG_RUNTIME_DIR=" + xdg,
                                 "XDG_CONFIG_HOME=" + configuracion, "HOME=" + carpeta.ruta()})
      entorno.push_back(v);
    std::vector<char*> envp;
    // The pointers are taken after the last push_back: a vector that grows moves its strings and
    // would leave envp dangling.
    for (std::string& s : entorno) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = LURMAPOCKET, arg = linea;
    std::vector<char*> argv = {exe.data()};
    // An empty line gives the program no argument at all, not an empty one.
    if (!arg.empty()) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself, and 0 for success.
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    // Under the sanitizers start-up takes seconds.
    for (int i = 0; i < 600; ++i) {
      // Started means answering: the greeting is asked for again every 100 ms. The 60 s of pauses
      // do not include the time each client call takes.
      if (Pide("F|0") == "G|hello world!") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The reply of the running program to a version-4 request, "" for none.
  std::string Pide(const std::string& peticion) {
    // Single quotes make the shell pass the | of a request as text instead of opening a pipe, so a
    // request must not contain a quote itself.
    const std::string orden = std::string(LURMA_API_CLIENT " -t 2000 -p ") + api.prefijo + " -r " + xdg +
                              "/lurmagps -v 4 '" + peticion + "' 2>/dev/null";
    FILE* f = popen(orden.c_str(), "r");
    if (!f) return "";
    std::string r;
    char b[512];
    while (fgets(b, sizeof b, f)) r += b;
    pclose(f);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
    return r;
  }

  // The program's exit code, -1 when it did not end within 60 s.
  int Fin() {
    for (int i = 0; i < 600; ++i) {
      int estado = 0;
      // With WNOHANG waitpid returns 0 while the child still runs, so the loop can keep its own
      // time limit.
      if (waitpid(pid, &estado, WNOHANG) == pid) {
        // The number may now be given to another process; 0 keeps TearDown from killing that one.
        pid = 0;
        // An end by signal gives -1 too, so a crash fails the tests' comparison with 0 just as a
        // timeout does.
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::string xdg;
  pid_t pid = 0;
};

}  // namespace

TEST_F(Programa, AWholeRunOpensAndDeletesTheDefaultSetAndAnRRequestEndsItWritingTheSet) {
  Conjunto_Por_Defecto();
  ASSERT_TRUE(Arranca());
  // A reply to F|0 does not show that the set was opened, so the file gets up to 10 s to go.
  for (int i = 0; i < 100 && fs::exists(programa + "/default.cjt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(programa + "/default.cjt")) << "the default set is deleted once opened";
  EXPECT_EQ(Pide("R|"), "A|");
  EXPECT_EQ(Fin(), 0);
  // The file was gone before the R request, so finding it here means that it was written anew.
  EXPECT_TRUE(fs::exists(programa + "/default.cjt")) << "the set is written at the end";
}

TEST_F(Programa, TheRequestTableThroughTheClientTool) {
  // A program a D request must never start.
  const std::string marca = carpeta.en("started");
  // A runnable script that creates marca, so that a start would leave a trace on disk.
  std::ofstream(programa + "/x.exe") << "#!/bin/sh\ntouch " << marca << "\n";
  fs::permissions(programa + "/x.exe", fs::perms::owner_all);
  ASSERT_TRUE(Arranca());
  EXPECT_EQ(Pide("D|" + plat::system_path(programa + "/x.exe")), "A|");
  const struct {
    const char* peticion;
    const char* respuesta;
  } casos[] = {
      {"F|9x", "G|Error: command unknown:9x"},
      {"F|3,7", "G|Error:No existe el movil"},
      {"M|", "A|"},
  };
  for (const auto& c : casos) EXPECT_EQ(Pide(c.peticion), c.respuesta) << c.peticion;
  EXPECT_EQ(Pide("R|"), "A|");
  EXPECT_EQ(Fin(), 0);
  // Looked at after the program has ended, so that a start late in the run would show as well.
  EXPECT_FALSE(fs::exists(marca));
}
