// The file-kind registry of one open or save dialog: one entry per pair of
// the dialog's filter text ("label|*.A;*.B|label|..."), saying which
// extensions the pair covers, the folder the dialog starts in when the pair
// is chosen and the file-kind code the pair stands for.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

// The kind code of a type declared by a plug-in and of the all-formats entry.
constexpr int32_t kTipoSubtipoPlugIn = 20000;
constexpr int32_t kTipoSubtipoTodos = -1;

class TDatosSubtipo {
 public:
  TDatosSubtipo() = default;

  Vector<DString> Extensiones{5, 5, true};  // without the dot
  DString Directorio;                        // empty for none
  int32_t Tipo = 0;
};

class TVecDatosSubtipo : public VectorP<TDatosSubtipo> {
 public:
  TVecDatosSubtipo() : VectorP<TDatosSubtipo>(10, 10, true) {}

  // Index of the first entry with the code; -1 when none.
  int Busca_Tipo(int32_t tipo) const;
  // Index of the first entry holding the path's extension (any case);
  // -1 for a path without extension or when none holds it.
  int Busca_Extension(const DString& ruta) const;
  // Appends the entry of a known code and its pair to the filter text; an
  // unknown code changes nothing.
  void Anyade_Subtipo(int32_t codigo, DString& filtro);
  // Puts an all-formats pair (label, then " (*.a,*.b)") in front of the filter
  // text and its entry (one empty extension, code -1) at index 0.
  void Anyade_Todos(const DString& etiqueta, DString& filtro);
  // The track pairs, from the table of file formats (Formatos_Fichero.h):
  // 0, 1, 11, 12, 9, 13, 6; when not saving also 3, 5, 7, 8, the plug-ins'
  // track types and, with `todos`, the all-formats pair.
  void Anyade_Tracks(DString& filtro, bool guardar, bool todos);
  // Appends an entry of one extension and code without a pair; its index.
  int Anyade_Tipo(const DString& extension, int32_t tipo);

  // Appends a pair "label|*.ext" and its entry (code 20000) for a plug-in type.
  void Anyade_Par_PlugIn(const DString& descripcion, const DString& extension, const DString& directorio,
                         DString& filtro);
};

// The folder of the first configured map folder; empty when there is none.
DString Primer_Directorio_Mapas();
