// Whole start-ups in a forked child on the headless screen: the stages, their
// failures and what the main window gets before the message loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/core/DString.h"
#include "base/core/Registro.h"
#include "entorno_arranque.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/registry_store.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/programa/Arranque_Pocket.h"
#include "shell/programa/Ganchos_Programa.h"

namespace {

// Log entries and opened dialogs, as lines of text.
class Anotaciones : public TRegistraBase {
 public:
  // From here on the program's log goes to this object, so it must exist before start-up writes
  // its first entry.
  Anotaciones() { Registro_Global.store(this); }
  ~Anotaciones() override { Deja_De_Ser_Global(); }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    Anota("log " + std::string(texto.Cadena()));
    return *this;
  }
  // Log entries and dialog notes both pass through here, so the text keeps their relative order,
  // which En_Orden relies on. The lock keeps lines whole if entries come from several threads.
  void Anota(const std::string& s) {
    std::lock_guard<std::mutex> l(m_);
    texto += s + "\n";
  }
  std::string texto;

 private:
  std::mutex m_;
};

// One run of WinMain in the child: the program folder, settings in gps.ini
// there (when it exists) or in memory, every dialog noted and answered
// (the language chooser with Cancel, message boxes with OK); before the
// loop the main window's queue is noted and the window closed.
void Ejecuta(int salida, const std::string& programa, const std::string& documentos, bool sin_recursos) {
  // The folders, the registry and the dialog hook have to be in place before WinMain, which reads
  // its files and may open a dialog early on.
  plat::set_program_folder(programa);
  plat::set_documents_folder(documentos);
  static plat::MemoryRegistryStore registro;
  plat::install_registry(&registro);
  // Static because the hooks below are lambdas without captures and can only reach objects that
  // outlive the call. The child leaves through _exit, so its destructor does not run there.
  static Anotaciones notas;
  plat::set_dialog_open_hook([](const plat::DialogOpen& d) {
    std::string texto;
    // Characters beyond ASCII become '?', so the expected texts in the tests must be plain ASCII.
    for (char16_t c : d.text) texto += c < 128 ? static_cast<char>(c) : '?';
    std::string titulo;
    for (char16_t c : plat::window_system()->text(d.dialog)) titulo += c < 128 ? static_cast<char>(c) : '?';
    notas.Anota("dialog " + std::to_string(d.number) + " [" + titulo + "] " + texto);
    // 167: the program's message box.
    if (d.message_box || d.number == 167 || d.number == 187 || d.number == plat::kMessageBoxNumber)
      plat::end_dialog(d.dialog, d.number == 187 ? plat::kIdCancel : plat::kIdOk);
  });
  TOpcionesPrograma& o = Opciones_Programa();
  o.Sin_Pantalla = true;
  o.Falla_Recursos = sin_recursos;
  notas.Anota("hooks missing before: " + std::to_string(Ganchos_Sin_Instalar().size()));
  o.Antes_Del_Bucle = [](plat::WindowSystem& ws, TVentanaPrincipal& v) {
    // Counted before the loop starts, since the loop would take the message out of the queue.
    notas.Anota("queued 6030: " + std::to_string(ws.queue().queued(MSG_INICIO_DIFERIDO)));
    const std::vector<std::string> faltan = Ganchos_Sin_Instalar();
    for (const std::string& g : faltan) notas.Anota("hook missing " + g);
    // The window hooks the commands and the painting call.
    for (const std::string& g : Ganchos_Ventanas_Sin_Instalar(v)) notas.Anota("hook missing " + g);
    // Closing the main window lets the message loop end; otherwise WinMain would not return and
    // the parent would keep waiting on the pipe.
    ws.destroy_window(v.Ventana);
  };
  const int codigo = WinMain(nullptr, nullptr, u"", 1);
  notas.Anota("exit " + std::to_string(codigo));
  notas.Anota("num_idioma " + std::to_string(Config_Global->General_num_idioma.Valor()));
  // Everything is sent at the end, so a child that dies earlier gives an empty text. Checks that
  // something is absent would still pass then; those for "exit 0" would not.
  Escribe(salida, notas.texto);
}

bool Contiene(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// The order in which the parts appear (all of them, in this order).
bool En_Orden(const std::string& texto, const std::vector<std::string>& partes) {
  // The search resumes behind each match, so other lines may lie between the parts, and a part
  // listed twice must occur twice.
  size_t desde = 0;
  for (const std::string& p : partes) {
    const size_t i = texto.find(p, desde);
    if (i == std::string::npos) return false;
    desde = i + p.size();
  }
  return true;
}

class Arranque : public EntornoArranque {
 protected:
  // Each run is a new child: memory starts afresh, and only files in the folders carry over from
  // one run to the next.
  std::string Corre(bool sin_recursos = false) {
    return En_Hijo([this, sin_recursos](int salida) { Ejecuta(salida, programa, documentos, sin_recursos); });
  }
};

}  // namespace

TEST_F(Arranque, AWholeStartUpLogsItsStagesPosts6030OnceAndInstallsEveryHook) {
  Copia_Programa(programa);
  const std::string r = Corre();
  EXPECT_TRUE(En_Orden(r, {"log Inicializa1-1", "log Inicializa1-2", "log Inicializa2_hWnd-1", "log Inicializa2-1",
                           "queued 6030: 1", "exit 0"}))
      << r;
  // The line "hooks missing before" does not match this text because of its s, so only hooks still
  // missing at the loop count.
  EXPECT_FALSE(Contiene(r, "hook missing")) << r;
  EXPECT_FALSE(Contiene(r, "hooks missing before: 0")) << "the walk sees the stand-ins before start-up";
  EXPECT_FALSE(Contiene(r, "LurmaPlugIn_PNG file not loaded")) << r;
}

TEST_F(Arranque, TheFirstRunShowsTheLanguageChooserOnceAndItsCancelKeepsLanguage0) {
  Copia_Programa(programa);
  // An empty gps.ini is enough to move the settings from memory to the file. Without it the second
  // run could not know that the chooser had been shown.
  std::ofstream(fs::path(programa) / "gps.ini") << "";
  const std::string primera = Corre();
  EXPECT_TRUE(En_Orden(primera, {"dialog 187", "exit 0", "num_idioma 0"})) << primera;
  const std::string segunda = Corre();
  EXPECT_FALSE(Contiene(segunda, "dialog 187")) << segunda;
  EXPECT_TRUE(Contiene(segunda, "num_idioma 0")) << segunda;
}

TEST_F(Arranque, WithoutThePngPlugInTheMessageShowsAndStartUpGoesOn) {
  Copia_Programa(programa, "LurmaPlugIn_PNG.so");
  const std::string r = Corre();
  // The order shows that the message comes during the second stage and does not stop it: the main
  // window still gets its queued message.
  EXPECT_TRUE(En_Orden(r, {"log Inicializa2-1", "Error: LurmaPlugIn_PNG file not loaded", "queued 6030: 1", "exit 0"}))
      << r;
}

TEST_F(Arranque, AMissingLanguageFileOrDatumTableEndsWithTheLoadersTextAndExitCode0) {
  for (const char* falta : {"idioma.def", "datumsb.dat"}) {
    // Copia_Programa skips the named file but does not delete an old copy. Without this wipe,
    // datumsb.dat from the first round would still be there in the second.
    fs::remove_all(programa);
    fs::create_directories(programa);
    Copia_Programa(programa, falta);
    const std::string r = Corre();
    // The notes put a dialog's title in brackets, so "[LurmaGPS]" stands for the box with the
    // loader's text.
    EXPECT_TRUE(En_Orden(r, {"log Inicializa1-1", "[LurmaGPS]", "exit 0"})) << falta << "\n" << r;
    EXPECT_FALSE(Contiene(r, "Inicializa2_hWnd-1")) << r;
    EXPECT_FALSE(Contiene(r, "queued 6030")) << r;
  }
}

TEST_F(Arranque, WithoutTheResourceTableStageOneFailsWithItsTextInThePlainBox) {
  Copia_Programa(programa);
  // The program folder is complete here; the failure comes only from the Falla_Recursos option
  // that this argument sets.
  const std::string r = Corre(true);
  EXPECT_TRUE(En_Orden(r, {"log Inicializa1-1", "[LurmaGPS] Error loading LurmaResources.dll", "exit 0"})) << r;
  EXPECT_FALSE(Contiene(r, "dialog 103")) << "no splash without the resources";
}
