// Command lists: list operations, key rules and the list files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "platform/files/paths.h"
#include "support/idioma_guardado.h"

namespace fs = std::filesystem;

namespace {

// A program folder of its own, with the test language loaded (the list
// messages use its texts) and the tables put back afterwards.
class ListaComandas : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char plantilla[] = "/tmp/lurma_comandas_XXXXXX";
    carpeta_ = mkdtemp(plantilla);
    // The former folder has to be read before the new one is set, or TearDown would have nothing
    // to go back to.
    anterior_ = plat::program_folder();
    plat::set_program_folder(carpeta_);
    fs::copy_file(fs::path(LURMA_TEST_DATA) / "language" / "idioma.def", Ruta("idioma.def"));
    DString error;
    // A failure here stops SetUp and the test body is not run, though TearDown still is.
    ASSERT_TRUE(IdiomaDefGPS_Global.Inicializa(0, error)) << error.Cadena();
  }
  void TearDown() override {
    Pon_Funcion_Texto_Comando(nullptr);
    plat::set_program_folder(anterior_);
    // With an error code the removal does not throw, so a failed clean-up cannot break the test.
    std::error_code e;
    fs::remove_all(carpeta_, e);
  }
  std::string Ruta(const char* nombre) const { return (fs::path(carpeta_) / nombre).string(); }
  void Escribe(const char* nombre, const std::string& contenido) const {
    // Binary mode keeps the bytes as given; the list files hold lengths and zeros.
    std::ofstream f(Ruta(nombre), std::ios::binary);
    f << contenido;
  }
  std::string Lee(const char* nombre) const {
    std::ifstream f(Ruta(nombre), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::string carpeta_, anterior_;
  // As a member it is built before SetUp loads the test language and destroyed after TearDown.
  IdiomaGuardado idioma_;
};

// Little-endian file images written by hand.
struct Bytes {
  std::string b;
  Bytes& I32(int32_t v) {
    // Going through unsigned keeps the shifts well defined for negative values: -1 is written as
    // four FF bytes.
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& U8(int v) {
    b += static_cast<char>(v);
    return *this;
  }
  // Two length bytes, low one first, then the text and a zero that the length does not count: "p"
  // is 01 00 70 00. An empty text takes three bytes. The length must fit in 16 bits.
  Bytes& Str(const std::string& s) {
    b += static_cast<char>(s.size() & 0xFF);
    b += static_cast<char>(s.size() >> 8);
    b += s;
    b += '\0';
    return *this;
  }
  // A plain item without sub-list in format version 6.
  Bytes& Item6(int32_t comando) {
    // The order is command, parameter, parameter text, sub-list flag, caption, selected mark,
    // extra number and extra text. With its empty texts the item takes 23 bytes.
    return I32(comando).I32(0).Str("").U8(0).Str("").U8(0).I32(0).Str("");
  }
};

// The header is the format version, the program version and the count. Each item's command is its
// own index, so a test can tell from the last item that the whole list was read in order.
std::string Lista_De(int n) {
  Bytes f;
  f.I32(6).I32(272).I32(n);
  for (int i = 0; i < n; ++i) f.Item6(i);
  return f.b;
}

// Every field of two lists, sub-lists included; empty when equal.
std::string Diferencias(const TVectorComandas& a, const TVectorComandas& b, const std::string& donde = "") {
  // Equal counts are needed before the loop may index both lists with i.
  if (a.Numero() != b.Numero()) return donde + " count";
  for (int i = 0; i < a.Numero(); ++i) {
    const TItemComanda& x = a[i];
    const TItemComanda& y = b[i];
    std::string aqui = donde + "/" + std::to_string(i);
    if (x.Comando != y.Comando || x.Parametro != y.Parametro || x.Seleccionado != y.Seleccionado ||
        x.Numero_Extra != y.Numero_Extra || x.Titulo.Compara(y.Titulo) != 0 ||
        x.Texto_Parametro.Compara(y.Texto_Parametro) != 0 || x.Texto_Extra.Compara(y.Texto_Extra) != 0)
      return aqui + " fields";
    // Once both are known to be present or both absent, testing one pointer is enough before
    // following the two.
    if ((x.Sublista == nullptr) != (y.Sublista == nullptr)) return aqui + " sub-list";
    if (x.Sublista) {
      // The path grows with each level, so a difference in the first item of the second item's
      // sub-list reads "/1/0 fields".
      std::string d = Diferencias(*x.Sublista, *y.Sublista, aqui);
      if (!d.empty()) return d;
    }
  }
  return "";
}

// A list with every field set and two levels of sub-lists.
void Llena(TVectorComandas& lista) {
  // Anyade_Comando takes no number for the parameter or the extra field, so these are set on the
  // item afterwards.
  lista.Anyade_Comando(100, true, "Alpha", "file.trk", "extra");
  lista[0].Parametro = 37;
  lista[0].Numero_Extra = -5;
  // Sub-lists are made on the heap and handed to Anyade_Submenu; nothing here deletes them.
  auto* sub = new TVectorComandas();
  sub->Anyade_Comando(200, false, nullptr, "\\Storage\\a b.wpt");
  (*sub)[0].Parametro = 0x2025;
  auto* subsub = new TVectorComandas();
  subsub->Anyade_Comando(300, true);
  sub->Anyade_Submenu("Deeper", subsub);
  lista.Anyade_Submenu("{H3}", sub);
  lista.Anyade_Comando(kComandoSeparador);
}

TEST_F(ListaComandas, NestedListRoundTripsThroughAFile) {
  TVectorComandas lista;
  Llena(lista);
  ASSERT_TRUE(lista.Guarda(Ruta("nested.lgp").c_str()));
  // Saving also stamps the list in memory, not just the file.
  EXPECT_EQ(lista.Version_Programa, 272);
  // The count in the header is 3: items of sub-lists are not included.
  EXPECT_EQ(Lee("nested.lgp").substr(0, 12), Bytes().I32(6).I32(272).I32(3).b);

  TVectorComandas leida;
  // Set beforehand so that the check below proves that Lee clears it.
  leida.Modificado = true;
  DString error;
  ASSERT_TRUE(leida.Lee(Ruta("nested.lgp").c_str(), error)) << error.Cadena();
  EXPECT_EQ(Diferencias(lista, leida), "");
  EXPECT_EQ(leida.Version_Programa, 272);
  EXPECT_FALSE(leida.Modificado);

  // Saving a shorter list over it replaces the file whole, through a
  // temporary that does not stay behind.
  TVectorComandas corta;
  corta.Anyade_Comando(5);
  ASSERT_TRUE(corta.Guarda(Ruta("nested.lgp").c_str()));
  // The whole file is compared, 12 header bytes and one item of 23, so any rest of the longer list
  // would show.
  EXPECT_EQ(Lee("nested.lgp"), Bytes().I32(6).I32(272).I32(1).Item6(5).b);
  EXPECT_FALSE(fs::exists(Ruta("nested.lgp.$$$")));

  // A save that cannot replace its target (a folder of that name) fails.
  fs::create_directory(Ruta("carpeta.lgp"));
  EXPECT_FALSE(corta.Guarda(Ruta("carpeta.lgp").c_str()));
  EXPECT_TRUE(fs::is_directory(Ruta("carpeta.lgp")));
}

TEST_F(ListaComandas, CountAboveTheLimitFallsBackToTheDefaults) {
  // The user's file is one item over the limit and the default file exactly at it, which tests
  // both sides of the limit in one load.
  Escribe("keysL.lgp", Lista_De(1001));
  Escribe("keysL.lgd", Lista_De(1000));
  TVectorComandas lista("keys.lgp", false);
  lista.Anyade_Comando(7);
  DString error;
  EXPECT_FALSE(lista.Lee(Ruta("keysL.lgp").c_str(), error));
  EXPECT_STREQ(error.Cadena(), "Undef Err. TVectorComandas::Lee ");
  // The refused read must leave the single item that was there.
  EXPECT_EQ(lista.Numero(), 1);

  // Carga tries the user's .lgp first and, as that is refused, goes on to the .lgd default.
  ASSERT_TRUE(lista.Carga(error)) << error.Cadena();
  EXPECT_EQ(lista.Numero(), 1000);
  EXPECT_EQ(lista[999].Comando, 999);
  // The name still points to the user's file although the items came from the default, so a later
  // Guarda without a name does not write over the default.
  EXPECT_EQ(lista.Fichero.Compara(DString(Ruta_De_Plataforma(Ruta("keysL.lgp")))), 0);
}

TEST_F(ListaComandas, RefusedFilesLeaveTheListAsItWas) {
  // n sub-lists, each inside an item of the one above.
  auto anidada = [](int n) {
    Bytes f;
    f.I32(6).I32(999);
    // Goes down the levels: each writes a count of 1 and its item as far as the caption, because a
    // sub-list lies between the caption and the selected mark.
    for (int i = 0; i < n; ++i) f.I32(1).I32(i).I32(0).Str("").U8(1).Str("");
    // The innermost list is empty.
    f.I32(0);
    // Closes the items from the inside out with mark, extra number and extra text, the fields that
    // follow a sub-list.
    for (int i = 0; i < n; ++i) f.U8(0).I32(0).Str("");
    return f.b;
  };
  // The greatest depth allowed must still load; the table below has one level more.
  Escribe("deep.lgp", anidada(kMaximaProfundidadComandas));
  TVectorComandas honda;
  DString error_honda;
  EXPECT_TRUE(honda.Lee(Ruta("deep.lgp").c_str(), error_honda)) << error_honda.Cadena();
  std::string truncada = Lista_De(3);
  // Removes just the last item's extra text, so the reading fails at the very end, when the rest
  // of the list has already been read.
  truncada.resize(truncada.size() - 3);
  const struct {
    const char* nombre;
    std::string contenido;
    std::string mensaje;  // "" for the read error
  } casos[] = {
      {"version 7", Bytes().I32(7).I32(272).I32(0).b, " v1 file format not supported"},
      {"truncated", truncada, ""},
      {"nested too deep", anidada(kMaximaProfundidadComandas + 1), ""},
      {"negative count", Bytes().I32(6).I32(272).I32(-1).b, ""},
      {"empty file", "", ""},
  };
  for (const auto& c : casos) {
    Escribe("refused.lgp", c.contenido);
    TVectorComandas lista;
    // An item and a version number of its own let the test see whether a failed read changed
    // either of them.
    lista.Anyade_Comando(42, false, "kept");
    lista.Version_Programa = 123;
    DString error;
    EXPECT_FALSE(lista.Lee(Ruta("refused.lgp").c_str(), error)) << c.nombre;
    // A version that is too new has its own message with the path in front; damaged contents give
    // the general read error.
    std::string esperado = c.mensaje.empty() ? "Undef Err. TVectorComandas::Lee "
                                             : Ruta("refused.lgp") + c.mensaje;
    EXPECT_EQ(std::string(error.Cadena()), esperado) << c.nombre;
    ASSERT_EQ(lista.Numero(), 1) << c.nombre;
    EXPECT_STREQ(lista[0].Titulo.Cadena(), "kept") << c.nombre;
    EXPECT_EQ(lista.Version_Programa, 123) << c.nombre;
  }
  TVectorComandas lista;
  DString error;
  EXPECT_FALSE(lista.Lee(Ruta("absent.lgp").c_str(), error));
  EXPECT_EQ(std::string(error.Cadena()), "Cannot open " + Ruta("absent.lgp"));
}

TEST_F(ListaComandas, OlderVersionsReadTheirFields) {
  // Version 4: no stamp, captions, selected marks and extra numbers, no extra texts.
  Bytes v4;
  // Version and count follow each other directly, as this format has no program version between
  // them.
  v4.I32(4).I32(2);
  v4.I32(11).I32(37).Str("p").U8(0).Str("Cap").U8(1).I32(9);
  // The sub-list starts right after the caption "Sub" with its own count, without a version. The
  // last U8 and I32 belong to the outer item again.
  v4.I32(-1).I32(0).Str("").U8(1).Str("Sub").I32(1).I32(12).I32(0).Str("").U8(0).Str("").U8(0).I32(0).U8(0).I32(0);
  // Version 1: no caption, no mark, no extra number.
  Bytes v1;
  // An item ends with its sub-list flag.
  v1.I32(1).I32(1).I32(13).I32(5).Str("q").U8(0);
  const struct {
    const char* nombre;
    std::string contenido;
  } casos[] = {{"v4", v4.b}, {"v1", v1.b}};
  for (const auto& c : casos) {
    Escribe("old.lgp", c.contenido);
    TVectorComandas lista;
    lista.Version_Programa = 123;
    DString error;
    ASSERT_TRUE(lista.Lee(Ruta("old.lgp").c_str(), error)) << c.nombre << ": " << error.Cadena();
    // The file brings no program version, so the one the list had stays.
    EXPECT_EQ(lista.Version_Programa, 123) << c.nombre;
    if (c.contenido == v4.b) {
      ASSERT_EQ(lista.Numero(), 2);
      EXPECT_STREQ(lista[0].Titulo.Cadena(), "Cap");
      EXPECT_STREQ(lista[0].Texto_Parametro.Cadena(), "p");
      EXPECT_TRUE(lista[0].Seleccionado);
      EXPECT_EQ(lista[0].Numero_Extra, 9);
      EXPECT_TRUE(lista[0].Texto_Extra.Es_Vacia());
      ASSERT_NE(lista[1].Sublista, nullptr);
      EXPECT_EQ((*lista[1].Sublista)[0].Comando, 12);
    } else {
      ASSERT_EQ(lista.Numero(), 1);
      EXPECT_EQ(lista[0].Comando, 13);
      EXPECT_EQ(lista[0].Parametro, 5);
      EXPECT_STREQ(lista[0].Texto_Parametro.Cadena(), "q");
    }
  }
}

TEST_F(ListaComandas, DefaultsAndTheNameRule) {
  // A name that is not kept gets an L before its extension: keys.lgp becomes keysL.lgp.
  // KeysPPC.lgp stays as it is.
  EXPECT_STREQ(Comandas_Keys.Fichero.Cadena(), "keysL.lgp");
  EXPECT_STREQ(Comandas_Buttons2D.Fichero.Cadena(), "buttons2DL.lgp");
  EXPECT_STREQ(Comandas_KeysPPC.Fichero.Cadena(), "KeysPPC.lgp");
  EXPECT_FALSE(Comandas_PopupWpt.Mantiene_Nombre);
  EXPECT_TRUE(Comandas_MenuPPC2.Mantiene_Nombre);
  EXPECT_EQ(Lista_Comandas_Global(0), &Comandas_Buttons);
  EXPECT_EQ(Lista_Comandas_Global(17), &Comandas_PopupWpt);

  TVectorComandas lista("keys.lgp", false);
  lista.Anyade_Comando(1);
  // The default goes to .lgd and the user's list to .lgp, so the second command added below
  // reaches the user's file and not the default.
  ASSERT_TRUE(lista.Guarda_Defecto());
  EXPECT_TRUE(fs::exists(Ruta("keysL.lgd")));
  lista.Anyade_Comando(2);
  ASSERT_TRUE(lista.Guarda());
  EXPECT_TRUE(fs::exists(Ruta("keysL.lgp")));

  DString error;
  ASSERT_TRUE(lista.Restaura_Defecto(error)) << error.Cadena();
  EXPECT_EQ(lista.Numero(), 1);
  TVectorComandas otra("keys.lgp", false);
  ASSERT_TRUE(otra.Carga(error));
  EXPECT_EQ(otra.Numero(), 1);  // the user's file was rewritten from the default

  // Without a user's file the default is loaded; without either, Carga fails and its message names
  // the default, the last one tried.
  fs::remove(Ruta("keysL.lgp"));
  TVectorComandas sin_usuario("keys.lgp", false);
  ASSERT_TRUE(sin_usuario.Carga(error));
  EXPECT_EQ(sin_usuario.Numero(), 1);
  fs::remove(Ruta("keysL.lgd"));
  TVectorComandas sin_nada("keys.lgp", false);
  EXPECT_FALSE(sin_nada.Carga(error));
  // The path as the user's system writes it.
  EXPECT_EQ(std::string(error.Cadena()), "Cannot open " + Ruta("keysL.lgd"));

  ASSERT_TRUE(lista.Guarda_Entrada(0));
  // A single entry goes to a .lgn file, without the 272 that a full list carries after its format
  // version.
  EXPECT_EQ(Lee("keysL.lgn"), Bytes().I32(6).I32(1).Item6(1).b);
}

TEST(TVectorComandas, ListOperations) {
  TVectorComandas lista;
  lista.Anyade_Comando(5, true);
  lista.Anyade_Comando(6);
  EXPECT_EQ(lista.Comando_Seleccionado(), 5);
  // Adding a selected command takes the mark from the one that had it, so one item at most is
  // selected here.
  lista.Anyade_Comando(7, true);
  EXPECT_FALSE(lista[0].Seleccionado);
  EXPECT_TRUE(lista[2].Seleccionado);
  EXPECT_EQ(lista.Comando_Seleccionado(), 7);

  lista[1].Parametro = 99;
  EXPECT_EQ(lista.Indice_Comando(6), 1);
  EXPECT_EQ(lista.Indice_Comando(8), -1);
  EXPECT_EQ(lista.Parametro_Comando(6), 99);
  // An absent command gives 0, the same as a parameter that is 0; Indice_Comando tells the two
  // apart.
  EXPECT_EQ(lista.Parametro_Comando(8), 0);
  // The addresses are compared to show that the item itself is returned, not a copy. A command not
  // found is added at the end, which makes four.
  EXPECT_EQ(&lista.Busca_o_Anyade(6), &lista[1]);
  EXPECT_EQ(lista.Busca_o_Anyade(8).Comando, 8);
  EXPECT_EQ(lista.Numero(), 4);

  // The item's own title comes first, then the text function, and these marks when there is
  // neither.
  EXPECT_STREQ(lista[0].Retorna_Texto().Cadena(), "!!!!");
  Pon_Funcion_Texto_Comando([](int32_t comando, DString& texto) {
    texto = "cmd";
    texto += comando;
    return 1;
  });
  EXPECT_STREQ(lista[0].Retorna_Texto().Cadena(), "cmd5");
  lista[0].Titulo = "Own";
  EXPECT_STREQ(lista[0].Retorna_Texto().Cadena(), "Own");
  // The function is global and would otherwise still answer in later tests.
  Pon_Funcion_Texto_Comando(nullptr);
}

TEST(TVectorComandas, KeyRules) {
  // Digits 48 to 57 and 96 to 105, letters 65 to 90 and 112 are refused; 47 and 58 lie just
  // outside the first range. Adding 0x2000 does not change the verdict: 0x2041 is refused like 65
  // and 0x2025 accepted like 37.
  const std::pair<int32_t, bool> casos[] = {
      {37, true},    {0x2025, true}, {47, true},    {58, true},    {113, true},  {0x2041, false},
      {48, false},   {57, false},    {96, false},   {105, false},  {65, false},  {90, false},
      {112, false},  {0x2070, false}, {0x2030, false},
  };
  for (const auto& [tecla, valida] : casos) EXPECT_EQ(TVectorComandas::Es_Tecla_Valida(tecla), valida) << tecla;

  Pon_Funcion_Texto_Comando([](int32_t comando, DString& texto) {
    texto = "Zoom ";
    texto += comando;
    return 1;
  });
  TVectorComandas teclas;
  teclas.Anyade_Comando(1);
  teclas[0].Parametro = 38;
  DString error;
  EXPECT_TRUE(teclas.Comprueba_Teclas(error));
  teclas.Anyade_Comando(2);
  teclas[1].Parametro = 'Q';
  teclas.Anyade_Comando(3);
  teclas[2].Parametro = 0x2000 + '1';
  EXPECT_FALSE(teclas.Comprueba_Teclas(error));
  // Commands 2 and 3 both have a refused key; the message names the later one.
  EXPECT_STREQ(error.Cadena(), "Fast Key file with error, in this command:Zoom 3");
  Pon_Funcion_Texto_Comando(nullptr);
}

TEST(TVectorComandas, MergeAndCopies) {
  TVectorComandas base;
  base.Anyade_Comando(1);
  base.Anyade_Comando(2);
  base.Anyade_Comando(3);
  TVectorComandas presentes;
  presentes.Anyade_Comando(3);
  presentes.Anyade_Comando(1);
  // Both commands are already there, in whatever order, so nothing changes and the result is
  // false.
  EXPECT_FALSE(base.Mezcla(presentes));
  EXPECT_EQ(base.Numero(), 3);

  TVectorComandas nuevos;
  nuevos.Anyade_Comando(2);
  nuevos.Anyade_Comando(4);
  // Command 4 is missing, so the whole of nuevos goes in after a separator. Command 2 leaves its
  // old place and thus appears once.
  EXPECT_TRUE(base.Mezcla(nuevos));
  std::vector<int32_t> comandos;
  for (int i = 0; i < base.Numero(); ++i) comandos.push_back(base[i].Comando);
  EXPECT_EQ(comandos, (std::vector<int32_t>{1, 3, kComandoSeparador, 2, 4}));

  TVectorComandas origen("buttons.lgp", false);
  Llena(origen);
  origen.Version_Programa = 250;
  TVectorComandas completa;
  completa.Asigna(origen);
  EXPECT_EQ(Diferencias(origen, completa), "");
  EXPECT_STREQ(completa.Fichero.Cadena(), "buttonsL.lgp");
  EXPECT_EQ(completa.Version_Programa, 250);
  // Sub-lists are copied, not shared, so changing or destroying one list does not touch the other.
  EXPECT_NE(completa[1].Sublista, origen[1].Sublista);

  TVectorComandas sin_extras;
  sin_extras.Anyade_Comando(77);
  // Replaces the old content, command 77 included. Captions, parameters, marks and sub-lists come
  // over, but the extra number -5 and the extra text do not.
  sin_extras.Copia_De(origen);
  ASSERT_EQ(sin_extras.Numero(), origen.Numero());
  EXPECT_STREQ(sin_extras[0].Titulo.Cadena(), "Alpha");
  EXPECT_EQ(sin_extras[0].Parametro, 37);
  EXPECT_TRUE(sin_extras[0].Seleccionado);
  EXPECT_EQ(sin_extras[0].Numero_Extra, 0);
  EXPECT_TRUE(sin_extras[0].Texto_Extra.Es_Vacia());
  ASSERT_NE(sin_extras[1].Sublista, nullptr);
  // Follows the second level down, which shows that the copy goes through nested sub-lists too.
  EXPECT_EQ((*(*sin_extras[1].Sublista)[1].Sublista)[0].Comando, 300);
}

}  // namespace
