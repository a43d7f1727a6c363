#include "graphics/TColorVariableParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/Nombres_Fichero.h"
#include "graphics/values/TRectIG.h"
#include "platform/carpeta_temporal.h"

namespace {

std::string Fixture() { return std::string(LURMA_TEST_DATA "/graphics/ipsometric_colors.dat"); }

// Restores the program folder after a test that moves it.
class CarpetaPrograma {
 public:
  explicit CarpetaPrograma(const std::string& carpeta) : anterior_(Directorio_Programa()) {
    Fija_Directorio_Programa(DString(carpeta.c_str()));
  }
  ~CarpetaPrograma() { Fija_Directorio_Programa(anterior_); }

 private:
  DString anterior_;
};

// A scale whose stops are given (colour, fixed, value).
void Pon_Colores(TColorVariableParams& escala, std::initializer_list<TColorDeg> colores) {
  escala.Vacia_Colores();
  for (const TColorDeg& c : colores) escala.Anyade_Color(c);
}

std::vector<double> Valores(TColorVariableParams& escala) {
  std::vector<double> v;
  for (const TColorDeg& c : escala.Colores()) v.push_back(c.Valor_Efectivo());
  return v;
}

void Espera_Valores(TColorVariableParams& escala, const std::vector<double>& esperados) {
  std::vector<double> v = Valores(escala);
  ASSERT_EQ(v.size(), esperados.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], esperados[i], 1e-9) << "stop " << i;
}

TEST(ColorVariable, TrackScaleFromBlueToRed) {
  TColorVariableParams escala;
  escala.Pon_Colores_Defecto();
  escala.Pon_Rango(-3, 3);
  std::vector<TColorDeg> c = escala.Colores();
  ASSERT_EQ(c.size(), 4u);
  // The equal fixed stops end up as cyan, then yellow.
  EXPECT_EQ(c[1].color.Valor(), TColorIG::Cian().Valor());
  EXPECT_EQ(c[2].color.Valor(), TColorIG::Amarillo().Valor());
  struct {
    double valor;
    uint32_t color;
  } casos[] = {
      {-3, 0xFF0000u},   // pure blue
      {-1.5, 0xFF7F00u}, // half-way to cyan
      {0, 0x00FFFFu},    // the cyan-yellow pair has no width: yellow starts at 0
      {3, 0x0000FFu},    // the last value gets the last colour
      {-7, 0xFF0000u},   // below: the first colour
      {9, 0x0000FFu},
  };
  for (const auto& k : casos) EXPECT_EQ(escala.Retorna_Color(k.valor).Valor(), k.color) << k.valor;
}

TEST(ColorVariable, RangeSpreadsTheFreeStops) {
  TColorVariableParams a, b;
  a.Pon_Rango(5, 1);
  b.Pon_Rango(1, 5);
  EXPECT_EQ(a.Minimo(), 1);
  EXPECT_EQ(a.Maximo(), 5);
  EXPECT_EQ(Valores(a), Valores(b));
  Espera_Valores(a, {1, 1.8, 2.6, 3.4, 4.2, 5});

  // Three free stops between anchors at 0 and 8.
  TColorVariableParams c;
  Pon_Colores(c, {TColorDeg(0x1, true, 0), TColorDeg(0x2, false, 1), TColorDeg(0x3, false, 2),
                  TColorDeg(0x4, false, 3), TColorDeg(0x5, true, 8), TColorDeg(0x6, false, 200)});
  c.Pon_Rango(0, 20);
  Espera_Valores(c, {0, 2, 4, 6, 8, 20});

  // A free stop after the last anchor spreads towards the maximum.
  TColorVariableParams d;
  Pon_Colores(d, {TColorDeg(0x1, true, 10), TColorDeg(0x2, false, 11), TColorDeg(0x3, false, 12)});
  d.Pon_Rango(0, 30);
  Espera_Valores(d, {10, 20, 30});
}

TEST(ColorVariable, FewStops) {
  TColorVariableParams escala;
  Pon_Colores(escala, {TColorDeg(TColorIG::Rojo(), true, 5)});
  for (double v : {-100.0, 5.0, 100.0}) EXPECT_EQ(escala.Retorna_Color(v).Valor(), 0u) << v;
  escala.Vacia_Colores();
  EXPECT_EQ(escala.Retorna_Color(1).Valor(), 0u);
  EXPECT_EQ(escala.Retorna_Color_Rapido(1).Valor(), 0u);
}

TEST(ColorVariable, HypsometricDefaults) {
  TColorVariableHipsometrico escala;  // the test program's folder has no colour file
  escala.Pon_Defecto();
  EXPECT_EQ(escala.Minimo(), 0);
  EXPECT_EQ(escala.Maximo(), 4000);
  EXPECT_EQ(escala.Retorna_Color(0.5).Valor(), 0xFF0000u);        // between the two blues
  EXPECT_EQ(escala.Retorna_Color(500).Valor(), TColorIG(126, 255, 0).Valor());  // weight 127
  EXPECT_EQ(escala.Retorna_Color(-20000).Valor(), 0u);
  EXPECT_EQ(escala.Retorna_Color(5000).Valor(), 0xFFFF00u);

  // The fast path works on integer tables: near, not equal.
  struct {
    int32_t valor;
    uint32_t color;
  } rapidos[] = {
      {500, TColorIG(126, 252, 0).Valor()},
      {1500, TColorIG(189, 158, 0).Valor()},  // yellow to brown
      {1, TColorIG(0, 252, 0).Valor()},       // 1 to 1.001 has no integer width: 1 starts the next
      {-20000, 0u},
      {4000, 0xFFFF00u},
  };
  escala.Prepara_Tablas();
  for (const auto& k : rapidos) EXPECT_EQ(escala.Retorna_Color_Rapido(k.valor).Valor(), k.color) << k.valor;
  // The tables follow a change of the stops.
  escala.Pon_Colores_Defecto();
  escala.Pon_Rango(-3, 3);
  EXPECT_EQ(escala.Retorna_Color_Rapido(3).Valor(), 0x0000FFu);
}

TEST(ColorVariable, Positions) {
  TColorVariableParams escala;
  escala.Pon_Rango(100, 200);
  struct {
    double valor;
    int posicion;
  } casos[] = {{50, 0}, {100, 0}, {150, 128}, {199.9, 255}, {200, 255}, {250, 255}};
  for (const auto& k : casos) EXPECT_EQ(escala.Posicion_Valor(k.valor, 7), k.posicion) << k.valor;

  TRectIG rect(0, 0, 20, 266);  // 200 pixels between the margins
  EXPECT_EQ(escala.Posicion_Leyenda(rect, 100), 233);
  EXPECT_EQ(escala.Posicion_Leyenda(rect, 150), 133);
  EXPECT_EQ(escala.Posicion_Leyenda(rect, 200), 33);

  TColorVariableParams estrecha;
  estrecha.Pon_Rango(3, 3.0001);
  EXPECT_EQ(estrecha.Posicion_Valor(3.00005, 7), 7);
  estrecha.Pon_Rango(3, 3);
  EXPECT_EQ(estrecha.Posicion_Leyenda(rect, 3), 0);
}

TEST(ColorVariable, CopyTakesTheOthersStops) {
  TColorVariableParams a, b;
  b.Pon_Colores_Rojo_Verde();
  b.Pon_Rango(-1, 1);
  a.Copia_Colores(b);
  EXPECT_EQ(Valores(a), Valores(b));
  EXPECT_EQ(a.Retorna_Color(1).Valor(), TColorIG::Verde().Valor());
  a.Copia_Colores(a);
  EXPECT_EQ(a.Numero_Colores(), 4);
}

TEST(ColorVariable, ColourFileMatchesTheGoldenBytes) {
  CarpetaTemporal carpeta;
  TColorVariableHipsometrico escala;
  escala.Pon_Defecto();
  DString ruta(carpeta.sistema("colores.dat").c_str());
  ASSERT_TRUE(escala.Guarda_Fichero(ruta));
  std::string esperado;
  {
    std::ifstream f(Fixture(), std::ios::binary);
    esperado.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(esperado.size(), 24u + 9 * 21);
  EXPECT_EQ(carpeta.lee("colores.dat"), esperado);

  // Read back: the same stops and range.
  TColorVariableParams leida;
  DString error;
  ASSERT_TRUE(leida.Lee_Fichero(DString(Fixture().c_str()), error)) << error.Cadena();
  EXPECT_EQ(leida.Minimo(), 0);
  EXPECT_EQ(leida.Maximo(), 4000);
  EXPECT_EQ(Valores(leida), Valores(escala));
  EXPECT_EQ(leida.Retorna_Color(500).Valor(), escala.Retorna_Color(500).Valor());
}

TEST(ColorVariable, BadColourFilesKeepTheStops) {
  CarpetaTemporal carpeta;
  std::string bueno;
  {
    std::ifstream f(Fixture(), std::ios::binary);
    bueno.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string version2 = bueno;
  version2[0] = 2;
  std::string demasiados = bueno;
  demasiados[20] = 0x7F;  // the count's low byte: more stops than the file holds
  std::string enorme = bueno;
  std::memcpy(&enorme[20], "\xFF\xFF\xFF\x0F", 4);
  // Values no scale can hold: the minimum NaN, the maximum infinite, the
  // first stop's fixed value and the second stop's value 1e12.
  auto con_real = [&bueno](size_t desplazamiento, double v) {
    std::string t = bueno;
    std::memcpy(&t[desplazamiento], &v, 8);
    return t;
  };
  const std::string nan = con_real(4, std::nan("")), infinito = con_real(12, INFINITY),
                    fijo = con_real(24 + 5, 1e12), valor = con_real(24 + 21 + 13, -1e12);
  struct {
    const char* nombre;
    std::string contenido;
    const char* texto;
  } casos[] = {
      {"v2.dat", version2, "Version error in "},
      {"corto.dat", bueno.substr(0, bueno.size() - 5), "Read error in "},
      {"cuenta.dat", demasiados, "Read error in "},
      {"enorme.dat", enorme, "Read error in "},
      {"vacio.dat", "", "Version error in "},
      {"nan.dat", nan, "Read error in "},
      {"inf.dat", infinito, "Read error in "},
      {"fijo.dat", fijo, "Read error in "},
      {"valor.dat", valor, "Read error in "},
  };
  for (const auto& c : casos) {
    carpeta.escribe(c.nombre, c.contenido);
    TColorVariableParams escala;
    escala.Pon_Colores_Defecto();
    escala.Pon_Rango(-3, 3);
    std::vector<double> antes = Valores(escala);
    std::vector<uint32_t> tonos_antes;
    for (const TColorDeg& d : escala.Colores()) tonos_antes.push_back(d.color.Valor());
    DString error("prior. ");
    std::string ruta = carpeta.sistema(c.nombre);
    EXPECT_FALSE(escala.Lee_Fichero(DString(ruta.c_str()), error)) << c.nombre;
    EXPECT_EQ(std::string(error.Cadena()), std::string("prior. ") + c.texto + ruta);
    EXPECT_EQ(Valores(escala), antes) << c.nombre;
    std::vector<uint32_t> tonos;
    for (const TColorDeg& d : escala.Colores()) tonos.push_back(d.color.Valor());
    EXPECT_EQ(tonos, tonos_antes) << c.nombre;
    EXPECT_EQ(escala.Retorna_Color(-1.5).Valor(), 0xFF7F00u) << c.nombre;
    EXPECT_EQ(escala.Minimo(), -3);
    EXPECT_EQ(escala.Maximo(), 3);
  }

  TColorVariableParams escala;
  DString error;
  EXPECT_FALSE(escala.Lee_Fichero(DString(carpeta.sistema("falta.dat").c_str()), error));
  EXPECT_STREQ(error.Cadena(), "Error opening falta.dat");
}

TEST(ColorVariable, HypsometricScaleUsesTheProgramFolder) {
  CarpetaTemporal carpeta;
  CarpetaPrograma programa(carpeta.ruta());

  // A file of its own: three stops.
  {
    TColorVariableParams propia;
    Pon_Colores(propia, {TColorDeg(0x1, true, 0), TColorDeg(0x2, true, 50), TColorDeg(0x3, true, 100)});
    propia.Pon_Rango(0, 100);
    ASSERT_TRUE(propia.Guarda_Fichero(TColorVariableHipsometrico::Ruta_Fichero()));
  }
  {
    TColorVariableHipsometrico escala;
    EXPECT_EQ(Valores(escala), (std::vector<double>{0, 50, 100}));
    escala.Pon_Defecto();
    ASSERT_TRUE(escala.Guarda());
  }
  EXPECT_TRUE(carpeta.existe("ipsometric_colors.dat"));
  {
    TColorVariableHipsometrico escala;
    EXPECT_EQ(escala.Numero_Colores(), 9);
  }

  // A damaged file: the defaults.
  std::string v2 = carpeta.lee("ipsometric_colors.dat");
  v2[0] = 2;
  carpeta.escribe("ipsometric_colors.dat", v2);
  TColorVariableHipsometrico escala;
  EXPECT_EQ(escala.Numero_Colores(), 9);
  EXPECT_EQ(escala.Maximo(), 4000);
}

TEST(ColorVariable, EditingWhileAnotherThreadColours) {
  // Stops replaced on one thread while another reads colours: the lock keeps
  // every lookup on a whole list.
  TColorVariableParams escala;
  escala.Pon_Rango(0, 100);
  std::thread lector([&escala] {
    for (int i = 0; i < 3000; ++i) {
      uint32_t c = escala.Retorna_Color(i % 120).Valor();
      ASSERT_EQ(c & 0xFF000000u, 0u);
    }
  });
  for (int i = 0; i < 1000; ++i) {
    if (i % 2)
      escala.Pon_Colores_Defecto();
    else
      escala.Pon_Colores_Iniciales();
    escala.Pon_Rango(0, 100);
  }
  lector.join();
  EXPECT_EQ(escala.Numero_Colores(), 4);  // the last set was the track scale's
}

}  // namespace
