/*
 * Checks how a waypoint list names, finds, sorts, copies, absorbs and paints its waypoints, and
 * how it keeps its rectangle and modified state. SetUp loads the datum table afresh and sets the
 * shared name counter to zero, so the numbers expected in automatic names do not depend on the
 * order of the tests. The helpers allocate waypoints and hand them to a list, which holds them
 * from then on. The painting tests add a view in memory, made after the datums are loaded, and
 * judge a drawing by counting its pixels of known colours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../graphics/vista_memoria.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "elements/TFitxCont.h"
#include "entorno_elementos.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"

namespace {

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 200, kAlto = 200;
// White as it comes back from the view: 565 keeps 5, 6 and 5 bits, so 0xFF turns into 0xF8 for red
// and blue and 0xFC for green. Dibujados takes any other colour as drawn.
constexpr plat::ColorRef kFondo = 0xF8FCF8;

TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(este, norte, kZona, 0));
  return c;
}

class BalizasTest : public EntornoElementos {
 protected:
  // The base class goes first because entorno is used below. The table is emptied before loading
  // so that nothing from an earlier test stays in it.
  void SetUp() override {
    EntornoElementos::SetUp();
    Lista_Datums.Vacia();
    DString error;
    const std::string datums = std::string(LURMA_TEST_DATA) + "/../../geodesy/data/datumsb.dat";
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    Contador_Nombre_Automatico().store(0);
    config.Directorios_Balizas.Asigna(DString(entorno.programa.sistema("").c_str()));
  }
  // Appends at the end (-1), so indices follow the order of the calls. The last 0 leaves marking
  // to the test, which calls Marca_Modificado where it matters. The pointer returned stays with
  // the list; a test deletes it only after taking it out.
  TBaliza* Nueva(TBalizasBase& lista, const char* nombre, TPuntoCoord p = TPuntoCoord(2, 41, 0)) {
    auto* b = new TBaliza();
    b->Nombre_Baliza = nombre;
    b->Posicion_Baliza = p;
    lista.Anyade(b, -1, 0);
    return b;
  }
};

TEST_F(BalizasTest, AutomaticNamesSkipNamesInTheListAndKeepTheComment) {
  TBalizas a, c;
  Nueva(a, "wpt001");
  Nueva(a, "WPT002");
  TBaliza w;
  w.Comentario = "kept";
  // From zero the counter passes 1 and 2, both taken in the list, and stops at 3. WPT002 blocks
  // wpt002, so the comparison ignores case.
  a.Nombre_Automatico(w, nullptr);
  EXPECT_STREQ(w.Nombre_Baliza.Cadena(), "wpt003");
  EXPECT_STREQ(w.Comentario.Cadena(), "kept");
  c.Nombre_Automatico(w, nullptr);
  EXPECT_STREQ(w.Nombre_Baliza.Cadena(), "wpt004") << "the counter is shared";
  // Three digits are a minimum width, not a limit: after 999 comes p1000, and the next name with
  // the default prefix continues at wpt1001.
  Contador_Nombre_Automatico().store(999);
  c.Nombre_Automatico(w, "p");
  EXPECT_STREQ(w.Nombre_Baliza.Cadena(), "p1000");

  // A waypoint created at a place is named, added and marks the file.
  TBaliza* nueva = c.Crea_Baliza(nullptr, TPuntoCoord(2, 41), "Flag");
  EXPECT_STREQ(nueva->Nombre_Baliza.Cadena(), "wpt1001");
  EXPECT_STREQ(nueva->Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_EQ(nueva->Padre, &c);
  EXPECT_EQ(c.Modificado(), 1);
  // Copies of another list's waypoints, also of the list itself.
  c.Anyade_Copias(c);
  // The source and the target are the same list, which grows while it is copied. One waypoint must
  // become two, so the copying has to stop at the count it started with.
  ASSERT_EQ(c.Num_Hijos(), 2);
  EXPECT_STREQ(c.Baliza(1)->Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_NE(c.Baliza(1), nueva);
}

TEST_F(BalizasTest, LookUps) {
  TBalizas a;
  TBaliza* peak = Nueva(a, "Peak", TPuntoCoord(2.0, 41.0));
  TBaliza* lejos = Nueva(a, "Far", TPuntoCoord(3.0, 42.0));
  EXPECT_EQ(a.Busca_Nombre("PEAK"), 0);
  EXPECT_EQ(a.Busca_Nombre("none"), -1);
  TBaliza otra;
  otra.Nombre_Baliza = "PEAK";
  // Unlike Busca_Nombre, which found PEAK above, this comparison respects case.
  EXPECT_EQ(a.Contiene_Nombre(otra), 0);
  otra.Nombre_Baliza = "Peak";
  EXPECT_EQ(a.Contiene_Nombre(otra), 1);
  TBalizas b;
  EXPECT_EQ(a.Contiene_Nombres(b), 1) << "an empty list";
  Nueva(b, "Far");
  EXPECT_EQ(a.Contiene_Nombres(b), 1);
  Nueva(b, "Other");
  // All the names of b must be present: Far is in the list, Other is not, and one missing name is
  // enough for 0.
  EXPECT_EQ(a.Contiene_Nombres(b), 0);
  EXPECT_EQ(a.Indice_Baliza(lejos), 1);
  EXPECT_EQ(a.Indice_Baliza(&otra), -1);
  EXPECT_EQ(a.Mas_Cercana(TPuntoCoord(2.9, 41.9)), 1);
  EXPECT_EQ(TBalizas().Mas_Cercana(TPuntoCoord(2, 41)), -1);
  EXPECT_EQ(peak->Padre, &a);
}

TEST_F(BalizasTest, SortingByDistance) {
  TBalizas a;
  Nueva(a, "c", TPuntoCoord(2.3, 41));
  Nueva(a, "a", TPuntoCoord(2.1, 41));
  Nueva(a, "b", TPuntoCoord(2.2, 41));
  a.Ordena_Distancia(TPuntoCoord(2, 41));
  EXPECT_STREQ(a.Baliza(0)->Nombre_Baliza.Cadena(), "a");
  EXPECT_STREQ(a.Baliza(2)->Nombre_Baliza.Cadena(), "c");
  // At latitude 41 a degree of longitude is about 84 km, so 0.1 degrees gives some 8400 m. The
  // sort leaves this value in the waypoint.
  EXPECT_NEAR(a.Baliza(0)->Distancia, 8400, 100);
  // Puts c first, the opposite of the order by distance, so that the check at the end can tell
  // whether a later sort did anything.
  a.Ordena_Campo(713, 0);
  EXPECT_STREQ(a.Baliza(0)->Nombre_Baliza.Cadena(), "c");
  // Eleven waypoints or more are left as they are.
  for (int i = 0; i < 8; ++i) Nueva(a, "x", TPuntoCoord(2.5, 41));
  // Three waypoints and eight more make eleven. If the sort ran, a would be first again at 8.4 km.
  a.Ordena_Distancia(TPuntoCoord(2, 41));
  EXPECT_STREQ(a.Baliza(0)->Nombre_Baliza.Cadena(), "c");
}

TEST_F(BalizasTest, ProximitySearch) {
  TBalizas a;
  const TPuntoCoord aqui = Punto(500000, 4500000);
  TBaliza* cincuenta = Nueva(a, "50", Punto(500050, 4500000));
  TBaliza* treinta = Nueva(a, "30", Punto(500000, 4500030));
  cincuenta->Radio = 100;
  treinta->Radio = 100;
  EXPECT_EQ(a.Baliza_Proxima(aqui), nullptr) << "no linked files";
  // With a list of linked files on the file itself, each waypoint is a candidate and the nearest
  // wins: 30 m against 50 m.
  a.Ficheros_Fichero = std::make_unique<TListaFitxCont>(&a);
  EXPECT_EQ(a.Baliza_Proxima(aqui), treinta) << "every waypoint of a file with linked files";
  a.Ficheros_Fichero.reset();
  // Now this waypoint alone has linked files, so it is chosen although the other is nearer.
  cincuenta->Crea_Lista_Fitx();
  EXPECT_EQ(a.Baliza_Proxima(aqui), cincuenta);
  cincuenta->Radio = 40;
  EXPECT_EQ(a.Baliza_Proxima(aqui), nullptr) << "outside its radius";
  cincuenta->Radio = 0;
  EXPECT_EQ(a.Baliza_Proxima(aqui), cincuenta) << "the default radius of 400 m";
  // The additions lie 10 km away and could not win by distance; what changes the answer is the
  // count, 2002.
  for (int i = 0; i < 2000; ++i) Nueva(a, "x", Punto(510000, 4500000));
  EXPECT_EQ(a.Baliza_Proxima(aqui), nullptr) << "more than 2000 waypoints";
}

TEST_F(BalizasTest, ChildrenRectangleAndModifiedState) {
  TBalizas f;
  EXPECT_EQ(f.Tipo, ELEMENTO_BALIZAS);
  EXPECT_TRUE(f.Flags & FLAG_ELEM_NUEVO);
  // Marking has two effects that the checks separate: the file receives a default name, but with
  // no waypoints there is nothing to save yet.
  f.Marca_Modificado();
  EXPECT_EQ(f.Modificado(), 0) << "an empty new file";
  EXPECT_FALSE(f.Ruta.Es_Vacia()) << "a default name";
  EXPECT_NE(std::string(f.Ruta.Cadena()).find(".wpt"), std::string::npos);

  TBaliza* w = Nueva(f, "a", Punto(500000, 4500000));
  f.Marca_Modificado();
  EXPECT_TRUE(f.Rectangulo.valido);
  EXPECT_EQ(f.Modificado(), 1);
  // Has to clear the state for the whole file, since a mark on a single waypoint also makes the
  // file answer 1, as the next lines show.
  f.Borra_Modificado();
  EXPECT_EQ(f.Modificado(), 0);
  w->Marca_Modificado();
  EXPECT_EQ(f.Modificado(), 1) << "a modified waypoint";
  f.Borra_Modificado();

  // Removing the last waypoint of a saved file is a change to save.
  ASSERT_EQ(f.Borra_Hijo(w), 1);
  // The first removal detached the waypoint without freeing it, so the pointer is still valid here
  // and the second call simply does not find it.
  EXPECT_EQ(f.Borra_Hijo(w), 0);
  EXPECT_EQ(f.Num_Hijos(), 0);
  f.Marca_Modificado();
  EXPECT_EQ(f.Modificado(), 1);
  // The stored rectangle answers for the empty list... until it is refreshed.
  TRectCoord r;
  EXPECT_EQ(f.Anyade_a_Rectangulo(r), 0);
  w->Marca_Modificado();  // no owner now: nothing else changes
  delete w;               // still alive: the caller owns it

  // The mode given to the constructor decides the type and whether the file is saved without
  // asking.
  TBalizas segundo(nullptr, BALIZAS_SEGUNDO_MODO);
  EXPECT_EQ(segundo.Tipo, ELEMENTO_BALIZAS_2);
  EXPECT_TRUE(segundo.Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR);
  TBalizas sin_nombre(nullptr, BALIZAS_SIN_NOMBRE);
  Nueva(sin_nombre, "x");
  // The same call gave the first file a default name; in this mode the path stays empty.
  sin_nombre.Marca_Modificado();
  EXPECT_TRUE(sin_nombre.Ruta.Es_Vacia());
}

// After each marked change the stored rectangle is the one a pass over the
// whole list gives, whether the change was one waypoint appended (as readers
// do, the waypoint's position often read after it was added) or something
// the list was not told of in between.
TEST_F(BalizasTest, TheRectangleFollowsEveryMarkedChange) {
  // Corners are compared exactly, without tolerance, because both rectangles should come from the
  // same points. Two invalid rectangles are equal whatever their corners hold.
  auto igual = [](const TRectCoord& a, const TRectCoord& b) {
    return a.valido == b.valido && (!a.valido || (a.esquina1.x == b.esquina1.x && a.esquina1.y == b.esquina1.y &&
                                                  a.esquina2.x == b.esquina2.x && a.esquina2.y == b.esquina2.y &&
                                                  a.esquina1.tipo == b.esquina1.tipo));
  };
  // The reference answer, built from nothing at each call, so it cannot inherit an error from the
  // stored rectangle.
  auto completo = [](TBalizas& f) {
    TRectCoord r;
    for (int i = 0; i < f.Numero(); ++i) f.Baliza(i)->Anyade_a_Rectangulo(r, 0);
    return r;
  };
  // The final 1 makes the list mark the change, which is what brings its rectangle up to date.
  auto anyade = [](TBalizas& f, TPuntoCoord p, int posicion = -1) {
    auto* b = new TBaliza();
    b->Posicion_Baliza = p;
    f.Anyade(b, posicion, 1);
    return b;
  };
  struct Caso {
    const char* nombre;
    void (*entre)(TBalizas&);  // done without telling the list, before the next append
  } casos[] = {
      {"nothing", [](TBalizas&) {}},
      {"the last one moved", [](TBalizas& f) { f.Baliza(f.Numero() - 1)->Posicion_Baliza = TPuntoCoord(9, 50); }},
      {"the last one widened", [](TBalizas& f) { f.Baliza(f.Numero() - 1)->Radio = 50000; }},
      {"the rectangle replaced", [](TBalizas& f) { f.Rectangulo = TRectCoord(TPuntoCoord(0, 0), TPuntoCoord(1, 1)); }},
      {"the last two swapped", [](TBalizas& f) { f.Balizas.Intercambia_Casillas(f.Numero() - 1, f.Numero() - 2); }},
      {"the last one taken out",
       [](TBalizas& f) {
         // Goes straight to the inner vector, which lets the pointer go without freeing it; hence
         // the delete.
         TBaliza* b = f.Baliza(f.Numero() - 1);
         f.Balizas.Quita(b);
         delete b;
       }},
  };
  for (const Caso& c : casos) {
    TBalizas f;
    for (int i = 0; i < 5; ++i) {
      // Added without a position, which comes afterwards.
      TBaliza* b = anyade(f, TPuntoCoord());
      // The waypoint before this one got its position after its own append, so the list must take
      // it in now. At i = 1 that is (2, 41).
      ASSERT_TRUE(igual(f.Rectangulo, completo(f))) << c.nombre << " " << i;
      b->Posicion_Baliza = TPuntoCoord(2 + 0.1 * i, 41 - 0.05 * i);
    }
    anyade(f, TPuntoCoord(3, 42));
    EXPECT_TRUE(igual(f.Rectangulo, completo(f))) << c.nombre;
    c.entre(f);
    anyade(f, TPuntoCoord(2.5, 41.5));
    EXPECT_TRUE(igual(f.Rectangulo, completo(f))) << c.nombre << " after";
    // Far outside the other points, so a rectangle that looked at the last waypoint instead of the
    // inserted one would come out too small.
    anyade(f, TPuntoCoord(-3, 30), 1);  // not at the end
    EXPECT_TRUE(igual(f.Rectangulo, completo(f))) << c.nombre << " inserted";
    // Changes the datum between two appends, so the rectangle from before cannot simply be
    // stretched to the new point.
    f.Cambia_Datum(0, 1);
    anyade(f, TPuntoCoord(2.5, 41.5));
    EXPECT_TRUE(igual(f.Rectangulo, completo(f))) << c.nombre << " another datum";
  }
}

TEST_F(BalizasTest, CopiesFieldsAndAbsorbing) {
  TBalizas f;
  f.Ruta = "\\data\\trip.wpt";
  Nueva(f, "a")->Comentario = "c";
  Nueva(f, "b");
  TBalizas g;
  // The waypoints go from f into g, whatever the name suggests. A first argument of 2 is refused
  // and must leave g untouched.
  EXPECT_EQ(f.Copia_De(2, &g), 0);
  EXPECT_EQ(g.Num_Hijos(), 0);
  ASSERT_EQ(f.Copia_De(3, &g), 1);
  ASSERT_EQ(g.Num_Hijos(), 2);
  EXPECT_STREQ(g.Baliza(0)->Comentario.Cadena(), "c");
  EXPECT_EQ(g.Baliza(0)->Padre, &g);
  EXPECT_STREQ(g.Ruta.Cadena(), "\\data\\Copy of trip.wpt");
  EXPECT_EQ(g.Modificado(), 1);

  TValCampo v;
  // Field 1803 gives the number of waypoints and 1802 the file name without its folder; 701 is not
  // answered by the file and returns 0.
  ASSERT_EQ(f.Retorna_Val_Campo_Global(1803, v, 1, 0), 1);
  EXPECT_EQ(v.valor, 2);
  ASSERT_EQ(f.Retorna_Val_Campo_Global(1802, v, 1, 0), 1);
  EXPECT_STREQ(v.texto.Cadena(), "trip.wpt");
  EXPECT_EQ(f.Retorna_Val_Campo_Global(701, v, 1, 0), 0);
  TValCampo oculto;
  oculto.valor = 2;
  EXPECT_EQ(f.Pon_Val_Campo(1804, oculto, nullptr), 1);
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.Pon_Val_Campo(1805, oculto, nullptr), 0);
  TValCampo lista;
  auto* entregada = new TListaFitxCont(nullptr);
  entregada->Anyade(DString("\\a.jpg"), DString(), 0);
  // The list travels as an integer in the value. The file keeps that same object, so the test does
  // not delete it, and both the list and its entries must then name f as their parent.
  lista.adjunto2 = reinterpret_cast<uintptr_t>(entregada);
  EXPECT_EQ(f.Pon_Val_Campo(717, lista, nullptr), 1);
  EXPECT_EQ(f.Lista_Fitx()->Padre, &f);
  EXPECT_EQ(f.Lista_Fitx()->Puntero(0)->Padre, &f) << "its files too";
  EXPECT_EQ(f.Baliza(1)->Lista_Fitx(), f.Lista_Fitx()) << "waypoints use the file's linked files";

  // Moves the waypoints instead of copying them: 2 + 2 gives 4 here and leaves g empty, with the
  // parent of each moved one changed.
  f.Absorbe(g);
  EXPECT_EQ(f.Num_Hijos(), 4);
  EXPECT_EQ(g.Num_Hijos(), 0);
  EXPECT_EQ(f.Baliza(3)->Padre, &f);
  EXPECT_EQ(f.Contiene(f.Baliza(3)), 1);
  EXPECT_EQ(g.Contiene(f.Baliza(3)), 0);

  TVectorComandas menu;
  EXPECT_EQ(f.Comandos_Menu(menu, 0, 0), 1);
  EXPECT_GT(menu.Numero(), 10);
}

// A map view of 200 x 200 pixels at 1 pixel per metre on UTM zone 31.
class VistaPrueba : public VistaMemoria {
 public:
  // At this scale the view covers 100 m to each side of the centre, from 499900 to 500100 in
  // easting.
  VistaPrueba() : VistaMemoria(kAncho, kAlto, kZona) { Centra(Punto(500000, 4500000), 1.0); }
  // Pixels of the colour.
  int Cuenta(plat::ColorRef color) const {
    int n = 0;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) n += ventana.pixel(x, y) == color;
    return n;
  }
  // Meaningful after the view has been cleared to white; what an earlier paint left would be
  // counted too.
  int Dibujados() const { return kAncho * kAlto - Cuenta(kFondo); }
};

class PintaBalizasTest : public BalizasTest {
 protected:
  // The view's projection needs the datums that SetUp loads.
  void SetUp() override {
    BalizasTest::SetUp();
    vista = std::make_unique<VistaPrueba>();
  }
  // n waypoints drawn as red crosses with green label boxes, the first
  // `visibles` of them in a grid inside the view.
  void Llena(TBalizas& f, int n, int visibles) {
    for (int i = 0; i < n; ++i) {
      // Columns and rows run from -80 to 80 m in steps of 40, inside the 100 m of the view. For i
      // = 7 the offsets are 0 east and -40 north. The others go 100 km east, out of sight.
      const double este = i < visibles ? 500000 - 80 + (i % 5) * 40 : 600000;
      const double norte = 4500000 - 80 + (i / 5 % 5) * 40;
      TBaliza* b = Nueva(f, "MM", Punto(este, norte));
      b->Pon_Simbolo(DString());
      b->Presentacion = PRESENTA_NOMBRE | PRESENTA_SIMBOLO;
      b->Color_Texto = TColorIG(0x0000FFu);
      b->Color_Fondo = TColorIG(0x00FF00u);
      b->Texto_Transparente = false;
    }
  }
  std::unique_ptr<VistaPrueba> vista;
};

TEST_F(PintaBalizasTest, LimitsOfWaypointsAndLabels) {
  VistaPrueba& v = *vista;
  const plat::ColorRef rojo = 0x0000F8;   // 0x0000FF through 565
  const plat::ColorRef verde = 0x00FC00;  // 0x00FF00 through 565
  {
    TBalizas f;
    Llena(f, 10, 10);
    v.Borra(TColorIG::Blanco());
    f.Pinta_Balizas(&v, 0, 0);
    EXPECT_GT(v.Cuenta(verde), 0) << "labels of 10 visible waypoints";
    EXPECT_GT(v.Cuenta(rojo), 0);
  }
  {
    TBalizas f;
    // Thirty waypoints in the list but eleven in view: the limit for labels looks at those in
    // view, and the symbols are still drawn.
    Llena(f, 30, 11);
    v.Borra(TColorIG::Blanco());
    f.Pinta_Balizas(&v, 0, 0);
    EXPECT_GT(v.Cuenta(rojo), 0);
    EXPECT_EQ(v.Cuenta(verde), 0) << "no labels above 10 visible waypoints";
  }
  {
    TBalizas f;
    Llena(f, 20, 20);
    v.Borra(TColorIG::Blanco());
    f.Pinta_Balizas(&v, 1, 0);
    EXPECT_GT(v.Dibujados(), 0);
    EXPECT_EQ(v.Cuenta(verde), 0) << "a restricted paint draws no labels";
    // The twenty-first waypoint. A restricted paint drew the twenty before, and with one more it
    // draws nothing at all.
    Nueva(f, "one more", Punto(500000, 4500000));
    v.Borra(TColorIG::Blanco());
    f.Pinta_Balizas(&v, 1, 0);
    EXPECT_EQ(v.Dibujados(), 0) << "a restricted paint of 21 waypoints";
    // No clearing is needed, as the check above found the view blank. The same 21 waypoints are
    // drawn when the paint is not restricted, even in fast drawing.
    v.dibujo_rapido = true;
    f.Pinta_Balizas(&v, 0, 0);
    EXPECT_GT(v.Dibujados(), 0);
    v.dibujo_rapido = false;
    // Visibility is tested through Pinta, the general entry, and not through Pinta_Balizas as in
    // the cases above.
    f.Flags &= ~FLAG_ELEM_VISIBLE;
    v.Borra(TColorIG::Blanco());
    f.Pinta(&v, 4);
    EXPECT_EQ(v.Dibujados(), 0) << "a hidden file";
  }
}

}  // namespace
