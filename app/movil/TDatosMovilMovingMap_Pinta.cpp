// The moving object's drawing into the map view: the home waypoint, the
// newest part of the recorded track, the rotated icon (or a cross) with its
// label, and the aids of the moving map: distance rings, heading line with
// parallels, turning circle, line to the target, speed and acceleration
// vectors, elastic line, terrain-collision mark and wind arrow.
//
// Screen angles: a bearing b (radians clockwise from north) is drawn at
// a = (pi/2 - b) - view rotation, a point L pixels away at
// (x + cos a * L, y - sin a * L). Runs on the interface thread.
#include <cmath>

#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/Angulos.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/Simbolos.h"
#include "platform/windows/surface.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TTrackRutaBase.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEdadAmigo = 600.0;  // seconds: a friend's point older than this is stale

template <class F>
auto Ajuste(F f, decltype(f(*Config_Global)) defecto) {
  return Config_Global ? f(*Config_Global) : defecto;
}

// Screen y grows downwards, hence the minus: with a = pi/2 and length 10 the point lies 10 pixels
// higher. A negative length points backwards, which the acceleration arrows use.
TPuntoIG En_Direccion(const TPuntoIG& p, double a, double largo) {
  return TPuntoIG(static_cast<int>(std::lround(p.x + std::cos(a) * largo)),
                  static_cast<int>(std::lround(p.y - std::sin(a) * largo)));
}

DString Ruta_Interna(const char* nombre) {
  DString ruta = Directorio_Programa();
  ruta += "\\symbols\\internal\\";
  ruta += nombre;
  return ruta;
}

// A thin white cross over a wider, longer coloured one leaves a coloured edge, so the mark shows
// on light and dark maps alike.
void Cruces(IDC_LurmaGPS* vista, const TPuntoIG& p, TColorIG color) {
  vista->Asigna_Lapiz(color, 7);
  vista->Pinta_Cruz(p, 25);
  vista->Asigna_Lapiz(TColorIG::Blanco(), 3);
  vista->Pinta_Cruz(p, 20);
}

// The symbol drawn centred at the point, its sides multiplied by the factor.
void Pinta_Centrado(IDC* vista, TSimboloIG& simbolo, const TPuntoIG& p, double factor) {
  const int w0 = simbolo.Retorna_Ancho(), h0 = simbolo.Retorna_Alto();
  // At least one pixel a side, so a small factor cannot give an empty rectangle.
  const int w = std::max(1, static_cast<int>(w0 * factor)), h = std::max(1, static_cast<int>(h0 * factor));
  // The far edges are the near ones plus the full size. Using p + w / 2 would lose a pixel on odd
  // sizes: 33 wide runs from -16 to +17.
  vista->Pinta_Simbolo(TRectIG(p.x - w / 2, p.y - h / 2, p.x - w / 2 + w, p.y - h / 2 + h), TRectIG(0, 0, w0, h0),
                       simbolo);
}

}  // namespace

void TDatosMovilMovingMap::Carga_Icono() {
  Angulo_Girado = 0;
  Simbolo_Icono = nullptr;
  DString icono = Icono_Configurado();
  // The moving object itself, or one without an icon of its own, takes the icon from the settings
  // and keeps its name in Fichero_Icono.
  if (icono.Es_Vacia() || Es_Propio()) {
    icono = Ajuste([](TConfig& c) { return c.TiempoReal_Nom_Bitmap_MovingMap.Valor(); }, DString("A1_red.bmp"));
    TBloqueo b(Cerrojo);
    Fichero_Icono = icono;
  }
  // Holds the name before any default is put in. Pinta compares it with the wanted name, so
  // storing "arrow.bmp" for an empty setting would reload the icon at each drawing.
  Fichero_Icono_Cargado = icono;
  DString ruta = icono.Es_Vacia() ? DString("arrow.bmp") : icono;
  // A relative name is looked up inside the symbol archive, an absolute one is used as it is.
  if (!Es_Absoluto(ruta)) {
    DString archivo = Directorio_Programa();
    archivo += "\\symbols\\movingmap.zip";
    // The copy is needed because ruta is also where the result is written.
    Une_Directorio(ruta, archivo, DString(ruta));
  }
  Pon_Extension_Por_Defecto(ruta, "bmp");
  // The cache prepares the picture's transparency on loading.
  Simbolo_Icono = Busca_o_Carga_Simbolo(ruta);
  Simbolo_Colision = Busca_o_Carga_Simbolo(Ruta_Interna("colision.bmp"));
  // Set even when no picture was found, so a missing file is not searched for at each drawing;
  // Pinta then draws a cross.
  Icono_Cargado = true;
}

// The angle is used as the screen angle: unlike Pinta, this adds no view rotation. False means
// that there is no picture and nothing was drawn.
bool TDatosMovilMovingMap::Pinta_Simbolo(IDC& idc, const TPuntoIG& punto, double rumbo, double escala) {
  if (!Icono_Cargado) Carga_Icono();
  if (!Simbolo_Icono) return false;
  Calcula_Bitmap_Girado(rumbo);
  Pinta_Centrado(&idc, *Simbolo_Icono, punto, escala);
  return true;
}

void TDatosMovilMovingMap::Calcula_Bitmap_Girado(double rumbo_pantalla) {
  try {
    // An icon that does not turn gets angle 0. Rota receives the whole angle each time, not the
    // change since Angulo_Girado.
    const double angulo = Gira_Icono ? Diferencia_Angulos(rumbo_pantalla, 0) : 0;
    if (Simbolo_Icono) Simbolo_Icono->Rota(-angulo);
    Angulo_Girado = angulo;
  } catch (...) {
    // A failed rotation is logged and swallowed here, so the caller still goes on to draw the
    // icon.
    Registra_Global(DString("Error girando icono, en TDatosMovilMovingMap::Calcula_Bitmap_Girado"));
  }
}

// Redraws the recording from the start of the section holding the last drawn index up to its
// newest point. Other objects have no recording to draw here.
void TDatosMovilMovingMap::Pinta_Tramo_Actual(IDC_LurmaGPS* vista) {
  TVolGPS* track = Track();
  if (!Es_Propio() || !track) return;
  TThreadBlockElem g(track, false);
  const int32_t n = track->Puntos.Numero();
  if (n == 0) return;
  // The clamp is needed because Indice_Pintado can be -1, the value stored below for a track of
  // one point.
  const int32_t desde = track->Inicio_Tramo(std::clamp(track->Indice_Pintado, 0, n - 1));
  const TDatosTramoTrack* tramo = track->Puntos[desde].Datos_Tramo;
  // A section's own width and colour win over the track's; a width of 0 or a colour of 0xFFFFFFFF
  // means that it has none.
  const int ancho = tramo && tramo->Ancho > 0 ? tramo->Ancho : track->Ancho_Linea;
  TColorIG color = track->Color;
  if (tramo && tramo->Color != 0xFFFFFFFFu) color = TColorIG(tramo->Color);
  vista->Asigna_Lapiz(color, ancho);
  TPuntoIG anterior, p;
  bool hay = false;
  for (int32_t i = desde; i < n; ++i) {
    const bool convertido = vista->Coord_a_Pixel(track->Puntos[i].Posicion, p);
    // A line needs both ends converted to pixels and a point joined to the one before, so gaps in
    // the recording stay open.
    if (convertido && hay && track->Puntos[i].Unido) vista->Pinta_Linea(anterior, p);
    anterior = p;
    hay = convertido;
  }
  // One before the newest point, so the next call starts early enough to include the line into
  // that point.
  track->Indice_Pintado = n - 2;
}

void TDatosMovilMovingMap::Pinta_Nuevo_Punto(IDC_LurmaGPS* vista, bool seleccionado, bool varios) {
  Pinta_Tramo_Actual(vista);
  Pinta(vista, seleccionado, varios);
}

void TDatosMovilMovingMap::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t) {
  // Draws in passes that have bit 2 set, and circles the screen point left by the other Pinta.
  if (!vista || !(pasada & 2) || !Hay_Posicion() || !Tiene_Primer_Punto()) return;
  vista->Asigna_Lapiz(TColorIG::Rojo(), 1);
  vista->Pinta_Circulo(Punto_Pantalla, 15);
}

// Draws from copies read at the start, in numbered steps. paso tells the handler which step
// failed, and xor_activo whether the inverting mode must be ended.
bool TDatosMovilMovingMap::Pinta(IDC_LurmaGPS* vista, bool seleccionado, bool varios) {
  int paso = 0;
  bool xor_activo = false;
  try {
    TPuntVol ultimo;
    const bool hay_ultimo = Ultimo_Punto(ultimo);
    // Noted before the visibility test, so a hidden object also counts as drawn up to this point.
    if (hay_ultimo) Hora_Pintado = ultimo.Hora;
    if (!vista || !hay_ultimo || !Hay_Posicion() || !Tiene_Primer_Punto() || !(Flags & FLAG_ELEM_VISIBLE))
      return false;
    paso = 2;
    const double rumbo = Rumbo_Icono();
    const TValoresMovil valores = Lee_Valores();
    const TDatosGPSActual fix = Ultimo_Fix();
    const TPuntoCoord posicion = ultimo.Posicion;
    vista->Coord_a_Pixel(posicion, Punto_Pantalla);
    vista->Coord_a_Pantalla3D(posicion, Punto_Pantalla_3D);
    const bool en_carretera = Ajuste([](TConfig& c) { return c.TiempoReal_XX_OffRoadOnRoadMode.Valor(); }, 0) != 0;
    TBaliza* destino;
    TBaliza* tras_destino;
    int32_t fuera_cuenta;
    TPuntoCoord punto_colision;
    bool aviso, seguido;
    {
      TBloqueo b(Cerrojo_Navegacion);
      seguido = Elemento_Seguido != nullptr;
      if (en_carretera) {
        // On the road the icon moves onto the route when it is between 1 and 20 m away. Otherwise
        // the adjusted point is used if it holds a position, and failing that the fix stays.
        if (seguido && Distancia_Fuera_Ruta > 1 && Distancia_Fuera_Ruta < 20)
          vista->Coord_a_Pixel(Baliza_En_Ruta.Posicion_Baliza, Punto_Pantalla);
        else if (Punto_Ajustado.Es_Valida() && Punto_Ajustado.Tiene_Posicion())
          vista->Coord_a_Pixel(Punto_Ajustado, Punto_Pantalla);
      }
      destino = Baliza_Destino;
      // Takes Cerrojo_Navegacion a second time inside this block, which again needs the lock to be
      // re-entrant.
      tras_destino = Baliza_Tras_Destino();
      fuera_cuenta = Cuenta_Fuera_Ruta;
      // Aviso_Colision can be set with no contact found. Punto_Colision is written together with
      // Distancia_Contacto, so the mark needs both.
      aviso = Aviso_Colision && Distancia_Contacto >= 0;
      punto_colision = Punto_Colision;
    }
    const TPuntoIG p = Punto_Pantalla;
    const double rotacion = vista->Retorna_Angulo();
    const double escala = vista->Retorna_Escala();  // pixels per metre
    const double escala_simbolos = vista->Multiplicador;
    // 3.-5.
    paso = 3;
    if (Baliza_Casa) Baliza_Casa->Pinta(vista, 0, -1);
    paso = 4;
    Pinta_Tramo_Actual(vista);
    paso = 5;
    if (Track_Secundario) Track_Secundario->Pinta(vista, 4, -1);

    // 6. Icon and label.
    paso = 6;
    const bool valido = fix.Estado_Enlace != 0 && fix.Posicion_Valida;
    // The object's own icon is stale when the link or the position fails; a friend's also when its
    // last point is over 600 s old.
    const bool caducado = !valido || (!Es_Propio() && Edad_Ultimo_Punto() > kEdadAmigo);
    const DString propio = Icono_Configurado();
    // Must choose the name as Carga_Icono does. If the two rules differed, the comparison below
    // would reload the icon at each drawing.
    const DString configurado =
        !Es_Propio() && !propio.Es_Vacia()
            ? propio
            : Ajuste([](TConfig& c) { return c.TiempoReal_Nom_Bitmap_MovingMap.Valor(); }, DString("A1_red.bmp"));
    if (!Icono_Cargado || configurado.Compara(Fichero_Icono_Cargado.Cadena()) != 0) Carga_Icono();
    // Stays 0 when a cross is drawn, which puts the label 2 pixels below the point. A 40 pixel
    // icon puts it 26 below.
    int lado_mayor = 0;
    if (!Simbolo_Icono) {
      Cruces(vista, p, caducado ? TColorIG::Rojo() : TColorIG::Negro());
    } else {
      // A view turned by r shows a bearing b at b + r on the screen (the
      // aids below draw at the screen angle (pi/2 - b) - r): so does the icon.
      Calcula_Bitmap_Girado(rumbo + rotacion);
      const double factor = Ajuste([](TConfig& c) { return c.TiempoReal_Cursor_Size.Valor(); }, 1.0) * escala_simbolos;
      Pinta_Centrado(vista, *Simbolo_Icono, p, factor);
      lado_mayor = static_cast<int>(std::max(Simbolo_Icono->Retorna_Ancho(), Simbolo_Icono->Retorna_Alto()) * factor);
      if (caducado)
        if (TSimboloIG* error = Busca_o_Carga_Simbolo(Ruta_Interna("error.bmp")))
          Pinta_Centrado(vista, *error, p, escala_simbolos);
    }
    DString etiqueta;
    // Friends show their nickname, or their name without one. The object itself is labelled when
    // several are displayed.
    if (!Es_Propio()) {
      TBloqueo b(Cerrojo);
      etiqueta = Apodo.Es_Vacia() ? Nombre : Apodo;
    } else if (varios) {
      etiqueta = "MyGPS:";
      etiqueta += Ajuste([](TConfig& c) { return c.GPRS_GPRS_Sending_Nick.Valor(); }, DString());
    }
    if (!etiqueta.Es_Vacia()) {
      const TPuntoIG esquina(p.x, p.y + (lado_mayor ? static_cast<int>(0.6 * lado_mayor) + 2 : 2));
      vista->Asigna_Modo_Fondo(2);
      vista->Asigna_Color_Texto(TColorIG::Negro());
      if (seleccionado) {
        vista->Crea_Font("Arial", 14 * vista->factor_tamanyo);
        vista->Asigna_Color_Fondo(TColorIG::Amarillo());
      } else {
        vista->Asigna_Font_Estandar(2);
        vista->Asigna_Color_Fondo(TColorIG::Blanco());
      }
      vista->Pinta_Texto(esquina, etiqueta.Cadena());
      if (seleccionado && !valores.Etiqueta.Es_Vacia())
        vista->Pinta_Texto(TPuntoIG(esquina.x, esquina.y + 12), valores.Etiqueta.Cadena());
    }

    // 7.-8. The aids, with the inverting pen unless drawing on the base bitmap.
    paso = 7;
    vista->Asigna_Lapiz(TColorIG::Negro(), 1);
    if (!Ajuste([](TConfig& c) { return c.Mapa_Pintar_en_BitmapBase.Valor(); }, true)) {
      vista->Empieza_Xor(THandleDC(vista->Retorna_DC(), nullptr));
      // Set after Empieza_Xor has returned, so the handler does not end a mode that failed to
      // start.
      xor_activo = true;
    }
    TColorIG color_aux(static_cast<uint32_t>(
        Ajuste([](TConfig& c) { return c.TiempoReal_Color_Lineas_Aux_MovingMap.Valor(); }, 0)));
    if (Ajuste([](TConfig& c) { return c.Windows_Vision_Nocturna.Valor(); }, false)) color_aux = TColorIG::Blanco();
    const int grosor_aux = Ajuste([](TConfig& c) { return c.TiempoReal_Grosor_Lineas_Aux_MovingMap.Valor(); }, 1);
    // Steps that change the pen call this again at their end, because the aids after them draw
    // with whatever pen is current.
    auto lapiz_aux = [&] { vista->Asigna_Lapiz(color_aux, grosor_aux); };
    lapiz_aux();
    // Rings and parallels use one scale for the whole view, which does not hold in perspective, so
    // they are left out there.
    const bool plano = !vista->Tiene_Perspectiva();
    const double radio_fijo = Ajuste([](TConfig& c) { return c.TiempoReal_Radio_Anillo_Fijo.Valor(); }, 0.0);
    const bool usa_fijo = Ajuste([](TConfig& c) { return c.TiempoReal_Usar_Anillo_Fijo.Valor(); }, true);

    // 9. Rings.
    paso = 9;
    if (plano) {
      bool fijo_dibujado = false;
      if (Ajuste([](TConfig& c) { return c.TiempoReal_Usar_Anillo_Variable.Valor(); }, false)) {
        const int n = Ajuste([](TConfig& c) { return c.TiempoReal_Numero_Anillos_Variable.Valor(); }, 1);
        const double r = Ajuste([](TConfig& c) { return c.TiempoReal_Radio_Anillo_Variable.Valor(); }, 5000.0);
        for (int i = 1; i <= n; ++i) {
          vista->Pinta_Circulo(p, i * r * escala);
          // Remembers that the fixed ring coincides with a variable one: 5000 m rings and a fixed
          // radius of 10000 m match at i = 2. Drawing it twice with the inverting pen would erase
          // it.
          if (std::fabs(i * r - radio_fijo) < 1) fijo_dibujado = true;
        }
      }
      if (!fijo_dibujado && radio_fijo >= 1.0 && usa_fijo) vista->Pinta_Circulo(p, radio_fijo * escala);
    }

    // 10. Heading line and parallels.
    paso = 10;
    // With an unrotated view, heading north gives pi/2, straight up, and heading east gives 0, to
    // the right.
    const double a = (kPi / 2 - rumbo) - rotacion;
    if (!en_carretera) {
      const int pixels = Ajuste([](TConfig& c) { return c.TiempoReal_Pixels_Linea_Proa.Valor(); }, 2000);
      // A negative setting is a length in metres: -3000 at 0.1 pixels per metre gives 300 pixels.
      // A positive one is already in pixels.
      const double largo = pixels < 0 ? -pixels * escala : pixels;
      if (Ajuste([](TConfig& c) { return c.TiempoReal_Usar_Linea_Proa.Valor(); }, true))
        vista->Pinta_Linea(p, En_Direccion(p, a, largo));
      if (usa_fijo && Ajuste([](TConfig& c) { return c.TiempoReal_Usar_Paralelas_Proa.Valor(); }, true) &&
          radio_fijo > 0.5 && plano) {
        // The parallels start at the radius of the fixed ring, so they run along its left and
        // right edges.
        const double d = std::lround(radio_fijo * escala);
        for (double lado : {-1.0, 1.0}) {
          const TPuntoIG q = En_Direccion(p, a + lado * kPi / 2, d);
          vista->Pinta_Linea(q, En_Direccion(q, a, largo));
        }
      }
    }

    // 11. Turning circle.
    paso = 11;
    if (Ajuste([](TConfig& c) { return c.TiempoReal_Mostrar_Radio_Giro.Valor(); }, false) && valores.Velocidad > 1) {
      double radio;
      {
        TBloqueo b(Cerrojo);
        Valores_Vuelo = true;
        radio = Radios_Giro[0];
      }
      const double R = std::fabs(radio) * escala;
      // A radius near zero stands for no turn, and circles of 1000 pixels or more are skipped. 500
      // m at 0.1 pixels per metre gives R = 50.
      if (std::fabs(radio) > 0.0001 && R < 1000) {
        // To the right of the heading for a positive radius.
        const TPuntoIG centro = En_Direccion(p, radio > 0 ? a - kPi / 2 : a + kPi / 2, R);
        vista->Pinta_Circulo(centro, R);
        // A second circle one pixel smaller thickens the line.
        vista->Pinta_Circulo(centro, R - 1);
      }
    }

    // 12. Line to the target.
    paso = 12;
    if (destino) {
      vector3D h(0, 0, 0);
      TPuntoIG pa, pb;
      if (vista->Coord_a_Pantalla3D(destino->Posicion_Baliza, h) &&
          vista->Proyecta_Segmento(Punto_Pantalla_3D, h, pa, pb)) {
        // The wide yellow line is an edge for the narrower one on top, which turns red once fixes
        // have been counted off the route.
        vista->Asigna_Lapiz(TColorIG::Amarillo(), 4);
        vista->Pinta_Linea(pa, pb);
        vista->Asigna_Lapiz(fuera_cuenta == 0 ? TColorIG::Negro() : TColorIG::Rojo(), 2);
        vista->Pinta_Linea(pa, pb);
        TPuntoIG q;
        if (seguido && tras_destino && vista->Coord_a_Pixel(tras_destino->Posicion_Baliza, q)) {
          const double dx = q.x - pb.x, dy = q.y - pb.y, l = std::hypot(dx, dy);
          // Shortens the arrow to 20 pixels in the same direction: an offset of (30, 40) is 50
          // long and becomes (12, 16). The test also avoids dividing by zero when both points
          // coincide.
          if (l > 20) q = TPuntoIG(static_cast<int>(pb.x + dx * 20 / l), static_cast<int>(pb.y + dy * 20 / l));
          vista->Asigna_Lapiz(TColorIG::Gris(), 2);
          vista->Pinta_Flecha(pb, q, 6);
        }
      }
      lapiz_aux();
    }

    // 13. Speed and acceleration vectors.
    paso = 13;
    if (Ajuste([](TConfig& c) { return c.TiempoReal_Mostrar_Vectores_Vel_Accel.Valor(); }, false)) {
      double longitudinal, lateral;
      {
        TBloqueo b(Cerrojo);
        Valores_Vuelo = true;
        longitudinal = Aceleracion_Longitudinal;
        lateral = Aceleracion_Lateral;
      }
      if (valores.Velocidad > 2) {
        vista->Asigna_Lapiz(TColorIG::Cian(), 2);
        // Four pixels per unit of speed, so 20 gives an arrow of 80 pixels.
        vista->Pinta_Flecha(p, En_Direccion(p, a, 4 * valores.Velocidad), 8);
      }
      vista->Asigna_Lapiz(TColorIG::Rojo(), 2);
      // Braking is negative and points the arrow backwards. The limits drop noise near zero and
      // absurdly large values.
      if (std::fabs(longitudinal) > 0.2 && std::fabs(longitudinal) < 100000)
        vista->Pinta_Flecha(p, En_Direccion(p, a, 50 * longitudinal), 8);
      // A positive lateral value points to the right of the heading, a negative one to the left.
      if (std::fabs(lateral) > 0.2) vista->Pinta_Flecha(p, En_Direccion(p, a - kPi / 2, 50 * lateral), 8);
      lapiz_aux();
    }

    // 14. Elastic line.
    paso = 14;
    if (Ajuste([](TConfig& c) { return c.TiempoReal_Elastic_Line.Valor(); }, false))
      vista->Pinta_Linea(p, Punto_Elastico);

    // 15. Collision mark.
    paso = 15;
    TPuntoIG c;
    if (aviso && vista->Coord_a_Pixel(punto_colision, c)) {
      // Without its picture the collision point is still marked, by a cross.
      if (Simbolo_Colision)
        Pinta_Centrado(vista, *Simbolo_Colision, c, 1.0);
      else
        Cruces(vista, c, TColorIG::Negro());
    }

    // 16. Wind arrow.
    paso = 16;
    if (Ajuste([](TConfig& c) { return c.TiempoReal_View_Wind_Arrow.Valor(); }, true) &&
        valores.Velocidad_Viento > 1) {
      const double w = (kPi / 2 - valores.Direccion_Viento) - rotacion;
      // Starts 20 pixels out, so the arrow stays clear of the middle of the icon; a wind of 10
      // then gives 80 pixels more.
      const TPuntoIG desde = En_Direccion(p, w, 20);
      const TPuntoIG hasta = En_Direccion(desde, w, 8 * valores.Velocidad_Viento);
      // Black below and a thinner cyan on top give the arrow a dark edge.
      vista->Asigna_Lapiz(TColorIG::Negro(), 6);
      vista->Pinta_Flecha(desde, hasta, 8);
      vista->Asigna_Lapiz(TColorIG::Cian(), 3);
      vista->Asigna_Brocha(TColorIG::Cian());
      vista->Pinta_Flecha(desde, hasta, 8, true);
    }
    paso = 17;
    if (xor_activo) vista->Termina_Xor();
    return true;
  } catch (...) {
    // The inverting mode has to end on this path too, or later drawing in the view would go on
    // inverting.
    if (xor_activo) vista->Termina_Xor();
    DString texto("catch(...) en  TDatosMovilMovingMap::Pinta ");
    texto += " ";
    texto += paso;
    Registra_Global(texto);
    plat::message_beep(0);
    return false;
  }
}
