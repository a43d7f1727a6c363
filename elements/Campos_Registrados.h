// The recorded fields: values that arrive in IGC files under a name of their
// own ("TrkPnt:..." or "Wpt:..."), declared there by L records
// "LXLG FIELD:name,label,unit kind". Each name gets one id from 10000 up for
// the whole run; ids are never reused. The list is shared by every thread
// that reads files and is guarded.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

constexpr int32_t kPrimerCampoRegistrado = 10000;

struct TCampoRegistrado {
  int32_t id = 0;
  DString nombre;    // prefix, ":", the field's own name
  DString etiqueta;  // the display name
  int32_t unidad = 0;
  int32_t tipo_elemento = -1;  // "TrkPnt" 33, "Wpt" 2, "Trk" 0, else -1
};

// Registers a field or finds it by name (a known name keeps its id and takes
// the new unit kind). A unit kind that the catalogue does not use becomes 0.
int32_t Registra_Campo(const char* nombre, const char* etiqueta, int32_t unidad);
// "" for an id that is not registered.
DString Nombre_Campo_Registrado(int32_t campo);
// -1 when none.
int32_t Id_Campo_Registrado(const char* nombre);
// The label into `texto`; false (text unchanged) for an id not registered.
bool Etiqueta_Campo_Registrado(int32_t campo, DString& texto);
// 0 for an id not registered.
int32_t Unidad_Campo_Registrado(int32_t campo);
// -1 for an id not registered.
int32_t Tipo_Elemento_Campo_Registrado(int32_t campo);
// The declaration record: "LXLG FIELD:", name, ",", label, ",", unit kind.
void Texto_Campo_Registrado(int32_t campo, DString& texto);
// Reads a declaration record and registers its field; -1 unless the text
// after the first 11 characters holds at least three parts.
int32_t Lee_Campo_Registrado(const char* linea);
// Whether a unit kind is one that the catalogue uses (0-15, 17-26, 28, 29).
bool Es_Unidad_Campo(int32_t unidad);
