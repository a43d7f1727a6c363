// Stand-ins for the graph tests: a field catalogue, a track whose points are
// given by the test, and drawing services that record what the graphs draw
// (lines, polygons and texts) over a memory surface.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/utiles/TTemps.h"
#include "graphics/IDCgraficas.h"
#include "graphics/TElementoGrafica.h"
#include "platform/windows/draw.h"

// Fields: 6 altitude (kind 2, "m"), 3 and 4 speeds (kind 3, "km/h"), 12
// ground altitude (kind 2), 35 distance (kind 1, "km"); others kind 0.
class TCatalogoPrueba : public TCatalogoCampos {
 public:
  // Installs itself and keeps the catalogue it replaces, which the destructor puts back; nested
  // catalogues must end in reverse order.
  TCatalogoPrueba() : anterior_(Pon_Catalogo_Campos(this)) {}
  ~TCatalogoPrueba() override { Pon_Catalogo_Campos(anterior_); }

  void Nombre_Campo(int32_t campo, DString& texto, int) override {
    texto = "Field ";
    texto += static_cast<int>(campo);
  }
  int32_t Unidad_Campo(int32_t campo) override {
    switch (campo) {
      case 6:
      case 12:
        return 2;
      case 3:
      case 4:
        return 3;
      case 35:
        return 1;
      default:
        return 0;
    }
  }
  DString Nombre_Unidad_Campo(int32_t campo) override {
    // Goes through Unidad_Campo so that name and kind can't disagree: field 12 gives kind 2 and so
    // "m".
    switch (Unidad_Campo(campo)) {
      case 2:
        return DString("m");
      case 3:
        return DString("km/h");
      case 1:
        return DString("km");
      default:
        return DString("");
    }
  }
  // "6,3:2," -> fields 6 and 3 (count 2).
  void Texto_a_Campos(VectorP<TDatosCampo>& lista, const DString& texto) override {
    std::string t = texto.Cadena();
    size_t desde = 0;
    while (desde < t.size()) {
      // For "6,3:2," the commas at 1 and 5 give "6" and "3:2"; desde then becomes 6, the length,
      // and the loop ends without an entry for the trailing comma.
      size_t coma = t.find(',', desde);
      if (coma == std::string::npos) coma = t.size();
      std::string entrada = t.substr(desde, coma - desde);
      // Skips the gap in ",,", because std::stoi throws on empty text.
      if (!entrada.empty()) {
        // std::stoi stops at the first character that is no digit, so "3:2" gives field 3 here and
        // the count is read after the colon.
        auto* d = new TDatosCampo(std::stoi(entrada));
        size_t dos = entrada.find(':');
        if (dos != std::string::npos) d->cuenta = std::stoi(entrada.substr(dos + 1));
        lista.Anyade(d);
      }
      desde = coma + 1;
    }
  }

 private:
  TCatalogoCampos* anterior_;
};

// A track of n points, one per `paso` seconds from `inicio` and `metros`
// apart; the values of each field are given per point.
class TTrackPrueba : public TElementoGrafica {
 public:
  TTrackPrueba(int n, const TTempsUTC& inicio, double paso, double metros)
      : n_(n), inicio_(inicio), paso_(paso), metros_(metros) {}

  // Keyed by field, then indexed by point. A list may be shorter than the track; points past its
  // end simply have no value.
  std::map<int32_t, std::vector<double>> valores;
  std::map<int32_t, std::string> nombres;
  int32_t tipo = 0;
  bool sin_horas = false;
  TColorIG color = TColorIG(0x123456u);

  int32_t Tipo_Elemento() override { return tipo; }
  int Retorna_Val_Campo_Punto(int32_t campo, int32_t punto, TValCampo& v, int, int) override {
    auto it = valores.find(campo);
    // Returns 0 and leaves v untouched when the field or the point has no value.
    if (it == valores.end() || punto < 0 || punto >= static_cast<int32_t>(it->second.size())) return 0;
    v.valor = it->second[static_cast<size_t>(punto)];
    return 1;
  }
  int32_t Num_Puntos() override { return n_; }
  // Finds the first point at or after the given time. With 4 points 10 seconds apart, 15 seconds
  // gives point 2. Outside 0 to 30 seconds the answer is -1, unless fuerza is set: then earlier
  // times give point 0 and later ones point 3. An empty track gives -1 either way.
  int32_t Indice_Punto_Hora(const TTemps& hora, int fuerza) override {
    if (n_ == 0) return -1;
    double s = (hora - inicio_).segundos;
    if (!fuerza && (s < 0 || s > paso_ * (n_ - 1))) return -1;
    for (int32_t i = 0; i < n_; ++i)
      if (paso_ * i >= s) return i;
    return n_ - 1;
  }
  bool Existe_Punto(int32_t i) override { return i >= 0 && i < n_; }
  // A negative desde or hasta means the first or last value. For 5, 2, 9 with desde 1 and hasta -1
  // the range is 2 to 9. A hasta past the end is cut by the loop, but desde must be a valid index,
  // as v[a] is read before any check.
  bool Rango_Campo(int32_t campo, double& minimo, double& maximo, int, int32_t desde, int32_t hasta) override {
    auto it = valores.find(campo);
    if (it == valores.end() || it->second.empty()) return false;
    const std::vector<double>& v = it->second;
    size_t a = desde < 0 ? 0 : static_cast<size_t>(desde);
    size_t b = hasta < 0 ? v.size() - 1 : static_cast<size_t>(hasta);
    minimo = maximo = v[a];
    for (size_t i = a; i <= b && i < v.size(); ++i) {
      if (v[i] < minimo) minimo = v[i];
      if (v[i] > maximo) maximo = v[i];
    }
    return true;
  }
  bool Sin_Horas() override { return sin_horas; }
  // Uses the same even spacing that Indice_Punto_Hora searches; the two must change together.
  void Hora_Punto(TTempsUTC& hora, int32_t i) override {
    hora = inicio_;
    hora += paso_ * i;
  }
  // n points have n - 1 gaps: 4 points 100 apart give 300.
  double Distancia_Total() override { return n_ > 0 ? metros_ * (n_ - 1) : 0; }
  double Distancia_Punto(int32_t i) override { return i < 0 ? 0 : metros_ * i; }
  // The pointer refers to the string in nombres, so it is good only until that entry is changed or
  // erased.
  const char* Nombre_Punto(int32_t, int32_t i) override {
    auto it = nombres.find(i);
    return it == nombres.end() ? nullptr : it->second.c_str();
  }
  TColorIG Color_Linea() override { return color; }

 private:
  int n_;
  TTempsUTC inicio_;
  double paso_;
  double metros_;
};

// The drawing services, recording lines, polygons and texts.
class GdiGraficas : public plat::Gdi {
 public:
  struct Trazo {
    std::vector<plat::Point> puntos;
    int ancho = 0;
    // The style asked for in create_pen, or 0 for a pen not made through this object.
    int estilo = 0;
    plat::ColorRef color = 0;
    plat::ColorRef relleno = 0;
  };
  struct Texto {
    int x, y;
    std::string texto;
  };

  GdiGraficas() { anterior_ = plat::set_gdi(this); }
  ~GdiGraficas() override { plat::set_gdi(anterior_); }

  std::vector<Trazo> lineas, poligonos;
  std::vector<Texto> textos;

  void olvida() {
    lineas.clear();
    poligonos.clear();
    textos.clear();
  }
  // The whole text must match, not a part of it.
  bool Hay_Texto(const std::string& t) const {
    for (const Texto& x : textos)
      if (x.texto == t) return true;
    return false;
  }
  // The polyline with the most points (a curve, not an axis or a tick).
  const Trazo* Curva() const {
    // Null when no line was recorded; on a tie the earliest wins. The pointer goes stale once
    // another polyline is recorded or olvida runs.
    const Trazo* mejor = nullptr;
    for (const Trazo& t : lineas)
      if (!mejor || t.puntos.size() > mejor->puntos.size()) mejor = &t;
    return mejor;
  }

  plat::Pen* create_pen(int style, int width, plat::ColorRef color) override {
    plat::Pen* p = Gdi::create_pen(style, width, color);
    // The base has to make the pen first, as its address is the key. If an address is used again
    // for a new pen, the assignment replaces the old style.
    estilos_[p] = style;
    return p;
  }
  bool polyline(plat::DeviceContext* dc, const plat::Point* p, int n) override {
    lineas.push_back(Trazo_De(dc, p, n));
    return Gdi::polyline(dc, p, n);
  }
  bool polygon(plat::DeviceContext* dc, const plat::Point* p, int n) override {
    poligonos.push_back(Trazo_De(dc, p, n));
    return Gdi::polygon(dc, p, n);
  }
  bool text_out(plat::DeviceContext* dc, int32_t x, int32_t y, const char16_t* t, int n) override {
    std::string s;
    // Keeps only the low byte of each unit, so U+00E9 is stored as the single byte E9; expected
    // texts must be written that way, not as UTF-8.
    for (int i = 0; i < n; ++i) s += static_cast<char>(t[i]);
    textos.push_back({x, y, s});
    return Gdi::text_out(dc, x, y, t, n);
  }
  int draw_text(plat::DeviceContext* dc, const char16_t* t, int n, plat::Rect* r, uint32_t formato) override {
    // With the calculation flag the call only measures, so recording it would list a text that was
    // never drawn.
    if (!(formato & plat::kDtCalcRect) && r) {
      std::string s;
      // A negative n reads up to the terminating zero, and a null text is recorded as empty.
      for (int i = 0; t && (n < 0 ? t[i] != 0 : i < n); ++i) s += static_cast<char>(t[i]);
      // This is the corner of the rectangle, whatever alignment formato asks for.
      textos.push_back({r->left, r->top, s});
    }
    return Gdi::draw_text(dc, t, n, r, formato);
  }

 private:
  // Lines also get the colour of the selected brush in relleno, though they aren't filled.
  Trazo Trazo_De(plat::DeviceContext* dc, const plat::Point* p, int n) {
    Trazo t;
    t.puntos.assign(p, p + n);
    if (const auto* pen = dc ? dynamic_cast<const plat::Pen*>(dc->selected(plat::GdiObject::Kind::pen)) : nullptr) {
      t.ancho = pen->width;
      t.color = pen->color;
      auto it = estilos_.find(pen);
      t.estilo = it == estilos_.end() ? 0 : it->second;
    }
    if (const auto* b = dc ? dynamic_cast<const plat::Brush*>(dc->selected(plat::GdiObject::Kind::brush)) : nullptr)
      t.relleno = b->color;
    return t;
  }
  std::map<const plat::Pen*, int> estilos_;
  plat::Gdi* anterior_;
};

// A memory context with a 16-bit surface for a graph interface to draw on;
// made before the panel and gone after it.
class LienzoGrafica {
 public:
  LienzoGrafica(int ancho, int alto) : ancho_(ancho), alto_(alto) {
    plat::BitmapInfoHeader h;
    h.biWidth = ancho;
    // A negative height stores the rows from the top down, so row 0 is the top one.
    h.biHeight = -alto;
    h.biBitCount = 16;
    h.biCompression = plat::kBiBitfields;
    static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
    dc_ = plat::gdi().create_compatible_dc(nullptr);
    superficie_ = plat::gdi().create_dib_section(h, k565, nullptr, nullptr);
    // Keeps the object that was selected before, for the destructor to put back.
    anterior_ = plat::gdi().select_object(dc_, superficie_);
  }
  ~LienzoGrafica() {
    // The surface must leave the context before either is deleted.
    plat::gdi().select_object(dc_, anterior_);
    plat::gdi().delete_dc(dc_);
    plat::gdi().delete_object(superficie_);
  }
  // A copy would delete the same context and surface a second time.
  LienzoGrafica(const LienzoGrafica&) = delete;
  LienzoGrafica& operator=(const LienzoGrafica&) = delete;

  void Asigna(IDCgraficas& idc) {
    idc.Asigna_DC(dc_);
    idc.ancho = ancho_;
    idc.alto = alto_;
  }

 private:
  int ancho_, alto_;
  plat::DeviceContext* dc_ = nullptr;
  plat::Surface* superficie_ = nullptr;
  plat::GdiObject* anterior_ = nullptr;
};
