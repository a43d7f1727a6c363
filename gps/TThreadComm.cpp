/*
 * Runs one GPS command on its own thread: connects, does the work, closes the port and posts the
 * outcome. Run calls Conecta, which leaves the protocol instance in Puerto, and then Trabajo,
 * which chooses the operation by Comando. Failures of the work travel as exceptions up to Run,
 * which turns them into the text of the closing message. Command 25 has no protocol instance and
 * goes to Detecta, which probes with ports of its own. The interface thread reaches a running
 * command through the atomics Cancela and Eleccion_Track and through Monitor.
 */
#include "gps/TThreadComm.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBalizas.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TListaProtocolos.h"
#include "platform/dialogs/ui.h"
#include "platform/system/thread.h"
#include "tracks/TVolGPS.h"

namespace {

// The pause between the reads of the login loop: the protocol waits for
// its data itself, so this only keeps a failing device from flooding the
// dialog with status lines.
constexpr uint32_t kPausaLogin = 50;
// The rates command 25 tries, at each port.
constexpr int32_t kVelocidadesDeteccion[] = {4800, 9600, 19200};
// The most bytes one probe read asks for; Protocolo_De_Bytes needs at least 40 of them for NMEA
// and 20 for SiRF.
constexpr int32_t kBytesDeteccion = 1000;

// A null pointer becomes an empty text, which matters for a thrown char pointer.
DString Copia(const char* texto) { return DString(texto ? texto : ""); }

// "Error vectores_dg, id=" and the number of a container error ("VDGerr:n").
bool Numero_Error_Vector(const char* mensaje, int& numero) {
  // The number starts 7 characters on, just past the mark: "VDGerr:12" gives 12. Without digits
  // there, atoi gives 0 and the result is still true.
  const char* p = std::strstr(mensaje ? mensaje : "", "VDGerr:");
  if (!p) return false;
  numero = std::atoi(p + 7);
  return true;
}

// What the user is told of an exception caught while connecting or while
// working: the protocol's message, or a text naming the kind of failure.
struct TTextosExcepcion {
  const char* puerto;  // followed by the port failure's description
  const char* vector;  // followed by the container error's number
  const char* cadena;  // followed by the thrown text
  const char* otra;
};
constexpr TTextosExcepcion kExcepcionConexion = {"Error TXErrorRScom 1 in TThreadComm::Run ()",
                                                 "Error vectores_dg 1, in TThreadComm::Run ()  id=",
                                                 "TThreadComm::Run () (1),=",
                                                 "Undefined Error 1 (...) in TThreadComm::Run () "};
constexpr TTextosExcepcion kExcepcionTrabajo = {"TXErrorRScom error:", "Error vectores_dg, id=",
                                                "TThreadComm::Run () (2),=", "Error indeterminado 2 (...) "};

// Called inside a catch block: the text of the exception being handled.
DString Texto_Excepcion(const TTextosExcepcion& textos) {
  // Rethrows the exception in flight so that the handlers can sort it by type, which lets Conecta
  // and Run share one list of cases. With no exception in flight, the bare throw would end the
  // program through std::terminate.
  DString texto;
  try {
    throw;
  } catch (const TErrorPr& e) {
    texto = e.mensaje;
  } catch (const TXErrorRScom& e) {
    DString descripcion;
    e.Descripcion(descripcion);
    texto = textos.puerto;
    texto += descripcion;
  } catch (const TErrorFatal& e) {
    // Container errors arrive as a TErrorFatal and are told from other fatal errors only by the
    // mark in their text.
    int numero = 0;
    if (Numero_Error_Vector(e.what(), numero)) {
      texto = textos.vector;
      texto += numero;
    } else {
      texto = textos.otra;
    }
  } catch (const char* s) {
    texto = textos.cadena;
    texto += Copia(s);
  } catch (...) {
    texto = textos.otra;
  }
  return texto;
}

// The commands that work on the caller's data.
bool Usa_Datos(int32_t comando) {
  // Trabajo dereferences Datos for these commands without a further check, so a new command that
  // does the same must be added here. Commands 4 and 25 are absent because they accept null.
  for (int32_t c : {1, 2, 3, 5, 6, 7, 8, 10, 19, 20})
    if (c == comando) return true;
  return false;
}

void Postea_Heap(TEventoGPS* notificador, uint32_t mensaje, const DString& texto) {
  Postea_Texto(notificador, mensaje, texto);
}

// The device texts of a downloaded track: the protocol and model, the
// version, the serial and the protocol's code.
void Pon_Textos_Dispositivo(TElementoGPS* elemento, const DString& protocolo, const DString& modelo,
                            const DString& version, const DString& serie, const DString& codigo) {
  // Elements that are not a TVolGPS, and null pointers, are skipped.
  auto* track = dynamic_cast<TVolGPS*>(elemento);
  if (!track) return;
  DString nombre(protocolo);
  if (!modelo.Es_Vacia()) {
    nombre += " ";
    nombre += modelo;
  }
  track->Pon_Datos_Instrumento(nombre, version, serie, DString(), codigo);
}

// The NMEA and SiRF tests of command 25 on the n bytes a port gave (binary
// ones hold NULs, so the count is the read's, not the text's length).
const char* Protocolo_De_Bytes(const DString& bytes, int n) {
  int altos = 0, dolares = 0, comas = 0, saltos = 0, a0 = 0, a2 = 0;
  const char* p = bytes.Cadena();
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    altos += c >= 0x80;
    dolares += c == '$';
    comas += c == ',';
    saltos += c == '\r' || c == '\n';
    a0 += c == 0xA0;
    a2 += c == 0xA2;
  }
  // NMEA is tried first and tolerates up to 10 high bytes, such as line noise. 200 bytes with '$',
  // commas, line ends and 3 high bytes are "NMEA"; 30 bytes with 6 high ones, 0xA0 and 0xA2 among
  // them, fail that test by length and are "Sirf".
  if (n >= 40 && dolares && comas && saltos && altos <= 10) return "NMEA";
  if (n >= 20 && altos >= 4 && a0 && a2) return "Sirf";
  return nullptr;
}

}  // namespace

// The catalogue is held by reference, so a list given here must outlive the object.
TThreadComm::TThreadComm(TEventoGPS* notificador, int32_t comando, void* datos, int32_t perfil,
                         TListaProtocolos* lista)
    : TThreadJVQ("TThreadComm"),
      Comando(comando),
      Datos(datos),
      Perfil(perfil),
      Notificador(notificador),
      Eleccion_Track(kSinEleccion),
      lista_(lista ? *lista : Lista_Protocolos) {
  Texto_Satelites.Reserva(2010);
}

// Cancelling first keeps the wait from lasting as long as the whole command. The wait has to
// happen here, before the members that Run uses are destroyed.
TThreadComm::~TThreadComm() {
  Cancela_Transferencia();
  Espera_Fin();
}

// Two signals are needed: the byte serves Cancelado and the protocol calls that take Byte_Cancela,
// the monitor those that take &Monitor.
void TThreadComm::Cancela_Transferencia() {
  Cancela.store(1);
  Monitor.Cancela();
}

// Leaves Puerto open with its protocol on success. On failure, returned or thrown, it posts the
// error and closes the port, and Run then ends without the closing message. The posted texts are
// new heap strings, since the local ones die on return.
bool TThreadComm::Conecta() {
  DString mensaje;
  try {
    DString modelo;
    TErrorPr error;
    if (lista_.Conecta_Puerto(Notificador, modelo, Byte_Cancela(), Comando, Perfil, Puerto, true, error)) {
      Postea_Evento(Notificador, kMensajeConectado, reinterpret_cast<intptr_t>(new DString(modelo)), 0);
      return true;
    }
    mensaje = error.mensaje;
  } catch (...) {
    mensaje = Texto_Excepcion(kExcepcionConexion);
  }
  Postea_Evento(Notificador, kMensajeError, reinterpret_cast<intptr_t>(new DString(mensaje)), 0);
  Puerto.Cierra();
  return false;
}

void TThreadComm::Run() {
  plat::set_current_thread_highest_priority();
  if (Comando != 25 && !Conecta()) return;
  if (Comando == 26) return;
  TProtocolo* protocolo = Comando == 25 ? nullptr : Puerto.Protocolo.get();
  bool fallo = false;
  DString resultado;
  try {
    Trabajo(protocolo, fallo, resultado);
  } catch (...) {
    fallo = true;
    resultado = Texto_Excepcion(kExcepcionTrabajo);
  }
  // Switching off needs the connection, so it comes before Cierra_Conexion, and it is done even if
  // the command failed. Each call has its own try block so that a failure in one skips neither the
  // other nor the closing of the port and the final message.
  if (protocolo) {
    try {
      if (Apagar) protocolo->Apaga_Dispositivo(Puerto);
    } catch (...) {
      // The command's own result is what the user is told.
    }
    try {
      protocolo->Cierra_Conexion(Puerto);
    } catch (...) {
    }
  }
  Puerto.Cierra();
  Postea_Evento(Notificador, kMensajeFin, fallo ? 0 : 1, reinterpret_cast<intptr_t>(new DString(resultado)));
}

// Asks the device for its list and waits for the user's choice, looking every 100 ms for an answer
// or a cancel. An empty list asks nothing and means all tracks. The message carries the addresses
// of two members, so they are valid only while this object lives.
int32_t TThreadComm::Elige_Track(TProtocolo& protocolo) {
  Postea_Heap(Notificador, kMensajePuerto, Idioma_Comm.Texto(68));
  Tracks_Dispositivo.Vacia();
  protocolo.Lista_Tracks(Puerto, Tracks_Dispositivo);
  if (Tracks_Dispositivo.Numero() == 0) return kTodosLosTracks;
  // Reset before the message goes out; done afterwards, it could wipe an answer already given.
  Eleccion_Track.store(kSinEleccion);
  Postea_Evento(Notificador, kMensajeEligeTrack, reinterpret_cast<intptr_t>(&Eleccion_Track),
                reinterpret_cast<intptr_t>(&Tracks_Dispositivo));
  while (Eleccion_Track.load() == kSinEleccion && !Cancelado()) plat::sleep_ms(100);
  const int32_t eleccion = Eleccion_Track.load();
  // A cancel wins even over a choice that arrived in the meantime.
  if (Cancelado() || eleccion == kEleccionCancelada || eleccion == kSinEleccion)
    Lanza_TErrorPr(TErrorPr::kOtro, Idioma_Comm.Texto(8).Cadena(), "Elige_Track");
  return eleccion;
}

// Repeats the question until the device gives a valid position or the user cancels; a cancel ends
// in an exception that Run reports as a failure.
void TThreadComm::Login(TProtocolo& protocolo) {
  DString estado = Idioma_Comm.Texto(50);
  bool valido = false;
  do {
    VectorP<TDatosGPSActual> fixes;
    Postea_Heap(Notificador, kMensajeEstado, estado);
    TErrorPr error;
    bool leido = false;
    try {
      leido = protocolo.Pregunta_Datos_Actual(fixes, Puerto, &Monitor, true, error, Notificador);
    } catch (const TErrorPr& e) {
      // A failed read does not end the login: it changes the status line and the loop tries again.
      error = e;
    }
    if (leido) {
      const TDatosGPSActual& fix = fixes.Ultimo();
      valido = fix.Posicion_Valida != 0;
      // The satellite sentences are shown only while there is no valid position yet.
      if (!valido && (!fix.Sentencias_Satelites.Es_Vacia() || !fix.Sentencia_Estado_Satelites.Es_Vacia())) {
        Texto_Satelites = fix.Sentencias_Satelites;
        Texto_Satelites += fix.Sentencia_Estado_Satelites;
        Postea_Heap(Notificador, kMensajeSatelites, Texto_Satelites);
      }
    } else {
      estado = "GPS Error!";
    }
    if (!valido && !Cancelado()) plat::sleep_ms(kPausaLogin);
  } while (!valido && !Cancelado());
  protocolo.Cierra_Conexion(Puerto);
  if (!valido) Lanza_TErrorPr(TErrorPr::kOtro, Idioma_Comm.Texto(8).Cadena(), "Login");
}

// Tries every port with the short time-out before repeating the scan with the long one, so a
// receiver that talks often is found quickly. If all 11 ports open and stay silent, that makes 33
// reads per pass, 16.5 s and then 132 s of time-outs. A cancel leaves the loops and ends like a
// search that found nothing.
void TThreadComm::Detecta(TDatosDeteccion& datos, bool& fallo, DString& resultado) {
  Lecturas_Deteccion = 0;
  Espera_Deteccion_ms = 0;
  datos.Encontrado = 0;
  datos.Protocolo.Vacia();
  auto anuncia = [this](int32_t puerto, int32_t velocidad) {
    DString com;
    // Ports are numbered from -1 here, so -1 is shown as COM0 and 9 as COM10.
    com.Formatea("COM%d  %d", static_cast<int>(puerto + 1), static_cast<int>(velocidad));
    DString texto;
    Formatea_Seguro(texto, Idioma_Comm.Texto(12).Cadena(), "Trying %s", com.Cadena());
    Postea_Heap(Notificador, kMensajePuerto, texto);
  };
  for (uint32_t timeout : Timeouts_Deteccion) {
    for (int32_t n = -1; n <= 9 && !Cancelado(); ++n) {
      anuncia(n, kVelocidadesDeteccion[0]);
      // A new port object for each number: its destructor closes it also on the continue and after
      // an exception.
      TPuertoCom puerto;
      try {
        TErrorPr error;
        TConfigPuerto perfil;
        if (!TListaProtocolos::Abre_Puerto_Protocolo(kVelocidadesDeteccion[0], n, puerto, -1, error, perfil))
          continue;
        for (size_t v = 0; v < std::size(kVelocidadesDeteccion) && !Cancelado(); ++v) {
          if (v > 0) {
            anuncia(n, kVelocidadesDeteccion[v]);
            if (!puerto.Reabre(static_cast<uint32_t>(kVelocidadesDeteccion[v]), false)) break;
          }
          DString bytes;
          // Counted before the read and with the full time-out, so a read that throws or returns
          // early adds the same amount.
          ++Lecturas_Deteccion;
          Espera_Deteccion_ms += timeout;
          const int32_t leidos = puerto.Recibe(timeout, bytes, kBytesDeteccion, false);
          if (leidos <= 0) continue;
          // Any bytes at all leave "NMEA" here, but Encontrado stays 0 unless a test recognises
          // them, so Encontrado is the field that tells whether the search succeeded.
          datos.Protocolo = "NMEA";
          if (const char* nombre = Protocolo_De_Bytes(bytes, leidos)) {
            datos.Protocolo = nombre;
            datos.Encontrado = 1;
            datos.Puerto = n;
            datos.Velocidad = kVelocidadesDeteccion[v];
            puerto.Cierra();
            return;
          }
        }
      } catch (...) {
        // A port that fails while probed is left for the next one.
      }
      puerto.Cierra();
    }
  }
  fallo = true;
  resultado = Idioma_Comm.Texto(62);
  datos.Texto = resultado;
}

// Does the command's work on the open connection. Returning normally with fallo unset means
// success; an exception is turned into a failure by Run.
void TThreadComm::Trabajo(TProtocolo* X, bool& fallo, DString& resultado) {
  if (Comando == 25) {
    auto* datos = static_cast<TDatosDeteccion*>(Datos);
    // Without caller data the detection still runs, and only its outcome text is kept.
    TDatosDeteccion local;
    Detecta(datos ? *datos : local, fallo, resultado);
    return;
  }
  // A command without the data it works on is refused, not a crash.
  if (!Datos && Usa_Datos(Comando)) Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "TThreadComm: no data");
  // X is null only for command 25, which has already returned.
  TProtocolo& p = *X;
  TPuertoCom& P = Puerto;
  TEventoGPS* n = Notificador;
  std::atomic<uint8_t>* c = Byte_Cancela();
  switch (Comando) {
    case 1:
      p.Envia_Balizas(n, *static_cast<TBalizas*>(Datos), P, c);
      break;
    case 2:
    case 20: {
      auto* datos = static_cast<TDatosDescargaTracks*>(Datos);
      // Usa_Datos vouches for the structure only, not for the list inside it.
      if (!datos->Tracks) Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "TThreadComm: no track list");
      const int32_t elegido = Elige_Track(p);
      DString nombre, codigo;
      p.Retorna_Nombre(nombre);
      p.Retorna_Codigo(codigo);
      TVecVuelos& tracks = *datos->Tracks;
      // The first track gets its texts before the download; the loop after it covers all tracks,
      // including those the download added.
      if (tracks.Tracks.Numero() > 0)
        Pon_Textos_Dispositivo(tracks.Tracks.Puntero(0), nombre, P.Nombre, DString(), DString(), codigo);
      p.Descarga_Tracks(n, tracks, P, c, datos->Solo_Uno != 0, elegido);
      for (int i = 0; i < tracks.Tracks.Numero(); ++i)
        Pon_Textos_Dispositivo(tracks.Tracks.Puntero(i), nombre, P.Nombre, DString(), DString(), codigo);
      break;
    }
    case 3:
      p.Envia_Track(n, *static_cast<TVecVuelos*>(Datos), P, c);
      break;
    case 4: {
      auto* datos = static_cast<TDatosIdentificacion*>(Datos);
      DString modelo = P.Nombre;
      // The device is asked only if connecting left no name.
      if (modelo.Es_Vacia()) {
        p.Identifica_Dispositivo(n, modelo, P, c, false, 4);
        lista_.Guarda_Textos_Dispositivo(Perfil, p);
      }
      if (datos) {
        if (datos->Modelo) *datos->Modelo = modelo;
        if (datos->Version) datos->Version->Vacia();
        if (datos->Serie) datos->Serie->Vacia();
        if (datos->Extra) datos->Extra->Vacia();
      }
      break;
    }
    case 5:
      p.Descarga_Balizas(n, *static_cast<TBalizas*>(Datos), P, c);
      break;
    case 6:
      p.Envia_Rutas(n, *static_cast<TRuta*>(Datos), P, c);
      break;
    case 7:
      p.Descarga_Rutas(n, *static_cast<TVecRutas*>(Datos), P, c);
      break;
    case 8: {
      auto* datos = static_cast<TDatosTrackBalizas*>(Datos);
      const int32_t elegido = Elige_Track(p);
      // The waypoints come before the track, but the track is chosen first, so the user is asked
      // before any transfer starts.
      if (p.Descarga_Balizas_Con_Tracks() && p.Puede_Descargar_Balizas() && datos->Balizas)
        p.Descarga_Balizas(n, *datos->Balizas, P, c);
      // Checked here so that a cancelled download is not announced as finished waypoints.
      if (Cancelado()) Lanza_TErrorPr(TErrorPr::kOtro, Idioma_Comm.Texto(8).Cadena(), "Comando 8");
      Postea_Evento(n, kMensajeBalizasHechas, 0, 0);
      DString nombre, codigo;
      p.Retorna_Nombre(nombre);
      p.Retorna_Codigo(codigo);
      // The data's track goes into a list of its own for the download and
      // stays the caller's; whatever else the protocol adds there is freed.
      struct Temporal {
        TVecVuelos lista;
        TElementoGPS* propio = nullptr;
        // Runs before lista is destroyed, also when the download throws, so the caller's track is
        // already out when the list frees its entries.
        ~Temporal() { lista.Tracks.Quita(propio); }
      } temporal;
      if (datos->Track) {
        temporal.propio = datos->Track;
        temporal.lista.Tracks.Anyade(datos->Track);
        Pon_Textos_Dispositivo(datos->Track, nombre, P.Nombre, DString(), DString(), codigo);
      }
      p.Descarga_Tracks(n, temporal.lista, P, c, true, elegido);
      break;
    }
    case 9: {
      VectorP<TDatosGPSActual> fixes;
      TErrorPr error;
      bool leido = false;
      try {
        leido = p.Pregunta_Datos_Actual(fixes, P, &Monitor, false, error, n);
      } catch (const TErrorPr&) {
        leido = false;
      }
      const TDatosGPSActual& fix = fixes.Ultimo();
      // The clock is touched only with a valid position, a valid time and a year other than 0.
      if (leido && fix.Posicion_Valida && fix.Tiempo_Valido && fix.Tiempo.anyo != 0) {
        if (fix.Tiempo.Fija_Reloj_UTC()) {
          resultado = Idioma_Comm.Texto(48);
        } else {
          // A clock that refuses to be set is a failure, not a success.
          fallo = true;
          resultado = "The system clock could not be set";
        }
      } else {
        fallo = true;
        resultado = Idioma_Comm.Texto(49);
      }
      break;
    }
    case 10:
      p.Pon_Nombre_Dispositivo(*static_cast<DString*>(Datos), P);
      break;
    case 11:
      p.Borra_Tracks(P);
      break;
    case 12:
      p.Apaga_Dispositivo(P);
      break;
    case 14:
      Login(p);
      break;
    case 19:
      p.Envia_Baliza(P, *static_cast<TBaliza*>(Datos));
      break;
    case 21:
      p.Borra_Balizas(P);
      break;
    case 22:
      p.Borra_Rutas(P);
      break;
    case 13:  // operations no protocol of the program offers: connecting is all
    case 15:
    case 23:
    case 24:
      break;
    default:
      // An unknown command did nothing: it ends as a failure.
      plat::ui().message_box(nullptr, u"mensaje no tratado", u"Run", plat::kMbOk);
      fallo = true;
      resultado = "mensaje no tratado";
      break;
  }
}

// Commands without a case, such as 25, get an empty title. The name of the first track (2 and 20)
// or of the waypoint list (5) follows after ": ". Datos is cast by command number, so the two must
// match.
DString Titulo_Operacion(int32_t comando, void* datos) {
  DString titulo;
  switch (comando) {
    case 1:
    case 15:
      titulo = Idioma_Menu.Texto(35);
      break;
    case 2:
    case 20:
      titulo = Idioma_Menu.Texto(33);
      break;
    case 3:
      titulo = Idioma_Vuelos.Texto(2);
      break;
    case 4:
      titulo = Idioma_Menu.Texto(37);
      break;
    case 5:
      titulo = Idioma_Menu.Texto(34);
      break;
    case 6:
      titulo = Idioma_Rutas.Texto(4);
      break;
    case 7:
      titulo = Idioma_Menu.Texto(36);
      break;
    case 8:
      titulo = Idioma_Zevar.Texto(92);
      break;
    case 9:
      titulo = Idioma_Comm.Texto(27);
      break;
    case 10:
      titulo = Idioma_Menu.Texto(72);
      break;
    case 11:
      titulo = Idioma_Menu.Texto(71);
      break;
    case 12:
      titulo = Idioma_Menu.Texto(73);
      break;
    case 13:
      titulo = Idioma_Menu.Texto(75);
      break;
    case 14:
      titulo = Idioma_Comm.Texto(42);
      break;
    case 21:
      titulo = Idioma_Menu.Texto(122);
      break;
    case 22:
      titulo = Idioma_Menu.Texto(121);
      break;
    default:
      break;
  }
  titulo.Quita_Ampersand();
  DString nombre;
  if ((comando == 2 || comando == 20) && datos) {
    TVecVuelos* tracks = static_cast<TDatosDescargaTracks*>(datos)->Tracks;
    if (tracks && tracks->Tracks.Numero() > 0 && tracks->Tracks.Puntero(0)) tracks->Tracks.Puntero(0)->Nombre(nombre);
  } else if (comando == 5 && datos) {
    static_cast<TBalizas*>(datos)->Nombre(nombre);
  }
  if (!nombre.Es_Vacia()) {
    titulo += ": ";
    titulo += nombre;
  }
  return titulo;
}
