// Packet files: many files in one, read as if they were ordinary files.
//
// Layout (little-endian): the text "LurmaGPS File Packet file" and a NUL
// (26 bytes), version 1 (32-bit), the index offset (64-bit, at least 10);
// member records; at the index offset the mark 0x5234AABB, the entry count
// and the entries (name as a binary string, record offset, data length).
// A member record repeats the data length (64-bit), then the name's length
// (32-bit) and characters, then the data.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TVirtualFatMultipleFiles.h"

// One index entry; equality and order by name, byte by byte.
class TMIndexFile {
 public:
  TMIndexFile() = default;
  TMIndexFile(const DString& nombre, int64_t offset, int64_t longitud)
      : nombre(nombre), offset(offset), longitud(longitud) {}
  virtual ~TMIndexFile() = default;

  // Reads an entry; false (and nothing kept) when it does not fit the file.
  bool Lee(TFicheroJVQ& f);
  // Writes an entry (nothing in the system writes packets).
  void Escribe(TFicheroJVQ& f) const;

  bool operator<(const TMIndexFile& o) const { return nombre.Compara(o.nombre) < 0; }
  bool operator>(const TMIndexFile& o) const { return nombre.Compara(o.nombre) > 0; }
  bool operator==(const TMIndexFile& o) const { return nombre.Compara(o.nombre) == 0; }
  bool operator<(const DString& clave) const { return nombre.Compara(clave) < 0; }
  bool operator>(const DString& clave) const { return nombre.Compara(clave) > 0; }

  DString nombre;
  int64_t offset = 0;
  int64_t longitud = 0;
};

// The reader of one packet.
class TArchivoMultipleRead : public TVirtualFatMultipleFiles {
 public:
  static constexpr uint32_t kMarcaIndice = 0x5234AABB;
  static constexpr const char* kCabecera = "LurmaGPS File Packet file";

  TArchivoMultipleRead();
  ~TArchivoMultipleRead() override;

  // The extension is "hmap" or "lskin" (any case) and the file exists.
  bool Es_Paquete(const DString& ruta) override;
  // Reads the header and index from `fichero` (at its start) with a
  // temporary reader and locates the member there.
  bool Localiza_Miembro(TFicheroJVQ& fichero, const DString& miembro, int64_t& base,
                        int64_t& longitud) override;
  // Opens a member of an "lskin" packet into `fichero`, through the list of
  // open packets; other packets answer false without error.
  bool Abre_Miembro(const DString& paquete, const DString& miembro, TFicheroJVQ& fichero,
                    bool& error) override;
  void Cierra_Miembro(const DString& paquete) override;

  // Reads and checks the header and the index; sorts the index.
  bool Lee_Cabecera(TFicheroJVQ& fichero);
  // Opens a packet file (binary) and reads its header.
  bool Abre_Paquete(const DString& ruta);
  // The member's data start and length; checks its record against the entry.
  bool Busca_Miembro(TFicheroJVQ& fichero, const DString& miembro, int64_t& base, int64_t& longitud);

  const DString& Ruta() const { return ruta_; }
  int32_t Miembros_Abiertos() const { return abiertos_; }
  int Numero_Entradas() const { return indice_.Numero(); }

 private:
  int64_t offset_indice_ = 0;
  VectorPO<TMIndexFile> indice_;
  TFicheroJVQ fichero_;
  DString ruta_;
  int32_t abiertos_ = 0;
  int64_t posicion_guardada_ = 0;
};

// The one global packet reader; it installs itself as Gancho_Paquetes.
class TArchivoMultipleReadR : public TArchivoMultipleRead {
 public:
  TArchivoMultipleReadR();
  ~TArchivoMultipleReadR() override;
};

// The packets kept open for their members ("lskin" packets).
extern VectorP<TArchivoMultipleRead> Paquetes_Abiertos;
