/*
 * Tests the stored port profiles at two levels. A single profile is parsed from a comma-separated
 * text and written back as one, and a set of profiles is loaded, changed and saved under the "Com"
 * section, with total_puertos as the count and config0, config1 and so on as the places. The
 * storage tests prepare the registry through entorno, act through the fixture's store and then
 * compare the registry texts. The label test needs no store, but it depends on a name function
 * that it installs for the whole program and takes out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ajustes/TConfigPuerto.h"
#include "base/core/Lanza_Error.h"
#include "base/entorno_config.h"

namespace {

class PortProfiles : public ::testing::Test {
 protected:
  // Must stay before almacen: the store writes to the registry that this environment supplies, and
  // members are built in this order and destroyed in reverse.
  EntornoConfig entorno;
  TConfiguracion almacen{"gps.ini"};
};

TEST_F(PortProfiles, ProfileTexts) {
  struct Caso {
    const char* texto;
    bool leido;
    // These follow the order of the text after its leading 1. In "1,3,5,9600,2,-2,1,12.5" the port
    // is 3, the protocol 5, the speed 9600, the auxiliary ports 2 and -2, and the option 1.
    int32_t puerto, protocolo, velocidad, aux1, aux2, opcion;
    double real;
    const char* nombre;
    bool interruptor;
    const char* guardado;  // what the profile stores afterwards
  } casos[] = {
      {"1,1,0,4800,-2,-2,0,0.0,NMEA,1", true, 1, 0, 4800, -2, -2, 0, 0.0, "NMEA", true,
       "1,1,0,4800,-2,-2,0,0.0,NMEA,1"},
      // 8 fields: the name and the switch keep their defaults.
      {"1,3,5,9600,2,-2,1,12.5", true, 3, 5, 9600, 2, -2, 1, 12.5, "", true, "1,3,5,9600,2,-2,1,12.5,,1"},
      // 10 fields with a name: the name identifies the protocol, the index becomes 0.
      {"1,-104,7,-1,-2,-2,0,-3.75,Garmin,0", true, -104, 0, -1, -2, -2, 0, -3.75, "Garmin", false,
       "1,-104,0,-1,-2,-2,0,-3.7,Garmin,0"},
      // Without a name the index is kept, and so is the switch field.
      {"1,2,4,4800,-2,-2,0,0.0,,0", true, 2, 4, 4800, -2, -2, 0, 0.0, "", false, "1,2,4,4800,-2,-2,0,0.0,,0"},
      {"1,0x10,0x3,4800,-2,-2,0,0.0", true, 16, 3, 4800, -2, -2, 0, 0.0, "", true, nullptr},
      {"1,1,0,4800,-2,-2,0", false, 0, 0, -1, -2, -2, 0, 0.0, "", true, nullptr},
      {"", false, 0, 0, -1, -2, -2, 0, 0.0, "", true, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // A new profile for each row, so that rejected texts show the defaults. The seven-field row
    // names port 1 and speed 4800, yet 0 and -1 are expected: a text that is too short must not be
    // taken in part.
    TConfigPuerto p(&almacen);
    EXPECT_EQ(p.Lee_Texto_Guardado(c.texto), c.leido);
    EXPECT_EQ(p.Puerto, c.puerto);
    EXPECT_EQ(p.Protocolo, c.protocolo);
    EXPECT_EQ(p.Velocidad, c.velocidad);
    EXPECT_EQ(p.Puerto_Aux1, c.aux1);
    EXPECT_EQ(p.Puerto_Aux2, c.aux2);
    EXPECT_EQ(p.Opcion, c.opcion);
    EXPECT_DOUBLE_EQ(p.Valor_Real, c.real);
    EXPECT_STREQ(p.Nombre_Protocolo.Cadena(), c.nombre);
    EXPECT_EQ(p.Interruptor, c.interruptor);
    if (c.leido) {
      EXPECT_EQ(p.Puerto_Leido, c.puerto);
    }
    // Rows with a null guardado check the parse alone. The others are saved as config0, read by a
    // second profile and compared as text, because the real loses digits: -3.75 is stored as -3.7.
    if (c.guardado) {
      p.Guarda(0);
      EXPECT_EQ(entorno.registro("Com", "config0"), c.guardado);
      TConfigPuerto otro(&almacen);
      EXPECT_TRUE(otro.Lee(0));
      EXPECT_STREQ(otro.Texto_Guardado().Cadena(), c.guardado);
    }
  }
}

TEST_F(PortProfiles, AMissingProfileLeavesAHoleSavedBackEmpty) {
  // The count sets the number of places, not of profiles found. With config1 absent, place 1 must
  // stay as a hole so that config2 keeps its index.
  entorno.pon_registro("Com", "total_puertos", "3");
  entorno.pon_registro("Com", "config0", "1,0,0,4800,-2,-2,0,0.0,NMEA,1");
  entorno.pon_registro("Com", "config2", "1,5,0,9600,-2,-2,0,0.0,SiRF,1");
  TConfigPuertos puertos(&almacen);
  puertos.Carga_Puertos();
  EXPECT_EQ(puertos.Numero_Puertos(), 3);
  EXPECT_TRUE(puertos.Existe_Puerto(0));
  EXPECT_FALSE(puertos.Existe_Puerto(1));
  EXPECT_TRUE(puertos.Existe_Puerto(2));
  EXPECT_STREQ(puertos.Retorna_Puerto(2).Nombre_Protocolo.Cadena(), "SiRF");
  try {
    puertos.Retorna_Puerto(1);
    ADD_FAILURE() << "a hole was returned";
  } catch (const TErrorFatal& e) {
    EXPECT_STREQ(e.what(), "VDGerr:8");
  }
  puertos.Guarda_Puertos();
  EXPECT_EQ(entorno.registro("Com", "config1"), "");
  EXPECT_EQ(entorno.registro("Com", "total_puertos"), "3");
  EXPECT_EQ(entorno.registro("Com", "config2"), "1,5,0,9600,-2,-2,0,0.0,SiRF,1");
}

TEST_F(PortProfiles, ProfileZeroAlwaysExists) {
  // There is no count and the only text cannot be parsed, yet place 0 must hold a profile with the
  // default values.
  entorno.pon_registro("Com", "config0", "broken");
  TConfigPuertos puertos(&almacen);
  puertos.Carga_Puertos();
  ASSERT_TRUE(puertos.Existe_Puerto(0));
  EXPECT_EQ(puertos.Retorna_Puerto(0).Puerto, 0);
  EXPECT_EQ(puertos.Retorna_Puerto(0).Velocidad, -1);
  // A damaged count does not make the start-up read without end.
  entorno.pon_registro("Com", "total_puertos", "2000000000");
  TConfigPuertos muchos(&almacen);
  muchos.Carga_Puertos();
  EXPECT_TRUE(muchos.Existe_Puerto(0));
}

TEST_F(PortProfiles, ChangingTheSetSavesIt) {
  TConfigPuertos puertos(&almacen);
  puertos.Carga_Puertos();
  // Created without a store: inserting it must give it the store of the set, which the Almacen
  // check below confirms. It is not deleted here once handed over.
  TConfigPuerto* nuevo = new TConfigPuerto();
  nuevo->Puerto = 4;
  nuevo->Nombre_Protocolo = "NMEA";
  // Loading an empty registry already yields profile 0, so the new one gets index 1 and the count
  // becomes 2. Both are stored without a call to Guarda_Puertos.
  EXPECT_EQ(puertos.Inserta_Puerto(nuevo), 1);
  EXPECT_EQ(entorno.registro("Com", "total_puertos"), "2");
  EXPECT_EQ(entorno.registro("Com", "config1"), "1,4,0,-1,-2,-2,0,0.0,NMEA,1");
  EXPECT_EQ(puertos.Retorna_Puerto(1).Almacen, &almacen);

  // The profile passed comes from the very set that is being reduced, so its contents must survive
  // the change: port 4 moves from index 1 to index 0.
  puertos.Pon_Puerto_Unico(puertos.Retorna_Puerto(1));
  EXPECT_EQ(puertos.Numero_Puertos(), 1);
  EXPECT_EQ(puertos.Retorna_Puerto(0).Puerto, 4);
  EXPECT_EQ(entorno.registro("Com", "total_puertos"), "1");
  EXPECT_EQ(entorno.registro("Com", "config0"), "1,4,0,-1,-2,-2,0,0.0,NMEA,1");

  TConfigPuertos leidos(&almacen);
  leidos.Carga_Puertos();
  EXPECT_EQ(leidos.Numero_Puertos(), 1);
  EXPECT_EQ(leidos.Retorna_Puerto(0).Puerto, 4);
}

const char* Protocolos_De_Prueba(int i) { return i == 0 ? "Automatic" : i == 3 ? "Garmin" : ""; }

TEST_F(PortProfiles, Labels) {
  Pon_Funcion_Nombre_Protocolo(Protocolos_De_Prueba);
  struct Caso {
    int32_t puerto, protocolo;
    const char* nombre;
    const char* etiqueta;
  } casos[] = {
      {1, 3, "", "Garmin COM2"},
      {0, 3, "NMEA", "NMEA COM1"},
      {-102, 0, "", "Automatic USB"},
      {-103, 0, "", "Automatic Internet"},
      {-104, 0, "", "Automatic COM-SIMULATOR"},
  };
  // Ports from 0 up are shown one higher, so 1 gives COM2, while the negative ones here have names
  // of their own. A stored protocol name wins over the index: the second row has protocol 3 but
  // must not say Garmin.
  for (const Caso& c : casos) {
    TConfigPuerto p;
    p.Puerto = c.puerto;
    p.Protocolo = c.protocolo;
    p.Nombre_Protocolo = c.nombre;
    EXPECT_STREQ(p.Texto_Puerto().Cadena(), c.etiqueta);
  }
  // The function is not tied to one profile, so leaving it installed would change the labels in
  // later tests.
  Pon_Funcion_Nombre_Protocolo(nullptr);
}

}  // namespace
