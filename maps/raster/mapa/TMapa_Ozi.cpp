// Reading .MAP calibration files of another program: the picture name, the
// datum, the projection lines, the calibration points, the image size and
// the outline. Such files are never written.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/Textos_Coordenadas.h"
#include "maps/raster/mapa/TMapa.h"

namespace {

int Campos(const DString& linea, VectorI<DString>& campos) {
  campos.Vacia();
  return linea.Separa(",", campos, -1, true);
}

DString Campo(const VectorI<DString>& campos, int i) {
  if (i >= campos.Numero() || !campos.Existe(i)) return DString();
  DString c = campos[i];
  c.Quita_Espacios();
  return c;
}

bool Empieza(const DString& linea, const char* prefijo) {
  return std::strncmp(linea.Cadena(), prefijo, std::strlen(prefijo)) == 0;
}

// The line's first comma-separated field without its spaces at either end:
// the key the extension lines are told apart by, found without splitting
// the whole line.
std::string_view Primer_Campo(const DString& linea) {
  const char* s = linea.Cadena();
  const char* coma = std::strchr(s, ',');
  const char* fin = coma ? coma : s + std::strlen(s);
  while (s < fin && *s == ' ') ++s;
  while (fin > s && fin[-1] == ' ') --fin;
  return std::string_view(s, static_cast<size_t>(fin - s));
}

// Whether the line's comma-separated field i is missing or holds only
// spaces, found without splitting the line.
bool Campo_En_Blanco(const DString& linea, int i) {
  const char* s = linea.Cadena();
  for (; i > 0; --i) {
    s = std::strchr(s, ',');
    if (!s) return true;
    ++s;
  }
  for (; *s && *s != ','; ++s)
    if (*s != ' ') return false;
  return true;
}

// A pixel value as a whole number; false for one no int holds (nor NaN).
bool Pixel_Entero(double v, int& entero) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  entero = static_cast<int>(v);
  return true;
}

// Grid kinds whose positions the projection converts itself: transverse
// Mercator, the British and Irish grids, the Lambert zones and the Swiss grid.
bool Es_Rejilla(int tipo) {
  switch (tipo) {
    case 3: case 6: case 7: case 8: case 9: case 10: case 11: case 14:
      return true;
    default:
      return false;
  }
}

// The logical lines of the file's text, as TFicheroJVQ::get_linea_texto
// gives them from its start (blank lines and leading blanks skipped, a ';'
// starting a comment to the line's end, a NUL ending a line, at most 19,999
// characters kept, trailing blanks dropped, "VOID" an empty line), up to the
// first empty one; found in one pass over the bytes.
void Lineas(const std::string& texto, VectorP<DString>& lineas) {
  const char* b = texto.data();
  const size_t n = texto.size();
  constexpr size_t kMaximo = 20000 - 1;
  size_t i = 0;
  for (;;) {
    size_t inicio = 0, largo = 0;
    bool fin = false;
    for (;;) {
      while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n')) ++i;
      if (i >= n) {
        fin = true;
        break;
      }
      inicio = i;
      while (i < n && b[i] != '\n' && b[i] != '\r' && b[i] != ';' && b[i] != '\0') ++i;
      largo = std::min(i - inicio, kMaximo);
      if (i >= n) {
        fin = true;
      } else if (b[i++] == ';') {
        for (;;) {
          if (i >= n) {
            fin = true;
            break;
          }
          const char c = b[i++];
          if (c == '\r' || c == '\n') break;
        }
      }
      if (largo > 0 || fin) break;
    }
    while (largo > 0 && (b[inicio + largo - 1] == ' ' || b[inicio + largo - 1] == '\t')) --largo;
    if (largo == 0 || (largo == 4 && std::memcmp(b + inicio, "VOID", 4) == 0)) return;
    auto* linea = new DString;
    linea->Copia_N(b + inicio, static_cast<int>(largo));
    lineas.Anyade(linea);
    if (fin) return;
  }
}

template <typename F>
void Recorre(const VectorI<DString>& lineas, F cada) {
  for (int i = 0; i < lineas.Numero(); ++i) cada(lineas[i]);
}

}  // namespace

bool TPuntoUnion::Lee_Ozi(const DString& linea, const TProyeccion& proyeccion, int datum, double s) {
  // Unused calibration slots (no pixel position) are most of a file's
  // points: they are turned down before the line is split.
  if (Campo_En_Blanco(linea, 2) || Campo_En_Blanco(linea, 3)) return false;
  VectorI<DString> c(0, 20, true);
  const int n = Campos(linea, c);
  if (n < 16) return false;
  const DString px = Campo(c, 2), py = Campo(c, 3);
  if (px.Es_Vacia() || py.Es_Vacia()) return false;
  const int g = Es_Rejilla(proyeccion.Retorna_Tipo()) ? proyeccion.Retorna_Tipo() : 0;
  TCoordenada coordenada;
  if (Campo(c, 6).Es_Vacia()) {
    if (g == 0) {
      if (n > 17) return false;
      const DString hemisferio = Campo(c, 16);
      TPuntoUTM u;
      Asigna_Hemisferio(u, Campo(c, 14), Campo(c, 15), Campo(c, 13).A_Entero(),
                        hemisferio.Es_Vacia() ? 'N' : hemisferio[0]);
      if (std::fabs(u.x) < 0.5 || u.zona.numero < 1) return false;
      coordenada.Asigna_UTM(u);
      coordenada.tipo = TCoordenada::kUTM;
    } else {
      TPuntoProyZona zona;
      zona.x = Campo(c, 14).A_Real();
      zona.y = Campo(c, 15).A_Real();
      zona.z = 0;
      zona.zona = Campo(c, 13);
      zona.norte = Campo(c, 16).Busca_Caracter('S') == 0 ? 0 : 1;
      TPuntoCoord p;
      if (!proyeccion.Plano_Zona_a_Coord(zona, p, datum)) return false;
      coordenada = TCoordenada(p);
      coordenada.tipo = TCoordenada::kGeografica;
    }
  } else {
    double lat = Campo(c, 6).A_Real() + Campo(c, 7).A_Real() / 60.0;
    if (Campo(c, 8).Busca_Caracter('S') == 0) lat = -lat;
    double lon = Campo(c, 9).A_Real() + Campo(c, 10).A_Real() / 60.0;
    if (Campo(c, 11).Busca_Caracter('W') == 0) lon = -lon;
    coordenada.tipo = TCoordenada::kGeografica;
    coordenada.x = lon;
    coordenada.y = lat;
  }
  Pixel = vector2D(px.A_Real() / s, py.A_Real() / s);
  Coordenada = coordenada;
  return true;
}

bool TMapa::Lee_MAP_Ozi(const DString& ruta, DString& error) {
  // The file is small: it is read at once and its lines parsed in memory.
  std::string contenido;
  if (!Lee_Fichero_Calibracion(ruta, contenido)) {
    Nombre_Imagen.Vacia();
    error = "Map file not found.";
    return false;
  }
  TFicheroJVQdatos fichero(FJVQ_LECTURA | FJVQ_TEXTO, contenido.data(), static_cast<int32_t>(contenido.size()));
  Ruta = ruta;
  DString cabecera[8];
  for (DString& l : cabecera) fichero.Lee_Linea(l);
  if (cabecera[0].Busca_Texto("OziExplorer") < 0) {
    error = "This .MAP seems not to be an OziExplorer map file";
    return false;
  }
  // The format's texts are in the Western code page.
  DString imagen = Texto_De_Pagina(cabecera[2], 1252);
  imagen.Quita_Espacios();
  if (Es_Absoluto(imagen)) {
    const bool misma_unidad = !Ruta.Es_Vacia() && imagen[0] == Ruta[0];
    if (!misma_unidad || !Existe_Fichero(imagen)) {
      DString junto;
      Une_Directorio(junto, Directorio_De(ruta), ::Nombre_Fichero(imagen));
      if (Existe_Fichero(junto)) imagen = junto;
    }
  } else {
    Haz_Absoluto(imagen, ruta);
  }
  Nombre_Imagen = imagen;

  VectorI<DString> c(0, 20, true);
  Campos(cabecera[4], c);
  const DString nombre_datum = Campo(c, 0);
  // By OziExplorer's own list: the map lies where that program puts it.
  const int datum = Lista_Datums.Busca_Datum_OziExplorer(nombre_datum.Cadena());
  if (datum < 0) {
    error = Texto_Datum_No_Encontrado(nombre_datum);
    return false;
  }
  Datum_Mapa = datum;
  double s = 1.0;
  if (Empieza(cabecera[5], "MSF,")) {
    s = DString(cabecera[5].Cadena() + 4).A_Real();
    if (s < 0.01) s = 1.0;
  }

  VectorP<DString> lineas(0, 64, true);
  Lineas(contenido, lineas);
  if (!Lee_Proyeccion_Ozi(lineas, error)) return false;
  if (!Lee_Puntos_Ozi(lineas, error, s)) return false;
  Lee_Extension_Ozi(lineas, s);

  const int tipo = Proyeccion.Retorna_Tipo();
  Ejes_Independientes = tipo == 1 || tipo == 2;
  auto calibra = [this](DString& e, bool& proyectado) {
    proyectado = Proyecta_Calibracion(e);
    if (!proyectado) return false;
    Calcula_Transformacion();
    Marca_Mundo();
    return Calcula_Error_Relativo(e);
  };
  bool proyectado = false;
  const bool bien = calibra(error, proyectado);
  if (!proyectado) return false;
  if (bien && Error_Relativo * 100 > 5.0 && tipo == 1) {
    // A geographic calibration that misses its own points: the points may
    // be those of a UTM map. The first calibration stays when this fails.
    const TProyeccion geografica = Proyeccion;
    Proyeccion.Borra();
    Proyeccion.Crea_Proyeccion(0);
    Ejes_Independientes = 0;
    DString e;
    bool utm_proyectado = false;
    const bool utm = calibra(e, utm_proyectado);
    if (utm_proyectado) {
      if (!utm) error = e;
      return utm;
    }
    Proyeccion = geografica;
    Ejes_Independientes = 1;
    DString e2;
    calibra(e2, proyectado);
  }
  return bien;
}

bool TMapa::Lee_Proyeccion_Ozi(const VectorI<DString>& lineas, DString& error) {
  DString proyeccion, setup;
  Recorre(lineas, [&](const DString& linea) {
    if (proyeccion.Es_Vacia() && Empieza(linea, "Map Projection,")) proyeccion = linea;
    if (setup.Es_Vacia() && Empieza(linea, "Projection Setup,")) setup = linea;
  });
  return Lee_Proyeccion_MAP(Proyeccion, proyeccion, setup, error);
}

bool TMapa::Lee_Puntos_Ozi(const VectorI<DString>& lineas, DString& error, double s) {
  Puntos.Vacia();
  Recorre(lineas, [&](const DString& linea) {
    if (!Empieza(linea, "Point") || Puntos.Numero() >= int(kMaximoPuntosBinario)) return;
    auto* p = new TPuntoUnion;
    if (p->Lee_Ozi(linea, Proyeccion, Datum_Mapa, s))
      Puntos.Anyade(p);
    else
      delete p;
  });
  if (Puntos.Numero() < 2) {
    error = "Error: Could not read 2 calibration points.";
    return false;
  }
  return true;
}

void TMapa::Lee_Extension_Ozi(const VectorI<DString>& lineas, double s) {
  Ancho = Alto = -1;
  Poligono_Bitmap.Vacia();
  TPolilineaCoords contorno;
  const int trabajo = Lista_Datums.Resuelve(-1);
  VectorI<DString> c(0, 8, true);
  Recorre(lineas, [&](const DString& linea) {
    const std::string_view primero = Primer_Campo(linea);
    if (primero != "IWH" && primero != "MMPXY" && primero != "MMPLL") return;
    Campos(linea, c);
    const DString clave = Campo(c, 0);
    // Lines whose pixel values no int holds are left out.
    if (clave.Compara("IWH") == 0) {
      int w, h;
      if (!Pixel_Entero(Campo(c, 2).A_Real() / s, w) || !Pixel_Entero(Campo(c, 3).A_Real() / s, h)) return;
      if (w > Ancho) Ancho = w;
      if (h > Alto) Alto = h;
    } else if (clave.Compara("MMPXY") == 0) {
      int x, y;
      if (!Pixel_Entero(Campo(c, 2).A_Real() / s, x) || !Pixel_Entero(Campo(c, 3).A_Real() / s, y)) return;
      if (x > Ancho) Ancho = x;
      if (y > Alto) Alto = y;
      Poligono_Bitmap.Anyade(new vector2D(x, y));
    } else if (clave.Compara("MMPLL") == 0) {
      TPuntoGrados g(Campo(c, 2).A_Real(), Campo(c, 3).A_Real());
      DString e;
      if (Datum_Mapa != trabajo) Transforma_Grados_Datum(g, Datum_Mapa, trabajo, e);
      contorno.Anyade_Punto(TPuntoCoord(g.x, g.y));
    }
  });
  if (contorno.Num_Puntos() > 3) {
    Poligono_Coords.Puntos.Vacia();
    Poligono_Coords.Puntos.Prepara(contorno.Num_Puntos(), false);
    Poligono_Coords.Anyade_Puntos(contorno);
    Poligono_Coords.Quita_Cache();
    Poligono_Coords.Calcula_Rectangulo();
  }
  if (Ancho < 0) {
    for (int i = 0; i < Puntos.Numero(); ++i) {
      const TPuntoUnion* p = Puntos.Puntero(i);
      int x, y;
      if (!p || !Pixel_Entero(p->Pixel.x, x) || !Pixel_Entero(p->Pixel.y, y)) continue;
      if (x > Ancho) Ancho = x;
      if (y > Alto) Alto = y;
    }
  }
}
