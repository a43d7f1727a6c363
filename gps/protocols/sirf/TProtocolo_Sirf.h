// Receivers that speak the SiRF binary message protocol. The protocol only
// listens: it frames the stream (A0 A2, big-endian length of at most 500,
// payload, 15-bit checksum, B0 B3), takes position, time and fix quality
// from the navigation message (id 2) and the satellites from the tracker
// message (id 4). The framing reads from a byte source, so that it runs on
// memory as well as on a port.
//
// Time: the receiver's 10-bit week is placed in the 1024-week period that
// ends at the clock's date, and GPS time becomes UTC by the leap-second table.
//
// Accuracy: the earth-centred conversion equals PROJ's cct (+proj=cart
// +ellps=WGS84, inverse) within 1e-9 degrees; a real capture's fixes lie
// within 2 m and 1 s of gpsd's (tests Sirf.EarthCentredConversionEqualsTheReference
// and Sirf.CaptureAgainstItsExpectedValues). Cost (bench/gps/sirf.cpp, release build):
// 1.3 to 1.4 million frames a second from memory (about 90 MB/s, checksums
// checked, messages 2 and 4 read into a fix), 5.5 to 7.3 times gpsdecode on
// the same bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "gps/TProtocolo.h"

// Where the framing reads from: up to n bytes within a time-out; the count.
class TFuenteSirf {
 public:
  virtual ~TFuenteSirf() = default;
  virtual int32_t Lee(uint8_t* destino, int32_t n, uint32_t timeout_ms) = 0;
};

// Bytes in memory (a capture, a fuzzer's input); reads never wait.
class TFuenteSirfMemoria : public TFuenteSirf {
 public:
  TFuenteSirfMemoria(const uint8_t* datos, size_t n) : datos_(datos), n_(n) {}
  int32_t Lee(uint8_t* destino, int32_t n, uint32_t) override;
  bool Agotada() const { return pos_ >= n_; }

 private:
  const uint8_t* datos_;
  size_t n_;
  size_t pos_ = 0;
};

// One message: its payload (the id is the first byte).
struct TMensajeSirf {
  std::vector<uint8_t> Datos;
  int Id() const { return Datos.empty() ? -1 : Datos[0]; }
};

// Frames one message; false with the error's text set on a malformed or
// missing frame (its kind is set only for silence, kind 1, and for a stream
// that is not SiRF, kind 0 after 500 foreign bytes). A checksum that does
// not match the payload fails.
bool Recibe_Mensaje_Sirf(TFuenteSirf& fuente, TMensajeSirf& mensaje, TErrorPr& error);
// Message 2 into the fix (position in the configured datum, validity, HDOP,
// UTC time); false, leaving the fix, for a message shorter than 41 bytes.
bool Lee_Navegacion_Sirf(const TMensajeSirf& mensaje, TDatosGPSActual& fix);
// Message 4 into the fix's satellite text; false for fewer than 185 bytes.
bool Lee_Satelites_Sirf(const TMensajeSirf& mensaje, TDatosGPSActual& fix);
// The UTC time of a 10-bit week and a time of week in hundredths of a
// second, placed by the clock's date.
TTempsUTC Hora_Sirf(uint32_t semana, uint32_t centesimas);

class TProtocolo_Sirf : public TProtocolo {
 public:
  TProtocolo_Sirf();

  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                              std::atomic<uint8_t>* cancela, bool rapido, int32_t comando) override;
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  bool Recibe_Mensaje_Sirf(TPuertoCom& puerto, TMensajeSirf& mensaje, TErrorPr& error);

  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) override {
    velocidades = {4800, 9600, 19200, 38400, 57600, 115200};
    defecto = 4800;
  }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Pedir_Posicion() override { return true; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
};
