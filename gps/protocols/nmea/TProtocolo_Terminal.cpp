#include "gps/protocols/nmea/TProtocolo_Terminal.h"

#include <chrono>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/utiles/TMonitorProc.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"

namespace {

using Reloj = std::chrono::steady_clock;

// The most a sentence read takes in one call: a terminal's line buffer, so
// that a fast receiver costs as few system calls as a bare read loop.
constexpr int32_t kBytesLectura = 4096;

const char kNoNmea[] = "Error: Receiving no-nmea bytes. Perhaps the GPS is using an other protocol.";
const char kSinMensaje[] = " Error receiving NMEA, no message received! ";

int32_t Entero_Config(TintConfig TConfig::*campo, int32_t defecto) {
  if (TConfig* c = Config_Global) return (c->*campo).Valor();
  return defecto;
}

bool Registra_NMEA() {
  TConfig* c = Config_Global;
  return c && c->Registra_NMEA.load();
}

// Whether the position sentence `tipo` is taken: TiempoReal/Comanda_NMEA_MovingMap
// empty (any) or naming it. Compared in place, without a copy of the text.
bool Posicion_Elegida(const char* tipo) {
  TConfig* c = Config_Global;
  if (!c) return true;
  TstringConfig& comanda = c->TiempoReal_Comanda_NMEA_MovingMap;
  return comanda.Es_Igual("") || comanda.Es_Igual(tipo);
}

bool Usa_Checksum() {
  if (TConfig* c = Config_Global) return c->TiempoReal_Use_Checksum_NMEA.Valor();
  return true;
}

// NUL bytes (line noise) dropped from the `n` bytes of a read, so that the
// text keeps everything after them: the count of the bytes kept.
int32_t Quita_Nulos(DString& leido, int32_t n) {
  if (n <= 0) return n;
  char* p = &leido[0];
  const char* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(n)));
  if (!nul) return n;
  int32_t k = static_cast<int32_t>(nul - p);
  for (int32_t i = k + 1; i < n; ++i)
    if (p[i]) p[k++] = p[i];
  p[k] = 0;
  return k;
}

// One read of up to `maximo` bytes within the time-out: what is already
// waiting is taken at once; with nothing waiting, the first byte that comes
// within the time-out (the time-out is for silence). A read never waits for
// more bytes than are there, which would cost the rest of its time-out.
// The count is of the bytes kept (NUL bytes dropped).
int32_t Lee_Disponible(TPuertoCom& puerto, uint32_t timeout, DString& leido, int32_t maximo, bool lanza) {
  const uint32_t esperando = puerto.Bytes_Esperando();
  int32_t pedidos = esperando < static_cast<uint32_t>(maximo) ? static_cast<int32_t>(esperando) : maximo;
  if (pedidos == 0) pedidos = 1;
  return Quita_Nulos(leido, puerto.Recibe(timeout, leido, pedidos, lanza));
}

int32_t Ms_Desde(Reloj::time_point inicio) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio).count());
}

// The end of the first sentence of the unread receive text, or null when no
// line is complete. A complete line holding no "$" is noise and is dropped;
// the text before the line's last "$" (a sentence cut by noise or by the
// start of the read) is dropped too, so the sentence starts at its "$".
const char* Busca_Sentencia(TPuertoCom& puerto, char caracter_fin) {
  for (;;) {
    const char* resto = puerto.Recibido_Sin_Tomar();
    const char* fin = std::strchr(resto, caracter_fin);
    if (!fin) return nullptr;
    const void* dolar = memrchr(resto, '$', static_cast<size_t>(fin - resto));
    if (!dolar) {
      puerto.Toma_Recibido(static_cast<int32_t>(fin - resto) + 1);
      continue;
    }
    const int32_t antes = static_cast<int32_t>(static_cast<const char*>(dolar) - resto);
    if (antes > 0) puerto.Toma_Recibido(antes);
    return puerto.Recibido_Sin_Tomar() + (fin - resto) - antes;
  }
}

}  // namespace

TProtocolo_Terminal::TProtocolo_Terminal(const char* nombre, char inicio, int32_t timeout_lectura, const char* codigo)
    : TProtocolo(nombre, codigo), Timeout_Lectura(timeout_lectura), Caracter_Inicio(inicio) {}

bool TProtocolo_Terminal::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString&, std::atomic<uint8_t>* cancela,
                                   int32_t comando, bool espera, TErrorPr& error) {
  int paso = 1;
  try {
    DString& recibido = puerto.Texto_Recibido();
    recibido.Vacia();
    if (comando == 1 || comando == 3 || comando == 6 || comando == 15) return true;
    paso = 2;
    Registra_Global("TerminalProtocol: Waiting for bytes");
    uint32_t esperado = 0;
    bool fallo = false;
    do {
      recibido.Vacia();
      puerto.Funcion_Escape(5);
      DString leido;
      int32_t n = Quita_Nulos(leido, puerto.Recibe(300, leido, -1, true));
      if (Registra_NMEA()) Registra_Global(n > 0 ? leido.Cadena() : "No bytes received!");
      if (n <= 0) {
        esperado += 300;
        if (esperado >= 1001 && esperado <= 1999 && puerto.Marca_Propietario && *puerto.Marca_Propietario) {
          *puerto.Marca_Propietario = 0;
          Postea_Evento(notificador, kMensajeDatosGPS, 4, 0);
        }
        continue;
      }
      recibido = leido;
      if (Caracter_Inicio) {
        int i = recibido.Busca_Caracter(Caracter_Inicio);
        if (i >= 0) {
          recibido.Borra(0, i);
        } else if (recibido.Longitud() >= 100) {
          error = TErrorPr(TErrorPr::kOtro, kNoNmea, recibido.Cadena());
          fallo = true;
        } else {
          recibido.Vacia();
        }
      }
    } while (!fallo && recibido.Es_Vacia() && !(cancela && *cancela) && espera);
    paso = 3;
    if (cancela && *cancela) {
      error = TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "ConectaP");
      return false;
    }
    if (fallo) return false;
    Registra_Global("Terminal Protocol: Bytes received!");
    return true;
  } catch (const TErrorPr& e) {
    error = e;
    return false;
  } catch (...) {
    DString texto;
    texto.Formatea("Undeferror en TProtocolo_Terminal::ConectaP, tr=%d", paso);
    Registra_Global(texto);
    error = TErrorPr(TErrorPr::kOtro, paso == 3 ? Texto_Comm(64).Cadena() : texto.Cadena(), "ConectaP");
    return false;
  }
}

int32_t TProtocolo_Terminal::Lee_Mensaje(TPuertoCom& puerto, DString& sentencia, bool espera, int32_t& estres,
                                         TErrorPr& error) {
  // The sentence is taken off the front of the receive text without moving
  // the rest, so that a long burst costs one pass, not one move a sentence.
  // The time-out is time on the clock since the call began (or since bytes
  // last came while fewer than 100 had come), however many reads it took.
  estres = 0;
  const int32_t limite = Entero_Config(&TConfig::Com_Comm_NNEA_Timeout, 2000);
  const uint32_t timeout = espera ? 100 : 1;
  Reloj::time_point desde = Reloj::now();
  DString leido;
  const char* fin = Busca_Sentencia(puerto, Caracter_Fin);
  bool leyo = false;
  int32_t llegados = 0;
  while (!fin && (espera ? Ms_Desde(desde) < limite : !leyo)) {
    Reloj::time_point inicio = Reloj::now();
    int32_t n = Lee_Disponible(puerto, timeout, leido, kBytesLectura, false);
    estres += Ms_Desde(inicio) + 10000 * (puerto.Lecturas() - 1);
    leyo = true;
    if (n > 0) {
      puerto.Texto_Recibido() += leido;
      llegados += n;
      if (espera && llegados < 100) desde = Reloj::now();
    }
    fin = Busca_Sentencia(puerto, Caracter_Fin);
  }
  if (!fin) {
    DString& recibido = puerto.Texto_Recibido();
    if (espera) recibido += '@';
    if (recibido.Longitud() <= 100) {
      Registra_Global(kSinMensaje);
      error = TErrorPr(TErrorPr::kComunicacion, kSinMensaje, "Lee_Mensaje");
    } else {
      Registra_Global(kNoNmea);
      Registra_Global(recibido);
      error = TErrorPr(TErrorPr::kOtro, kNoNmea, recibido.Cadena());
    }
    return -1;
  }
  // Into the caller's buffer, which is kept from sentence to sentence.
  const char* resto = puerto.Recibido_Sin_Tomar();
  const int32_t largo = static_cast<int32_t>(fin - resto);
  sentencia.Copia_N(resto, largo + 1);
  puerto.Toma_Recibido(largo + 1);
  return *fin ? largo : largo - 1;
}

int32_t TProtocolo_Terminal::Lee_Linea(TPuertoCom& puerto, DString& linea, bool lanza, int32_t max_vacias,
                                       int32_t max_bytes) {
  DString& recibido = puerto.Texto_Recibido();
  linea = recibido;
  recibido.Vacia();
  if (max_bytes <= 0) max_bytes = 1000;
  int fin = linea.Busca_Caracter(Caracter_Fin);
  if (fin < 0) {
    DString leido;
    int32_t n = 0;
    for (int32_t vacias = 0;;) {
      n = Lee_Disponible(puerto, static_cast<uint32_t>(Timeout_Lectura), leido, max_bytes, true);
      if (n > 0 || ++vacias >= max_vacias) break;
    }
    if (n > 0 && n < 100) {
      DString mas;
      if (Lee_Disponible(puerto, 1, mas, max_bytes, true) > 0) leido += mas;
    }
    if (n <= 0 && lanza)
      Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(1).Cadena(), " Se han dejado de recibir paquetes");
    ++Lineas_Leidas;
    if (n > 0) linea += leido;
    fin = linea.Busca_Caracter(Caracter_Fin);
    if (fin >= 0) ++Lineas_Completas;
  }
  if (fin >= 0) {
    recibido = linea.Cadena() + fin + 1;
    linea[fin] = 0;
  }
  return fin < 0 && linea.Es_Vacia() ? -1 : linea.Longitud();
}

int32_t TProtocolo_Terminal::Lee_Linea_NMEA(TPuertoCom& puerto, DString& linea, bool reintenta, bool lanza,
                                            int32_t max_vacias) {
  int32_t r = Lee_Linea(puerto, linea, lanza, max_vacias);
  if (reintenta && linea.Busca_Caracter('$') < 0) r = Lee_Linea(puerto, linea, lanza, max_vacias);
  if (Config_Global && Config_Global->Com_Comm_Register_All.Valor()) Registra_Global(linea);
  return r;
}

namespace {

// What a sentence does to the read loop: counted as foreign (the loop goes
// on), a complete fix update, or nothing (not counted, the loop goes on).
enum class Efecto { Extranya, Completa, Sin_Contar };

// One sentence being applied: the terminal's persistent flags and depth,
// the fix and the loop's count and previous type.
struct TLecturaNMEA {
  TProtocolo_Terminal& t;
  const TMensajeNMEA& m;
  TDatosGPSActual& fix;
  const TConfigPuerto& perfil;
  int32_t extranyos;
  const DString& anterior;
};

// A depth once received replaces the altitude of every position.
void Aplica_Profundidad(TLecturaNMEA& l) {
  if (l.t.Profundidad >= 0) {
    l.fix.Posicion.altitud = static_cast<float>(l.t.Profundidad);
    l.fix.Profundidad = static_cast<float>(l.t.Profundidad);
  }
}

// A position read: depth rule, link up; GGA, RMC and GGAM also stop GLL.
Efecto Posicion(TLecturaNMEA& l, bool leida, bool quita_gll) {
  if (!leida) return Efecto::Sin_Contar;
  Aplica_Profundidad(l);
  if (quita_gll) l.t.Acepta_GLL = 0;
  l.fix.Estado_Enlace = 1;
  return Efecto::Completa;
}

// A sentence that completes the fix when read and is foreign otherwise.
Efecto Completa_Si(TLecturaNMEA& l, bool leida) {
  if (!leida) return Efecto::Extranya;
  l.fix.Estado_Enlace = 1;
  return Efecto::Completa;
}

// A foreign sentence whose values go into the fix.
template <bool (TMensajeNMEA::*lee)(TDatosGPSActual&) const>
Efecto Lleva(TLecturaNMEA& l) {
  (l.m.*lee)(l.fix);
  return Efecto::Extranya;
}

// One row of the dispatch: the sentence type, whether the terminal takes it
// now (null: always; a sentence not taken is foreign), the fewest fields
// its reader needs and what a shorter sentence does, and the reader.
struct TSentenciaNMEA {
  const char* tipo;
  bool (*admite)(const TProtocolo_Terminal&);
  int campos_minimos;
  Efecto si_faltan;
  Efecto (*lee)(TLecturaNMEA&);
};

const TSentenciaNMEA kSentencias[] = {
    {"GGA", [](const TProtocolo_Terminal&) { return Posicion_Elegida("GGA"); }, 7, Efecto::Sin_Contar,
     [](TLecturaNMEA& l) { return Posicion(l, l.m.Lee_GGA(l.fix, l.perfil), true); }},
    {"RMC", [](const TProtocolo_Terminal&) { return Posicion_Elegida("RMC"); }, 7, Efecto::Sin_Contar,
     [](TLecturaNMEA& l) { return Posicion(l, l.m.Lee_RMC(l.fix, l.perfil), true); }},
    {"GLL", [](const TProtocolo_Terminal& t) { return t.Acepta_GLL && Posicion_Elegida("GLL"); }, 5,
     Efecto::Sin_Contar, [](TLecturaNMEA& l) { return Posicion(l, l.m.Lee_GLL(l.fix, l.perfil), false); }},
    {"GGAM", nullptr, 13, Efecto::Sin_Contar,
     [](TLecturaNMEA& l) { return Posicion(l, l.m.Lee_GGAM(l.fix, l.perfil), true); }},
    // Foreign sentences: what they carry goes into the fix, then they are
    // counted.
    {"VTG", nullptr, 7, Efecto::Extranya, Lleva<&TMensajeNMEA::Lee_VTG>},
    {"VWR", nullptr, 5, Efecto::Extranya, Lleva<&TMensajeNMEA::Lee_VWR>},
    {"VWT", nullptr, 5, Efecto::Extranya, Lleva<&TMensajeNMEA::Lee_VWT>},
    {"MTW", nullptr, 3, Efecto::Extranya, Lleva<&TMensajeNMEA::Lee_MTW>},
    {"VHW", nullptr, 7, Efecto::Extranya, Lleva<&TMensajeNMEA::Lee_VHW>},
    {"HDT", nullptr, 3, Efecto::Extranya, Lleva<&TMensajeNMEA::Lee_HDT>},
    {"DBT", nullptr, 3, Efecto::Extranya,
     [](TLecturaNMEA& l) {
       if (l.m.Lee_DBT(l.fix)) l.t.Profundidad = l.fix.Profundidad;
       return Efecto::Extranya;
     }},
    {"WPL", [](const TProtocolo_Terminal& t) { return t.Acepta_WPL != 0; }, 6, Efecto::Extranya,
     [](TLecturaNMEA& l) { return Completa_Si(l, l.m.Lee_WPL(l.fix, l.perfil)); }},
    // Satellites: collected; a stream of nothing else still gives a fix
    // (without position) once more than ten foreign sentences came.
    {"GSV", nullptr, 0, Efecto::Extranya,
     [](TLecturaNMEA& l) {
       l.m.Lee_GSV(l.fix, l.anterior.Compara("GSV") == 0);
       if (l.extranyos <= 10) return Efecto::Extranya;
       l.fix.Estado_Enlace = 1;
       l.fix.Posicion_Valida = 0;
       return Efecto::Completa;
     }},
    {"GSA", nullptr, 0, Efecto::Extranya,
     [](TLecturaNMEA& l) {
       l.m.Lee_GSA(l.fix, l.anterior.Compara("GSA") == 0);
       return Efecto::Extranya;
     }},
    // Flight instruments.
    {"D", nullptr, 13, Efecto::Sin_Contar,
     [](TLecturaNMEA& l) {
       if (!l.m.Lee_D(l.fix)) return Efecto::Sin_Contar;
       l.fix.Estado_Enlace = 1;
       return Efecto::Completa;
     }},
    {"d", nullptr, 2, Efecto::Extranya, [](TLecturaNMEA& l) { return Completa_Si(l, l.m.Lee_d(l.fix)); }},
    {"VABD", nullptr, 13, Efecto::Extranya, [](TLecturaNMEA& l) { return Completa_Si(l, l.m.Lee_VABD(l.fix)); }},
};

}  // namespace

bool TProtocolo_Terminal::Interpreta_Mensaje(const DString& texto, TDatosGPSActual& fix, int32_t& extranyos,
                                             DString& tipo_anterior, const TConfigPuerto& perfil, TErrorPr& error) {
  TMensajeNMEA m;
  if (!m.Separa(texto, error)) return false;
  if (Registra_NMEA()) {
    Registra_Global(texto);
    if (!m.Checksum_Valido) Registra_Global("ChecksumError!");
  }
  if (!m.Checksum_Valido && Usa_Checksum()) return false;
  const DString& tipo = m.Tipo;
  Efecto efecto = Efecto::Extranya;
  for (const TSentenciaNMEA& s : kSentencias) {
    if (tipo.Compara(s.tipo) != 0) continue;
    if (s.admite && !s.admite(*this)) break;
    TLecturaNMEA l{*this, m, fix, perfil, extranyos, tipo_anterior};
    efecto = m.Numero_Campos() < s.campos_minimos ? s.si_faltan : s.lee(l);
    break;
  }
  if (efecto != Efecto::Extranya) return efecto == Efecto::Completa;
  ++extranyos;
  tipo_anterior = tipo;
  return false;
}

bool TProtocolo_Terminal::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto,
                                                TMonitorProc* monitor, bool espera, TErrorPr& error,
                                                TEventoGPS*) {
  TDatosGPSActual& fix = fixes.Ultimo();
  fix.Codigo_Protocolo = Codigo;
  int32_t extranyos = 0;
  DString anterior;
  const int32_t maximo = Entero_Config(&TConfig::TiempoReal_Num_Mensajes_NMEA_Error, 50);
  // The buffer of the connection's previous reads: no allocation a fix.
  DString& sentencia = sentencia_;
  for (;;) {
    int32_t estres = 0;
    if (Lee_Mensaje(puerto, sentencia, espera, estres, error) < 0) return false;
    fix.Estres = estres;
    TErrorPr ignorado;
    bool completo = Interpreta_Mensaje(sentencia, fix, extranyos, anterior, puerto.Perfil, ignorado);
    if (puerto.Aux_Entrada) {
        DString aux;
      int32_t estres_aux = 0;
      TErrorPr error_aux;
      if (Lee_Mensaje(*puerto.Aux_Entrada, aux, false, estres_aux, error_aux) >= 0)
        completo = Interpreta_Mensaje(aux, fix, extranyos, anterior, puerto.Perfil, ignorado) || completo;
    }
    if (puerto.Aux_Salida) puerto.Aux_Salida->Envia(sentencia.Cadena(), sentencia.Longitud(), false);
    if (completo) return true;
    const bool cancelado = monitor && monitor->Cancelado();
    if (extranyos >= maximo && !cancelado) {
      Acepta_GLL = 1;
      fix.Estado_Enlace = 0;
      error = TErrorPr(TErrorPr::kComunicacion, "No se reciben mensajes NMEA de posicion", "Pregunta_Datos_Actual");
      return false;
    }
    if (cancelado) {
      error = TErrorPr(TErrorPr::kComunicacion, Texto_Comm(8).Cadena(), "Pregunta_Datos_Actual");
      return false;
    }
  }
}
