// libFuzzer entry for NMEA sentences: the input is cut at line feeds into
// sentences, each split and handed to every reader into one fix (as a
// receiver's stream reaches the terminal) and to the waypoint, track-point and
// route readers, whose waypoints, points and routes are written again; the satellite texts then build the
// satellite status and its panel, and the fix is written as GGA and GGAM and
// read back. Nothing may read or write outside the texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ajustes/TConfigPuerto.h"
#include "base/core/DString.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TEstadoSatelites.h"
#include "gps/TMensajeNMEA.h"
#include "tests/graphics/idc_memoria.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"

namespace {

void Lee(TMensajeNMEA& m, TDatosGPSActual& fix, const TConfigPuerto& perfil, bool anterior_gsv) {
  m.Lee_GGA(fix, perfil);
  m.Lee_RMC(fix, perfil);
  m.Lee_GLL(fix, perfil);
  m.Lee_GGAM(fix, perfil);
  m.Lee_WPL(fix, perfil);
  m.Lee_VTG(fix);
  m.Lee_HDT(fix);
  m.Lee_DBT(fix);
  m.Lee_MTW(fix);
  m.Lee_VHW(fix);
  m.Lee_VWR(fix);
  m.Lee_VWT(fix);
  m.Lee_D(fix);
  m.Lee_d(fix);
  m.Lee_VABD(fix);
  if (m.Tipo.Compara("GSV") == 0) m.Lee_GSV(fix, anterior_gsv);
  if (m.Tipo.Compara("GSA") == 0) m.Lee_GSA(fix);
  // Waypoint readers throw their errors; what they read must write again.
  for (void (TMensajeNMEA::*lector)(TBaliza&) const :
       {&TMensajeNMEA::Lee_PMGNWPL, &TMensajeNMEA::Lee_GPWPL_MLR, &TMensajeNMEA::Lee_PBRWPR}) {
    TBaliza baliza;
    try {
      (m.*lector)(baliza);
    } catch (const TErrorPr&) {
      continue;
    }
    for (void (TMensajeNMEA::*escritor)(const TBaliza&) :
         {&TMensajeNMEA::Escribe_PMGNWPL, &TMensajeNMEA::Escribe_GPWPL, &TMensajeNMEA::Escribe_GPWPL_MLR,
          &TMensajeNMEA::Escribe_PBRWPR}) {
      TMensajeNMEA salida;
      (salida.*escritor)(baliza);
      DString texto;
      salida.Compone(texto);
    }
  }
  // Routes name waypoints of a list: the names the seeds use.
  static TBalizas* lista = [] {
    auto* l = new TBalizas;
    for (const char* nombre : {"A", "B", "CAFE", "W1", "W2"}) {
      auto* b = new TBaliza;
      b->Nombre_Baliza = nombre;
      l->Anyade(b);
    }
    return l;
  }();
  // A route is costly to build: only route sentences get one.
  const bool ruta_nmea = m.Tipo.Compara("GNRTE") == 0 || m.Tipo.Compara("RTE") == 0;
  for (bool mlr : {false, true}) {
    if (!ruta_nmea) break;
    TRuta ruta;
    int32_t total = 0, numero = 0;
    try {
      if (mlr)
        m.Lee_GPRTE_MLR(ruta, *lista, total, numero);
      else
        m.Lee_PMGNRTE(ruta, *lista, m.Numero_Campos() % 2 == 0, total, numero);
    } catch (const TErrorPr&) {
    }
    TMensajeNMEA salida;
    if (mlr)
      salida.Escribe_GPRTE_MLR(ruta, total, numero);
    else
      salida.Escribe_PMGNRTE(ruta, total, numero);
    DString texto;
    salida.Compone(texto);
  }
  for (bool mlr : {false, true}) {
    TPuntVol punto;
    try {
      if (mlr)
        m.Lee_WPWPL(punto);
      else
        m.Lee_PMGNTRK(punto);
    } catch (const TErrorPr&) {
      continue;
    }
    TMensajeNMEA salida;
    salida.Escribe_PMGNTRK(punto);
    DString texto;
    salida.Compone(texto);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string entrada(reinterpret_cast<const char*>(datos), n);
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  perfil.Interruptor = n % 2 == 0;
  TDatosGPSActual fix;
  bool anterior_gsv = false;
  size_t inicio = 0;
  while (inicio <= entrada.size()) {
    size_t fin = entrada.find('\n', inicio);
    if (fin == std::string::npos) fin = entrada.size();
    DString linea;
    linea.Copia_N(entrada.data() + inicio, static_cast<int>(fin - inicio));
    TMensajeNMEA m;
    TErrorPr error;
    if (m.Separa(linea, error)) {
      Lee(m, fix, perfil, anterior_gsv);
      anterior_gsv = m.Tipo.Compara("GSV") == 0;
      double g;
      TMensajeNMEA::Lee_Coordenada(m.Campo(1), m.Campo(2), g);
    }
    inicio = fin + 1;
  }

  TEstadoSatelites estado;
  estado.Fallo_Fondo = 1;  // no picture lookups
  estado.Actualiza(fix.Sentencias_Satelites + fix.Sentencia_Estado_Satelites, fix.Posicion_Valida, true, fix.HDOP);
  if (estado.Satelites.Numero() > 0 && n % 3 == 0) {  // drawing is slow: a third of the inputs
    static IDCMemoria* dc = new IDCMemoria(64, 96);
    estado.Pinta(*dc, TRectIG(0, 0, 64, 96));
  }

  for (const char* identificador : {"GGA", "GGAM"}) {
    TMensajeNMEA escrito;
    escrito.Escribe_GGA(fix, identificador);
    DString texto;
    escrito.Compone(texto);
    TMensajeNMEA leido;
    TErrorPr error;
    if (!leido.Separa(texto, error) || !leido.Checksum_Valido) __builtin_trap();
    TDatosGPSActual otro;
    leido.Lee_GGA(otro, perfil);
    leido.Lee_GGAM(otro, perfil);
  }
  return 0;
}
