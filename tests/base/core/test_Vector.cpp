/*
 * Checks the Vector family and VectorQ for placement, growth, ownership, copying, sorting and
 * misuse. A container keeps a count and a capacity that may be larger, and slots below the count
 * may be empty, which Existe tells apart without raising. Elem::vivos counts live instances, so a
 * wrong deletion or a leak shows up as a difference from a value read beforehand. For misuse,
 * Error_De runs the operation and returns the error text, while Registro_Memoria collects what
 * reached the global log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/core/Vector.h"
#include "base/core/VectorQ.h"

namespace {

// Captures the global log while it lives.
class Registro_Memoria : public TRegistraBase {
 public:
  // Takes over Registro_Global; the destructor sets it to null and does not put an earlier log
  // back, so two of these must not overlap.
  Registro_Memoria() { Registro_Global.store(this); }
  ~Registro_Memoria() override { Registro_Global.store(nullptr); }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    lineas.push_back(texto.Cadena());
    return *this;
  }
  std::vector<std::string> lineas;
};

// An element that counts live instances and orders by its key.
struct Elem {
  static int vivos;
  int clave = 0;
  int extra = 0;
  Elem() { ++vivos; }
  explicit Elem(int k, int e = 0) : clave(k), extra(e) { ++vivos; }
  // Copies have to be counted too, because the destructor subtracts every instance, including
  // those a container makes when it is copied.
  Elem(const Elem& o) : clave(o.clave), extra(o.extra) { ++vivos; }
  Elem& operator=(const Elem&) = default;
  virtual ~Elem() { --vivos; }
  bool operator<(const Elem& o) const { return clave < o.clave; }
  bool operator>(const Elem& o) const { return clave > o.clave; }
  // Comparing with a bare int lets Busca look for a key without building an Elem, which the
  // explicit constructor would not allow implicitly.
  bool operator<(int k) const { return clave < k; }
  bool operator>(int k) const { return clave > k; }
};
int Elem::vivos = 0;

// Runs an operation that must fail; returns the fatal-error text a catch-all saw.
std::string Error_De(const std::function<void()>& operacion) {
  // The result comes from the stored fatal text and not from the exception caught, so it names the
  // last fatal error raised.
  try {
    operacion();
  } catch (...) {
    return Texto_Error_Fatal();
  }
  return "(no error)";
}

TEST(Vector, GrowthStepZeroIsContainerError6) {
  Registro_Memoria registro;
  // Room for two elements and a growth step of 0: the first two appends fit, the third has to grow
  // and cannot.
  VectorP<Elem> v(2, 0, true);
  v.Anyade(new Elem(1));
  v.Anyade(new Elem(2));
  Elem* tercero = new Elem(3);
  EXPECT_EQ(Error_De([&] { v.Anyade(tercero); }), "VDGerr:6");
  // A failed Anyade has not taken the pointer, so the caller still has to delete it.
  delete tercero;
  ASSERT_FALSE(registro.lineas.empty());
  EXPECT_EQ(registro.lineas.back(), "VDGerr:6");
  EXPECT_EQ(v.Numero(), 2);

  VectorI<Elem> vacio(0, 0, true);
  EXPECT_EQ(Error_De([&] { vacio.Reserva(1); }), "VDGerr:6");
}

TEST(Vector, MisuseRaisesTheNumberedErrors) {
  Registro_Memoria registro;
  VectorP<Elem> v;
  v.Anyade(new Elem(1), 2);  // slots 0 and 1 empty
  Vector<DString> textos;
  // With a base of 2, positions 0 and 1 are refused; the cases below try both.
  textos.Pon_Base(2);
  VectorP<Elem> con_base;
  // The pointer offered to this vector below belongs to v; were it stored here as well, both would
  // delete it.
  con_base.Pon_Base(2);
  VectorQ<Elem> q;
  q.Prepara(2);
  q.Inserta_Nuevo();
  VectorQ<Elem> qp;
  qp.Reserva(1);  // one empty pointer slot

  struct Caso {
    const char* nombre;
    std::function<void()> operacion;
    const char* error;
  };
  // Operator [] and Elem give different codes for the same mistake: 7 and 8 against 9 and 10. The
  // count of v is 3, so index 3 is the first past the end, while 0 and 1 are in range but empty.
  const Caso casos[] = {
      {"[] past the count", [&] { v[3]; }, "VDGerr:7"},
      {"[] negative", [&] { v[-1]; }, "VDGerr:7"},
      {"[] empty slot", [&] { v[0]; }, "VDGerr:8"},
      {"Elem past the count", [&] { v.Elem(3); }, "VDGerr:9"},
      {"Elem empty slot", [&] { v.Elem(1); }, "VDGerr:10"},
      {"Inserta below the base", [&] { textos.Inserta(DString("x"), 1); }, "VDGerr:12"},
      {"Inserta_Nuevo below the base", [&] { textos.Inserta_Nuevo(0); }, "VDGerr:13"},
      {"Anyade below the base", [&] { con_base.Anyade(v.Puntero(2), 1); }, "VDGerr:14"},
      {"Inserta null", [&] { textos.Inserta(static_cast<const DString*>(nullptr)); }, "VDGerr:16"},
      {"Anyade null", [&] { v.Anyade(nullptr); }, "VDGerr:16"},
      {"VectorQ Anyade null", [&] { q.Anyade(nullptr); }, "VDGerr:16"},
      {"VectorQ [] past the count", [&] { q[1]; }, "VDGerr:7"},
      {"VectorQ Elem past the count", [&] { q.Elem(1); }, "VDGerr:9"},
      {"VectorQ [] empty slot", [&] { qp[0]; }, "VDGerr:8"},
      {"VectorQ Elem empty slot", [&] { qp.Elem(0); }, "VDGerr:10"},
      {"allocation", [] { Comprueba_Memoria(nullptr); }, "VDGerr:15"},
  };
  for (const Caso& c : casos) {
    // Clearing before each case makes the comparison exact: one failure writes one line, its code.
    registro.lineas.clear();
    EXPECT_EQ(Error_De(c.operacion), c.error) << c.nombre;
    EXPECT_EQ(registro.lineas, std::vector<std::string>{c.error}) << c.nombre;
  }

  // Existe never raises.
  EXPECT_FALSE(v.Existe(-1));
  EXPECT_FALSE(v.Existe(3));
  EXPECT_FALSE(v.Existe(0));
  EXPECT_TRUE(v.Existe(2));
  EXPECT_TRUE(q.Existe(0));
  EXPECT_FALSE(q.Existe(1));
  EXPECT_FALSE(qp.Existe(0));
  // The one line left is from the last case, so none of the Existe calls logged anything.
  EXPECT_TRUE(registro.lineas.size() == 1);
}

TEST(Vector, AnyadePlacesFillsAndShifts) {
  VectorP<Elem> v(0, 10, true);
  Elem* e5 = new Elem(5);
  EXPECT_EQ(v.Anyade(e5, 5), 5);
  EXPECT_EQ(v.Numero(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(v.Existe(i)) << i;
  // Position 5 needs 6 slots, and growth adds the step of 10 and 2 more, giving 18.
  EXPECT_EQ(v.Capacidad(), 6 + 10 + 2);

  EXPECT_EQ(v.Anyade(new Elem(2), 2), 2);  // an empty slot is filled in place
  EXPECT_EQ(v.Numero(), 6);
  EXPECT_EQ(v.Anyade(new Elem(20), 2), 2);  // an occupied one shifts up
  EXPECT_EQ(v.Numero(), 7);
  EXPECT_EQ(v[2].clave, 20);
  EXPECT_EQ(v[3].clave, 2);
  // The shift moved e5 from 5 to 6 by moving its pointer; the object itself stayed where it was.
  EXPECT_EQ(&v[6], e5);
  EXPECT_EQ(v.Anyade(new Elem(7)), 7);

  // Quita takes the pointer out without deleting it, even from an owning vector, so e5 is deleted
  // by hand below. The second call no longer finds it.
  EXPECT_TRUE(v.Quita(e5));
  EXPECT_FALSE(v.Quita(e5));
  EXPECT_EQ(v.Numero(), 7);
  EXPECT_EQ(v[6].clave, 7);
  delete e5;

  int antes = Elem::vivos;
  v.Borra_Elem(2);
  EXPECT_EQ(Elem::vivos, antes - 1);
  EXPECT_EQ(v[2].clave, 2);
  EXPECT_EQ(v.Numero(), 6);

  v.Vacia(true);
  EXPECT_EQ(v.Numero(), 0);
  // Borra_Elem deleted one element and Vacia the two that remained, with keys 2 and 7; the other
  // slots were empty.
  EXPECT_EQ(Elem::vivos, antes - 3);
  EXPECT_EQ(v.Capacidad(), 18);  // the slot array stays
}

// A long run of appends, removals and holes: the capacity follows the step
// rule at every growth and every slot past the count reads empty, however the
// slot array under it is kept.
TEST(Vector, LongRunsKeepTheStepRuleAndEmptySlots) {
  VectorP<Elem> v(0, 10, true);
  VectorQ<Elem> q;
  int capacidad = 0, capacidad_q = 0;
  for (int i = 0; i < 3000; ++i) {
    v.Anyade(new Elem(i));
    // Growth happens only when the new count exceeds the capacity. The first append gives 1 + 10 +
    // 2 = 13, which lasts until the 14th gives 14 + 10 + 2 = 26. VectorQ follows the same rule
    // with a default step of 1000: 1003, then 2006.
    if (i + 1 > capacidad) capacidad = i + 1 + 10 + 2;
    ASSERT_EQ(v.Capacidad(), capacidad) << i;
    q.Anyade(new Elem(i));
    if (i + 1 > capacidad_q) capacidad_q = i + 1 + 1000 + 2;
    ASSERT_EQ(q.Capacidad(), capacidad_q) << i;
  }
  for (int i = 0; i < 1000; ++i) v.Borra_Elem(v.Numero() - 1);
  q.Borra_Primeros(1000);
  // Goes 5 past the capacity as well, where Existe has to answer from the index alone because no
  // slot is there.
  for (int i = v.Numero(); i < v.Capacidad() + 5; ++i) EXPECT_FALSE(v.Existe(i)) << i;
  EXPECT_EQ(v.Anyade(new Elem(-1), 2500), 2500);  // a hole from 2000 to 2499
  EXPECT_EQ(v.Numero(), 2501);
  for (int i = 2000; i < 2500; ++i) ASSERT_EQ(v.Puntero(i), nullptr) << i;
  EXPECT_EQ(v[2500].clave, -1);
  EXPECT_EQ(v[1999].clave, 1999);
  EXPECT_EQ(q.Numero(), 2000);
  EXPECT_EQ(q[0].clave, 1000);
  q.Reserva(5000, 10);
  // 2000 elements plus 5000 reserved make 7000; the step passed to Reserva, 10, counts here in
  // place of the default 1000.
  EXPECT_EQ(q.Capacidad(), 7000 + 10 + 2);
  for (int i = 2000; i < 7000; ++i) ASSERT_FALSE(q.Existe(i)) << i;
  VectorP<Elem> copia(v);
  // A copy keeps the spare capacity and the holes, not just the elements.
  EXPECT_EQ(copia.Capacidad(), v.Capacidad());
  EXPECT_EQ(copia[2500].clave, -1);
  EXPECT_FALSE(copia.Existe(2400));
}

TEST(Vector, OwnershipDecidesDeletion) {
  // Read before a and b exist, hence the 2 added below. Both live on the stack, so a vector that
  // deleted them would break the program.
  int antes = Elem::vivos;
  Elem a(1), b(2);
  {
    VectorP<Elem> ajeno(0, 4, false);
    ajeno.Anyade(&a);
    ajeno.Anyade(&b);
    ajeno.Borra_Elem(0);  // not owned: not deleted
    EXPECT_EQ(ajeno.Numero(), 1);
  }
  EXPECT_EQ(Elem::vivos, antes + 2);
  {
    VectorP<Elem> propio(0, 4, true);
    propio.Anyade(new Elem(3));
    propio.Anyade(new Elem(4));
    EXPECT_EQ(Elem::vivos, antes + 4);
  }
  EXPECT_EQ(Elem::vivos, antes + 2);
}

TEST(Vector, ValueVectorInsertsCopies) {
  Vector<DString> v(0, 5);
  DString original("one");
  v.Inserta(original);
  // Changing the source afterwards shows that the vector holds its own copy.
  original = "changed";
  v.Inserta(DString("zero"), 0);
  // Both positioned inserts push "one" up, from 0 to 1 and then to 2. Inserta_Nuevo returns the
  // new element by reference, so it can be assigned in place.
  v.Inserta_Nuevo(1) = "middle";
  ASSERT_EQ(v.Numero(), 3);
  EXPECT_STREQ(v[0].Cadena(), "zero");
  EXPECT_STREQ(v[1].Cadena(), "middle");
  EXPECT_STREQ(v[2].Cadena(), "one");

  // Reserva adds empty slots; growth is count + n + step + 2.
  v.Reserva(10);
  EXPECT_EQ(v.Numero(), 13);
  EXPECT_EQ(v.Capacidad(), 13 + 5 + 2);
  EXPECT_FALSE(v.Existe(12));
}

TEST(Vector, SortAndBinarySearch) {
  VectorPO<Elem> vacio;
  vacio.Ordena();
  EXPECT_EQ(vacio.Busca(3), -1);

  // The fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 azar(7);
  for (int n : {1, 2, 3, 10, 257}) {
    VectorPO<Elem> v(0, 16);
    std::vector<int> claves;
    for (int i = 0; i < n; ++i) {
      int k = static_cast<int>(azar() % 40);  // many duplicates
      claves.push_back(k);
      v.Anyade(new Elem(k, i));
    }
    v.Ordena();
    std::sort(claves.begin(), claves.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].clave, claves[i]) << n;
    // Keys lie between 0 and 39, so -1 and 40 test a miss below the smallest and above the
    // largest.
    for (int k = -1; k <= 40; ++k) {
      int i = v.Busca(k);
      if (std::binary_search(claves.begin(), claves.end(), k)) {
        ASSERT_GE(i, 0) << "n " << n << " key " << k;
        // With duplicates Busca may land on any equal element, so the key is compared and not the
        // index.
        EXPECT_EQ(v[i].clave, k);
      } else {
        EXPECT_EQ(i, -1) << "n " << n << " key " << k;
      }
    }
  }

  VectorPO<DString> nombres;
  for (const char* s : {"delta", "alfa", "charlie", "bravo", "alfa"}) nombres.Anyade(new DString(s));
  nombres.Ordena();
  EXPECT_STREQ(nombres[0].Cadena(), "alfa");
  EXPECT_STREQ(nombres[4].Cadena(), "delta");
  // Sorted order is alfa, alfa, bravo, charlie, delta, which puts charlie at 3.
  EXPECT_EQ(nombres.Busca("charlie"), 3);
  EXPECT_EQ(nombres.Busca("echo"), -1);
}

TEST(VectorQ, ArrayThenPointers) {
  int antes = Elem::vivos;
  {
    VectorQ<Elem> q;
    q.Prepara(3);
    EXPECT_TRUE(q.Es_Array());
    // In array form the capacity is exactly what was asked for, without the step and the 2 extra
    // slots, and the count stays 0 until Inserta_Nuevo hands elements out.
    EXPECT_EQ(q.Capacidad(), 3);
    EXPECT_EQ(q.Numero(), 0);
    Elem* anterior = nullptr;
    for (int i = 1; i <= 3; ++i) {
      Elem& e = q.Inserta_Nuevo();
      e.clave = i;
      if (anterior) {
        EXPECT_EQ(&e, anterior + 1);  // one contiguous array
      }
      anterior = &e;
    }
    EXPECT_TRUE(q.Es_Array());
    q.Inserta_Nuevo().clave = 4;  // the array is full: split into pointers
    EXPECT_FALSE(q.Es_Array());
    ASSERT_EQ(q.Numero(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i].clave, i + 1);
    q.Inserta_Nuevo().clave = 5;
    // Key 0 goes in front, giving 0 to 5 in order, so deleting index 2 removes key 2.
    q.Anyade(new Elem(0), 0);
    q.Borra_Elem(2);
    std::vector<int> claves;
    for (int i = 0; i < q.Numero(); ++i) claves.push_back(q.Elem(i).clave);
    EXPECT_EQ(claves, (std::vector<int>{0, 1, 3, 4, 5}));
    // Five live instances for five elements: splitting the array left no extra copy behind.
    EXPECT_EQ(Elem::vivos, antes + 5);
  }
  EXPECT_EQ(Elem::vivos, antes);
}

TEST(VectorQ, PreparaRules) {
  int antes = Elem::vivos;
  VectorQ<Elem> q;
  q.Anyade(new Elem(1));
  q.Prepara(50);  // not empty and not an array: the pointer storage grows, the count stays
  EXPECT_FALSE(q.Es_Array());
  EXPECT_GE(q.Capacidad(), 50);
  EXPECT_EQ(q.Numero(), 1);
  EXPECT_EQ(q[0].clave, 1);

  q.Vacia();
  EXPECT_EQ(q.Numero(), 0);
  // Without an argument Vacia gives up the slots too, unlike Vacia(true) on VectorP above, which
  // kept its 18.
  EXPECT_EQ(q.Capacidad(), 0);
  EXPECT_EQ(Elem::vivos, antes);

  q.Prepara(4);
  q.Inserta_Nuevo().clave = 9;
  q.Prepara(2);  // already an array: emptied and made anew
  EXPECT_TRUE(q.Es_Array());
  EXPECT_EQ(q.Numero(), 0);
  EXPECT_EQ(q.Capacidad(), 2);

  // An array above 300 000 000 bytes is refused: pointer storage instead.
  struct Grande {
    char datos[1000];
  };
  VectorQ<Grande> g;
  // 300 001 x 1000 bytes is 300 001 000, just over the limit.
  g.Prepara(300001);
  EXPECT_FALSE(g.Es_Array());
  EXPECT_EQ(g.Numero(), 0);
  // 4 295 000 x 1000 bytes wraps to 32 704 in 32 bits: still far too large.
  VectorQ<Grande> w;
  w.Prepara(4295000);
  EXPECT_FALSE(w.Es_Array());
  EXPECT_EQ(w.Numero(), 0);
  VectorQ<Grande> h;
  // With false as second argument even 3 small elements go to pointer storage, so size is not the
  // only thing that decides.
  h.Prepara(3, false);
  EXPECT_FALSE(h.Es_Array());

  // Reserva: empty slots; a negative step means 1000.
  VectorQ<Elem> r;
  r.Reserva(3);
  EXPECT_EQ(r.Numero(), 3);
  EXPECT_EQ(r.Capacidad(), 3 + 1000 + 2);
  VectorQ<Elem> s;
  s.Reserva(3, 5);
  // 3 slots + step 5 + 2 = 10.
  EXPECT_EQ(s.Capacidad(), 10);
  EXPECT_FALSE(s.Existe(2));
}

}  // namespace

namespace {

TEST(Vector, CopiesOwnTheirElementsOrShareThem) {
  struct Seccion {
    DString nombre;
    Vector<int> lineas{0, 4};
  };
  Vector<Seccion> secciones;
  Seccion& s = secciones.Inserta_Nuevo();
  s.nombre = "GPS";
  s.lineas.Inserta(10);
  secciones.Reserva(1);  // an empty slot is copied as empty
  Vector<Seccion> copia(secciones);
  // Changes the source after copying: the copy must still read 10, which needs the nested lineas
  // to be copied as well. The assignment further down then brings the 99 across.
  secciones[0].lineas[0] = 99;
  ASSERT_EQ(copia.Numero(), 2);
  EXPECT_FALSE(copia.Existe(1));
  EXPECT_STREQ(copia[0].nombre.Cadena(), "GPS");
  EXPECT_EQ(copia[0].lineas[0], 10);
  copia = secciones;
  EXPECT_EQ(copia[0].lineas[0], 99);

  Elem e(5);
  VectorP<Elem> ajeno(0, 4, false);
  ajeno.Anyade(&e);
  // A vector that does not own its elements copies only the pointers, so both refer to e and
  // neither deletes it.
  VectorP<Elem> otro(ajeno);
  EXPECT_EQ(&otro[0], &e);

  VectorQ<Elem> q;
  q.Prepara(4);
  q.Inserta_Nuevo().clave = 1;
  VectorQ<Elem> qc(q);
  EXPECT_TRUE(qc.Es_Array());
  EXPECT_EQ(qc.Numero(), 1);
  EXPECT_NE(&qc[0], &q[0]);
  EXPECT_EQ(qc[0].clave, 1);
  q.Inserta_Nuevo();
  q.Separa_Array();
  // Until here qc was an array; assignment takes over the form of the source along with its
  // elements.
  qc = q;
  EXPECT_FALSE(qc.Es_Array());
  EXPECT_EQ(qc.Numero(), 2);
}

TEST(Vector, OwnedDerivedElementsAreNotCopiedInPart) {
  struct Base {
    virtual ~Base() = default;
    int v = 1;
  };
  struct Derivada : Base {
    int extra = 2;
  };
  VectorP<Base> mismos;
  mismos.Anyade(new Base);
  VectorP<Base> copia(mismos);  // elements of T itself copy as usual
  EXPECT_EQ(copia[0].v, 1);
  EXPECT_NE(&copia[0], &mismos[0]);

  VectorP<Base> mezclados;
  mezclados.Anyade(new Base);
  mezclados.Anyade(new Derivada);
  // An owning copy makes new Base objects, which would cut extra off the Derivada in slot 1. The
  // constructor raises error 16 instead, although slot 0 alone could have been copied.
  EXPECT_EQ(Error_De([&] { VectorP<Base> parcial(mezclados); }), "VDGerr:16");

  VectorP<Base> ajenos(0, 4, false);  // shared pointers lose nothing
  // mezclados remains the owner. It is declared before the two vectors that share the pointer, so
  // it is destroyed after them.
  ajenos.Anyade(&mezclados[1]);
  VectorP<Base> compartidos(ajenos);
  EXPECT_EQ(&compartidos[0], &mezclados[1]);
}

}  // namespace
