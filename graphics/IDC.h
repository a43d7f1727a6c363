// The device layer: one device context of the drawing services wrapped as
// the only way the program draws. Pens, brushes and colours, lines and
// polylines (with the program's own double, rail and wall line styles),
// polygons, rectangles, circles, arrows, bitmaps, XOR drawing, a stack of
// device contexts and reusable point buffers. With a software rasteriser
// attached most operations draw into its 16-bit pixel memory instead.
//
// Off-screen buffers, clip regions and polyline clipping are declared in
// graphics/TBufferIG.h and graphics/TRegionIG.h; fonts and text output in
// graphics/Texto_IG.h. Their IDC members are declared here.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/core/Vector.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TFontIG.h"
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"
#include "platform/windows/draw.h"

class DString;
class TBufferIG;
class TDibIG;
class TMatriz3;
class TPiramideIG;
class TRasterizadorIG;
class TRegionIG;
class TSimboloIG;

// A pen descriptor: the descriptor owns its platform pen.
class TLapizIG {
 public:
  TLapizIG() = default;
  // Creates the pen at once.
  TLapizIG(TColorIG color, int ancho, int estilo);
  ~TLapizIG();
  TLapizIG(const TLapizIG&) = delete;
  TLapizIG& operator=(const TLapizIG&) = delete;

  // Deletes any previous pen and creates one of style, width and colour.
  void Crea();
  void Libera();

  TColorIG Color;
  int Ancho = 0;
  int Estilo = 0;
  bool Creado = false;
  plat::GdiObject* Handle = nullptr;
};

// A brush descriptor: style 1 is the hollow stock brush, any other a solid
// brush of the colour.
class TBrochaIG {
 public:
  TBrochaIG() = default;
  ~TBrochaIG();
  TBrochaIG(const TBrochaIG&) = delete;
  TBrochaIG& operator=(const TBrochaIG&) = delete;

  // A negative style becomes 0.
  void Crea();
  // Deletes the brush; a second release does nothing.
  void Libera();

  TColorIG Color;
  int Estilo = 0;
  bool Creado = false;
  plat::GdiObject* Handle = nullptr;
};

// Two words: a device context to push (or a window, for messages) and a
// second word.
class THandleDC {
 public:
  THandleDC() = default;
  THandleDC(void* handle, void* extra) : Handle(handle), Extra(extra) {}
  bool Vacio() const { return Handle == nullptr && Extra == nullptr; }
  plat::DeviceContext* DC() const { return static_cast<plat::DeviceContext*>(Handle); }

  void* Handle = nullptr;
  void* Extra = nullptr;
};

// How IDC::Pinta_Dib_Zona copies a bitmap: mode 0 plain, 1 with the
// transparent colour; with a transform and a rasteriser the bitmap is drawn
// through the transform (source to destination).
struct TParamPintaDibIG {
  int Modo = 0;
  TColorIG Transparente;
  const TMatriz3* Transformacion = nullptr;
  // The picture's reduced copies, kept by its owner between draws: a
  // transformed draw that shrinks the picture samples them.
  TPiramideIG* Piramide = nullptr;
};

// The rasteriser's fill pattern for a brush style: 1 -> 0, 2 -> 5, 3 -> 6,
// 4 -> 3, 5 -> 2, 6 -> 7, 7 -> 4, any other -> 1.
int Tipo_Brocha_Rasterizador(int estilo);

// Copies of a buffer that failed (IDC::Pinta_Buffer); whether the last
// IDC::Pinta_Buffer_Desde and TBufferIG::Guarda_Zona succeeded.
extern std::atomic<int> Fallos_Pinta_Buffer;
extern std::atomic<bool> Exito_Pinta_Buffer_Desde;
extern std::atomic<bool> Exito_Guarda_Zona;

// Its members are defined by theme in:
//   IDC.cpp        pens, brushes, XOR mode, lines, shapes, bitmaps
//   TBufferIG.cpp  own buffers, clipped polylines
//   TRegionIG.cpp  clip regions
//   Texto_IG.cpp   fonts and text
class IDC {
 public:
  IDC();
  virtual ~IDC();
  IDC(const IDC&) = delete;
  IDC& operator=(const IDC&) = delete;

  // Width and height of the drawing area.
  virtual void Retorna_Tamanyo(int& ancho, int& alto) const = 0;
  // (0, 0, width, height).
  virtual TRectIG Retorna_Rect() const;

  // ---- Context and lifecycle
  // Frees the XOR handle and the own buffer, releases font, pen and brush,
  // the window's context (unless borrowed) and the buffers; as constructed.
  void Libera();
  void Asigna_Ventana(void* ventana);
  // The context becomes both the current and the window context.
  void Asigna_DC(plat::DeviceContext* dc);
  plat::DeviceContext* Retorna_DC() const { return DC_Actual; }
  bool Usa_Rasterizador() const { return Rasterizador != nullptr; }
  TRasterizadorIG* Retorna_Rasterizador() const { return Rasterizador; }
  void Asocia_Rasterizador(TRasterizadorIG* r) { Rasterizador = r; }
  // When set, the context is never released.
  void Pon_Prestado(bool prestado) { Prestado = prestado; }

  void Empuja_DC(plat::DeviceContext* dc);
  void Empuja_DC(const THandleDC& handle) { Empuja_DC(handle.DC()); }
  void Empuja_Buffer(TBufferIG& buffer);
  void Recupera_DC();
  bool Hay_DC_Apilado() const { return !Pila_DC.empty(); }
  void Libera_Selecciones();
  void Intercambia(IDC& otro);

  void Empieza_Xor(const THandleDC& handle);
  void Empieza_Xor_Propio();
  void Termina_Xor();
  void Borra_Handle_Xor();

  // ---- Pens, brushes and colours (mode 1: rasteriser only)
  void Asigna_Lapiz(TColorIG color, int ancho = 1, int estilo = 0, int modo = 0);
  void Asigna_Lapiz_Objeto(TLapizIG& lapiz, int modo = 0);
  void Asigna_Brocha(TColorIG color, int modo = 0);
  void Asigna_Brocha_Color(TColorIG color) { Asigna_Brocha(color, 0); }
  void Asigna_Brocha_Objeto(TBrochaIG& brocha, int modo = 0);
  void Asigna_Origen_Relleno(const TPuntoIG& origen);
  void Asigna_Color_Texto(TColorIG color);
  void Asigna_Color_Fondo(TColorIG color);
  // 1 transparent, 2 opaque.
  void Asigna_Modo_Fondo(int modo);
  // Text is always placed by its top-left corner: the flags are accepted and ignored.
  int Asigna_Alineacion_Texto(int) { return 0; }
  int Asigna_Opcion_Rasterizador(bool suavizado);

  // The cached values (-1: nothing cached).
  int64_t Retorna_Color_Lapiz() const { return Color_Lapiz; }
  int64_t Retorna_Color_Brocha() const { return Color_Brocha; }
  int Retorna_Ancho_Lapiz() const { return Ancho_Lapiz; }
  int Retorna_Estilo_Lapiz() const { return Estilo_Lapiz; }
  int Retorna_Estilo_Especial() const { return Estilo_Especial; }

  // ---- Pixels, lines and shapes
  // With a rasteriser the pixel is the colour's low 16 bits as they stand.
  void Pinta_Pixel(const TPuntoIG& p, TColorIG color);
  void Pinta_Pixel(int x, int y, TColorIG color) { Pinta_Pixel(TPuntoIG(x, y), color); }
  TColorIG Retorna_Color_Pixel(const TPuntoIG& p);
  void Pinta_Polilinea_Simple(const TPuntoIG* puntos, int n, const TLapizIG* lapiz = nullptr);
  void Pinta_Linea(const TPuntoIG& desde, const TPuntoIG& hasta);
  void Pinta_Linea_XY(int x1, int y1, int x2, int y2) { Pinta_Linea(TPuntoIG(x1, y1), TPuntoIG(x2, y2)); }
  void Mueve_A(int x, int y) { Posicion = TPuntoIG(x, y); }
  void Mueve_A(const TPuntoIG& p) { Posicion = p; }
  void Mueve_A(const vector2D& v) { Posicion = TPuntoIG(v); }
  void Linea_A(const TPuntoIG& p) { Pinta_Linea(Posicion, p); }
  void Linea_A(int x, int y) { Linea_A(TPuntoIG(x, y)); }
  void Linea_A(const vector2D& v) { Linea_A(TPuntoIG(v)); }
  void Mueve_A_Real(const TPuntoIG& p) { Posicion_Real = vector2D(p.x, p.y); }
  void Mueve_A_Real(double x, double y) { Posicion_Real = vector2D(x, y); }
  void Mueve_A_Real(const vector2D& v) { Posicion_Real = vector2D(v.x, v.y); }
  void Linea_A_Real(const vector2D& v);
  void Linea_A_Real(int x, int y) { Linea_A_Real(vector2D(x, y)); }
  const TPuntoIG& Retorna_Posicion() const { return Posicion; }
  const vector2D& Retorna_Posicion_Real() const { return Posicion_Real; }

  void Pinta_Marco(const TRectIG& r);
  void Pinta_Cruz(const TPuntoIG& p, int n);
  void Pinta_Rectangulo(const TRectIG& r);
  void Pinta_Rectangulo_Puntos(const TPuntoIG& a, const TPuntoIG& b) { Pinta_Rectangulo(TRectIG(a, b)); }
  void Pinta_Rect_Redondeado(const TRectIG& r, int radio);
  // The same with the hollow stock brush; the brush is put back.
  void Pinta_Rect_Redondeado_Hueco(const TRectIG& r, int radio);
  void Borra(TColorIG color);
  // Without the rasteriser's clear.
  void Borra_Sin_Rasterizador(TColorIG color);
  void Pinta_Poligono(const TPuntoIG* puntos, int n);
  void Pinta_Poligonos(const TPuntoIG* puntos, const int* numeros, int k);
  // Fills the polygon (even-odd) blended at the opacity (0-1) in the brush
  // colour, through the rasteriser; nothing without one.
  void Pinta_Poligono_Transparente(const TPuntoIG* puntos, int n, double opacidad);
  void Pinta_Rect_Transparente(const TRectIG& r, int alfa);
  void Pinta_Tramo_Transparente(int x, int y, int x2, int alfa);
  void Pinta_Circulo(const TPuntoIG& centro, double radio);
  void Pinta_Circulo_Relleno(const TPuntoIG& centro, double radio);
  bool Esta_Visible_Circulo(const TPuntoIG& centro, double radio) const;
  // The points of a circle of the truncated radius into the point buffer;
  // their count (17, 33, 129 or 257; the last repeats the first).
  int Puntos_Circulo(const TPuntoIG& centro, double radio);
  void Pinta_Flecha(const TPuntoIG& desde, const TPuntoIG& hasta, int largo, bool relleno = false,
                    bool solo_cabeza = false, int extra = 0, double semiangulo = 0.25);
  void Pinta_Flecha_Doble(const TPuntoIG& a, const TPuntoIG& b, int largo, bool relleno = false);
  void Pinta_Cota(const TPuntoIG& p1, const TPuntoIG& p2, int largo, bool relleno, const char* texto,
                  int desplazamiento, int lado);
  void Pinta_Polilinea_Estilo(const TPuntoIG* puntos, int n, const TColorIG* colores, int ancho);
  void Pinta_Polilinea(const TPuntoIG* puntos, int n) { Pinta_Polilinea_Estilo(puntos, n, nullptr, 1); }
  void Pinta_Polilineas(const TPuntoIG* puntos, const int* numeros, int k);
  void Pinta_Polilinea_Anchos_Pixel(const TPuntoIG* puntos, const int* anchos, int n);
  void Pinta_Segmento_Ancho(const TPuntoIG& p1, int ancho1, const TPuntoIG& p2, int ancho2);

  // ---- Bitmaps
  int Pinta_Dib(const TRectIG& destino, const TRectIG& origen, TDibIG& dib, uint32_t operacion = plat::kSrcCopy);
  int Pinta_Dib(const TRectIG& destino, const TRectIG& origen, TBufferIG& buffer,
                uint32_t operacion = plat::kSrcCopy);
  // Without a transparent colour a plain copy (unless the rasteriser blends a mask).
  int Pinta_Dib_Transparente(const TRectIG& destino, const TRectIG& origen, TDibIG& dib,
                             const TColorIG* transparente = nullptr);
  int Pinta_Dib_Transparente(const TRectIG& destino, const TRectIG& origen, TDibIG& dib, TColorIG transparente) {
    return Pinta_Dib_Transparente(destino, origen, dib, &transparente);
  }
  int Pinta_Simbolo(const TRectIG& destino, const TRectIG& origen, TSimboloIG& simbolo);
  int Pinta_Dib_Zona(const TRectIG& destino, const TRectIG& origen, TDibIG& dib,
                     const TParamPintaDibIG* opciones = nullptr);
  int Pinta_Buffer(TBufferIG& buffer, const TRectIG& destino);
  int Pinta_Buffer_En_Su_Rect(TBufferIG& buffer);
  int Pinta_Buffer_Desde(const TRectIG& destino, TBufferIG& buffer, const TPuntoIG& origen);

  // ---- Buffers and device queries
  TPuntoIG* Retorna_Buffer_Puntos(int n);
  uint8_t* Retorna_Buffer_Bytes(int n);
  vector3D* Retorna_Buffer_Vector3D(int n);
  int Capacidad_Buffer_Puntos() const { return Capacidad_Puntos; }
  int Capacidad_Buffer_Bytes() const { return Capacidad_Bytes; }
  bool Es_Impresora();
  double Pixeles_Por_Milimetro();
  static int32_t Alto_Absoluto(const TDibIG& dib);

  // ---- Own buffer and window paint (graphics/TBufferIG.cpp)
  int Empieza_Buffer_Propio(const TRectIG& r, int bits = -1);
  void Empieza_Pintado(plat::DeviceContext* dc_pintado);
  void Termina_Buffer_Propio(const TRectIG* destino = nullptr);
  // Pops, copies the own buffer onto another IDC at a rectangle, then frees
  // the buffer and detaches its rasteriser; 0 without an own buffer.
  int Termina_Buffer_Propio_En(IDC& otro, const TRectIG& destino);
  TBufferIG* Retorna_Buffer_Propio() const { return Buffer_Propio; }
  // Points of the point buffer behind the viewer (flags in the byte buffer:
  // 1 visible, 0 hidden) moved onto the row y = c; may add one point.
  void Pinta_Polilinea_Recortada(int& n, int c, bool cerrada);

  // ---- Clipping (graphics/TRegionIG.cpp)
  void Asigna_Region_Clip(const TRegionIG& region);
  void Recorta_A_Rect(const TRectIG& r);
  void Quita_Clip();
  void Rellena_Region(const TRegionIG& region);

  // ---- Fonts and text (graphics/Texto_IG.cpp)
  void Asigna_Font(TFontIG& font);
  void Asigna_Font_Registro(const LOGFONTW& registro);
  void Crea_Font(const char* cara, int altura, int peso = 0);
  void Asigna_Font_Estandar(int n);
  TTamanyoIG Retorna_Tamanyo_Texto(const char* texto, int n = -1);
  // With the flag 0x400 only the rectangle is computed and written back.
  int Pinta_Texto_Rect(const char* texto, int longitud, TRectIG& rect, uint32_t formato, int pagina = 0);
  int Pinta_Texto_Rect(const char* texto, TRectIG& rect, uint32_t formato, int pagina = 0) {
    return Pinta_Texto_Rect(texto, -1, rect, formato, pagina);
  }
  // Drawn only when its rectangle meets none drawn before on this context.
  bool Pinta_Texto_XY(int x, int y, const char* texto, int pagina = 0);
  bool Pinta_Texto(const TPuntoIG& p, const char* texto, int pagina = 0) {
    return Pinta_Texto_XY(p.x, p.y, texto, pagina);
  }
  bool Reserva_Rect_Texto(const TRectIG& r);
  // Estimated extent from the cached widths of "arial" at heights 14 and 28.
  TTamanyoIG Estima_Tamanyo_Texto(const char* texto, int altura);
  const Vector<TRectIG>& Retorna_Rects_Texto() const { return Rects_Texto; }

  // Fonts are created for this multiplier.
  int Multiplicador = 1;

 protected:
  plat::DeviceContext* DC_Actual = nullptr;

 private:
  void Inicia_Campos();
  void Libera_Lapiz();
  void Libera_Brocha();
  void Libera_Font();
  bool Selecciona(plat::GdiObject* objeto, plat::GdiObject*& anterior, plat::GdiObject*& clave);
  // The points as the drawing services take them (a buffer kept for reuse).
  const plat::Point* A_Plataforma(const TPuntoIG* puntos, int n);
  // Cross-ties, ticks and dashes of the styles 8 to 11.
  void Decoracion(int estilo, const TPuntoIG* puntos, int n, int ancho, TColorIG color, int ancho_pluma);
  // The bitmap as the source of a rasteriser blit, when its bits allow it.
  bool Como_Fuente(TDibIG& dib, TRasterizadorIG& fuente);

  Vector<TRectIG> Rects_Texto;
  THandleDC* Handle_Xor = nullptr;
  vector2D Posicion_Real;
  int Estilo_Especial = 0;
  // The contexts pushed over this one, each with the rasteriser it drew with.
  std::vector<std::pair<plat::DeviceContext*, TRasterizadorIG*>> Pila_DC;
  TPuntoIG Posicion;
  plat::DeviceContext* DC_Ventana = nullptr;
  bool Prestado = false;
  void* Ventana = nullptr;
  plat::GdiObject* Lapiz_Anterior = nullptr;
  plat::GdiObject* Brocha_Anterior = nullptr;
  plat::GdiObject* Font_Anterior = nullptr;
  plat::GdiObject* Clave_Lapiz = nullptr;
  plat::GdiObject* Clave_Brocha = nullptr;
  plat::GdiObject* Clave_Font = nullptr;
  plat::GdiObject* Lapiz_Creado = nullptr;
  plat::GdiObject* Brocha_Creada = nullptr;
  plat::GdiObject* Font_Creado = nullptr;
  bool Lapiz_Propio = true, Brocha_Propia = true, Font_Propio = true;
  int64_t Color_Brocha = -1;
  int64_t Color_Lapiz = -1;
  int Estilo_Lapiz = -1;
  int Ancho_Lapiz = -1;
  TBufferIG* Buffer_Propio = nullptr;
  std::unique_ptr<TPuntoIG[]> Buffer_Puntos;
  int Capacidad_Puntos = 0;
  std::unique_ptr<uint8_t[]> Buffer_Bytes;
  int Capacidad_Bytes = 0;
  std::unique_ptr<vector3D[]> Buffer_Vector3D;
  int Capacidad_Vector3D = 0;
  TRasterizadorIG* Rasterizador = nullptr;
  std::vector<plat::Point> Puntos_Plataforma;
};

// The names of the line styles 0 to 12, each at its number's position.
void Nombres_Estilos_Linea(Vector<DString>& lista);
// "bsSolid", "bsClear".
void Nombres_Estilos_Brocha(Vector<DString>& lista);

// Shows or hides a dialog item.
bool Muestra_Item_Dialogo(void* dialogo, int item, bool mostrar);
// Posts a message to the window whose handle the holder's first word keeps.
bool Envia_Mensaje_Ventana(const THandleDC& handle, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
// Deletes the object only when the last platform call reported an error.
void Borra_Si_Error(plat::GdiObject* objeto);
