// The dispatcher of the external application interface: what a client's
// request does and which reply goes back. The main window calls Atiende_Api
// on message 0x4522 with its wParam (the kind) and lParam (the client's
// interface version); everything runs on the interface thread.
//
// Kind 2 lets NMEA sentences in; kind 15 reads one request through the
// transport and answers it (or not) through the same transport:
//   D path        opens a data file (programs and libraries are refused,
//                 acknowledged and logged), then refreshes the window  A|
//   E sentence    to the sentence input while sentences are let in     A| / B|13
//   F sub[,arg]   the F table below                                    G|text
//   I number      WM_COMMAND with the number to the map view, at once   A|;
//                 B|1 for a bad number, B|31 when the command failed
//   M N P S T V W the controller's request operation (12, 13, 16, 17,
//                 18, 19, 20)                                          A|
//   R             closing with its save questions: A| and the main window
//                 goes when it agrees, B|31 when it was cancelled
//   H X Y, other  nothing (unknown codes are logged)                  none
// F: "0" "hello world!", "1" "Comanda NO Implementada!", "2"/"3" the fleet,
// "4" to "7" the document ("6" and "7" repaint the view), anything else
// "Error: command unknown:" + the parameter.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TTransporteApi;
class TVisor_LurmaGPS_Comun;

// What the dispatcher needs of the windows and of operations that live
// beside the controller; the application object implements it.
class TAnfitrionApi {
 public:
  virtual ~TAnfitrionApi();
  // What became of a command run in the map view.
  enum class TResultado { Hecho, Fallido, Desconocido };
  // Runs WM_COMMAND with the number (no other parameter) in the map view:
  // Fallido when the command reported that it could not do its work,
  // Desconocido when no command has that number.
  virtual TResultado Comando_Vista(int comando) = 0;
  // The controller's sentence input, as if a receiver had sent the sentence.
  virtual void Procesa_Sentencia_NMEA(const DString& sentencia) = 0;
  // Destroys the main window, which ends the program.
  virtual void Destruye_Ventana_Principal() = 0;
};

// The error code of a refused sentence.
constexpr int kErrorSentenciasApi = 13;
// The error codes of I: not a command number (or one that no command has);
// the command failed.
constexpr int kErrorNumeroComandoApi = 1;
constexpr int kErrorComandoApi = 31;

void Atiende_Api(TVisor_LurmaGPS_Comun& visor, TAnfitrionApi& anfitrion, uintptr_t tipo, intptr_t version,
                 TTransporteApi& transporte);

// One request already read: runs it and sends its reply. Exposed for the
// fuzz target and the tests of the byte table.
void Ejecuta_Peticion_Api(TVisor_LurmaGPS_Comun& visor, TAnfitrionApi& anfitrion, const DString& codigo,
                          const DString& parametro, int version, TTransporteApi& transporte);

// The text of an F request ("0,..." and so on).
DString Respuesta_F(TVisor_LurmaGPS_Comun& visor, const DString& parametro);

// Whether a path names a program or a library (EXE, DLL, SO, also with
// trailing blanks, dots or a carriage return, or quoted before arguments),
// which D never hands to the open operation.
bool Es_Ejecutable(const DString& ruta);
