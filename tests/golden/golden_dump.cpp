// golden_dump KIND FILE: what the program reads from one file, as plain
// text on standard output, for the golden-file regression folder
// (tests/golden/README.md describes the text form and the kinds).
//
// Kinds: nmea (a receiver log of NMEA sentences, read by the NMEA
// protocol's live reader from the in-memory simulated port), sirf (a SiRF
// binary log, framed and read as the SiRF protocol's live reader does),
// garmin (a Garmin PVT stream, framed and read as the Garmin link and its
// PVT reader do), track, waypoints, route (read by their element's reader,
// chosen by the file's extension), saved (a track read, saved under the
// same extension and read back), exchange (a GPX or KML file read whole
// into the elements it holds, as the document opens it) and calibration (a
// map calibration file read as a map).
//
// The run is the same on every machine: settings in memory, fresh program
// and documents folders, the source tree's datum table, and a clock that
// stands at 2024-01-01 00:00:00 UTC (the date that places a receiver's week
// and dates a sentence without a date). Numbers have fixed decimals, few
// enough that compilers and optimisation levels print the same text.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "base/red/TRscombase.h"
#include "elements/Catalogo_Campos.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TPuntoUTM.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TEstadoSatelites.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/garmin/TEnlaceGarmin.h"
#include "gps/protocols/garmin/TProtocoloGarmin.h"
#include "gps/protocols/garmin/TRegistrosGarmin.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "gps/protocols/sirf/TProtocolo_Sirf.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/files/secret_store.h"
#include "platform/system/clock.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kGrados = 180 / 3.14159265358979323846;

std::string Lee_Bytes(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A text of the program with the input's folder taken out, so that no
// machine's path reaches the output.
std::string Sin_Carpeta(std::string texto, const std::string& carpeta) {
  for (const std::string& forma : {carpeta, plat::system_path(carpeta)}) {
    const std::string prefijo = forma + (forma == carpeta ? "/" : "\\");
    for (size_t p; (p = texto.find(prefijo)) != std::string::npos;) texto.erase(p, prefijo.size());
  }
  for (char& c : texto)
    if (c == '\r' || c == '\n') c = ' ';
  return texto;
}

void Imprime_Hora(const TTempsUTC& h) {
  std::printf("%04d-%02d-%02d %02d:%02d:%06.3f", h.anyo, h.mes, h.dia, h.hora, h.minuto, h.segundos);
}

// sky N SYS-PRN:EL/AZ/SIGNAL[*] ...: the satellites of the fix as the
// satellite display reads them (constellation number, PRN, elevation and
// azimuth in degrees, signal in percent, * when used), printed after a
// fix whenever they changed.
void Imprime_Cielo(const TDatosGPSActual& f, std::string& anterior) {
  if (f.Sentencias_Satelites.Es_Vacia()) return;
  TEstadoSatelites e;
  e.Actualiza(f.Sentencias_Satelites + f.Sentencia_Estado_Satelites, f.Posicion_Valida != 0, true, 0);
  std::string linea = "sky " + std::to_string(e.Satelites.Numero());
  for (int i = 0; i < e.Satelites.Numero(); ++i) {
    const TInfoSatelite& t = e.Satelites[i];
    char uno[80];
    std::snprintf(uno, sizeof uno, " %d-%d:%.1f/%.1f/%.1f%s", t.Sistema, t.PRN, t.Elevacion, t.Azimut, t.Senyal,
                  t.Usado ? "*" : "");
    linea += uno;
  }
  if (linea == anterior) return;
  anterior = linea;
  std::printf("%s\n", linea.c_str());
}

// fix DATE TIME|no-time valid LAT LON [alt A] [speed V] [course C] [sats N] [hdop H]
// (or "invalid" for the position): what the fix knows, fields it does not
// know left out; then its satellites when they changed.
void Imprime_Fix(const TDatosGPSActual& f, std::string& cielo) {
  std::printf("fix ");
  if (f.Tiempo_Valido)
    Imprime_Hora(f.Tiempo);
  else
    std::printf("no-time");
  if (f.Posicion_Valida) {
    std::printf(" valid %.7f %.7f", f.Posicion.y, f.Posicion.x);
    if (f.Posicion.altitud > -9999) std::printf(" alt %.2f", f.Posicion.altitud);
  } else {
    std::printf(" invalid");
  }
  if (f.Velocidad >= 0) std::printf(" speed %.3f", f.Velocidad);
  if (f.Rumbo >= 0) std::printf(" course %.2f", f.Rumbo * kGrados);
  if (f.Satelites >= 0) std::printf(" sats %d", f.Satelites);
  if (f.HDOP > 0) std::printf(" hdop %.2f", f.HDOP);
  std::printf("\n");
  Imprime_Cielo(f, cielo);
}

// The log through the simulated port, taken by the NMEA reader's
// Pregunta_Datos_Actual call after call, as the real-time reader takes a
// receiver's fixes. NUL bytes are dropped before, as the port's read does.
int Dump_NMEA(const std::string& ruta) {
  std::string bytes = Lee_Bytes(ruta);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  Pon_Datos_Simulados(DString(bytes.c_str()));
  TPuertoCom puerto;
  TErrorPr error;
  if (!puerto.Abre(4800, TRscombase::Puerto_Simulado, 0, error, TConfigPuerto())) {
    std::printf("error %s\n", error.mensaje.Cadena());
    return 0;
  }
  TProtocoloNMEA nmea;
  VectorP<TDatosGPSActual> fixes;
  std::string cielo;
  for (;;) {
    TErrorPr fallo;
    if (nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, false, fallo, nullptr)) {
      Imprime_Fix(fixes.Ultimo(), cielo);
      continue;
    }
    const bool resto = puerto.Bytes_Esperando() > 0 || std::strchr(puerto.Recibido_Sin_Tomar(), '\n');
    if (!resto) break;
    std::printf("error %s\n", fallo.mensaje.Cadena());
  }
  puerto.Cierra();
  Pon_Datos_Simulados(DString());
  return 0;
}

// The log's frames one by one, as the SiRF reader's Pregunta_Datos_Actual
// takes them off a port: a navigation message gives a fix, a tracker
// message fills the satellites. Leading lines starting with '#' (a
// capture's header) are skipped.
int Dump_Sirf(const std::string& ruta) {
  const std::string todo = Lee_Bytes(ruta);
  size_t i = 0;
  while (i < todo.size() && todo[i] == '#') {
    const size_t fin = todo.find('\n', i);
    i = fin == std::string::npos ? todo.size() : fin + 1;
  }
  const std::string bytes = todo.substr(i);
  TFuenteSirfMemoria fuente(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  TDatosGPSActual fix;
  std::string cielo;
  while (!fuente.Agotada()) {
    TMensajeSirf m;
    TErrorPr error(TErrorPr::kComunicacion, "", "");
    if (!Recibe_Mensaje_Sirf(fuente, m, error)) {
      if (!fuente.Agotada()) std::printf("error %s\n", error.mensaje.Cadena());
      continue;
    }
    if (Lee_Navegacion_Sirf(m, fix))
      Imprime_Fix(fix, cielo);
    else
      Lee_Satelites_Sirf(m, fix);
  }
  return 0;
}

// A receiver's PVT stream in Garmin frames, framed as the link's receive
// does (a frame starts at a DLE that does not end one and is complete when
// Faltan_Bytes_Garmin says so), a position record (D800) or a satellite
// record read into the fix as the Garmin reader's PVT stream does; each
// such record hands the fix over. A frame that is not right is reported
// and the search goes on after its first byte.
int Dump_Garmin(const std::string& ruta) {
  constexpr char kDLE = 0x10, kETX = 0x03;
  const std::string bytes = Lee_Bytes(ruta);
  TDatosGPSActual fix;
  std::string cielo;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t dle = bytes.find(kDLE, i);
    if (dle == std::string::npos || dle + 3 > bytes.size()) break;
    if (bytes[dle + 1] == kETX) {
      i = dle + 2;
      continue;
    }
    try {
      std::string trama = bytes.substr(dle, 3);
      size_t j = dle + 3;
      int32_t falta;
      while ((falta = Faltan_Bytes_Garmin(trama)) > 0 && j < bytes.size()) {
        const size_t k = std::min(static_cast<size_t>(falta), bytes.size() - j);
        trama.append(bytes, j, k);
        j += k;
      }
      if (falta > 0) break;  // cut by the end of the log
      const TPaqueteRx p = Decodifica_Trama_Garmin(trama);
      i = j;
      if (p.Id == kPidPVT) {
        Lee_PVT(800, p.Datos, fix);
        Imprime_Fix(fix, cielo);
      } else if (p.Id == kPidSatelites) {
        Lee_Satelites(p.Datos, fix);
        Imprime_Fix(fix, cielo);
      }
    } catch (const TErrorPr& e) {
      std::printf("error %s\n", e.mensaje.Cadena());
      i = dle + 1;
    }
  }
  return 0;
}

// point N DATE TIME LAT LON gps ALT [pressure P] [break]: ALT is the GPS
// altitude (below -9000: none), P the pressure altitude when there is one;
// "break" starts a new segment (the point carries segment data or is not
// joined to the one before). A point without a time has 0000-00-00.
void Imprime_Punto(const TVolGPS& t, int i) {
  const TPuntVol& p = t.Puntos[i];
  std::printf("point %d ", i);
  Imprime_Hora(p.Hora);
  std::printf(" %.7f %.7f gps %.2f", p.Posicion.y, p.Posicion.x, p.Altitud_GPS);
  if (p.Altitud_Presion > -1000) std::printf(" pressure %.2f", p.Altitud_Presion);
  if (t.Empieza_Trazo(i)) std::printf(" break");
  std::printf("\n");
}

// wpt N NAME|LAT LON ALT|SYMBOL|COMMENT (a route's points: rtept)
void Imprime_Balizas(const TBalizasBase& lista, const char* clave) {
  std::printf("%ss %d\n", clave, lista.Numero());
  for (int i = 0; i < lista.Numero(); ++i) {
    const TBaliza& b = *lista.Baliza(i);
    std::printf("%s %d %s|", clave, i, b.Nombre_Baliza.Cadena());
    if (b.Posicion_Baliza.x == 200)
      std::printf("no position");
    else
      std::printf("%.7f %.7f %.2f", b.Posicion_Baliza.y, b.Posicion_Baliza.x, b.Posicion_Baliza.altitud);
    std::printf("|%s|%s\n", b.Nombre_Simbolo.Cadena(), b.Comentario.Cadena());
  }
}

void Imprime_Track(TVolGPS& t, const std::string& carpeta) {
  std::printf("description %s\n", Sin_Carpeta(t.Descripcion.Cadena(), carpeta).c_str());
  std::printf("points %d\n", t.Num_Puntos());
  for (int i = 0; i < t.Num_Puntos(); ++i) Imprime_Punto(t, i);
  if (auto* tarea = dynamic_cast<TRuta*>(t.Tarea)) {
    std::printf("task %s|%s\n", tarea->Numero_Tarea.Cadena(), tarea->Ruta.Cadena());
    Imprime_Balizas(*tarea, "taskpt");
  }
}

int Dump_Track(const DString& ruta, const std::string& carpeta) {
  TVolGPS t;
  DString error;
  if (t.Lee_Opciones(ruta, error, nullptr, 0, nullptr) != 1) {
    std::printf("error %s\n", Sin_Carpeta(error.Cadena(), carpeta).c_str());
    return 0;
  }
  Imprime_Track(t, carpeta);
  return 0;
}

// A track file read by its extension, saved under the same name in a
// scratch folder by the writer of that extension (TVolGPS::Guarda_Como) and
// read back: "saved NAME" and the track as read again, or the error of the
// first step that failed.
int Dump_Guardado(const DString& ruta, const std::string& carpeta, const std::string& borrador,
                  const std::string& nombre) {
  TVolGPS t;
  DString error;
  if (t.Lee_Opciones(ruta, error, nullptr, 0, nullptr) != 1) {
    std::printf("error %s\n", Sin_Carpeta(error.Cadena(), carpeta).c_str());
    return 0;
  }
  const DString copia(plat::system_path(borrador + "/" + nombre).c_str());
  if (t.Guarda_Como(copia, error, nullptr) != 1) {
    // The read-only formats fail without a message.
    const std::string texto = Sin_Carpeta(error.Cadena(), borrador);
    std::printf("error saving%s%s\n", texto.empty() ? "" : " ", texto.c_str());
    return 0;
  }
  std::printf("saved %s\n", nombre.c_str());
  return Dump_Track(copia, borrador);
}

// A GPX or KML file as the document opens it whole: every element it
// gives, in order (track, route, waypoint list), each as its own kind prints it.
int Dump_Intercambio(const DString& ruta, const std::string& carpeta) {
  Instala_GPX_Tracks();
  TParamLecturaXML opciones;
  VectorP<TElementoGPS> leidos(10, 10, true);
  DString error;
  const int n = Lee_GPX_KML(opciones, ruta, leidos, error);
  if (!error.Es_Vacia()) std::printf("error %s\n", Sin_Carpeta(error.Cadena(), carpeta).c_str());
  std::printf("elements %d\n", n > 0 ? leidos.Numero() : 0);
  for (int i = 0; n > 0 && i < leidos.Numero(); ++i) {
    TElementoGPS* e = leidos.Puntero(i);
    if (auto* t = dynamic_cast<TVolGPS*>(e)) {
      std::printf("track %d\n", i);
      Imprime_Track(*t, carpeta);
    } else if (auto* r = dynamic_cast<TRuta*>(e)) {
      std::printf("route %d %s\n", i, Sin_Carpeta(r->Ruta.Cadena(), carpeta).c_str());
      Imprime_Balizas(*r, "rtept");
    } else if (auto* b = dynamic_cast<TBalizas*>(e)) {
      std::printf("waypoints %d\n", i);
      Imprime_Balizas(*b, "wpt");
    } else {
      std::printf("element %d of type %d\n", i, static_cast<int>(e->Tipo));
    }
  }
  return 0;
}

int Dump_Balizas(const DString& ruta, const std::string& carpeta) {
  TBalizas f;
  DString error;
  if (f.Lee(ruta, error, nullptr) != 1) {
    std::printf("error %s\n", Sin_Carpeta(error.Cadena(), carpeta).c_str());
    return 0;
  }
  Imprime_Balizas(f, "wpt");
  return 0;
}

int Dump_Ruta(const DString& ruta, const std::string& carpeta) {
  TRuta r;
  DString error;
  if (r.Lee(ruta, error, nullptr) != 1) {
    std::printf("error %s\n", Sin_Carpeta(error.Cadena(), carpeta).c_str());
    return 0;
  }
  std::printf("route %d\n", r.Numero_Ruta);
  Imprime_Balizas(r, "rtept");
  return 0;
}

// image NAME WIDTH HEIGHT, the projection's type, zone and plane unit, datum, the pixel-to-plane transform
// in GDAL's geotransform order (plane degrees with 10 decimals, metres with
// 4), then the corners and the centre in degrees.
int Dump_Calibracion(const DString& ruta, const std::string& carpeta) {
  TMapa mapa;
  DString error;
  if (!mapa.Lee(ruta, error, nullptr)) {
    std::printf("error %s\n", Sin_Carpeta(error.Cadena(), carpeta).c_str());
    return 0;
  }
  std::printf("image %s %d %d\n", Sin_Carpeta(mapa.Nombre_Imagen.Cadena(), carpeta).c_str(), mapa.Ancho, mapa.Alto);
  // The projection by its type and zone (its name is a language text).
  TZonaUTM zona;
  mapa.Proyeccion.Retorna_Zona(zona);
  std::printf("projection type %d zone %d%c %s\n", mapa.Proyeccion.Retorna_Tipo(), zona.numero,
              zona.letra ? zona.letra : '-', mapa.Proyeccion.Es_Metros() ? "metres" : "degrees");
  std::printf("datum %s\n", mapa.Nombre_Datum().Cadena());
  vector2D o, x, y;
  if (mapa.Pixel_a_Plano(vector2D(0, 0), o) && mapa.Pixel_a_Plano(vector2D(1, 0), x) &&
      mapa.Pixel_a_Plano(vector2D(0, 1), y)) {
    const int d = mapa.Proyeccion.Es_Metros() ? 4 : 10;
    std::printf("transform %.*f %.*f %.*f %.*f %.*f %.*f\n", d, o.x, d, x.x - o.x, d, y.x - o.x, d, o.y, d,
                x.y - o.y, d, y.y - o.y);
  } else {
    std::printf("transform none\n");
  }
  const double w = mapa.Ancho, h = mapa.Alto;
  const struct {
    const char* nombre;
    double px, py;
  } puntos[] = {{"corner", 0, 0}, {"corner", w, 0}, {"corner", w, h}, {"corner", 0, h}, {"centre", w / 2, h / 2}};
  for (const auto& p : puntos) {
    TPuntoCoord c;
    if (mapa.Pixel_a_Coord(vector2D(p.px, p.py), c))
      std::printf("%s %.1f %.1f %.9f %.9f\n", p.nombre, p.px, p.py, c.y, c.x);
    else
      std::printf("%s %.1f %.1f none\n", p.nombre, p.px, p.py);
  }
  return 0;
}

// A fresh folder, removed at the end.
class Carpeta {
 public:
  Carpeta() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "lurma-golden-XXXXXX").string();
    if (char* p = mkdtemp(plantilla.data())) ruta_ = p;
  }
  ~Carpeta() {
    std::error_code ec;
    if (!ruta_.empty()) std::filesystem::remove_all(ruta_, ec);
  }
  const std::string& ruta() const { return ruta_; }

 private:
  std::string ruta_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: golden_dump nmea|sirf|garmin|track|saved|exchange|waypoints|route|calibration FILE\n");
    return 2;
  }
  const std::string tipo = argv[1];
  const std::string fichero = std::filesystem::absolute(argv[2]).lexically_normal().string();
  if (!std::filesystem::is_regular_file(fichero)) {
    std::fprintf(stderr, "golden_dump: no file %s\n", fichero.c_str());
    return 2;
  }
  const std::string carpeta = std::filesystem::path(fichero).parent_path().string();

  plat::FakeClock reloj(plat::CivilTime{2024, 1, 1, 0, 0, 0, 0});
  plat::ScopedClock activo(reloj);
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry registro_activo(registro);
  plat::MemorySecretStore secretos;
  plat::ScopedSecrets secretos_activos(secretos);
  Carpeta programa, documentos;
  plat::set_program_folder(programa.ruta());
  plat::set_documents_folder(documentos.ruta());
  TConfig config;
  Instala_Catalogo_Campos();
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) {
    std::fprintf(stderr, "golden_dump: %s\n", error.Cadena());
    return 2;
  }
  if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
  Pon_Indice_Datum_Configurado(0);

  const DString ruta(plat::system_path(fichero).c_str());
  int r = 2;
  if (tipo == "nmea") r = Dump_NMEA(fichero);
  else if (tipo == "sirf") r = Dump_Sirf(fichero);
  else if (tipo == "garmin") r = Dump_Garmin(fichero);
  else if (tipo == "track") r = Dump_Track(ruta, carpeta);
  else if (tipo == "saved") r = Dump_Guardado(ruta, carpeta, documentos.ruta(), std::filesystem::path(fichero).filename().string());
  else if (tipo == "exchange") r = Dump_Intercambio(ruta, carpeta);
  else if (tipo == "waypoints") r = Dump_Balizas(ruta, carpeta);
  else if (tipo == "route") r = Dump_Ruta(ruta, carpeta);
  else if (tipo == "calibration") r = Dump_Calibracion(ruta, carpeta);
  else std::fprintf(stderr, "golden_dump: unknown kind %s\n", tipo.c_str());
  std::fflush(stdout);
  Catalogo_Campos_Global.store(nullptr);
  return r;
}
