/*
 * Turns the options text of a raster map into fields of its record. Lee_Opciones_Raster cuts the
 * text into lines and each line into key and value, and Lee_Opcion converts the value by key,
 * passing a palette on to Lee_Paleta.
 */
#include "plugins/host/TParamRasterPlugIn.h"

#include <cstring>

#include "plugins/host/Separa_Partes.h"

TParamRasterPlugIn::~TParamRasterPlugIn() { delete[] Paleta; }

namespace {

// Integer: hexadecimal after "0x", else decimal.
int32_t Entero(const DString& valor) { return valor.A_Entero(); }

// Replaces the palette and its count together. The new block is allocated before the old one is
// deleted, so a failed allocation leaves the record unchanged.
void Lee_Paleta(TParamRasterPlugIn& o, const DString& valor) {
  VectorP<DString> partes(10, 10, true);
  Separa_Partes(valor, ",", partes);
  int n = partes.Numero();
  // At least one entry is allocated, and all start at zero, so a null part leaves a 0 in its
  // place.
  uint32_t* paleta = new uint32_t[n > 0 ? n : 1]();
  for (int i = 0; i < n; ++i)
    if (const DString* p = partes.Puntero(i)) paleta[i] = static_cast<uint32_t>(p->Hex_a_Entero());
  delete[] o.Paleta;
  o.Paleta = paleta;
  o.Numero_Paleta = n;
}

void Lee_Opcion(TParamRasterPlugIn& o, const DString& clave, const DString& valor) {
  const char* c = clave.Cadena();
  auto es = [c](const char* k) { return std::strcmp(c, k) == 0; };
  if (es("constant_palete")) o.Paleta_Constante = Entero(valor) != 0;
  else if (es("cache_it")) o.Cache = Entero(valor) != 0;
  else if (es("cache_dx")) o.Cache_Dx = Entero(valor);
  else if (es("cache_dy")) o.Cache_Dy = Entero(valor);
  else if (es("cache_quality")) o.Cache_Calidad = valor.A_Real();
  else if (es("cache_multithread")) o.Cache_Multithread = Entero(valor) != 0;
  else if (es("concurrent")) o.Concurrente = Entero(valor);
  else if (es("reload")) o.Recarga = Entero(valor) != 0;
  else if (es("layer_scales")) {
    // Scales are appended, so a second "layer_scales" line adds to the first.
    VectorP<DString> partes(10, 10, true);
    Separa_Partes(valor, ",", partes);
    for (int i = 0; i < partes.Numero(); ++i)
      if (const DString* p = partes.Puntero(i)) o.Escalas_Capas.Inserta(p->A_Real());
  } else if (es("barritas")) o.Barritas = Entero(valor) != 0;
  else if (es("cutsburder")) o.Corta_Bordes = Entero(valor) != 0;
  else if (es("cache_disk")) o.Cache_Disco = Entero(valor) != 0;
  else if (es("copyright")) o.Copyright = Entero(valor) != 0;
  else if (es("pixelformat")) o.Formato_Pixel = Entero(valor);
  else if (es("palette")) Lee_Paleta(o, valor);
  else if (es("numcolors")) o.Numero_Colores = Entero(valor);
}

}  // namespace

void Lee_Opciones_Raster(TParamRasterPlugIn& opciones, const DString& texto) {
  if (texto.Es_Vacia()) return;
  // Because scales are appended, those of an earlier text must go first; the other fields keep
  // their values unless a key sets them.
  opciones.Escalas_Capas.Vacia();
  VectorP<DString> lineas(10, 10, true);
  Separa_Partes(texto, "\r\n", lineas);
  for (int i = 0; i < lineas.Numero(); ++i) {
    const DString* linea = lineas.Puntero(i);
    if (!linea) continue;
    int igual = linea->Busca_Caracter('=');
    // For "cache_dx=256" igual is 8 and the key is the first 8 characters; 0 would mean an empty
    // key.
    if (igual <= 0) continue;
    DString clave = linea->Subcadena(0, igual);
    DString valor = linea->Subcadena(igual + 1, linea->Longitud());
    Lee_Opcion(opciones, clave, valor);
  }
}
