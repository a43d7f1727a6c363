// The sentences that carry track points: golden lines of the writer read
// back by its reader, the fields of each reader and their errors.
#include <gtest/gtest.h>

#include <string>

#include "base/red/TErrorPr.h"
#include "gps/TMensajeNMEA.h"
#include "tracks/TPuntVol.h"

namespace {

std::string S(const DString& t) { return t.Cadena(); }

const double kLat = 48.1173, kLon = -(11 + 31.0 / 60);

TMensajeNMEA* Separada(TMensajeNMEA& m, const std::string& texto) {
  TErrorPr error;
  EXPECT_TRUE(m.Separa(texto.c_str(), error)) << texto;
  return &m;
}

void Hora(const TPuntVol& p, int anyo, int mes, int dia, int h, int mi, float s) {
  EXPECT_EQ(p.Hora.anyo, anyo);
  EXPECT_EQ(p.Hora.mes, mes);
  EXPECT_EQ(p.Hora.dia, dia);
  EXPECT_EQ(p.Hora.hora, h);
  EXPECT_EQ(p.Hora.minuto, mi);
  EXPECT_EQ(p.Hora.segundos, s);
}

TEST(PuntosNMEA, PMGNTRKEscritaYLeida) {
  struct Caso {
    double lat, lon;
    float altitud;
    TTemps hora;
    const char* linea;
    float altitud_leida;
  };
  const Caso casos[] = {
      {kLat, kLon, 545.6f, TTemps(2020, 3, 18, 13, 28, 20),
       "$PMGNTRK,4807.038,N,01131.000,W,545,M,132820.00,A,,180320*66\r\n", 545},
      // No altitude: the point's unknown mark goes and comes back.
      {-33.99991666, 151.21001666, -9999, TTemps(2099, 1, 1, 0, 0, 1),
       "$PMGNTRK,3359.995,S,15112.601,E,-9000,M,000001.00,A,,010199*70\r\n", -9000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    TPuntVol p;
    p.Posicion = TPuntoCoord(c.lon, c.lat, c.altitud);
    p.Hora = c.hora;
    p.Hora.segundos += 0.7f;  // whole seconds are written
    TMensajeNMEA m;
    m.Escribe_PMGNTRK(p);
    DString texto;
    m.Compone(texto);
    EXPECT_EQ(S(texto), c.linea);
    TMensajeNMEA leida;
    Separada(leida, c.linea);
    EXPECT_EQ(leida.Checksum_Valido, 1);
    TPuntVol r;
    leida.Lee_PMGNTRK(r);
    EXPECT_NEAR(r.Posicion.y, c.lat, 0.0005 / 60);
    EXPECT_NEAR(r.Posicion.x, c.lon, 0.0005 / 60);
    EXPECT_EQ(r.Posicion.altitud, c.altitud_leida);
    Hora(r, c.hora.anyo, c.hora.mes, c.hora.dia, c.hora.hora, c.hora.minuto, c.hora.segundos);
  }
}

TEST(PuntosNMEA, PMGNTRKCampos) {
  struct Caso {
    const char* linea;
    float altitud;  // of the position and, when known, of the GPS
    TTemps hora;
    float segundos;
  };
  const TTemps sin_hora(1962, 3, 23, 23, 11, 23);
  const Caso casos[] = {
      // Feet; the receiver's hundredths of a second are kept.
      {"$PMGNTRK,4807.038,N,01131.000,W,1000,F,132820.25,A,T,180320", 304.8f, TTemps(2020, 3, 18, 13, 28, 20), 20.25f},
      // Under a whole metre: no altitude. No date field: the date stays.
      {"$PMGNTRK,4807.038,N,01131.000,W,0.9,M,132820.00,A", -9999, TTemps(1962, 3, 23, 13, 28, 20), 20},
      // A time of fewer than 9 characters and a short date are not read.
      {"$PMGNTRK,4807.038,N,01131.000,W,-45,M,132820,A,,1803", -45, sin_hora, 23},
      // Seven fields: position and altitude only.
      {"$PMGNTRK,4807.038,N,01131.000,W,12,M", 12, sin_hora, 23},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    TMensajeNMEA m;
    TPuntVol p;
    Separada(m, c.linea)->Lee_PMGNTRK(p);
    EXPECT_NEAR(p.Posicion.y, kLat, 1e-12);
    EXPECT_NEAR(p.Posicion.x, kLon, 1e-12);
    EXPECT_NEAR(p.Posicion.altitud, c.altitud, 1e-3);
    EXPECT_NEAR(p.Altitud_GPS, c.altitud == -9999 ? -9000 : c.altitud, 1e-3);
    Hora(p, c.hora.anyo, c.hora.mes, c.hora.dia, c.hora.hora, c.hora.minuto, c.segundos);
  }
}

TEST(PuntosNMEA, WPWPLColumnas) {
  struct Caso {
    const char* campo;
    int numero;
    int unido;
    float altitud;
    int anyo, mes, dia, h, mi, s;
  };
  const Caso casos[] = {
      {"T-0042-A-000545-132820-180320", 42, 1, 545, 2020, 3, 18, 13, 28, 20},
      {"T-0007-B-001234-235959-311299", 7, 0, 1234, 2099, 12, 31, 23, 59, 59},
      // Ten characters: number and mark; the rest of the point is left.
      {"T-9999-A-0", 9999, 1, -9000, 0, 0, 0, 0, 0, 0},
      // The altitude and hour present, the minute cut short.
      {"T-0001-A-000012-13", 1, 1, 12, 0, 0, 0, 13, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    TMensajeNMEA m;
    TPuntVol p;
    p.Posicion.altitud = -9000;
    const std::string linea = std::string("$WPWPL,4807.038,N,01131.000,W,") + c.campo;
    EXPECT_EQ(Separada(m, linea)->Lee_WPWPL(p), c.numero);
    EXPECT_NEAR(p.Posicion.y, kLat, 1e-12);
    EXPECT_EQ(p.Unido, c.unido);
    EXPECT_EQ(p.Posicion.altitud, c.altitud);
    EXPECT_EQ(p.Altitud_GPS, c.altitud);
    Hora(p, c.anyo, c.mes, c.dia, c.h, c.mi, static_cast<float>(c.s));
  }
}

TEST(PuntosNMEA, Errores) {
  enum Lector { kPMGNTRK, kWPWPL };
  struct Caso {
    const char* texto;
    Lector lector;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"$PMGNTRK,4807.038,N,01131.000,W,545", kPMGNTRK, "NMEA-Mag: Error en el mensaje NMEA PMGNTRK"},
      {"$PMGNTRK,4807038,N,01131.000,W,545,M", kPMGNTRK, "NMEA-Mag: Position syntax Error"},
      {"$WPWPL,4807.038,N,01131.000,W", kWPWPL, "NMEA-MLR: Error en el mensaje NMEA WPWPL"},
      {"$WPWPL,4807.038,N,01131,W,T-0042-A-000545", kWPWPL, "NMEA-MLR:Position syntax Error"},
      {"$WPWPL,4807.038,N,01131.000,W,T-0042-A-", kWPWPL,
       "NMEA-MLR:Error en el mensaje WPL: ultima palabra corta"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TMensajeNMEA m;
    Separada(m, c.texto);
    TPuntVol p;
    try {
      if (c.lector == kPMGNTRK)
        m.Lee_PMGNTRK(p);
      else
        m.Lee_WPWPL(p);
      ADD_FAILURE() << "read";
    } catch (const TErrorPr& e) {
      EXPECT_EQ(S(e.mensaje), c.mensaje);
      EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
      EXPECT_EQ(S(e.contexto), c.texto + 1);
    }
  }
}

}  // namespace
