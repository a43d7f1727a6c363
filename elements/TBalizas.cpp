/*
 * Keeps an ordered, owning list of waypoints and answers questions about it: look-ups by pointer,
 * name and distance, sorting, painting and the rectangle that the waypoints cover. Anyade is the
 * usual way in: it sets Padre and, when asked to mark, calls the virtual Marca_Modificado, which
 * in a waypoint file also gives a missing path a default and brings Rectangulo up to date. Code
 * that adds without the mark has to refresh the rectangle itself once it has finished. Slots of
 * the container may be empty, so the loops test each pointer before they use it.
 */
#include "elements/TBalizas.h"

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TRegistra.h"
#include "base/utiles/TTemps.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TFitxCont.h"
#include "graphics/IDC_LurmaGPS.h"

namespace {

// A linked-file list changing hands: the list and its files belong to the new owner.
void Adopta(TListaFitxCont* lista, TElementoGPS* dueno) {
  // A null list is accepted, so callers can pass the result of get() without testing it.
  if (!lista) return;
  lista->Padre = dueno;
  for (int i = 0; i < lista->Numero(); ++i)
    if (TFitxCont* f = lista->Puntero(i)) f->Padre = dueno;
}

}  // namespace

// The counter is a local static, so it is initialised on first use, even when another static
// object asks for it during start-up.
std::atomic<int32_t>& Contador_Nombre_Automatico() {
  static std::atomic<int32_t> contador{0};
  return contador;
}

std::atomic<int32_t>& Contador_Proximidad_Lenta() {
  static std::atomic<int32_t> contador{0};
  return contador;
}

// ---------------------------------------------------------------- TBalizasBase

TBalizasBase::TBalizasBase(uint8_t tipo, TElementoGPS* padre) : TElementoGPS(tipo, padre) {}

TBalizasBase::~TBalizasBase() = default;

// The container's insertion gives a slot counted from zero; the caller receives it with the
// container's base added. Padre is set before the marking, so whatever Marca_Modificado reaches
// already sees the new owner.
int TBalizasBase::Anyade(TBaliza* baliza, int posicion, int marca) {
  const int s = Balizas.Anyade(baliza, posicion);
  baliza->Padre = this;
  if (marca) {
    // Only a waypoint that landed in the last slot is announced. After an insertion in the middle
    // the pointer stays null, and the rectangle is then computed from scratch.
    Anyadida_Al_Final = s == Balizas.Numero() - 1 ? baliza : nullptr;
    Marca_Modificado();
    // Cleared at once: a later Marca_Modificado caused by an edit must not pass for an append.
    Anyadida_Al_Final = nullptr;
  }
  return s + Balizas.Base();
}

int TBalizasBase::Indice_Baliza(const TBaliza* baliza) const {
  // The test on the argument keeps a null pointer from matching an empty slot.
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (Balizas.Puntero(i) == baliza && baliza) return i;
  return -1;
}

// A null name is compared as an empty one, so it finds the first waypoint without a name.
int TBalizasBase::Busca_Nombre(const char* nombre) const {
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (const TBaliza* b = Balizas.Puntero(i))
      if (b->Nombre_Baliza.Compara_Sin_Mayusculas(nombre ? nombre : "") == 0) return i;
  return -1;
}

int TBalizasBase::Contiene_Nombre(const TBaliza& baliza) const {
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (const TBaliza* b = Balizas.Puntero(i))
      if (b->Mismo_Nombre(baliza)) return 1;
  return 0;
}

// Each name of the other list is looked up here by a linear search, so the cost is the product of
// both lengths. An empty other list counts as contained.
int TBalizasBase::Contiene_Nombres(const TBalizasBase& otra) const {
  for (int i = 0; i < otra.Balizas.Numero(); ++i)
    if (const TBaliza* b = otra.Balizas.Puntero(i))
      if (!Contiene_Nombre(*b)) return 0;
  return 1;
}

int TBalizasBase::Mas_Cercana(const TPuntoCoord& punto) const {
  int mejor = -1;
  double minima = 0;
  for (int i = 0; i < Balizas.Numero(); ++i) {
    const TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    const double d = b->Posicion_Baliza.Distancia(punto, 1);
    // A negative mejor marks that nothing has been taken yet, so the first waypoint enters
    // whatever its distance. The strict comparison then keeps the earlier of two equal ones.
    if (mejor < 0 || d < minima) {
      mejor = i;
      minima = d;
    }
  }
  return mejor;
}

void TBalizasBase::Calcula_Distancias(const TPuntoCoord& punto) {
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (TBaliza* b = Balizas.Puntero(i)) b->Distancia = static_cast<float>(b->Posicion_Baliza.Distancia(punto, 1));
}

// A list of 11 or more waypoints is left wholly untouched: neither the stored distances nor the
// order change. Below that, the distances are stored first and the sort by field 713, smallest
// first, follows.
void TBalizasBase::Ordena_Distancia(const TPuntoCoord& punto) {
  if (Balizas.Numero() >= 11) return;
  Calcula_Distancias(punto);
  Ordena_Campo(713, 1);
}

// Finds the slot at or after inicio with the smallest value, or the largest when ascendente is 0.
// Only the numeric part of the field is compared, not its text. The result is -1 when no waypoint
// remains from inicio on.
int TBalizasBase::Indice_Extremo(int32_t campo, int inicio, int ascendente) {
  int mejor = -1;
  double extremo = 0;
  for (int i = inicio; i < Balizas.Numero(); ++i) {
    TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    TValCampo valor;
    b->Retorna_Val_Campo_Global(campo, valor, 1, 0);
    const double v = valor.valor;
    if (mejor < 0 || (ascendente ? v < extremo : v > extremo)) {
      mejor = i;
      extremo = v;
    }
  }
  return mejor;
}

// Selection sort by slot exchange: 3, 1, 2 ascending becomes 1, 3, 2 and then 1, 2, 3. Equal
// values may change their relative order: with 2a, 2b, 1 the first exchange gives 1, 2b, 2a, and
// that stays.
void TBalizasBase::Ordena_Campo(int32_t campo, int ascendente) {
  const int n = Balizas.Numero();
  for (int i = 0; i + 1 < n; ++i) {
    const int j = Indice_Extremo(campo, i, ascendente);
    // Empty slots are never chosen, so waypoints move ahead of them and the gaps collect at the
    // end. There the search returns -1 and nothing is exchanged.
    if (j > i) Balizas.Intercambia_Casillas(i, j);
  }
}

void TBalizasBase::Anyade_Copias(const VectorP<TBaliza>& otras) {
  // The count first: copying a list into itself must end.
  const int n = otras.Numero();
  for (int i = 0; i < n; ++i) {
    const TBaliza* b = otras.Puntero(i);
    if (!b) continue;
    auto* copia = new TBaliza(this);
    copia->Copia(*b);
    // Each copy is marked as it goes in, so in a waypoint file the rectangle follows every append.
    Anyade(copia, -1, 1);
  }
}

// Takes numbers from the shared counter until the name is free in this list, letter case ignored.
// With prefix "wpt" and the counter at 0 the first try is wpt001; if that exists, wpt002. The
// padding is a minimum width, so number 1000 gives wpt1000. Numbers skipped this way are not used
// again.
void TBalizasBase::Nombre_Automatico(TBaliza& baliza, const char* prefijo) {
  DString base = prefijo ? DString(prefijo)
                         : (Config_Global ? Config_Global->Balizas_Default_Wpt_Name.Valor() : DString("wpt"));
  DString candidato;
  do {
    // fetch_add returns the value before the addition, hence the + 1. Being atomic, it never gives
    // two callers the same number.
    const int32_t numero = Contador_Nombre_Automatico().fetch_add(1) + 1;
    candidato.Formatea("%s%03d", base.Cadena(), numero);
  } while (Busca_Nombre(candidato.Cadena()) >= 0);
  baliza.Nombre_Baliza = candidato;
}

// Returns a waypoint still owned by the list. Each candidate passes through cheap tests first:
// linked files, then the fast distance, and only then the exact one.
TBaliza* TBalizasBase::Baliza_Proxima(const TPuntoCoord& punto) {
  const int n = Balizas.Numero();
  if (n == 0 || n > 2000) return nullptr;
  TCronometro reloj;
  const double radio_defecto = Config_Global ? Config_Global->Rutas_Radio_Default_Balizas_Ruta.Valor() : 400.0;
  TBaliza* mejor = nullptr;
  double minima = 0;
  for (int i = 0; i < n; ++i) {
    TBaliza* b = Balizas.Puntero(i);
    if (!b || !b->Lista_Fitx()) continue;
    double radio = b->Radio;
    // A radius below 1 counts as not set. Without settings such a waypoint uses 400, so it passes
    // the fast test below 800 and is accepted below 400.
    if (radio < 1.0) radio = radio_defecto;
    // Twice the radius leaves room for the error of the fast distance. Written as a negated "less
    // than", the test also rejects a distance that is not a number.
    if (!(b->Posicion_Baliza.Distancia(punto, 5) < 2 * radio)) continue;
    const double d = b->Posicion_Baliza.Distancia(punto, 1);
    if (!(d < radio)) continue;
    if (!mejor || d < minima) {
      mejor = b;
      minima = d;
    }
  }
  const double segundos = reloj.Segundos().segundos;
  if (segundos > 0.01) {
    const int32_t lentas = Contador_Proximidad_Lenta().fetch_add(1) + 1;
    // Only every twentieth slow search is logged, so a search repeated often does not flood the
    // log. The count itself goes up even when there is no log.
    if (lentas % 20 == 0)
      if (TRegistraGPS* registro = Registro_GPS.load()) {
        DString texto("Tiempo calculando proximidades: ");
        texto += segundos;
        registro->Escribe(texto);
      }
  }
  return mejor;
}

// Works in two passes. The first turns positions into pixels and counts what falls in the view;
// the second draws. They can't be merged, because whether labels and icons are drawn depends on
// the final count.
void TBalizasBase::Pinta_Balizas(IDC_LurmaGPS* vista, int restringido, int solo_nombrados) {
  if (!vista || !Visible()) return;
  const int n = Balizas.Numero();
  if (n == 0) return;
  const bool rapido = vista->dibujo_rapido;
  if (rapido && n > 500) return;
  bool etiquetas = !restringido;
  if (rapido && n > 100) etiquetas = false;
  if (restringido && n > 20) return;

  // The buffer is borrowed from the view and is not freed here. It holds one point per slot, empty
  // slots included, so both passes use the same index.
  TPuntoIG* pixeles = vista->Retorna_Buffer_Puntos(n);
  if (!pixeles) return;
  const TRectIG pantalla = vista->Retorna_Rect();
  TRectFloat mundo;
  vista->Rect_Visible(mundo);

  int visibles = 0;
  for (int i = 0; i < n; ++i) {
    TPuntoIG& pixel = pixeles[i];
    // This y marks a slot as not to be drawn; it is overwritten only when all the tests below are
    // passed.
    pixel = TPuntoIG(0, -10000);
    TBaliza* b = Balizas.Puntero(i);
    if (!b || !b->Visible()) continue;
    const vector2D posicion{b->Posicion_Baliza.x, b->Posicion_Baliza.y};
    if (!mundo.Contiene(posicion, 0)) continue;
    TPuntoIG p(0, 0);
    if (!vista->Coord_a_Pixel(b->Posicion_Baliza, p)) continue;
    const double escala = vista->Retorna_Escala_Real(p.y);
    if (!b->Visible_En_Escala(escala)) continue;
    const double r_real = b->Radio_Pintado() * escala;
    // Limited before the conversion, since turning a double too large for an int into one is
    // undefined. A million pixels is far beyond any view anyway.
    const int r = r_real > 1e6 ? 1000000 : static_cast<int>(r_real);
    bool dentro;
    // A circle under 3 pixels is treated as a point; a larger one counts as visible when its
    // bounding square touches the screen, even if its centre lies outside.
    if (r < 3)
      dentro = pantalla.Contiene(p);
    else
      dentro = pantalla.Toca(TRectIG(p.x - r, p.y - r, p.x + r, p.y + r));
    if (!dentro) continue;
    pixel = p;
    ++visibles;
  }
  // More than 10 waypoints in view turn the labels off, and more than 5000 set the icon flag to 0.
  if (visibles > 10) etiquetas = false;
  const int iconos = visibles <= 5000 ? 1 : 0;
  const TBaliza::Lote_Iconos lote;
  for (int i = 0; i < n; ++i) {
    if (pixeles[i].y <= -9999) continue;
    TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    if (solo_nombrados && b->Nombre_Simbolo.Es_Vacia() && b->Nombre_Baliza.Es_Vacia()) continue;
    const double radio = b->Radio_Pintado();
    // The limit of 2000000000 fits in a 32-bit int, whose maximum is 2147483647.
    b->Pinta_Baliza(vista, pixeles[i], radio > 2e9 ? 2000000000 : static_cast<int>(radio), etiquetas ? 1 : 0,
                    etiquetas ? 1 : 0, 0, iconos);
  }
}

void TBalizasBase::Cambia_Datum(int desde, int hasta) {
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (TBaliza* b = Balizas.Puntero(i)) b->Cambia_Datum(desde, hasta);
}

// With waypoints present, the rectangle is built from them and the stored one is ignored. The
// stored one serves an empty list, as after reading only a file's header.
int TBalizasBase::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  if (Balizas.Numero() > 0) {
    for (int i = 0; i < Balizas.Numero(); ++i)
      if (TBaliza* b = Balizas.Puntero(i)) b->Anyade_a_Rectangulo(rect, peticion);
    return 1;
  }
  // Callers also pass Rectangulo itself to be refilled; adding it to itself would serve nothing,
  // so that case returns 0.
  if (&rect != &Rectangulo && Rectangulo.valido) {
    rect.Anyade_Rect(Rectangulo);
    return 1;
  }
  return 0;
}

void TBalizasBase::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (TBaliza* b = Balizas.Puntero(i)) hijos.Anyade(b);
}

// The cast yields null for a null pointer or an element of another kind, and both return 0. Padre
// is cleared only while it still points here, so a waypoint already given to another owner keeps
// that owner.
int TBalizasBase::Borra_Hijo(TElementoGPS* hijo) {
  auto* b = dynamic_cast<TBaliza*>(hijo);
  if (!b || !Balizas.Quita(b)) return 0;
  if (b->Padre == this) b->Padre = nullptr;
  return 1;
}

// ---------------------------------------------------------------- TBalizas

TBalizas::TBalizas(TElementoGPS* padre, int32_t modo) : TBalizasBase(ELEMENTO_BALIZAS, padre), Modo(modo) {
  Flags |= FLAG_ELEM_VISIBLE;
  // The second mode changes the element's type as well as its flags, so code that compares Tipo
  // tells the two kinds apart.
  if (modo == BALIZAS_SEGUNDO_MODO) {
    Tipo = ELEMENTO_BALIZAS_2;
    Flags |= FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  }
  if (Config_Global && Config_Global->AutoOpen_Simple_File_Mode.Valor()) Flags |= FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  // Named with its class because a virtual call made during construction or destruction does not
  // reach an override in a derived class.
  TBalizas::Vacia();
}

TBalizas::~TBalizas() { TBalizas::Vacia(); }

// Position, name and symbol are set before Anyade, because the marking inside it already uses the
// position for the rectangle. A null view creates the waypoint without drawing it. The list owns
// the result.
TBaliza* TBalizas::Crea_Baliza(IDC_LurmaGPS* vista, const TPuntoCoord& punto, const char* simbolo) {
  auto* b = new TBaliza(nullptr);
  b->Posicion_Baliza = punto;
  Nombre_Automatico(*b, nullptr);
  if (simbolo && *simbolo) b->Pon_Simbolo(DString(simbolo));
  Anyade(b, -1, 1);
  if (vista) b->Pinta(vista, 1, 1, 0, 1);
  return b;
}

void TBalizas::Absorbe(TBalizas& otro) {
  // Absorbing itself would append to the very list being walked, whose count would keep growing.
  if (&otro == this) return;
  for (int i = 0; i < otro.Balizas.Numero(); ++i)
    if (TBaliza* b = otro.Balizas.Puntero(i)) {
      Balizas.Anyade(b);
      b->Padre = this;
    }
  // Drops the pointers without deleting the waypoints, which now belong here.
  otro.Balizas.Vacia(false);
  // The other file's linked list moves only when this file has none; otherwise it stays where it
  // was.
  if (!Ficheros_Fichero && otro.Ficheros_Fichero) {
    Ficheros_Fichero = std::move(otro.Ficheros_Fichero);
    Adopta(Ficheros_Fichero.get(), this);
  }
}

void TBalizas::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t) {
  if (pasada == 4) Pinta_Balizas(vista, 0, 0);
}

void TBalizas::Vacia() {
  Balizas.Vacia();
  Ficheros_Fichero.reset();
  Ruta.Vacia();
  TElementoGPS::Vacia();
  Origen_Ozi = 0;
}

int TBalizas::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  switch (campo) {
    case 717:
      // The pointer in adjunto2 is lent: the list is still owned by this file. This field returns
      // at once, without the formatting that the others share.
      if (Ficheros_Fichero) {
        Ficheros_Fichero->Nombres(valor.texto);
        valor.adjunto2 = reinterpret_cast<uintptr_t>(Ficheros_Fichero.get());
      }
      return 1;
    case 1802: valor.texto = ::Nombre_Fichero(Ruta); break;
    case 1803: valor.valor = Balizas.Numero(); break;
    case 1804: valor.valor = Visible() ? 1 : 0; break;
    case 1805: break;
    default: return 0;
  }
  Formatea_Val_Campo(campo, valor, bruto, unidad);
  return 1;
}

int TBalizas::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString*) {
  if (campo == 1804) {
    const double v = valor.valor;
    // The range is checked before the conversion, which is undefined for a value that does not
    // fit. Only the lowest bit counts: 1 and 3.7 show the file, while 2 and -1 hide it.
    const uint32_t bits = (v >= 0 && v < 4294967296.0) ? static_cast<uint32_t>(v) : 0;
    if (bits & 1)
      Flags |= FLAG_ELEM_VISIBLE;
    else
      Flags &= ~FLAG_ELEM_VISIBLE;
    return 1;
  }
  if (campo == 717) {
    // Takes ownership of the list in adjunto2. A zero there becomes a null pointer, which deletes
    // the present list and leaves none.
    auto* lista = reinterpret_cast<TListaFitxCont*>(valor.adjunto2);
    // The list handed over may be the file's own: never deleted then.
    if (lista != Ficheros_Fichero.get()) Ficheros_Fichero.reset(lista);
    Adopta(Ficheros_Fichero.get(), this);
    return 1;
  }
  return 0;
}

// Copies from this file into destino, adding to what it already holds. The count is taken first,
// so a copy into itself ends. The waypoints go in unmarked and one marking at the end computes the
// rectangle once.
int TBalizas::Copia_De(int tipo, TElementoGPS* destino) {
  auto* otro = dynamic_cast<TBalizas*>(destino);
  if (tipo != ELEMENTO_BALIZAS || !otro) return 0;
  const int n = Balizas.Numero();
  for (int i = 0; i < n; ++i) {
    const TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    auto* copia = new TBaliza(otro);
    copia->Copia(*b);
    otro->Anyade(copia, -1, 0);
  }
  DString ruta(Ruta);
  Cambia_Nombre_Fichero(ruta, DString("Copy of ") + ::Nombre_Fichero(Ruta));
  // Set before the marking, which would otherwise give a default name to a file without a path.
  otro->Ruta = ruta;
  otro->Marca_Modificado();
  return 1;
}

int TBalizas::Icono(int& icono, DString& nombre) {
  icono = 4;
  nombre.Vacia();
  return 0;
}

void TBalizas::Lista_Campos(VectorP<TDatosCampo>& lista) {
  for (int32_t campo : {1802, 1803, 1804, 717}) Anyade_Campo(lista, campo);
}

void TBalizas::Nombre_Defecto() {
  // In this mode the path stays empty, so each later marking comes here again and leaves without
  // effect.
  if (Modo == BALIZAS_SIN_NOMBRE) return;
  const DString carpeta = Config_Global ? Config_Global->Directorios_Balizas.Valor() : DString(".");
  Nombre_Fichero_Unico_En(carpeta, Idioma_Balizas.Texto(23), ".wpt");
}

int TBalizas::Contiene(TElementoGPS* elemento) {
  if (!elemento) return 0;
  if (elemento == this) return 1;
  for (int i = 0; i < Balizas.Numero(); ++i) {
    TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    if (b == elemento) return 1;
    if (b->Ficheros)
      for (int j = 0; j < b->Ficheros->Numero(); ++j)
        if (b->Ficheros->Puntero(j) == elemento) return 1;
  }
  return 0;
}

// Readers, edits and copies that mark the file all come through here, which is what keeps
// Rectangulo in step with the list.
void TBalizas::Marca_Modificado() {
  TElementoGPS::Marca_Modificado();
  if (Ruta.Es_Vacia()) Nombre_Defecto();
  Actualiza_Rectangulo();
}

namespace {

// Exact equality is intended: these compare a saved copy with the present value, and the slightest
// difference must force a full computation.
bool Iguales(const TCoordenada& a, const TCoordenada& b) {
  return a.x == b.x && a.y == b.y && a.altitud == b.altitud && a.tipo == b.tipo && a.zona.numero == b.zona.numero &&
         a.zona.letra == b.zona.letra;
}

bool Iguales(const TRectCoord& a, const TRectCoord& b) {
  return a.valido == b.valido && Iguales(a.esquina1, b.esquina1) && Iguales(a.esquina2, b.esquina2);
}

bool Iguales(const TPuntoCoord& a, const TPuntoCoord& b) {
  return a.x == b.x && a.y == b.y && a.altitud == b.altitud;
}

}  // namespace

// With five located waypoints already covered and a sixth just appended, cuenta is 5 and n is 6,
// so the loop visits only index 5. The saved pointer is compared with the list's slot before it is
// followed, so one left over from a removed waypoint is not read.
void TBalizas::Actualiza_Rectangulo() {
  const int n = Balizas.Numero();
  Plegado& p = plegado_;
  int desde = 0;
  // One waypoint appended since the last computation, the rectangle and the
  // last waypoint in it as they were left: only the rest is added.
  const bool extiende = Anyadida_Al_Final && p.plegadas >= 0 && p.cuenta + 1 == n && p.plegadas <= p.cuenta &&
                        Iguales(Rectangulo, p.rectangulo) &&
                        (p.plegadas == 0 || (Balizas.Puntero(p.plegadas - 1) == p.ultima && p.ultima &&
                                             Iguales(p.ultima->Posicion_Baliza, p.posicion) &&
                                             p.ultima->Radio == p.radio));
  if (extiende) {
    desde = p.plegadas;
  } else {
    Rectangulo.Vacia();
  }
  int plegadas = desde;
  for (int i = desde; i < n; ++i)
    if (TBaliza* b = Balizas.Puntero(i)) {
      b->Anyade_a_Rectangulo(Rectangulo, 0);
      // Waypoints after the last located one are visited again next time. A reader may append a
      // waypoint first and fill in its position later, and this is how it gets into the rectangle.
      if (b->Posicion_Baliza.Es_Valida()) plegadas = i + 1;
    }
  p.cuenta = n;
  p.plegadas = plegadas;
  p.ultima = plegadas > 0 ? Balizas.Puntero(plegadas - 1) : nullptr;
  if (p.ultima) {
    p.posicion = p.ultima->Posicion_Baliza;
    p.radio = p.ultima->Radio;
  }
  p.rectangulo = Rectangulo;
}

// A change in any single waypoint counts as a change of the file, even when the file's own flag is
// clear.
int TBalizas::Modificado() {
  if (Balizas.Numero() == 0) {
    // Deleting every waypoint of a saved file is a change worth saving; an
    // empty new file has nothing to save.
    const bool guardado = !(Flags & FLAG_ELEM_NUEVO) && !Ruta.Es_Vacia();
    return guardado && (Flags & FLAG_ELEM_MODIFICADO) ? 1 : 0;
  }
  if (Flags & FLAG_ELEM_MODIFICADO) return 1;
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (TBaliza* b = Balizas.Puntero(i))
      if (b->Modificado()) return 1;
  return 0;
}

// The waypoints are cleared too, because Modificado asks them as well as the file.
void TBalizas::Borra_Modificado() {
  for (int i = 0; i < Balizas.Numero(); ++i)
    if (TBaliza* b = Balizas.Puntero(i)) b->Borra_Modificado();
  Flags &= ~(FLAG_ELEM_NUEVO | FLAG_ELEM_MODIFICADO);
}

int TBalizas::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!elemento) return 0;
  if (elemento->Tipo == ELEMENTO_BALIZA || elemento->Tipo == ELEMENTO_BALIZAS) return 1;
  // These two types are accepted only when the caller passes a nonzero flag.
  if (flag && (elemento->Tipo == 36 || elemento->Tipo == 33)) return 1;
  return 0;
}

int TBalizas::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  for (int32_t c :
       {Command_Popup_Propiedades, Command_Waypoints_Guarda, Command_Waypoints_Guarda_Como, Command_Waypoints_Cierra,
        Command_Waypoints_Edita, Command_Waypoints_Baliza_En_Centro, kComandoSeparador, Command_Popup_Zoom_A_Elemento,
        kComandoSeparador, Command_Waypoints_Lista, kComandoSeparador})
    lista.Anyade_Comando(c);
  auto* borrar = new TVectorComandas();
  borrar->Anyade_Comando(Command_Waypoints_Envia_GPS);
  lista.Anyade_Submenu(Idioma_GPS.Texto(96).Cadena(), borrar);
  lista.Anyade_Comando(kComandoSeparador);
  auto* base_datos = new TVectorComandas();
  base_datos->Anyade_Comando(Command_Waypoints_Create_Database);
  lista.Anyade_Submenu(Idioma_Menu.Texto(150).Cadena(), base_datos);
  return 1;
}

int TBalizas::Ruta_Simbolos(DString& ruta, int) {
  const DString conjunto =
      Config_Global ? Config_Global->Directorios_IconosBalizas_Combo_2.Valor() : DString("garmin.zip");
  ruta = Ruta_Conjunto_Simbolos(conjunto);
  return 1;
}
