#include "plugins/mp/Lee_Mapa_MP.h"

#include <charconv>
#include <cstring>

#include "base/core/Vector.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "plugins/mp/TCapaMP.h"
#include "plugins/mp/TCapaX.h"

namespace {

// Logical lines keep up to this many characters.
constexpr int32_t kMaximoLinea = 10000000;

const char kMarcaElevacion[] = "~[0x1f]";

bool Es_Blanco(char c) { return c == ' ' || c == '\t'; }

// "[END" in any case starts the closing line ("[END]", "[END-IMG ID]").
bool Cierra_Bloque(const DString& linea) {
  const char* c = linea.Cadena();
  return c[0] == '[' && (c[1] == 'E' || c[1] == 'e') && (c[2] == 'N' || c[2] == 'n') && (c[3] == 'D' || c[3] == 'd');
}

// The object kind of a block header; -1 for blocks without objects.
int32_t Clase_De_Cabecera(const DString& cabecera) {
  const char* c = cabecera.Cadena();
  if (!std::strcmp(c, "[POLYGON]") || !std::strcmp(c, "[RGN80]")) return MP_POLIGONO;
  if (!std::strcmp(c, "[POLYLINE]") || !std::strcmp(c, "[RGN40]")) return MP_POLILINEA;
  if (!std::strcmp(c, "[POI]") || !std::strcmp(c, "[RGN10]")) return MP_PUNTO;
  return -1;
}

// The level of a coordinate key, or -1 for any other key.
int32_t Nivel_De_Clave(const DString& clave) {
  const char* c = clave.Cadena();
  if (!std::strncmp(c, "Data", 4) && c[4] >= '0' && c[4] <= '3' && c[5] == 0) return c[4] - '0';
  if (!std::strcmp(c, "Origin0")) return 0;
  return -1;
}

// Types whose objects carry an elevation in their label.
bool Tipo_Con_Elevacion(uint32_t tipo) {
  uint32_t t = tipo >= 256 ? tipo / 256 : tipo;
  return t == 0x64 || t == 0x65 || t == 0x66;
}

// The parts of a coordinate list: texts between commas, a run of commas
// counting as one separator.
struct TPartes {
  const char* p;
  const char* fin;
  bool Siguiente(const char*& inicio, const char*& final) {
    while (p < fin && *p == ',') ++p;
    if (p >= fin) return false;
    inicio = p;
    while (p < fin && *p != ',') ++p;
    final = p;
    return true;
  }
};

class TLectorMP {
 public:
  TLectorMP(TFicheroJVQ& fichero, const TTablaCapas& tabla, TFuncionesMapaVectorial& host,
            TMonitorProcessPlugIn* progreso)
      : fichero_(fichero), host_(host), progreso_(progreso), capas_(tabla), lineas_(100, 100, true) {}

  bool Lee(DString& error);

 private:
  void Lee_Linea(DString& linea) { fichero_.get_linea_texto(linea, kMaximoLinea); }
  DString& Linea_Bloque(int i) {
    if (!lineas_.Existe(i)) return lineas_.Inserta_Nuevo();
    return lineas_[i];
  }
  void Procesa_Bloque(int32_t clase, int n);
  void Lee_Tipo(const DString& valor);
  bool Lee_Coordenadas(int32_t clase, int32_t nivel, const DString& valor);

  void Inicia(int64_t total);
  void Avanza();
  bool Cancelado();

  TFicheroJVQ& fichero_;
  TFuncionesMapaVectorial& host_;
  TMonitorProcessPlugIn* progreso_;
  TTablaCapasXMapa capas_;
  Vector<DString> lineas_;  // the current block's content lines, reused
  int64_t anunciado_ = 0;   // progress handed to the monitor so far

  // State of the block being processed.
  int32_t tipo_ = 0;
  DString nombre_tipo_;
  DString etiqueta_;
  TObjetoVectorialPlugIn registro_;
  bool hay_objeto_ = false;
  int32_t nivel_objeto_ = -1;
  int32_t objeto_ = -1;
};

void TLectorMP::Inicia(int64_t total) {
  if (!progreso_ || !progreso_->tabla || !progreso_->tabla->Inicia) return;
  // The monitor counts in 32 bits: files of 2 GiB or more report the largest
  // count, and no step takes the sum past it.
  progreso_->tabla->Inicia(progreso_, total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total));
}

void TLectorMP::Avanza() {
  int64_t posicion = fichero_.Retorna_Posicion();
  if (posicion > INT32_MAX) posicion = INT32_MAX;
  if (posicion < anunciado_) return;
  int32_t paso = static_cast<int32_t>(posicion - anunciado_);
  anunciado_ = posicion;
  if (progreso_ && progreso_->tabla && progreso_->tabla->Avanza) progreso_->tabla->Avanza(progreso_, paso);
}

bool TLectorMP::Cancelado() {
  return progreso_ && progreso_->tabla && progreso_->tabla->Cancelado &&
         progreso_->tabla->Cancelado(progreso_) != 0;
}

bool TLectorMP::Lee(DString& error) {
  Inicia(fichero_.Retorna_Longitud());
  DString actual;
  do {
    Lee_Linea(actual);
  } while (!actual.Es_Vacia() && actual[0] != '[');

  for (;;) {
    if (actual.Es_Vacia()) {
      capas_.Anuncia_Capas(host_);
      return true;
    }
    if (actual[0] != '[') {
      error = "Error: Line with not [";
      return false;
    }
    int n = 0;
    for (;;) {
      DString& linea = Linea_Bloque(n);
      Lee_Linea(linea);
      if (linea.Es_Vacia()) {
        error = "EOF not expected";
        return false;
      }
      if (linea[0] == '[') break;
      ++n;
    }
    if (!Cierra_Bloque(lineas_[n])) {
      error = "[END] expected in block ";
      error += actual;
      return false;
    }
    int32_t clase = Clase_De_Cabecera(actual);
    if (clase >= 0) Procesa_Bloque(clase, n);
    Lee_Linea(actual);
    Avanza();
    if (Cancelado()) {
      error = "Stop";
      return false;
    }
  }
}

void TLectorMP::Lee_Tipo(const DString& valor) {
  if (valor.Compara_N("0x", 2) == 0) {
    // Characters that are not hexadecimal digits count as 0.
    uint32_t tipo = 0;
    for (const char* c = valor.Cadena() + 2; *c; ++c) {
      uint32_t d = *c >= '0' && *c <= '9'   ? static_cast<uint32_t>(*c - '0')
                   : *c >= 'a' && *c <= 'f' ? static_cast<uint32_t>(*c - 'a' + 10)
                   : *c >= 'A' && *c <= 'F' ? static_cast<uint32_t>(*c - 'A' + 10)
                                            : 0u;
      tipo = tipo * 16 + d;
    }
    tipo_ = static_cast<int32_t>(tipo);
    nombre_tipo_ = "";
  } else {
    tipo_ = 0xFFFF;
    nombre_tipo_ = valor;
  }
}

void TLectorMP::Procesa_Bloque(int32_t clase, int n) {
  tipo_ = 0;
  nombre_tipo_ = "";
  etiqueta_ = "";
  hay_objeto_ = false;
  nivel_objeto_ = -1;
  objeto_ = -1;
  LurmaPlugIn_Inicia_Objeto(&registro_);

  // Real maps put the Label (and at times the Type) after the coordinates:
  // the block's first Type and Label hold from its start, a later one from
  // where it stands.
  DString clave, valor;
  bool con_tipo = false, con_etiqueta = false;
  for (int i = 0; i < n && !(con_tipo && con_etiqueta); ++i) {
    if (!lineas_[i].Separa_Clave_Valor(clave, valor)) continue;
    if (!con_tipo && clave.Compara("Type") == 0) {
      Lee_Tipo(valor);
      con_tipo = true;
    } else if (!con_etiqueta && clave.Compara("Label") == 0) {
      etiqueta_ = valor;
      con_etiqueta = true;
    }
  }

  for (int i = 0; i < n; ++i) {
    if (!lineas_[i].Separa_Clave_Valor(clave, valor)) continue;
    if (clave.Compara("Label") == 0) {
      etiqueta_ = valor;
    } else if (clave.Compara("Type") == 0) {
      Lee_Tipo(valor);
    } else {
      int32_t nivel = Nivel_De_Clave(clave);
      if (nivel >= 0 && !Lee_Coordenadas(clase, nivel, valor)) return;
    }
  }
}

bool TLectorMP::Lee_Coordenadas(int32_t clase, int32_t nivel, const DString& valor) {
  const char* texto = valor.Cadena();
  const char* fin = texto + valor.Longitud();
  const char* a;
  const char* b;
  int partes = 0;
  for (TPartes p{texto, fin}; p.Siguiente(a, b);) ++partes;
  // An odd count or a single part ends the block here.
  if (partes < 2 || partes % 2 != 0) return false;

  if (!hay_objeto_ || nivel != nivel_objeto_) {
    registro_.id_capa = capas_.Busca_o_Anyade(clase, tipo_, nivel, nombre_tipo_);
    if (Tipo_Con_Elevacion(static_cast<uint32_t>(tipo_))) {
      int marca = etiqueta_.Busca_Texto(kMarcaElevacion);
      if (marca >= 0) {
        const char* numero = etiqueta_.Cadena() + marca + (sizeof kMarcaElevacion - 1);
        registro_.elevacion = static_cast<float>(Lee_Real_MP(numero, numero + std::strlen(numero)));
        etiqueta_ = etiqueta_.Subcadena(0, marca);
      }
    }
    registro_.nombre = etiqueta_.Cadena();
    registro_.ancho = -1.0f;
    registro_.num_puntos = partes / 2;
    registro_.nivel = nivel;
    registro_.direccion = 0;
    objeto_ = host_.empieza_objeto ? host_.empieza_objeto(&host_, &registro_) : -1;
    hay_objeto_ = true;
    nivel_objeto_ = nivel;
  } else if (host_.nueva_parte && host_.version >= 32) {
    host_.nueva_parte(&host_, objeto_);
  }

  TPartes p{texto, fin};
  for (int par = 0; par < partes / 2; ++par) {
    const char *lat_a = fin, *lat_b = fin, *lon_a = fin, *lon_b = fin;
    p.Siguiente(lat_a, lat_b);
    p.Siguiente(lon_a, lon_b);
    // Each part is trimmed before its "(" is dropped.
    while (lat_a < lat_b && Es_Blanco(*lat_a)) ++lat_a;
    if (lat_a < lat_b && *lat_a == '(') ++lat_a;
    TPuntoVectorialPlugIn punto;
    LurmaPlugIn_Inicia_Punto(&punto, Lee_Real_MP(lon_a, lon_b), Lee_Real_MP(lat_a, lat_b));
    if (host_.anyade_punto) host_.anyade_punto(&host_, objeto_, &punto, par == partes / 2 - 1 ? 1 : 0);
  }
  return true;
}

}  // namespace

double Lee_Real_MP(const char* inicio, const char* fin) {
  while (inicio < fin && Es_Blanco(*inicio)) ++inicio;
  bool negativo = false;
  if (inicio < fin && (*inicio == '+' || *inicio == '-')) negativo = *inicio++ == '-';
  // Only digits or a point start a number (not "inf" or "nan").
  if (inicio >= fin || !((*inicio >= '0' && *inicio <= '9') || *inicio == '.')) return 0.0;
  double valor = 0.0;
  auto r = std::from_chars(inicio, fin, valor, std::chars_format::general);
  if (r.ec != std::errc()) return 0.0;
  return negativo ? -valor : valor;
}

bool Lee_Mapa_MP(TFicheroJVQ& fichero, const TTablaCapas& tabla, TFuncionesMapaVectorial& host,
                 TMonitorProcessPlugIn* progreso, DString& error) {
  TLectorMP lector(fichero, tabla, host, progreso);
  return lector.Lee(error);
}
