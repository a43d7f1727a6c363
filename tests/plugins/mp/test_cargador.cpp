// The library as the program's own plug-in loader finds and calls it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/carpeta_temporal.h"
#include "platform/files/paths.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/mp/host_mp.h"

namespace {

TEST(CargadorMP, TheHostLoadsItFromTheProgramFolderAndReadsCalibrations) {
  CarpetaTemporal programa;
  std::filesystem::copy_file(HostMP::Biblioteca(), programa.en("LurmaPlugIn_MP.so"));
  programa.escribe("layers_mp.dat", HostMP::kTablaPrueba);
  programa.escribe("map.mp", "[IMG ID]\nDatum=European 1950\n[END-IMG ID]\n");
  const std::string antes = plat::program_folder();
  plat::set_program_folder(programa.ruta());

  TListaMapasPlugIn lista;
  DString error;
  lista.Carga_PlugIns(error);
  EXPECT_STREQ(error.Cadena(), "");
  ASSERT_EQ(lista.Numero(), 1);
  const TFormatMapaPlugIn& mp = *lista.PlugIn(0);
  EXPECT_STREQ(mp.Nombre_Libreria().Cadena(), "LurmaPlugIn_MP.so");
  EXPECT_STREQ(mp.Version().Cadena(), "MP Polish Format maps Plug-In, version 2.03");
  EXPECT_EQ(mp.Version_Privada(), 1);
  for (int tipo : {6, 2}) {
    const Vector<TTipotFitxPlugIn>* tipos = mp.Tipos(tipo);
    ASSERT_NE(tipos, nullptr);
    ASSERT_EQ(tipos->Numero(), 1) << tipo;
    EXPECT_EQ((*tipos)[0].Tipo, tipo);
    EXPECT_STREQ((*tipos)[0].Descripcion.Cadena(), "MP Vector Maps (Polish Format)");
    EXPECT_STREQ((*tipos)[0].Extension.Cadena(), "mp");
  }
  for (int tipo : {1, 3, 7, 8, 9, 10}) EXPECT_EQ(mp.Tipos(tipo)->Numero(), 0) << tipo;
  EXPECT_TRUE(mp.Tiene(kE_Open_Vector_Map));
  EXPECT_TRUE(mp.Tiene(kE_Read_Vector_Map3));

  DString ruta(programa.en("map.mp").c_str());
  EXPECT_EQ(lista.Busca_PlugIn_Calibracion(ruta), 0);
  EXPECT_EQ(lista.Busca_PlugIn_MapaVectorial(DString("x.MP")), 0);
  DString calibracion;
  ASSERT_TRUE(lista.Lee_Calibracion(ruta, calibracion, error)) << error.Cadena();
  EXPECT_NE(std::string(calibracion.Cadena()).find("\r\nDatum=European 1950\r\n"), std::string::npos);
  EXPECT_NE(std::string(calibracion.Cadena()).find("\r\nVectorMap=" + programa.en("map.mp") + "\r\n"),
            std::string::npos);

  DString sin_fichero(programa.en("none.mp").c_str());
  EXPECT_FALSE(lista.Lee_Calibracion(sin_fichero, calibracion, error));
  EXPECT_STREQ(error.Cadena(), ("LurmaPlugIn_MP could not open file " + programa.en("none.mp")).c_str());

  lista.Descarga_PlugIns();
  plat::set_program_folder(antes);
}

}  // namespace
