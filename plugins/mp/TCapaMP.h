// The layer table of the MP plug-in: one row per MP type code and kind, with
// the name, description, colours, width and extra values the host receives
// for the layers of a map. Read from "layers_mp.dat" beside the library, once
// per process.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "plugins/include/lurma_plugin.h"

class TFicheroJVQ;

// Object kinds of MP blocks and table rows.
enum : int32_t { MP_POLILINEA = 0, MP_POLIGONO = 1, MP_PUNTO = 3 };

// The layer id of a type and kind: the kind in the bits from 20 up (wrapping,
// as 32-bit words do).
inline int32_t Id_Capa_MP(int32_t clase, int32_t tipo) {
  return static_cast<int32_t>(static_cast<uint32_t>(tipo) + static_cast<uint32_t>(clase) * 1048576u);
}

// One row of the table.
class TCapaMP {
 public:
  TCapaMP();
  TCapaMP(const TCapaMP&) = delete;
  TCapaMP& operator=(const TCapaMP&) = delete;

  // Reads one logical line of the table; false for a line of fewer than
  // three fields.
  bool Lee_Linea(const DString& linea);

  // The row's description record: the initial values with the colours,
  // width, extra values and the texts of this row (pointers into it).
  void Copia_Registro(TObjetoVectorialPlugIn& destino) const;

  int32_t clase = MP_POLILINEA;
  int32_t tipo = 0;
  DString nombre;
  DString descripcion;
  TObjetoVectorialPlugIn registro;
};

// A colour field: "0x" and hexadecimal digits (0x00BBGGRR), or "r|g|b";
// anything else of fewer than three parts is green.
int32_t Lee_Color_MP(const DString& texto);

// The rows in file order.
class TTablaCapas {
 public:
  TTablaCapas() : filas_(100, 100, true) {}

  // Appends the rows of every line of an open text file; returns the count.
  int Lee(TFicheroJVQ& fichero);
  // The first row of that kind and type, or null.
  const TCapaMP* Busca(int32_t clase, int32_t tipo) const;
  int Numero() const { return filas_.Numero(); }
  const TCapaMP& operator[](int i) const { return filas_[i]; }
  void Vacia() { filas_.Vacia(); }

 private:
  VectorP<TCapaMP> filas_;
};

// The process's table, empty until Lee_Tabla_Capas fills it.
const TTablaCapas& Tabla_Capas();

// Reads "layers_mp.dat" of the folder into the process's table unless it was
// read already. False with "File layers_mp.dat not found!" when the file
// cannot be opened (a later call tries again). `carpeta` is in the code page
// of the library's paths.
bool Lee_Tabla_Capas(const DString& carpeta, DString& error);
