// What the command tests of the application object share: the pocket
// environment with the shell's load, save and text dialogs installed, a
// strict dialog script, the application's question function answering
// from a list, a log that keeps its entries, the scripted real-time
// reader, and a counter of the GPS transfer dialogs.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/documento/Servicios_Shell.h"
#include "app/lector_prueba.h"
#include "app/movil/TLectorTiempoReal.h"
#include "entorno_pocket.h"
#include "gps/TDialogoTransferencia.h"
#include "platform/dialogs/ui_script.h"

class EntornoComandos : public EntornoPocket {
 protected:
  void SetUp() override {
    EntornoPocket::SetUp();
    TServiciosShell& s = Instala_Servicios_Shell();
    s.Canal.Pon_Funcion(&EntornoComandos::Pregunta, this);
    LectorGuion::Reinicia();
    creador_anterior_ = Pon_Creador_Lector(LectorGuion::Crea);
    Pon_Vista_Transferencia([this] {
      ++transferencias;
      return std::make_unique<TVistaTransferenciaHeadless>();
    });
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  void TearDown() override {
    doc.Flota.Para_Tiempo_Real(-1);
    Pon_Vista_Transferencia(nullptr);
    Pon_Creador_Lector(creador_anterior_);
    Quita_Servicios_Shell();
    EntornoPocket::TearDown();
  }

  // The application's questions: recorded, answered from `contestaciones`
  // (then Yes).
  static int Pregunta(void* contexto, const char* texto, const char*, uint32_t) {
    auto* e = static_cast<EntornoComandos*>(contexto);
    e->preguntas.emplace_back(texto ? texto : "");
    if (e->contestaciones.empty()) return plat::kIdYes;
    const int r = e->contestaciones.front();
    e->contestaciones.pop_front();
    return r;
  }

  // A number of the table: always taken.
  void Ejecuta(int comando) { EXPECT_TRUE(visor->Ejecuta_Comando(comando)) << comando; }

  ui::Script script{true};
  RegistroPrueba registro;
  std::vector<std::string> preguntas;
  std::deque<int> contestaciones;
  int transferencias = 0;

 private:
  TCreaLector creador_anterior_ = nullptr;
};
