/*
 * Appends one map object to the caller's string as a text block, its points all on one line.
 */
#include "plugins/mp/Formatea_Bloque_MP.h"

#include <charconv>

#include "plugins/mp/TCapaMP.h"

namespace {

// Fixed 5 decimals whatever the process's locale.
void Anyade_Real(DString& texto, double v) {
  // The longest double takes 316 characters here (sign, 309 digits, point, 5 decimals); to_chars
  // writes no terminator, hence the byte held back.
  char numero[400];
  auto r = std::to_chars(numero, numero + sizeof numero - 1, v, std::chars_format::fixed, 5);
  *r.ptr = 0;
  texto += numero;
}

}  // namespace

void Formatea_Bloque_MP(const TObjetoVectorialPlugIn& objeto, int32_t n, const TPuntoVectorialPlugIn* puntos,
                        DString& texto) {
  texto += objeto.clase == MP_POLIGONO ? "[POLYGON]\r\n" : objeto.clase == MP_PUNTO ? "[POI]\r\n" : "[POLYLINE]\r\n";
  DString linea;
  linea.Formatea("Type=0x%02x\r\n", static_cast<unsigned>(objeto.id_capa));
  texto += linea;
  if (objeto.nombre && *objeto.nombre) {
    texto += "Label=";
    texto += objeto.nombre;
    texto += "\r\n";
  }
  if (objeto.direccion) texto += "DirIndicator=1\r\n";
  texto += "Data0=";
  // Latitude goes first, the reverse of the record's field order; null puntos or n of 0 leaves
  // Data0 empty.
  for (int32_t i = 0; puntos && i < n; ++i) {
    if (i) texto += ",";
    texto += "(";
    Anyade_Real(texto, puntos[i].latitud);
    texto += ",";
    Anyade_Real(texto, puntos[i].longitud);
    texto += ")";
  }
  texto += "\r\n[END]\r\n\r\n";
}
