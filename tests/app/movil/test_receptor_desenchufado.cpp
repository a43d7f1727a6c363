// A receiver unplugged while the moving map records, through the real-time
// reader, the fleet and the document: a pseudo-terminal at a path the port
// is configured with, sending one cycle a second as a real receiver does,
// closed in mid-stream and recreated at the same path. The recorded track
// stays one track and one file with the points of before and after, both
// when the receiver is back within the reader's reopen window and when the
// reading ended and the user started the moving map again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/lector_guion.h"
#include "app/movil/TThreadTiempoReal.h"
#include "devemu.h"
#include "gps/TListaProtocolos.h"
#include "platform/carpeta_temporal.h"
#include "platform/comms/serial.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kPuerto = 34;

class ReceptorDesenchufado : public EntornoLector {
 protected:
  void SetUp() override {
    EntornoLector::SetUp();
    if (Lista_Protocolos.Numero() == 0) Lista_Protocolos.Crea_Lista_Protocolos();
    previo = Pon_Creador_Lector(nullptr);
    Instala_Lector_Tiempo_Real();
    Perfil("NMEA", kPuerto, 4800);
    // A catalogue left with other entries by an earlier test is not built
    // and has no NMEA: the reader would wait for fixes that never come.
    ASSERT_TRUE(Lista_Protocolos.Existe_Protocolo("NMEA")) << Lista_Protocolos.Numero() << " entries";
  }
  void TearDown() override {
    doc.Flota.Para_Canal(-1);
    receptor.reset();
    pty.reset();
    plat::set_serial_device_path(kPuerto, "");
    Pon_Creador_Lector(previo);
    EntornoLector::TearDown();
  }
  // The receiver plugged in: a new pseudo-terminal behind the port's path.
  void Enchufa() {
    pty = std::make_unique<devemu::PseudoTerminal>(kPuerto);
    ASSERT_TRUE(pty->ok());
    ::unlink(ruta.c_str());
    ASSERT_EQ(::symlink(pty->slave_path().c_str(), ruta.c_str()), 0);
    plat::set_serial_device_path(kPuerto, ruta);
    receptor = std::make_unique<devemu::PacedNmeaReceiver>(*pty, 45.0, 5.0, 4.0, desde);
  }
  // Unplugged: its terminal closed and its path gone.
  void Desenchufa() {
    receptor.reset();
    pty.reset();
    ::unlink(ruta.c_str());
    plat::set_serial_device_path(kPuerto, ruta);
  }
  // Waits until the newest fix has a position of at least `hora` (Unix
  // seconds); false after `segundos`.
  bool Fix_Desde(int64_t hora, int segundos = 20) {
    for (int i = 0; i < segundos * 20; ++i) {
      const TDatosGPSActual f = doc.Flota.Dato_Actual();
      if (f.Posicion_Valida && f.Tiempo.Segundos_Desde_1970() >= hora) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static int64_t Ahora() { return static_cast<int64_t>(std::time(nullptr)); }

  // The reopen waits seconds of the real clock.
  plat::ScopedClock reloj_real{plat::system_clock()};
  TCreaLector previo = nullptr;
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("ttyUSB0");
  const int64_t desde = Ahora();
  std::unique_ptr<devemu::PseudoTerminal> pty;
  std::unique_ptr<devemu::PacedNmeaReceiver> receptor;
  NotificadorCola notificador;
};

// The recording tracks of the document.
std::vector<TVolGPS*> Tracks(DocumentoPrueba& doc) {
  std::vector<TVolGPS*> r;
  for (int i = 0; i < doc.Vuelos.Tracks.Numero(); ++i)
    if (auto* t = dynamic_cast<TVolGPS*>(doc.Vuelos.Tracks.Puntero(i))) r.push_back(t);
  return r;
}

TEST_F(ReceptorDesenchufado, TheRecordedTrackStaysOneFile) {
  Enchufa();
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  ASSERT_TRUE(Fix_Desde(desde + 4)) << Copia_Error_Tiempo_Real().Texto.Cadena();
  const int64_t antes = doc.Flota.Dato_Actual().Tiempo.Segundos_Desde_1970();

  // Unplugged for a second: back within the reopen window, fixes resume
  // on the same reading.
  Desenchufa();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Enchufa();
  const int64_t vuelta = Ahora();
  ASSERT_TRUE(Fix_Desde(vuelta + 7)) << Copia_Error_Tiempo_Real().Texto.Cadena();
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  EXPECT_EQ(notificador.Cuenta(1), 0);

  // Unplugged for good: the reading ends with the port's notice, and the
  // interface stops the channel.
  Desenchufa();
  for (int i = 0; i < 300 && notificador.Cuenta(1) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(notificador.Cuenta(1), 1);
  EXPECT_EQ(std::string(Copia_Error_Tiempo_Real().Texto.Cadena()), "The GPS receiver on " + ruta + " was disconnected");
  doc.Flota.Para_Canal(0);

  // Plugged in again, the user starts the moving map again.
  Enchufa();
  const int64_t otra_vez = Ahora();
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  ASSERT_TRUE(Fix_Desde(otra_vez + 4)) << Copia_Error_Tiempo_Real().Texto.Cadena();
  doc.Flota.Para_Canal(0);

  // One track, recorded by the own object, holding points of the three
  // stretches in time order.
  const std::vector<TVolGPS*> tracks = Tracks(doc);
  ASSERT_EQ(tracks.size(), 1u);
  TVolGPS* track = tracks[0];
  ASSERT_EQ(doc.Flota.Movil_Propio()->Track(), track);
  int64_t anterior = 0;
  int primero = 0, segundo = 0, tercero = 0;
  for (int i = 0; i < track->Puntos.Numero(); ++i) {
    const int64_t t = track->Puntos[i].Hora.Segundos_Desde_1970();
    EXPECT_GT(t, anterior) << i;
    anterior = t;
    primero += t <= antes;
    segundo += t >= vuelta && t < otra_vez;
    tercero += t >= otra_vez;
    EXPECT_NEAR(track->Puntos[i].Posicion.y, receptor->latitude_at(t), 1e-6) << i;
  }
  EXPECT_GE(primero, 2);
  EXPECT_GE(segundo, 2);
  EXPECT_GE(tercero, 2);

  // One file in the recording folder, and saved whole it reads back whole.
  DString error;
  std::printf("track %s, %d points\n", track->Ruta.Cadena(), track->Puntos.Numero());
  ASSERT_TRUE(track->Guarda_Fichero_IGC(error, 1)) << error.Cadena();
  std::vector<std::string> ficheros;
  for (const auto& e : std::filesystem::directory_iterator(entorno.documentos.ruta()))
    if (e.is_regular_file()) ficheros.push_back(e.path().filename().string());
  ASSERT_EQ(ficheros.size(), 1u) << ficheros[0] << " " << ficheros[1];
  TVolGPS leido;
  ASSERT_TRUE(leido.Lee(track->Ruta, error, nullptr)) << error.Cadena();
  ASSERT_EQ(leido.Puntos.Numero(), track->Puntos.Numero());
  for (int i = 0; i < leido.Puntos.Numero(); ++i)
    EXPECT_EQ(leido.Puntos[i].Hora.Segundos_Desde_1970(), track->Puntos[i].Hora.Segundos_Desde_1970()) << i;
}

}  // namespace
