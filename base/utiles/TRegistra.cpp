#include "base/utiles/TRegistra.h"

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TTemps.h"
#include "platform/files/files.h"

std::atomic<TRegistraGPS*> Registro_GPS{nullptr};

namespace {

DString Sello_Hora() {
  TTempsLocal ahora;
  ahora.Ahora();
  DString t;
  ahora.Texto_Fecha_Hora_ISO(t);
  return t;
}

}  // namespace

TRegistra::TRegistra(const DString& ruta) : ruta_(ruta) {
  // The log holds positions, receiver names and account names: the owner's only.
  fichero_.Pon_Privado(true);
  En_Directorio_Programa(ruta_);
  DString cabecera;
  cabecera.Rellena('*', 64);
  cabecera += "\r\n";
  cabecera += Sello_Hora();
  cabecera += " Start\r\n";
  Escribe(cabecera, false);
  // Other threads may write to it from now on: only once it is whole.
  TRegistraBase* nadie = nullptr;
  Registro_Global.compare_exchange_strong(nadie, this);
}

TRegistra::~TRegistra() {
  // Global writes stop reaching this log before it goes.
  Deja_De_Ser_Global();
  std::lock_guard<std::recursive_mutex> bloqueo(bloqueo_);
  try {
    if (fichero_.Esta_Abierto()) {
      Escribe(DString("fin\r\n"), true);
      fichero_.Cierra();
    }
  } catch (...) {
  }
}

bool TRegistra::Abre_Fichero() {
  if (!fichero_.Abre(ruta_, FJVQ_LECTURA | FJVQ_ACTUALIZA | FJVQ_TEXTO) &&
      !fichero_.Abre(ruta_, FJVQ_ESCRITURA | FJVQ_ACTUALIZA | FJVQ_TEXTO))
    return false;
  // A log an earlier version made readable by all becomes private.
  plat::set_mode_nofollow(Texto_A_UTF8(ruta_.Cadena()), 0600);
  fichero_.Pon_Separador(0);
  fichero_.Posiciona(0);
  fichero_ << "\r\n*****";
  fichero_.Posiciona(fichero_.Retorna_Longitud());
  return true;
}

TRegistra& TRegistra::Escribe(const DString& texto, bool con_hora) {
  std::lock_guard<std::recursive_mutex> bloqueo(bloqueo_);
  if (!antiguo_listo_) {
    En_Directorio_Programa(ruta_);
    ruta_antigua_ = ruta_;
    Cambia_Extension(ruta_antigua_, "OLD");
    antiguo_listo_ = true;
  }
  const bool salto = texto.Busca_Caracter('\n') >= 0 && !texto.Es_Vacia();
  if (!fichero_.Esta_Abierto() && !Abre_Fichero()) return *this;  // dropped
  fichero_ << "\r\n";
  if (con_hora) {
    fichero_ << Sello_Hora();
    fichero_ << "  ";
  }
  fichero_ << texto;
  fichero_.Vacia_Buffers();
  const int64_t tamanyo = fichero_.Retorna_Posicion();
  if (tamanyo >= kTamanyoMaximo || salto) fichero_.Cierra();
  if (tamanyo >= kTamanyoMaximo) Pasa_A_Antiguo();
  return *this;
}

void TRegistra::Pasa_A_Antiguo() {
  Ansi_DeleteFile(ruta_antigua_.Cadena());
  Ansi_MoveFile(ruta_.Cadena(), ruta_antigua_.Cadena());
  // A new file that cannot be made is not fatal: the next entry tries again
  // (and is dropped if the file still cannot be opened).
  TFicheroJVQ nuevo;
  nuevo.Pon_Privado(true);
  if (!nuevo.Abre(ruta_, FJVQ_ESCRITURA | FJVQ_TEXTO)) return;
  nuevo.Pon_Separador(0);
  nuevo << " ";
  nuevo.Cierra();
}

TRegistra& TRegistra::Escribe(const char* texto) { return Escribe(DString(texto), false); }

TRegistra& TRegistra::Escribe(char c) {
  char t[2] = {c, 0};
  return Escribe(DString(t), false);
}

TRegistra& TRegistra::Escribe(int valor) {
  DString t;
  t += valor;
  return Escribe(t, false);
}

TRegistraGPS::TRegistraGPS() : TRegistra(DString("lurmagps_log.txt")) {
  Registro_Global.store(this);
  Registro_GPS.store(this);
}

TRegistraGPS::~TRegistraGPS() {
  Deja_De_Ser_Global();
  TRegistraGPS* yo = this;
  Registro_GPS.compare_exchange_strong(yo, nullptr);
}

void TRegistraGPS::Registra_Error(const DString& mensaje, const DString& contexto) {
  std::lock_guard<std::recursive_mutex> bloqueo(bloqueo_);
  ++errores_;
  if (errores_ >= 20) return;
  DString linea("COMM Error: ");
  linea += mensaje;
  linea += " ";
  linea += contexto;
  if (linea.Compara(ultima_linea_) == 0) return;
  Escribe(linea, false);
  ultima_linea_ = linea;
}
