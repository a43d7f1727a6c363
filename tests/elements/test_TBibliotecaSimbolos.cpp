#include "elements/TBibliotecaSimbolos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/Campos.h"
#include "entorno_elementos.h"
#include "graphics/TElementoGrafica.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDatos = fs::path(LURMA_TEST_DATA) / "elements";

class BibliotecaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(kDatos / "symbols", entorno.programa.en("symbols"), fs::copy_options::recursive);
  }
  // A path of the program folder in the program's form.
  DString En_Programa(const std::string& nombre) const { return DString(entorno.programa.sistema(nombre).c_str()); }
  int Ancho(TSimboloIG* s) const { return s ? s->Retorna_Ancho() : -1; }

  EntornoConfig entorno;
  TBibliotecaSimbolos biblioteca;
};

TEST_F(BibliotecaTest, ThePreferredSetWinsAndAnotherSetServesWhatItAloneHolds) {
  EXPECT_EQ(Ancho(biblioteca.Busca_Simbolo("Pin")), 8);   // garmin.zip, the default
  EXPECT_EQ(Ancho(biblioteca.Busca_Simbolo("Solo")), 5);  // only in otro.zip
  EXPECT_EQ(biblioteca.Busca_Simbolo("Nothing"), nullptr);
  // A member that is no picture is indexed but gives nothing.
  EXPECT_EQ(biblioteca.Busca_Simbolo("Leeme"), nullptr);

  TConfig config;
  config.Directorios_IconosBalizas_Combo_2.Asigna("OTRO.ZIP");
  TBibliotecaSimbolos otra;
  EXPECT_EQ(Ancho(otra.Busca_Simbolo("pin")), 6);
  EXPECT_EQ(Ancho(otra.Busca_Simbolo("Waypoint")), 32);
}

TEST_F(BibliotecaTest, NamesMatchWithoutCaseOrExtensionAndShareOneEntry) {
  TSimboloIG* pin = biblioteca.Busca_Simbolo("pin");
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(biblioteca.Busca_Simbolo("PIN.BMP"), pin);
  EXPECT_EQ(biblioteca.Busca_Simbolo("Pin"), pin);
  EXPECT_EQ(biblioteca.Num_Cache(), 1);
  // Flag.BMP; the Flag in a folder of the archive is not a symbol of its own.
  EXPECT_EQ(Ancho(biblioteca.Busca_Simbolo("flag.bmp")), 4);
  // garmin: Pin, Waypoint, Flag, Leeme; otro: Pin, Solo.
  EXPECT_EQ(biblioteca.Num_Index(), 6);
  TElemDibCache* e = biblioteca.Busca_Entrada("pin");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->nombre.Cadena(), "Pin");
}

TEST_F(BibliotecaTest, OnePathInTwoLetterCasesIsOneCacheEntry) {
  TSimboloIG* a = Busca_o_Carga_Icono(biblioteca, En_Programa("symbols/garmin.zip/Pin.bmp"));
  TSimboloIG* b = Busca_o_Carga_Icono(biblioteca, En_Programa("SYMBOLS/GARMIN.ZIP/pin.BMP"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(biblioteca.Num_Cache(), 1);
  // A path that cannot be read adds nothing and is tried again later.
  EXPECT_EQ(Busca_o_Carga_Icono(biblioteca, En_Programa("symbols/garmin.zip/None.bmp")), nullptr);
  EXPECT_EQ(biblioteca.Num_Cache(), 1);
  // The temporary copy of the member is gone.
  EXPECT_TRUE(fs::is_empty(entorno.programa.en("temp")));
}

TEST_F(BibliotecaTest, AWholeSetIsReadOnce) {
  biblioteca.Carga_Conjunto("otro");
  EXPECT_EQ(biblioteca.Num_Cache(), 2);
  // Replaced by another archive: the set is already cached, so not read again.
  fs::copy_file(kDatos / "extra" / "nuevo.zip", entorno.programa.en("symbols/otro.zip"),
                fs::copy_options::overwrite_existing);
  biblioteca.Carga_Conjunto("OTRO.zip");
  EXPECT_EQ(biblioteca.Num_Cache(), 2);
  // Only its readable, bare members: Pin, Waypoint, Flag.
  biblioteca.Carga_Conjunto(En_Programa("symbols/garmin.zip"));
  EXPECT_EQ(biblioteca.Num_Cache(), 5);
  // Entries of a whole set keep the member's name as it stands.
  TSimboloIG* pin = Busca_o_Carga_Icono(biblioteca, En_Programa("symbols/garmin.zip/Pin.bmp"));
  EXPECT_EQ(Ancho(pin), 8);
  EXPECT_EQ(biblioteca.Num_Cache(), 5);
}

TEST_F(BibliotecaTest, TheIndexIsBuiltOnceAtTheFirstSearch) {
  EXPECT_EQ(Ancho(biblioteca.Busca_Simbolo(Ruta_De_Plataforma(fs::absolute(kDatos / "suelto.bmp").string()))), 10);
  EXPECT_FALSE(biblioteca.Index_Construido());

  ASSERT_NE(biblioteca.Busca_Simbolo("Pin"), nullptr);
  EXPECT_TRUE(biblioteca.Index_Construido());
  fs::copy_file(kDatos / "extra" / "nuevo.zip", entorno.programa.en("symbols/nuevo.zip"));
  EXPECT_EQ(biblioteca.Busca_Simbolo("Nuevo"), nullptr);
  TBibliotecaSimbolos nueva;
  EXPECT_EQ(Ancho(nueva.Busca_Simbolo("Nuevo")), 3);
}

TEST_F(BibliotecaTest, BadArchivesAndNamesGiveNothing) {
  // danyado.zip lies in the folder: the index is built without it.
  EXPECT_EQ(biblioteca.Busca_o_Carga(En_Programa("symbols/danyado.zip/Pin.bmp")), nullptr);
  biblioteca.Carga_Conjunto("danyado");
  biblioteca.Carga_Conjunto("missing");
  EXPECT_EQ(biblioteca.Num_Cache(), 0);
  VectorP<TValCampo> valores(10, 10, true);
  EXPECT_EQ(biblioteca.Valores_Conjunto("missing", valores, false), 0);

  // A picture beside the symbols folder is never reached through a name.
  fs::copy_file(kDatos / "suelto.bmp", entorno.programa.en("suelto.bmp"));
  fs::copy_file(kDatos / "suelto.bmp", entorno.programa.en("Fuera.bmp"));
  for (const char* nombre : {"..\\suelto.bmp", "../suelto", "symbols\\..\\suelto", "Fuera", "..\\Fuera.bmp"})
    EXPECT_EQ(biblioteca.Busca_Simbolo(nombre), nullptr) << nombre;
  // A folder in the name is dropped: the member of that name is found.
  EXPECT_EQ(Ancho(biblioteca.Busca_Simbolo("..\\..\\Pin.bmp")), 8);
}

TEST_F(BibliotecaTest, SetValuesListTheMembersInArchiveOrder) {
  IdiomaGuardado idioma;
  Carga_Idioma_Campos();
  VectorP<TValCampo> valores(10, 10, true);
  EXPECT_EQ(biblioteca.Valores_Simbolo(valores), 5);
  ASSERT_EQ(valores.Numero(), 5);
  EXPECT_STREQ(valores[0].texto.Cadena(), "Balizas:26");
  EXPECT_EQ(valores[0].valor, 0);
  const std::string set = entorno.programa.sistema("symbols\\garmin.zip\\");
  const char* esperados[] = {"Pin", "Waypoint", "Flag", "Leeme"};
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(valores[i].valor, i);
    EXPECT_EQ(std::string(valores[i].texto.Cadena()), set + esperados[i - 1]);
  }
  VectorP<TValCampo> con(10, 10, true);
  EXPECT_EQ(biblioteca.Valores_Conjunto("otro.zip", con, true), 2);
  EXPECT_EQ(std::string(con[1].texto.Cadena()), entorno.programa.sistema("symbols\\otro.zip\\Solo.bmp"));
}

TEST_F(BibliotecaTest, TheGraphicFieldCellsFindSymbolsInTheLibraryInUse) {
  TBibliotecaSimbolos* anterior = Cambia_Biblioteca_Simbolos(&biblioteca);
  Instala_Biblioteca_Simbolos();
  EXPECT_EQ(Busca_Simbolo_Campo("Pin"), biblioteca.Busca_Simbolo("Pin"));
  EXPECT_NE(Busca_Simbolo_Campo("Pin"), nullptr);
  EXPECT_EQ(Busca_o_Carga_Simbolo(En_Programa("symbols/otro.zip/Solo.bmp")), biblioteca.Busca_Simbolo("Solo"));
  Pon_Busca_Simbolo_Campo(nullptr);
  Cambia_Biblioteca_Simbolos(anterior);
}

TEST_F(BibliotecaTest, SearchesFromSeveralThreadsShareThePictures) {
  std::atomic<int> distintos{0};
  TSimboloIG* esperado_pin = nullptr;
  {
    TBibliotecaSimbolos referencia;
    esperado_pin = referencia.Busca_Simbolo("Pin");
    ASSERT_NE(esperado_pin, nullptr);
  }
  std::vector<std::thread> hilos;
  std::vector<TSimboloIG*> pins(4, nullptr);
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < 50; ++i) {
        TSimboloIG* p = biblioteca.Busca_Simbolo(i % 2 ? "pin" : "PIN.bmp");
        if (pins[h] == nullptr) pins[h] = p;
        if (p != pins[h]) ++distintos;
        biblioteca.Busca_Simbolo(i % 3 ? "Solo" : "Waypoint");
        if (i == 10) biblioteca.Carga_Conjunto("otro");
      }
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(distintos.load(), 0);
  for (TSimboloIG* p : pins) EXPECT_EQ(p, pins[0]);
  EXPECT_NE(pins[0], nullptr);
  // Pin, Solo, Waypoint: Solo already stands for otro.zip, so the whole set
  // is not read.
  EXPECT_EQ(biblioteca.Num_Cache(), 3);
}

}  // namespace
