/*
 * Reads bracketed well-known text into a tree of nodes and builds from it a geographic, UTM,
 * Transverse Mercator or Lambert conic projection. The text is parsed whole before anything is
 * interpreted; the root key then chooses the path, and both paths share the datum check. Prime
 * meridian, units and parameters are compared with what the program's projections can express, and
 * a mismatch is refused with a reason rather than approximated. The reasons are sentence ends such
 * as "its datum ...", which the caller puts after a file name.
 */
#include "geodesy/Importa_WKT.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Vector.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionLambert.h"
#include "geodesy/TProyeccionLatLon.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"

namespace {

// One WKT node: KEY[value, value, NODE[...], ...].
struct Nodo {
  // Stored in upper case by the parser, so "projcs" and "PROJCS" compare equal.
  std::string clave;
  std::vector<std::string> valores;  // quoted texts and bare numbers, in order
  std::vector<Nodo> hijos;

  // Gives the first direct child with that key, or null; deeper nodes are not searched.
  const Nodo* Hijo(const char* c) const {
    for (const Nodo& h : hijos)
      if (h.clave == c) return &h;
    return nullptr;
  }
  // A missing value reads as empty text, which Numero refuses, so a node cut short ends as a
  // refusal and not as an access out of range.
  std::string Valor(size_t i) const { return i < valores.size() ? valores[i] : std::string(); }
};

// Deepest nesting read; real files nest four levels.
constexpr int kProfundidadMaxima = 16;

// A recursive descent parser in which every level moves the same cursor i_. It keeps a reference
// to the text, so the string must outlive it. After a failure the tree may be half filled and is
// not to be used.
class Analizador {
 public:
  explicit Analizador(const std::string& t) : t_(t) {}

  bool Lee(Nodo& raiz) {
    Blancos();
    if (!Nodo_(raiz, 0)) return false;
    Blancos();
    // Anything but blanks after the root node makes the whole text unreadable.
    return i_ == t_.size();
  }

 private:
  void Blancos() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  bool Nodo_(Nodo& n, int profundidad) {
    // Bounds the recursion on hostile or broken input. The root is depth 0, so depth 16 is still
    // read and 17 is refused.
    if (profundidad > kProfundidadMaxima) return false;
    while (i_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[i_])) || t_[i_] == '_')) n.clave += t_[i_++];
    if (n.clave.empty()) return false;
    for (char& c : n.clave) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Blancos();
    if (i_ >= t_.size() || (t_[i_] != '[' && t_[i_] != '(')) return false;
    // The opening bracket fixes the closing one: "A(1)" is read, "A[1)" is not.
    const char cierre = t_[i_++] == '[' ? ']' : ')';
    for (;;) {
      Blancos();
      if (i_ >= t_.size()) return false;
      if (t_[i_] == '"') {
        std::string texto;
        for (++i_;; ++i_) {
          if (i_ >= t_.size()) return false;
          if (t_[i_] == '"') {
            // A doubled quote stands for one quote inside the text, so "a""b" yields a"b; a single
            // one ends it.
            if (i_ + 1 < t_.size() && t_[i_ + 1] == '"') {
              texto += '"';
              ++i_;
              continue;
            }
            ++i_;
            break;
          }
          texto += t_[i_];
        }
        n.valores.push_back(texto);
      } else if (std::isalpha(static_cast<unsigned char>(t_[i_]))) {
        // A node, or a bare word (an axis direction such as NORTH).
        const size_t inicio = i_;
        // Looks ahead without moving i_: j ends the word and k skips the blanks after it. With a
        // bracket at k the child parser must start at the word itself, since that is its key;
        // otherwise, as with EAST in AXIS["X",EAST], the word is a value.
        size_t j = i_;
        while (j < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[j])) || t_[j] == '_')) ++j;
        size_t k = j;
        while (k < t_.size() && std::isspace(static_cast<unsigned char>(t_[k]))) ++k;
        if (k < t_.size() && (t_[k] == '[' || t_[k] == '(')) {
          n.hijos.emplace_back();
          if (!Nodo_(n.hijos.back(), profundidad + 1)) return false;
        } else {
          n.valores.push_back(t_.substr(inicio, j - inicio));
          i_ = j;
        }
      } else {
        const size_t inicio = i_;
        while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != cierre && !std::isspace(static_cast<unsigned char>(t_[i_])))
          ++i_;
        // Nothing before a comma or closing bracket is an error, so "A[]", "A[1,,2]" and "A[1,]"
        // are refused. Whether the piece is a number is tested only when it is used, by Numero.
        if (i_ == inicio) return false;
        n.valores.push_back(t_.substr(inicio, i_ - inicio));
      }
      Blancos();
      if (i_ >= t_.size()) return false;
      if (t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (t_[i_] != cierre) return false;
      ++i_;
      return true;
    }
  }

  const std::string& t_;
  size_t i_ = 0;
};

// A name compared without case, with blanks and underscores alike.
std::string Normal(const std::string& s) {
  std::string r;
  for (char c : s) r += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The whole text must be a finite number: "12abc" and "1e999" are refused. v may be changed even
// when the result is false.
bool Numero(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* fin = nullptr;
  v = std::strtod(s.c_str(), &fin);
  return fin && *fin == 0 && std::isfinite(v);
}

// The tolerance grows with b: about 1e-9 around 0 and about 0.0005 around 500000.
bool Cerca(double a, double b) { return std::fabs(a - b) < 1e-9 * (1 + std::fabs(b)); }

// The datum of a GEOGCS node, with its checks.
bool Datum_Geografico(const Nodo& geo, DString& motivo, int& datum) {
  const Nodo* primem = geo.Hijo("PRIMEM");
  double meridiano = 0;
  // Value 0 is the name and value 1 the longitude. A GEOGCS without PRIMEM is accepted as
  // Greenwich, and below one without UNIT as degrees.
  if (primem && (!Numero(primem->Valor(1), meridiano) || meridiano != 0)) {
    motivo = "its prime meridian ";
    motivo += primem->Valor(0).c_str();
    motivo += " is not Greenwich";
    return false;
  }
  const Nodo* unidad = geo.Hijo("UNIT");
  double factor = 0;
  // The factor is radians per unit, here pi/180 for degrees.
  if (unidad && (!Numero(unidad->Valor(1), factor) || std::fabs(factor - 0.0174532925199433) > 1e-12)) {
    motivo = "its angles are in ";
    motivo += unidad->Valor(0).c_str();
    motivo += ", not degrees";
    return false;
  }
  const Nodo* nodo_datum = geo.Hijo("DATUM");
  const std::string nombre = nodo_datum ? nodo_datum->Valor(0) : geo.Valor(0);
  datum = Lista_Datums.Busca_Nombre_ESRI(nombre.c_str());
  // Second try with the name of the GEOGCS itself; the message below still names the first one.
  if (datum < 0 && nodo_datum) datum = Lista_Datums.Busca_Nombre_ESRI(geo.Valor(0).c_str());
  if (datum < 0) {
    motivo = "its datum ";
    motivo += nombre.c_str();
    motivo += " is not in the datum table";
    return false;
  }
  return true;
}

// The PARAMETER values of a PROJCS node by normalised name.
bool Parametro(const Nodo& proy, const char* nombre, double& v, double defecto) {
  // An absent parameter is no error and leaves the default; false means that it is there but is
  // not a number.
  v = defecto;
  for (const Nodo& h : proy.hijos)
    if (h.clave == "PARAMETER" && Normal(h.Valor(0)) == nombre) return Numero(h.Valor(1), v);
  return true;
}

// Field 0 holds the line's keyword, so the values start at field 1, where Lee_Parametros_MAP finds
// them in a real MAP setup line. The caller owns the result.
VectorI<DString>* Campos_MAP(const std::vector<double>& v) {
  auto* campos = new Vector<DString>(10, 10, true);
  DString clave("Projection Setup");
  campos->Inserta(&clave);
  for (double x : v) {
    DString t;
    t.Formatea("%.12g", x);
    campos->Inserta(&t);
  }
  return campos;
}

bool Proyectado(TProyeccion& proyeccion, const Nodo& raiz, DString& motivo, int& datum) {
  const Nodo* geo = raiz.Hijo("GEOGCS");
  if (!geo) {
    motivo = "its PROJCS has no GEOGCS";
    return false;
  }
  if (!Datum_Geografico(*geo, motivo, datum)) return false;
  // The projection's own unit: its last UNIT child.
  const Nodo* unidad = nullptr;
  // Only direct children are seen, so the angular UNIT inside GEOGCS is not mistaken for the
  // length unit.
  for (const Nodo& h : raiz.hijos)
    if (h.clave == "UNIT") unidad = &h;
  double metros = 1;
  if (unidad && (!Numero(unidad->Valor(1), metros) || !Cerca(metros, 1.0))) {
    motivo = "its lengths are in ";
    motivo += unidad->Valor(0).c_str();
    motivo += ", not metres";
    return false;
  }
  const Nodo* metodo = raiz.Hijo("PROJECTION");
  const std::string nombre = metodo ? Normal(metodo->Valor(0)) : std::string();
  double lat0, cm, k, fe, fn, p1, p2;
  // The order matters: p1 is read before it serves as the default of p2, so a conic with one
  // parallel gets two equal ones.
  if (!Parametro(raiz, "latitude_of_origin", lat0, 0) || !Parametro(raiz, "central_meridian", cm, 0) ||
      !Parametro(raiz, "scale_factor", k, 1) || !Parametro(raiz, "false_easting", fe, 0) ||
      !Parametro(raiz, "false_northing", fn, 0) || !Parametro(raiz, "standard_parallel_1", p1, 0) ||
      !Parametro(raiz, "standard_parallel_2", p2, p1)) {
    motivo = "a parameter of its projection is not a number";
    return false;
  }
  if (nombre == "transverse_mercator") {
    // Meridian 3 gives (3 + 183) / 6 = 31, -177 gives 1 and 177 gives 60. Meridian 4 gives no
    // whole number and falls through to the general Transverse Mercator.
    const double zona = (cm + 183) / 6;
    if (Cerca(k, 0.9996) && Cerca(fe, 500000) && (fn == 0 || Cerca(fn, 10000000)) && lat0 == 0 &&
        zona == std::floor(zona) && zona >= 1 && zona <= 60) {
      // A false northing of 0 means north; the only other value let through is 10000000, for
      // south.
      proyeccion.Pon_Proyeccion(new TProyeccionUTM(static_cast<int>(zona), fn == 0));
      return true;
    }
    auto* tm = new TProyeccionTransversalMercator;
    std::unique_ptr<VectorI<DString>> campos(Campos_MAP({lat0, cm, k, fe, fn}));
    if (!tm->Lee_Parametros_MAP(*campos)) {
      delete tm;
      motivo = "its Transverse Mercator parameters are not read";
      return false;
    }
    proyeccion.Pon_Proyeccion(tm);
    return true;
  }
  if (nombre == "lambert_conformal_conic_2sp" || nombre == "lambert_conformal_conic") {
    // The program's conic has its origin midway between the parallels.
    if (!Cerca(lat0, (p1 + p2) / 2)) {
      motivo = "its Lambert conic has its latitude of origin away from the middle of its standard parallels";
      return false;
    }
    auto* lcc = new TProyeccionLambert_2SP;
    std::unique_ptr<VectorI<DString>> campos(Campos_MAP({lat0, cm, k, fe, fn, p1, p2}));
    if (!lcc->Lee_Parametros_MAP(*campos)) {
      delete lcc;
      motivo = "its Lambert conic parameters are not read";
      return false;
    }
    proyeccion.Pon_Proyeccion(lcc);
    return true;
  }
  motivo = "its projection ";
  motivo += metodo ? metodo->Valor(0).c_str() : "(none)";
  motivo += " is not one the program reads";
  return false;
}

}  // namespace

// On refusal the holder is left empty, but datum may already have changed, because it is looked up
// before the projection is checked.
bool Lee_Proyeccion_WKT(TProyeccion& proyeccion, const DString& texto, DString& motivo, int& datum) {
  proyeccion.Borra();
  const std::string t(texto.Cadena());
  Nodo raiz;
  if (!Analizador(t).Lee(raiz)) {
    motivo = "its well-known text cannot be read";
    return false;
  }
  bool bien = false;
  if (raiz.clave == "GEOGCS") {
    bien = Datum_Geografico(raiz, motivo, datum);
    if (bien) {
      auto* latlon = new TProyeccionLatLon;
      latlon->Asigna_Metros(false);
      proyeccion.Pon_Proyeccion(latlon);
    }
  } else if (raiz.clave == "PROJCS") {
    bien = Proyectado(proyeccion, raiz, motivo, datum);
  } else {
    motivo = "its well-known text is ";
    motivo += raiz.clave.c_str();
    motivo += "; only PROJCS and GEOGCS (WKT 1) are read";
  }
  if (!bien) proyeccion.Borra();
  return bien;
}
