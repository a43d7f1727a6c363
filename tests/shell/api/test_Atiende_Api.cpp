// The request dispatcher over the test host: the byte table of requests and
// replies through the version-4 queues, and what each request does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "anfitrion_prueba.h"
#include "base/registro_memoria.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "platform/dialogs/ui.h"

namespace {

class AtiendeApiTest : public EntornoPeticiones {
 protected:
  void SetUp() override {
    EntornoPeticiones::SetUp();
    Abre_Cliente(1);
    plat::headless_ui().clear();
  }
  int Balizas() { return doc.Retorna_Balizas_Activas()->Numero(); }
  TRegistroMemoria registro;
};

TEST_F(AtiendeApiTest, ByteTableOfRequestsAndReplies) {
  // Three moving objects: the own one and two of channel 1.
  doc.Flota.Nuevo_Punto_Canal(1, Fix_En(0, 0, 0));
  TDatosGPSActual b = Fix_En(1000, 0, 0);
  b.Nombre = "b";
  doc.Flota.Nuevo_Punto_Canal(1, b);
  ASSERT_EQ(doc.Flota.Numero_Moviles(), 3);
  anfitrion.fallan = {706};
  anfitrion.desconocidos = {12345};
  const struct Caso {
    const char* peticion;
    const char* respuesta;
  } casos[] = {
      {"F|0", "G|hello world!"},
      {"F|0,ignored", "G|hello world!"},
      {"F|1", "G|Comanda NO Implementada!"},
      {"F|2", "G|3"},
      {"F|3,7", "G|Error:No existe el movil"},
      {"F|9x", "G|Error: command unknown:9x"},
      {"F|", "G|Error: command unknown:"},
      {"F|44", "G|Error: command unknown:44"},
      {"F|4", "G|0"},
      {"F|6,5.5,45.25,120,WP1,first", "G|ok"},
      {"F|6,1,2", "G|Error:Wrong Parameters"},
      {"F|4", "G|1"},
      {"F|5,0", "G|5.50000000,45.25000000,120.0,WP1,first,Waypoint"},
      {"F|5,1", "G|Error:Out of Range"},
      {"F|7,nobody", "G|ok"},
      {"F|7,WP1", "G|ok"},
      {"F|4", "G|0"},
      {"M|WP2,second,6,46,300", "A|"},
      {"M|too,few", "A|"},  // not carried out, still acknowledged
      {"F|4", "G|1"},
      {"P|WP2,6.5,46.5,310", "A|"},
      {"F|5,0", "G|6.50000000,46.50000000,310.0,WP2,second,Waypoint"},
      {"N|WP2", "A|"},
      {"N|WP2", "A|"},
      {"F|4", "G|0"},
      {"S|", "A|"},
      {"V|x", "A|"},
      {"W|", "A|"},
      {"E|$GPGGA,1", "A|"},
      {"I|201", "A|"},
      {"I|706", "B|31"},  // the command reports that it did not work
      {"I|abc", "B|1"},
      {"I|12345", "B|1"},  // no command has the number
      {"D|\\maps\\a.imp", "A|"},
      {"H|", "<none>"},
      {"X|1", "<none>"},
      {"Y|", "<none>"},
      {"Q|", "<none>"},
      {"MM|a", "<none>"},
      {"m|a", "<none>"},
      {"F0", "<none>"},  // no "|": not a request
  };
  for (const Caso& c : casos) EXPECT_EQ(Peticion(c.peticion), c.respuesta) << c.peticion;
  EXPECT_EQ(anfitrion.comandos, (std::vector<int>{201, 706, 12345}));
  EXPECT_EQ(anfitrion.sentencias, std::vector<std::string>{"$GPGGA,1"});
  EXPECT_EQ(Recientes(), std::vector<std::string>{"\\maps\\a.imp"});
  EXPECT_EQ(visor->refrescos, 1);
  EXPECT_EQ(anfitrion.destruida, 0);
  EXPECT_TRUE(registro.Contiene("API: unknown request code: Q"));
  EXPECT_TRUE(registro.Contiene("API: unknown request code: MM"));
  EXPECT_TRUE(registro.Contiene("API: Error in TX format"));
  EXPECT_TRUE(registro.Contiene("API: bad command number: abc"));
  EXPECT_TRUE(registro.Contiene("API: unknown command number: 12345"));
}

TEST_F(AtiendeApiTest, SentencesOnlyWhileLetIn) {
  visor->Acepta_Sentencias = false;
  EXPECT_EQ(Peticion("E|$GPRMC,x"), "B|13");
  EXPECT_TRUE(anfitrion.sentencias.empty());
  // Kind 2 lets them in; it reads no request.
  Pide("F|0");
  Atiende_Api(*visor, anfitrion, 2, 4, transporte);
  EXPECT_TRUE(visor->Acepta_Sentencias);
  EXPECT_EQ(Respuesta(), "<none>");
  Atiende_Api(*visor, anfitrion, 7, 4, transporte);  // other kinds: nothing
  EXPECT_EQ(Respuesta(), "<none>");
  Atiende_Api(*visor, anfitrion, 15, 4, transporte);
  EXPECT_EQ(Respuesta(), "G|hello world!");
  EXPECT_EQ(Peticion("E|$GPRMC,x"), "A|");
  EXPECT_EQ(anfitrion.sentencias, std::vector<std::string>{"$GPRMC,x"});
}

TEST_F(AtiendeApiTest, ProgramsAndLibrariesAreNeverOpened) {
  // A program that would leave a mark if it were started.
  const std::string marca = api.carpeta.en("started");
  api.carpeta.escribe("run.exe", "#!/bin/sh\ntouch '" + marca + "'\n");
  ASSERT_EQ(chmod(api.carpeta.en("run.exe").c_str(), 0700), 0);
  const std::string programa = api.carpeta.en("run.exe");
  const std::string rutas[] = {programa,
                               "\"" + programa + "\" arguments",
                               "\"\" " + programa,
                               programa + " ",
                               programa + ".",
                               programa + "\r",
                               api.carpeta.sistema("run.exe"),
                               "C:\\Windows\\CMD.EXE",
                               "lib.dll",
                               "\"lib.DLL\" Function text",
                               "/tmp/a.so",
                               "x.Exe"};
  for (const std::string& r : rutas) EXPECT_EQ(Peticion("D|" + r), "A|") << r;
  EXPECT_TRUE(Recientes().empty());
  EXPECT_EQ(visor->refrescos, 0);
  EXPECT_TRUE(registro.Contiene("API: program or library not opened: " + programa));
  // Names that only look alike are data files: handed to the open operation.
  const char* datos[] = {"exe.imp", "x.exe.trk", "sodium.trk"};
  for (const char* r : datos) EXPECT_EQ(Peticion(std::string("D|") + r), "A|") << r;
  EXPECT_EQ(Recientes().size(), 3u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(api.carpeta.existe("started"));
}

TEST(EsEjecutable, ProgramsLibrariesAndTheirDisguises) {
  const struct {
    const char* ruta;
    bool ejecutable;
  } casos[] = {{"a.exe", true},       {"A.EXE", true},          {"a.dll", true},       {"a.so", true},
               {"a.exe  ", true},     {"a.exe..", true},        {"a.exe\r\n", true},   {"\"a.exe\" x", true},
               {"\"\" a.exe", true},   {"\"a b.dll\" F t", true}, {"d/e/a.exe", true},   {"d\\a.exe", true},
               {"a.gpx", false},      {"a.exe.gpx", false},     {"exe", false},        {"a.exe\\b.trk", false},
               {"\"a.gpx\" x.txt", false}, {"", false},            {"a.exes", false},     {"so.imp", false}};
  for (const auto& c : casos) EXPECT_EQ(Es_Ejecutable(DString(c.ruta)), c.ejecutable) << c.ruta;
}

TEST_F(AtiendeApiTest, MessageBoxRequestIsAcknowledgedWithoutTheAnswer) {
  EXPECT_EQ(Peticion("T|x|Hello there|Caption|64|0"), "A|");
  const auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].text, u"Hello there");
}

// The answer says whether the program goes: it waits for closing's
// questions, and a cancelled close is refused rather than acknowledged.
TEST_F(AtiendeApiTest, QuitAnswersWhetherClosingAgreedAndEndsOnlyThen) {
  const struct {
    bool acepta;
    const char* respuesta;
    int destruida;
  } casos[] = {{false, "B|31", 0}, {true, "A|", 1}};
  for (const auto& c : casos) {
    visor->acepta_cierre = c.acepta;
    anfitrion.destruida = 0;
    Pide("R|");
    Atiende_Api(*visor, anfitrion, 15, 4, transporte);
    // Nothing was in the reply queue while closing asked.
    EXPECT_EQ(visor->respuestas_al_cerrar, 0) << c.acepta;
    EXPECT_EQ(Respuesta(), c.respuesta);
    EXPECT_EQ(anfitrion.destruida, c.destruida) << c.acepta;
  }
  EXPECT_EQ(visor->cierres, 2);
}

// A close asked for while another one waits for the user is refused.
TEST_F(AtiendeApiTest, AQuitDuringClosingIsRefused) {
  visor->Cerrando = true;
  Pide("R|");
  Atiende_Api(*visor, anfitrion, 15, 4, transporte);
  EXPECT_EQ(Respuesta(), "B|31");
  EXPECT_EQ(anfitrion.destruida, 0);
  visor->Cerrando = false;
}

TEST_F(AtiendeApiTest, NothingReadNothingDone) {
  Atiende_Api(*visor, anfitrion, 15, 4, transporte);
  EXPECT_EQ(Respuesta(), "<none>");
  EXPECT_TRUE(registro.Contiene("Err ReadMsgQueue 110"));
  // A version that does not fit the interface's int is ignored.
  Pide("F|0");
  Atiende_Api(*visor, anfitrion, 15, static_cast<intptr_t>(1) << 40, transporte);
  EXPECT_EQ(Respuesta(), "<none>");
}

}  // namespace
