// Our English language file holds every text the code references, with the
// conversions its callers pass.
#include <gtest/gtest.h>

#include "elements/Catalogo_Campos.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "platform/files/paths.h"

namespace fs = std::filesystem;

namespace {

// The test data folder lies two levels below the source root, from which the tool and the language
// file are reached.
const fs::path kRaiz = fs::path(LURMA_TEST_DATA).parent_path().parent_path();

// One text the code refers to: its section, its line number there, and the formats whose
// conversions callers pass for it.
struct Referencia {
  std::string seccion;
  int numero;
  std::vector<std::string> formatos;
};

// Runs the lang-refs tool over a source tree and parses its output, one reference per line with
// tab-separated fields. The line "Mapas 142<tab>%d of %d" becomes section "Mapas", number 142 and
// one format. If the tool can't be started the list is empty, which the caller has to check for.
std::vector<Referencia> Referencias(const fs::path& raiz) {
  // The single quotes keep paths with blanks as one shell argument.
  const std::string orden = "'" + (kRaiz / "tools" / "lang-refs").string() + "' '" + raiz.string() + "'";
  std::vector<Referencia> out;
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return out;
  char linea[4096];
  while (fgets(linea, sizeof linea, p)) {
    std::string l(linea);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    std::vector<std::string> campos;
    std::stringstream ss(l);
    for (std::string c; std::getline(ss, c, '\t');) campos.push_back(c);
    if (campos.empty()) continue;
    // Splits at the last blank, so a section name may contain blanks itself.
    const size_t blanco = campos[0].rfind(' ');
    Referencia r{campos[0].substr(0, blanco), std::atoi(campos[0].c_str() + blanco + 1), {}};
    r.formatos.assign(campos.begin() + 1, campos.end());
    out.push_back(r);
  }
  // pclose gives the tool's exit status; a tool that fails halfway thus fails the test instead of
  // passing with a short list.
  EXPECT_EQ(pclose(p), 0);
  return out;
}

// Finds a section by the name it reports. A section left out of this list gives null, and
// Problemas then reports its references as missing, so a new section has to be added here.
TIdiomaSeccion* Seccion(const std::string& nombre) {
  TIdiomaSeccion* const secciones[] = {
      &Idioma_Windows, &Idioma_Printer, &Idioma_Macros,      &Idioma_GPS,       &Idioma_Zevar,
      &Idioma_Opciones, &Idioma_Menu,   &Idioma_Vuelos,      &Idioma_Rutas,     &Idioma_Mapas,
      &Idioma_Balizas, &Idioma_Comm,    &Idioma_Relieves,    &Idioma_Race,      &Idioma_OLC,
      &Idioma_TrackServer, &Idioma_Movingmap, &Idioma_Graficas, &Idioma_PocketLurmaComm, &Idioma_Capas,
      &Idioma_3D,      &Idioma_Fotos,   &Idioma_Video};
  for (TIdiomaSeccion* s : secciones)
    if (nombre == s->Nombre()) return s;
  return nullptr;
}

// What is wrong with the references against the loaded tables; empty when
// every one has a text with the conversions its caller passes.
std::vector<std::string> Problemas(const std::vector<Referencia>& refs) {
  std::vector<std::string> out;
  for (const Referencia& r : refs) {
    const std::string nombre = r.seccion + " " + std::to_string(r.numero);
    TIdiomaSeccion* s = Seccion(r.seccion);
    // Checked before Lineas is indexed; there is no text to examine further, hence the continue.
    if (!s || r.numero >= s->Numero_Lineas()) {
      out.push_back(nombre + ": missing");
      continue;
    }
    DString texto;
    {
      // The tables are guarded by this lock, which is held just while the text is taken out; the
      // checks run after it is released.
      TBloqueo bloqueo(Cerrojo_Idioma());
      texto = s->Lineas[r.numero].Texto;
    }
    if (texto.Longitud() == 0) out.push_back(nombre + ": empty");
    // Every caller's format is checked, so one text can add several messages.
    for (const std::string& f : r.formatos)
      if (!Formatos_Compatibles(texto.Cadena(), f.c_str()))
        out.push_back(nombre + ": \"" + texto.Cadena() + "\" does not take the conversions of \"" + f + "\"");
  }
  return out;
}

// Gives the tests a program folder of their own holding a copy of idioma.def, and puts the
// previous folder back afterwards.
class IdiomaDef : public ::testing::Test {
 protected:
  IdiomaDef() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char plantilla[] = "/tmp/lurma_idioma_def_XXXXXX";
    carpeta_ = mkdtemp(plantilla);
    anterior_ = plat::program_folder();
    plat::set_program_folder(carpeta_.string());
    fs::copy_file(kRaiz / "shell" / "res" / "idioma.def", carpeta_ / "idioma.def");
  }
  ~IdiomaDef() override {
    plat::set_program_folder(anterior_);
    std::error_code e;
    // The overload with an error code does not throw, which matters in a destructor.
    fs::remove_all(carpeta_, e);
  }
  fs::path carpeta_;
  std::string anterior_;
};

TEST_F(IdiomaDef, EveryReferencedTextExistsInEnglishWithItsCallersConversions) {
  TIdiomaDefGPS tabla;
  DString error;
  ASSERT_TRUE(tabla.Inicializa(0, error)) << error.Cadena();
  EXPECT_STREQ(tabla.Idiomas().Codigo.Cadena(), "en");
  EXPECT_EQ(tabla.Numero_Secciones(), 24);

  const std::vector<Referencia> refs = Referencias(kRaiz);
  // Guards against a tool that finds next to nothing, which would leave no problems to report.
  ASSERT_GT(refs.size(), 20u);
  const std::vector<std::string> problemas = Problemas(refs);
  for (const std::string& p : problemas) ADD_FAILURE() << p;

  // A tree with a reference to a line the file lacks, an empty one and a
  // format that takes other conversions than its caller passes.
  const fs::path falsa = carpeta_ / "arbol";
  fs::create_directories(falsa / "shell");
  std::ofstream(falsa / "shell" / "x.cpp") << "DString a = Idioma_Mapas.Texto(9999);\n"
                                              "DString b = Idioma_Mapas.Texto(1);\n"
                                              "void f() { DString formato = Idioma_Mapas.Texto(142);\n"
                                              "  Formatea_Seguro(r, formato.Cadena(), \"%d of %d\", 1, 2); }\n";
  const std::vector<std::string> falsos = Problemas(Referencias(falsa));
  // The messages follow the order of the tool's output, here by line number (1, 142, 9999) and not
  // by place in the source, where 9999 comes first. The tables loaded above are still the ones
  // consulted.
  ASSERT_EQ(falsos.size(), 3u);
  EXPECT_EQ(falsos[0], "Mapas 1: empty");
  EXPECT_NE(falsos[1].find("Mapas 142"), std::string::npos);
  EXPECT_EQ(falsos[2], "Mapas 9999: missing");
}

TEST_F(IdiomaDef, TheTrackTimesAreLabelledInWords) {
  TIdiomaDefGPS tabla;
  DString error;
  ASSERT_TRUE(tabla.Inicializa(0, error)) << error.Cadena();
  DString inicio, final;
  // Asked after the table is loaded, since the expected names are its English texts.
  Nombre_Campo(110, inicio);
  Nombre_Campo(111, final);
  EXPECT_STREQ(inicio.Cadena(), "Start");
  EXPECT_STREQ(final.Cadena(), "End");
}

}  // namespace
