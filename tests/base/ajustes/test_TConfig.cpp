/*
 * Checks the settings object TConfig against a tab-separated list of expected rows, and checks
 * what it reads from and writes to the registry and gps.ini. The expected rows are matched to the
 * program's own table by section and key, and that row then gives access to the live setting whose
 * default is compared. Other tests seed the registry or gps.ini first, run Inicializa, and in the
 * folder tests CreaCarpetaPuntos after it, then look at both the values and the stores. Several
 * end a TConfig's scope on purpose, because its destructor saves pending changes and a second
 * object then plays the part of a restart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TSymbianIniManager.h"
#include "base/entorno_config.h"
#include "graphics/values/TColorIG.h"
#include "platform/system/clock.h"

namespace {

// One line of the settings list kept with the tests (tests/data/settings).
struct Esperado {
  std::string seccion, clave, tipo, defecto;
  // True only when the fifth column is exactly "1"; whatever else stands there counts as not
  // stored.
  bool guardado;
};

// A file that cannot be opened gives an empty list without a failure here; the tests that assert
// the number of rows are what notice it.
std::vector<Esperado> Lee_Tabla_Esperada() {
  std::vector<Esperado> filas;
  std::ifstream f(std::string(LURMA_TEST_DATA) + "/settings/settings_table.txt");
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::vector<std::string> campos;
    std::stringstream ss(linea);
    std::string campo;
    while (std::getline(ss, campo, '\t')) campos.push_back(campo);
    // getline drops an empty field after a final tab, so a row whose last column is blank has four
    // fields and is reported here. The bad row is skipped and the rest are still read.
    if (campos.size() != 5) {
      ADD_FAILURE() << "bad line: " << linea;
      continue;
    }
    // A lone "-" in the fourth column stands for an empty default, so a default that really is "-"
    // cannot be written in the list.
    filas.push_back({campos[0], campos[1], campos[2], campos[3] == "-" ? "" : campos[3], campos[4] == "1"});
  }
  return filas;
}

// Linear search with an exact, case-sensitive match on both names. The result points into the
// program's table, so it must not be freed, and it is null when no row matches.
const TFilaConfig* Busca_Fila(const std::string& seccion, const std::string& clave) {
  int n = 0;
  const TFilaConfig* filas = Filas_Config(n);
  for (int i = 0; i < n; i++)
    if (seccion == filas[i].seccion && clave == filas[i].clave) return &filas[i];
  return nullptr;
}

// Texto and Secreto share the name "text", so the list cannot tell them apart; Comprueba_Defecto
// checks that difference through the class of the setting.
std::string Nombre_Tipo(TTipoConfig t) {
  switch (t) {
    case TTipoConfig::Entero: return "integer";
    case TTipoConfig::Color: return "colour";
    case TTipoConfig::Bool: return "boolean";
    case TTipoConfig::Real: return "real";
    case TTipoConfig::Texto: return "text";
    case TTipoConfig::Secreto: return "text";
    case TTipoConfig::Fuente: return "font";
    case TTipoConfig::Fecha: return "date-time";
    case TTipoConfig::DifTemps: return "time-difference";
    case TTipoConfig::Lista: return "list";
  }
  return "?";
}

// Checks that the setting of a row holds the expected default value.
void Comprueba_Defecto(TConfig& config, const TFilaConfig& fila, const Esperado& e) {
  // Adds the section and key to each failure below. A failing ASSERT leaves only this function, so
  // a caller's loop goes on to the next row.
  SCOPED_TRACE(e.seccion + "/" + e.clave);
  // Rows without an accessor, such as lists reached through fila.lista, leave v null. For the
  // other kinds the dynamic_cast then gives null too, and the ASSERT stops before it is used.
  TvarConfig* v = fila.variable ? fila.variable(config) : nullptr;
  switch (fila.tipo) {
    case TTipoConfig::Entero:
    case TTipoConfig::Color: {
      auto* x = dynamic_cast<TintConfig*>(v);
      ASSERT_NE(x, nullptr);
      // Base 0 lets the list use hexadecimal: "0xFF" is read as 255. A leading zero means octal,
      // so "010" would be 8.
      EXPECT_EQ(x->Valor(), static_cast<int32_t>(std::strtol(e.defecto.c_str(), nullptr, 0)));
      break;
    }
    case TTipoConfig::Bool: {
      auto* x = dynamic_cast<TboolConfig*>(v);
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(x->Valor(), e.defecto == "1");
      break;
    }
    case TTipoConfig::Real: {
      auto* x = dynamic_cast<TfloatConfig*>(v);
      ASSERT_NE(x, nullptr);
      EXPECT_DOUBLE_EQ(x->Valor(), std::strtod(e.defecto.c_str(), nullptr));
      break;
    }
    case TTipoConfig::Texto:
    case TTipoConfig::Secreto: {
      auto* x = dynamic_cast<TstringConfig*>(v);
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(std::string(x->Valor().Cadena()), e.defecto);
      // Works both ways: a secret row must be a TSecretoConfig, and a plain text row must not be
      // one.
      EXPECT_EQ(fila.tipo == TTipoConfig::Secreto, dynamic_cast<TSecretoConfig*>(v) != nullptr);
      break;
    }
    case TTipoConfig::Fuente: {
      auto* x = dynamic_cast<TFontConfig*>(v);
      ASSERT_NE(x, nullptr);
      // The setting's text is just "@" while the font itself comes from Copia_LogFont. The
      // expected face and height are fixed here; the list's default column is not consulted for
      // fonts.
      EXPECT_STREQ(x->Valor().Cadena(), "@");
      LOGFONTW r;
      x->Copia_LogFont(r);
      EXPECT_EQ(std::u16string(r.lfFaceName), u"Arial");
      EXPECT_EQ(r.lfHeight, 11);
      break;
    }
    case TTipoConfig::Fecha: {
      auto* x = dynamic_cast<TTempsConfig*>(v);
      ASSERT_NE(x, nullptr);
      EXPECT_STREQ(x->Valor().Cadena(), "@");
      TTemps t = x->Valor_Temps();
      char texto[32];
      std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", t.anyo, t.mes, t.dia, t.hora,
                    t.minuto, static_cast<int>(t.segundos));
      // The cast cuts off fractions of a second, so the list needs whole seconds in the form
      // 2000-01-31 23:59:59.
      EXPECT_EQ(std::string(texto), e.defecto);
      break;
    }
    case TTipoConfig::DifTemps: {
      auto* x = dynamic_cast<TDifTempsConfig*>(v);
      ASSERT_NE(x, nullptr);
      EXPECT_STREQ(x->Valor().Cadena(), "@");
      EXPECT_DOUBLE_EQ(x->Valor_Dif().segundos, std::strtod(e.defecto.c_str(), nullptr));
      break;
    }
    case TTipoConfig::Lista: {
      ASSERT_NE(fila.lista, nullptr);
      TVecConfig<DString>* l = fila.lista(config);
      // A list has ten entries, and each must equal the single default given in the row.
      EXPECT_EQ(l->Numero(), 10);
      for (int i = 0; i < l->Numero(); i++) EXPECT_EQ(std::string(l->Valor(i).Cadena()), e.defecto);
      break;
    }
  }
  // A setting that is not stored must have a null section and no store. EXPECT_STREQ treats two
  // nulls as equal but null and "" as different, so an empty section name would fail.
  if (v) {
    EXPECT_STREQ(v->Seccion(), e.guardado ? e.seccion.c_str() : nullptr);
    EXPECT_EQ(v->Almacen() != nullptr, e.guardado);
  }
}

class Configuracion : public ::testing::Test {
 protected:
  std::string Documentos(const char* resto = "") { return entorno.documentos.sistema() + resto; }
  std::string Programa(const char* resto = "") { return entorno.programa.sistema() + resto; }
  static std::string S(const DString& d) { return d.Cadena(); }

  // Order matters: the clock must exist before reloj_activo takes it, and it is destroyed after
  // it. Each test gets a new set of all three.
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo{reloj};
  EntornoConfig entorno;
};

TEST_F(Configuracion, TheTableHoldsEverySettingWithItsKindAndStorage) {
  std::vector<Esperado> esperadas = Lee_Tabla_Esperada();
  ASSERT_EQ(esperadas.size(), 295u);
  int n = 0;
  // Called only for the count. With equal counts on both sides and no repeated rows in the list,
  // finding each expected row also proves that the table has no extra ones.
  Filas_Config(n);
  EXPECT_EQ(n, 295);
  for (const Esperado& e : esperadas) {
    const TFilaConfig* fila = Busca_Fila(e.seccion, e.clave);
    ASSERT_NE(fila, nullptr) << e.seccion << "/" << e.clave;
    EXPECT_EQ(Nombre_Tipo(fila->tipo), e.tipo) << e.seccion << "/" << e.clave;
    EXPECT_EQ(fila->guardado, e.guardado) << e.seccion << "/" << e.clave;
  }
}

TEST_F(Configuracion, WithoutStoredValuesEveryRowReadsItsDefault) {
  TConfig config;
  EXPECT_EQ(Config_Global, &config);
  config.Inicializa();
  // No gps.ini was written for this test, so there is no ini file object; the forced-settings test
  // shows the opposite case.
  EXPECT_EQ(config.Fichero_Ini(), nullptr);
  for (const Esperado& e : Lee_Tabla_Esperada()) {
    const TFilaConfig* fila = Busca_Fila(e.seccion, e.clave);
    ASSERT_NE(fila, nullptr);
    Comprueba_Defecto(config, *fila, e);
  }
  // Reading defaults writes nothing anywhere.
  EXPECT_EQ(entorno.registro_memoria.size(), 0u);
  EXPECT_FALSE(entorno.programa.existe("gps.ini"));
  // The start-up's own values.
  EXPECT_STREQ(config.Servidor_Tracking_Web.Cadena(), kServidorTrackingPorDefecto);
  EXPECT_STREQ(config.Servidor_Tracking_TCP.Cadena(), kServidorTrackingPorDefecto);
  EXPECT_FALSE(config.Ignora_Escalas);
  EXPECT_FALSE(config.Registra_NMEA);
  EXPECT_TRUE(config.Puertos.Existe_Puerto(0));
  EXPECT_EQ(config.Directorios_Mapas.Numero(), 0);
  // The palette comes from Colores/Basic__Colors.
  EXPECT_EQ(TColorIG::Numero_Paleta(), 14);
  EXPECT_EQ(TColorIG::Color_Paleta(2).Valor(), 0xFF0000u);
}

TEST_F(Configuracion, SettingsThatAreNotStoredStartAtTheirDefaultEveryTime) {
  std::vector<Esperado> no_guardadas;
  for (const Esperado& e : Lee_Tabla_Esperada())
    if (!e.guardado) no_guardadas.push_back(e);
  ASSERT_EQ(no_guardadas.size(), 6u);
  {
    TConfig config;
    config.Inicializa();
    // Overwrites each unstored setting with "1" so that a value carried over to the next TConfig
    // would show up in the comparison below.
    for (const Esperado& e : no_guardadas) Busca_Fila(e.seccion, e.clave)->variable(config)->Asigna_Texto("1");
    EXPECT_EQ(config.GPRS_GPRS_Sending_Enabled.Valor(), true);
  }
  EXPECT_EQ(entorno.registro_memoria.size(), 0u);
  TConfig config;
  config.Inicializa();
  for (const Esperado& e : no_guardadas) Comprueba_Defecto(config, *Busca_Fila(e.seccion, e.clave), e);
}

TEST_F(Configuracion, ForcedSettingsHoldAfterARestart) {
  entorno.programa.escribe("gps.ini", "[Coordenadas]\r\nPrecision_Display=3\r\n[Rutas]\r\nAlgoritmo_Rutas=2\r\n");
  {
    TConfig config;
    config.Inicializa();
    ASSERT_NE(config.Fichero_Ini(), nullptr);
    // Start-up replaces the values read from the file: 3 becomes 0 and 2 becomes 1.
    EXPECT_EQ(config.Coordenadas_Precision_Display.Valor(), 0);
    EXPECT_EQ(config.Rutas_Algoritmo_Rutas.Valor(), 1);
    // The start-up saved the forced values.
    EXPECT_EQ(entorno.programa.lee("gps.ini"), "[Coordenadas]\r\nPrecision_Display=0\r\n[Rutas]\r\nAlgoritmo_Rutas=1\r\n");
    // After start-up the setting accepts 3 again, and closing the scope saves it. The next
    // Inicializa must therefore force a 3 that really is in the file.
    config.Coordenadas_Precision_Display.Asigna(3);
  }
  EXPECT_NE(entorno.programa.lee("gps.ini").find("Precision_Display=3"), std::string::npos);
  TConfig config;
  config.Inicializa();
  EXPECT_EQ(config.Coordenadas_Precision_Display.Valor(), 0);

  // The same from the registry.
  std::filesystem::remove(entorno.ini());
  entorno.pon_registro("Coordenadas", "Precision_Display", "3");
  TConfig sin_ini;
  sin_ini.Inicializa();
  EXPECT_EQ(sin_ini.Coordenadas_Precision_Display.Valor(), 0);
  EXPECT_EQ(entorno.registro("Coordenadas", "Precision_Display"), "0");
}

TEST_F(Configuracion, StoredFormsOfSomeRows) {
  // A file holding only a comment is enough: the changes below are then expected in both the
  // registry and gps.ini.
  entorno.programa.escribe("gps.ini", "; settings\r\n");
  TConfig config;
  config.Inicializa();
  config.Colores_Rutas.Asigna(0x0000FF);
  config.Internet_Activate_Broadcast.Asigna(1);
  config.Guarda_Fichero_Ini();
  // Colours are stored in decimal, so 0x0000FF is written as 255.
  EXPECT_EQ(entorno.registro("Colores", "Rutas"), "255");
  EXPECT_EQ(entorno.registro("Internet", "Activate Broadcast"), "1");
  std::string ini = entorno.programa.lee("gps.ini");
  EXPECT_NE(ini.find("[Colores]\r\nRutas=255\r\n"), std::string::npos);
  EXPECT_NE(ini.find("[Internet]\r\nActivate Broadcast=1\r\n"), std::string::npos);
}

TEST_F(Configuracion, DataFoldersAreCreated) {
  TConfig config;
  config.Inicializa();
  config.CreaCarpetaPuntos();
  EXPECT_EQ(S(config.Directorios_IconosBalizas_Tot_2.Valor()), Programa("\\symbols\\"));
  EXPECT_EQ(S(config.Directorios_Temporal.Valor()), Programa("\\temp\\"));
  EXPECT_TRUE(entorno.programa.existe("symbols"));
  EXPECT_TRUE(entorno.programa.existe("temp"));
  EXPECT_EQ(S(config.Directorios_Vuelos.Valor()), Documentos("\\lurma-data"));
  EXPECT_EQ(S(config.Directorios_Balizas.Valor()), Documentos("\\lurma-data"));
  EXPECT_EQ(S(config.Directorios_Rutas.Valor()), Documentos("\\lurma-data"));
  EXPECT_EQ(S(config.Directorios_Vuelos_moving_map.Valor()), Documentos("\\lurma-data"));
  EXPECT_TRUE(entorno.documentos.existe("lurma-data"));
  // An empty map-folder list gains the documents folder's "maps".
  ASSERT_EQ(config.Directorios_Mapas.Numero(), 1);
  EXPECT_EQ(S(config.Directorios_Mapas[0]), Documentos("\\maps"));
  EXPECT_EQ(entorno.registro("Directorios", "Maps2"), Documentos("\\maps"));
  EXPECT_EQ(S(config.Directorios_Relieves.Valor()), Documentos("\\maps"));
  // The symbols folder is not stored.
  EXPECT_EQ(entorno.registro("Directorios", "IconosBalizas_Tot_2"), "<none>");

  // Waypoints and routes now write the tracks' key.
  config.Directorios_Balizas.Asigna("\\Storage Card\\wpts");
  // After CreaCarpetaPuntos the waypoint folder is saved under Vuelos, while the old Balizas key
  // keeps its earlier text.
  EXPECT_EQ(entorno.registro("Directorios", "Vuelos"), "\\Storage Card\\wpts");
  EXPECT_EQ(entorno.registro("Directorios", "Balizas"), Documentos("\\lurma-data"));
}

TEST_F(Configuracion, FoldersTheUserChoseAreKept) {
  entorno.pon_registro("Directorios", "Vuelos", "\\Storage Card\\flights");
  entorno.pon_registro("Directorios", "Balizas", "\\elsewhere");
  // The empty item between the two semicolons is dropped, which leaves two folders; the first also
  // becomes the relief folder.
  entorno.pon_registro("Directorios", "Maps2", "\\Storage Card\\maps;;\\maps2");
  entorno.pon_registro("Directorios", "Temporal", "\\no\\such\\folder");
  TConfig config;
  config.Inicializa();
  config.CreaCarpetaPuntos();
  EXPECT_EQ(S(config.Directorios_Vuelos.Valor()), "\\Storage Card\\flights");
  EXPECT_EQ(S(config.Directorios_Balizas.Valor()), "\\Storage Card\\flights");
  ASSERT_EQ(config.Directorios_Mapas.Numero(), 2);
  EXPECT_EQ(S(config.Directorios_Mapas[1]), "\\maps2");
  EXPECT_EQ(S(config.Directorios_Relieves.Valor()), "\\Storage Card\\maps");
  // A temporary folder that does not exist falls back to the program's one.
  EXPECT_EQ(S(config.Directorios_Temporal.Valor()), Programa("\\temp\\"));
  // The list was not empty, so the default "maps" folder is neither added nor created.
  EXPECT_FALSE(entorno.documentos.existe("maps"));
}

TEST_F(Configuracion, DataFoldersThatCannotBeCreatedAreEmpty) {
  // The parent folders do not exist either, and the data folders are expected to end up empty,
  // while the temporary one still lies under the program folder.
  plat::set_documents_folder(entorno.documentos.en("missing/deeper/Documents"));
  TConfig config;
  config.Inicializa();
  config.CreaCarpetaPuntos();
  EXPECT_EQ(S(config.Directorios_Vuelos.Valor()), "");
  EXPECT_EQ(S(config.Directorios_Balizas.Valor()), "");
  EXPECT_EQ(S(config.Directorios_Rutas.Valor()), "");
  EXPECT_EQ(S(config.Directorios_Temporal.Valor()), Programa("\\temp\\"));
}

void Tarjetas_De_Prueba(Vector<DString>& nombres) {
  nombres.Inserta(DString("SD Card"));
  nombres.Inserta(DString("iPAQ File Store"));
  nombres.Inserta(DString("USB Disk"));
}

TEST_F(Configuracion, StorageCardsJoinAnEmptyMapFolderList) {
  // Must be set before CreaCarpetaPuntos, which asks for the cards. It outlives the TConfig
  // objects, so the test resets it at the end.
  Pon_Funcion_Tarjetas(Tarjetas_De_Prueba);
  {
    TConfig config;
    config.Inicializa();
    config.CreaCarpetaPuntos();
    // Three cards are offered but "iPAQ File Store" is left out, so two cards plus the documents
    // folder's "maps" make three.
    ASSERT_EQ(config.Directorios_Mapas.Numero(), 3);
    EXPECT_EQ(S(config.Directorios_Mapas[0]), "\\SD Card");
    EXPECT_EQ(S(config.Directorios_Mapas[1]), "\\USB Disk");
    EXPECT_EQ(S(config.Directorios_Mapas[2]), Documentos("\\maps"));
    EXPECT_EQ(entorno.registro("Directorios", "Maps2"), "\\SD Card;\\USB Disk;" + Documentos("\\maps"));
  }
  // A card already named inside a folder is not added again.
  TDirectoriosMapas mapas(nullptr);
  mapas.Inserta(DString("\\SD Card\\maps"));
  // Returns true when it added something. "\SD Card\maps" already covers the first card, so only
  // the USB disk joins; the second call finds nothing new and returns false.
  EXPECT_TRUE(mapas.Anyade_Tarjetas());
  ASSERT_EQ(mapas.Numero(), 2);
  EXPECT_EQ(S(mapas[1]), "\\USB Disk");
  EXPECT_FALSE(mapas.Anyade_Tarjetas());
  mapas.Borra(0);
  // An index past the end is ignored, so the one remaining folder stays.
  mapas.Borra(5);
  ASSERT_EQ(mapas.Numero(), 1);
  EXPECT_EQ(S(mapas[0]), "\\USB Disk");
  Pon_Funcion_Tarjetas(nullptr);
}

TEST_F(Configuracion, TheDestructorSavesPendingChanges) {
  entorno.programa.escribe("gps.ini", "[Vistas]\r\nVolumen=1\r\n");
  {
    TConfig config;
    config.Inicializa();
    reloj.advance_ms(1000);
    config.Vistas_Volumen.Asigna(4);
    // Assigning changes the value in memory, but gps.ini still holds 1; the 4 reaches the file
    // when the scope closes.
    EXPECT_EQ(entorno.programa.lee("gps.ini"), "[Vistas]\r\nVolumen=1\r\n");
  }
  EXPECT_EQ(entorno.programa.lee("gps.ini"), "[Vistas]\r\nVolumen=4\r\n");
  EXPECT_EQ(Config_Global, nullptr);
}

}  // namespace
