// The file class through which the system reads and writes its own files.
//
// One object reads or writes one file, either as text items (whitespace-
// separated words, ";" comments, "VOID" for an empty item) or as typed
// little-endian binary values. It also saves safely (the new content goes to
// a new file beside the old one, "<name>.<random>.$$$", created exclusively
// under a name no one can guess, and replaces the old file by a rename at
// close, the old one kept as ".BAK"), reads members of packet files as if they were files,
// offers a read-ahead window for random access and reports long block
// transfers to a progress monitor.
//
// Paths are in the system's syntax ('\' separators) and 8-bit in the
// current code page. Positions are relative to the member's start when the
// object reads a packet member.
#pragma once
#include <cstdint>
#include <string>
#include <cstdio>

#include "base/core/DString.h"

class TTemps;
class TMonitorProc;
namespace plat {
class File;
}

// Open flags (the mode word; exactly one of read, write and append).
enum : int32_t {
  FJVQ_LECTURA = 1,         // read
  FJVQ_ESCRITURA = 2,       // write (create or truncate)
  FJVQ_ANYADIR = 4,         // append
  FJVQ_TEXTO = 8,           // text items
  FJVQ_BINARIO = 16,        // binary values
  FJVQ_BAK_EXTENSION = 32,  // before writing, copy the old file to its name with extension "BAK"
  FJVQ_VERSION = 64,        // after opening for reading, read a 32-bit version
  FJVQ_ACTUALIZA = 128,     // update: read and write
  FJVQ_SEGURO = 256,        // safe save through a new "<name>.<random>.$$$"
  FJVQ_BAK_ANYADIDO = 512,  // before writing, copy the old file to name + ".BAK"
  FJVQ_HANDLE_PAQUETE = 1024,  // platform handle (set on the packet path)
  FJVQ_HANDLE = 4096,          // platform handle
};

// The step of a save that failed.
enum TPasoFallo : int { Paso_Ninguno, Paso_Crear, Paso_Escribir, Paso_Reemplazar, Paso_Abrir, Paso_Leer };

// Observer of every block written: (context, block, length).
typedef void (*TGanchoEscritura)(void* contexto, const void* bloque, int64_t longitud);

// True when the text starts with a UTF-8 byte-order mark (editors add one).
inline bool Tiene_BOM(const std::string& texto) { return texto.compare(0, 3, "\xEF\xBB\xBF") == 0; }

class TFicheroJVQ {
 public:
  TFicheroJVQ();
  // Opens at once; the fatal error "Error al abrir archivo" on failure.
  TFicheroJVQ(const DString& ruta, int32_t modo);
  virtual ~TFicheroJVQ();
  TFicheroJVQ(const TFicheroJVQ&) = delete;
  TFicheroJVQ& operator=(const TFicheroJVQ&) = delete;

  // ---- opening and closing
  // True when open. An object already open is left as it is (false).
  bool Abre(const DString& ruta, int32_t modo);
  // Closes; a safe save replaces the old file here.
  void Cierra();
  // Closes without keeping what was written: a safe save leaves the old
  // file as it was (a cancelled save); other files close as with Cierra.
  void Abandona();
  bool Esta_Abierto() const;
  // Flushes the stream.
  void Vacia_Buffers();
  // True once a write failed (or a checked read met a bad length) since opening;
  // after Cierra also when the data did not reach the disk or a safe save could
  // not replace the old file.
  bool Hay_Error() const { return error_; }
  // The system's error number of the first failure of a write, a flush or
  // the closing since opening (ENOSPC on a full disk); 0 when none is known.
  int Error_Sistema() const { return errno_sistema_; }
  // The step of that failure (creating the file when Abre failed).
  TPasoFallo Paso_Fallo() const { return paso_fallo_; }

  // Files this object creates are its owner's only (mode 0600): settings
  // and logs. Documents keep the user's umask.
  void Pon_Privado(bool privado) { privado_ = privado; }
  // A safe save keeps the old file as ".BAK" (the default) or drops it.
  void Pon_Copia_BAK(bool copia) { copia_bak_ = copia; }

  // ---- settings
  // Written after every text item; 0 writes nothing.
  void Pon_Separador(char c) { separador_ = c; }
  char Separador() const { return separador_; }
  // Characters that end a text item inside a line (space, tab, line feed).
  void Pon_Separadores(const char* conjunto) { separadores_ = conjunto; }
  const DString& Separadores() const { return separadores_; }
  // Width of the length read before a binary string: 4, 2 or 1 bytes.
  void Pon_Ancho_Longitud(int32_t ancho) { ancho_longitud_ = ancho; }
  int32_t Ancho_Longitud() const { return ancho_longitud_; }
  int32_t Version() const { return version_; }
  void Pon_Version(int32_t v) { version_ = v; }
  int32_t Modo() const { return modo_; }
  const DString& Nombre() const { return nombre_; }
  int32_t Linea() const { return linea_; }
  // Installs the observer of every written block (nullptr removes it).
  void Pon_Gancho_Escritura(TGanchoEscritura gancho, void* contexto) {
    gancho_ = gancho;
    contexto_gancho_ = contexto;
  }

  // ---- text input
  // The next character: pushed-back text first. -1 (stream) or 0 (handle,
  // memory) at the end.
  int get_caracter();
  // The next logical line item; returns the line counter.
  int32_t get_linea_texto(DString& texto, int32_t maximo = 20000);
  // The next item: a line item cut after its first run of separators (the
  // rest is pushed back). Fatal when the file is not open for reading text.
  void get_dato_texto(DString& texto);
  // The rest of the physical line, without its line end (one or two of CR, LF).
  void Lee_Linea(DString& texto);
  // Put text (a character) before the pushed-back text.
  void Devuelve_Texto(const DString& texto);
  // Takes back the text given with Devuelve_Texto and not yet read (for
  // readers that take the file's bytes in blocks).
  DString Toma_Devuelto();
  void Devuelve_Caracter(char c);
  // The whole file as one text, without a UTF-8 byte-order mark at its
  // start. A line holding a NUL byte (a block zeroed by a power cut) is read
  // as an empty line, so that the lines after it still read.
  bool Lee_Todo(DString& texto);
  // The whole file, every byte as it is (NUL bytes and a byte-order mark
  // included), for readers that write the text back.
  bool Lee_Todo(std::string& datos);
  // At the start of the file: passes over a UTF-8 byte-order mark when there
  // is one, otherwise stays at the start.
  void Salta_BOM();
  // Reads characters into `texto` until one of `fin` (not taken); false at the end.
  bool Lee_Hasta(DString& texto, const char* fin);
  // Skips characters of `conjunto` and pushes back the first other one.
  void Salta_Caracteres(const char* conjunto);

  // ---- typed values (text or binary by the mode; nothing in neither)
  TFicheroJVQ& operator<<(char c);
  TFicheroJVQ& operator<<(int16_t v);
  TFicheroJVQ& operator<<(int32_t v);
  TFicheroJVQ& operator<<(uint32_t v);
  TFicheroJVQ& operator<<(int64_t v);
  TFicheroJVQ& operator<<(double v);
  TFicheroJVQ& operator<<(float v);
  TFicheroJVQ& operator<<(bool v);
  TFicheroJVQ& operator<<(const char* s);
  TFicheroJVQ& operator<<(const DString& s) { return *this << s.Cadena(); }
  TFicheroJVQ& operator<<(const TTemps& t);

  TFicheroJVQ& operator>>(char& c);
  TFicheroJVQ& operator>>(int16_t& v);
  TFicheroJVQ& operator>>(int32_t& v);
  TFicheroJVQ& operator>>(uint32_t& v);
  TFicheroJVQ& operator>>(int64_t& v);
  TFicheroJVQ& operator>>(double& v);
  TFicheroJVQ& operator>>(float& v);
  TFicheroJVQ& operator>>(bool& v);
  TFicheroJVQ& operator>>(DString& s);
  TFicheroJVQ& operator>>(TTemps& t);

  // printf-style text written as a string value (bounded to 2000 bytes).
  void Escribe_Formato(const char* formato, ...) __attribute__((format(printf, 2, 3)));
  // Writes a 32-bit integer and records it as the version.
  void Escribe_Version(int32_t v);

  // ---- blocks and positions
  // With a monitor the block goes in chunks (32000 bytes when the chunk size
  // is below 1) and a cancel stops it (false).
  virtual bool Escribe_Bloque(const void* bloque, int64_t longitud, TMonitorProc* monitor = nullptr,
                              int32_t trozo = 0);
  virtual bool Lee_Bloque(void* bloque, int64_t longitud, TMonitorProc* monitor = nullptr,
                          int32_t trozo = 0);
  // Positions, then reads.
  bool Lee_En(int64_t posicion, void* bloque, int64_t longitud);
  // One byte: -1 at the end of a stream, 0 at the end with a handle.
  virtual int Lee_Caracter();
  virtual bool Posiciona(int64_t posicion);
  bool Posiciona64(int64_t posicion) { return Posiciona(posicion); }
  bool Salta(int64_t distancia) { return Posiciona(Retorna_Posicion() + distancia); }
  virtual int64_t Retorna_Posicion();
  int64_t Retorna_Posicion64() { return Retorna_Posicion(); }
  virtual int64_t Retorna_Longitud();
  int64_t Retorna_Longitud64() { return Retorna_Longitud(); }
  virtual bool Fin_Fichero();
  // Moves the bytes from `desde` to the end by `distancia` (in blocks of
  // `bloque` bytes); a negative distance closes the gap and writes that many
  // zero characters at the end.
  bool Mueve_Bloque(int64_t desde, int64_t distancia, int32_t bloque = 32000);
  // Switches the read-ahead window (64 KB, or the file size when smaller).
  void Activa_Buffer(bool activo);

  // ---- packet members (used by the packet reader)
  // Makes this closed object read through the packet file's stream or handle.
  bool Asigna_Handle(TFicheroJVQ& paquete, const DString& ruta_paquete);
  // Where the member lies in the packet file.
  void Fija_Ventana(int64_t base, int64_t longitud) {
    base_miembro_ = base;
    longitud_miembro_ = longitud;
    hay_ventana_ = true;
  }
  bool Es_Miembro() const { return es_miembro_; }

 protected:
  bool Es_Texto() const { return (modo_ & FJVQ_TEXTO) != 0; }
  bool Es_Binario() const { return (modo_ & FJVQ_BINARIO) != 0; }
  // True when the character c just read marks the end of the input (or a
  // read error, which ends it as well).
  bool Es_Fin(int c) { return c < 0 || (c == 0 && (error_ || Fin_Fichero())); }
  // Bytes left before the end; lengths read from the data are checked against it.
  int64_t Bytes_Restantes();
  // Marks a failed read of a length or count: the value is not used.
  void Marca_Error_Lectura();

  int32_t modo_ = 0;

 private:
  bool Abre_Fisico(const DString& ruta);
  bool Abre_Temporal(const std::string& destino, bool anyade);
  void Cierra_Fisico();
  void Cierra_Fisico_Sin_Cambio();
  void Reemplaza(const std::string& nuevo);
  bool Escribe_Directo(const void* bloque, int64_t longitud);
  bool Lee_Directo(void* bloque, int64_t longitud);
  bool Lee_Ventana(void* bloque, int64_t longitud);
  bool Llena_Ventana(int64_t posicion);
  int64_t Posicion_Fisica();
  bool Posiciona_Fisico(int64_t posicion);
  int64_t Tamanyo_Fisico();
  void Escribe_Item(const char* texto);
  int Siguiente_Entrada(bool& fin);
  void Cuenta_Linea(int c);

  char separador_ = ' ';
  int32_t ancho_longitud_ = 2;
  int32_t version_ = 0;
  TGanchoEscritura gancho_ = nullptr;
  void* contexto_gancho_ = nullptr;
  DString separadores_;
  DString devuelto_;
  int32_t linea_ = 0;
  FILE* stream_ = nullptr;
  plat::File* handle_ = nullptr;         // the handle in use (a member's belongs to its packet)
  plat::File* handle_propio_ = nullptr;  // the object's own, kept for reuse
  int caracter_previo_ = 0;
  bool seguro_ = false;
  DString nombre_;
  int64_t base_miembro_ = 0;
  int64_t longitud_miembro_ = 0;
  bool es_miembro_ = false;
  bool hay_ventana_ = false;  // a member window was set
  // Read-ahead window.
  unsigned char* ventana_ = nullptr;
  int64_t tam_fichero_ventana_ = 0;
  int32_t tam_ventana_ = 0;
  int64_t pos_ventana_ = 0;
  int64_t ini_ventana_ = 0;
  int64_t fin_ventana_ = 0;  // end of the valid bytes
  // Size of a file opened for reading only (it cannot change meanwhile); -1 unknown.
  int64_t tam_lectura_ = -1;
  bool error_ = false;
  int errno_sistema_ = 0;
  TPasoFallo paso_fallo_ = Paso_Ninguno;
  bool privado_ = false;
  bool copia_bak_ = true;
  std::string temporal_;  // the native path of a safe save's new file
  // A write, flush or close failed (or the step given): the error and its system number.
  void Marca_Fallo_Escritura(TPasoFallo paso = Paso_Escribir);
};

// "Cannot save " + the path, then ": " and the system's reason in words
// when the error number is known ("...: No space left on device").
DString Texto_Fallo_Guardado(const DString& ruta, int error);
// The same with the step that failed:
// "Cannot save /m/a.gpx: No space left on device (writing)".
DString Texto_Fallo_Guardado(const DString& ruta, int error, TPasoFallo paso);
// The same for the failure the file object met, with its step.
DString Texto_Fallo_Guardado(const DString& ruta, const TFicheroJVQ& fichero);
