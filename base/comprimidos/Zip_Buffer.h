// The file layer under the zip reader: an archive is read through a buffer
// of its own (64 KB, refilled with one pread at the position asked for), so
// the reader's many small reads and seeks of headers cost a copy from memory
// instead of a system call each. Reading only; an archive cannot be opened
// for writing through it.
#pragma once
#include <ioapi.h>

// The hooks for unzOpen2_64, whose path argument is then a native path
// (char*, UTF-8).
zlib_filefunc64_def Funciones_Zip_Buffer();
