// The one table of file formats known by extension: for each extension the
// kind of document it opens as, the track reader and writer that handle it
// and the file-dialog row that offers it among the tracks. The document
// kinds (app/documento/Tipos_Fichero.cpp), the track reader and writer
// (tracks/TVolGPS_Ficheros.cpp) and the track rows of the file dialogs
// (TVecDatosSubtipo::Anyade_Tracks) all come from it; docs/adding-a-file-format.md
// says how to add a row.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

// Kind codes that are not element types; the others are element type codes
// (elements/TElementoGPS.h).
enum : int {
  FICHERO_DESCONOCIDO = -1,
  FICHERO_ZONAS = 10,
  FICHERO_CONJUNTO = 19,
  FICHERO_OTRO = 35,
  FICHERO_FOTO = 36,
  FICHERO_VIDEO = 37,
};

// Which track reader a name opens with (TVolGPS::Lee_Opciones). `PlugIn`:
// only a loaded plug-in that declares the extension reads it.
enum class TLectorTrack { PlugIn, Texto, PLT, IGC, GPX_KML };

// Which track writer a name saves with (TVolGPS::Guarda_Como). `Ninguno`:
// "Unknown file format saving tracks"; `Solo_Lectura`: the track takes the
// name, nothing is written and the save fails; `Falla`: nothing is written
// and the save fails with the path unchanged.
enum class TEscritorTrack { Ninguno, Texto, IGC, Solo_Lectura, GPX_KML, Falla };

// Where a track file dialog offers the format: not at all, when opening
// only, or when opening and saving.
enum class TOfertaDialogo { Nunca, Abrir, Abrir_Y_Guardar };

struct TFormatoFichero {
  const char* extension;  // upper case, without the dot
  int tipo;               // document kind (Retorna_Tipo_Elemento_Fichero)
  TLectorTrack lector;
  TEscritorTrack escritor;
  int32_t fila_dialogo;   // row code of TVecDatosSubtipo::Anyade_Subtipo, -1 for none
  TOfertaDialogo oferta;  // in the track dialogs (Anyade_Tracks)
};

// The rows, in the order the track dialogs list them; `numero` receives
// their count.
const TFormatoFichero* Formatos_Fichero(int& numero);

// The row of a path's extension (case ignored), null when the table lacks it
// or the path has none.
const TFormatoFichero* Formato_Fichero(const DString& ruta);

// The document kinds in the order they are tried, each once, ended by
// FICHERO_DESCONOCIDO: a plug-in's declared extension counts for a kind
// only after the fixed extensions of every earlier kind failed.
const int* Orden_Tipos_Fichero();
