// The element properties dialog: the field list, the navigation controls,
// the in-place editors, the switching of the shown element and the painting
// of the value cells.
#include <map>
#include <string>
#include <vector>

#include "elements/TElementoGPS.h"
#include "ficheros_prueba.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Dialogo_Propiedades.h"
#include "shell/dialogos/TEnlaceVentanas.h"

namespace {

using plat::Hwnd;

// Opens the properties dialog (143) on test elements and checks its rows, navigation, editors and
// painting. Elemento answers the dialog's questions from a table of fields and notes each value
// stored, while Aplicacion notes the edits, selections and commands that reach the application. A
// test sets both up, then passes its steps to Abre, which runs them inside the open dialog and
// closes it with OK. What the dialog did is then read from those notes, so a stored value and an
// edit that must store nothing are checked in the same way.
std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

// Field ids of the test element; their unit kinds are the element's own.
enum : int32_t { kNombre = 701, kFijo = 710, kSiNo = 712, kSimbolo = 703, kColor = 705, kOtro = 714, kNumero = 706 };

// An element whose fields are plain data: orden says which are listed and in what order, campos
// holds their values. An id in orden but not in campos is a field without a value.
class Elemento : public TElementoGPS {
 public:
  // tipo is the unit kind, by which the dialog picks its way of editing; the defaults use 22 for
  // yes/no, 14 for a colour, 27 for a reference to another element and 0 for plain text.
  struct Campo {
    int32_t tipo;
    bool modificable;
    double valor;
    std::string texto;
  };
  explicit Elemento(TElementoGPS* padre = nullptr) : TElementoGPS(3, padre) {}

  // Makes new records on each call and keeps no pointer to them. With con_subcampo the name field
  // carries the fixed one as a sub-field, which the dialog must show as a row of its own.
  void Lista_Campos(VectorP<TDatosCampo>& lista) override {
    for (int32_t id : orden) {
      auto* d = new TDatosCampo(id);
      if (id == kNombre && con_subcampo) {
        d->sublista = new VectorP<TDatosCampo>(2, 2, true);
        d->sublista->Anyade(new TDatosCampo(kFijo));
      }
      lista.Anyade(d);
    }
  }
  // Asks count first, because operator[] on a map would add the missing id and so give the element
  // a field it should not have.
  int Campo_Modificable(int32_t id) override { return campos.count(id) && campos[id].modificable ? 1 : 0; }
  int32_t Unidad_Campo(int32_t id) override { return campos.count(id) ? campos[id].tipo : 0; }
  // An unknown id gives 0 and the unknown-field text; the dialog leaves such a field out.
  int Retorna_Val_Campo_Global(int32_t id, TValCampo& v, int, int) override {
    if (!campos.count(id)) {
      v.texto = kTextoCampoDesconocido;
      return 0;
    }
    v.valor = campos[id].valor;
    v.texto = campos[id].texto.c_str();
    return 1;
  }
  // Notes the call and also keeps the value, so the dialog shows it on its next reading and a
  // later opening starts from it. A null text is stored as empty.
  int Pon_Val_Campo(int32_t id, const TValCampo& v, DString*) override {
    puestos.emplace_back(id, v.valor, v.texto.Cadena() ? v.texto.Cadena() : "");
    campos[id].valor = v.valor;
    campos[id].texto = v.texto.Cadena() ? v.texto.Cadena() : "";
    return 1;
  }
  // The number is taken before each value is added, so the three get 10, 11 and 12. Returning 0
  // for other fields means they have no fixed choice.
  int Valores_Campo(TElementoGPS*, int32_t id, VectorP<TValCampo>& valores) override {
    if (id != kSimbolo) return 0;
    for (const char* s : {"A0_blue", "A1_red", "B2"}) valores.Anyade(new TValCampo(valores.Numero() + 10, s, id));
    return valores.Numero();
  }
  // The element shown when a kind-27 field is edited; null unless the test sets referido.
  TElementoGPS* Consulta_11(int32_t id) override { return id == kOtro ? referido : nullptr; }
  // Decides whether the owner button is visible, whether or not there is an owner.
  int Consulta_20() override { return boton_padre; }

  struct Puesto {
    int32_t id;
    double valor;
    std::string texto;
    Puesto(int32_t i, double v, std::string t) : id(i), valor(v), texto(std::move(t)) {}
  };
  std::vector<int32_t> orden{kNombre, kFijo, kSiNo, kSimbolo, kColor, kOtro, kNumero};
  std::map<int32_t, Campo> campos{{kNombre, {0, true, 0, "Summit"}},   {kFijo, {0, false, 0, "fixed"}},
                                  {kSiNo, {22, true, 0, "No"}},        {kSimbolo, {19, true, 0, "A1_red.bmp"}},
                                  {kColor, {14, true, 0x0000FF, "255"}}, {kOtro, {27, true, 0, "other"}},
                                  {kNumero, {0, true, 12, "12"}}};
  std::vector<Puesto> puestos;
  TElementoGPS* referido = nullptr;
  int boton_padre = 0;
  bool con_subcampo = false;
};

// An owner of waypoints.
class Propietario : public TElementoGPS {
 public:
  Propietario() : TElementoGPS(4) {}
  // The order of miembros is the order of the steps and of the position shown, such as "2/3". The
  // elements belong to the test, not to this owner.
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override {
    for (Elemento* e : miembros) hijos.Anyade(e);
  }
  std::vector<Elemento*> miembros;
};

// With the defaults the application allows editing but does not edit the field itself, so the
// dialog's own editors are used.
class Aplicacion : public TAplicacionElementos {
 public:
  bool Edita_Campo(TElementoGPS*, int32_t campo) override {
    editados.push_back(campo);
    return edita;
  }
  bool Permite_Edicion(TElementoGPS*) override { return permite; }
  void Selecciona_Elemento(TElementoGPS* e) override { seleccionado = e; }
  bool Ejecuta_Comando_Elemento(int comando, TElementoGPS* e) override {
    comandos.emplace_back(comando, e);
    return true;
  }
  std::vector<int32_t> editados;
  bool edita = false, permite = true;
  TElementoGPS* seleccionado = nullptr;
  std::vector<std::pair<int, TElementoGPS*>> comandos;
};

class DialogoPropiedades : public PruebaFicheros {
 protected:
  // The colour chooser is process-wide, so the one found at the start is put back.
  ~DialogoPropiedades() override { Pon_Elector_Color(anterior_color); }

  static plat::ListView& Vista(Hwnd h) { return *plat::list_view(h, ID_PROPIEDADES_LISTA); }
  // The row of a field, or -1 when it is not listed. Rows move with orden and with the fields left
  // out, so the tests go by field id.
  static int Fila(Hwnd h, int32_t campo) {
    for (int i = 0; i < Vista(h).count(); ++i)
      if (Vista(h).item_data(i) == campo) return i;
    return -1;
  }
  // A double tap on a field's row, as the list reports it.
  void Edita(Hwnd h, int32_t campo) {
    // The row is selected as well as named in the notification, as after a real double tap. The
    // send below returns when any prompt it opened has closed.
    Vista(h).set_selection(Fila(h, campo));
    plat::NotifyListView n;
    n.header.from = plat::dialog_item(h, ID_PROPIEDADES_LISTA);
    n.header.id = ID_PROPIEDADES_LISTA;
    n.header.code = plat::kNmDblClk;
    n.item = Fila(h, campo);
    ws.send(h, plat::kWmNotify, ID_PROPIEDADES_LISTA, reinterpret_cast<intptr_t>(&n));
  }
  void Cierra(Hwnd h, int32_t codigo = plat::kIdOk) { ws.send(h, plat::kWmCommand, static_cast<uintptr_t>(codigo), 0); }
  bool Visible(Hwnd h, int32_t id) { return ws.is_visible(plat::dialog_item(h, id)); }
  bool Habilitado(Hwnd h, int32_t id) { return ws.is_enabled(plat::dialog_item(h, id)); }
  // Runs the dialog on the element with the steps, then closes it with OK.
  bool Abre(TElementoGPS* e, std::function<void(Hwnd)> pasos) {
    script.on_dialog(143).run([&, pasos](Hwnd h) {
      pasos(h);
      // The steps may have ended the dialog themselves; OK is sent when it is still open. A failed
      // ASSERT leaves just the steps, so the dialog is closed then too.
      if (plat::is_dialog(h) && !plat::dialog_ended(h)) Cierra(h);
    });
    return Dialogo_Propiedades_Elemento(e, &aplicacion);
  }

  TEnlaceVentanas enlace{ws};
  Aplicacion aplicacion;
  // Takes out the current chooser while the fixture is built and keeps it for the destructor.
  TElectorColor anterior_color = Pon_Elector_Color(nullptr);
};

TEST_F(DialogoPropiedades, TheListShowsEveryFieldWithItsValueAndModifiableIcon) {
  Elemento e;
  // Two listed fields and one sub-field make three rows; 710 is not in orden and appears solely as
  // the sub-field of 701.
  e.con_subcampo = true;
  e.orden = {kNombre, kSiNo};
  std::vector<std::string> filas;
  std::vector<int> imagenes;
  std::string titulo;
  EXPECT_TRUE(Abre(&e, [&](Hwnd h) {
    titulo = A8(ws.text(h));
    plat::ListView& v = Vista(h);
    EXPECT_EQ(v.column_count(), 2);
    EXPECT_EQ(v.column_width(0), 120);
    EXPECT_EQ(v.column_width(1), 300);
    EXPECT_EQ(v.text_background(), 0xBEBEBEu);
    EXPECT_TRUE(v.full_row_select());
    for (int i = 0; i < v.count(); ++i) {
      filas.push_back(std::to_string(v.item_data(i)) + "=" + A8(v.item_text(i, 1)));
      imagenes.push_back(v.item_image(i));
    }
    EXPECT_FALSE(Visible(h, ID_PROPIEDADES_EDITOR));
    EXPECT_EQ(A8(plat::item_text(h, ID_PROPIEDADES_BOTON)), "&Colour");
  }));
  EXPECT_EQ(titulo, "Properties");
  // The sub-field follows its field.
  EXPECT_EQ(filas, (std::vector<std::string>{"701=Summit", "710=fixed", "712=No"}));
  // Image 9 marks a field the user may change and 8 a fixed one, here 710.
  EXPECT_EQ(imagenes, (std::vector<int>{9, 8, 9}));
  // Cancel makes the call give false, and the dialog also works without an application.
  script.on_dialog(143).run([&](Hwnd h) { Cierra(h, plat::kIdCancel); });
  EXPECT_FALSE(Dialogo_Propiedades_Elemento(&e, nullptr));
}

TEST_F(DialogoPropiedades, FieldsWithoutAValueAreLeftOut) {
  Elemento e;
  constexpr int32_t kSinValor = 799;  // the element has no value for it
  e.campos[kFijo].texto = " ";
  e.campos[kNombre].texto = "";
  // Of these four, 701 is empty but may be filled, so it stays; 799 has no value and 710 is fixed
  // with a lone space, so both go; 712 has a text and stays.
  e.orden = {kNombre, kSinValor, kFijo, kSiNo};
  std::vector<int32_t> filas;
  Abre(&e, [&](Hwnd h) {
    for (int i = 0; i < Vista(h).count(); ++i) filas.push_back(static_cast<int32_t>(Vista(h).item_data(i)));
  });
  // An empty field the user may fill stays; a fixed blank one goes.
  EXPECT_EQ(filas, (std::vector<int32_t>{kNombre, kSiNo}));
}

TEST_F(DialogoPropiedades, NavigationControlsFollowThePlaceAmongTheOwnersChildren) {
  // An element names its owner when built, but its place comes from miembros, which each case sets
  // before opening.
  Propietario lista;
  Elemento a(&lista), b(&lista), c(&lista), solo(&lista);
  a.Ruta = "C:\\w\\a.wpt";
  struct Caso {
    Elemento* e;
    std::vector<Elemento*> hermanos;
    bool visibles;
    bool anterior, siguiente;
    const char* posicion;
  } casos[] = {{&a, {&a, &b, &c}, true, false, true, "1/3"},
               {&b, {&a, &b, &c}, true, true, true, "2/3"},
               {&c, {&a, &b, &c}, true, true, false, "3/3"},
               {&solo, {&solo}, false, false, false, ""}};
  for (const Caso& k : casos) {
    lista.miembros = k.hermanos;
    Abre(k.e, [&](Hwnd h) {
      for (int32_t id : {ID_PROPIEDADES_POSICION, ID_PROPIEDADES_FICHERO, ID_PROPIEDADES_SIGUIENTE,
                         ID_PROPIEDADES_ANTERIOR})
        EXPECT_EQ(Visible(h, id), k.visibles) << k.posicion << " " << id;
      // With a single child the controls are hidden, so their contents do not matter.
      if (!k.visibles) return;
      EXPECT_EQ(A8(plat::item_text(h, ID_PROPIEDADES_POSICION)), k.posicion);
      EXPECT_EQ(Habilitado(h, ID_PROPIEDADES_ANTERIOR), k.anterior) << k.posicion;
      EXPECT_EQ(Habilitado(h, ID_PROPIEDADES_SIGUIENTE), k.siguiente) << k.posicion;
      if (k.e == &a) {
        EXPECT_EQ(A8(plat::item_text(h, ID_PROPIEDADES_FICHERO)), "a.wpt");
      }
    });
  }
  // No owner at all; the owner button as the element says.
  Elemento libre;
  // This element has no owner and yet shows the button, while a has one and does not: the
  // element's answer decides.
  libre.boton_padre = 1;
  Abre(&libre, [&](Hwnd h) {
    EXPECT_FALSE(Visible(h, ID_PROPIEDADES_POSICION));
    EXPECT_FALSE(Visible(h, ID_PROPIEDADES_ANTERIOR));
    EXPECT_TRUE(Visible(h, ID_PROPIEDADES_PADRE));
  });
  Abre(&a, [&](Hwnd h) { EXPECT_FALSE(Visible(h, ID_PROPIEDADES_PADRE)); });
}

TEST_F(DialogoPropiedades, StepsAndReferencesSwitchTheShownElementAndRunCommand123) {
  Propietario lista;
  Elemento a(&lista), b(&lista), c(&lista), otro;
  lista.miembros = {&a, &b, &c};
  a.referido = &otro;
  otro.campos[kNombre].texto = "Other one";
  std::vector<std::string> mostrados;
  auto nombre = [&](Hwnd h) { return A8(Vista(h).item_text(Fila(h, kNombre), 1)); };
  Abre(&a, [&](Hwnd h) {
    b.campos[kNombre].texto = "B";
    c.campos[kNombre].texto = "C";
    // On the first element this button is disabled, so the command is sent directly to show that
    // the step itself wraps round from 1/3 to 3/3.
    ws.send(h, plat::kWmCommand, ID_PROPIEDADES_ANTERIOR, 0);  // wraps to the last
    mostrados.push_back(nombre(h));
    ws.send(h, plat::kWmCommand, ID_PROPIEDADES_SIGUIENTE, 0);  // back to the first
    ws.send(h, plat::kWmCommand, ID_PROPIEDADES_SIGUIENTE, 0);
    mostrados.push_back(nombre(h) + " " + A8(plat::item_text(h, ID_PROPIEDADES_POSICION)));
    ws.send(h, plat::kWmCommand, ID_PROPIEDADES_ANTERIOR, 0);
    // The reference is a's own, so the step before had to return to a.
    Edita(h, kOtro);  // a kind-27 field shows the element it refers to
    mostrados.push_back(nombre(h));
    EXPECT_FALSE(Visible(h, ID_PROPIEDADES_POSICION));
    ws.send(h, plat::kWmCommand, ID_PROPIEDADES_PADRE, 0);  // no owner: nothing happens
    mostrados.push_back(nombre(h));
    EXPECT_EQ(Vista(h).column_count(), 2);  // refilled without new columns
  });
  EXPECT_EQ(mostrados, (std::vector<std::string>{"C", "B 2/3", "Other one", "Other one"}));
  // The shown element changes five times: c, a, b, a and the referred one. Neither opening the
  // dialog nor the owner command without an owner adds to the count.
  ASSERT_EQ(aplicacion.comandos.size(), 5u);
  for (const auto& [comando, e] : aplicacion.comandos) EXPECT_EQ(comando, ID_COMANDO_ELEMENTO_MOSTRADO);
  EXPECT_EQ(aplicacion.comandos.back().second, &otro);
  EXPECT_EQ(aplicacion.seleccionado, &otro);
  // The global still names the last element shown after the dialog has closed.
  EXPECT_EQ(Propiedades_Elemento.elemento, &otro);
  EXPECT_TRUE(a.puestos.empty());
}

TEST_F(DialogoPropiedades, FieldsThatMayNotChangeAreNotEdited) {
  Elemento e;
  // The first field is fixed by the element; the other two could change, but the application
  // refuses.
  struct Caso {
    int32_t campo;
    bool permite;
  } casos[] = {{kFijo, true}, {kNumero, false}, {kSiNo, false}};
  for (const Caso& c : casos) {
    aplicacion.permite = c.permite;
    Abre(&e, [&](Hwnd h) {
      Edita(h, c.campo);
      EXPECT_FALSE(Visible(h, ID_PROPIEDADES_EDITOR)) << c.campo;
    });
  }
  EXPECT_TRUE(e.puestos.empty());
  EXPECT_TRUE(aplicacion.editados.empty());
  // One dialog for each of the three cases; a text prompt would add a fourth.
  EXPECT_EQ(script.opened().size(), 3u);  // no prompt opened
}

TEST_F(DialogoPropiedades, YesNoFieldOffersNoAndYesOverTheValueCell) {
  Elemento e;
  std::vector<std::string> textos;
  // -2 differs from -1, which a list gives for no selection.
  int elegido = -2;
  plat::Rect editor, celda, lista;
  std::string celda_texto;
  Abre(&e, [&](Hwnd h) {
    Edita(h, kSiNo);
    ASSERT_TRUE(Visible(h, ID_PROPIEDADES_EDITOR));
    plat::ListControl* caja = plat::list_control(h, ID_PROPIEDADES_EDITOR);
    for (int i = 0; i < caja->count(); ++i) textos.push_back(A8(caja->text(i)));
    elegido = caja->selection();
    ws.window_rect(plat::dialog_item(h, ID_PROPIEDADES_EDITOR), editor);
    ws.window_rect(plat::dialog_item(h, ID_PROPIEDADES_LISTA), lista);
    // The cell is measured from the list's corner and the editor on the screen, so the checks
    // below add the list's position.
    celda = Vista(h).sub_item_rect(Fila(h, kSiNo), 1);
    EXPECT_EQ(ws.focus(), plat::dialog_item(h, ID_PROPIEDADES_EDITOR));
    // Choosing stores the value at once, without waiting for OK; the cell read on the next line
    // must already say Yes.
    caja->choose(1);
    celda_texto = A8(Vista(h).item_text(Fila(h, kSiNo), 1));
  });
  EXPECT_EQ(textos, (std::vector<std::string>{"No", "Yes"}));
  EXPECT_EQ(elegido, 0);
  EXPECT_EQ(editor.left, lista.left + celda.left);
  EXPECT_EQ(editor.top, lista.top + celda.top);
  // The editor reaches to 15 pixels from the list's right edge, whatever the width of the value
  // column.
  EXPECT_EQ(editor.right, lista.right - 15);
  EXPECT_EQ(editor.bottom - editor.top, celda.bottom - celda.top);
  ASSERT_EQ(e.puestos.size(), 1u);
  EXPECT_EQ(e.puestos[0].id, kSiNo);
  EXPECT_EQ(e.puestos[0].valor, 1);
  EXPECT_EQ(e.puestos[0].texto, "Yes");
  EXPECT_EQ(celda_texto, "Yes");
  // A stored Yes opens with Yes selected.
  Abre(&e, [&](Hwnd h) {
    // The element kept the value 1 from the first opening, so the same object now starts at Yes.
    Edita(h, kSiNo);
    EXPECT_EQ(plat::list_control(h, ID_PROPIEDADES_EDITOR)->selection(), 1);
  });
}

TEST_F(DialogoPropiedades, AdmissibleValuesPreselectTheValueWithoutItsExtension) {
  Elemento e;
  Abre(&e, [&](Hwnd h) {
    Edita(h, kSimbolo);
    plat::ListControl* caja = plat::list_control(h, ID_PROPIEDADES_EDITOR);
    ASSERT_EQ(caja->count(), 3);
    EXPECT_EQ(caja->selection(), 1);  // "A1_red.bmp" is "A1_red"
    caja->choose(2);
  });
  ASSERT_EQ(e.puestos.size(), 1u);
  // The third choice is stored by its own number, 12, and not by its index, 2.
  EXPECT_EQ(e.puestos[0].valor, 12);  // the choice's number
  EXPECT_EQ(e.puestos[0].texto, "B2");
}

TEST_F(DialogoPropiedades, ATapOnTheListHidesTheEditorAndStoresNothing) {
  Elemento e;
  Abre(&e, [&](Hwnd h) {
    Edita(h, kSimbolo);
    ASSERT_TRUE(Visible(h, ID_PROPIEDADES_EDITOR));
    // The point is inside the list but injected mouse events take screen positions, hence the
    // conversion.
    const plat::Point p = ws.client_to_screen(plat::dialog_item(h, ID_PROPIEDADES_LISTA), plat::Point{20, 4});
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
    // Injected events wait in the queue, so they must be handled before the editor is checked.
    ws.pump_until_idle();
    EXPECT_FALSE(Visible(h, ID_PROPIEDADES_EDITOR));
    // -1 means that no row is being edited.
    EXPECT_EQ(Propiedades_Elemento.fila_actual, -1);
  });
  EXPECT_TRUE(e.puestos.empty());
}

TEST_F(DialogoPropiedades, OtherFieldsAskForTextColoursUseTheChooserAndTheApplicationMayEditFirst) {
  Elemento e;
  // Text prompt: OK stores the text and its number; Cancel stores nothing.
  script.on_dialog(125).set_text(1038, "42.5").click(plat::kIdOk);
  // Serves the second prompt, the one for the name, so one value alone is stored for the two
  // edits.
  script.on_dialog(125).click(plat::kIdCancel);
  std::string mostrado;
  Abre(&e, [&](Hwnd h) {
    Edita(h, kNumero);
    mostrado = A8(Vista(h).item_text(Fila(h, kNumero), 1));
    Edita(h, kNombre);
  });
  ASSERT_EQ(e.puestos.size(), 1u);
  EXPECT_EQ(e.puestos[0].id, kNumero);
  EXPECT_EQ(e.puestos[0].valor, 42.5);
  EXPECT_EQ(e.puestos[0].texto, "42.5");
  EXPECT_EQ(mostrado, "42.5");
  ASSERT_GE(script.opened().size(), 2u);
  EXPECT_EQ(A8(script.opened()[1].caption), "LurmaGPS");

  // Colour: the chooser starts from the value; its choice is stored with
  // its decimal text, and no prompt follows.
  e.puestos.clear();
  uint32_t inicial = 0;
  int llamadas = 0;
  // The first call notes the starting colour and accepts; the second returns false, as a cancel
  // does. It changes the colour even then, and that change must not be stored.
  Pon_Elector_Color([&](uint32_t& color, bool*) {
    if (llamadas == 0) inicial = color;
    color = 0x00FF00;
    return ++llamadas == 1;
  });
  Abre(&e, [&](Hwnd h) {
    Edita(h, kColor);
    Edita(h, kColor);  // cancelled
  });
  EXPECT_EQ(inicial, 0x0000FFu);
  ASSERT_EQ(e.puestos.size(), 1u);
  EXPECT_EQ(e.puestos[0].valor, 0x00FF00);
  // 0x00FF00 written in decimal.
  EXPECT_EQ(e.puestos[0].texto, "65280");

  // The application's own editor handles the field: nothing else happens.
  e.puestos.clear();
  // The application is asked first, and true from Edita_Campo ends the edit before the dialog
  // opens an editor of its own.
  aplicacion.edita = true;
  Abre(&e, [&](Hwnd h) { Edita(h, kNumero); });
  EXPECT_EQ(aplicacion.editados.back(), kNumero);
  EXPECT_TRUE(e.puestos.empty());
  // Both text prompts were used, and no queued step is left over.
  EXPECT_EQ(script.unused(), 0u);
}

TEST_F(DialogoPropiedades, ValueCellsArePaintedOnTheBackgroundInsideAGreyFrame) {
  Elemento e;
  e.orden = {kNombre, kColor};
  e.campos[kNombre].texto = "";  // no text over the probe
  // Keeps the top 5, 6 and 5 bits of the three colour parts, as a 16-bit screen does, so 0x0000FF
  // is compared as 0x0000F8.
  auto pantalla = [](uint32_t c) { return c & 0xF8FCF8u; };
  std::vector<plat::ColorRef> marco, dentro;
  intptr_t respuestas[3] = {};
  Abre(&e, [&](Hwnd h) {
    // Painting waits in the message queue; without this the pixels would be read before the cells
    // are drawn.
    ws.pump_until_idle();
    plat::Rect lista;
    ws.window_rect(plat::dialog_item(h, ID_PROPIEDADES_LISTA), lista);
    plat::DeviceContext* dc = plat::gdi().get_screen_dc();
    for (int fila = 0; fila < 2; ++fila) {
      const plat::Rect c = Vista(h).sub_item_rect(fila, 1);
      const int32_t y = lista.top + (c.top + c.bottom) / 2;
      // The left edge of the cell at half its height lies on the frame; 30 pixels further in lies
      // on the background, or on the colour for the second row.
      marco.push_back(plat::gdi().get_pixel(dc, lista.left + c.left, y));
      dentro.push_back(plat::gdi().get_pixel(dc, lista.left + c.left + 30, y));
    }
    plat::gdi().release_dc(nullptr, dc);
    // The other code of custom draw gets the same answers.
    plat::NotifyCustomDraw n;
    // Sent by hand to the same dialog, with item -1 so that no real row is meant.
    n.header.code = ID_NOTIFICA_PINTADO_LISTA;
    n.item = -1;
    const uint32_t etapas[3] = {plat::kCddsPrePaint, plat::kCddsItemPrePaint, plat::kCddsItemPostPaint};
    for (int i = 0; i < 3; ++i) {
      n.stage = etapas[i];
      respuestas[i] = ws.send(h, plat::kWmNotify, ID_PROPIEDADES_LISTA, reinterpret_cast<intptr_t>(&n));
    }
  });
  ASSERT_EQ(marco.size(), 2u);
  EXPECT_EQ(marco[0], pantalla(ID_MARCO_PROPIEDADES));
  EXPECT_EQ(marco[1], pantalla(ID_MARCO_PROPIEDADES));
  EXPECT_EQ(dentro[0], pantalla(ID_FONDO_PROPIEDADES));
  EXPECT_EQ(dentro[1], pantalla(0x0000FF));  // the element paints its colour
  // Each answer asks for the next stage: first a notification for each item, then one after the
  // item is painted, and at that last stage nothing more.
  EXPECT_EQ(respuestas[0], plat::kCdrfNotifyItemDraw);
  EXPECT_EQ(respuestas[1], plat::kCdrfNotifyPostPaint);
  EXPECT_EQ(respuestas[2], plat::kCdrfDoDefault);
}

}  // namespace
