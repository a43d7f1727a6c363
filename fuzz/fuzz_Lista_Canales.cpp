// The channel list of the live-tracking broadcast as a server may send it:
// the version and date lines, then "id|name" lines. The device clock is the
// list's own date whenever the input holds a date line, so the channel
// lines get parsed. Every channel taken has a non-empty id and name
// without "|" or a CR LF, and a refused list adds nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/pocket/Canales_Difusion.h"

namespace {

bool Limpio(const DString& t) {
  return !t.Es_Vacia() && !std::strchr(t.Cadena(), '|') && !std::strstr(t.Cadena(), "\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), n);
  double ahora = 0;
  const size_t fecha = texto.find("\r\nfecha=");
  if (fecha != std::string_view::npos) ahora = std::strtod(std::string(texto.substr(fecha + 8, 20)).c_str(), nullptr);
  Vector<DString> nombres, ids;
  DString error;
  const bool bien = Lee_Lista_Canales(texto, ahora, nombres, ids, error);
  if (nombres.Numero() != ids.Numero()) std::abort();
  if (!bien && (nombres.Numero() != 0 || error.Es_Vacia())) std::abort();
  for (int i = 0; i < ids.Numero(); ++i)
    if (!Limpio(ids[i]) || !Limpio(nombres[i])) std::abort();
  return 0;
}
