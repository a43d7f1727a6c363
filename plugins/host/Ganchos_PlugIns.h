// What the plug-in host and the file-kind registry need of higher
// subsystems, installed by them at start-up. Without an installation each
// answers as documented.
#pragma once
#include "base/core/DString.h"

class TDibIG;
class TMonitorProc;

// Loads a picture file into a bitmap by its extension (the raster maps'
// picture loader; the last argument is its read-only flag for RMAP files).
// 1 on success; on failure 0 with the reason in the error text.
typedef int (*TLeeFicheroImagen)(TDibIG& dib, const DString& ruta, DString& error, TMonitorProc* monitor,
                                 bool solo_lectura);
TLeeFicheroImagen Pon_Lector_Imagenes(TLeeFicheroImagen lector);
// Without a loader: 0 with "No picture loader for " and the path.
int Lee_Fichero_Imagen(TDibIG& dib, const DString& ruta, DString& error, TMonitorProc* monitor);

// Runs work as a slow job with a progress dialog (title and caption) and
// answers the work's result. Without a runner the work runs at once.
typedef int (*TFuncionTrabajo)(void* datos, TMonitorProc* monitor);
typedef int (*TEjecutaTrabajoLento)(const char* titulo, const DString& rotulo, TFuncionTrabajo trabajo,
                                    void* datos);
TEjecutaTrabajoLento Pon_Ejecutor_Trabajos(TEjecutaTrabajoLento ejecutor);
int Ejecuta_Trabajo_Lento(const char* titulo, const DString& rotulo, TFuncionTrabajo trabajo, void* datos);

// The file dialogs' remembered folder of a dialog kind (0..57). Without a
// source every folder is empty.
constexpr int kNumeroCarpetasDialogo = 58;
typedef DString (*TCarpetaRecordada)(int tipo_dialogo);
TCarpetaRecordada Pon_Carpetas_Recordadas(TCarpetaRecordada fuente);
DString Carpeta_Recordada(int tipo_dialogo);
