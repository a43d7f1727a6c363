// The field catalogue: every value that a document can show, list, plot,
// edit or record has one field id. Ids 0-3004 are fixed (label, unit kind,
// list-column width, IGC extension code); ids from 10000 up are the recorded
// fields registered at run time (Campos_Registrados.h). The unit kind
// decides conversion and formatting (Campos.h). An unknown id is named
// "Error" and has unit kind 0.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "graphics/TElementoGrafica.h"

// The display name: the part before the first "|" of a two-part text, or
// with `corto` the part after it; the first "&" is removed.
void Nombre_Campo(int32_t campo, DString& texto, bool corto = false);
// The list-column label.
void Nombre_Corto_Campo(int32_t campo, DString& texto);
int32_t Unidad_Campo(int32_t campo);
// Whether the catalogue knows the id (a fixed row, a numbered range or a
// registered field).
bool Campo_En_Catalogo(int32_t campo);
// The unit code of the user's unit for the field (101, minutes, for 828).
int32_t Unidad_Usuario_Campo(int32_t campo);
DString Nombre_Unidad_Campo(int32_t campo);
int32_t Ancho_Campo(int32_t campo);
// IGC extension codes, compared exactly: -1 / "XXX" when there is none.
int32_t Codigo_IGC_a_Campo(const char* codigo);
void Campo_a_Codigo_IGC(int32_t campo, DString& texto);

// The catalogue as the graphics layer sees it.
class TCatalogoCamposGPS : public TCatalogoCampos {
 public:
  void Nombre_Campo(int32_t campo, DString& texto, int flag) override;
  int32_t Unidad_Campo(int32_t campo) override;
  DString Nombre_Unidad_Campo(int32_t campo) override;
  void Texto_a_Campos(VectorP<TDatosCampo>& lista, const DString& texto) override;
};

// Installs the catalogue with Pon_Catalogo_Campos (start-up).
void Instala_Catalogo_Campos();
