// The moving object's field values, the fields it lists and lets edit, the
// field commands a fix carries, its display name and its menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TConfig.h"
#include "base/TIdiomaDefGPS.h"
#include "base/TVectorComandas.h"
#include "elements/Campos.h"
#include "navegacion_prueba.h"

namespace {

// Feeds synthetic fixes to the fleet's own moving object and reads the outcome back by numeric
// field id, both as text and as a plain number. Input arrives as fixes from vuelo, as commands
// carried in a fix's message, or as edits through Pon_Val_Campo. Texto and Valor both read through
// Retorna_Val_Campo_Global, so they see what the object answers and not its members. A second
// object, Amigo, joins the fleet only when a test asks for it, and its presence with a fix changes
// the own object's names.
class CamposMovilTest : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    // Recording stays off so that field 79 reads 0 in ValuesOfAFix. Tests that need a track make
    // one with Track_De_Prueba.
    config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
  }
  TDatosMovilMovingMap& m() { return *doc.Flota.Movil_Propio(); }
  TDatosMovilMovingMap& Amigo() { return *doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(1, DString("amigo"))); }
  // The text of a field (bruto: no unit conversion); "<none>" when not answered.
  std::string Texto(TDatosMovilMovingMap& movil, int32_t campo, double* valor = nullptr) {
    TValCampo v;
    // An unanswered field returns before *valor is written, so the caller's starting value
    // survives and marks the failure.
    if (!movil.Retorna_Val_Campo_Global(campo, v, 1, 0)) return "<none>";
    if (valor) *valor = v.valor;
    return v.texto.Cadena();
  }
  double Valor(TDatosMovilMovingMap& movil, int32_t campo) {
    // A number no test expects: it comes back when the field is not answered, and the comparison
    // then fails.
    double v = -12345;
    Texto(movil, campo, &v);
    return v;
  }
  // Built before SetUp runs, from doc and reloj, which the base class has already constructed by
  // then.
  Vuelo vuelo{*doc.Flota.Movil_Propio(), reloj};
};

TEST_F(CamposMovilTest, BeforeTheFirstFixOnlyTheOdometersAnswer) {
  m().Quita_Posicion();
  for (int32_t c : {65, 64, 335}) EXPECT_NE(Texto(m(), c), "<none>") << c;
  for (int32_t c : {0, 19, 21, 41, 300, 605, 903, 2606}) EXPECT_EQ(Texto(m(), c), "<none>") << c;
}

TEST_F(CamposMovilTest, ValuesOfAFix) {
  vuelo.Recta(0, 50, 10, 0, 300);
  TDatosGPSActual invalido = Fix_En(60, 0, vuelo.t, 300, "GPGGA,", 10);
  invalido.Posicion_Valida = 0;
  struct Caso {
    const char* que;
    int32_t campo;
    const char* texto;  // nullptr: not checked
    double valor;
  } casos[] = {
      {"speed", 21, nullptr, 10},
      {"no target: bearing difference", 313, nullptr, -100},
      {"no target: distance to next", 300, "--", 0},
      {"no target: needed glide", 315, "--", 0},
      {"reserved fields", 2606, "!!!!", 3333},
      {"reserved fields", 2607, "!!!!", 3333},
      {"reserved fields", 2608, "!!!!", 3333},
      {"version", 77, "3.2v", 0},
      {"differential", 89, "NO", 0},
      {"no heading", 2609, "--", 0},
      {"connection still being made", 330, nullptr, 2},
      {"not recording", 79, nullptr, 0},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    // An unanswered field leaves -1 here, which the 0.05 tolerance keeps apart from the rows that
    // expect 0.
    double v = -1;
    const std::string t = Texto(m(), k.campo, &v);
    if (k.texto) {
      EXPECT_EQ(t, k.texto);
    }
    // The number is checked when the row has no text or gives a non-zero value. The "--" rows with
    // 0 therefore check the text alone, while 2606 must give both "!!!!" and 3333.
    if (!k.texto || k.valor) {
      EXPECT_NEAR(v, k.valor, 0.05);
    }
  }
  // An invalid fix: "--"; a valid one with a negative speed: 0.
  m().Pon_Ultimo_Fix(invalido);
  EXPECT_EQ(Texto(m(), 21), "--");
  EXPECT_EQ(Texto(m(), 41), "--");
  // A fix without speed (negative): the speed shown is never below 0.
  vuelo.Fix(60, 0, 300, -1);
  EXPECT_NE(Texto(m(), 21), "--");
  EXPECT_GE(Valor(m(), 21), 0);
}

TEST_F(CamposMovilTest, AgeOfTheLastPoint) {
  vuelo.Fix(0);
  struct Caso {
    const char* que;
    int64_t segundos;
    std::string texto;
  } casos[] = {{"2 hours", 7200, "02:00:0"}, {"3 days", 3 * 86400 - 7200, std::string("3 ") + Idioma_GPS.Texto(138).Cadena()}};
  TDatosMovilMovingMap& a = Amigo();
  a.Anyade(true, Fix_En(0, 0, vuelo.t - 1));
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    // The advances add up: 7200 s, then 259200 - 7200 = 252000 s more, which puts the second case
    // 3 days after the start. The rows cannot be reordered.
    reloj.advance_ms(k.segundos * 1000);
    const std::string t = Texto(a, 607);
    // The last digit of the seconds is left out of "02:00:0", as the fix is already slightly older
    // than the clock when the 2 hours begin.
    EXPECT_NE(t.find(k.texto), std::string::npos) << t;
  }
}

TEST_F(CamposMovilTest, NeededGlideToATargetAtTheSameAltitude) {
  TBaliza destino;
  destino.Posicion_Baliza = Punto_En(2000, 0, 300);
  // The object keeps this pointer, so the altitude changed further down takes effect at the next
  // fix without setting the target again.
  m().Pon_Baliza_Destino(&destino);
  vuelo.Recta(0, 50, 10, 0, 300);
  // Own altitude and target altitude are both 300, so there is no height to lose and the ratio is
  // given as 100.
  EXPECT_EQ(Valor(m(), 315), 100);
  EXPECT_EQ(Valor(m(), 316), 100);
  destino.Posicion_Baliza.altitud = 100;
  vuelo.Fix(60, 0, 300);
  // 2000 - 60 = 1940 m to go and 300 - 100 = 200 m to lose give 9.7.
  EXPECT_NEAR(Valor(m(), 315), 1940.0 / 200, 0.1);
  EXPECT_NEAR(Valor(m(), 313), 0, 0.01);  // flying straight at it
}

TEST_F(CamposMovilTest, NamesInFleetsOfOneAndTwo) {
  config.GPRS_GPRS_User_Name.Asigna("usuario");
  config.GPRS_GPRS_Sending_Nick.Asigna("apodo");
  vuelo.Fix(0);
  DString nombre;
  m().Nombre_Fichero(nombre);
  EXPECT_STREQ(nombre.Cadena(), "GPS");
  EXPECT_EQ(Texto(m(), 605), "");
  TDatosMovilMovingMap& a = Amigo();
  a.Anyade(true, Fix_En(0, 0, 1));
  m().Nombre_Fichero(nombre);
  EXPECT_STREQ(nombre.Cadena(), "MyGPS: apodo");
  EXPECT_EQ(Texto(m(), 605), "usuario");
  EXPECT_EQ(Texto(m(), 904), "apodo");
  a.Nombre_Fichero(nombre);
  EXPECT_STREQ(nombre.Cadena(), "amigo");
  // The number after X is the field and the text after = its value. Field 904 takes over the
  // display name, while 605 still gives the name the object was created with.
  a.Aplica_Comando_Campo(DString("PRMLP:X904=Pepe"));
  a.Nombre_Fichero(nombre);
  EXPECT_STREQ(nombre.Cadena(), "Pepe");
  EXPECT_EQ(Texto(a, 605), "amigo");
}

TEST_F(CamposMovilTest, FieldListsEditableFieldsAndMenus) {
  auto lista = [](TDatosMovilMovingMap& movil) {
    VectorP<TDatosCampo> l(20, 10, true);
    movil.Lista_Campos(l);
    std::vector<int32_t> ids;
    for (int i = 0; i < l.Numero(); ++i) ids.push_back(l[i].id);
    return ids;
  };
  // The comparison is of whole vectors, so the order of the fields counts as well as their
  // presence.
  const std::vector<int32_t> propio = {605, 904, 903, 907, 905, 906, 46, 606, 19, 41, 65, 21, 306, 72, 79, 84, 85, 83,
                                       110, 111, 608, 609, 2609, 2601, 2602, 2603, 2604, 2605, 2606, 2607, 2608, 170, 87, 611};
  std::vector<int32_t> amigo = propio;
  // Field 607, the age of the last point, is listed for other objects only; index 15 puts it
  // between 79 and 84.
  amigo.insert(amigo.begin() + 15, 607);
  EXPECT_EQ(lista(m()), propio);
  EXPECT_EQ(lista(Amigo()), amigo);
  struct Caso {
    int32_t campo;
    bool propio, amigo;
  } casos[] = {{170, true, true}, {87, true, true},   {611, true, true},  {612, true, true}, {903, true, true},
               {904, true, true}, {906, true, true},  {905, true, false}, {907, true, false}, {21, false, false},
               {605, false, false}};
  // Being listed and being editable are separate: 612 can be edited but is in neither list, and 21
  // is listed but cannot be edited. 905 and 907 are editable on the own object alone.
  for (const Caso& k : casos) {
    EXPECT_EQ(m().Campo_Modificable(k.campo) != 0, k.propio) << k.campo;
    EXPECT_EQ(Amigo().Campo_Modificable(k.campo) != 0, k.amigo) << k.campo;
  }
  auto menu = [](TDatosMovilMovingMap& movil) {
    TVectorComandas l;
    movil.Comandos_Menu(l, 0, 0);
    std::vector<int32_t> c;
    for (int i = 0; i < l.Numero(); ++i) c.push_back(l[i].Comando);
    return c;
  };
  EXPECT_EQ(menu(m()), std::vector<int32_t>{282});
  EXPECT_EQ(menu(Amigo()), (std::vector<int32_t>{282, 286}));
}

TEST_F(CamposMovilTest, FieldCommandsOfTheTrackingService) {
  TVolGPS* track = Track_De_Prueba(m());
  vuelo.Fix(0);
  struct Caso {
    const char* comando;
    int32_t campo;
    std::string texto;
  } casos[] = {
      {"PRMLP:X905=EC-123", 905, "EC-123"},
      {"PRMLP:X907=a@b.c", 907, "a@b.c"},
      {"PRMLP:X611=canal", 611, "canal"},
      {"PRMLP:X612=flota", 612, "flota"},
      {"PRMLP:X903=avion.bmp", 903, "avion.bmp"},
      // Refused: a folder, a parent, a drive or a URL.
      {"PRMLP:X903=../../x", 903, "avion.bmp"},
      {"PRMLP:X903=c:x.bmp", 903, "avion.bmp"},
      {"PRMLP:X903=\\etc\\x.bmp", 903, "avion.bmp"},
      {"PRMLP:X87=http://h/p.bmp", 87, ""},
      {"PRMLP:X87=../p.bmp", 87, ""},
      {"PRMLP:X999=otro", 905, "EC-123"},
      {"no es un comando", 905, "EC-123"},
  };
  // The rows share one object and build on each other: the refused 903 commands must leave the
  // "avion.bmp" stored by an earlier row, and 87 stays empty because both of its commands are
  // refused.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.comando);
    TDatosGPSActual f = Fix_En(0, 0, vuelo.t);
    f.Mensaje = k.comando;
    m().Anyade(true, f);
    EXPECT_EQ(Texto(m(), k.campo), k.texto);
  }
  TDatosGPSActual f = Fix_En(0, 0, vuelo.t);
  f.Mensaje = "PRMLP:X906=255";
  m().Anyade(true, f);
  // With a track present, a colour or pilot command reaches the track as well as the field.
  EXPECT_EQ(track->Color.Valor(), 255u);
  EXPECT_EQ(Valor(m(), 906), 255);
  f.Mensaje = "PRMLP:X904=piloto";
  m().Anyade(true, f);
  EXPECT_STREQ(track->Piloto.Cadena(), "piloto");
}

TEST_F(CamposMovilTest, UserEdits) {
  TVolGPS* track = Track_De_Prueba(m());
  vuelo.Fix(0);
  Amigo().Anyade(true, Fix_En(0, 0, 1));
  // One edit of 904 on the own object lands in two places, the configured nick and the pilot of
  // the track.
  m().Pon_Val_Campo(904, TValCampo(0, "nuevo", 904), nullptr);
  EXPECT_STREQ(config.GPRS_GPRS_Sending_Nick.Valor().Cadena(), "nuevo");
  EXPECT_STREQ(track->Piloto.Cadena(), "nuevo");
  m().Pon_Val_Campo(906, TValCampo(0x00FF00, "", 906), nullptr);
  EXPECT_EQ(track->Color.Valor(), 0x00FF00u);
  // A picture that cannot be loaded still keeps its name in the field, and only Imagen stays null.
  m().Pon_Val_Campo(87, TValCampo(0, "no-existe.bmp", 87), nullptr);
  EXPECT_EQ(Texto(m(), 87), "no-existe.bmp");
  EXPECT_EQ(m().Imagen, nullptr);
  // The call returns 1 even for the speed, which Campo_Modificable denies, so its result does not
  // tell whether a field is editable.
  EXPECT_EQ(m().Pon_Val_Campo(21, TValCampo(3, "3", 21), nullptr), 1);
}

}  // namespace
