/*
 * Exchanges flight memory, waypoints and routes with the instrument over a serial port. Each
 * operation composes a sentence through Envia_Peticion or Envia_Mensaje_Galileo, and the downloads
 * then read until the port falls silent, since no end mark is looked for. Route answers carry only
 * waypoint names, so Descarga_Rutas first runs Descarga_Balizas and copies the matching waypoints.
 * Uploads share Envia_Lista and are paced by the flow-control wait. Cancelling is polled by the
 * identification and the downloads, not by the uploads.
 */
#include "gps/protocols/brauniger/TProtocoloGalileo.h"

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBalizas.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/Textos_Instrumentos.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

using instrumentos::Cancelado;
using instrumentos::Texto_Estado;

namespace {

constexpr char kXON = 0x11;
constexpr char kXOFF = 0x13;
// A cancelled flight-memory download keeps what came once this much arrived.
constexpr size_t kMinimoCancelado = 5000;
constexpr int32_t kTrozoMemoria = 200;
constexpr size_t kNombreRuta = 17;

const char kTerminado[] = "Finished. Reading the IGC data...";
const char kCaracteresPerdidos[] = "Error Downloading the track. Some characters have been lost. Please retry";

[[noreturn]] void Cancela(const char* donde) { Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), donde); }

// Route and point names are sent exactly 17 characters wide: a longer one is cut and "Home" gets
// 13 blanks.
DString Ajusta_17(const DString& texto) {
  DString r(texto);
  if (r.Longitud() > static_cast<int>(kNombreRuta)) r = r.Subcadena(0, kNombreRuta);
  while (r.Longitud() < static_cast<int>(kNombreRuta)) r += ' ';
  return r;
}

// Both names of a comparison in Descarga_Rutas pass through here, so blanks used as padding do not
// prevent a match.
DString Recortado(const char* texto) {
  DString r(texto);
  r.Quita_Espacios();
  return r;
}

// Milliseconds to wait for a flow-control byte after a sentence; 800 when no configuration is
// loaded.
int32_t Espera_Flujo() {
  return Config_Global ? Config_Global->Com_Comm_TimeWait_Galileo.Valor() : 800;
}

// Writes the memory text over "galileo.igc" in the temporary folder
// through a temporary file; a folder that cannot be written is skipped.
void Guarda_Memoria(const std::string& igc) {
  DString carpeta = Config_Global ? Config_Global->Directorios_Temporal.Valor() : DString(".");
  DString ruta;
  Une_Directorio(ruta, carpeta, DString("galileo.igc"));
  TFicheroJVQ f;
  if (!f.Abre(ruta, FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return;
  f.Escribe_Bloque(igc.data(), static_cast<int64_t>(igc.size()));
  f.Cierra();
  // A failed write is only logged, because the download goes on from the text in memory.
  if (f.Hay_Error()) Registra_Global("galileo.igc could not be written");
}

}  // namespace

// Callers that pass `lanza` as false take a negative result as silence and end their reading
// there.
int32_t TProtocoloGalileo::Linea(TPuertoCom& puerto, DString& linea, bool lanza, int max_vacias) {
  const int32_t n = instrumentos::Lee_Linea_Entera(puerto, linea, Caracter_Fin, static_cast<uint32_t>(Timeout_Lectura),
                                                  max_vacias, lanza);
  if (Config_Global && Config_Global->Com_Comm_Register_All.Valor()) Registra_Global(linea);
  return n;
}

TProtocoloGalileo::TProtocoloGalileo(const char* nombre) : TProtocolo_Terminal(nombre, '$', 500, "BRA") {}

bool TProtocoloGalileo::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo,
                                 std::atomic<uint8_t>* cancela, int32_t comando, bool espera, TErrorPr& error) {
  // Names the TProtocolo version directly, so any override in TProtocolo_Terminal is passed over.
  return TProtocolo::ConectaP(notificador, puerto, modelo, cancela, comando, espera, error);
}

void TProtocoloGalileo::Quita_Control_Flujo(std::string& trozo) {
  for (char c : {kXON, kXOFF}) {
    const size_t i = trozo.find(c);
    if (i != std::string::npos) trozo.erase(i, 1);
  }
}

void TProtocoloGalileo::Lee_Identificacion(const TMensajeNMEA& m, DString& modelo, DString& serie,
                                           DString& version_texto, DString& version) {
  // Fields up to number 4 are read below, hence the minimum of five.
  if (m.Numero_Campos() < 5) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Galileo-2", m.Crudo.Cadena());
  const DString tipo(m.Campo(1));
  if (tipo.Compara("GALILEO") == 0) {
    modelo = "Brauniger Compeo ";
  } else if (tipo.Compara("5030") == 0) {
    modelo = "Flytech 5030 ";
  } else {
    // An unknown type is kept as its own model name. The blank at the end separates the version
    // added last, as in "Brauniger Compeo 2.10" for type GALILEO and version 2.10.
    modelo = tipo;
    modelo += ' ';
  }
  serie = m.Campo(2);
  version_texto = m.Campo(3);
  version = m.Campo(4);
  modelo += version;
}

void TProtocoloGalileo::Envia_Mensaje_Galileo(TPuertoCom& puerto, const TMensajeNMEA& m, bool espera) {
  DString texto;
  m.Compone(texto);
  puerto.Envia(texto.Cadena(), texto.Longitud(), true);
  // Requests whose answer is read straight away pass false, as the wait would swallow the first
  // byte of that answer.
  if (!espera) return;
  std::string byte;
  instrumentos::Lee_Bytes(puerto, static_cast<uint32_t>(Espera_Flujo()), 1, byte);
  // Any byte other than XOFF is dropped and sending goes on. After XOFF the next byte is awaited
  // but not checked, and silence is no error either, so a mute instrument only slows an upload
  // down.
  if (!byte.empty() && byte[0] == kXOFF) {
    byte.clear();
    instrumentos::Lee_Bytes(puerto, 5000, 1, byte);
  }
}

void TProtocoloGalileo::Envia_Peticion(TPuertoCom& puerto, const char* palabra, int vacios, bool espera) {
  // The word is joined to the "PBR" prefix: "SNP" gives the address PBRSNP, the same one the
  // identification answer is recognised by.
  TMensajeNMEA m(palabra, "PBR");
  for (int i = 0; i < vacios; ++i) m.Anyade_Campo("");
  Envia_Mensaje_Galileo(puerto, m, espera);
}

void TProtocoloGalileo::Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                                               std::atomic<uint8_t>* cancela, bool espera, int32_t) {
  puerto.Texto_Recibido().Vacia();
  Envia_Peticion(puerto, "SNP", 1, false);
  // A cancel leaves the loop without an error, with the model and version texts as they were; the
  // caller has to tell that case apart.
  while (!Cancelado(cancela)) {
    DString linea;
    Linea(puerto, linea, true, espera ? 8 : 1);
    TMensajeNMEA m;
    TErrorPr error;
    // Lines that do not split into a sentence are skipped, so noise on the port does not end the
    // identification.
    if (!m.Separa(linea, error)) continue;
    if (m.Direccion.Compara("PBRSNP") == 0) {
      Lee_Identificacion(m, modelo, Texto_Serie, Texto_Version, Version);
      return;
    }
    // Other sentences are shown as port text.
    DString texto = Texto_Comm(4);
    texto += linea;
    Texto_Estado(notificador, texto.Cadena());
  }
}

void TProtocoloGalileo::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                        std::atomic<uint8_t>* cancela, bool, int32_t) {
  // The first track of the list is reused when it is a TVolGPS. Otherwise a new one joins the list
  // before any data arrives, so a download that throws leaves it there.
  auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  if (!track) {
    track = new TVolGPS();
    tracks.Anyade(track);
  }
  // The size of the memory is not known beforehand, so the total is -1 and the steps carry the
  // bytes received so far.
  Postea_Evento(notificador, kMensajeTotal, -1, 0);
  puerto.Texto_Recibido().Vacia();
  Envia_Peticion(puerto, "IGC", 1, false);
  Pausa_Puerto(1000);
  Texto_Estado(notificador, Texto_Comm(9).Cadena());
  std::string igc;
  for (;;) {
    if (Cancelado(cancela)) {
      // With 4999 bytes a cancel throws; from 5000 on the flag is cleared and the part received is
      // treated like a finished download.
      if (igc.size() < kMinimoCancelado) Cancela("Descarga_Tracks");
      *cancela = 0;
      break;
    }
    std::string trozo;
    instrumentos::Lee_Bytes(puerto, 1000, kTrozoMemoria, trozo);
    // Done before the piece is appended, to keep flow-control bytes out of the IGC text.
    Quita_Control_Flujo(trozo);
    if (!trozo.empty()) {
      igc += trozo;
      Postea_Evento(notificador, kMensajePaso, 3, static_cast<intptr_t>(igc.size()));
      continue;
    }
    // Silence after some data is the end of the memory. Silence before any data means asking
    // again, with no limit on the attempts other than a cancel.
    if (!igc.empty()) break;
    // No answer yet: ask again.
    Pausa_Puerto(1000);
    Envia_Peticion(puerto, "IGC", 1, false);
  }
  Texto_Estado(notificador, kTerminado);
  // Saved before it is parsed, so the raw text is kept on disk even when reading it into the track
  // throws.
  Guarda_Memoria(igc);
  if (igc.size() < 5) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(9).Cadena(), "Descarga_Tracks");
  DString texto, error;
  texto.Copia_Bloque(0, igc.data(), static_cast<int>(igc.size()));
  texto[static_cast<int>(igc.size())] = 0;
  bool intacto = true;
  if (!track->Lee_IGC_Memoria(texto, error, intacto))
    Lanza_TErrorPr(TErrorPr::kComunicacion, error.Cadena(), "Descarga_Tracks");
  // The text can be read successfully and still be reported as damaged. The error is then thrown
  // after the track was filled but before it is recalculated.
  if (!intacto) Lanza_TErrorPr(TErrorPr::kComunicacion, kCaracteresPerdidos, "Descarga_Tracks");
  track->Recalculate();
}

void TProtocoloGalileo::Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                         std::atomic<uint8_t>* cancela) {
  Postea_Evento(notificador, kMensajeTotal, -1, 0);
  puerto.Texto_Recibido().Vacia();
  Envia_Peticion(puerto, "WPS", 1, false);
  for (;;) {
    // Waypoints already received stay in the caller's list when this throws.
    if (Cancelado(cancela)) Cancela("Descarga_Balizas");
    DString linea;
    if (Linea(puerto, linea, false, 2) < 0) return;
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea, error) || m.Direccion.Compara("PBRWPS") != 0) continue;
    auto* baliza = new TBaliza();
    try {
      // The answer arrives as PBRWPS but is read with the layout of PBRWPR, the sentence used for
      // uploads. The waypoint belongs to no list yet, so it must be deleted here if reading
      // throws.
      m.Lee_PBRWPR(*baliza);
    } catch (...) {
      delete baliza;
      throw;
    }
    baliza->Comentario.Quita_Espacios();
    balizas.Anyade(baliza);
    Postea_Evento(notificador, kMensajePaso, 3, balizas.Numero());
  }
}

void TProtocoloGalileo::Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                                       std::atomic<uint8_t>* cancela) {
  TBalizas balizas;
  // Must come before the route request: the points below are looked up by name in this local list.
  // A cancel during this step throws and ends the route download too.
  Descarga_Balizas(notificador, balizas, puerto, cancela);
  Postea_Evento(notificador, kMensajeTotal, 100, 0);
  Envia_Peticion(puerto, "RTS", 1, false);
  TRuta* ruta = nullptr;
  int pasos = 0;
  for (;;) {
    if (Cancelado(cancela)) Cancela("Descarga_Rutas");
    DString linea;
    if (Linea(puerto, linea, false, 2) < 0) break;
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea, error) || m.Direccion.Compara("PBRRTS") != 0) continue;
    if (m.Numero_Campos() < 5) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Galileo-4", m.Crudo.Cadena());
    const DString nombre = Recortado(m.Campo(4));
    // Index 0 is a route's header, with its number in field 1 and its name in field 4. Later
    // indexes are points of the latest header, so the order of arrival decides which route they
    // join.
    if (DString(m.Campo(3)).A_Entero() == 0) {
      ruta = new TRuta();
      ruta->Ruta = nombre;
      ruta->Numero_Ruta = DString(m.Campo(1)).A_Entero();
      rutas.Anyade(ruta);
    } else if (ruta) {
      // A point before any header has no route to join and is ignored.
      for (int i = 0; i < balizas.Balizas.Numero(); ++i) {
        const TBaliza* b = balizas.Balizas.Puntero(i);
        if (!b || Recortado(b->Nombre_Baliza.Cadena()).Compara(nombre) != 0) continue;
        // The route gets its own copy because the downloaded list is local to this call. The
        // search does not stop at a match, so waypoints sharing the name are all added.
        auto* copia = new TBaliza();
        copia->Copia(*b);
        ruta->Anyade(copia);
      }
    }
    Postea_Evento(notificador, kMensajePaso, 3, ++pasos);
  }
  // Drops routes without points, including empty ones the list held before the call. Going
  // backwards keeps the indexes still to be visited unchanged by each removal.
  for (int i = rutas.Rutas.Numero() - 1; i >= 0; --i) {
    auto* r = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(i));
    if (r && r->Numero() == 0) rutas.Rutas.Borra_Elem(i);
  }
}

void TProtocoloGalileo::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                      std::atomic<uint8_t>*) {
  Postea_Evento(notificador, kMensajeTotal, balizas.Balizas.Numero(), 0);
  Envia_Lista(notificador, balizas.Balizas, puerto);
}

void TProtocoloGalileo::Envia_Lista(TEventoGPS* notificador, const VectorP<TBaliza>& balizas, TPuertoCom& puerto) {
  for (int i = 0; i < balizas.Numero(); ++i) {
    const TBaliza* b = balizas.Puntero(i);
    if (!b) continue;
    TMensajeNMEA m;
    m.Escribe_PBRWPR(*b);
    // With the flow-control wait, an instrument that sends nothing back costs up to 0.8 s a
    // waypoint at the default setting.
    Envia_Mensaje_Galileo(puerto, m, true);
    Postea_Evento(notificador, kMensajePaso, 3, i + 1);
  }
}

void TProtocoloGalileo::Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto, std::atomic<uint8_t>*) {
  const int n = ruta.Balizas.Numero();
  // One step for each waypoint, one for the header and one for each point: 3 points make 7, with
  // the header as step 4 and the points as 5 to 7.
  Postea_Evento(notificador, kMensajeTotal, 2 * n + 1, 0);
  // The waypoints go first, because the route sentences that follow refer to them by text and
  // carry no coordinates of their own.
  Envia_Lista(notificador, ruta.Balizas, puerto);
  // A negative number is sent as route 1, while 0 is kept and goes out as "00".
  const int numero = ruta.Numero_Ruta < 0 ? 1 : ruta.Numero_Ruta;
  DString campo_numero, campo_total;
  campo_numero.Formatea("%02d", numero);
  // The total counts the header as well, so a route of 3 points announces "04" in each of its
  // sentences.
  campo_total.Formatea("%02d", n + 1);
  DString nombre;
  Nombre_Sin_Extension(ruta.Ruta, nombre);
  TMensajeNMEA cabecera("RTR", "PBR");
  cabecera.Anyade_Campo(campo_numero.Cadena());
  cabecera.Anyade_Campo(campo_total.Cadena());
  cabecera.Anyade_Campo("00");
  cabecera.Anyade_Campo(Ajusta_17(nombre).Cadena());
  Envia_Mensaje_Galileo(puerto, cabecera, true);
  int paso = n;
  Postea_Evento(notificador, kMensajePaso, 3, ++paso);
  for (int i = 0; i < n; ++i) {
    const TBaliza* b = ruta.Balizas.Puntero(i);
    if (!b) continue;
    DString indice;
    indice.Formatea("%02d", i + 1);
    TMensajeNMEA punto("RTR", "PBR");
    punto.Anyade_Campo(campo_numero.Cadena());
    punto.Anyade_Campo(campo_total.Cadena());
    punto.Anyade_Campo(indice.Cadena());
    // The header carries the route name in this field; a point leaves it empty and puts the
    // waypoint's text in the next one.
    punto.Anyade_Campo("");
    punto.Anyade_Campo(Ajusta_17(TMensajeNMEA::Texto_Baliza_Envio(*b)).Cadena());
    Envia_Mensaje_Galileo(puerto, punto, true);
    Postea_Evento(notificador, kMensajePaso, 3, ++paso);
    // This pause comes on top of the flow-control wait of each point.
    Pausa_Puerto(200);
  }
}

void TProtocoloGalileo::Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, "It is not possible to send tracks to this GPS.", "Envia_Track");
}

void TProtocoloGalileo::Borra(TPuertoCom& puerto, const char* palabra) {
  puerto.Texto_Recibido().Vacia();
  Envia_Peticion(puerto, palabra, 2, true);
  DString linea;
  // One line is read after the request and dropped. Neither its content nor its absence is
  // checked, so the caller is not told whether the instrument deleted anything.
  Linea(puerto, linea, false, 2);
}
