// The satellite status of the satellite panel: the satellites, fix summary
// and dilutions taken from the satellite texts of a fix (GSV series and a GSA
// of any talker, or the "$JVQSIRFGSV" text of binary protocols), and their
// drawing: status text, signal bars and sky plot. Used on the interface
// thread only.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "graphics/TDibIG.h"
#include "graphics/values/TRectIG.h"

class IDC;

// Constellations, as numbered by the system identifier of NMEA 4.10 GSA
// and GSV sentences.
enum : uint8_t {
  Constelacion_GPS = 1,
  Constelacion_GLONASS = 2,
  Constelacion_Galileo = 3,
  Constelacion_BeiDou = 4,
  Constelacion_QZSS = 5,
};

class TInfoSatelite {
 public:
  // PRN and elevation, azimuth, SNR texts; the signal is twice the SNR,
  // at most 100.
  void Asigna(const char* prn, const char* elevacion, const char* azimut, const char* snr);

  int32_t PRN = 0;
  // The constellation (Constelacion_* below): with the PRN, the satellite's
  // key, since the systems number their satellites each from 1.
  uint8_t Sistema = 0;
  uint8_t Reservado[15] = {};
  double Elevacion = 0;  // degrees above the horizon
  double Azimut = 0;     // degrees clockwise from north
  double Senyal = 0;     // percent, 0-100
  uint8_t Usado = 0;
};

class TEstadoSatelites {
 public:
  TEstadoSatelites() = default;
  TEstadoSatelites(const TEstadoSatelites&) = delete;
  TEstadoSatelites& operator=(const TEstadoSatelites&) = delete;

  // Rebuilds the list from the satellite sentences and the status sentence
  // of a fix, concatenated. Never fails: short sentences leave the list shorter.
  // Satellites are keyed by constellation and PRN (a GPS 21 and a BeiDou 21
  // are two); every GSA marks the satellites it uses, the first gives the
  // fix summary.
  void Actualiza(const DString& texto, bool fix, bool recibiendo, float hdop);
  // The panel in a rectangle of the device.
  void Pinta(IDC& dc, const TRectIG& rect);

  // The status text: text 60 of "MovingMap" when not receiving, 61 without
  // fix, 62 and " 3D" / " 2D" with one; then "\r\nPDOP=" and the PDOP.
  DString Texto_Estado() const;
  // The parts of the panel, each in its own rectangle.
  void Pinta_Texto_Estado(IDC& dc, const TRectIG& rect);
  void Pinta_Barras(IDC& dc, const TRectIG& rect);
  void Pinta_Cielo(IDC& dc, const TRectIG& rect);
  // The centre and radius of the sky plot in a rectangle.
  static void Geometria_Cielo(const TRectIG& rect, int& cx, int& cy, int& radio);
  // The listed satellite of a constellation and PRN, or null.
  TInfoSatelite* Busca(uint8_t sistema, int32_t prn);

  TDibIG Fondo;  // the sky plot's background picture
  uint8_t Fallo_Fondo = 0;
  VectorP<TInfoSatelite> Satelites{12, 12, true};
  uint8_t Recibiendo = 0;
  uint8_t Fix = 0;
  uint8_t Tres_D = 0;
  uint8_t Cuarto = 0;  // not read
  double PDOP = 0;
  double HDOP = 0;
  double VDOP = 0;
};

// The program's satellite status.
extern TEstadoSatelites Estado_Satelites;
