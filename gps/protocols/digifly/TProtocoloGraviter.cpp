/*
 * Drives a Digifly variometer over the serial port: identification, the list of downloads and the
 * downloads themselves. Identifica_Dispositivo comes first, because the model kind it stores
 * decides what is listed, whether anything is downloaded and how many bytes a memory dump has. The
 * last flight is decoded while it arrives, through a port source passed to Lee_Vuelo_Digifly. A
 * memory dump is instead collected whole, saved, checked and only then walked, since its flights
 * have to be found through pointers that may cross the wrap.
 */
#include "gps/protocols/digifly/TProtocoloGraviter.h"

#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "elements/Listas_Documentos.h"
#include "gps/TPuertoCom.h"
#include "gps/TTracksDisp.h"
#include "gps/protocols/Textos_Instrumentos.h"
#include "gps/protocols/digifly/Digifly_Memoria.h"
#include "tracks/TVolGPS.h"

using instrumentos::Cancelado;

namespace {

constexpr int kLongitudIdentificacion = 42;
// Bounds one request, so that cancel is looked at and progress posted between pieces of the dump.
constexpr int32_t kTrozoVolcado = 500;

// A flight read from the port: each read waits up to the binary time-out;
// a read that brings nothing ends the flight.
class TFuentePuertoDigifly : public TFuenteDigifly {
 public:
  TFuentePuertoDigifly(TPuertoCom& puerto, uint32_t timeout) : puerto_(puerto), timeout_(timeout) {}
  // Asks again for whatever is still missing until n bytes are there. Once a read brings nothing,
  // fin_ stays set, so later calls return 0 at once instead of waiting out the time-out again.
  size_t Lee(uint8_t* destino, size_t n) override {
    if (fin_ || n == 0) return 0;
    std::string bytes;
    while (bytes.size() < n) {
      if (instrumentos::Lee_Bytes(puerto_, timeout_, static_cast<int32_t>(n - bytes.size()), bytes) == 0) {
        fin_ = true;
        break;
      }
    }
    bytes.copy(reinterpret_cast<char*>(destino), bytes.size());
    return bytes.size();
  }

 private:
  TPuertoCom& puerto_;
  uint32_t timeout_;
  bool fin_ = false;
};

void Guarda_Volcado(const std::string& contenido) {
  DString ruta("graviter.dat");
  En_Directorio_Programa(ruta);
  TFicheroJVQ f;
  // A file that cannot be opened does not stop the download.
  if (!f.Abre(ruta, FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return;
  f.Escribe_Bloque(contenido.data(), static_cast<int64_t>(contenido.size()));
  f.Cierra();
}

}  // namespace

TProtocoloGraviter::TProtocoloGraviter() : TProtocolo_Terminal("Digifly", 0, 500, "DGR") {}

bool TProtocoloGraviter::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo,
                                  std::atomic<uint8_t>* cancela, int32_t comando, bool espera, TErrorPr& error) {
  return TProtocolo::ConectaP(notificador, puerto, modelo, cancela, comando, espera, error);
}

int TProtocoloGraviter::Lee_Identificacion(const DString& recibido, DString& modelo, DString& version,
                                           DString& serie) {
  DString texto(recibido);
  for (char c : {'\r', '\n'}) {
    const int i = texto.Busca_Caracter(c);
    if (i >= 0) texto = texto.Subcadena(0, i);
  }
  // After the cut 32 characters are enough, with the blank at 31 separating version and serial; at
  // exactly 32 the serial is empty.
  if (texto.Longitud() < 32 || texto[31] != ' ')
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 10", recibido.Cadena());
  // Character 25 belongs to the model only when it is not blank; the version starts at 26 either
  // way.
  modelo = texto.Subcadena(0, texto[25] != ' ' ? 26 : 25);
  version = texto.Subcadena(26, 31);
  serie = texto.Subcadena(32, texto.Longitud());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (std::string(modelo.Cadena()).rfind("DIGIFLY RUNNER", 0) == 0) return kModeloRunner;
  if (std::string(modelo.Cadena()).rfind("DIGIFLY FLYER", 0) == 0) return kModeloFlyer;
  return kModeloOtro;
}

void TProtocoloGraviter::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto,
                                                std::atomic<uint8_t>* cancela, bool espera, int32_t) {
  DString texto;
  // Without the wait flag (auto-detection, the connection's retries) one
  // unanswered try is enough.
  for (;;) {
    puerto.Envia_Recibe("V", texto, 1000, 1, -1);
    if (texto.Longitud() >= kLongitudIdentificacion) break;
    // Cancelling ends with the same error as an answer that is too short.
    if (Cancelado(cancela) || !espera) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 4", texto.Cadena());
  }
  Tipo_Modelo = Lee_Identificacion(texto, Modelo, Version, Serie);
  modelo = Modelo;
}

void TProtocoloGraviter::Lista_Tracks(TPuertoCom&, TVectorTracksDisp& lista) {
  // Runner and Flyer models get an empty list.
  if (Tipo_Modelo != kModeloOtro) return;
  lista.Anyade(new TTracksDisp(Texto_Comm(22), 1));
  lista.Anyade(new TTracksDisp(Texto_Comm(23), 0));
}

void TProtocoloGraviter::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                         std::atomic<uint8_t>* cancela, bool separados, int32_t indice) {
  if (Tipo_Modelo == kModeloFlyer) return;
  if (indice == 0) {
    Descarga_Memoria(notificador, tracks, puerto, cancela, separados);
    return;
  }
  puerto.Envia("z", 1, true);
  std::string byte;
  // One byte precedes the flight and its value is not used; left in the stream, it would shift the
  // 10-byte header by one.
  if (instrumentos::Lee_Bytes(puerto, static_cast<uint32_t>(Timeout_Binario), 1, byte) == 0)
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 9", "Descarga_Tracks");
  auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  if (!track) {
    track = new TVolGPS();
    tracks.Anyade(track);
  }
  TFuentePuertoDigifly fuente(puerto, static_cast<uint32_t>(Timeout_Binario));
  Lee_Vuelo_Digifly(*track, fuente, notificador, cancela);
}

void TProtocoloGraviter::Descarga_Memoria(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                          std::atomic<uint8_t>* cancela, bool separados) {
  const uint32_t timeout = static_cast<uint32_t>(Timeout_Binario);
  puerto.Envia("y", 1, true);
  std::string inicio;
  if (instrumentos::Lee_Bytes(puerto, timeout, 1, inicio) == 0)
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 5", "Descarga_Tracks");
  if (inicio[0] != 'y') Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 6", inicio.c_str());
  // The answer is 'y' and a 3-byte address and may arrive in pieces; a read that brings nothing
  // ends the wait.
  while (inicio.size() < 4 && instrumentos::Lee_Bytes(puerto, timeout, static_cast<int32_t>(4 - inicio.size()), inicio)) {
  }
  if (inicio.size() < 4) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error Graviter 5", "Descarga_Tracks");
  const auto* a = reinterpret_cast<const uint8_t*>(inicio.data()) + 1;
  // High byte first: 00 06 A4 is 1700, the lowest address the walk accepts.
  const uint32_t direccion = (uint32_t{a[0]} << 16) | (uint32_t{a[1]} << 8) | a[2];
  const int32_t tamanyo = Tamanyo_Memoria();
  Postea_Evento(notificador, kMensajeTotal, tamanyo, 0);
  std::string volcado;
  int32_t ultimo = 0, pedido = 0;
  while (static_cast<int32_t>(volcado.size()) < tamanyo) {
    // A cancel here throws, so a partial dump is neither saved nor decoded.
    if (Cancelado(cancela)) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Descarga_Tracks");
    pedido = tamanyo - static_cast<int32_t>(volcado.size());
    if (pedido > kTrozoVolcado) pedido = kTrozoVolcado;
    ultimo = instrumentos::Lee_Bytes(puerto, timeout, pedido, volcado);
    if (ultimo == 0) break;
    Postea_Evento(notificador, kMensajePaso, volcado.size() > 4000 ? 3 : 2, static_cast<intptr_t>(volcado.size()));
  }
  // Saved before the check, so that a dump failing it is written too. The 4 answer bytes stand in
  // front, which puts dump byte k at file offset k + 4.
  Guarda_Volcado(inicio + volcado);
  Comprueba_Volcado_Digifly(volcado, ultimo, pedido);
  Recorre_Volcado_Digifly(volcado, direccion, separados, tracks, notificador, cancela);
}
