/*
 * Supplies the map window with typed settings, a crosshair, the battery state, a scale bar and the
 * help page. The crosshair keeps a pixel and its coordinate together: each move converts the pixel
 * again, and drawing depends on whether that conversion worked. Battery queries and document
 * opening go through replaceable atomic function pointers, where null selects the built-in
 * platform call; the functions that set them return the previous pointer, so a caller can restore
 * it. The scale bar measures the ground between two pixels on each painting, so it follows the
 * current view.
 */
#include "app/visor/Utilidades_Mapa.h"

#include <atomic>
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/values/vector2D.h"
#include "platform/files/paths.h"
#include "platform/files/shell_open.h"
#include "platform/system/clock.h"
#include "platform/system/shell_services.h"
#include "shell/dialogos/TRecursosShell.h"

// A missing configuration, a missing key and an empty text all give the default, so callers need
// not check Config_Global.
int32_t Lee_Config_Entero(const char* seccion, const char* clave, int32_t defecto) {
  DString texto;
  if (!Config_Global || !Config_Global->Lee_Valor(texto, seccion, clave) || texto.Es_Vacia()) return defecto;
  return static_cast<int32_t>(texto.A_Entero());
}

double Lee_Config_Real(const char* seccion, const char* clave, double defecto) {
  DString texto;
  if (!Config_Global || !Config_Global->Lee_Valor(texto, seccion, clave) || texto.Es_Vacia()) return defecto;
  return texto.A_Real();
}

// ---- Cursor

TCursorMapa::TCursorMapa() = default;

bool TCursorMapa::Centra(IDC_LurmaGPS* vista) {
  const TRectIG r = vista->Retorna_Rect();
  x = (r.left + r.right) / 2;
  y = (r.top + r.bottom) / 2;
  // The pixel position has already changed even when this fails; only the flag tells whether
  // Posicion can be used.
  Activo = vista->Pixel_a_Coord(TPuntoIG(x, y), Posicion);
  return Activo;
}

bool TCursorMapa::Tecla(IDC_LurmaGPS* vista, int tecla) {
  switch (tecla) {
    case 37: x -= 5; break;
    case 38: y -= 5; break;
    case 39: x += 5; break;
    case 40: y += 5; break;
    default: return false;
  }
  // Moving onto a pixel without a coordinate switches the cursor off, yet the key still counts as
  // handled.
  Activo = vista->Pixel_a_Coord(TPuntoIG(x, y), Posicion);
  return true;
}

void TCursorMapa::Pinta(IDC_LurmaGPS* vista) {
  if (!Activo) return;
  const TRectIG r = vista->Retorna_Rect();
  vista->Asigna_Lapiz(TColorIG::Gris(), 1);
  vista->Pinta_Linea_XY(r.left, y, r.right, y);
  vista->Pinta_Linea_XY(x, r.top, x, r.bottom);
  vista->Asigna_Lapiz(TColorIG::Negro(), 1);
  vista->Asigna_Brocha(TColorIG::Negro());
  // The right and bottom edges are exclusive: x = 100 covers columns 99 to 101. Drawn last, so
  // that it lies over the grey lines.
  vista->Pinta_Rectangulo(TRectIG(x - 1, y - 1, x + 2, y + 2));
}

// ---- Battery

TEstadoBateria Estado_Bateria_Global;

namespace {

std::atomic<TLeePotencia> Lector_Potencia{nullptr};

}  // namespace

TLeePotencia Pon_Lector_Potencia(TLeePotencia lector) { return Lector_Potencia.exchange(lector); }

bool Estado_Bateria(TEstadoBateria& cache, bool& en_red, int32_t& porcentaje) {
  const uint32_t ahora = plat::clock().tick_ms();
  // The unsigned subtraction stays correct when the tick counter wraps: from 0xFFFFFF00 to 0x100
  // is 512 ms, still fresh. Hay_Hora keeps an unused cache, whose Hora is 0, from passing as
  // fresh.
  if (cache.Hay_Hora && ahora - cache.Hora < 2000) {
    en_red = cache.En_Red;
    porcentaje = cache.Porcentaje;
    return cache.Valido;
  }
  cache.Hora = ahora;
  cache.Hay_Hora = true;
  plat::PowerStatus estado;
  TLeePotencia lector = Lector_Potencia.load();
  const bool bien = lector ? lector(estado, true) : plat::get_power_status(estado, true);
  if (bien) {
    // A status other than 1, an unknown one included, counts as not on mains.
    cache.En_Red = estado.ac_line_status == 1;
    cache.Porcentaje = estado.battery_life_percent;
  } else {
    cache.En_Red = false;
    cache.Porcentaje = 0;
  }
  cache.Valido = bien;
  en_red = cache.En_Red;
  porcentaje = cache.Porcentaje;
  return bien;
}

// ---- Scale bar

void Pinta_Escala(IDC_LurmaGPS* vista, bool ancla, TRectIG* zona) {
  if (Lee_Config_Entero("Vistas", "Map_Scale_Roler", 1) == 0) return;
  const int k = vista->Multiplicador > 0 ? vista->Multiplicador : 1;
  const TRectIG r = vista->Retorna_Rect();
  // With k = 2 in a view of 800 by 600, the right-hand bar runs from x = 680 to 780 at y = 572,
  // leaving 10k pixels to the edge.
  TPuntoIG inicio(ancla ? r.left + 10 * k : r.right - (10 * k + 50 * k), r.bottom - (4 * k + 10 * k));
  TPuntoIG fin(inicio.x + 50 * k, inicio.y);
  // Filled before the measurement, so the caller gets the zone even if no bar can be drawn; with
  // the setting off it is left untouched.
  if (zona) {
    const int medio = (inicio.x + fin.x) / 2;
    const int abajo = inicio.y - 20 * k;
    *zona = TRectIG(medio - 32 * k, abajo - 64 * k, medio + 32 * k, abajo);
  }
  TPuntoCoord c1, c2;
  if (!vista->Pixel_a_Coord(inicio, c1) || !vista->Pixel_a_Coord(fin, c2)) return;
  vector2D v;
  if (!c1.Vector_Metros(c2, v)) return;
  const double medida = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(medida >= 0.0001)) return;
  // The figure in the user's unit, then the same rounded to a nice value:
  // the bar shrinks by their ratio.
  double exacto = medida, redondo = medida;
  int32_t unidad = 0;
  DString texto;
  TUnidades::Texto_Distancia(exacto, unidad, texto, true, false, true);
  // Comes second so that texto ends with the rounded figure, the one drawn as the label.
  TUnidades::Texto_Distancia(redondo, unidad, texto, true, true, true);
  // If 50 pixels measure 437 m and the rounded value is 400 m, the bar becomes 45 pixels long.
  if (exacto > 0) fin.x = inicio.x + static_cast<int32_t>((fin.x - inicio.x) * (redondo / exacto));
  const int largo = fin.x - inicio.x;
  const int fila = 4 * k;
  for (int f = 0; f < 2; ++f)
    for (int c = 0; c < 4; ++c) {
      const TColorIG color = (f + c) % 2 == 0 ? TColorIG::Negro() : TColorIG::Blanco();
      vista->Asigna_Lapiz(color, 1);
      vista->Asigna_Brocha(color);
      // Multiplying before dividing makes neighbouring cells share their edges and the last one
      // end at fin.x: a length of 45 is cut at 0, 11, 22, 33 and 45.
      vista->Pinta_Rectangulo(TRectIG(inicio.x + c * largo / 4, inicio.y + f * fila, inicio.x + (c + 1) * largo / 4,
                                      inicio.y + (f + 1) * fila));
    }
  vista->Asigna_Lapiz(TColorIG::Negro(), 1);
  for (int f = 0; f <= 2; ++f) vista->Pinta_Linea_XY(inicio.x, inicio.y + f * fila, fin.x, inicio.y + f * fila);
  // The two rows are 8k high, so the end marks stand out 5k above and 5k below them.
  for (int xt : {inicio.x, fin.x}) vista->Pinta_Linea_XY(xt, inicio.y - 5 * k, xt, inicio.y + 5 * k + 8 * k);
  vista->Asigna_Font_Estandar(3);
  vista->Asigna_Color_Fondo(TColorIG::Blanco());
  vista->Asigna_Modo_Fondo(plat::kOpaque);
  vista->Asigna_Color_Texto(TColorIG::Negro());
  // Measured after the font is chosen, since the width used for centring depends on it.
  const TTamanyoIG t = vista->Retorna_Tamanyo_Texto(texto.Cadena());
  vista->Pinta_Texto_XY((inicio.x + fin.x) / 2 - t.cx / 2, inicio.y - 16 * k, texto.Cadena());
}

// ---- Help

namespace {

// The page opens as a document in the desktop's browser, as linked files do.
bool Abre_Con_Escritorio(const DString& ruta) {
  return plat::shell_open(plat::resolve_path(Texto_A_UTF8(ruta.Cadena()))) == plat::ShellOpenResult::opened;
}

std::atomic<TAbreDocumento> Abridor_Documentos{nullptr};

// Only builds the path; the caller checks that the page exists.
DString Pagina_Ayuda(const char* codigo) {
  DString ruta = Directorio_Programa();
  ruta += "\\help\\lurma_air_";
  ruta += codigo;
  ruta += ".htm";
  return ruta;
}

}  // namespace

TAbreDocumento Pon_Abridor_Documentos(TAbreDocumento abridor) { return Abridor_Documentos.exchange(abridor); }

void Abre_Ayuda() {
  const int idioma = Num_Idioma_Configurado();
  // Language 8 has its code fixed here; the others take theirs from the language table.
  const char* codigo = idioma == 8 ? "es" : IdiomaDefGPS_Global.Codigo_Idioma();
  DString ruta = Pagina_Ayuda(codigo);
  if (!Existe_Fichero(ruta) && idioma != 1) ruta = Pagina_Ayuda("en");
  void* ventana = reinterpret_cast<void*>(static_cast<uintptr_t>(Ventana_Dialogo_Actual));
  // Checks whichever path was kept, the language's own page or the English one.
  if (!Existe_Fichero(ruta)) {
    Ansi_MessageBox(ventana, Idioma_GPS.Texto(233).Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbOk);
    return;
  }
  // Loaded once, so that a replacement made meanwhile cannot come between the test and the call.
  TAbreDocumento abridor = Abridor_Documentos.load();
  (abridor ? abridor : Abre_Con_Escritorio)(ruta);
}
