// The binary IMP record of the map index: little-endian fields one after
// the other (texts as a 16-bit length, the characters and a NUL). Every
// count is checked against the bytes left before it is used, and nested
// layer records stop at depth 8.
#include <cstring>
#include <string>

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "maps/raster/mapa/TMapa.h"

namespace {

constexpr int32_t kVersionBinario = 9;
// Bytes of one outline point of each kind, and of one calibration point.
constexpr int64_t kBytesPoligonoGeo = 24;
constexpr int64_t kBytesPoligonoUTM = 22;
constexpr int64_t kBytesPuntoGeo = 32;
constexpr int64_t kBytesPuntoUTM = 36;
// The smallest record: fixed fields, empty texts, no outline, layers or points.
constexpr int64_t kBytesMinimosRegistro = 9 * 4 + 4 * 3 + 2;

int64_t Quedan(TFicheroJVQ& f) { return f.Retorna_Longitud() - f.Retorna_Posicion(); }

// Reads values only while the bytes are there: a read past the end marks
// the record as failed instead of giving zeros.
class TLectorRegistro {
 public:
  explicit TLectorRegistro(TFicheroJVQ& f) : f_(f) {}
  bool Hay(int64_t n) {
    if (!fallo_ && (n < 0 || Quedan(f_) < n)) fallo_ = true;
    return !fallo_;
  }
  template <typename T>
  TLectorRegistro& operator>>(T& v) {
    if (Hay(sizeof(T))) f_ >> v;
    return *this;
  }
  TLectorRegistro& operator>>(bool& v) {
    if (Hay(1)) f_ >> v;
    return *this;
  }
  TLectorRegistro& operator>>(DString& s) {
    uint8_t n[2] = {0, 0};
    if (!Hay(2) || !f_.Lee_Bloque(n, 2)) {
      fallo_ = true;
      return *this;
    }
    const int64_t longitud = n[0] | (n[1] << 8);
    if (!Hay(longitud + 1)) return *this;
    // Most texts are names and paths: read on the stack, the longest on the heap.
    char corto[512];
    std::string largo;
    char* texto = corto;
    if (longitud + 1 > static_cast<int64_t>(sizeof corto)) {
      largo.assign(static_cast<size_t>(longitud) + 1, '\0');
      texto = largo.data();
    } else {
      std::memset(corto, 0, static_cast<size_t>(longitud) + 1);  // a short read leaves zeros
    }
    if (!f_.Lee_Bloque(texto, longitud + 1)) fallo_ = true;
    texto[longitud] = 0;
    s = texto;
    return *this;
  }
  bool Fallo() const { return fallo_ || f_.Hay_Error(); }

 private:
  TFicheroJVQ& f_;
  bool fallo_ = false;
};

bool Guarda_Record(TMapa& mapa, TFicheroJVQ& f);
bool Lee_Record(TMapa& mapa, TFicheroJVQ& f, DString& error, int profundidad);

int Tipo_Coordenadas(const TMapa& mapa) {
  const TPuntoUnion* p0 = mapa.Puntos.Puntero(0);
  return p0 && p0->Coordenada.tipo == TCoordenada::kUTM ? COORDS_UTM : COORDS_GEOGRAFICAS;
}

bool Guarda_Record(TMapa& mapa, TFicheroJVQ& f) {
  const int tipo = Tipo_Coordenadas(mapa);
  DString proyeccion;
  mapa.Proyeccion.Retorna_Texto(proyeccion);
  f << kVersionBinario << mapa.Ancho << mapa.Alto << mapa.Nombre_Datum() << proyeccion << static_cast<int32_t>(tipo)
    << static_cast<bool>(mapa.Marca_Fuente_Vectorial);
  const int n = mapa.Poligono_Coords.Num_Puntos();
  f << static_cast<int32_t>(n > 0 ? 1 : 0);
  if (n > 0) {
    f << static_cast<int32_t>(mapa.Poligono_Coords.Tipo_Polilinea) << static_cast<int32_t>(n);
    for (int i = 0; i < n; ++i) mapa.Poligono_Coords.Puntos[i].Guarda(f, tipo != COORDS_UTM);
  }
  mapa.Actualiza_Flags();
  f << mapa.Bits_Pixel << mapa.Nombre_Imagen << mapa.Nombre_Vectorial << static_cast<bool>(mapa.Remoto)
    << mapa.Tipo_Bits;
  const int capas = mapa.Capas ? mapa.Capas->Mapas.Numero() : 0;
  f << static_cast<int32_t>(capas);
  for (int i = 0; i < capas; ++i) {
    TMapa* capa = mapa.Capas->Mapas.Puntero(i);
    if (!capa || !Guarda_Record(*capa, f)) return false;
  }
  f << static_cast<int32_t>(mapa.Puntos.Numero());
  for (int i = 0; i < mapa.Puntos.Numero(); ++i) mapa.Puntos.Punto(i).Guarda_Binario(f, tipo);
  return true;
}

bool Lee_Record(TMapa& mapa, TFicheroJVQ& f, DString& error, int profundidad) {
  TLectorRegistro l(f);
  int32_t version = 0;
  l >> version;
  if (l.Fallo() || version < kVersionBinario) return false;
  if (version > kVersionBinario) {
    error = "Version Error";
    return false;
  }
  f.Pon_Version(version);
  DString datum, proyeccion;
  l >> mapa.Ancho >> mapa.Alto >> datum;
  if (l.Fallo()) return false;
  const int d = Lista_Datums.Busca_Datum(datum);
  if (d < 0) {
    error = Texto_Datum_No_Encontrado(datum);
    return false;
  }
  mapa.Datum_Mapa = d;
  l >> proyeccion;
  if (l.Fallo() || !mapa.Proyeccion.Lee_Texto(proyeccion, error)) return false;
  int32_t tipo = 0, poligono = 0;
  bool marca = false;
  l >> tipo >> marca >> poligono;
  if (l.Fallo()) return false;
  mapa.Marca_Fuente_Vectorial = marca;
  mapa.Poligono_Coords.Puntos.Vacia();
  if (poligono == 1) {
    int32_t estilo = 0, n = 0;
    l >> estilo >> n;
    const int64_t bytes = tipo != COORDS_UTM ? kBytesPoligonoGeo : kBytesPoligonoUTM;
    if (l.Fallo() || n < 0 || !l.Hay(int64_t(n) * bytes)) return false;
    // Slots for the n points the record holds (checked against its bytes
    // above), rather than the growth step's thousand.
    mapa.Poligono_Coords.Puntos.Prepara(n, false);
    for (int32_t i = 0; i < n; ++i) {
      TPuntoCoord p;
      p.Lee(f, tipo != COORDS_UTM);
      mapa.Poligono_Coords.Anyade_Punto(p);
    }
    mapa.Poligono_Coords.Quita_Cache();
    mapa.Poligono_Coords.Calcula_Rectangulo();
    mapa.Poligono_Coords.Tipo_Polilinea = 6;
  } else if (poligono > 1 || poligono < 0) {
    error = "Error in Lee_IMP_Binario zona_util";
    return false;
  }
  bool remoto = false;
  int32_t capas = 0;
  l >> mapa.Bits_Pixel >> mapa.Nombre_Imagen >> mapa.Nombre_Vectorial >> remoto >> mapa.Tipo_Bits >> capas;
  if (l.Fallo()) return false;
  mapa.Remoto = remoto;
  if (capas > 0) {
    // Every layer record needs at least its fixed fields and empty texts.
    if (profundidad >= kProfundidadMaximaMapas || !l.Hay(int64_t(capas) * kBytesMinimosRegistro)) return false;
    if (!mapa.Capas) mapa.Capas = new TCapasHipermapa;
    mapa.Capas->Mapas.Vacia();
    for (int32_t i = 0; i < capas; ++i) {
      auto* capa = new TMapa(&mapa);
      if (!Lee_Record(*capa, f, error, profundidad + 1)) {
        delete capa;
        return false;
      }
      mapa.Capas->Mapas.Anyade(capa);
    }
  }
  uint32_t puntos = 0;
  l >> puntos;
  if (l.Fallo() || puntos > kMaximoPuntosBinario) return false;
  if (!l.Hay(int64_t(puntos) * (tipo != COORDS_UTM ? kBytesPuntoGeo : kBytesPuntoUTM))) return false;
  for (uint32_t i = 0; i < puntos; ++i)
    if (!mapa.Puntos.Punto(static_cast<int>(i)).Lee_Binario(f, tipo)) return false;
  return true;
}

}  // namespace

void TPuntoUnion::Guarda_Binario(TFicheroJVQ& f, int tipo) const {
  f << Pixel.x << Pixel.y;
  if (tipo != COORDS_UTM) {
    TCoordenada c = Coordenada;
    if (c.tipo != TCoordenada::kGeografica) c.Cambia_Tipo(TCoordenada::kGeografica, true, -1);
    f << c.x << c.y;
  } else {
    f << Coordenada.x << Coordenada.y << static_cast<int32_t>(Coordenada.zona.numero);
  }
}

bool TPuntoUnion::Lee_Binario(TFicheroJVQ& f, int tipo) {
  double px = 0, py = 0, a = 0, b = 0;
  f >> px >> py >> a >> b;
  int32_t zona = 0;
  if (tipo == COORDS_UTM) f >> zona;
  if (f.Hay_Error()) return false;
  Pixel = vector2D(px, py);
  Coordenada = TCoordenada();
  Coordenada.x = a;
  Coordenada.y = b;
  if (tipo == COORDS_UTM) {
    Coordenada.tipo = TCoordenada::kUTM;
    Coordenada.zona = TZonaUTM(zona, b > 0 ? 'T' : 'C');
  } else {
    Coordenada.tipo = TCoordenada::kGeografica;
  }
  return true;
}

bool Guarda_IMP_Binario(TMapa& mapa, TFicheroJVQ& fichero) { return Guarda_Record(mapa, fichero); }

bool Lee_IMP_Binario(TMapa& mapa, TFicheroJVQ& fichero, DString& error) { return Lee_Record(mapa, fichero, error, 0); }
