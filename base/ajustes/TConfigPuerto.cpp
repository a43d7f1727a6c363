/*
 * Keeps the port profiles in a list and mirrors it in the store as one comma-separated text for
 * each position. Inserting, replacing and deleting save the whole set at once, but a change made
 * through the reference from Retorna_Puerto is stored only when a save follows. The set's methods
 * hold the configuration lock and some call Guarda_Puertos while holding it, so that lock must
 * allow nesting within a thread.
 */
#include "base/ajustes/TConfigPuerto.h"

#include <atomic>

#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"

namespace {
std::atomic<TFuncionNombreProtocolo> Funcion_Nombre_Protocolo{nullptr};

// More profiles than this in Com/total_puertos is a damaged store, not a
// configuration: the rest are not read.
constexpr int kMaximoPuertos = 256;

// The key depends on the position alone, "config3" for 3, so a profile that moves must be written
// again under its new key.
DString Clave_Puerto(int n) {
  DString clave("config");
  clave += n;
  return clave;
}
}  // namespace

TFuncionNombreProtocolo Pon_Funcion_Nombre_Protocolo(TFuncionNombreProtocolo funcion) {
  // Hands back the previous function, so that a caller can restore it later.
  return Funcion_Nombre_Protocolo.exchange(funcion);
}

const char* Nombre_Protocolo_Lista(int indice) {
  TFuncionNombreProtocolo funcion = Funcion_Nombre_Protocolo.load();
  const char* nombre = funcion ? funcion(indice) : nullptr;
  return nombre ? nombre : "";
}

// ---- TConfigPuerto

TConfigPuerto::TConfigPuerto(TConfiguracion* almacen) : Almacen(almacen) {}

DString TConfigPuerto::Texto_Guardado() const {
  // The field order must match the indices in Lee_Texto_Guardado: this leading "1" is campos[0],
  // which the reader skips, and the port is campos[1].
  DString t("1,");
  t += static_cast<int>(Puerto);
  t += ',';
  t += static_cast<int>(Protocolo);
  t += ',';
  t += static_cast<int>(Velocidad);
  t += ',';
  t += static_cast<int>(Puerto_Aux1);
  t += ',';
  t += static_cast<int>(Puerto_Aux2);
  t += ',';
  t += static_cast<int>(Opcion);
  t += ',';
  t += Valor_Real;  // one decimal, truncated
  t += ',';
  t += Nombre_Protocolo;
  t += ',';
  t += Interruptor ? "1" : "0";
  return t;
}

bool TConfigPuerto::Lee_Texto_Guardado(const DString& texto) {
  if (texto.Es_Vacia()) return false;
  // Empty fields keep their places, so a profile without a protocol name
  // still has its switch in field 9.
  Vector<DString> campos(12, 4, true);
  int n = texto.Separa(",", campos, -1, true);
  // No member has been assigned yet, so a short text leaves the profile unchanged.
  if (n < 8) return false;
  Puerto = campos[1].A_Entero();
  Protocolo = campos[2].A_Entero();
  Puerto_Leido = Puerto;
  Velocidad = campos[3].A_Entero();
  Puerto_Aux1 = campos[4].A_Entero();
  Puerto_Aux2 = campos[5].A_Entero();
  Opcion = campos[6].A_Entero();
  Valor_Real = campos[7].A_Real();
  // With only 8 or 9 fields the name and the switch keep the values they had, and the protocol
  // index stays in force.
  if (n >= 10) {
    Nombre_Protocolo = campos[8];
    Interruptor = campos[9].A_Entero() != 0;
    // The name identifies the protocol from now on.
    if (!Nombre_Protocolo.Es_Vacia()) Protocolo = 0;
  }
  return true;
}

void TConfigPuerto::Guarda(int n) {
  DString clave = Clave_Puerto(n);
  TstringConfig texto(true, "Com", clave.Cadena(), Almacen, "");
  texto.Asigna(Texto_Guardado());
}

bool TConfigPuerto::Lee(int n) {
  DString clave = Clave_Puerto(n);
  TstringConfig texto(true, "Com", clave.Cadena(), Almacen, "");
  return Lee_Texto_Guardado(texto.Valor());
}

DString TConfigPuerto::Texto_Puerto() const {
  DString nombre(Nombre_Protocolo);
  if (nombre.Es_Vacia()) nombre = Nombre_Protocolo_Lista(Protocolo);
  DString formato = Idioma_Comm.Texto(25);
  DString texto;
  // The format is a language text that can change without the code, so the expected argument,
  // "%s", is passed along with it.
  Formatea_Seguro(texto, formato.Cadena(), "%s", nombre.Cadena());
  texto += ' ';
  switch (Puerto) {
    case kPuertoUSB:
      texto += "USB";
      break;
    case kPuertoBuscar:
      texto += Idioma_GPS.Texto(100);
      break;
    case kPuertoInternet:
      texto += "Internet";
      break;
    case kPuertoSimulado:
      texto += "COM-SIMULATOR";
      break;
    default:
      texto += "COM";
      texto += static_cast<int>(Puerto + 1);
      break;
  }
  return texto;
}

// ---- TConfigPuertos

TConfigPuertos::TConfigPuertos(TConfiguracion* almacen)
    : Com_Num_Puerto_Extra(true, "Com", "Num_Puerto_Extra", almacen, -1),
      Com_ActivateMovingMap_at_Start(true, "Com", "ActivateMovingMap_at_Start", almacen, false),
      almacen_(almacen),
      Com_total_puertos(true, "Com", "total_puertos", almacen, 1) {}

void TConfigPuertos::Carga_Puertos() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  puertos_.Vacia();
  int total = Com_total_puertos.Valor();
  if (total > kMaximoPuertos) total = kMaximoPuertos;
  for (int n = 0; n < total; n++) {
    TConfigPuerto* puerto = new TConfigPuerto(almacen_);
    // Adding at n rather than at the end keeps the numbering: if config1 cannot be read, config2
    // still lands at position 2 and 1 stays a hole.
    if (puerto->Lee(n))
      puertos_.Anyade(puerto, n);
    else
      delete puerto;
  }
  if (!puertos_.Existe(0)) puertos_.Anyade(new TConfigPuerto(almacen_), 0);
}

void TConfigPuertos::Guarda_Puertos() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Holes count: profiles at 0 and 2 give 3, so that the next load gets as far as config2.
  Com_total_puertos.Asigna(puertos_.Numero());
  for (int n = 0; n < puertos_.Numero(); n++) {
    if (puertos_.Existe(n)) {
      TConfigPuerto& puerto = puertos_[n];
      // An inserted profile may carry another store or none, and Guarda writes through Almacen, so
      // it is set first.
      puerto.Almacen = almacen_;
      puerto.Guarda(n);
    } else {
      // Written even when absent, so that the stored text says "no profile".
      DString clave = Clave_Puerto(n);
      TstringConfig texto(true, "Com", clave.Cadena(), almacen_, "");
      // On loading, Lee fails for the empty text, which recreates the hole.
      texto.Escribe_Texto(DString(""));
    }
  }
}

TConfigPuerto& TConfigPuertos::Retorna_Puerto(int i) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return puertos_[i];
}

bool TConfigPuertos::Existe_Puerto(int i) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return puertos_.Existe(i);
}

int TConfigPuertos::Numero_Puertos() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return puertos_.Numero();
}

int TConfigPuertos::Inserta_Puerto(TConfigPuerto* puerto, int posicion) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  int i = puertos_.Anyade(puerto, posicion);
  // An insertion can shift the later profiles, so all are written again, not just the new one.
  Guarda_Puertos();
  return i;
}

void TConfigPuertos::Pon_Puerto_Unico(const TConfigPuerto& puerto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  TConfigPuerto* copia = new TConfigPuerto(puerto);  // before the list is emptied: it may hold `puerto`
  // The copy brings the source's store with it; from here on it belongs to this set's store.
  copia->Almacen = almacen_;
  puertos_.Vacia();
  puertos_.Anyade(copia);
  Com_total_puertos.Asigna(1);
  Guarda_Puertos();
}

void TConfigPuertos::Borra_Puerto(int i) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Deleting the only profile leaves none until the next Carga_Puertos, which puts a default one
  // at position 0.
  puertos_.Borra_Elem(i);
  Guarda_Puertos();
}
