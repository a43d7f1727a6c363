/*
 * Turns the text rows of "layers_mp.dat" into the table that gives a map's layers their names and
 * looks. Lee_Tabla_Capas fills one table for the whole process under a lock, building each row
 * with TCapaMP::Lee_Linea. Tabla_Capas then hands it out without the lock, so readers must come
 * after a successful read; from then on the rows do not change.
 */
#include "plugins/mp/TCapaMP.h"

#include <mutex>

#include "base/ficheros/TFicheroJVQ.h"

namespace {

// Optional fields count only when present and not empty.
bool Hay_Campo(const VectorI<DString>& campos, int i) { return campos.Existe(i) && !campos[i].Es_Vacia(); }

// Wraps into 0 to 255, also for negative values: 300 gives 44 and -1 gives 255.
int32_t Componente(const DString& texto) {
  int32_t v = texto.A_Entero() % 256;
  return v < 0 ? v + 256 : v;
}

}  // namespace

TCapaMP::TCapaMP() { LurmaPlugIn_Inicia_Objeto(&registro); }

// Red goes to the low byte: "255|128|0" gives 255 + 128 * 256 + 0 = 33023, that is 0x0080FF.
int32_t Lee_Color_MP(const DString& texto) {
  if (texto.Caracter(0) == '0' && texto.Caracter(1) == 'x') return texto.A_Entero();
  VectorI<DString> partes(4, 4, true);
  if (texto.Separa("|", partes, -1, true) < 3) return 0x00FF00;
  return Componente(partes[0]) + Componente(partes[1]) * 256 + Componente(partes[2]) * 65536;
}

bool TCapaMP::Lee_Linea(const DString& linea) {
  VectorI<DString> campos(10, 10, true);
  if (linea.Separa(",", campos, -1, true) < 3) return false;
  for (int i = 0; i < campos.Numero(); ++i) campos[i].Quita_Blancos();

  // The first two characters are dropped unchecked as the "0x" prefix: "0x4e00" is read as 4e00,
  // 19968.
  tipo = DString(campos[0].Cadena() + (campos[0].Longitud() >= 2 ? 2 : campos[0].Longitud())).Hex_a_Entero();
  DString texto_clase(campos[1]);
  texto_clase.Minusculas();
  clase = texto_clase.Compara("poi") == 0       ? MP_PUNTO
          : texto_clase.Compara("polygon") == 0 ? MP_POLIGONO
                                                : MP_POLILINEA;
  nombre = campos[2];
  if (Hay_Campo(campos, 3)) descripcion = campos[3];
  registro.color1 = Hay_Campo(campos, 4) ? Lee_Color_MP(campos[4]) : 0x000000;
  registro.color2 = Hay_Campo(campos, 5) ? Lee_Color_MP(campos[5]) : 0xFFFFFF;
  // Without this field the width keeps the initial value set by the constructor.
  if (Hay_Campo(campos, 6)) registro.ancho = static_cast<float>(campos[6].A_Entero());
  registro.extra1 = Hay_Campo(campos, 7) ? campos[7].A_Entero() : 0;
  registro.extra2 = Hay_Campo(campos, 8) ? campos[8].A_Entero() : 0;
  return true;
}

// The texts are pointers into this row, so the record is usable only while the row lives and keeps
// its texts.
void TCapaMP::Copia_Registro(TObjetoVectorialPlugIn& destino) const {
  destino = registro;
  destino.nombre = nombre.Cadena();
  destino.descripcion = descripcion.Es_Vacia() ? nullptr : descripcion.Cadena();
}

int TTablaCapas::Lee(TFicheroJVQ& fichero) {
  int n = 0;
  DString linea;
  for (;;) {
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia()) break;
    TCapaMP* fila = new TCapaMP;
    if (fila->Lee_Linea(linea)) {
      filas_.Anyade(fila);
      ++n;
    } else {
      delete fila;
    }
  }
  return n;
}

// With duplicate rows the first in the file wins.
const TCapaMP* TTablaCapas::Busca(int32_t clase, int32_t tipo) const {
  for (int i = 0; i < filas_.Numero(); ++i) {
    const TCapaMP* fila = filas_.Puntero(i);
    if (fila && fila->clase == clase && fila->tipo == tipo) return fila;
  }
  return nullptr;
}

namespace {

TTablaCapas& Tabla_Proceso() {
  static TTablaCapas tabla;
  return tabla;
}

// Whether the table was read, under its lock: a failed read (no file)
// leaves it unread, so that a later call reads again. Not a once flag: a
// failure would have to leave it by an exception, which some thread
// libraries do not survive (the next call waits for ever).
struct TEstadoTabla {
  std::mutex cerrojo;
  bool leida = false;
};

TEstadoTabla& Estado_Tabla() {
  static TEstadoTabla estado;
  return estado;
}

}  // namespace

const TTablaCapas& Tabla_Capas() { return Tabla_Proceso(); }

bool Lee_Tabla_Capas(const DString& carpeta, DString& error) {
  TEstadoTabla& estado = Estado_Tabla();
  std::lock_guard<std::mutex> cerrojo(estado.cerrojo);
  if (estado.leida) return true;
  DString ruta(carpeta);
  if (!ruta.Es_Vacia() && ruta.Ultimo() != '\\') ruta += "\\";
  ruta += "layers_mp.dat";
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    error = "File layers_mp.dat not found!";
    return false;
  }
  TTablaCapas& tabla = Tabla_Proceso();
  // An earlier read broken off by an exception may have left rows behind while `leida` stayed
  // false.
  tabla.Vacia();
  tabla.Lee(fichero);
  // From here on the folder argument is ignored: the first folder read successfully serves the
  // whole process.
  estado.leida = true;
  return true;
}
