// Unpacking tar.gz archives (the symbol sets) into one folder.
#pragma once
#include "base/core/DString.h"

// Writes every regular file of the archive into `destino` under the name
// part of its entry name (folders of the archive are not recreated; "",
// "." and ".." are skipped, so nothing is written outside `destino`).
// Names are read as UTF-8 (bytes that are not UTF-8 as the code page);
// GNU long-name entries and pax "path" records give the whole name.
// Folders, links and other entries are skipped. False when the archive
// cannot be read, a file cannot be created, or the archive ends before its
// end block; the files written whole until then stay.
bool Extrae_TarGz(const DString& archivo, const DString& destino);
