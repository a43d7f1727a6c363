// libFuzzer entry for the packet archive read through the file class: any
// packet must be refused or give members that read within their bounds,
// as blocks and as text items.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ficheros/TArchivoMultiple.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "carpeta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Escribe("skins/default.lskin", datos, n);
  const DString paquete = carpeta.Sistema("skins/default.lskin");
  for (const char* miembro : {"\\button.bmp", "\\Button.bmp", "\\fondo.bmp", "\\nada"}) {
    TFicheroJVQ f;
    if (!f.Abre(paquete + miembro, FJVQ_LECTURA | FJVQ_BINARIO)) continue;
    int64_t longitud = f.Retorna_Longitud();
    std::vector<char> bloque(static_cast<size_t>(longitud > 0 && longitud < (1 << 20) ? longitud : 0));
    f.Lee_Bloque(bloque.data(), static_cast<int64_t>(bloque.size()));
    f.Cierra();
    TFicheroJVQ t;
    if (!t.Abre(paquete + miembro, FJVQ_LECTURA | FJVQ_TEXTO)) continue;
    DString texto;
    for (int i = 0; i < 64 && !t.Fin_Fichero(); ++i) t.get_dato_texto(texto);
    t.Cierra();
  }
  // The next input is another file under the same name: nothing cached.
  Paquetes_Abiertos.Vacia(true);
  return 0;
}
