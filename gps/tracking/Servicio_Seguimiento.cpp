/*
 * Text handling shared by the code that talks to the tracking service: it builds addresses from
 * configured hosts, encodes query values, takes replies apart and logs exchanges. A reply is split
 * by Divide_Lineas_Servicio, whose lines callers can pass to Recorta and Clave_Valor. The
 * functions keep no state except the lock in Registra_Consulta, which masks session ids with
 * Oculta_Sesion before it writes.
 */
#include "gps/tracking/Servicio_Seguimiento.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "base/utiles/TTemps.h"
#include "platform/files/paths.h"

DString URL_Servicio(const DString& host, const std::string& ruta) {
  std::string h = Recorta(host.Cadena());
  while (!h.empty() && h.back() == '/') h.pop_back();
  if (h.find("://") == std::string::npos) h = "https://" + h;
  return DString((h + ruta).c_str());
}

void Host_Puerto_TCP(const DString& texto, int32_t defecto, DString& host, int32_t& puerto) {
  std::string h = Recorta(texto.Cadena());
  size_t esquema = h.find("://");
  if (esquema != std::string::npos) h.erase(0, esquema + 3);
  while (!h.empty() && h.back() == '/') h.pop_back();
  puerto = defecto;
  size_t dos = h.rfind(':');
  if (dos != std::string::npos) {
    const std::string p = h.substr(dos + 1);
    char* fin = nullptr;
    long n = std::strtol(p.c_str(), &fin, 10);
    // A port that is empty, has other characters or lies outside 1-65535 leaves the default, yet
    // its text is still cut off: "host:70000" gives "host" and the default.
    if (!p.empty() && fin && *fin == 0 && n > 0 && n <= 65535) puerto = static_cast<int32_t>(n);
    h.erase(dos);
  }
  host = h.c_str();
}

std::string Codifica_URL(const std::string& valor) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(valor.size() * 3);
  // Unsigned, so that a byte above 127 gives table indexes 0-15: C3 becomes "%C3".
  for (unsigned char c : valor) {
    bool libre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (libre) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += kHex[c >> 4];
      r += kHex[c & 15];
    }
  }
  return r;
}

std::vector<std::string> Divide_Lineas_Servicio(const std::string& respuesta) {
  std::vector<std::string> lineas;
  std::string actual;
  for (char c : respuesta) {
    if (c == '&' || c == '\r' || c == '\n') {
      if (!actual.empty()) lineas.push_back(std::move(actual));
      // A moved-from string has no specified content, so it is emptied before the next piece.
      actual.clear();
    } else {
      actual += c;
    }
  }
  if (!actual.empty()) lineas.push_back(std::move(actual));
  return lineas;
}

std::string Recorta(const std::string& texto) {
  size_t a = texto.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = texto.find_last_not_of(" \t");
  return texto.substr(a, b - a + 1);
}

bool Clave_Valor(const std::string& linea, std::string& clave, std::string& valor) {
  size_t igual = linea.find('=');
  if (igual == std::string::npos) return false;
  clave = linea.substr(0, igual);
  valor = linea.substr(igual + 1);
  return true;
}

std::string Oculta_Sesion(const std::string& texto) {
  std::string r;
  size_t i = 0;
  while (i < texto.size()) {
    size_t at = texto.find("sid=", i);
    if (at == std::string::npos) break;
    // Only a whole key: at the start or after a separator of query or reply.
    bool clave = at == 0 || std::string("?&\r\n ").find(texto[at - 1]) != std::string::npos;
    r.append(texto, i, at + 4 - i);
    i = at + 4;
    // The value of a longer key stays: "?xsid=5" is copied on, while "?sid=5&a=1" becomes
    // "?sid=***&a=1".
    if (!clave) continue;
    size_t fin = texto.find_first_of("&\r\n ", i);
    if (fin == std::string::npos) fin = texto.size();
    r += "***";
    i = fin;
  }
  r.append(texto, i, std::string::npos);
  return r;
}

void Registra_Consulta(const char* titulo, const std::string& peticion, const std::string& respuesta) {
  static std::mutex bloqueo;
  TTempsLocal ahora;
  ahora.Ahora();
  DString hora;
  ahora.Texto_Fecha_Hora_ISO(hora);
  std::string entrada = std::string(titulo) + ": tx=" + Oculta_Sesion(peticion) + "\r\nrx=" +
                        Oculta_Sesion(respuesta) + "\r\n" + hora.Cadena() + "\r\n";
  std::string ruta = plat::program_folder() + "/regInterMLP.log";
  std::lock_guard<std::mutex> l(bloqueo);
  // Never through a link at its name (the chmod below would follow it).
  int fd = ::open(ruta.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // The entry is dropped silently; the caller is not told.
  if (fd < 0) return;
  // A file left by an older run may be wider open.
  ::fchmod(fd, 0600);
  const char* p = entrada.data();
  size_t n = entrada.size();
  // A write may take only part of the entry; the lock keeps entries of other threads from landing
  // between the parts.
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k <= 0) break;
    p += k;
    n -= static_cast<size_t>(k);
  }
  ::close(fd);
}
