/*
 * Gives the settings' texts one way in and out, with an optional INI store placed in front of the
 * registry store. Escribe_Valor cleans a text and sends it to both; Lee_Valor asks only one of
 * them. A_UTF8 and De_UTF8 convert what goes to the registry and what comes back, so a change to
 * one needs the matching change in the other. The methods defined here that use ini_ or the list
 * of registered settings hold the shared lock; the registry-only pair takes none itself.
 */
#include "base/ajustes/TConfiguracion.h"

#include <string>

#include "base/ajustes/TSymbianIniManager.h"
#include "base/ajustes/TvarConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/registry_store.h"
#include "platform/system/codepage.h"

namespace {

// The registry store keeps UTF-8, as the settings' texts are; the bytes that
// stand for line breaks (254 and 255) are kept there as the characters of
// those numbers, as earlier versions wrote them.
std::string A_UTF8(const char* texto) {
  // A null text counts as an empty one. A lone byte 254 or 255 cannot occur in UTF-8, so each is
  // written as a valid pair first: 254 as C3 BE, 255 as C3 BF.
  std::string salida;
  for (const char* p = texto ? texto : ""; *p; ++p) {
    if (*p == kRetornoGuardado || *p == kSaltoGuardado) {
      salida += '\xC3';
      salida += static_cast<char>(*p == kRetornoGuardado ? 0xBE : 0xBF);
    } else {
      salida += *p;
    }
  }
  return plat::to_utf8(salida, 65001);
}

DString De_UTF8(const std::string& texto) {
  std::string ocho = plat::from_utf8(texto, 65001);
  std::string salida;
  for (size_t i = 0; i < ocho.size(); ++i) {
    // Undoes the pairs made by A_UTF8: C3 BE gives one byte 254 again, not a carriage return. The
    // size test keeps a C3 at the very end from reading past the text.
    if (ocho[i] == '\xC3' && i + 1 < ocho.size() && (ocho[i + 1] == '\xBE' || ocho[i + 1] == '\xBF')) {
      salida += ocho[i + 1] == '\xBE' ? kRetornoGuardado : kSaltoGuardado;
      ++i;
    } else {
      salida += ocho[i];
    }
  }
  return DString(salida.c_str());
}

std::string Ruta_Clave(const char* seccion) {
  std::string ruta = "SOFTWARE\\LurmaGPS\\";
  ruta += A_UTF8(seccion);
  return ruta;
}

}  // namespace

TSeccionCritica& Bloqueo_Configuracion() {
  // Built on the first call, so a setting constructed during static initialisation already finds a
  // working lock.
  static TSeccionCritica bloqueo;
  return bloqueo;
}

DString Texto_Sin_Saltos(const DString& texto) {
  DString copia(texto);
  // One byte replaces one byte, so the length stays: "a", CR, LF, "b" is still 4 bytes. A second
  // pass finds nothing left to replace.
  if (copia.Busca_Alguno(0, "\r\n") >= 0) {
    copia.Reemplaza_Caracter('\r', kRetornoGuardado);
    copia.Reemplaza_Caracter('\n', kSaltoGuardado);
  }
  return copia;
}

// Only the name is kept here. Until Usa_Fichero_Ini installs a store, ini_ is null and values come
// from the registry.
TConfiguracion::TConfiguracion(const char* nombre) : nombre_(nombre), variables_(100, 100, false) {}

TConfiguracion::~TConfiguracion() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  delete ini_;  // saves its pending changes
  ini_ = nullptr;
  // Settings still registered forget the store, so that their own
  // destruction later does not reach it.
  for (int i = 0; i < variables_.Numero(); i++) {
    TvarConfig* v = variables_.Puntero(i);
    if (v) v->Olvida_Almacen(this);
  }
  variables_.Vacia(false);
}

bool TConfiguracion::Lee_Valor(DString& texto, const char* seccion, const char* clave) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // A key missing from the INI store gives false even when the registry holds a value for it.
  if (ini_) return ini_->Lee_Valor(texto, seccion, clave);
  return Lee_Registro(texto, seccion, clave);
}

void TConfiguracion::Escribe_Valor(const char* seccion, const char* clave, const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Cleaned before the split so that both stores get the same text. Escribe_Registro cleans again
  // for those who call it directly, which changes nothing here.
  DString limpio = Texto_Sin_Saltos(texto);
  if (ini_) ini_->Escribe_Valor(seccion, clave, limpio);
  Escribe_Registro(seccion, clave, limpio);
}

bool TConfiguracion::Lee_Registro(DString& texto, const char* seccion, const char* clave) {
  std::string valor;
  // On failure the caller's text is left as it was, so a default put there beforehand survives.
  if (!plat::registry().read(Ruta_Clave(seccion), A_UTF8(clave), valor)) return false;
  texto = De_UTF8(valor);
  return true;
}

void TConfiguracion::Escribe_Registro(const char* seccion, const char* clave, const DString& texto) {
  // Fire and forget, as the platform registry was.
  plat::registry().write(Ruta_Clave(seccion), A_UTF8(clave), A_UTF8(Texto_Sin_Saltos(texto).Cadena()));
}

void TConfiguracion::Usa_Fichero_Ini() {
  DString ruta(nombre_);
  En_Directorio_Programa(ruta);
  Usa_Fichero_Ini(ruta);
}

bool TConfiguracion::Usa_Fichero_Ini(const DString& ruta) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Set before the file is tried, so Nombre() gives this path even when the function returns
  // false.
  nombre_ = ruta;
  // The old store saves its pending changes as it is destroyed. This must come before Carga, or
  // reinstalling the same path would read the file without them.
  delete ini_;
  ini_ = new TSymbianIniManager();
  ini_->Carga(ruta);
  // Carga returns true even for a file it could not open, so Abierto() is the real test. The store
  // dropped here has no changes marked, so its destructor does not create the missing file.
  if (!ini_->Abierto()) {
    delete ini_;
    ini_ = nullptr;
    return false;
  }
  return true;
}

void TConfiguracion::Guarda_Fichero_Ini() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (ini_) ini_->Guarda();
  plat::registry().flush();
}

bool TConfiguracion::Asigna_Variable(const char* seccion, const char* clave, const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  for (int i = 0; i < variables_.Numero(); i++) {
    TvarConfig* v = variables_.Puntero(i);
    // A setting without section or key is passed over. The first match ends the search, so a
    // second setting registered under the same names is not reached.
    if (v && v->Seccion() && v->Clave() && DString(v->Seccion()).Compara(seccion) == 0 &&
        DString(v->Clave()).Compara(clave) == 0) {
      // Runs with the lock held; a setter that writes back through this store takes it again,
      // which works because it is re-entrant.
      v->Asigna_Texto(texto);
      return true;
    }
  }
  return false;
}

bool TConfiguracion::Lee_Variable(const char* seccion, const char* clave, DString& texto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  for (int i = 0; i < variables_.Numero(); i++) {
    TvarConfig* v = variables_.Puntero(i);
    if (v && v->Seccion() && v->Clave() && DString(v->Seccion()).Compara(seccion) == 0 &&
        DString(v->Clave()).Compara(clave) == 0) {
      // The text comes from the registered setting itself, not from either store.
      v->Retorna_Texto(texto);
      return true;
    }
  }
  return false;
}

void TConfiguracion::Registra(TvarConfig* variable) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  variables_.Anyade(variable);
}

void TConfiguracion::Quita(TvarConfig* variable) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // The list holds bare pointers, so a setting has to leave it before it is destroyed; otherwise
  // the searches above would follow a dangling pointer.
  variables_.Quita(variable);
}

int TConfiguracion::Numero_Variables() const {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return variables_.Numero();
}
