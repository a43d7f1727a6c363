// TCapaPolilineas: the drawing style of one type of vector object (element
// type 18): its type id, name, colours, widths, line and brush styles,
// opacity, the scale range in which it is shown, an optional point symbol
// and an optional owned set of sub-layers. Its owner is the layer set that
// holds it; a set's owner is the layer whose sub-layers it holds, or the map.
//
// Scales are plane units (metres) per pixel; widths are plane units, the
// minimum width pixels. The carried fields (real A/B, byte A/B, integer A/B
// and the two reals) are stored and never interpreted here.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "elements/TElementoGPS.h"
#include "graphics/values/TColorIG.h"

class TBrochaIG;
class TCapasPolilineas;
class TElemDibCache;

class TCapaPolilineas : public TElementoGPS {
 public:
  // A new layer: shown, type id 9000, every other field at its new-layer value.
  explicit TCapaPolilineas(TCapasPolilineas* capas = nullptr, uint8_t byte_b = 0);
  ~TCapaPolilineas() override;

  // The set that holds this layer (its owner), or null.
  TCapasPolilineas* Conjunto() const;
  // The layer whose sub-layer set holds this layer, or null at the top.
  TCapaPolilineas* Capa_Padre() const;

  // Whether the layer is drawn at k plane units per pixel: it and every
  // ancestor layer are shown and within their own scale limits.
  using TElementoGPS::Visible;
  bool Visible(double k) const;
  // The width when at least 0.1; else, with `hereda`, the width of the
  // nearest ancestor layer of at least 0.1; else -1.0.
  float Retorna_Ancho(bool hereda) const;

  // The sub-layer set, created (owned by this layer) when missing.
  TCapasPolilineas& Crea_Subcapas();
  // Trims the symbol name and looks its picture up in the icon library:
  // with a folder, the folder joined with the name ("bmp" added when it has
  // no extension); without, by the name alone. A name that is not a bare
  // file name (a separator, ":" or "..") loads nothing.
  void Carga_Simbolo(const DString& carpeta);

  // ---- element operations
  // The name; when empty, the kind name of the type id.
  void Nombre_Fichero(DString& texto) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override;
  // Icon 12 for the selected layer, 6 otherwise; -1 and the picture's name
  // when it has a symbol.
  int Icono(int& icono, DString& nombre) override;
  int Consulta_44() override { return 1; }

  DString Nombre_Capa;
  int32_t Id = 9000;
  uint8_t Seleccionada = 0;     // the set's default layer
  float Opacidad = -1.0f;       // translucent when 0.0001 < opacity < 0.999
  TColorIG Color_Linea = 0xFFFFFFFFu;
  TColorIG Color_Relleno = 0xFFFFFFFFu;
  uint8_t Estilo_Brocha = 255;  // 1 hollow
  int16_t Estilo_Linea = 0;     // 6 and 7: the two-pass road styles
  int32_t Ancho_Minimo = 1;     // pixels
  float Ancho = 0.0f;           // plane units; for points the symbol size
  TElemDibCache* Simbolo = nullptr;  // owned by the icon library
  double Escala_Minima = 0;     // 0: no limit
  double Escala_Maxima = 0;     // 0: no limit
  DString Nombre_Simbolo;
  float Real_A = 0;
  uint8_t Byte_A = 0;
  uint8_t Byte_B;
  uint8_t Mostrar_Nombre = 1;
  int32_t Entero_A = -1;
  int32_t Entero_B = 0;
  std::unique_ptr<TCapasPolilineas> Subcapas;
  bool Expandida = true;        // the sub-layers are listed as children
  uint32_t Patron_Alto = 0xFFFFFFFFu;
  uint32_t Patron_Bajo = 0xFFFFFFFFu;
  int32_t Poligono = 0;         // fill polygons also in drawing mode 2
  float Real_B = 0;
  float Reales[2] = {-9999.0f, -9999.0f};
  std::unique_ptr<TBrochaIG> Brocha;  // created on first use by the drawing

 private:
  // Steps 1 and 2 of the visibility test, for this layer alone.
  bool Visible_Propia(double k) const;
};

// The kind name of a type id (a "Layers" language text); empty for an id
// outside the kinds table.
DString Nombre_Tipo_Capa(int32_t id);
