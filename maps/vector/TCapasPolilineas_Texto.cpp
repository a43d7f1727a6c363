// Layer style files (".llay"): one line per layer ("L...=" then fields
// separated by ","), sub-layers between "<Layers>" and "</Layers>" after
// their layer, and "<Style>" sections with the picture folder and the
// language list of the names.
#include <climits>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TCamposTexto.h"
#include "maps/vector/TCapasPolilineas.h"

namespace {

struct TContextoTexto {
  TFicheroJVQ& fichero;
  DString linea;
  // The next line, trimmed; false at the end of the file.
  bool Siguiente() {
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia()) return !fichero.Fin_Fichero();
    linea.Quita_Blancos();
    return true;
  }
};

int32_t Entero(const char* campo) {
  DString t(campo);
  t.Quita_Blancos();
  return t.A_Entero();
}

double Real(const char* campo) {
  DString t(campo);
  t.Quita_Blancos();
  return t.A_Real(true);
}

int32_t Real_Truncado(const char* campo) {
  double v = Real(campo);
  if (!(v > INT32_MIN)) return v != v ? 0 : INT32_MIN;
  if (v >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The pattern: 16 hexadecimal digits, the high word first.
void Lee_Patron(const char* campo, TCapaPolilineas& c) {
  DString t(campo);
  t.Quita_Blancos();
  DString alto = t.Subcadena(0, 8);
  DString bajo = t.Longitud() > 8 ? DString(t.Cadena() + 8) : DString();
  c.Patron_Alto = static_cast<uint32_t>(alto.Hex_a_Entero());
  c.Patron_Bajo = static_cast<uint32_t>(bajo.Hex_a_Entero());
}

// A layer line's value (after the first "="); null when it has fewer than
// two fields.
TCapaPolilineas* Lee_Capa(DString& valor, TCapasPolilineas& destino, const DString& carpeta, int idioma) {
  TCamposTexto f(valor, ",", 0, true);
  const int n = f.Numero();
  if (n < 2) return nullptr;
  auto* c = new TCapaPolilineas(&destino);
  DString id(f[0]);
  id.Quita_Blancos();
  if (!id.Es_Vacia()) c->Id = id.A_Entero();
  c->Nombre_Capa = f[1];
  c->Nombre_Capa.Reemplaza_Caracter('\xAC', ',');
  c->Nombre_Capa.Quita_Blancos();
  Aplica_Idioma(c->Nombre_Capa, idioma);
  if (n >= 10) {
    c->Color_Linea = static_cast<uint32_t>(Entero(f[2]));
    c->Color_Relleno = static_cast<uint32_t>(Entero(f[3]));
    if (Entero(f[4]) & 1)
      c->Flags |= FLAG_ELEM_VISIBLE;
    else
      c->Flags &= ~FLAG_ELEM_VISIBLE;
    c->Escala_Maxima = Real(f[5]);
    c->Opacidad = static_cast<float>(Real(f[6]));
    c->Estilo_Brocha = static_cast<uint8_t>(Entero(f[7]));
    c->Ancho_Minimo = Real_Truncado(f[8]);
    c->Ancho = static_cast<float>(Real(f[9]));
  }
  if (n >= 12) {
    c->Escala_Minima = Real(f[10]);
    c->Nombre_Simbolo = f[11];
    c->Carga_Simbolo(carpeta);
  }
  if (n >= 15) {
    c->Estilo_Linea = static_cast<int16_t>(Entero(f[12]));
    c->Byte_A = static_cast<uint8_t>(Entero(f[13]));
    c->Real_A = static_cast<float>(Real(f[14]));
  }
  if (n >= 16) c->Entero_A = Entero(f[15]);
  if (n >= 17) c->Mostrar_Nombre = static_cast<uint8_t>(Entero(f[16]));
  if (n >= 18) c->Entero_B = Entero(f[17]);
  if (n >= 19) c->Expandida = Entero(f[18]) != 0;
  if (n >= 20) Lee_Patron(f[19], *c);
  if (n >= 21) c->Poligono = Entero(f[20]);
  if (n >= 22) c->Real_B = static_cast<float>(Real(f[21]));
  return c;
}

// A "<Style>" section, up to its "</Style>" line.
void Lee_Estilo(TContextoTexto& ctx, DString& carpeta, int& idioma) {
  while (ctx.Siguiente()) {
    if (ctx.linea.Compara("</Style>") == 0) return;
    DString clave, valor;
    if (!ctx.linea.Separa_Clave_Valor(clave, valor)) continue;
    if (clave.Compara("PoiImages") == 0) {
      if (carpeta.Es_Vacia()) carpeta = valor;
    } else if (clave.Compara("Languages") == 0) {
      idioma = Eleccion_Idioma(valor);
    }
  }
}

// One set level into `capas` (layers owned by `destino`) with its picture
// folder `carpeta`, up to its "</Layers>" line or the end of the file.
bool Lee_Nivel(TContextoTexto& ctx, TCapasPolilineas& destino, VectorP<TCapaPolilineas>& capas, DString& carpeta,
               int idioma, int nivel) {
  while (ctx.Siguiente()) {
    DString& linea = ctx.linea;
    if (linea.Compara("</Layers>") == 0) return true;
    if (linea.Compara("<Style>") == 0) {
      Lee_Estilo(ctx, carpeta, idioma);
    } else if (linea.Compara("<Layers>") == 0) {
      TCapaPolilineas* ultima = capas.Numero() > 0 ? capas.Puntero(capas.Numero() - 1) : nullptr;
      if (!ultima) continue;  // before the first layer line of this level
      if (nivel >= kMaxNivelesCapas) return false;
      TCapasPolilineas& sub = ultima->Crea_Subcapas();
      sub.Capas.Vacia();
      if (!carpeta.Es_Vacia()) sub.Carpeta_Imagenes = carpeta;
      if (!Lee_Nivel(ctx, sub, sub.Capas, sub.Carpeta_Imagenes, idioma, nivel + 1)) return false;
    } else if (linea.Caracter(0) == 'L') {
      DString clave, valor;
      if (!linea.Separa_Clave_Valor(clave, valor)) continue;
      if (TCapaPolilineas* c = Lee_Capa(valor, destino, carpeta, idioma)) capas.Anyade(c);
    }
  }
  return true;
}

}  // namespace

bool TCapasPolilineas::Lee_Texto(TFicheroJVQ& fichero, const DString& carpeta, int idioma) {
  TContextoTexto ctx{fichero, DString()};
  // Read aside: a failed read leaves the set as it was.
  VectorP<TCapaPolilineas> nuevas(50, 50, true);
  DString nueva_carpeta = carpeta.Es_Vacia() ? Carpeta_Imagenes : carpeta;
  if (!Lee_Nivel(ctx, *this, nuevas, nueva_carpeta, idioma, 1)) return false;
  Capas.Vacia();
  for (int i = 0; i < nuevas.Numero(); ++i)
    if (TCapaPolilineas* c = nuevas.Puntero(i)) Capas.Anyade(c);
  nuevas.Vacia(false);
  Carpeta_Imagenes = nueva_carpeta;
  return true;
}
