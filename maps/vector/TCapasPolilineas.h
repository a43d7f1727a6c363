// TCapasPolilineas: an ordered, owning list of layers (element type 31), the
// style table in which the objects of a vector map find their look by type
// id. A set is either the map's own (TCapasPolilineasMain, owner id 0) or the
// sub-layer set of a layer (owner id 18, the layer's element type).
//
// Readers: the binary form stored inside vector map files (Lee_Binario,
// TCapasPolilineas_Binario.cpp) and the text form of layer style files
// (Lee_Texto, TCapasPolilineas_Texto.cpp). Both nest at most
// kMaxNivelesCapas levels (the top set counted) and, when they fail, leave
// the set as it was.
//
// Cost (bench/maps/vector/capas.cpp, 5000 layer lines on three levels):
// reading the style file takes about 3 times a bare count of its lines
// through the same file class's line reader; the same set in the binary form
// about 0.6 times that count.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "maps/vector/TCapaPolilineas.h"

class TFicheroJVQ;

constexpr int kMaxNivelesCapas = 16;
// Bytes of the shortest binary layer definition (type id, two colours, the
// shown byte and the maximum scale).
constexpr int kMinBytesDefinicion = 21;
constexpr int32_t kMaxCapasBinario = 100000;
// Versions of the binary form below this one are read.
constexpr int32_t kVersionCapasNoSoportada = 18;

// Its members are defined by theme in:
//   TCapasPolilineas.cpp          the set: look-ups, defaults, symbols
//   TCapasPolilineas_Binario.cpp  the binary form inside vector map files
//   TCapasPolilineas_Texto.cpp    layer style files (.llay)
class TCapasPolilineas : public TElementoGPS {
 public:
  explicit TCapasPolilineas(int32_t id_propietario = 0, TElementoGPS* padre = nullptr);
  ~TCapasPolilineas() override;

  int Numero() const { return Capas.Numero(); }
  TCapaPolilineas* Capa(int i) const { return Capas.Puntero(i); }
  // Appends a layer; the set owns it and becomes its owner.
  void Anyade(TCapaPolilineas* capa);

  // The first layer of that type id, depth-first: each layer, then its
  // sub-layers, in order. Null when none.
  TCapaPolilineas* Busca_Id(int32_t id) const;
  // Selects and shows that layer; every other layer, in every sub-layer
  // set, is not selected.
  void Marca_Defecto(TCapaPolilineas* capa);

  // Reads the binary form at the file's position: version (below 18), count
  // (0 to 100000, and no more than the bytes left can hold), the layer
  // definitions and, from version 10, the default layer id. A version of 18
  // or more answers false with " _c1 " and "ZarazERI" text 49; any other
  // failure answers false with an empty text. `carpeta` is the folder of the
  // symbol pictures (may be empty), `idioma` the position of the current
  // language in the map's language list.
  bool Lee_Binario(TFicheroJVQ& fichero, DString& error, const DString& carpeta, int idioma);
  // Reads a layer style file from the file's position. With a folder, it
  // becomes the set's picture folder. Lines it does not know are skipped;
  // false only for sub-layers nested deeper than kMaxNivelesCapas.
  bool Lee_Texto(TFicheroJVQ& fichero, const DString& carpeta, int idioma);

  // Registers every picture of the symbol archive named like `conjunto`
  // with the extension "zip" in the icon library, once per archive name
  // (before the layers of a vector map are read).
  static void Registra_Simbolos(const DString& conjunto);

  // ---- element operations
  // "Menu" text 136 when the owner id is not 0, else "Mapas" text 157.
  void Nombre_Fichero(DString& texto) override;
  void Vacia() override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return Capas.Numero(); }
  // The set itself, one of its layers or anything within their sub-layers.
  int Contiene(TElementoGPS* elemento) override;

  VectorP<TCapaPolilineas> Capas{50, 50, true};
  int32_t Id_Propietario;
  DString Carpeta_Imagenes;  // the POI image folder

 private:
  void Quita_Seleccion();
};

// The set a fast vector map owns: filled only by its map or a style file.
class TCapasPolilineasMain : public TCapasPolilineas {
 public:
  explicit TCapasPolilineasMain(TElementoGPS* padre = nullptr) : TCapasPolilineas(0, padre) {}
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
};

// The program-wide set, with two flag bytes.
class TCapasPolilineasGlobal : public TCapasPolilineas {
 public:
  TCapasPolilineasGlobal() : TCapasPolilineas(0, nullptr) {}
  uint8_t Flag_A = 0;
  uint8_t Flag_B = 0;
};

// The one program-wide set.
extern TCapasPolilineasGlobal Capas_Polilineas_Global;

// The position of the current language's code in a comma-separated list of
// codes (letter case ignored, the last match counts); 0 when absent.
int Eleccion_Idioma(const DString& lista);
// A name with "|" keeps the part at the language choice (the first part
// when out of range), trimmed.
void Aplica_Idioma(DString& nombre, int idioma);
