// The map as an element of the document: names, saving, emptiness, icons,
// children, the field list and values, the context menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "entorno_mapas.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/motor/TDibIGformat.h"

namespace {

// Exercises a map as a document element through its public members, mostly without any file on
// disk. Tests set paths, flags, layers or a vector map directly on a TMapa and compare what it
// answers about names, emptiness, icons, accepted children, drawing state, fields and menus.
// VectorialCampos stands in for the vector map, and two small helpers turn field and menu lists
// into plain vectors of numbers. Expected messages fall back to a literal when the language text
// is unavailable.
DString Texto(const DString& t, const char* literal) {
  return t.Es_Vacia() || t.Compara("_???_") == 0 ? DString(literal) : t;
}

// A vector map that opens no file and answers a field with the word vector and its number. Such a
// text in a result proves that TMapa passed the question on instead of answering it.
class VectorialCampos : public TInterfazVectorial {
 public:
  explicit VectorialCampos(TMapa* m) : TInterfazVectorial(ELEMENTO_MAPA, m) {}
  int Abre(const DString&, DString&, TMonitorProc*, bool) override { return 1; }
  TProyeccion* Retorna_Proyeccion() override { return &p; }
  double Retorna_Tamanyo_Pixel() override { return tamanyo; }
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& v, int, int) override {
    v.texto = "vector ";
    v.texto += campo;
    return 1;
  }
  TProyeccion p;
  double tamanyo = 0;
};

// Keeps the order in which the map lists its fields, so comparing the result checks the sequence
// as well as the content.
std::vector<int32_t> Ids(TMapa& m) {
  VectorP<TDatosCampo> lista(20, 10, true);
  m.Lista_Campos(lista);
  std::vector<int32_t> r;
  for (int i = 0; i < lista.Numero(); ++i) r.push_back(lista[i].id);
  return r;
}

class ElementoMapa : public EntornoMapas {};

TEST_F(ElementoMapa, NamesAndSaving) {
  TMapa m;
  DString t;
  m.Ruta = "\\m\\set.hmap\\mainfile.imp";
  m.Nombre_Fichero(t);
  EXPECT_STREQ(t.Cadena(), "mainfile.imp");  // no layer set
  // With layers present, the name comes from the archive in the path and no longer from the member
  // inside it. Nombre_Mostrado, set further down, wins over both.
  m.Capas = new TCapasHipermapa;
  m.Nombre_Fichero(t);
  EXPECT_STREQ(t.Cadena(), "set.hmap");
  m.Nombre_Mostrado = "Shown";
  m.Nombre_Fichero(t);
  EXPECT_STREQ(t.Cadena(), "Shown");

  DString error;
  TMapa raster;
  EXPECT_FALSE(raster.Guarda_Como(Ruta("a.map"), error, nullptr));
  EXPECT_STREQ(error.Cadena(), Texto(Idioma_Mapas.Texto(50), "Maps are saved as IMP files only").Cadena());
  TMapa vectorial;
  vectorial.Vectorial = new VectorialCampos(&vectorial);
  // The text left by the raster refusal is cleared first, because a vector map must refuse without
  // writing a message.
  error.Vacia();
  EXPECT_FALSE(vectorial.Guarda_Como(Ruta("a.imp"), error, nullptr));
  EXPECT_TRUE(error.Es_Vacia());
  vectorial.Ruta = "\\m\\a.shp";
  // A vector map read from a foreign format gets the same path with the extension MPV, while an
  // IMP path stays as it is.
  EXPECT_STREQ(vectorial.Fichero().Cadena(), "\\m\\a.MPV");
  vectorial.Ruta = "\\m\\a.imp";
  EXPECT_STREQ(vectorial.Fichero().Cadena(), "\\m\\a.imp");
}

TEST_F(ElementoMapa, EmptinessIconsAndSavableFormats) {
  struct Caso {
    uint8_t vacio;
    bool capas;
    const char* ruta;
    const char* imagen;
    int esperado;
  } vacios[] = {{1, true, "a.imp", "a.bmp", 1}, {0, true, "", "", 0}, {0, false, "", "", 1},
                {0, false, "", "a.bmp", 0},     {0, false, "a.imp", "", 0}};
  // Mapa_Vacio decides first, even when there are layers and names. Layers then make the map
  // non-empty, and without them it is empty only if path and picture name are both empty.
  for (const Caso& c : vacios) {
    TMapa m;
    m.Mapa_Vacio = c.vacio;
    if (c.capas) m.Capas = new TCapasHipermapa;
    m.Ruta = c.ruta;
    m.Nombre_Imagen = c.imagen;
    EXPECT_EQ(m.Esta_Vacio(), c.esperado) << int(c.vacio) << c.capas << c.ruta << c.imagen;
  }
  TMapa placeholder;
  // This text as a path marks an empty map by itself, although a picture is named and Mapa_Vacio
  // is not set.
  placeholder.Ruta = Texto(Idioma_Mapas.Texto(143), "Empty map");
  placeholder.Nombre_Imagen = "x.bmp";
  EXPECT_TRUE(placeholder.Esta_Vacio());

  struct Icono {
    const char* ruta;
    const char* vectorial;
    uint8_t remoto;
    int icono;
  } iconos[] = {{"a.ldem", "v.mpvf", 1, 1}, {"b.hdr", "", 0, 1}, {"a.imp", "v.mpvf", 1, 24}, {"a.imp", "", 1, 13},
                {"a.imp", "", 0, 2}};
  // The cases fix an order of precedence: the ldem and hdr extensions give 1 whatever else is set,
  // then a vector name gives 24, then the remote mark gives 13, and the rest get 2.
  for (const Icono& c : iconos) {
    TMapa m;
    m.Ruta = c.ruta;
    m.Nombre_Vectorial = c.vectorial;
    m.Remoto = c.remoto;
    // Both start with values that no case expects, so a call that left them alone would fail.
    int n = -1;
    DString nombre = "x";
    m.Icono(n, nombre);
    EXPECT_EQ(n, c.icono) << c.ruta << " " << c.vectorial;
    EXPECT_TRUE(nombre.Es_Vacia());
  }
  for (const char* r : {"a.dgn", "a.DXF", "a.dwg", "a.shp", "a.mp", "a.jpg", "a.png", "a.bmp"}) {
    TMapa m;
    m.Ruta = r;
    EXPECT_FALSE(m.Formato_Guardable()) << r;
  }
  TMapa imp;
  imp.Ruta = "a.imp";
  EXPECT_TRUE(imp.Formato_Guardable());
}

TEST_F(ElementoMapa, AcceptedTypesAndChildren) {
  TMapa raster, vectorial, vacio;
  raster.Ruta = "a.imp";
  vectorial.Ruta = "v.imp";
  vectorial.Vectorial = new VectorialCampos(&vectorial);
  TElementoGPS e(0);
  // Walks the types 0 to 39, so a type accepted by mistake fails as well as one refused. With a
  // second argument of 0 the raster map takes type 35 alone, and the empty map takes none of them.
  for (int t = 0; t < 40; ++t) {
    e.Tipo = static_cast<uint8_t>(t);
    EXPECT_EQ(raster.Acepta_Tipo(&e, 1), t == 0 || t == 2 || t == 3 || t == 35) << t;
    EXPECT_EQ(vectorial.Acepta_Tipo(&e, 1), t <= 3 || t == 17) << t;
    EXPECT_EQ(raster.Acepta_Tipo(&e, 0), t == 35) << t;
    EXPECT_EQ(vacio.Acepta_Tipo(&e, 1), 0) << t;
  }

  TMapa hiper;
  EXPECT_FALSE(hiper.Mueve_Hijo(nullptr, 0));
  hiper.Capas = new TCapasHipermapa;
  auto* a = new TMapa(&hiper);
  auto* b = new TMapa(&hiper);
  hiper.Capas->Mapas.Anyade(a);
  // A single layer cannot be moved, not even to its own place. Once there are two, moving to the
  // present position succeeds, and the target must lie between 0 and the count less one.
  EXPECT_FALSE(hiper.Mueve_Hijo(a, 0));
  hiper.Capas->Mapas.Anyade(b);
  EXPECT_TRUE(hiper.Mueve_Hijo(a, 0));
  EXPECT_FALSE(hiper.Mueve_Hijo(a, 2));
  EXPECT_FALSE(hiper.Mueve_Hijo(a, -1));
  EXPECT_TRUE(hiper.Mueve_Hijo(a, 1));
  EXPECT_EQ(hiper.Capas->Mapas.Puntero(0), b);
  EXPECT_EQ(hiper.Capas->Mapas.Puntero(1), a);
  auto* otro = new TElementoGPS(2);
  hiper.Capas->Otros.Anyade(otro);
  // Removal works on the Otros list. A map held in Mapas is refused and stays a layer.
  EXPECT_FALSE(hiper.Borra_Hijo(a));
  EXPECT_TRUE(hiper.Borra_Hijo(otro));
  EXPECT_EQ(hiper.Capas->Otros.Numero(), 0);
  // Contiene answers for the map itself, not for its layers.
  EXPECT_TRUE(hiper.Contiene(&hiper));
  EXPECT_FALSE(hiper.Contiene(a));
}

TEST_F(ElementoMapa, DrawingState) {
  struct Caso {
    uint8_t preferido;
    bool vectorial;
    bool listo, vec;
  } casos[] = {{1, false, true, false}, {1, true, true, false}, {0, true, true, true}, {0, false, false, false}};
  for (const Caso& c : casos) {
    TMapa m;
    m.Preferido = c.preferido;
    if (c.vectorial) m.Vectorial = new VectorialCampos(&m);
    m.Factor_Escala = 2.5;
    // The outputs start as the opposite of what is expected, so each check proves that the call
    // wrote them. Ready means that Preferido is set or a vector map exists, and the vector map is
    // chosen only when Preferido is 0.
    bool listo = !c.listo, vec = !c.vec, reserva = true;
    double factor = 0;
    EXPECT_NE(m.Estado_Dibujo(listo, vec, reserva, factor), 0);  // no picture
    EXPECT_EQ(listo, c.listo);
    EXPECT_EQ(vec, c.vec);
    EXPECT_FALSE(reserva);
    EXPECT_EQ(factor, 2.5);
  }
}

TEST_F(ElementoMapa, FieldLists) {
  TMapa raster;
  raster.Ruta = "a.imp";
  EXPECT_EQ(Ids(raster), (std::vector<int32_t>{801, 811, 805, 806, 812, 815, 816, 807, 810, 813, 814, 817, 833, 834,
                                               825, 842}));
  raster.Nombre_Imagen = "http://h/x";
  raster.Remoto = 1;
  // Field 828 is looked for only if the address is classed as remote type 3; otherwise this part
  // checks nothing.
  if (raster.Tipo_Remoto() == 3) {
    std::vector<int32_t> ids = Ids(raster);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 828), ids.end());
  }
  TMapa vectorial;
  vectorial.Vectorial = new VectorialCampos(&vectorial);
  // Compared with the raster list, 843 comes in after 812, and the four fields 810, 813, 814 and
  // 817 give way to 819, 821, 822 and 835.
  EXPECT_EQ(Ids(vectorial), (std::vector<int32_t>{801, 811, 805, 806, 812, 843, 815, 816, 807, 819, 821, 822, 835,
                                                  833, 834, 825, 842}));
  TMapa vacio;
  vacio.Mapa_Vacio = 1;
  EXPECT_EQ(Ids(vacio), (std::vector<int32_t>{811, 805, 806, 812, 815, 816}));
}

TEST_F(ElementoMapa, FieldValues) {
  TMapa m;
  m.Ruta = "\\m\\a.imp";
  m.Nombre_Imagen = "a.bmp";
  m.Ancho = 400;
  m.Alto = 300;
  TValCampo v;
  struct Caso {
    int32_t id;
    bool resultado;
    std::string texto;
  } casos[] = {{801, true, "\\m\\a.imp"},
               {802, true, "a.imp"},
               {810, true, "a.bmp"},
               {811, true, "Raster Map"},
               {813, true, "400 x 300"},
               {814, true, ""},
               {825, true, "--"},
               {826, true, "\\m"},
               {809, true, "!!!"},
               {827, true, Texto(Idioma_GPS.Texto(163), "None").Cadena()},
               {833, false, Texto(Idioma_GPS.Texto(143), "Always").Cadena()},
               {834, false, Texto(Idioma_GPS.Texto(143), "Always").Cadena()},
               {819, false, "Internal Error"},
               {835, false, "Internal Error"},
               {999, false, "Internal Error"}};
  m.Color_Transparente = -1;
  for (const Caso& c : casos) {
    // The old text must be replaced in every case, even when the call returns 0. Fields 833 and
    // 834 return 0 and still give a text to show, so the result alone does not tell an unknown
    // field.
    v.texto = "old";
    EXPECT_EQ(m.Retorna_Val_Campo_Global(c.id, v, 1, 0) != 0, c.resultado) << c.id;
    EXPECT_STREQ(v.texto.Cadena(), c.texto.c_str()) << c.id;
  }
  // A 1024 x 1024 24-bit picture and the map's own records.
  m.Imagen = new TDibIGformat;
  // 1024 x 1024 pixels of 3 bytes are 3145728 bytes, exactly 3 times 1048576, hence 3.0 Mb.
  m.Imagen->Crea(1024, 1024, 24);
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(807, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "3.0 Mb");
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(814, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "24");
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(825, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "Y up");
  // With a limit set, field 833 succeeds and gives the number in v.valor, where before it failed
  // with the text Always.
  m.Zoom_Minimo = 5;
  EXPECT_TRUE(m.Retorna_Val_Campo_Global(833, v, 1, 0));
  EXPECT_EQ(v.valor, 5);

  // 819, 821 and 822 are the vector map's; 835 stays unknown.
  TMapa vec;
  vec.Ruta = "v.imp";
  auto* vectorial = new VectorialCampos(&vec);
  vec.Vectorial = vectorial;
  // 815 from the vector map's metres per pixel: none when not above 1e-5
  // pixels per metre.
  vec.Ancho = 400;
  vec.Alto = 300;
  // Two metres per pixel over 400 x 300 pixels give 800 by 600 metres.
  vectorial->tamanyo = 2;
  ASSERT_TRUE(vec.Retorna_Val_Campo_Global(815, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "800m x 600m");
  // 1e6 metres per pixel are 1e-6 pixels per metre, under the limit, so the text is empty but the
  // call still succeeds.
  vectorial->tamanyo = 1e6;
  ASSERT_TRUE(vec.Retorna_Val_Campo_Global(815, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "");
  for (int32_t id : {819, 821, 822}) {
    ASSERT_TRUE(vec.Retorna_Val_Campo_Global(id, v, 1, 0));
    EXPECT_EQ(std::string(v.texto.Cadena()), "vector " + std::to_string(id));
  }
  EXPECT_FALSE(vec.Retorna_Val_Campo_Global(835, v, 1, 0));
  ASSERT_TRUE(vec.Retorna_Val_Campo_Global(811, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "Vector Map");
  ASSERT_TRUE(vec.Retorna_Val_Campo_Global(843, v, 1, 0));
  EXPECT_STREQ(v.texto.Cadena(), "..");
}

std::vector<int32_t> Comandos(TVectorComandas& l) {
  std::vector<int32_t> r;
  for (int i = 0; i < l.Numero(); ++i) r.push_back(l[i].Comando);
  return r;
}

TEST_F(ElementoMapa, ContextMenus) {
  TMapa m;
  m.Ruta = "\\m\\a.imp";
  TVectorComandas l;
  m.Comandos_Menu(l, 0, 0);
  std::vector<int32_t> ids = Comandos(l);
  // Checked before indexing, and as a minimum, because entries after the fourth are not fixed
  // here.
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ(ids[0], 354);
  EXPECT_EQ(ids[1], 353);
  EXPECT_NE(std::string(l[1].Titulo.Cadena()).find("  (a.imp)"), std::string::npos);
  EXPECT_EQ(ids[2], 10);
  EXPECT_EQ(ids[3], 329);

  // A layer of a hyper map has no name entry; flag b adds 123.
  TMapa hiper;
  // The parent passed to the constructor is what makes this map a layer; hiper.Capas is not needed
  // for the menu.
  TMapa capa(&hiper);
  capa.Ruta = "\\m\\b.imp";
  TVectorComandas lc;
  capa.Comandos_Menu(lc, 1, 1);
  EXPECT_EQ(Comandos(lc), (std::vector<int32_t>{354, 10, 123, 10}));
}

}  // namespace
