// IGC track files: the writer against a golden file, the reader's edge
// cases, the security record, live recording and real recorders' files
// (with gpsbabel as the outside reader when it is installed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/registro_memoria.h"
#include "elements/Campos_Registrados.h"
#include "elements/TFitxCont.h"
#include "platform/carpeta_temporal.h"
#include "platform/disco_prueba.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TFirmaIGC.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

// The key of every signed file of these tests.
constexpr char kClave[] = "00112233445566778899AABBCCDDEEFF0102";

std::string Lee_Fichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Escribe_Fichero(const std::string& ruta, const std::string& datos) {
  std::ofstream f(ruta, std::ios::binary);
  f << datos;
}

std::string Fixture(const char* nombre) {
  return std::string(LURMA_TEST_DATA) + "/../../../shared/fixtures/gpsbabel/" + nombre;
}

bool Hay_Gpsbabel() { return std::system("gpsbabel -V >/dev/null 2>&1") == 0; }

TPuntVol Punto(int h, int m, int s, double lat, double lon, float gps, float presion) {
  TPuntVol p;
  p.Hora = TTempsUTC(TTemps(2025, 7, 23, h, m, s));
  p.Posicion.x = lon;
  p.Posicion.y = lat;
  p.Altitud_GPS = gps;
  p.Altitud_Presion = presion;
  p.Posicion.altitud = gps;
  p.Pon_Letra_Validez('A');
  return p;
}

}  // namespace

class IGCTest : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    config.Tracks_IGC_Security_Key.Asigna(kClave);
  }
  std::string Ruta(const char* nombre) { return carpeta.sistema(nombre); }
  // Writes the track as `nombre` and returns the file's bytes.
  std::string Guarda(TVolGPS& t, const char* nombre, int firma = 1) {
    t.Ruta = Ruta(nombre).c_str();
    DString error;
    EXPECT_TRUE(t.Guarda_Fichero_IGC(error, firma)) << error.Cadena();
    return Lee_Fichero(carpeta.en(nombre));
  }
  // Reads IGC bytes through a file.
  int Lee(TVolGPS& t, const std::string& datos, DString& error, int cabecera = 0) {
    Escribe_Fichero(carpeta.en("lectura.igc"), datos);
    return t.Abre_IGC(Ruta("lectura.igc").c_str(), error, nullptr, cabecera);
  }
  // The track of the golden file: extension columns of three kinds, a
  // segment, a linked file and a task.
  void Track_Dorado(TVolGPS& t) {
    t.Id_Logger = "TST";
    t.Piloto = "Ana Prueba";
    t.Despegue = "Monte";
    t.Tipo_Planeador = "Ala";
    t.Id_Planeador = "EC-123";
    t.Id_Competicion = "7";
    t.Clase_Competicion = "Club";
    t.Pon_Diferencia_Horaria(TDifTemps(-7200));
    t.Color = TColorIG(0x00FF0080u);
    t.Descripcion = "Primera linea\r\nSegunda linea";
    Anyade_Columna(t.Campos_Extra, 10, 4);
    Anyade_Columna(t.Campos_Extra, 3, 3);
    Anyade_Columna(t.Campos_Extra, Registra_Campo("Carga", "Carga", 0), 3);
    for (int i = 0; i < 5; ++i) {
      TPuntVol p = Punto(10, 0, 4 * i, 41.6 + i * 0.001, -0.9 - i * 0.001, 500.0f + i, 480.0f + i);
      p.Velocidad_Vertical = 1.5f - i;
      p.Velocidad = 10.0f + i;
      auto* q = new TPuntVol(p);
      t.Anyade_Punto(q);
    }
    TDatosTramoTrack& d = t.Puntos[2].Crea_Datos_Tramo();
    d.Nombre = "Tramo A";
    d.Color = 0x00FF00;
    d.Ancho = 3;
    t.Puntos[2].Unido = 0;
    t.Puntos[3].Ficheros = new TListaFitxCont(&t);
    t.Puntos[3].Ficheros->Anyade("\\fotos\\a.jpg", "foto", 1);
    auto* r = new TRuta(&t);
    r->Numero_Tarea = "12";
    r->Hora_Declaracion = TTemps(2025, 7, 22, 14, 7, 9);
    r->Ruta = "Tarea";
    TPuntoCoord p;
    p.y = 41.5;
    p.x = -0.5;
    r->Anyade_Punto(p, "TP1");
    p.y = -33.25;
    p.x = 151.125;
    r->Anyade_Punto(p, "TP2");
    t.Tarea = r;
  }
  CarpetaTemporal carpeta;
};

// The new file of an IGC save is made exclusively under a name no one can
// guess: a link planted at the old fixed name "<track>.tmp" is never written
// through, and no temporary file or .BAK stays.
TEST_F(IGCTest, ASaveNeverWritesThroughALinkAtItsTemporaryName) {
  Escribe_Fichero(carpeta.en("victima"), "intacta");
  ASSERT_EQ(symlink(carpeta.en("victima").c_str(), carpeta.en("vuelo.IGC.tmp").c_str()), 0);
  TVolGPS t;
  Track_Dorado(t);
  const std::string escrito = Guarda(t, "vuelo.IGC");
  EXPECT_EQ(escrito.rfind("AXLG", 0), 0u) << escrito.substr(0, 20);
  EXPECT_EQ(Guarda(t, "vuelo.IGC"), escrito);
  EXPECT_EQ(Lee_Fichero(carpeta.en("victima")), "intacta");
  EXPECT_TRUE(Temporales_De(carpeta.ruta(), "vuelo.IGC").empty());
  EXPECT_FALSE(carpeta.existe("vuelo.IGC.BAK"));
}

TEST_F(IGCTest, GoldenFileByteForByteAndBack) {
  TVolGPS t;
  Track_Dorado(t);
  const std::string escrito = Guarda(t, "dorado.igc");
  const std::string dorado = std::string(LURMA_TEST_DATA) + "/tracks/dorado.igc";
  if (const char* destino = std::getenv("LURMA_ESCRIBE_DORADO")) Escribe_Fichero(destino, escrito);
  EXPECT_EQ(escrito, Lee_Fichero(dorado));
  EXPECT_EQ(Lee_Fichero(carpeta.en("dorado.igc.tmp")), "") << "no temporary file stays";

  TVolGPS l;
  DString error;
  ASSERT_TRUE(l.Abre_IGC(Ruta("dorado.igc").c_str(), error, nullptr, 0)) << error.Cadena();
  EXPECT_EQ(l.Estado_Firma(), 1);
  ASSERT_EQ(l.Puntos.Numero(), 5);
  EXPECT_STREQ(l.Piloto.Cadena(), "Ana Prueba");
  EXPECT_STREQ(l.Id_Planeador.Cadena(), "EC-123");
  EXPECT_DOUBLE_EQ(l.Diferencia.segundos, -7200);
  EXPECT_EQ(l.Color.Valor(), 0x00FF0080u);
  EXPECT_STREQ(l.Descripcion.Cadena(), "Primera linea\r\nSegunda linea\r\n");
  ASSERT_EQ(l.Campos_Extra.Numero(), 3);
  EXPECT_EQ(l.Campos_Extra[0].Campo, 10);
  EXPECT_EQ(l.Campos_Extra[1].Campo, 3);
  EXPECT_EQ(l.Campos_Extra[2].Campo, Id_Campo_Registrado("Carga"));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.Puntos[i].Hora, t.Puntos[i].Hora);
    EXPECT_NEAR(l.Puntos[i].Posicion.y, t.Puntos[i].Posicion.y, 1.0 / 60000);
    EXPECT_NEAR(l.Puntos[i].Posicion.x, t.Puntos[i].Posicion.x, 1.0 / 60000);
    EXPECT_FLOAT_EQ(l.Puntos[i].Altitud_GPS, 500.0f + i);
    EXPECT_NEAR(l.Puntos[i].Velocidad_Vertical, 1.5f - i, 0.11);
  }
  ASSERT_NE(l.Puntos[2].Datos_Tramo, nullptr);
  EXPECT_STREQ(l.Puntos[2].Datos_Tramo->Nombre.Cadena(), "Tramo A\r\n");
  EXPECT_EQ(l.Puntos[2].Datos_Tramo->Color, 0x00FF00u);
  EXPECT_EQ(l.Puntos[2].Datos_Tramo->Ancho, 3);
  EXPECT_EQ(l.Puntos[2].Unido, 0);
  ASSERT_NE(l.Puntos[3].Ficheros, nullptr);
  ASSERT_EQ(l.Puntos[3].Ficheros->Numero(), 1);
  auto* tarea = dynamic_cast<TRuta*>(l.Tarea);
  ASSERT_NE(tarea, nullptr);
  EXPECT_STREQ(tarea->Numero_Tarea.Cadena(), "0012");
  EXPECT_STREQ(tarea->Ruta.Cadena(), "Tarea");
  ASSERT_EQ(tarea->Numero(), 2);
  EXPECT_NEAR(tarea->Balizas[1].Posicion_Baliza.y, -33.25, 1.0 / 60000);
  EXPECT_NEAR(tarea->Balizas[1].Posicion_Baliza.x, 151.125, 1.0 / 60000);
}

TEST_F(IGCTest, WriterEdgeCases) {
  TVolGPS t;
  t.Anyade_Punto(new TPuntVol(Punto(10, 0, 0, 41, -1, -412, -15)));    // negative altitudes
  t.Anyade_Punto(new TPuntVol(Punto(22, 0, 0, 41, -1, 100, 90)));      // 12 h later
  TPuntVol otro_dia = Punto(1, 0, 0, 41, -1, 100, 90);
  otro_dia.Hora = TTempsUTC(TTemps(2025, 7, 24, 1, 0, 0));             // 3 h later, another day
  t.Anyade_Punto(new TPuntVol(otro_dia));
  TPuntVol sin_altitud = Punto(2, 0, 0, 41, -1, -9999, -9999);
  sin_altitud.Hora = TTempsUTC(TTemps(2025, 7, 24, 2, 0, 0));
  sin_altitud.Posicion.altitud = 123.7f;
  t.Anyade_Punto(new TPuntVol(sin_altitud));
  TPuntVol dos_dias = Punto(3, 0, 0, 41, -1, 100, 90);
  dos_dias.Hora = TTempsUTC(TTemps(2025, 7, 26, 3, 0, 0));             // two days later
  t.Anyade_Punto(new TPuntVol(dos_dias));
  TPuntVol dia_siguiente_mas_tarde = Punto(4, 0, 0, 41, -1, 100, 90);
  dia_siguiente_mas_tarde.Hora = TTempsUTC(TTemps(2025, 7, 27, 4, 0, 0));  // next day, later in the day
  t.Anyade_Punto(new TPuntVol(dia_siguiente_mas_tarde));
  std::string s = Guarda(t, "bordes.igc", 0);
  EXPECT_NE(s.find("\r\nI00\r\n"), std::string::npos);
  // An extension column counts from the B of its record, after an HFDTE line too.
  Anyade_Columna(t.Campos_Extra, 3, 3);
  const std::string con_columna = Guarda(t, "columna.igc", 0);
  EXPECT_NE(con_columna.find("\r\nHFDTE260725\r\nB030000" "4100000N00100000WA0009000100000\r\n"), std::string::npos)
      << con_columna;
  EXPECT_NE(s.find("B100000" "4100000N00100000WA-0015-0412\r\n"), std::string::npos) << s;
  // The date of the first fix in the header only; past midnight the times roll.
  EXPECT_NE(s.find("\r\nB220000"), std::string::npos);
  EXPECT_NE(s.find("WA0009000100\r\nB010000"), std::string::npos) << s;
  EXPECT_EQ(s.find("HFDTE240725"), std::string::npos) << s;
  EXPECT_NE(s.find("B020000" "4100000N00100000WA0000000123\r\n"), std::string::npos) << s;
  // What rolling cannot date has its own line.
  EXPECT_NE(s.find("\r\nHFDTE260725\r\nB030000"), std::string::npos) << s;
  EXPECT_NE(s.find("\r\nHFDTE270725\r\nB040000"), std::string::npos) << s;
  EXPECT_EQ(s.find("\nG"), std::string::npos) << "no security record asked for";

  TVolGPS l;
  DString error;
  ASSERT_TRUE(l.Lee_IGC_Texto(DString(s.c_str()), error));
  ASSERT_EQ(l.Puntos.Numero(), 6);
  EXPECT_FLOAT_EQ(l.Puntos[0].Altitud_GPS, -412);
  EXPECT_FLOAT_EQ(l.Puntos[0].Altitud_Presion, -15);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l.Puntos[i].Hora, t.Puntos[i].Hora) << i;
}

// A flight across midnight: written with the first fix's date alone and the
// times rolling, read back from that form and from the form with an HFDTE
// line before the first fix of the new day, and dated right by gpsbabel.
TEST_F(IGCTest, AcrossMidnight) {
  TVolGPS t;
  int i = 0;
  for (const TTemps& h : {TTemps(2025, 7, 23, 23, 59, 50), TTemps(2025, 7, 24, 0, 0, 10), TTemps(2025, 7, 24, 0, 40, 0),
                          TTemps(2025, 7, 24, 2, 30, 0)}) {
    TPuntVol p = Punto(0, 0, 0, 41 + 0.001 * i++, -1, 100, 90);
    p.Hora = TTempsUTC(h);
    t.Anyade_Punto(new TPuntVol(p));
  }
  const std::string s = Guarda(t, "medianoche.igc", 0);
  EXPECT_NE(s.find("HFDTE230725"), std::string::npos);
  EXPECT_EQ(s.find("HFDTE240725"), std::string::npos) << s;
  const std::string antigua =
      "AXLGTST\r\nHFDTE230725\r\nB2359504100000N00100000WA0009000100\r\nHFDTE240725\r\n"
      "B0000104100060N00100000WA0009000100\r\nB0040004100120N00100000WA0009000100\r\n"
      "B0230004100180N00100000WA0009000100\r\n";
  for (const std::string* texto : {&s, &antigua}) {
    SCOPED_TRACE(texto == &s ? "rolling times" : "an HFDTE line on the new day");
    TVolGPS l;
    DString error;
    ASSERT_TRUE(l.Lee_IGC_Texto(DString(texto->c_str()), error));
    ASSERT_EQ(l.Puntos.Numero(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(l.Puntos[k].Hora, t.Puntos[k].Hora) << k;
  }
  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel absent: its dating not checked";
  const std::string csv = carpeta.en("medianoche.csv");
  ASSERT_EQ(std::system(("gpsbabel -t -i igc -f '" + carpeta.en("medianoche.igc") + "' -o unicsv -F '" + csv + "'").c_str()), 0);
  std::ifstream f(csv);
  std::string linea;
  std::getline(f, linea);
  std::vector<std::string> fechas;
  // gpsbabel gives the fixes once per altitude kind: the first four.
  while (std::getline(f, linea) && fechas.size() < 4) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    fechas.push_back(linea.substr(linea.find("2025/")));
  }
  const std::vector<std::string> esperadas = {"2025/07/23,23:59:50", "2025/07/24,00:00:10", "2025/07/24,00:40:00",
                                              "2025/07/24,02:30:00"};
  EXPECT_EQ(fechas, esperadas);
}

// Times that step back (within a day by hours, a fix out of order by a
// second), roll past midnight, jump days ahead or back to an earlier day:
// the file written dates every fix as the track has it when read back.
TEST_F(IGCTest, DatesReadBackAsWritten) {
  TVolGPS t;
  DString error;
  const std::string fuente = std::string(LURMA_TEST_DATA) + "/../golden/track/vuelta_atras.gpx";
  ASSERT_TRUE(t.Lee_GPX_KML(DString(plat::system_path(fuente).c_str()), error, nullptr)) << error.Cadena();
  ASSERT_EQ(t.Puntos.Numero(), 11);
  const std::string s = Guarda(t, "vuelta_atras.igc", 0);
  TVolGPS l;
  ASSERT_TRUE(l.Lee_IGC_Texto(DString(s.c_str()), error));
  ASSERT_EQ(l.Puntos.Numero(), 11);
  auto texto = [](const TTemps& h) {
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", h.anyo, h.mes, h.dia, h.hora, h.minuto,
                  static_cast<int>(h.segundos));
    return std::string(b);
  };
  int movidos = 0;
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(texto(l.Puntos[k].Hora), texto(t.Puntos[k].Hora)) << k;
    movidos += l.Puntos[k].Hora == t.Puntos[k].Hora ? 0 : 1;
  }
  EXPECT_EQ(movidos, 0) << s;
  // A reader that rolls to the next day whenever the time of day goes back
  // dates every fix as the track does but those the file cannot date for it:
  // a time of day before the fix before's, other than on the next day.
  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel absent: its dating not checked";
  const std::string csv = carpeta.en("vuelta_atras.csv");
  ASSERT_EQ(std::system(("gpsbabel -t -i igc -f '" + carpeta.en("vuelta_atras.igc") + "' -o unicsv,utc=0 -F '" + csv +
                         "'").c_str()),
            0);
  std::ifstream f(csv);
  std::string linea;
  std::getline(f, linea);
  int comparados = 0;
  for (int k = 0; k < 11 && std::getline(f, linea); ++k) {
    const TTemps& h = t.Puntos[k].Hora;
    if (k > 0) {
      const TTemps& a = t.Puntos[k - 1].Hora;
      const bool vuelve = h.hora * 3600 + h.minuto * 60 + h.segundos < a.hora * 3600 + a.minuto * 60 + a.segundos;
      if (vuelve && TTemps(h.anyo, h.mes, h.dia) != TTemps(a.anyo, a.mes, a.dia) + TDifTemps(86400)) continue;
    }
    std::string esperada = texto(h);
    esperada[4] = esperada[7] = '/';
    esperada[10] = ',';
    EXPECT_NE(linea.find(esperada), std::string::npos) << k << ": " << linea;
    ++comparados;
  }
  EXPECT_EQ(comparados, 8);
}

TEST_F(IGCTest, ShortAndLongNames) {
  TVolGPS t;
  t.Hora_Inicio_Guardada = TTempsUTC(TTemps(2008, 11, 23, 12, 0, 0));
  config.Tracks_Default_IGC_Name.Asigna("ABCD");
  DString nombre;
  t.Nombre_IGC_Corto(nombre, 11);
  EXPECT_STREQ(nombre.Cadena(), "8BNABCDB");
  config.Tracks_Default_IGC_Name.Asigna("xY");
  t.Nombre_IGC_Corto(nombre, 1);
  EXPECT_STREQ(nombre.Cadena(), "8BNxxY1");
  t.Nombre_IGC_Largo(nombre, 3);
  EXPECT_STREQ(nombre.Cadena(), "2008-11-23-LGP-xY-03");
  DString libre;
  Nombre_IGC_Libre(libre, DString(carpeta.sistema().c_str()));
  EXPECT_NE(libre.Busca_Texto("-LGP-xY-01.IGC"), -1) << libre.Cadena();
  Escribe_Fichero(plat::native_path(libre.Cadena()), "x");
  Nombre_IGC_Libre(libre, DString(carpeta.sistema().c_str()));
  EXPECT_NE(libre.Busca_Texto("-LGP-xY-02.IGC"), -1) << libre.Cadena();
}

// Reading: one file text per case and what the track holds after it.
TEST_F(IGCTest, ReaderEdgeCases) {
  const std::string cabecera = "AXLGTST\r\nHFDTE230725\r\n";
  struct Caso {
    const char* nombre;
    std::string texto;
    int resultado;
    int puntos;
    const char* error;  // expected error text ("" none)
  };
  const std::vector<Caso> casos = {
      {"fixed date", cabecera + "B1000004100000N00100000WA0010000200\r\n", 1, 1, ""},
      {"current date form", "HFDTEDATE:160725,01\r\nB1000004100000N00100000WA0010000200\r\n", 1, 1, ""},
      {"fix before the date", "B1000004100000N00100000WA0010000200\r\n", 0, 0,
       "Record HFDTE is necesary in the file to select a date"},
      {"minutes of 60.000: the next degree",
       cabecera + "B1000004160000N14560000EA0010000200\r\nB1000014100000N00100000WA0010000200\r\n", 1, 2, ""},
      {"minutes above 60", cabecera + "B1000004160001N00100000WA0010000200\r\nB1000014100000N14560001EA0010000200\r\n",
       1, 0, "Error reading IGC points"},
      {"60 minutes past 90 degrees", cabecera + "B1000009060000N00100000WA0010000200\r\n", 1, 0,
       "Error reading IGC points"},
      {"two empty lines mid-file",
       cabecera + "B1000004100000N00100000WA0010000200\r\n\r\n\r\nB1000014100000N00100000WA0010000200\r\n", 1, 2, ""},
      {"short fix", cabecera + "B10000041000\r\n", 1, 0, "Error reading IGC points"},
      {"bad hemisphere", cabecera + "B1000004100000X00100000WA0010000200\r\n", 1, 0, "Error reading IGC points"},
      {"line feeds only", "HFDTE230725\nB1000004100000N00100000WA0010000200\nB1000014100000N00100000WA0010000200", 1,
       2, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TVolGPS t;
    DString error;
    EXPECT_EQ(t.Lee_IGC_Texto(DString(c.texto.c_str()), error), c.resultado);
    EXPECT_EQ(t.Puntos.Numero(), c.puntos);
    EXPECT_STREQ(error.Cadena(), c.error);
  }

  {
    TVolGPS t;
    DString error;
    ASSERT_TRUE(t.Lee_IGC_Texto(DString((cabecera + "B1000004160000N14560000EA0010000200\r\n").c_str()), error));
    ASSERT_EQ(t.Puntos.Numero(), 1);
    EXPECT_DOUBLE_EQ(t.Puntos[0].Posicion.y, 42.0);
    EXPECT_DOUBLE_EQ(t.Puntos[0].Posicion.x, 146.0);
  }
  TVolGPS t;
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Texto(DString("HFDTEDATE:160725,01\r\nB2359504100000N00100000WA0000000200\r\n"
                                      "B0000104100000N00100000WA0000000200\r\n"),
                              error));
  ASSERT_EQ(t.Puntos.Numero(), 2);
  EXPECT_EQ(t.Puntos[0].Hora, TTemps(2025, 7, 16, 23, 59, 50));
  EXPECT_EQ(t.Puntos[1].Hora, TTemps(2025, 7, 17, 0, 0, 10)) << "the next day";
  EXPECT_FLOAT_EQ(t.Puntos[0].Altitud_Presion, -9999) << "pressure all 0";
  EXPECT_FLOAT_EQ(t.Puntos[0].Altitud_GPS, 200);
}

// The altitude columns are read as the C library reads a decimal integer
// within the five characters (and "0x" as hexadecimal), whatever they hold.
TEST_F(IGCTest, AltitudeFieldsAsTheirText) {
  const char* campos[] = {"00412", "-0412", "+0412", " 0412", "  -12", "04 12", "12a45",
                          "-----", "0x1F0", "   0x", "\t0077", "99999", "-9999", "00000"};
  for (const char* campo : campos) {
    SCOPED_TRACE(campo);
    const std::string texto = std::string("HFDTE230725\r\nB1000004100000N00100000WA0010000200\r\n") +
                              "B1000014100000N00100000WA" + campo + campo + "\r\n";
    TVolGPS t;
    DString error;
    ASSERT_TRUE(t.Lee_IGC_Texto(DString(texto.c_str()), error));
    ASSERT_EQ(t.Puntos.Numero(), 2);
    DString c;
    c.Copia_N(campo, 5);
    EXPECT_FLOAT_EQ(t.Puntos[1].Altitud_Presion, static_cast<float>(c.A_Entero()));
    EXPECT_FLOAT_EQ(t.Puntos[1].Altitud_GPS, static_cast<float>(c.A_Entero()));
  }
}

std::string Repite(const std::string& texto, int veces) {
  std::string r;
  for (int i = 0; i < veces; ++i) r += texto;
  return r;
}

// The points of a file are held in one array as long as its B records,
// a record that cannot be read included: none is allocated on its own.
TEST_F(IGCTest, PointsTakenIntoOneArrayOfTheBRecords) {
  const std::string b = "B1000004100000N00100000WA0010000200\r\n";
  struct Caso {
    const char* nombre;
    std::string texto;
    int puntos, capacidad;
  } casos[] = {
      {"three fixes", "HFDTE230725\r\n" + b + b + "LXLG     TRC note\r\n" + b, 3, 3},
      {"a bad fix among them", "HFDTE230725\r\n" + b + "B1000004100000X00100000WA0010000200\r\n" + b, 2, 3},
      {"line feeds only, no final break", "HFDTE230725" + Repite("\n" + b.substr(0, 35), 40), 40, 40},
      // Old recorders end their lines with a lone CR: each is a line of its own.
      {"carriage returns only", "HFDTE230725" + Repite("\r" + b.substr(0, 35), 5) + "\rLXLG     TRC note\r", 5, 5},
      {"mixed line ends", "HFDTE230725\r" + b.substr(0, 35) + "\n" + b.substr(0, 35) + "\r\n" + b.substr(0, 35), 3, 3},
      // A "B" inside a line is no record.
      {"B inside lines", "HFDTE230725\r\n" + b + "LXLG     TRC B12 B\r\nGBB0123\r\n", 1, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TVolGPS t;
    DString error;
    ASSERT_TRUE(t.Lee_IGC_Texto(DString(c.texto.c_str()), error));
    EXPECT_EQ(t.Puntos.Numero(), c.puntos);
    EXPECT_TRUE(t.Puntos.Es_Array());
    EXPECT_EQ(t.Puntos.Capacidad(), c.capacidad);
  }
}

TEST_F(IGCTest, HeaderOnlyStopsAtTheBox) {
  TVolGPS t;
  Track_Dorado(t);
  const std::string s = Guarda(t, "caja.igc");
  TVolGPS l;
  DString error;
  ASSERT_TRUE(Lee(l, s, error, 1));
  EXPECT_EQ(l.Puntos.Numero(), 0);
  double x1, y1, x2, y2;
  l.Area.Retorna_Esquinas(x1, y1, x2, y2);
  EXPECT_NEAR(x1, -0.904, 1e-6);
  EXPECT_NEAR(y2, 41.604, 1e-6);
  EXPECT_STREQ(l.Piloto.Cadena(), "Ana Prueba");
}

TEST_F(IGCTest, PerPointRecordsRoundTrip) {
  const std::string texto =
      "AXLGTST\r\nHFDTE230725\r\nI00\r\nB1000004100000N00100000WA0010000200\r\n"
      "LXYZ a foreign note\r\n"
      "B1000014100000N00100000WA0010000200\r\nLXLG     TRX1,255,4,2,12.5\r\n"
      "B1000024100000N00100000WA0010000200\r\nLXLG     TRX0\r\n";
  TVolGPS t;
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Texto(DString(texto.c_str()), error));
  ASSERT_EQ(t.Puntos.Numero(), 3);
  ASSERT_NE(t.Puntos[0].Datos_Tramo, nullptr);
  EXPECT_STREQ(t.Puntos[0].Datos_Tramo->Nombre.Cadena(), "XYZ a foreign note\r\n");
  const TDatosTramoTrack* d = t.Puntos[1].Datos_Tramo;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(t.Puntos[1].Unido, 1);
  EXPECT_EQ(d->Color, 255u);
  EXPECT_EQ(d->Ancho, 4);
  EXPECT_EQ(d->Estilo, 2);
  EXPECT_FLOAT_EQ(d->Ancho_Metros, 12.5f);
  EXPECT_EQ(t.Puntos[2].Unido, 0);
  EXPECT_EQ(t.Puntos[2].Datos_Tramo, nullptr);
  const std::string s = Guarda(t, "por_punto.igc", 0);
  EXPECT_NE(s.find("WA0010000200\r\nLXLG     TRCXYZ a foreign note\r\nB"), std::string::npos) << s;
  EXPECT_NE(s.find("LXLG     TRX1,255,4,2,12.5\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("B100002" "4100000N00100000WA0010000200\r\nLXLG     TRX0\r\n"), std::string::npos) << s;
}

// L records of other makers between fixes are comments, not segment
// breaks: written as GPX and KML the track keeps one trkseg and one
// LineString per run of joined points (the fixture's one break is its
// "LXLG     TRX0"), and so does its IGC copy read back.
TEST_F(IGCTest, CommentsBetweenFixesStartNoSegment) {
  const struct Caso {
    std::string ruta;
    int trazos;
  } casos[] = {{std::string(LURMA_TEST_DATA) + "/../golden/track/comentarios.igc", 2},
               {Fixture("92GV66G1.igc"), 1},
               {Fixture("igc2.igc"), 1}};
  auto cuenta = [](const std::string& texto, const char* marca) {
    int n = 0;
    for (size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + 1)) ++n;
    return n;
  };
  auto trazos = [](TVolGPS& t) {
    int n = t.Puntos.Numero() > 0 ? 1 : 0;
    for (int32_t i = 0; i < t.Puntos.Numero(); ++i) n += t.Empieza_Trazo(i) ? 1 : 0;
    return n;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    if (Lee_Fichero(c.ruta).empty()) continue;  // a shared fixture that is absent
    TVolGPS t;
    DString error;
    ASSERT_TRUE(t.Abre_IGC(DString(plat::system_path(c.ruta).c_str()), error, nullptr, 0)) << error.Cadena();
    EXPECT_EQ(trazos(t), c.trazos);
    ASSERT_TRUE(t.Guarda_GPX_KML(Ruta("comentarios.gpx").c_str(), error)) << error.Cadena();
    EXPECT_EQ(cuenta(Lee_Fichero(carpeta.en("comentarios.gpx")), "<trkseg>"), c.trazos);
    ASSERT_TRUE(t.Guarda_GPX_KML(Ruta("comentarios.kml").c_str(), error)) << error.Cadena();
    EXPECT_EQ(cuenta(Lee_Fichero(carpeta.en("comentarios.kml")), "<LineString>"), c.trazos);
    const std::string copia = Guarda(t, "comentarios.igc", 0);
    TVolGPS l;
    ASSERT_TRUE(l.Lee_IGC_Texto(DString(copia.c_str()), error));
    EXPECT_EQ(trazos(l), c.trazos);
  }
}

// ---------------------------------------------------------------- the security record

TEST_F(IGCTest, SecurityRecordStates) {
  TVolGPS t;
  Track_Dorado(t);
  const std::string propio = Guarda(t, "firmado.igc");
  const size_t g = propio.rfind("GAA23DE96");
  ASSERT_EQ(g, propio.size() - 41);
  std::string minusculas = propio;
  for (size_t i = g + 9; i < minusculas.size(); ++i) minusculas[i] = static_cast<char>(std::tolower(minusculas[i]));
  std::string cambiado = propio;
  cambiado[propio.find("\r\nB") + 12] ^= 1;
  const std::string partido = propio.substr(0, g + 20) + "\r\nG" + propio.substr(g + 20);
  const std::string blancos = propio.substr(0, g) + "\r\n\r\n" + propio.substr(g);
  std::string antiguo = propio;
  antiguo[g + 8] = '5';
  struct Caso {
    const char* nombre;
    std::string texto;
    int estado;
    bool aviso;
  };
  const std::vector<Caso> casos = {
      {"as written", propio, 1, false},  {"one fix character changed", cambiado, 0, true},
      {"split over two G lines", partido, 1, false}, {"lower-case digits", minusculas, 0, true},
      {"blank lines before G", blancos, 1, false},   {"older tag", antiguo, 0, true},
      {"no record", propio.substr(0, g), 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TRegistroMemoria log;
    TVolGPS l;
    DString error;
    ASSERT_TRUE(Lee(l, c.texto, error));
    EXPECT_EQ(l.Estado_Firma(), c.estado);
    EXPECT_EQ(log.Contiene("Detected modified LurmaGPS IGC file "), c.aviso);
    EXPECT_EQ(l.Puntos.Numero(), 5);
  }
  // The digest is the MD5 of the signed bytes and the key (checked once
  // against Python's hashlib: tools/igc-signature).
  EXPECT_EQ(propio.substr(g), Lee_Fichero(std::string(LURMA_TEST_DATA) + "/tracks/dorado.igc").substr(g));
}

TEST_F(IGCTest, ForeignRecordKeptThenReplaced) {
  const std::string ajeno =
      "AXYZ123\r\nHFDTE230725\r\nB1000004100000N00100000WA0010000200\r\nGABCDEF0123\r\nG4567\r\n";
  TVolGPS t;
  DString error;
  ASSERT_TRUE(Lee(t, ajeno, error));
  EXPECT_EQ(t.Estado_Firma(), 2);
  EXPECT_EQ(Guarda(t, "ajeno.igc"), ajeno) << "kept byte for byte";
  EXPECT_EQ(t.Pon_Estado_Firma(2), 1);
  const std::string nuevo = Guarda(t, "ajeno.igc");
  EXPECT_EQ(nuevo.find("GABCDEF"), std::string::npos);
  TVolGPS l;
  ASSERT_TRUE(Lee(l, nuevo, error));
  EXPECT_EQ(l.Estado_Firma(), 1);
  EXPECT_EQ(l.Puntos.Numero(), 1);
}

// Without a key of the user's every installation signs with the fixed key,
// so that a file verifies wherever it is read; a key set by the user signs
// and verifies with itself, and reaches neither the settings file, the log
// nor the file.
class IGCClaveTest : public IGCTest {
 protected:
  void SetUp() override { EntornoTracks::SetUp(); }
};

TEST_F(IGCClaveTest, FixedKeyByDefaultAndAUserKeyStillWorks) {
  std::string digitos;
  for (const char* p = Clave_Fija_IGC; *p; ++p) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(*p));
    digitos += b;
  }
  EXPECT_STREQ(config.Tracks_IGC_Security_Key.Valor().Cadena(), digitos.c_str()) << "the setting's default";
  TVolGPS t;
  Track_Dorado(t);
  const std::string fijo = Guarda(t, "fijo.igc");
  const size_t g = fijo.rfind("GAA23DE96");
  ASSERT_NE(g, std::string::npos);
  // The record is the MD5 of the signed bytes and the fixed text.
  TContextoMD5 md5;
  MD5Init(&md5);
  MD5Update(&md5, reinterpret_cast<const unsigned char*>(fijo.data()), g);
  MD5Update(&md5, reinterpret_cast<const unsigned char*>(Clave_Fija_IGC), 18);
  unsigned char digest[16];
  MD5Final(digest, &md5);
  std::string esperado = "GAA23DE96";
  for (unsigned char c : digest) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", c);
    esperado += b;
  }
  EXPECT_EQ(fijo.substr(g), esperado);
  std::string guardada;
  EXPECT_FALSE(entorno.secretos.read("Tracks/IGC_Security_Key", guardada)) << "nothing drawn and stored";

  TRegistroMemoria log;
  config.Tracks_IGC_Security_Key.Asigna(kClave);
  const std::string propio = Guarda(t, "usuario.igc");
  EXPECT_NE(propio.substr(propio.rfind("GAA23DE96")), esperado);
  struct Caso {
    const char* clave;  // nullptr: the default
    const std::string* fichero;
    int estado;
  };
  const DString defecto(digitos.c_str());
  for (const Caso& c : {Caso{kClave, &propio, 1}, Caso{nullptr, &propio, 0}, Caso{nullptr, &fijo, 1},
                        Caso{kClave, &fijo, 0}}) {
    SCOPED_TRACE(std::string(c.clave ? "user key" : "fixed key") + (c.fichero == &fijo ? ", fixed file" : ", user file"));
    config.Tracks_IGC_Security_Key.Asigna(c.clave ? DString(c.clave) : defecto);
    TVolGPS l;
    DString error;
    ASSERT_TRUE(Lee(l, *c.fichero, error));
    EXPECT_EQ(l.Estado_Firma(), c.estado);
  }
  config.Tracks_IGC_Security_Key.Asigna(kClave);
  ASSERT_TRUE(entorno.secretos.read("Tracks/IGC_Security_Key", guardada));
  EXPECT_EQ(entorno.registro("Tracks", "IGC_Security_Key"), "{secret-store}");
  for (const auto& e : log.Entradas()) EXPECT_EQ(e.texto.find(kClave), std::string::npos);
  EXPECT_EQ(Lee_Fichero(entorno.ini()).find(kClave), std::string::npos);
  EXPECT_EQ(propio.find(kClave), std::string::npos);
}

// ---------------------------------------------------------------- live recording

TEST_F(IGCTest, LiveRecordingStaysSignedAndReadableAtEveryStep) {
  TVolGPS t;
  t.Ruta = Ruta("vivo.igc").c_str();
  int segundo = 0;
  for (int paso = 1; paso <= 10; ++paso) {
    SCOPED_TRACE(paso);
    for (int i = 0; i < 60; ++i, ++segundo)
      t.Anyade_Punto(new TPuntVol(Punto(10 + segundo / 3600, segundo / 60 % 60, segundo % 60, 41 + segundo * 1e-4,
                                        -1, 300.0f + i, 290.0f + i)));
    if (paso == 4) t.Firma_Grabacion.reset();  // as after a restart: the file is hashed again
    DString error;
    ASSERT_TRUE(t.Anyade_IGC(error)) << error.Cadena();
    const std::string datos = Lee_Fichero(carpeta.en("vivo.igc"));
    TVolGPS l;
    ASSERT_TRUE(Lee(l, datos, error));
    EXPECT_EQ(l.Estado_Firma(), 1);
    ASSERT_EQ(l.Puntos.Numero(), 60 * paso);
    EXPECT_EQ(l.Puntos[60 * paso - 1].Hora, t.Puntos[60 * paso - 1].Hora);
    // A stop after the cut or after the append leaves the file without its
    // record: still every fix written.
    TVolGPS sin_firma;
    ASSERT_TRUE(Lee(sin_firma, datos.substr(0, datos.size() - 41), error));
    EXPECT_EQ(sin_firma.Puntos.Numero(), 60 * paso);
    EXPECT_EQ(sin_firma.Estado_Firma(), 0);
  }
}

// ---------------------------------------------------------------- recorders' files

TEST_F(IGCTest, RecorderFileKeptAndEqualToGpsbabel) {
  const std::string ruta = Fixture("92GV66G1.igc");
  if (Lee_Fichero(ruta).empty()) GTEST_SKIP() << "fixture absent";
  TVolGPS t;
  DString error;
  ASSERT_TRUE(t.Abre_IGC(DString(plat::system_path(ruta).c_str()), error, nullptr, 0)) << error.Cadena();
  EXPECT_EQ(t.Estado_Firma(), 2);
  ASSERT_EQ(t.Puntos.Numero(), 724);
  EXPECT_EQ(Guarda(t, "copia.igc"), Lee_Fichero(ruta)) << "saved byte for byte";
  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel absent";
  const std::string csv = carpeta.en("babel.csv");
  ASSERT_EQ(std::system(("gpsbabel -t -i igc -f '" + ruta + "' -o unicsv -F '" + csv + "'").c_str()), 0);
  std::ifstream f(csv);
  std::string linea;
  std::getline(f, linea);
  int i = 0;
  while (std::getline(f, linea) && i < 2 * 724) {
    int n, ay, mo, d, h, mi, s;
    double lat, lon, alt;
    ASSERT_EQ(std::sscanf(linea.c_str(), "%d,%lf,%lf,%lf,%d/%d/%d,%d:%d:%d", &n, &lat, &lon, &alt, &ay, &mo, &d, &h,
                          &mi, &s),
              10)
        << linea;
    // gpsbabel gives the pressure altitudes first, then the GPS altitudes.
    const TPuntVol& p = t.Puntos[i % 724];
    EXPECT_NEAR(p.Posicion.y, lat, 5e-7) << i;
    EXPECT_NEAR(p.Posicion.x, lon, 5e-7) << i;
    EXPECT_DOUBLE_EQ(i < 724 ? p.Altitud_Presion : p.Altitud_GPS, alt) << i;
    EXPECT_EQ(p.Hora, TTemps(ay, mo, d, h, mi, s)) << i;
    ++i;
  }
  EXPECT_EQ(i, 2 * 724);
}

// The task of a recorder's file (igc2.igc): tests/golden/shared/track.

TEST_F(IGCTest, GpsbabelReadsOurFile) {
  if (!Hay_Gpsbabel()) GTEST_SKIP() << "gpsbabel absent";
  TVolGPS t;
  Track_Dorado(t);
  Guarda(t, "para_babel.igc");
  const std::string csv = carpeta.en("nuestro.csv");
  ASSERT_EQ(std::system(("gpsbabel -t -i igc -f '" + carpeta.en("para_babel.igc") + "' -o unicsv -F '" + csv + "'").c_str()), 0);
  std::ifstream f(csv);
  std::string linea;
  std::getline(f, linea);
  int i = 0;
  while (std::getline(f, linea) && i < 5) {
    int n;
    double lat, lon;
    ASSERT_EQ(std::sscanf(linea.c_str(), "%d,%lf,%lf", &n, &lat, &lon), 3) << linea;
    EXPECT_NEAR(lat, t.Puntos[i].Posicion.y, 1.0 / 60000 + 1e-6) << i;
    EXPECT_NEAR(lon, t.Puntos[i].Posicion.x, 1.0 / 60000 + 1e-6) << i;
    ++i;
  }
  EXPECT_EQ(i, 5);
}
