/*
 * The tests cover the list of files linked to an element: how TListaFitxCont reads and writes its
 * entries in several line formats, resolves their paths and finds them by kind. Entries are
 * created by the list, which sets their link to the list and their owner. The fixture provides a
 * waypoint owned by a waypoint file, because relative paths are resolved against the folder of the
 * nearest owner that has a path. It also puts its own symbol library in use, as that is where a
 * picture not found elsewhere is looked for.
 */
#include "elements/TFitxCont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/texto/TCamposTexto.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBibliotecaSimbolos.h"
#include "entorno_elementos.h"

namespace {

namespace fs = std::filesystem;

// Copies the text into a std::string, so that EXPECT_EQ compares characters; on two plain char
// pointers it would compare addresses.
std::string S(const DString& t) { return t.Cadena(); }

std::string Texto_De(const TFitxCont& f) {
  DString t;
  f.Anyade_Texto(t);
  return S(t);
}

class FitxContTest : public EntornoElementos {
 protected:
  // The base set-up comes first, then the symbol archives are copied, before any search: the
  // library builds its index once, at the first search, and would not see archives added later.
  void SetUp() override {
    EntornoElementos::SetUp();
    fs::copy(fs::path(LURMA_TEST_DATA) / "elements" / "symbols", entorno.programa.en("symbols"));
    anterior_ = Cambia_Biblioteca_Simbolos(&biblioteca);
  }
  void TearDown() override {
    // The library in use must be changed back before the fixture's own one is destroyed, or the
    // global pointer would be left on a dead object.
    Cambia_Biblioteca_Simbolos(anterior_);
    EntornoElementos::TearDown();
  }
  DString En_Documentos(const std::string& nombre) const {
    return DString(entorno.documentos.sistema(nombre).c_str());
  }

  TBibliotecaSimbolos biblioteca;
  TBibliotecaSimbolos* anterior_ = nullptr;
  // Declared before the waypoint, which keeps its address as owner, so it is built first and
  // destroyed last.
  TContenedorPrueba fichero_wpt;
  TContenedorPrueba baliza{&fichero_wpt};
};

TEST_F(FitxContTest, TextFormsWriteAndReadBack) {
  TListaFitxCont lista(&baliza);
  TFitxCont* foto = lista.Anyade("\\f\\foto.jpg", "Desc", 2);
  TFitxCont* nada = lista.Anyade("\\f\\sonido.wav", "", 0);
  // An entry with a kind, a value or a description is written as path, 1, kind, value,
  // description. One with none of them shrinks to the path and a 0.
  EXPECT_EQ(Texto_De(*foto), "\\f\\foto.jpg,1,2,0,Desc");
  EXPECT_EQ(Texto_De(*nada), "\\f\\sonido.wav,0");
  // A value alone needs the long form too.
  nada->Valor = 5;
  nada->Tipo_Fichero = 1;
  EXPECT_EQ(Texto_De(*nada), "\\f\\sonido.wav,1,1,5,");

  struct Caso {
    const char* texto;
    const char* ruta;
    int32_t tipo, valor;
    const char* descripcion;
  } casos[] = {
      {"\\f\\a.jpg,0", "\\f\\a.jpg", 0, 0, ""},
      {"\\f\\a.jpg,1,2", "\\f\\a.jpg", 2, 0, ""},
      {"  \\f\\a.jpg ,1,2,7,Here", "\\f\\a.jpg", 2, 7, "Here"},
      {"\\f\\a.jpg,0,2,7,Here", "\\f\\a.jpg", 0, 0, ""},  // the second field says: no more
      {"\\f\\a.jpg", "\\f\\a.jpg", 0, 0, ""},
      // A description keeps its commas, so what was written reads back whole.
      {"\\f\\a.jpg,1,6,0,one, two", "\\f\\a.jpg", 6, 0, "one, two"},
  };
  for (const Caso& c : casos) {
    TListaFitxCont l(&baliza);
    // Blanks around the path are dropped and missing fields become 0 or empty. A 0 in the second
    // field ends the reading, so the 2, 7 and "Here" after it are ignored.
    EXPECT_EQ(l.Lee_Texto(c.texto), 1) << c.texto;
    ASSERT_EQ(l.Numero(), 1) << c.texto;
    EXPECT_EQ(S(l[0].Ruta), c.ruta) << c.texto;
    EXPECT_EQ(l[0].Tipo_Fichero, c.tipo) << c.texto;
    EXPECT_EQ(l[0].Valor, c.valor) << c.texto;
    EXPECT_EQ(S(l[0].Descripcion), c.descripcion) << c.texto;
    EXPECT_EQ(l[0].Lista, &l);
    // The owner of an entry is the element that owns the list, not the list itself, which has its
    // own link.
    EXPECT_EQ(l[0].Padre, &baliza);
    EXPECT_EQ(l[0].Tipo, ELEMENTO_AUXILIAR);
  }
  TListaFitxCont vacia(&baliza);
  // Without a path there is no file to link: the call returns 0 and the list stays empty.
  EXPECT_EQ(vacia.Lee_Texto(",1,2"), 0);
  EXPECT_EQ(vacia.Numero(), 0);
}

TEST_F(FitxContTest, LinesOfTheOwnersFormats) {
  TListaFitxCont lista(&baliza);
  lista.Anyade("\\a.jpg", "", 0);
  lista.Anyade("\\b.wav", "B", 1);
  DString igc;
  lista.Texto_IGC(igc, false);
  // Here the line break only separates entries and none follows the last one, whereas Texto_Lineas
  // below ends each line with one.
  EXPECT_EQ(S(igc), "LXLG     TRA\\a.jpg,0\r\nLXLG     TRA\\b.wav,1,1,0,B");
  DString tramo;
  lista.Texto_IGC(tramo, true);
  EXPECT_EQ(S(tramo).substr(0, 12), "LXLG     TTA");
  DString lineas;
  lista.Texto_Lineas(lineas, true);
  EXPECT_EQ(S(lineas), "A \\a.jpg,0\r\nA \\b.wav,1,1,0,B\r\n");

  struct Caso {
    const char* linea;
    int esperado;
  } casos[] = {
      {"LXLG     TTA\\x.jpg,0\r\n", 1}, {"LXLG     TRA\\x.jpg,0", 1}, {"LLURMAGPSTRA\\x.jpg,0\r\n", 1},
      {"A \\x.jpg,0\r\n", 1},          {"a \\x.jpg,0", 1},          {"LXLG     TXA\\x.jpg,0", 0},
      {"B \\x.jpg,0", 0},              {"A", 0},                    {"", 0},
  };
  for (const Caso& c : casos) {
    TListaFitxCont l(&baliza);
    // Both IGC codes, TRA and TTA, are accepted, and so is the letter A in either case. A line end
    // is not taken into the path, and a refused line adds no entry.
    EXPECT_EQ(l.Lee_Linea(c.linea), c.esperado) << c.linea;
    if (c.esperado) {
      ASSERT_EQ(l.Numero(), 1) << c.linea;
      EXPECT_EQ(S(l[0].Ruta), "\\x.jpg") << c.linea;
    }
  }
  // The native waypoint line keeps kind and description, so that what the
  // native reader takes back is the same file.
  TFicheroJVQdatos salida(FJVQ_ESCRITURA | FJVQ_TEXTO);
  salida.Pon_Separador(0);
  lista.Escribe_Nativo(salida);
  int32_t longitud = 0;
  // The buffer is handed over to the caller, who frees it with delete[]. The text is built from
  // the returned length, so no closing zero is relied on.
  char* escrito = salida.Quita_Buffer(longitud);
  EXPECT_EQ(std::string(escrito, static_cast<size_t>(longitud)), "a \\a.jpg,0\r\na \\b.wav,1,1,0,B\r\n");
  delete[] escrito;

  TListaFitxCont nativa(&baliza);
  EXPECT_EQ(nativa.Lee_Linea_Nativa("a \\x.jpg,1,2,0,Y"), 1);
  EXPECT_EQ(nativa.Lee_Linea_Nativa("b \\x.jpg,0"), 0);
  ASSERT_EQ(nativa.Numero(), 1);
  EXPECT_EQ(S(nativa[0].Descripcion), "Y");
}

TEST_F(FitxContTest, PathsResolveAgainstTheOwnersFolderThenTheSymbols) {
  entorno.documentos.escribe("wpts/foto.jpg", "x");
  entorno.documentos.escribe("otra/existe.jpg", "x");
  fichero_wpt.Ruta = En_Documentos("wpts/lista.wpt");
  const std::string existe = S(En_Documentos("otra/existe.jpg"));
  struct Caso {
    std::string texto, esperada;
  } casos[] = {
      {existe + ",0", existe},
      {"foto.jpg,0", S(En_Documentos("wpts/foto.jpg"))},
      {"\\nowhere\\foto.jpg,0", S(En_Documentos("wpts/foto.jpg"))},
      {"Pin.bmp,1,3", entorno.programa.sistema("symbols\\garmin.zip\\Pin.bmp")},
      // Not a picture of the symbols: the link stays as it was written.
      {"Pin.wav,0", "Pin.wav"},
      {"nowhere.jpg,0", "nowhere.jpg"},
  };
  // A file of that name in the working folder is not the one meant.
  const fs::path antes = fs::current_path();
  // The working folder belongs to the whole process, so it is put back after the loop; otherwise
  // later relative paths would start from here.
  fs::current_path(entorno.documentos.ruta());
  entorno.documentos.escribe("foto.jpg", "x");
  for (const Caso& c : casos) {
    TListaFitxCont lista(&baliza);  // its owner has no path: the owner's owner counts
    ASSERT_EQ(lista.Lee_Texto(c.texto.c_str()), 1);
    // The order is the path as written, then its bare name in the owner's folder, then the
    // symbols. That is why "\nowhere\foto.jpg" ends at the file in "wpts", and the decoy in the
    // working folder is never chosen.
    EXPECT_EQ(S(lista[0].Ruta), c.esperada) << c.texto;
  }
  fs::current_path(antes);
}

TEST_F(FitxContTest, KindsAndPurposes) {
  TListaFitxCont lista(&baliza);
  lista.Anyade("\\i\\marca.bmp", "", 3);
  lista.Anyade("\\d\\X.OGG", "", 0);
  lista.Anyade("\\d\\notas.DOC", "", 0);
  lista.Anyade("\\d\\icono.BMP", "", 0);
  lista.Anyade("\\d\\peli.avi", "Peli", 7);
  // The kind given when adding counts first, and an entry of kind 0 is judged by its extension
  // without regard to case: X.OGG answers to kind 1.
  ASSERT_NE(lista.Busca_Tipo(1), nullptr);
  EXPECT_EQ(S(lista.Busca_Tipo(1)->Ruta), "\\d\\X.OGG");
  EXPECT_EQ(S(lista.Busca_Tipo(8)->Ruta), "\\d\\icono.BMP");  // not the kind-3 bmp
  EXPECT_EQ(S(lista.Busca_Tipo(3)->Ruta), "\\i\\marca.bmp");
  EXPECT_EQ(S(lista.Busca_Tipo(2)->Ruta), "\\i\\marca.bmp");  // by extension
  EXPECT_EQ(lista.Busca_Tipo(6), nullptr);                  // documents only by exact kind
  EXPECT_EQ(lista.Busca_Tipo(4), nullptr);
  EXPECT_EQ(lista.Busca_Tipo(99), nullptr);
  // The same document that Busca_Tipo(6) refuses is found here through its extension. The kind-3
  // entry, on the other hand, is not reported by this call.
  EXPECT_EQ(S(lista.Fichero_Tipo(6)), "\\d\\notas.DOC");
  EXPECT_EQ(S(lista.Fichero_Tipo(7)), "\\d\\peli.avi");
  EXPECT_EQ(S(lista.Fichero_Tipo(3)), "");
  // This call uses a different numbering: 3 asks for the sound here, but for the kind-3 picture in
  // Busca_Tipo.
  EXPECT_EQ(S(lista.Fichero_De_Tipo(3)), "\\d\\X.OGG");
  EXPECT_EQ(S(lista.Fichero_De_Tipo(10)), "\\i\\marca.bmp");
  EXPECT_EQ(S(lista.Fichero_De_Tipo(5)), "\\i\\marca.bmp");
  EXPECT_EQ(S(lista.Fichero_De_Tipo(4)), "");
  // The whole path is compared without regard to case, so a bare file name doesn't match.
  EXPECT_EQ(lista.Busca_Fichero("\\D\\x.ogg"), &lista[1]);
  EXPECT_EQ(lista.Busca_Fichero("x.ogg"), nullptr);

  DString nombres, descripcion;
  lista.Nombres(nombres);
  // An entry goes by its description if it has one, and by its file name otherwise.
  EXPECT_EQ(S(nombres), "marca.bmp, X.OGG, notas.DOC, icono.BMP, Peli");
  lista.Descripcion(descripcion);
  EXPECT_EQ(S(descripcion), "Peli");
}

TEST_F(FitxContTest, OziExplorerFieldsCopiesAndTimes) {
  entorno.documentos.escribe("wpts/alarma.wav", "x");
  fichero_wpt.Ruta = En_Documentos("wpts/lista.wpt");
  DString linea("1,A,40.0,2.0,0,0,1,3,0,65535,,0,0,0,-777,6,0,17,0,10.0,2,prox.wav,foto.jpg,alarma.wav");
  TCamposTexto campos(linea, ",", 0, true);
  TListaFitxCont lista(&baliza);
  EXPECT_EQ(lista.Lee_Campos_Ozi(campos), 1);
  ASSERT_EQ(lista.Numero(), 3);
  // The last three fields are read from the end backwards: the sound, the picture, then the
  // proximity sound, which is told apart by its value of 5. Only the first file exists in the
  // owner's folder, so the other two names stay as written.
  EXPECT_EQ(S(lista[0].Ruta), S(En_Documentos("wpts/alarma.wav")));  // resolved
  EXPECT_EQ(S(lista[1].Ruta), "foto.jpg");
  EXPECT_EQ(S(lista[2].Ruta), "prox.wav");
  EXPECT_EQ(lista[2].Valor, 5);
  DString corta("1,A,40.0,2.0");
  TCamposTexto pocos(corta, ",", 0, true);
  TListaFitxCont vacia(&baliza);
  EXPECT_EQ(vacia.Lee_Campos_Ozi(pocos), 0);

  TContenedorPrueba otra;
  TListaFitxCont copia(&otra);
  copia.Anyade("\\old.jpg", "", 0);
  // Copying replaces the old content, so three entries are left and not four. They are new objects
  // tied to the new list and its owner.
  copia.Copia_De(lista);
  ASSERT_EQ(copia.Numero(), 3);
  EXPECT_NE(&copia[0], &lista[0]);
  EXPECT_EQ(copia[2].Valor, 5);
  EXPECT_EQ(copia[2].Padre, &otra);
  EXPECT_EQ(copia[2].Lista, &copia);

  for (double t : {30.0, 20.0, 10.0}) lista.Tiempos.Anyade(new double(t));
  // Times above 15 are dropped, so 30 and 20 go and 10 stays. The 1 says that something was
  // dropped and is not a count; the second call finds nothing and returns 0.
  EXPECT_EQ(lista.Descarta_Tiempos(15), 1);
  ASSERT_EQ(lista.Tiempos.Numero(), 1);
  EXPECT_EQ(lista.Tiempos[0], 10.0);
  EXPECT_EQ(lista.Descarta_Tiempos(15), 0);
}

TEST_F(FitxContTest, TheLinkedFileAsAnElement) {
  TListaFitxCont lista(&baliza);
  TFitxCont* f = lista.Anyade("\\d\\foto.jpg", "", 2);
  DString nombre;
  f->Nombre_Fichero(nombre);
  EXPECT_EQ(S(nombre), "foto.jpg");
  TValCampo v;
  EXPECT_EQ(f->Retorna_Val_Campo_Global(2701, v, 0, 0), 1);
  EXPECT_EQ(S(v.texto), "\\d\\foto.jpg");
  EXPECT_EQ(f->Retorna_Val_Campo_Global(2801, v, 0, 0), 1);
  EXPECT_EQ(S(v.texto), "!!!!!!");
  EXPECT_EQ(f->Retorna_Val_Campo_Global(2703, v, 0, 0), 0);
  EXPECT_EQ(f->Campo_Modificable(2701), 0);
  EXPECT_EQ(f->Campo_Modificable(2702), 1);
  TValCampo nuevo(0, "Mi foto", 2702);
  EXPECT_EQ(f->Pon_Val_Campo(2702, nuevo, nullptr), 1);
  // The path is refused here just as Campo_Modificable says, while the description is accepted and
  // from then on replaces the file name.
  EXPECT_EQ(f->Pon_Val_Campo(2701, nuevo, nullptr), 0);
  f->Nombre_Fichero(nombre);
  EXPECT_EQ(S(nombre), "Mi foto");
  EXPECT_TRUE(fichero_wpt.Modificado());  // the mark climbs to the file
  int icono = 7;
  DString texto("keep");
  // A linked file without an icon leaves both outputs alone, unlike a plain TElementoGPS, which
  // resets them.
  EXPECT_EQ(f->Icono(icono, texto), 0);
  EXPECT_EQ(icono, 7);
  EXPECT_EQ(S(texto), "keep");
  TVectorComandas menu;
  EXPECT_EQ(f->Comandos_Menu(menu, 0, 0), 1);
  ASSERT_EQ(menu.Numero(), 3);
  EXPECT_EQ(menu[0].Comando, 151);
  EXPECT_EQ(menu[2].Comando, 2001);
  VectorP<TDatosCampo> campos(4, 4, true);
  f->Lista_Campos(campos);
  ASSERT_EQ(campos.Numero(), 2);
  EXPECT_EQ(campos[1].id, 2702);
}

}  // namespace
