#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ajustes/TConfiguracion.h"
#include "base/ajustes/TSymbianIniManager.h"
#include "base/entorno_config.h"
#include "base/registro_memoria.h"
#include "platform/disco_prueba.h"
#include "platform/system/clock.h"

namespace {

// Written by hand: a comment and a key line before the first section, two
// sections, comments and a blank line, no line break at the end.
const char kIniAMano[] =
    "; LurmaGPS settings\r\n"
    "version=1\r\n"
    "[Units]\r\n"
    "Unidad_Distancia=5\r\n"
    "; distances in miles\r\n"
    "\r\n"
    "[Windows]\r\n"
    "Show_Warning=1\r\n"
    "Vision_Nocturna=0";

std::string Lee(TSymbianIniManager& ini, const char* seccion, const char* clave) {
  DString valor;
  if (!ini.Lee_Valor(valor, seccion, clave)) return "<none>";
  return valor.Cadena();
}

class IniStore : public ::testing::Test {
 protected:
  // Loads `contenido` written as gps.ini.
  void Carga(TSymbianIniManager& ini, const std::string& contenido) {
    entorno.programa.escribe("gps.ini", contenido);
    ini.Carga(entorno.ini_sistema());
    ASSERT_TRUE(ini.Abierto());
  }
  std::string Fichero() { return entorno.programa.lee("gps.ini"); }

  // A clock that stands still, so that no save happens by the 10-second rule
  // unless a test moves it.
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo{reloj};
  EntornoConfig entorno;
};

TEST_F(IniStore, HandWrittenFileIsIndexedAndKeptWhole) {
  TSymbianIniManager ini;
  Carga(ini, kIniAMano);
  EXPECT_EQ(Lee(ini, "Units", "Unidad_Distancia"), "5");
  EXPECT_EQ(Lee(ini, "Windows", "Show_Warning"), "1");
  EXPECT_EQ(Lee(ini, "Windows", "Vision_Nocturna"), "0");  // the last line, without a line end
  EXPECT_EQ(Lee(ini, "Units", "version"), "<none>");       // before the first section
  EXPECT_EQ(Lee(ini, "units", "Unidad_Distancia"), "<none>");
  EXPECT_EQ(Lee(ini, "Units", "unidad_distancia"), "<none>");

  // The same value: nothing changes, not even the pending mark.
  ini.Escribe_Valor("Units", "Unidad_Distancia", "5");
  EXPECT_FALSE(ini.Modificado());
  ini.Guarda();
  EXPECT_EQ(Fichero(), kIniAMano);

  // A new key of the first section lands just before the second section's header.
  ini.Escribe_Valor("Units", "Unidad_Alturas", "1");
  EXPECT_EQ(ini.Texto(),
            "; LurmaGPS settings\r\nversion=1\r\n[Units]\r\nUnidad_Distancia=5\r\n"
            "; distances in miles\r\n\r\nUnidad_Alturas=1\r\n[Windows]\r\nShow_Warning=1\r\n"
            "Vision_Nocturna=0");
  EXPECT_EQ(Lee(ini, "Units", "Unidad_Alturas"), "1");
  EXPECT_EQ(Lee(ini, "Windows", "Show_Warning"), "1");
  EXPECT_EQ(Lee(ini, "Windows", "Vision_Nocturna"), "0");

  // A key of the last section starts on a new line after the unterminated one.
  ini.Escribe_Valor("Windows", "Form_Font", "@");
  EXPECT_EQ(Lee(ini, "Windows", "Vision_Nocturna"), "0");
  EXPECT_EQ(Lee(ini, "Windows", "Form_Font"), "@");
  // A new section goes at the end.
  ini.Escribe_Valor("Rutas", "Algoritmo_Rutas", "1");
  std::string texto = ini.Texto();
  EXPECT_TRUE(texto.ends_with("Vision_Nocturna=0\r\nForm_Font=@\r\n[Rutas]\r\nAlgoritmo_Rutas=1\r\n")) << texto;

  ini.Guarda();
  EXPECT_EQ(Fichero(), texto);
  EXPECT_TRUE(Temporales_De(entorno.programa.ruta(), "gps.ini").empty());
}

// gps.ini holds positions and account names: a save leaves it (and its
// .BAK) the owner's only, also when it was readable by all before.
TEST_F(IniStore, ASavedFileIsTheOwnersOnly) {
  TSymbianIniManager ini;
  Carga(ini, kIniAMano);
  ASSERT_EQ(chmod(entorno.ini().c_str(), 0644), 0);
  ini.Escribe_Valor("Units", "Unidad_Distancia", "7");
  ini.Guarda();
  EXPECT_EQ(Lee(ini, "Units", "Unidad_Distancia"), "7");
  EXPECT_EQ(Permisos(entorno.ini()), 0600);
  EXPECT_EQ(Permisos(entorno.ini() + ".BAK"), 0600);
  EXPECT_TRUE(Temporales_De(entorno.programa.ruta(), "gps.ini").empty());
}

// A save that fails (a read-only or full disk) keeps the changes pending
// and logs the file, the step and the system's reason, once while the
// failure stays the same.
TEST_F(IniStore, AFailedSaveIsLoggedWithItsReason) {
  for (const DiscoQueFalla& d : kDiscosQueFallan) {
    SCOPED_TRACE(d.por_que);
    DiscoPrueba disco(entorno.programa.en("disco"));
    if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
    entorno.programa.escribe("disco/gps.ini", kIniAMano);
    TRegistroMemoria log;
    {
      TSymbianIniManager ini;
      ini.Carga(DString(entorno.programa.sistema("disco/gps.ini").c_str()));
      ASSERT_TRUE(disco.Falla(d));
      ini.Escribe_Valor("Units", "Unidad_Distancia", "7");
      ini.Guarda();
      ini.Guarda();
      EXPECT_TRUE(ini.Modificado());
      EXPECT_EQ(entorno.programa.lee("disco/gps.ini"), kIniAMano);
    }
    const std::string esperado = "Cannot save " + entorno.programa.en("disco/gps.ini") + d.por_que;
    int veces = 0;
    for (const auto& e : log.Entradas()) veces += e.texto == esperado;
    EXPECT_EQ(veces, 1) << (log.Entradas().empty() ? "" : log.Entradas()[0].texto);
  }
}

TEST_F(IniStore, ChangingAValueAndBackGivesTheOriginalText) {
  for (const std::string& original :
       {std::string(kIniAMano), std::string("[Units]\nUnidad_Distancia=5\nb=2\n[Windows]\nc=3\n"),
        std::string("[Units]\rUnidad_Distancia=5\rb=2")}) {
    TSymbianIniManager ini;
    Carga(ini, original);
    ini.Escribe_Valor("Units", "Unidad_Distancia", "500");
    EXPECT_EQ(Lee(ini, "Units", "Unidad_Distancia"), "500");
    EXPECT_NE(ini.Texto(), original);
    // Every later key is still found after the line grew.
    if (original.find("b=2") != std::string::npos) {
      EXPECT_EQ(Lee(ini, "Units", "b"), "2");
    }
    if (original.find("c=3") != std::string::npos) {
      EXPECT_EQ(Lee(ini, "Windows", "c"), "3");
    }
    if (original == kIniAMano) {
      EXPECT_EQ(Lee(ini, "Windows", "Vision_Nocturna"), "0");
    }
    ini.Escribe_Valor("Units", "Unidad_Distancia", "5");
    EXPECT_EQ(ini.Texto(), original);
  }
}

TEST_F(IniStore, LinesTheGrammarDoesNotIndexStayAndDoNotMatch) {
  TSymbianIniManager ini;
  Carga(ini,
        "[A]\r\n"
        "Key =blank before the sign\r\n"
        "[Broken\r\n"
        "k=1\r\n"
        ";c=comment\r\n"
        "=no key\r\n");
  EXPECT_EQ(Lee(ini, "A", "Key"), "<none>");
  EXPECT_EQ(Lee(ini, "A", "Key "), "blank before the sign");
  EXPECT_EQ(ini.Numero_Secciones(), 1);
  EXPECT_EQ(Lee(ini, "A", "k"), "1");  // a header without "]" is no section
  EXPECT_EQ(Lee(ini, "A", ";c"), "<none>");
  // A key not found is written as a line of its own; the near miss stays.
  ini.Escribe_Valor("A", "Key", "new");
  EXPECT_EQ(Lee(ini, "A", "Key"), "new");
  EXPECT_NE(ini.Texto().find("Key =blank before the sign\r\n"), std::string::npos);
}

TEST_F(IniStore, ValuesCannotAddLines) {
  TSymbianIniManager ini;
  Carga(ini, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
  ini.Escribe_Valor("A", "x", "evil\r\n[B]\r\ny=666");
  ini.Escribe_Valor("A", "z", "two\nlines");
  EXPECT_EQ(Lee(ini, "A", "x"), "evil\xFE\xFF[B]\xFE\xFFy=666");
  EXPECT_EQ(Lee(ini, "A", "z"), "two\xFFlines");
  EXPECT_EQ(Lee(ini, "B", "y"), "2");
  EXPECT_EQ(ini.Numero_Secciones(), 2);
  // Reloading the saved file finds the same.
  ini.Guarda();
  TSymbianIniManager otra;
  otra.Carga(entorno.ini_sistema());
  EXPECT_EQ(Lee(otra, "B", "y"), "2");
  EXPECT_EQ(Lee(otra, "A", "x"), "evil\xFE\xFF[B]\xFE\xFFy=666");
}

TEST_F(IniStore, MissingFileIsNotUsed) {
  TSymbianIniManager ini;
  ini.Carga(entorno.ini_sistema());
  EXPECT_FALSE(ini.Abierto());
  TConfiguracion almacen("gps.ini");
  almacen.Usa_Fichero_Ini();
  EXPECT_EQ(almacen.Fichero_Ini(), nullptr);
  almacen.Escribe_Valor("A", "b", "c");
  EXPECT_FALSE(entorno.programa.existe("gps.ini"));  // the program never creates it
  EXPECT_EQ(entorno.registro("A", "b"), "c");
}

TEST_F(IniStore, ChangesAreSavedAtMostEveryTenSeconds) {
  entorno.programa.escribe("gps.ini", "[A]\r\nx=0\r\n");
  {
    TConfiguracion almacen("gps.ini");
    almacen.Usa_Fichero_Ini();
    ASSERT_NE(almacen.Fichero_Ini(), nullptr);

    reloj.advance_ms(60000);
    almacen.Escribe_Valor("A", "x", "1");  // the last save is a minute old: at once
    EXPECT_EQ(Fichero(), "[A]\r\nx=1\r\n");

    reloj.advance_ms(2000);
    almacen.Escribe_Valor("A", "x", "2");  // 2 s later: waits
    EXPECT_EQ(Fichero(), "[A]\r\nx=1\r\n");
    EXPECT_TRUE(almacen.Fichero_Ini()->Modificado());

    reloj.advance_ms(2000);
    almacen.Escribe_Valor("A", "y", "3");  // still within 10 s of the save
    EXPECT_EQ(Fichero(), "[A]\r\nx=1\r\n");

    almacen.Guarda_Fichero_Ini();
    EXPECT_EQ(Fichero(), "[A]\r\nx=2\r\ny=3\r\n");
    EXPECT_FALSE(almacen.Fichero_Ini()->Modificado());

    reloj.advance_ms(11000);
    almacen.Escribe_Valor("A", "x", "4");  // more than 10 s after that save: at once
    EXPECT_EQ(Fichero(), "[A]\r\nx=4\r\ny=3\r\n");

    reloj.advance_ms(1000);
    almacen.Escribe_Valor("A", "x", "5");  // pending until the end
    EXPECT_EQ(Fichero(), "[A]\r\nx=4\r\ny=3\r\n");
  }
  EXPECT_EQ(Fichero(), "[A]\r\nx=5\r\ny=3\r\n");
}

TEST_F(IniStore, AFailedSaveKeepsTheChangesPending) {
  entorno.programa.escribe("gps.ini", "[A]\r\nx=0\r\n");
  TSymbianIniManager ini;
  ini.Carga(entorno.ini_sistema());
  ini.Escribe_Valor("A", "x", "1");
  // The file's place becomes a folder: nothing can be written there.
  std::filesystem::remove(entorno.ini());
  std::filesystem::create_directory(entorno.ini());
  ini.Guarda();
  EXPECT_TRUE(ini.Modificado());
  std::filesystem::remove(entorno.ini());
  ini.Guarda();
  EXPECT_FALSE(ini.Modificado());
  EXPECT_EQ(Fichero(), "[A]\r\nx=1\r\n");
}

// A power cut leaves zeroed blocks: the line holding a NUL is kept as an
// unknown line, every other line still reads, and a save changes only the
// lines written.
TEST_F(IniStore, NulBytesLoseNothing) {
  using namespace std::string_literals;
  struct Caso {
    std::string original, guardado;
  } casos[] = {
      {"[A]\r\nk=1\r\n;bad\0byte\r\n[B]\r\nz=2\r\n"s, "[A]\r\nk=7\r\n;bad\0byte\r\n[B]\r\nz=3\r\n"s},
      // In a key line: that key is unknown, the line is kept as it is.
      {"[A]\r\nk=1\r\nz=\0\0\0\r\n[B]\r\nz=2"s, "[A]\r\nk=7\r\nz=\0\0\0\r\n[B]\r\nz=3"s},
  };
  for (const Caso& c : casos) {
    TSymbianIniManager ini;
    Carga(ini, c.original);
    EXPECT_EQ(Lee(ini, "A", "k"), "1");
    EXPECT_EQ(Lee(ini, "A", "z"), "<none>");
    EXPECT_EQ(Lee(ini, "B", "z"), "2");
    ini.Escribe_Valor("A", "k", "7");
    ini.Escribe_Valor("B", "z", "3");
    ini.Guarda();
    EXPECT_EQ(Fichero(), c.guardado);
  }
}

// Editors add a byte-order mark: the first section is found, and the mark
// stays where it was.
TEST_F(IniStore, AByteOrderMarkIsPassedOverAndKept) {
  TSymbianIniManager ini;
  Carga(ini, "\xEF\xBB\xBF[General]\r\nnum_idioma=3\r\n");
  EXPECT_EQ(Lee(ini, "General", "num_idioma"), "3");
  ini.Escribe_Valor("General", "num_idioma", "4");
  ini.Guarda();
  EXPECT_EQ(ini.Numero_Secciones(), 1);
  EXPECT_EQ(Fichero(), "\xEF\xBB\xBF[General]\r\nnum_idioma=4\r\n");
}

}  // namespace
