// The INI settings store: the whole file kept in memory as one text, with
// the offsets of its section headers and key lines. Reads are answered from
// memory; a write edits the text in place (comments, unknown lines and the
// order of everything else are kept) and the whole text is saved back at
// most once every 10 seconds while changes keep coming, and at the end.
//
// File grammar: lines end with CR, LF or CR LF (the program writes CR LF);
// ";" starts a comment; "[name]" is a section header; any other line with a
// "=" after its first character is a key line of the section above it; no
// blanks are trimmed. A last line without a line end is indexed too, and a
// line appended after it starts on a new line. A UTF-8 byte-order mark at
// the start is passed over (and kept); a line holding a NUL byte is an
// unknown line: kept and written back as it was read, never indexed.
// Texts are UTF-8; a file that is not (one written by an earlier version in
// the Western code page) is converted when read and saved again in UTF-8.
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"

struct TSeccionIni {
  DString nombre;
  int32_t cabecera = 0;            // offset of the "[" of the header line
  Vector<int32_t> lineas{10, 10};  // offsets of the key lines, in list order
};

class TFicheroJVQ;

class TSymbianIniManager {
 public:
  TSymbianIniManager();
  virtual ~TSymbianIniManager();
  TSymbianIniManager(const TSymbianIniManager&) = delete;
  TSymbianIniManager& operator=(const TSymbianIniManager&) = delete;

  // Records the path, reads the file whole and indexes it; Abierto() tells
  // whether it could be opened. Always true.
  bool Carga(const DString& ruta);
  bool Abierto() const { return abierto_; }
  // False when the section or the key is absent.
  bool Lee_Valor(DString& valor, const char* seccion, const char* clave) const;
  // Sets the key's value in the text and marks the change. Carriage returns
  // and line feeds of the value (and of the names) are stored as the bytes
  // 254 and 255, so no value can add lines to the file.
  void Escribe_Valor(const char* seccion, const char* clave, const DString& valor);
  // When there are pending changes, saves the whole text safely (temporary
  // file and rename); a failed save keeps the old file and the changes pending.
  void Guarda();

  bool Modificado() const { return modificado_; }
  const std::string& Texto() const { return texto_; }
  const DString& Nombre_Fichero() const { return nombre_; }
  int Numero_Secciones() const { return secciones_.Numero(); }

  // Index of the first section of that name (case counts), -1 when absent.
  int Busca_Seccion(const char* nombre) const;
  // Index in the section's list of the key's line, -1 when absent; the value
  // (up to the line end) goes to `valor`.
  int Busca_Clave(int seccion, const char* clave, DString* valor) const;

 private:
  void Procesa_Linea(int32_t inicio, int32_t longitud);
  // Moves by `cambio` every offset after `posicion` (also one at `posicion`
  // when `incluye` is set).
  void Desplaza(int32_t posicion, int32_t cambio, bool incluye);
  // Text ends with a line end (appended when the last line has none).
  void Asegura_Fin_Linea();
  void Marca_Cambio();
  // Logs a failed save (the file, the step, the system's reason), once
  // until the text changes or a save succeeds.
  void Registra_Fallo(const TFicheroJVQ& fichero);
  // Offset of the end of the line starting at `inicio`, line end excluded.
  int32_t Fin_Linea(int32_t inicio) const;

  bool abierto_ = true;
  Vector<TSeccionIni> secciones_{30, 30};
  std::string texto_;  // every byte of the file, NUL bytes included
  DString nombre_;
  bool modificado_ = false;
  TTempsUTC ultimo_guardado_;
  DString ultimo_fallo_;  // the last failed save logged
};
