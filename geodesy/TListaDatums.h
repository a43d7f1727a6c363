// The datum table of the program, read at start-up from the standard file
// "datumsb.dat" and the user file "datumsbp.dat" of the program folder;
// the Molodensky datum transformation and the coarse geoid model.
//
// Datums are passed as indexes into the table: 0 is the reference datum
// (the first record of the standard file) and -1 the configured datum (the
// setting Coordenadas/Datum).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "geodesy/TDatum.h"

class TFicheroJVQ;
class TPuntoGrados;
class TPuntoCoord;
namespace plat {
class ComboBox;
}

// The configured datum index (Coordenadas/Datum). Read from the
// configuration object when one exists, else from a value of this module
// that tests and tools may set.
int32_t Indice_Datum_Configurado();
void Pon_Indice_Datum_Configurado(int32_t indice);

class TListaDatums {
 public:
  static constexpr int kMaximoDatums = 1000;

  TListaDatums();
  TListaDatums(const TListaDatums&) = delete;
  TListaDatums& operator=(const TListaDatums&) = delete;

  // Reads the standard file and, when it exists, the user file (whose
  // failure does not fail the load). On failure the error text is
  // "Error reading file DATUMSB.DAT " and the reason.
  bool Lee(DString& error);
  // Reads one datum file and appends its records (all of them or none).
  bool Lee_Fichero(const DString& ruta, DString& error);
  // Removes every datum (for a reload and for tests).
  void Vacia();

  int Numero() const { return datums_.Numero(); }
  int Numero_Estandar() const { return numero_estandar_; }

  // The datum at an index, -1 = the configured one. An index outside the
  // table is a fatal container error.
  TDatum& Retorna_Datum(int indice) const;
  TDatum& Datum_Configurado() const { return Retorna_Datum(-1); }
  void Retorna_Nombre_Datum(DString& nombre, int indice) const;
  DString Nombre_Datum_Configurado() const;
  // -1 becomes the configured index; a configured index that names no
  // datum is first reset to 0.
  int Resuelve(int indice) const;
  // Resets a configured index that names no datum to 0.
  void Valida_Configurado() const;

  // Index by name (aliases, blanks, '_' as blank, case ignored, other
  // names, then short names); -1 when not found.
  int Busca_Datum(const char* nombre) const;
  int Busca_Datum(const DString& nombre) const { return Busca_Datum(nombre.Cadena()); }
  // The datum that OziExplorer means by a name (line 5 of a .MAP file): the
  // table's "<name> (OziExplorer)" when it has one (that program's own
  // solution where it differs from the table's datum of that name), else
  // Busca_Datum.
  int Busca_Datum_OziExplorer(const char* nombre) const;
  // The same for names in ESRI style ("GCS_", "Datum_", "D_" prefixes).
  int Busca_Nombre_ESRI(const char* nombre) const;
  // First index with that code; -1 when none.
  int Busca_Codigo(int32_t codigo) const;

  // Writes the datum line "G  " + configured datum's name + "\r\n".
  void Guarda_Linea_Datum(TFicheroJVQ& fichero) const;
  // Appends a copy of datum 0 under a new name; its index.
  int Anyade_Datum(const DString& nombre);

  // Fills a combo box with every datum's name and selects an index.
  void Llena_Combo(plat::ComboBox& combo, int seleccionado) const;
  // The index of the datum selected in a combo box; -1 when none.
  int Lee_Combo(const plat::ComboBox& combo) const;

  const DString& Fichero_Estandar() const { return fichero_estandar_; }
  const DString& Fichero_Usuario() const { return fichero_usuario_; }

 private:
  DString fichero_estandar_;
  DString fichero_usuario_;
  VectorP<TDatum> datums_{120, 100, true};
  int numero_estandar_ = 0;
};

// The program's datum table.
extern TListaDatums Lista_Datums;

// Molodensky transformation of a geographic point between two datums,
// height taken as 0 and left unchanged. Points beyond 89.9999 degrees of
// latitude and equal datums leave the point as it is.
bool Transforma_Grados_Datum(TPuntoGrados& punto, int desde, int hacia, DString& error);

// Height of the geoid above the ellipsoid (metres) from a 10-degree grid.
double Calcula_Ondulacion_Geoide(const TPuntoCoord& punto);
