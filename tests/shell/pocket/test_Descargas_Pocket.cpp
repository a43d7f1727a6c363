// Downloads from the receiver through the transfer dialog, on a protocol of
// the catalogue that hands over scripted waypoints, tracks and routes or
// fails: names of downloaded waypoint files, the active file kept whole
// by a failed download, the save question before one, the moving map
// paused and restarted around a transfer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/red/TErrorPr.h"
#include "elements/TBalizas.h"
#include "entorno_comandos.h"
#include "gps/TListaProtocolos.h"
#include "gps/TProtocolo.h"
#include "tracks/TRuta.h"

namespace {

// What the next transfer hands over, and whether it fails after that.
struct Entrega {
  int balizas = 0;
  int rutas = 0;
  bool falla = false;
};
// One static object shared by all instances of the protocol, so a test can script a transfer
// without holding the object that carries it out.
Entrega& Siguiente() {
  static Entrega e;
  return e;
}

class ProtocoloDescargas : public TProtocolo {
 public:
  // The name is the key that ties things together: SetUp looks it up in the catalogue and writes
  // it into the port profile.
  ProtocoloDescargas() : TProtocolo("PruebaDescargas", "PDE") {}
  // Connecting succeeds without touching the port, so a scripted failure can come only from the
  // download itself.
  bool ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, std::atomic<uint8_t>*, int32_t, bool, TErrorPr&) override {
    modelo = "Model D";
    return true;
  }
  void Descarga_Balizas(TEventoGPS*, TBalizas& balizas, TPuertoCom&, std::atomic<uint8_t>*) override {
    for (int i = 0; i < Siguiente().balizas; ++i) {
      auto* b = new TBaliza(&balizas);
      b->Nombre_Baliza = ("GPS" + std::to_string(i)).c_str();
      b->Posicion_Baliza = TPuntoCoord(5.0 + i * 0.01, 45.0);
      balizas.Anyade(b);
    }
    // Raised after the loop, so the receiving list is already filled when the error arrives. That
    // is the hard case for a caller that must not keep half a download.
    if (Siguiente().falla) Lanza_TErrorPr(TErrorPr::kComunicacion, "cable out", "PruebaDescargas");
  }
  void Descarga_Rutas(TEventoGPS*, TVecRutas& rutas, TPuertoCom&, std::atomic<uint8_t>*) override {
    // The routes are empty; the tests look only at their number, parent and modified mark.
    for (int i = 0; i < Siguiente().rutas; ++i) rutas.Anyade(new TRuta(&rutas));
    if (Siguiente().falla) Lanza_TErrorPr(TErrorPr::kComunicacion, "cable out", "PruebaDescargas");
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Usa_Puerto_Serie() override { return false; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
  bool Puede_Descargar_Balizas() override { return true; }
  bool Puede_Descargar_Rutas() override { return true; }
  bool Requiere_Login() override { return false; }
};

// The catalogue entry takes both a ready object and this function for making further ones.
TProtocolo* Crea_Descargas() { return new ProtocoloDescargas(); }

class DescargasPocket : public EntornoComandos {
 protected:
  void SetUp() override {
    EntornoComandos::SetUp();
    // The static outlives a test, so without this reset the counts and the failure of one test
    // would leak into the next.
    Siguiente() = Entrega();
    Lista_Protocolos.Crea_Lista_Protocolos();
    // Added only when missing, so the catalogue does not end up with two entries of the same name.
    if (!Lista_Protocolos.Existe_Protocolo("PruebaDescargas"))
      Lista_Protocolos.Anyade_Entrada(Crea_Descargas(), Crea_Descargas);
    TConfigPuerto p(&config);
    p.Puerto = 5;
    p.Nombre_Protocolo = "PruebaDescargas";
    // Being the only profile, it is the one the transfer commands work with.
    config.Puertos.Pon_Puerto_Unico(p);
    // Borrowed from the document, and fetched again for each test.
    activas = doc.Retorna_Balizas_Activas();
  }
  // The active file as names.
  std::vector<std::string> Nombres() const {
    std::vector<std::string> n;
    for (int i = 0; i < activas->Numero(); ++i) n.emplace_back(activas->Baliza(i)->Nombre_Baliza.Cadena());
    return n;
  }
  // Fills the active file and gives it a path. All waypoints share one position because only their
  // names are checked.
  void Pon_Balizas(std::initializer_list<const char*> nombres, bool modificado) {
    for (const char* n : nombres) {
      auto* b = new TBaliza(activas);
      b->Nombre_Baliza = n;
      b->Posicion_Baliza = TPuntoCoord(5.0, 45.0);
      activas->Anyade(b);
    }
    activas->Ruta = "\\data\\mine.wpt";
    // Without this the added waypoints count as unsaved and the download command would ask first.
    if (!modificado) activas->Borra_Modificado();
  }
  TBalizas* activas = nullptr;
};

TEST_F(DescargasPocket, EachWaypointDownloadNamesTheFileWithTheNextNumber) {
  Siguiente().balizas = 3;
  Ejecuta(1002);
  EXPECT_EQ(transferencias, 1);
  EXPECT_EQ(Nombres(), (std::vector<std::string>{"GPS0", "GPS1", "GPS2"}));
  // The last number counts the downloads: 1 here and 2 after the second, in step with
  // Descargas_Balizas.
  EXPECT_STREQ(activas->Ruta.Cadena(), "Balizas:11 1");
  EXPECT_TRUE(activas->Flags & FLAG_ELEM_NUEVO);
  EXPECT_EQ(activas->Baliza(0)->Padre, activas);
  // The file is new and unsaved: the second download asks first.
  Siguiente().balizas = 1;
  // Answers the save question with No, so the download goes ahead and replaces the three waypoints
  // with one.
  contestaciones = {plat::kIdNo};
  Ejecuta(1002);
  EXPECT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(Nombres(), std::vector<std::string>{"GPS0"});
  EXPECT_STREQ(activas->Ruta.Cadena(), "Balizas:11 2");
  EXPECT_EQ(visor->Descargas_Balizas, 2);
}

// The protocol delivers two waypoints and then fails. One transfer was run, yet the names, path,
// new flag and download counter must all be as before, so the delivered waypoints may not reach
// the active file.
TEST_F(DescargasPocket, AFailedWaypointDownloadKeepsTheFileAsItWas) {
  Pon_Balizas({"home", "peak"}, false);
  Siguiente().balizas = 2;
  Siguiente().falla = true;
  Ejecuta(1002);
  EXPECT_EQ(transferencias, 1);
  EXPECT_EQ(Nombres(), (std::vector<std::string>{"home", "peak"}));
  EXPECT_STREQ(activas->Ruta.Cadena(), "\\data\\mine.wpt");
  EXPECT_FALSE(activas->Flags & FLAG_ELEM_NUEVO);
  EXPECT_EQ(visor->Descargas_Balizas, 0);
  EXPECT_TRUE(preguntas.empty());  // nothing unsaved: no question
}

TEST_F(DescargasPocket, UnsavedWaypointsAreOfferedForSavingBeforeTheDownload) {
  Pon_Balizas({"home"}, true);
  // Cancel has to stop the command before the transfer dialog opens, hence no transfer is counted
  // below.
  contestaciones = {plat::kIdCancel};
  Siguiente().balizas = 2;
  Ejecuta(1002);
  EXPECT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(transferencias, 0);
  EXPECT_EQ(Nombres(), std::vector<std::string>{"home"});
  // Not saving them lets the download replace them.
  contestaciones = {plat::kIdNo};
  Ejecuta(1002);
  // Still one: the cancelled command added nothing, and this is the first transfer to run.
  EXPECT_EQ(transferencias, 1);
  EXPECT_EQ(Nombres(), (std::vector<std::string>{"GPS0", "GPS1"}));
}

// Two routes are handed over before the error, and none may show up in the document. The second
// run delivers the same two without failing.
TEST_F(DescargasPocket, DownloadedRoutesJoinTheDocumentOnlyOnSuccess) {
  Siguiente().rutas = 2;
  Siguiente().falla = true;
  Ejecuta(1003);
  EXPECT_EQ(doc.Rutas.Rutas.Numero(), 0);
  Siguiente().falla = false;
  Ejecuta(1003);
  ASSERT_EQ(doc.Rutas.Rutas.Numero(), 2);
  // Whatever container the protocol filled, a route kept by the document must have the document's
  // list as its parent, and it counts as modified because no file holds it yet.
  EXPECT_EQ(doc.Rutas.Rutas.Puntero(0)->Padre, &doc.Rutas);
  EXPECT_TRUE(doc.Rutas.Rutas.Puntero(1)->Modificado());
}

TEST_F(DescargasPocket, TheMovingMapIsPausedForATransferAndRestarted) {
  visor->Inicia_Moving_Map();
  ASSERT_TRUE(doc.Flota.Canal_Activo(0));
  // Starts true so that the check below fails if the transfer view is never created.
  bool durante = true;
  // The function that creates the transfer view runs in the middle of the command, which makes it
  // the place to see whether channel 0 is stopped. It counts the transfer itself.
  Pon_Vista_Transferencia([&] {
    ++transferencias;
    durante = doc.Flota.Canal_Activo(0);
    return std::make_unique<TVistaTransferenciaHeadless>();
  });
  // The scripted protocol overrides no track download, so nothing is delivered and the target
  // stays empty.
  Ejecuta(1001);
  EXPECT_EQ(transferencias, 1);
  EXPECT_FALSE(durante);
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  // The empty download target does not stay in the document.
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  EXPECT_EQ(visor->Vuelos_Descargados.Numero(), 0);
}

}  // namespace
