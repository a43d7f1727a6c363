// Real receiver captures (gpsd's regression logs, ../shared/fixtures/gpsd):
// every GGA, RMC and GLL read in order into one fix, as the terminal does,
// gives what gpsd decoded from it (the TPV record that follows the sentence
// in the .chk file); the satellite texts give gpsd's SKY satellites.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TEstadoSatelites.h"
#include "gps/TMensajeNMEA.h"

namespace {

constexpr double kGrados = 180 / 3.14159265358979323846;

// The number after "key": in a JSON line.
bool Numero(const std::string& json, const char* clave, double& valor) {
  const std::string k = std::string("\"") + clave + "\":";
  size_t p = json.find(k);
  if (p == std::string::npos) return false;
  valor = std::strtod(json.c_str() + p + k.size(), nullptr);
  return true;
}

bool Texto(const std::string& json, const char* clave, std::string& valor) {
  const std::string k = std::string("\"") + clave + "\":\"";
  size_t p = json.find(k);
  if (p == std::string::npos) return false;
  size_t q = json.find('"', p + k.size());
  valor = json.substr(p + k.size(), q - p - k.size());
  return true;
}

// One satellite of a SKY record.
struct SateliteSKY {
  int prn = 0;
  double el = -1, az = -1, ss = 0;
  bool tiene_el = false, tiene_az = false, usado = false;
};

std::vector<SateliteSKY> Satelites_SKY(const std::string& json) {
  std::vector<SateliteSKY> lista;
  size_t p = json.find("\"satellites\":[");
  if (p == std::string::npos) return lista;
  while ((p = json.find('{', p + 1)) != std::string::npos) {
    const std::string uno = json.substr(p, json.find('}', p) - p + 1);
    SateliteSKY s;
    double v;
    if (Numero(uno, "PRN", v)) s.prn = static_cast<int>(v);
    s.tiene_el = Numero(uno, "el", s.el);
    s.tiene_az = Numero(uno, "az", s.az);
    Numero(uno, "ss", s.ss);
    s.usado = uno.find("\"used\":true") != std::string::npos;
    lista.push_back(s);
  }
  return lista;
}

struct Resumen {
  int posiciones = 0, satelites = 0, usados = 0, altitudes = 0;
};

class Capturas : public ::testing::TestWithParam<const char*> {};

TEST_P(Capturas, IgualQueGpsd) {
  const std::string ruta = std::string(LURMA_SHARED_FIXTURES "/gpsd/") + GetParam() + ".chk";
  if (!std::filesystem::exists(ruta)) GTEST_SKIP() << "no capture " << ruta;
  std::ifstream f(ruta);
  std::vector<std::string> lineas;
  for (std::string l; std::getline(f, l);) lineas.push_back(l);

  // Receivers that send a GSA per constellation mark used satellites of the
  // first only.
  bool un_gsa = true;
  for (size_t i = 1; i < lineas.size(); ++i)
    if (lineas[i].find("GSA,") == 3 && lineas[i - 1].find("GSA,") == 3) un_gsa = false;

  TConfigPuerto perfil;
  perfil.Opcion = -1;
  perfil.Interruptor = true;
  TDatosGPSActual fix;
  std::string anterior;
  Resumen r;
  for (size_t i = 0; i < lineas.size(); ++i) {
    const std::string& linea = lineas[i];
    if (linea.empty() || linea[0] != '$') continue;
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea.c_str(), error)) continue;
    const std::string tipo = m.Tipo.Cadena();
    // The report gpsd made of this sentence: the first TPV after it, before
    // the next sentence of the same type (receivers that end their cycle
    // with another sentence are reported at its end); none when gpsd
    // refused the sentence. The satellites: a SKY right after it.
    std::string tpv, sky;
    for (size_t j = i + 1; j < lineas.size() && lineas[j].compare(0, 6, linea, 0, 6) != 0; ++j) {
      if (tpv.empty() && lineas[j].find("\"class\":\"TPV\"") != std::string::npos) tpv = lineas[j];
    }
    for (size_t j = i + 1; j < lineas.size() && !lineas[j].empty() && lineas[j][0] != '$'; ++j) {
      if (sky.empty() && lineas[j].find("\"satellites\":[") != std::string::npos) sky = lineas[j];
    }
    // A report of another second belongs to a later sentence (gpsd dropped
    // this one or merged it into the next cycle).
    if (!tpv.empty() && (tipo == "GGA" || tipo == "RMC" || tipo == "GLL")) {
      const std::string hora = m.Campo(tipo == "GLL" ? 5 : 1);
      std::string tiempo;
      if (hora.size() >= 6 && Texto(tpv, "time", tiempo) && tiempo.size() >= 19 &&
          hora.substr(0, 6) != tiempo.substr(11, 2) + tiempo.substr(14, 2) + tiempo.substr(17, 2))
        tpv.clear();
    }
    bool leida = false;
    if (tipo == "GGA") leida = m.Lee_GGA(fix, perfil);
    if (tipo == "RMC") leida = m.Lee_RMC(fix, perfil);
    if (tipo == "GLL") leida = m.Lee_GLL(fix, perfil);
    if (tipo == "GSV") m.Lee_GSV(fix, anterior == "GSV");
    if (tipo == "GSA") m.Lee_GSA(fix);
    anterior = tipo;

    if ((tipo == "GGA" || tipo == "RMC" || tipo == "GLL") && !tpv.empty()) {
      SCOPED_TRACE(linea);
      double lat, lon, v;
      if (Numero(tpv, "lat", lat) && Numero(tpv, "lon", lon) && fix.Posicion_Valida) {
        ASSERT_TRUE(leida);
        EXPECT_NEAR(fix.Posicion.y, lat, 1e-9);
        EXPECT_NEAR(fix.Posicion.x, lon, 1e-9);
        ++r.posiciones;
      }
      if (tipo == "RMC" && m.Campo(7)[0] && Numero(tpv, "speed", v)) {
        EXPECT_NEAR(fix.Velocidad, v, 1e-3);
      }
      if (tipo == "RMC" && m.Campo(8)[0] && Numero(tpv, "track", v)) {
        EXPECT_NEAR(fix.Rumbo * kGrados, v, 1e-3);
      }
      std::string tiempo;
      if (Texto(tpv, "time", tiempo) && tiempo.size() >= 19) {
        EXPECT_EQ(fix.Tiempo.hora, std::atoi(tiempo.substr(11, 2).c_str()));
        EXPECT_EQ(fix.Tiempo.minuto, std::atoi(tiempo.substr(14, 2).c_str()));
        EXPECT_NEAR(fix.Tiempo.segundos, std::atof(tiempo.substr(17).c_str()), 1e-3);
        // The date, where gpsd kept the sentence's own.
        const std::string fecha = m.Campo(9);
        if (tipo == "RMC" && fecha.size() == 6 &&
            tiempo.substr(2, 2) + tiempo.substr(5, 2) + tiempo.substr(8, 2) ==
                fecha.substr(4, 2) + fecha.substr(2, 2) + fecha.substr(0, 2)) {
          EXPECT_EQ(fix.Tiempo.anyo, std::atoi(tiempo.substr(0, 4).c_str()));
          EXPECT_EQ(fix.Tiempo.mes, std::atoi(tiempo.substr(5, 2).c_str()));
          EXPECT_EQ(fix.Tiempo.dia, std::atoi(tiempo.substr(8, 2).c_str()));
        }
      }
      // Field 9 is above sea level, with the geoid separation given or not
      // (an altitude of 0 is none).
      if (tipo == "GGA" && fix.Posicion_Valida && Numero(tpv, "altMSL", v) && std::fabs(std::atof(m.Campo(9))) >= 0.001) {
        EXPECT_NEAR(fix.Posicion.altitud, v, 1e-3);
        ++r.altitudes;
      }
    }

    if (!sky.empty() && !fix.Sentencias_Satelites.Es_Vacia()) {
      SCOPED_TRACE(linea);
      const std::vector<SateliteSKY> suyos = Satelites_SKY(sky);
      TEstadoSatelites e;
      e.Actualiza(fix.Sentencias_Satelites + fix.Sentencia_Estado_Satelites, fix.Posicion_Valida, true, 0);
      ASSERT_GT(e.Satelites.Numero(), 0);
      // Every satellite of our series is one of gpsd's, with its values.
      for (int k = 0; k < e.Satelites.Numero(); ++k) {
        const TInfoSatelite& s = e.Satelites[k];
        const SateliteSKY* g = nullptr;
        for (const SateliteSKY& c : suyos)
          if (c.prn == s.PRN) g = &c;
        ASSERT_NE(g, nullptr) << "PRN " << s.PRN;
        if (g->tiene_el) {
          EXPECT_EQ(s.Elevacion, g->el) << s.PRN;
        }
        if (g->tiene_az) {
          EXPECT_EQ(s.Azimut, g->az) << s.PRN;
        }
        EXPECT_EQ(s.Senyal, std::min(100.0, 2 * g->ss)) << s.PRN;
        if (un_gsa && !fix.Sentencia_Estado_Satelites.Es_Vacia()) {
          EXPECT_EQ(s.Usado != 0, g->usado) << s.PRN;
          ++r.usados;
        }
        ++r.satelites;
      }
    }
  }
  EXPECT_GE(r.posiciones, 6);
  bool con_gsv = false;
  for (const std::string& l : lineas) con_gsv |= l.find("GSV,") == 3;
  if (con_gsv) {
    EXPECT_GT(r.satelites, 0);
  }
  RecordProperty("posiciones", r.posiciones);
  RecordProperty("satelites", r.satelites);
  RecordProperty("usados", r.usados);
  RecordProperty("altitudes", r.altitudes);
}

INSTANTIATE_TEST_SUITE_P(Gpsd, Capturas,
                         ::testing::Values("garmin17n.log", "garmin48.log", "magellan315.log", "bu353-glonass.log",
                                           "nmea-fuzzy-cases.log"));

}  // namespace
