// The base of the protocols that talk in lines of text over a serial port:
// waits for a device's first bytes, reads NMEA sentences with time-outs and
// turns a receiver's sentence stream into fixes.
//
// Cost (bench/gps/terminal.cpp, release build, on a busy 8-core machine): a
// capture played at full speed through a pseudo-terminal is read into fixes
// at 16 to 35 MB/s (about 24 ms of CPU a megabyte, no fix lost), 0.2 to 0.5
// of a bare read() loop of the same bytes (100 to 160 MB/s).
#pragma once
#include <cstdint>

#include "gps/TProtocolo.h"

class TProtocolo_Terminal : public TProtocolo {
 public:
  TProtocolo_Terminal(const char* nombre, char inicio, int32_t timeout_lectura, const char* codigo);

  // Waits for the first bytes (uploads and command 15 need none).
  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  bool Descarga_Balizas_Con_Tracks() override { return false; }

  // One line: the receive text, and when it holds no end character one read
  // (up to `max_vacias` empty reads of the read time-out, `max_bytes` a
  // read; a short read is followed at once by another). The line is cut
  // before the end character and what follows it is kept for the next call;
  // without an end character the line is everything that came. Its length,
  // or -1 when nothing came. Nothing at all with `lanza` throws kind 1; a
  // failed system read throws the port's TXErrorRScom.
  int32_t Lee_Linea(TPuertoCom& puerto, DString& linea, bool lanza, int32_t max_vacias, int32_t max_bytes = 1000);
  // A line holding "$": with `reintenta` a second line is read when the
  // first holds none. Logged with Com/Comm_Register_All.
  int32_t Lee_Linea_NMEA(TPuertoCom& puerto, DString& linea, bool reintenta, bool lanza, int32_t max_vacias);
  // One sentence up to the end character within the NMEA time-out (time on
  // the clock, Com/Comm_NNEA_Timeout, default 2000 ms): its length - 1, or -1
  // with the error filled. The sentence starts at the last "$" before its
  // line end; complete lines without "$" are noise and skipped; NUL bytes
  // are dropped as they arrive. `estres` is the read's cost.
  int32_t Lee_Mensaje(TPuertoCom& puerto, DString& sentencia, bool espera, int32_t& estres, TErrorPr& error);
  // Applies one sentence to the fix; true when a fix update is complete.
  bool Interpreta_Mensaje(const DString& texto, TDatosGPSActual& fix, int32_t& extranyos, DString& tipo_anterior,
                          const TConfigPuerto& perfil, TErrorPr& error);

  uint8_t Acepta_GLL = 1;
  uint8_t Acepta_WPL = 0;
  double Profundidad = -1.0;
  char Caracter_Fin = '\n';
  int32_t Timeout_Lectura;
  char Caracter_Inicio;
  int32_t Lineas_Leidas = 0;
  int32_t Lineas_Completas = 0;

 private:
  // The sentence being read by Pregunta_Datos_Actual, kept between calls.
  DString sentencia_;
};
