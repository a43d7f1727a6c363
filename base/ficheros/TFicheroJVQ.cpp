/*
 * Reads and writes a file as text items or as little-endian binary values, over either a stdio
 * stream (stream_) or a plat::File (handle_). The << and >> operators turn values into blocks, the
 * block methods add progress and cancelling, and the physical methods at the bottom choose the
 * back end. Logical positions start at base_miembro_, so a member inside a packet reads like a
 * file of its own, and an optional read-ahead window keeps its own logical position. With
 * FJVQ_SEGURO, writes go to a temporary that takes the file's name in Cierra, unless an error was
 * recorded or Abandona was called.
 */
#include "base/ficheros/TFicheroJVQ.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TVirtualFatMultipleFiles.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TTemps.h"
#include "platform/files/files.h"

namespace {

// Upper limit of the read-ahead window; Activa_Buffer takes less for a smaller file, and a read at
// least as long as the window bypasses it.
constexpr int64_t kTamVentana = 65536;

// Chunk size used when the caller passes one below 1.
constexpr int32_t kTrozoDefecto = 32000;

// Shifting byte by byte makes the stored order independent of the machine: 0x1234 with n = 2 gives
// 34 12.
void Pon_LE(unsigned char* p, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint64_t Lee_LE(const unsigned char* p, int n) {
  uint64_t v = 0;
  // The cast comes before the shift because p[i] would otherwise be promoted to int, too narrow
  // for the shifts of 32 to 56 bits that 8-byte values need.
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

// The ';' that opens a comment is not a blank; get_linea_texto treats it apart.
bool Es_Blanco_Linea(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A 64-bit integer item: "0x" and hexadecimal digits, or decimal; out of
// range values clamp.
int64_t Entero_64(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  // Hexadecimal goes through the unsigned conversion so that all 64 bits fit: 0xFFFFFFFFFFFFFFFF
  // gives -1. The prefix must come first, as a sign before it leads to the decimal branch.
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    return static_cast<int64_t>(std::strtoull(s + 2, nullptr, 16));
  return std::strtoll(s, nullptr, 10);
}

// An item equal to "VOID" (its trailing separators aside) is the empty item.
void Quita_Void(DString& texto, const char* separadores) {
  // With the default separators "VOID" followed by tabs becomes empty, while "VOIDS" stays as it
  // is, because the scan stops at the 'S' and not at the end.
  if (texto.Compara_N("VOID", 4) != 0) return;
  const char* resto = texto.Cadena() + 4;
  while (*resto && std::strchr(separadores, *resto)) ++resto;
  if (*resto == 0) texto = "";
}

}  // namespace

// These separators split items on reading; the one written after each item is the separate field
// separador_.
TFicheroJVQ::TFicheroJVQ() : separadores_(" \t\n") {}

TFicheroJVQ::TFicheroJVQ(const DString& ruta, int32_t modo) : TFicheroJVQ() {
  // The delegated constructor has finished: the destructor cleans up after the throw.
  if (!Abre(ruta, modo)) Lanza_Error("Error al abrir archivo");
}

// Destroying an open file closes it in full, so a FJVQ_SEGURO file without errors still replaces
// the old one here. Call Abandona first to drop the new contents.
TFicheroJVQ::~TFicheroJVQ() {
  // Destructors are noexcept by default, so an exception leaving this one would end the program;
  // it is logged instead.
  try {
    Cierra();
  } catch (...) {
    Registra_Captura("TFicheroJVQ::~TFicheroJVQ");
  }
  // Deleted only after Cierra, because handle_ may point to this same object while the file is
  // open.
  delete handle_propio_;
}

// ------------------------------------------------------------------ opening

bool TFicheroJVQ::Abre(const DString& ruta, int32_t modo) {
  // An object already in use is refused before any state changes, so the open file carries on
  // undisturbed.
  if (Esta_Abierto() || es_miembro_) return false;
  es_miembro_ = false;
  caracter_previo_ = 0;
  modo_ = modo;
  error_ = false;
  errno_sistema_ = 0;
  paso_fallo_ = Paso_Ninguno;
  // -1 means the size is not cached, and Retorna_Longitud then measures the file.
  tam_lectura_ = -1;

  DString p(ruta);
  DString miembro;
  bool busca_miembro = false;
  const bool lectura = (modo & FJVQ_LECTURA) && !(modo & (FJVQ_ESCRITURA | FJVQ_ANYADIR));
  TVirtualFatMultipleFiles* gancho = Gancho_Paquetes.load();
  if (gancho && lectura) {
    // The folder part of the path may itself be a packet: then the last part names the member, and
    // p becomes the path of the packet to open.
    DString d = Directorio_De(p);
    if (!d.Es_Vacia() && gancho->Es_Paquete(d)) {
      miembro = Nombre_Fichero(p);
      p = d;
      // This flag makes Abre_Fisico open the packet through a plat::File even if the caller asked
      // for a stream.
      modo_ |= FJVQ_HANDLE_PAQUETE;
      bool error = false;
      // There are three outcomes. True means the member is already open in this object; false with
      // error set ends the opening; false without error means the packet is opened below as a
      // private file and searched for the member.
      if (gancho->Abre_Miembro(d, miembro, *this, error)) {
        Posiciona(0);
        linea_ = 0;
        if (modo_ & FJVQ_VERSION) *this >> version_;
        return true;
      }
      if (error) {
        modo_ = modo;
        return false;
      }
      busca_miembro = true;
    }
  }

  base_miembro_ = 0;
  longitud_miembro_ = 0;
  hay_ventana_ = false;

  // Exactly one access flag is accepted. Reading and writing together is asked for by adding
  // FJVQ_ACTUALIZA to one of them, not by combining two.
  const int32_t acceso = modo & (FJVQ_LECTURA | FJVQ_ESCRITURA | FJVQ_ANYADIR);
  if (acceso != FJVQ_LECTURA && acceso != FJVQ_ESCRITURA && acceso != FJVQ_ANYADIR)
    Lanza_Error("Error en TFicheroJVQ::Abre");

  const bool escribe = acceso != FJVQ_LECTURA;
  const std::string nativa = Texto_A_UTF8(p.Cadena());
  // A link another user planted at the name is neither read for the copy
  // nor written through.
  if (escribe && !(modo & FJVQ_SEGURO) && Existe_Fichero(p) && !plat::is_foreign_link(nativa)) {
    // These copies must be made before Abre_Fisico, since opening for writing truncates the file.
    // For "a.txt" the first flag gives "a.BAK" and the second "a.txt.BAK". A FJVQ_SEGURO file
    // skips both, and Reemplaza deals with its copy at closing.
    if (modo & FJVQ_BAK_EXTENSION) {
      DString bak(p);
      Cambia_Extension(bak, "BAK");
      Ansi_CopyFile(p.Cadena(), bak.Cadena(), false);
    }
    if (modo & FJVQ_BAK_ANYADIDO) {
      DString bak(p);
      bak += ".BAK";
      Ansi_CopyFile(p.Cadena(), bak.Cadena(), false);
    }
  }

  nombre_ = p;
  const bool seguro = escribe && (modo & FJVQ_SEGURO);
  if (!(seguro ? Abre_Temporal(nativa, acceso == FJVQ_ANYADIR) : Abre_Fisico(p))) {
    // errno is saved first, before another call can change it; Texto_Fallo_Guardado later turns it
    // into the message.
    errno_sistema_ = errno;
    paso_fallo_ = Paso_Crear;
    modo_ = modo;
    return false;
  }
  // Set only once the temporary is open; from here on closing means syncing and replacing the
  // destination.
  seguro_ = seguro;

  if (busca_miembro) {
    Posiciona(0);
    const int32_t guardado = modo_;
    // The lookup reads the header and index with this object's own operators, so the mode is
    // binary meanwhile, even if the member itself will be read as text.
    modo_ = FJVQ_LECTURA | FJVQ_BINARIO | FJVQ_HANDLE_PAQUETE;
    int64_t base = 0, longitud = 0;
    bool encontrado = gancho->Localiza_Miembro(*this, miembro, base, longitud);
    modo_ = guardado;
    if (!encontrado) {
      Cierra();
      return false;
    }
    // From here positions count from the member's data, so the Posiciona(0) that follows goes to
    // its first byte and not to the packet's.
    Fija_Ventana(base, longitud);
    Posiciona(0);
  }

  // The version is an ordinary item, and reading it as text advances the line counter; that is why
  // linea_ is zeroed afterwards and not before.
  if ((modo_ & FJVQ_VERSION) && (acceso == FJVQ_LECTURA)) *this >> version_;
  linea_ = 0;
  return true;
}

// Opens one of the two back ends according to modo_ and leaves the other pointer alone; the
// physical methods then test stream_ first and handle_ second.
bool TFicheroJVQ::Abre_Fisico(const DString& ruta) {
  const int32_t acceso = modo_ & (FJVQ_LECTURA | FJVQ_ESCRITURA | FJVQ_ANYADIR);
  const bool actualiza = (modo_ & FJVQ_ACTUALIZA) != 0;
  std::string nativa = Texto_A_UTF8(ruta.Cadena());
  if (nativa.empty()) return false;
  if (modo_ & (FJVQ_HANDLE_PAQUETE | FJVQ_HANDLE)) {
    plat::File::Access a = acceso == FJVQ_LECTURA && !actualiza ? plat::File::Access::read
                           : acceso == FJVQ_ESCRITURA && !actualiza
                               ? plat::File::Access::write
                               : plat::File::Access::read_write;
    plat::File::Creation c = acceso == FJVQ_LECTURA     ? plat::File::Creation::open_existing
                             : acceso == FJVQ_ESCRITURA ? plat::File::Creation::create_always
                                                        : plat::File::Creation::open_always;
    if (!handle_propio_) handle_propio_ = new plat::File;
    if (!handle_propio_->open(nativa, a, c, privado_ ? 0600 : 0666)) return false;
    handle_ = handle_propio_;
    longitud_miembro_ = handle_->size();
    // The open_always creation keeps the old contents and starts at the beginning, so appending
    // has to move to the end. A stream gets this from its 'a' mode.
    if (acceso == FJVQ_ANYADIR) handle_->seek(longitud_miembro_);
  } else {
    char modo[5];
    int n = 0;
    modo[n++] = acceso == FJVQ_LECTURA ? 'r' : acceso == FJVQ_ESCRITURA ? 'w' : 'a';
    if (actualiza) modo[n++] = '+';
    // Text files are opened as binary too, so CR and LF reach the line parser unchanged. The
    // longest mode is three characters plus the NUL.
    modo[n++] = 'b';
    modo[n] = 0;
    stream_ = plat::open_stream(nativa, modo, privado_ ? 0600 : 0666);
    if (!stream_) return false;
  }
  // The size is cached only when this object cannot write, because its own writes would make the
  // stored value stale.
  if (acceso == FJVQ_LECTURA && !actualiza) tam_lectura_ = Tamanyo_Fisico();
  return true;
}

// Opens a new file beside the destination, leaving its name in temporal_, and for appending copies
// the old contents into it first. The destination itself is only read here, so a failure at this
// stage leaves it untouched.
bool TFicheroJVQ::Abre_Temporal(const std::string& destino, bool anyade) {
  const unsigned permisos = privado_ ? 0600 : 0666;
  const bool actualiza = (modo_ & FJVQ_ACTUALIZA) != 0;
  temporal_.clear();
  if (modo_ & (FJVQ_HANDLE_PAQUETE | FJVQ_HANDLE)) {
    const int fd = plat::create_beside(destino, permisos, true, temporal_);
    if (fd < 0) return false;
    if (!handle_propio_) handle_propio_ = new plat::File;
    handle_propio_->adopt(fd);
    handle_ = handle_propio_;
    longitud_miembro_ = 0;
  } else {
    stream_ = plat::create_stream_beside(destino, permisos, actualiza || anyade, temporal_);
    if (!stream_) return false;
  }
  // Appending safely starts from the old contents (never read through a
  // link another user planted).
  if (anyade && plat::file_exists(destino) && !plat::is_foreign_link(destino)) {
    plat::File viejo;
    bool bien = viejo.open(destino, plat::File::Access::read, plat::File::Creation::open_existing);
    unsigned char bloque[65536];
    // A read of 0 ends the copy normally, while a negative count or a failed write clears bien and
    // stops it. Escribe_Directo is used so that the write hook does not see the old contents.
    for (int64_t n; bien && (n = viejo.read(bloque, sizeof bloque)) != 0;)
      bien = n > 0 && Escribe_Directo(bloque, n);
    if (!bien) {
      // The cleanup makes system calls that may change errno, and Abre reads it after this
      // returns, so it is kept and put back.
      const int e = errno;
      Cierra_Fisico_Sin_Cambio();
      errno = e;
      return false;
    }
  }
  return true;
}

// Closes and deletes the temporary without touching the destination. Clearing seguro_ keeps a
// later Cierra from trying the replacement.
void TFicheroJVQ::Cierra_Fisico_Sin_Cambio() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (handle_) handle_->close();
  handle_ = nullptr;
  if (!temporal_.empty()) plat::delete_file(temporal_);
  temporal_.clear();
  seguro_ = false;
}

void TFicheroJVQ::Abandona() {
  // Without a temporary there is nothing to take back: what was written is already in the file, so
  // this is a plain close. A member also has to go through Cierra to be released.
  if (es_miembro_ || !seguro_) {
    Cierra();
    return;
  }
  delete[] ventana_;
  ventana_ = nullptr;
  tam_lectura_ = -1;
  Cierra_Fisico_Sin_Cambio();
}

void TFicheroJVQ::Cierra() {
  delete[] ventana_;
  ventana_ = nullptr;
  tam_lectura_ = -1;
  // A member borrows the packet's stream or handle, so they are dropped here and not closed.
  // es_miembro_ is cleared before the hook is told, so a second Cierra does not release the member
  // twice.
  if (es_miembro_) {
    es_miembro_ = false;
    stream_ = nullptr;
    hay_ventana_ = false;
    base_miembro_ = 0;
    longitud_miembro_ = 0;
    handle_ = nullptr;
    if (TVirtualFatMultipleFiles* gancho = Gancho_Paquetes.load()) gancho->Cierra_Miembro(nombre_);
    return;
  }
  Cierra_Fisico();
  hay_ventana_ = false;
  base_miembro_ = 0;
  longitud_miembro_ = 0;
}

void TFicheroJVQ::Marca_Fallo_Escritura(TPasoFallo paso) {
  // The first failure wins. If a write fails because the disk is full and fclose then fails too,
  // the code and step of the write are kept. An error marked without a system code, such as a bad
  // read, is still filled in.
  if (!error_ || errno_sistema_ == 0) {
    errno_sistema_ = errno;
    paso_fallo_ = paso;
  }
  error_ = true;
}

void TFicheroJVQ::Cierra_Fisico() {
  // Any earlier error counts, even one from reading, so a file that failed halfway does not
  // replace the old one.
  bool bien = !error_;
  // A write that did not reach the disk is an error the caller sees after closing.
  if (stream_) {
    // The sync precedes the close and the rename: otherwise a power cut could leave the final name
    // on contents that had not reached the disk.
    if (seguro_ && !plat::sync_stream(stream_)) {
      bien = false;
      Marca_Fallo_Escritura();
    }
    // fclose writes out what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(stream_) != 0) {
      bien = false;
      Marca_Fallo_Escritura();
    }
    stream_ = nullptr;
  }
  if (handle_ && handle_->is_open()) {
    if (seguro_ && !handle_->sync()) {
      bien = false;
      Marca_Fallo_Escritura();
    }
    handle_->close();
  }
  handle_ = nullptr;
  if (!seguro_) return;
  seguro_ = false;
  // The name is taken and cleared first, so the object holds no trace of the temporary whatever
  // the replacement does.
  const std::string nuevo = temporal_;
  temporal_.clear();
  if (nuevo.empty()) return;
  if (!bien) {
    // The new contents are incomplete: the old file and its copy stay as they were.
    plat::delete_file(nuevo);
    return;
  }
  Reemplaza(nuevo);
}

// Puts the finished temporary in the place of nombre_. It tries an exchange of the two names
// first, then falls back to a copy followed by a rename.
void TFicheroJVQ::Reemplaza(const std::string& nuevo) {
  const std::string fichero = Texto_A_UTF8(nombre_.Cadena());
  DString bak(nombre_);
  bak += ".BAK";
  const std::string copia = Texto_A_UTF8(bak.Cadena());
  // Only names are moved: a link at the file's name (another user's too)
  // is replaced itself, never written through.
  if (plat::entry_exists(fichero) && !plat::is_directory(fichero)) {
    // The new contents take the name and the old ones the temporary in one
    // step; the temporary then becomes the .BAK. At every instant the file,
    // the .BAK and at most one temporary are whole.
    if (plat::exchange_files(nuevo, fichero)) {
      // A private file's old contents stay private in the copy.
      if (privado_) plat::set_mode_nofollow(nuevo, 0600);
      // After the exchange the name `nuevo` holds the old contents. Deleting it therefore drops
      // the previous version, not the one just saved.
      if (!copia_bak_ || !plat::replace_file(nuevo, copia)) plat::delete_file(nuevo);
      return;
    }
    // File systems that cannot swap: the .BAK as a copy (of a file, not of
    // what a link points to), made beside it and renamed.
    if (copia_bak_) {
      if (plat::copy_file(fichero, copia, false, false) && privado_) plat::set_mode_nofollow(copia, 0600);
      plat::sync_folder_of(copia);
    }
  }
  // One rename replaces the old file: there is no moment without either.
  if (!plat::replace_file(nuevo, fichero)) {
    // The failure is recorded before the deletion, which could change errno. The old file keeps
    // its name and contents.
    Marca_Fallo_Escritura(Paso_Reemplazar);
    plat::delete_file(nuevo);
  }
}

bool TFicheroJVQ::Esta_Abierto() const { return stream_ != nullptr || (handle_ && handle_->is_open()); }

void TFicheroJVQ::Vacia_Buffers() {
  // This hands stdio's buffer to the system but does not wait for the disk, unlike the sync done
  // when a FJVQ_SEGURO file closes.
  if (stream_ && std::fflush(stream_) != 0) Marca_Fallo_Escritura();
}

// ----------------------------------------------------------- physical access

int64_t TFicheroJVQ::Posicion_Fisica() {
  // Physical positions count from the start of the real file; Retorna_Posicion subtracts
  // base_miembro_.
  if (stream_) return static_cast<int64_t>(ftello(stream_));
  if (handle_) return handle_->tell();
  return 0;
}

bool TFicheroJVQ::Posiciona_Fisico(int64_t posicion) {
  if (posicion < 0) return false;
  if (stream_) return fseeko(stream_, static_cast<off_t>(posicion), SEEK_SET) == 0;
  if (handle_) return handle_->seek(posicion);
  return false;
}

int64_t TFicheroJVQ::Tamanyo_Fisico() {
  if (stream_) {
    // A stream is measured by going to its end, so the current position is saved and restored
    // around it.
    off_t actual = ftello(stream_);
    if (fseeko(stream_, 0, SEEK_END) != 0) return 0;
    off_t fin = ftello(stream_);
    fseeko(stream_, actual, SEEK_SET);
    return static_cast<int64_t>(fin);
  }
  if (handle_) return handle_->size();
  return 0;
}

bool TFicheroJVQ::Escribe_Directo(const void* bloque, int64_t longitud) {
  if (longitud <= 0) return longitud == 0;
  // With the window on, the physical position is usually ahead of the logical one. If the window
  // was filled up to 65536 and the caller is at 100, this moves back to 100; without it the block
  // would land at 65536.
  if (ventana_) Activa_Buffer(false);
  bool bien = false;
  if (stream_)
    bien = std::fwrite(bloque, 1, static_cast<size_t>(longitud), stream_) == static_cast<size_t>(longitud);
  else if (handle_)
    bien = handle_->write(bloque, longitud) == longitud;
  if (!bien) Marca_Fallo_Escritura();
  return bien;
}

// Fills the whole destination in every case: what the file cannot give becomes zero, and the
// result is false. With only 01 02 left, a 32-bit read sees 01 02 00 00 and yields 513. The binary
// operators rely on this, as they read into uninitialised bytes.
bool TFicheroJVQ::Lee_Directo(void* bloque, int64_t longitud) {
  if (longitud <= 0) return longitud == 0;
  if (ventana_) return Lee_Ventana(bloque, longitud);
  auto* destino = static_cast<unsigned char*>(bloque);
  int64_t pedir = longitud;
  if (hay_ventana_) {
    // A member never reads past its own end.
    int64_t quedan = longitud_miembro_ - Retorna_Posicion();
    if (quedan < 0) quedan = 0;
    if (pedir > quedan) pedir = quedan;
  }
  int64_t leidos = 0;
  if (pedir > 0) {
    if (stream_)
      leidos = static_cast<int64_t>(std::fread(destino, 1, static_cast<size_t>(pedir), stream_));
    else if (handle_)
      leidos = handle_->read(destino, pedir);
  }
  if (leidos < 0) leidos = 0;
  if (leidos < longitud) std::memset(destino + leidos, 0, static_cast<size_t>(longitud - leidos));
  return leidos == longitud;
}

// ---------------------------------------------------------- read-ahead window

void TFicheroJVQ::Activa_Buffer(bool activo) {
  // Turning the window off puts the physical position where the caller believes it is; just
  // deleting the buffer would skip the bytes read ahead but not yet consumed.
  if (!activo) {
    if (!ventana_) return;
    int64_t posicion = pos_ventana_;
    delete[] ventana_;
    ventana_ = nullptr;
    Posiciona_Fisico(base_miembro_ + posicion);
    return;
  }
  // Position and length are asked for before the old window goes, since Retorna_Posicion answers
  // from it while it exists.
  int64_t posicion = Retorna_Posicion();
  int64_t tamanyo = Retorna_Longitud();
  delete[] ventana_;
  ventana_ = nullptr;
  tam_fichero_ventana_ = tamanyo;
  // A 300-byte file gets a 300-byte window and an empty one a single byte, so the size is at least
  // 1. The file size is noted once, as writing turns the window off.
  tam_ventana_ = static_cast<int32_t>(tamanyo < kTamVentana ? (tamanyo > 0 ? tamanyo : 1) : kTamVentana);
  ventana_ = new unsigned char[static_cast<size_t>(tam_ventana_)];
  Llena_Ventana(posicion);
}

bool TFicheroJVQ::Llena_Ventana(int64_t posicion) {
  if (posicion < 0) posicion = 0;
  // The window holds the bytes from ini_ventana_ up to but not including fin_ventana_. It is made
  // empty before reading, so a failed seek or read leaves no old bytes that could pass for valid
  // ones.
  ini_ventana_ = posicion;
  fin_ventana_ = posicion;
  pos_ventana_ = posicion;
  if (!Posiciona_Fisico(base_miembro_ + posicion)) return false;
  // Only the bytes the file holds: nothing stale past its end.
  int64_t pedir = tam_fichero_ventana_ - posicion;
  if (pedir > tam_ventana_) pedir = tam_ventana_;
  if (pedir <= 0) return true;
  int64_t leidos = 0;
  if (stream_)
    leidos = static_cast<int64_t>(std::fread(ventana_, 1, static_cast<size_t>(pedir), stream_));
  else if (handle_)
    leidos = handle_->read(ventana_, pedir);
  if (leidos > 0) fin_ventana_ = posicion + leidos;
  return leidos == pedir;
}

bool TFicheroJVQ::Lee_Ventana(void* bloque, int64_t longitud) {
  auto* destino = static_cast<unsigned char*>(bloque);
  // A long read goes straight to the destination and saves a copy. The window keeps its old range
  // while pos_ventana_ moves on, perhaps outside it; the next short read notices and refills.
  if (longitud >= tam_ventana_) {
    int64_t pedir = tam_fichero_ventana_ - pos_ventana_;
    if (pedir > longitud) pedir = longitud;
    if (pedir < 0) pedir = 0;
    int64_t leidos = 0;
    if (pedir > 0 && Posiciona_Fisico(base_miembro_ + pos_ventana_)) {
      if (stream_)
        leidos = static_cast<int64_t>(std::fread(destino, 1, static_cast<size_t>(pedir), stream_));
      else if (handle_)
        leidos = handle_->read(destino, pedir);
      if (leidos < 0) leidos = 0;
    }
    if (leidos < longitud) std::memset(destino + leidos, 0, static_cast<size_t>(longitud - leidos));
    pos_ventana_ += leidos;
    return leidos == longitud;
  }
  // A request that is not wholly inside the window refills it from the current position. With
  // bytes 0 to 65535 loaded, 4 bytes at 65534 load a new window starting at 65534, so no read is
  // pieced together from two windows.
  if (pos_ventana_ < ini_ventana_ || pos_ventana_ + longitud > fin_ventana_) Llena_Ventana(pos_ventana_);
  int64_t hay = fin_ventana_ - pos_ventana_;
  if (hay < 0) hay = 0;
  if (hay > longitud) hay = longitud;
  std::memcpy(destino, ventana_ + (pos_ventana_ - ini_ventana_), static_cast<size_t>(hay));
  if (hay < longitud) std::memset(destino + hay, 0, static_cast<size_t>(longitud - hay));
  pos_ventana_ += hay;
  return hay == longitud;
}

// ------------------------------------------------------- blocks and positions

bool TFicheroJVQ::Escribe_Bloque(const void* bloque, int64_t longitud, TMonitorProc* monitor,
                                 int32_t trozo) {
  // The hook gets the whole block before anything is written, so it also sees blocks whose writing
  // then fails or is cancelled.
  if (gancho_) gancho_(contexto_gancho_, bloque, longitud);
  if (!monitor) return Escribe_Directo(bloque, longitud);
  if (trozo < 1) trozo = kTrozoDefecto;
  monitor->Inicia(static_cast<int32_t>(longitud > INT32_MAX ? INT32_MAX : longitud));
  const auto* p = static_cast<const unsigned char*>(bloque);
  for (int64_t hecho = 0; hecho < longitud;) {
    int64_t n = longitud - hecho < trozo ? longitud - hecho : trozo;
    if (!Escribe_Directo(p + hecho, n)) return false;
    hecho += n;
    monitor->Pon_Hechos(static_cast<int32_t>(hecho > INT32_MAX ? INT32_MAX : hecho));
    // Cancelling leaves the chunks already written and does not set error_. Cierra would still put
    // a FJVQ_SEGURO file in place, so keeping the old one takes Abandona.
    if (monitor->Cancelado()) return false;
  }
  return true;
}

bool TFicheroJVQ::Lee_Bloque(void* bloque, int64_t longitud, TMonitorProc* monitor, int32_t trozo) {
  if (!monitor) return Lee_Directo(bloque, longitud);
  if (trozo < 1) trozo = kTrozoDefecto;
  monitor->Inicia(static_cast<int32_t>(longitud > INT32_MAX ? INT32_MAX : longitud));
  auto* p = static_cast<unsigned char*>(bloque);
  for (int64_t hecho = 0; hecho < longitud;) {
    int64_t n = longitud - hecho < trozo ? longitud - hecho : trozo;
    // Only the chunk that falls short is padded with zeros; the rest of the destination stays as
    // it was, unlike in a read without a monitor.
    if (!Lee_Directo(p + hecho, n)) return false;
    hecho += n;
    monitor->Pon_Hechos(static_cast<int32_t>(hecho > INT32_MAX ? INT32_MAX : hecho));
    if (monitor->Cancelado()) return false;
  }
  return true;
}

bool TFicheroJVQ::Lee_En(int64_t posicion, void* bloque, int64_t longitud) {
  if (!Posiciona(posicion)) return false;
  return Lee_Bloque(bloque, longitud);
}

int TFicheroJVQ::Lee_Caracter() {
  // The quick path for plain streams. It cannot serve a member, which must stop at its own end, or
  // a window, whose position fgetc does not follow.
  if (stream_ && !ventana_ && !hay_ventana_) {
    int c = std::fgetc(stream_);
    if (c == EOF) {
      if (std::ferror(stream_)) error_ = true;
      return -1;
    }
    return c;
  }
  unsigned char b;
  if (Lee_Directo(&b, 1)) return b;
  if (!Fin_Fichero()) error_ = true;  // not the end: a read error
  // The end gives -1 from a stream without a window but 0 from a handle or a window, where it
  // looks like a NUL byte. Siguiente_Entrada therefore reports the end separately.
  return stream_ && !ventana_ ? -1 : 0;
}

bool TFicheroJVQ::Posiciona(int64_t posicion) {
  if (posicion < 0) return false;
  if (ventana_) {
    // A move inside the window costs no disk access; any other position, its end included, loads a
    // new window there.
    if (posicion >= ini_ventana_ && posicion < fin_ventana_)
      pos_ventana_ = posicion;
    else
      Llena_Ventana(posicion);
    return true;
  }
  return Posiciona_Fisico(base_miembro_ + posicion);
}

int64_t TFicheroJVQ::Retorna_Posicion() {
  if (ventana_) return pos_ventana_;
  return Posicion_Fisica() - base_miembro_;
}

int64_t TFicheroJVQ::Retorna_Longitud() {
  // The member's length comes first because the physical size would be that of the whole packet.
  if (hay_ventana_) return longitud_miembro_;
  if (tam_lectura_ >= 0) return tam_lectura_;
  return Tamanyo_Fisico();
}

bool TFicheroJVQ::Fin_Fichero() {
  if (ventana_) return pos_ventana_ >= tam_fichero_ventana_;
  // feof turns true only after a read has run into the end. Having read exactly the 10 bytes of a
  // 10-byte file, a plain stream still answers false here, while a handle or a window answers
  // true.
  if (stream_ && !hay_ventana_) return std::feof(stream_) != 0;
  return Retorna_Posicion() >= Retorna_Longitud();
}

int64_t TFicheroJVQ::Bytes_Restantes() {
  int64_t quedan = Retorna_Longitud() - Retorna_Posicion();
  return quedan > 0 ? quedan : 0;
}

void TFicheroJVQ::Marca_Error_Lectura() { error_ = true; }

// Shifts everything from `desde` to the end by `distancia` bytes. A positive distance lengthens
// the file and leaves the old bytes in the gap; a negative one keeps the length and zeroes the
// tail. With 100 bytes, desde 10 and distancia -4, bytes 10 to 99 go to 6 to 95, and 96 to 99
// become zero.
bool TFicheroJVQ::Mueve_Bloque(int64_t desde, int64_t distancia, int32_t bloque) {
  if (distancia == 0) return true;
  if (bloque < 1) bloque = kTrozoDefecto;
  int64_t longitud = Retorna_Longitud();
  if (desde < 0 || desde > longitud || desde + distancia < 0) return false;
  std::string buffer(static_cast<size_t>(bloque), '\0');
  if (distancia > 0) {
    // From the end backwards, so nothing is overwritten before it moved.
    for (int64_t fin = longitud; fin > desde;) {
      int64_t n = fin - desde < bloque ? fin - desde : bloque;
      int64_t origen = fin - n;
      if (!Lee_En(origen, buffer.data(), n)) return false;
      // The seek is also needed by stdio, which requires one when an update stream changes between
      // reading and writing.
      if (!Posiciona(origen + distancia) || !Escribe_Bloque(buffer.data(), n)) return false;
      fin = origen;
    }
    return true;
  }
  // Towards the start the blocks go in ascending order, because each destination lies before its
  // source and covers only bytes already copied.
  for (int64_t origen = desde; origen < longitud;) {
    int64_t n = longitud - origen < bloque ? longitud - origen : bloque;
    if (!Lee_En(origen, buffer.data(), n)) return false;
    if (!Posiciona(origen + distancia) || !Escribe_Bloque(buffer.data(), n)) return false;
    origen += n;
  }
  std::string ceros(static_cast<size_t>(-distancia), '\0');
  return Posiciona(longitud + distancia) && Escribe_Bloque(ceros.data(), -distancia);
}

// ---------------------------------------------------------------- packet members

bool TFicheroJVQ::Asigna_Handle(TFicheroJVQ& paquete, const DString& ruta_paquete) {
  if (Esta_Abierto() || es_miembro_) return false;
  // The packet keeps ownership and must stay open as long as the member. Both share one physical
  // position, so reading through one moves the other.
  stream_ = paquete.stream_;
  handle_ = paquete.handle_;
  es_miembro_ = true;
  // This holds the packet's path, not the member's, because Cierra passes it to Cierra_Miembro.
  nombre_ = ruta_paquete;
  tam_lectura_ = -1;
  return true;
}

// ------------------------------------------------------------------ text input

int TFicheroJVQ::Siguiente_Entrada(bool& fin) {
  fin = false;
  if (!devuelto_.Es_Vacia()) {
    // Going through unsigned char keeps characters from 0x80 up positive, so they cannot be
    // mistaken for the -1 of the end.
    int c = static_cast<unsigned char>(devuelto_.Caracter(0));
    devuelto_.Borra(0, 1);
    return c;
  }
  int c = Lee_Caracter();
  fin = Es_Fin(c);
  return c;
}

void TFicheroJVQ::Cuenta_Linea(int c) {
  // CR LF counts once: the CR adds the line and the LF after it is ignored. A lone LF counts by
  // itself.
  if (c == '\r' || (c == '\n' && caracter_previo_ != '\r')) ++linea_;
  caracter_previo_ = c;
}

// Takes given-back text first, like Siguiente_Entrada, but neither reports the end apart nor
// counts lines.
int TFicheroJVQ::get_caracter() {
  if (!devuelto_.Es_Vacia()) {
    int c = static_cast<unsigned char>(devuelto_.Caracter(0));
    devuelto_.Borra(0, 1);
    return c;
  }
  return Lee_Caracter();
}

int32_t TFicheroJVQ::get_linea_texto(DString& texto, int32_t maximo) {
  if (maximo < 1) maximo = 20000;
  // The rest given back by get_dato_texto is returned whole. Adding the line again balances the
  // decrement made there.
  if (!devuelto_.Es_Vacia()) {
    texto = devuelto_;
    devuelto_ = "";
    return ++linea_;
  }
  std::string item;
  int32_t valor = linea_;
  bool fin = false;
  for (;;) {
    int c;
    for (;;) {
      c = Siguiente_Entrada(fin);
      // Blank lines and indentation are skipped together, and the line ends among them are still
      // counted.
      if (fin || !Es_Blanco_Linea(c)) break;
      Cuenta_Linea(c);
    }
    if (fin) {
      valor = linea_;
      break;
    }
    while (c != '\n' && c != '\r' && c != ';' && c != 0) {
      caracter_previo_ = c;
      // At most maximo - 1 characters are kept; the rest of a longer line is read and dropped, so
      // it does not appear as another item.
      if (static_cast<int32_t>(item.size()) < maximo - 1) item += static_cast<char>(c);
      c = Siguiente_Entrada(fin);
      if (fin) break;
    }
    valor = linea_;
    if (!fin) {
      Cuenta_Linea(c);
      // A ';' discards everything up to the line end. From "  abc  ; note" and CR LF the result is
      // "abc"; the LF stays unread, and the next call skips it as a blank without counting it
      // twice.
      if (c == ';') {
        for (;;) {
          c = Siguiente_Entrada(fin);
          if (fin) break;
          Cuenta_Linea(c);
          if (c == '\r' || c == '\n') break;
        }
      }
    }
    // A line with only a comment gives no item, so the search goes on; an empty result other than
    // VOID means the end of the file.
    if (!item.empty() || fin) break;
  }
  while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
  // Blank lines are skipped, so an empty item cannot be told by its absence; the word VOID stands
  // for it.
  if (item == "VOID") item.clear();
  texto = item.c_str();
  return valor;
}

void TFicheroJVQ::get_dato_texto(DString& texto) {
  if (!Es_Texto() || !(modo_ & FJVQ_LECTURA)) Lanza_Error("Error en get_dato_texto");
  get_linea_texto(texto);
  int corte = texto.Busca_Separador(separadores_.Cadena());
  // From "10 20" the item is "10", and " 20" is given back with its separator for the next call.
  // The line is not finished yet, so its count is taken back.
  if (corte > 0) {
    devuelto_ = DString(texto.Cadena() + corte);
    texto = texto.Subcadena(0, corte);
    --linea_;
  }
  Quita_Void(texto, separadores_.Cadena());
}

// Returns the line as it stands: blanks, ';' and VOID are kept, and linea_ does not change.
void TFicheroJVQ::Lee_Linea(DString& texto) {
  std::string linea;
  bool fin = false;
  for (;;) {
    int c = Siguiente_Entrada(fin);
    if (fin) break;
    if (c == '\r' || c == '\n') {
      // A line end is one or two of CR and LF; anything else is given back
      // as unread input (not as an item).
      bool de_devuelto = !devuelto_.Es_Vacia();
      int siguiente = Siguiente_Entrada(fin);
      if (!fin && siguiente != '\r' && siguiente != '\n') {
        // The character goes back where it came from. The origin was noted before taking it, since
        // taking the last given-back character empties devuelto_.
        if (de_devuelto)
          Devuelve_Caracter(static_cast<char>(siguiente));
        else
          Salta(-1);
      }
      break;
    }
    linea += static_cast<char>(c);
  }
  texto = linea.c_str();
}

void TFicheroJVQ::Devuelve_Texto(const DString& texto) {
  // The new text goes in front of what was already given back, so the last text returned is the
  // first one read again.
  DString nuevo(texto);
  nuevo += devuelto_;
  devuelto_ = nuevo;
}

DString TFicheroJVQ::Toma_Devuelto() {
  DString texto(devuelto_);
  devuelto_.Vacia();
  return texto;
}

void TFicheroJVQ::Devuelve_Caracter(char c) {
  char t[2] = {c, 0};
  Devuelve_Texto(DString(t));
}

// Reads from position 0 wherever the file stood, and ignores given-back text. An empty file
// succeeds with no data; a failed read leaves nothing partial in `datos`.
bool TFicheroJVQ::Lee_Todo(std::string& datos) {
  int64_t n = Retorna_Longitud();
  datos.clear();
  if (n <= 0) return n == 0;
  if (n > INT32_MAX - 64) return false;
  if (!Posiciona(0)) return false;
  datos.resize(static_cast<size_t>(n));
  bool bien = Lee_Bloque(datos.data(), n);
  if (!bien) datos.clear();
  return bien;
}

bool TFicheroJVQ::Lee_Todo(DString& texto) {
  std::string datos;
  bool bien = Lee_Todo(datos);
  size_t i = Tiene_BOM(datos) ? 3 : 0;
  std::string limpio;
  limpio.reserve(datos.size());
  while (i < datos.size()) {
    size_t fin = datos.find_first_of("\r\n", i);
    if (fin == std::string::npos) fin = datos.size();
    // A line holding a NUL is left out whole, since the final conversion would stop at that NUL
    // and lose all that follows. Its line end stays, so the lines after it keep their numbers.
    if (std::memchr(datos.data() + i, 0, fin - i) == nullptr) limpio.append(datos, i, fin - i);
    // The line end, one byte at a time (CR LF is two).
    if (fin < datos.size()) limpio += datos[fin++];
    i = fin;
  }
  texto = limpio.c_str();
  return bien;
}

// Meant for the start of the file: without a mark, or with fewer than three bytes left, it goes
// back to position 0 and not to where it was.
void TFicheroJVQ::Salta_BOM() {
  unsigned char marca[3];
  if (Bytes_Restantes() >= 3 && Lee_Directo(marca, 3) && marca[0] == 0xEF && marca[1] == 0xBB && marca[2] == 0xBF)
    return;
  Posiciona(0);
}

bool TFicheroJVQ::Lee_Hasta(DString& texto, const char* fin_conjunto) {
  std::string leido;
  bool fin = false;
  for (;;) {
    int c = Siguiente_Entrada(fin);
    if (fin) {
      texto = leido.c_str();
      return false;
    }
    // strchr also finds the terminating NUL of the set, so 0 is excluded first. The character that
    // stops the reading is given back for the next read.
    if (c != 0 && fin_conjunto && std::strchr(fin_conjunto, c)) {
      Devuelve_Caracter(static_cast<char>(c));
      break;
    }
    leido += static_cast<char>(c);
  }
  texto = leido.c_str();
  return true;
}

void TFicheroJVQ::Salta_Caracteres(const char* conjunto) {
  bool fin = false;
  for (;;) {
    int c = Siguiente_Entrada(fin);
    if (fin) return;
    if (c == 0 || !conjunto || !std::strchr(conjunto, c)) {
      Devuelve_Caracter(static_cast<char>(c));
      return;
    }
  }
}

// ---------------------------------------------------------------- typed values

void TFicheroJVQ::Escribe_Item(const char* texto) {
  size_t n = std::strlen(texto);
  // An empty text leaves only the separator, and with separador_ at 0 items follow one another
  // with nothing between them.
  if (n > 0) Escribe_Bloque(texto, static_cast<int64_t>(n));
  if (separador_ != 0) Escribe_Bloque(&separador_, 1);
}

TFicheroJVQ& TFicheroJVQ::operator<<(char c) {
  if (Es_Texto()) {
    char t[2] = {c, 0};
    Escribe_Item(t);
  } else if (Es_Binario()) {
    Escribe_Bloque(&c, 1);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator<<(int16_t v) {
  if (Es_Texto()) return *this << static_cast<int32_t>(v);
  if (Es_Binario()) {
    unsigned char b[2];
    // Negative values keep their two's complement bits: -2 is stored as FE FF.
    Pon_LE(b, static_cast<uint16_t>(v), 2);
    Escribe_Bloque(b, 2);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator<<(int32_t v) {
  if (Es_Texto()) {
    char t[16];
    std::snprintf(t, sizeof t, "%d", v);
    Escribe_Item(t);
  } else if (Es_Binario()) {
    unsigned char b[4];
    Pon_LE(b, static_cast<uint32_t>(v), 4);
    Escribe_Bloque(b, 4);
  }
  return *this;
}

// As text, values from 2147483648 up come out negative, 4294967295 as -1. The matching >> reads
// through int32_t too, which restores the same bits.
TFicheroJVQ& TFicheroJVQ::operator<<(uint32_t v) { return *this << static_cast<int32_t>(v); }

TFicheroJVQ& TFicheroJVQ::operator<<(int64_t v) {
  if (Es_Texto()) {
    // All the digits: the value reads back whole.
    char t[24];
    std::snprintf(t, sizeof t, "%lld", static_cast<long long>(v));
    Escribe_Item(t);
  } else if (Es_Binario()) {
    unsigned char b[8];
    Pon_LE(b, static_cast<uint64_t>(v), 8);
    Escribe_Bloque(b, 8);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator<<(double v) {
  if (Es_Texto()) {
    DString t;
    t += v;
    Escribe_Item(t.Cadena());
  } else if (Es_Binario()) {
    uint64_t bits;
    // Copying the bits keeps the value exact and avoids reading a double through a pointer to
    // another type.
    std::memcpy(&bits, &v, 8);
    unsigned char b[8];
    Pon_LE(b, bits, 8);
    Escribe_Bloque(b, 8);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator<<(float v) {
  if (Es_Texto()) return *this << static_cast<double>(v);
  if (Es_Binario()) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    unsigned char b[4];
    Pon_LE(b, bits, 4);
    Escribe_Bloque(b, 4);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator<<(bool v) {
  if (Es_Texto()) {
    Escribe_Item(v ? "1" : "0");
  } else if (Es_Binario()) {
    unsigned char b = v ? 1 : 0;
    Escribe_Bloque(&b, 1);
  }
  return *this;
}

// Binary strings are a 16-bit length, the characters and a NUL: "abc" gives 03 00 61 62 63 00. A
// null pointer is written as an empty string.
TFicheroJVQ& TFicheroJVQ::operator<<(const char* s) {
  if (!s) s = "";
  if (Es_Texto()) {
    Escribe_Item(s);
  } else if (Es_Binario()) {
    size_t n = std::strlen(s);
    if (n > 65535) n = 65535;  // the length has 16 bits
    unsigned char b[2];
    Pon_LE(b, n, 2);
    Escribe_Bloque(b, 2);
    if (n > 0) Escribe_Bloque(s, static_cast<int64_t>(n));
    unsigned char nul = 0;
    Escribe_Bloque(&nul, 1);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator<<(const TTemps& t) {
  if (Es_Texto()) {
    DString texto;
    t.Texto_Fecha_Hora(texto);
    Escribe_Item(texto.Cadena());
  } else if (Es_Binario()) {
    unsigned char b[28];
    // The record has 28 bytes; the first four are written as zero and skipped on reading. The
    // operator that reads a TTemps uses these same offsets, so both must change together.
    Pon_LE(b, 0, 4);
    Pon_LE(b + 4, static_cast<uint32_t>(t.dia), 4);
    Pon_LE(b + 8, static_cast<uint32_t>(t.mes), 4);
    Pon_LE(b + 12, static_cast<uint32_t>(t.anyo), 4);
    Pon_LE(b + 16, static_cast<uint32_t>(t.hora), 4);
    Pon_LE(b + 20, static_cast<uint32_t>(t.minuto), 4);
    uint32_t bits;
    std::memcpy(&bits, &t.segundos, 4);
    Pon_LE(b + 24, bits, 4);
    Escribe_Bloque(b, 28);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(char& c) {
  if (Es_Texto()) {
    // In text mode this takes one raw character, not an item, so blanks and separators come
    // through as they are.
    int v = get_caracter();
    c = v < 0 ? 0 : static_cast<char>(v);
  } else if (Es_Binario()) {
    Lee_Bloque(&c, 1);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(int16_t& v) {
  if (Es_Texto()) {
    DString item;
    get_dato_texto(item);
    v = static_cast<int16_t>(item.A_Entero());
  } else if (Es_Binario()) {
    unsigned char b[2];
    Lee_Bloque(b, 2);
    v = static_cast<int16_t>(Lee_LE(b, 2));
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(int32_t& v) {
  if (Es_Texto()) {
    DString item;
    get_dato_texto(item);
    v = item.A_Entero();
  } else if (Es_Binario()) {
    unsigned char b[4];
    Lee_Bloque(b, 4);
    v = static_cast<int32_t>(Lee_LE(b, 4));
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(uint32_t& v) {
  int32_t s = 0;
  *this >> s;
  v = static_cast<uint32_t>(s);
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(int64_t& v) {
  if (Es_Texto()) {
    DString item;
    get_dato_texto(item);
    v = Entero_64(item.Cadena());
  } else if (Es_Binario()) {
    unsigned char b[8];
    Lee_Bloque(b, 8);
    v = static_cast<int64_t>(Lee_LE(b, 8));
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(double& v) {
  if (Es_Texto()) {
    DString item;
    get_dato_texto(item);
    v = item.A_Real();
  } else if (Es_Binario()) {
    unsigned char b[8];
    Lee_Bloque(b, 8);
    uint64_t bits = Lee_LE(b, 8);
    std::memcpy(&v, &bits, 8);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(float& v) {
  if (Es_Texto()) {
    double d = 0;
    *this >> d;
    v = static_cast<float>(d);
  } else if (Es_Binario()) {
    unsigned char b[4];
    Lee_Bloque(b, 4);
    uint32_t bits = static_cast<uint32_t>(Lee_LE(b, 4));
    std::memcpy(&v, &bits, 4);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(bool& v) {
  if (Es_Texto()) {
    DString item;
    get_dato_texto(item);
    v = item.A_Entero() != 0;
  } else if (Es_Binario()) {
    unsigned char b = 0;
    Lee_Bloque(&b, 1);
    v = b != 0;
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(DString& s) {
  if (Es_Texto()) {
    get_dato_texto(s);
  } else if (Es_Binario()) {
    // The width of the length is set per object because some files use 1 or 4 bytes; any other
    // setting means 2, the width that << writes.
    int ancho = ancho_longitud_ == 4 ? 4 : ancho_longitud_ == 1 ? 1 : 2;
    unsigned char b[4] = {0, 0, 0, 0};
    s = "";
    if (!Lee_Bloque(b, ancho)) {
      Marca_Error_Lectura();
      return *this;
    }
    uint64_t n = Lee_LE(b, ancho);
    // The length comes from the file: it must fit in what remains.
    if (static_cast<int64_t>(n) > Bytes_Restantes() || n > static_cast<uint64_t>(INT32_MAX - 64)) {
      // A length of 5000 with 10 bytes left marks the error before any memory is reserved, and
      // moves to the end so that later reads do not take the string's bytes for values.
      Marca_Error_Lectura();
      Posiciona(Retorna_Longitud());
      return *this;
    }
    if (n > 0) {
      s.Reserva(static_cast<int>(n));
      char* p = &s[0];
      Lee_Bloque(p, static_cast<int64_t>(n));
      p[n] = 0;
    }
    unsigned char nul;
    // The closing NUL is read and dropped. At the very end of the file it may be missing without
    // that being an error.
    if (Bytes_Restantes() > 0) Lee_Bloque(&nul, 1);
  }
  return *this;
}

TFicheroJVQ& TFicheroJVQ::operator>>(TTemps& t) {
  if (Es_Texto()) {
    DString fecha, hora;
    // The default separators split date and time at the blank between them, so two items are read
    // and joined again with one space.
    get_dato_texto(fecha);
    get_dato_texto(hora);
    fecha.Quita_Blancos();
    fecha += ' ';
    fecha += hora;
    t.Lee_Fecha_Hora_Mes(fecha);
  } else if (Es_Binario()) {
    unsigned char b[28];
    // A short record leaves `t` as it was, unlike the numeric operators, which take the missing
    // bytes as zero.
    if (!Lee_Bloque(b, 28)) return *this;
    t.dia = static_cast<int32_t>(Lee_LE(b + 4, 4));
    t.mes = static_cast<int32_t>(Lee_LE(b + 8, 4));
    t.anyo = static_cast<int32_t>(Lee_LE(b + 12, 4));
    t.hora = static_cast<int32_t>(Lee_LE(b + 16, 4));
    t.minuto = static_cast<int32_t>(Lee_LE(b + 20, 4));
    uint32_t bits = static_cast<uint32_t>(Lee_LE(b + 24, 4));
    std::memcpy(&t.segundos, &bits, 4);
  }
  return *this;
}

void TFicheroJVQ::Escribe_Formato(const char* formato, ...) {
  // Longer results are cut to 1999 characters. The text then goes out as one item or binary
  // string, with its separator or its length and NUL.
  char area[2000];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(area, sizeof area, formato, args);
  va_end(args);
  *this << static_cast<const char*>(area);
}

void TFicheroJVQ::Escribe_Version(int32_t v) {
  *this << v;
  // Abre reads the version by itself only for reading, so a writer calls this; the stored value
  // then matches what the file holds.
  version_ = v;
}

DString Texto_Fallo_Guardado(const DString& ruta, int error) {
  DString texto("Cannot save ");
  texto += Ruta_Para_Usuario(ruta);
  // An error of 0 means the system gave no reason, and the message ends with the path.
  if (error != 0) {
    texto += ": ";
    texto += plat::error_text(error).c_str();
  }
  return texto;
}

DString Texto_Fallo_Guardado(const DString& ruta, int error, TPasoFallo paso) {
  DString texto = Texto_Fallo_Guardado(ruta, error);
  // Indexed by the value of TPasoFallo, so the order must follow that enumeration. A null entry
  // adds nothing; a failed write adds " (writing)".
  static const char* const kPasos[] = {nullptr,  "creating the file", "writing", "replacing the old file",
                                       "opening", "reading"};
  if (const char* nombre = kPasos[paso]) {
    texto += " (";
    texto += nombre;
    texto += ")";
  }
  return texto;
}

DString Texto_Fallo_Guardado(const DString& ruta, const TFicheroJVQ& fichero) {
  // The code and step survive closing, so calling this after Cierra also covers failures in the
  // last flush and in the replacement.
  return Texto_Fallo_Guardado(ruta, fichero.Error_Sistema(), fichero.Paso_Fallo());
}
