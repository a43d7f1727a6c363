// A file named inside a zip archive as if the archive were a folder
// ("\maps\set.zip\a.bmp", or "\maps\set\a.bmp" with the zip extension
// added), taken out into the program's temp folder for as long as the
// object lives.
#pragma once
#include "base/core/DString.h"

class TArchivoEnZip {
 public:
  // The archive is the folder part of `ruta` (with ".zip" added when it has
  // no extension and `anyade_zip` is set); when its extension is "zip" the
  // entry named by the name part of `ruta` is extracted to temp.<extension
  // of ruta> in the temp subfolder of the program folder.
  TArchivoEnZip(const DString& ruta, bool anyade_zip);
  // Deletes the extracted file.
  ~TArchivoEnZip();
  TArchivoEnZip(const TArchivoEnZip&) = delete;
  TArchivoEnZip& operator=(const TArchivoEnZip&) = delete;

  // Set when the entry was extracted.
  bool extraido = false;
  // Where it was extracted to.
  DString fichero_temporal;
  // The archive path, "\" and the entry name.
  DString ruta_en_zip;
};
