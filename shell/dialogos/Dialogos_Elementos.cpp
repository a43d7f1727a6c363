#include "shell/dialogos/Dialogos_Elementos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/TElementoGPS.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "maps/raster/mapa/TPresupuestoMemoria.h"
#include "platform/dialogs/ui.h"
#include "platform/files/files.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogo_Mensaje.h"

namespace {

// Whether the message dialog of a question is open (interface thread only).
bool mensaje_abierto = false;

DString Titulo_Abrir(int tipo) {
  switch (tipo) {
    case 0: return Idioma_Menu.Texto(6);
    case 1: return Idioma_Menu.Texto(18);
    case 3: return Idioma_Menu.Texto(12);
    case 5: return Idioma_Menu.Texto(6);
    case 6: return Idioma_Menu.Texto(62);
    case 8: return Idioma_Menu.Texto(3);
    default: return DString();
  }
}

DString Titulo_Guardar(int tipo) {
  switch (tipo) {
    case 3: return Idioma_Menu.Texto(16);
    case 8: return Idioma_Mapas.Texto(17);
    case 0: return Sin_Ampersand(Idioma_Vuelos.Texto(8));
    default: return DString();
  }
}

// A file refused because it cannot be opened says why, in the system's
// words ("...: No such file or directory", "...: Permission denied").
void Anyade_Motivo_Apertura(const DString& ruta, DString& error) {
  FILE* f = plat::open_stream(Texto_A_UTF8(ruta.Cadena()), "rb");
  if (f) {
    std::fclose(f);
    return;
  }
  const std::string motivo = plat::error_text(errno);
  if (error.Es_Vacia() || std::strstr(error.Cadena(), motivo.c_str())) return;
  error += ": ";
  error += motivo.c_str();
}

struct TTrabajoCarga {
  TElementoGPS* elemento;
  DString ruta;
  const char* opciones;
  int muestras;
};

bool Trabajo_Carga(void* contexto, DString& error, TMonitorProc& monitor) {
  auto& t = *static_cast<TTrabajoCarga*>(contexto);
  // A web address is not a file: refused with the open-failure text rather
  // than an empty error box.
  if (std::strncmp(t.ruta.Cadena(), "http://", 7) == 0) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Error opening file %s", Ruta_Para_Usuario(t.ruta).Cadena());
    return false;
  }
  bool bien = false;
  try {
    bien = t.elemento->Lee_Opciones(t.ruta, error, &monitor, t.muestras, t.opciones) != 0;
  } catch (...) {
    error = "Undefined Exception reading ";
    error += t.ruta;
  }
  if (!bien) Anyade_Motivo_Apertura(t.ruta, error);
  return bien;
}

struct TTrabajoGuarda {
  TElementoGPS* elemento;
  DString ruta;
};

bool Trabajo_Guarda(void* contexto, DString& error, TMonitorProc& monitor) {
  auto& t = *static_cast<TTrabajoGuarda*>(contexto);
  try {
    return t.elemento->Guarda_Como(t.ruta, error, &monitor) != 0;
  } catch (...) {
    error = "Undefined Exception saving ";
    error += t.ruta;
    return false;
  }
}


}  // namespace

int Pregunta(TCanalPreguntas& canal, const char* texto, const char* titulo, uint32_t estilo) {
  if (canal.Funcion) return canal.Funcion(canal.Contexto, texto, titulo, estilo);
  if (mensaje_abierto) return 1;
  mensaje_abierto = true;
  const int respuesta = Dialogo_Mensaje(texto, titulo, estilo);
  mensaje_abierto = false;
  return respuesta;
}

int Tipo_Dialogo_Elemento(int tipo, const DString& ruta) {
  switch (tipo) {
    case 0: return 0;
    case 1: return 5;
    case 2: case 4: case 7: case 9: case 39: return 50;
    case 3: return 4;
    case 5: return 20;
    case 6: return Extension_Es(ruta, "3dr") ? 15 : 16;
    case 8: return Extension_Es(ruta, "mpv") ? 25 : 2;
    case 10: return 21;
    case 11: return 7;
    case 13: return 34;
    case 15: return 37;
    case 20: return 25;
    case 23: return 16;
    case 31: return 54;
    case 36: return 51;
    default: return -1;
  }
}

bool Abre_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento) {
  if (!elemento) return false;
  DString ruta;
  const int tipo = Tipo_Dialogo_Elemento(elemento->Tipo, ruta);
  const DString titulo = Titulo_Abrir(elemento->Tipo);
  if (!Dialogo_Fichero(tipo, ruta, 0, titulo.Cadena())) return false;
  return Carga_Elemento(canal, elemento, ruta, -1, true, nullptr);
}

bool Carga_Con_Progreso(TCanalPreguntas& canal, TElementoGPS* elemento, const DString& ruta, DString& error,
                        int64_t tamanyo, bool hilo, const char* opciones, int muestras) {
  if (!elemento) return false;
  const int64_t presupuesto = Presupuesto_Efectivo(Presupuesto_Mapas);
  if (tamanyo >= 0 && presupuesto > 0 && tamanyo >= presupuesto) {
    DString pregunta;
    Formatea_Seguro(pregunta, "The operation of loading %s can be very slou due to memory lack. Continue?",
                    "The operation of loading %s can be very slou due to memory lack. Continue?",
                    Nombre_Fichero(ruta).Cadena());
    if (Pregunta(canal, pregunta.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbYesNo | plat::kMbIconQuestion) ==
        plat::kIdNo)
      return false;
  }
  TTrabajoCarga trabajo{elemento, ruta, opciones, muestras};
  if (!hilo) {
    TMonitorProc monitor;
    return Trabajo_Carga(&trabajo, error, monitor);
  }
  DString texto;
  Formatea_Seguro(texto, Idioma_GPS.Texto(82).Cadena(), "Opening %s", Nombre_Fichero(ruta).Cadena());
  return Ejecuta_Proceso_Lento(Trabajo_Carga, &trabajo, error, texto, Idioma_GPS.Texto(1), kProcesoConHilo);
}

bool Carga_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento, const DString& ruta, int64_t tamanyo, bool hilo,
                    const char* opciones, int muestras) {
  DString error;
  if (Carga_Con_Progreso(canal, elemento, ruta, error, tamanyo, hilo, opciones, muestras)) return true;
  // A load the user declined has no text: no empty error box.
  if (!error.Es_Vacia()) Pregunta(canal, error.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
  return false;
}

namespace {

// The save job; the error text is the caller's to show.
bool Guarda_En_Sin_Aviso(const DString& ruta, TElementoGPS* elemento, DString& error) {
  TTrabajoGuarda trabajo{elemento, ruta};
  DString texto;
  Formatea_Seguro(texto, Idioma_GPS.Texto(122).Cadena(), "Saving %s", Nombre_Fichero(ruta).Cadena());
  if (Ejecuta_Proceso_Lento(Trabajo_Guarda, &trabajo, error, texto, Idioma_GPS.Texto(1), kProcesoConHilo)) {
    elemento->Borra_Modificado();
    return true;
  }
  elemento->Flags &= ~static_cast<uint32_t>(FLAG_ELEM_GUARDA_SIN_PREGUNTAR);
  return false;
}

// Whether to write over a file that is there already (its own file too: it
// may hold another program's format).
bool Acepta_Destino(TCanalPreguntas& canal, const DString& ruta) {
  if (!Existe_Fichero(ruta)) return true;
  DString texto;
  Formatea_Seguro(texto, "%s already exists. Replace it?", "%s already exists. Replace it?",
                  Ruta_Para_Usuario(ruta).Cadena());
  return Pregunta(canal, texto.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbYesNo | plat::kMbIconExclamation) ==
         plat::kIdYes;
}

// The save-as dialog and the save: `elegido` tells whether a file was
// chosen (`ruta` then holds it); false with the error text when the save
// failed.
bool Guarda_Como_Sin_Aviso(TCanalPreguntas& canal, TElementoGPS* elemento, int tipo, DString& error, bool& elegido,
                           DString& ruta) {
  const DString anterior = elemento->Ruta;
  ruta = elemento->Fichero();
  if (tipo == -1) tipo = Tipo_Dialogo_Elemento(elemento->Tipo, ruta);
  const DString titulo = Titulo_Guardar(elemento->Tipo);
  const DString inicial = ruta;
  do {
    ruta = inicial;
    elegido = Dialogo_Fichero(tipo, ruta, 3, titulo.Cadena());
    if (!elegido) return false;
  } while (!Acepta_Destino(canal, ruta));
  const bool bien = Guarda_En_Sin_Aviso(ruta, elemento, error);
  elemento->Ruta = bien && elemento->Formato_Guardable() ? ruta : anterior;
  return bien;
}

// A failure without a text of its own was one the user chose (nothing shown).
void Muestra_Error(TCanalPreguntas& canal, const DString& error) {
  if (error.Es_Vacia()) return;
  // The log keeps why, after the box is gone.
  Registra_Global(error, true);
  Pregunta(canal, error.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
}

// After a failed save: says which file could not be saved and why, and asks
// what to do with it, again until it is saved elsewhere, its changes are
// given up or the user cancels (the element then stays open and modified).
int Pregunta_Tras_Fallo(TCanalPreguntas& canal, TElementoGPS* elemento, DString ruta, DString error) {
  for (;;) {
    Registra_Global(DString("Could not save ") + Ruta_Para_Usuario(ruta) + ": " + error);
    DString texto;
    Formatea_Seguro(texto, "%s could not be saved:", "%s could not be saved:", Ruta_Para_Usuario(ruta).Cadena());
    texto += "\n";
    texto += error;
    texto += "\n\nYes: save it under another name. No: give up its changes. Cancel: keep it open.";
    const int r = Pregunta(canal, texto.Cadena(), Idioma_GPS.Texto(1).Cadena(),
                           plat::kMbYesNoCancel | plat::kMbIconExclamation);
    if (r == plat::kIdNo) {
      Registra_Global(DString("Changes given up: ") + Ruta_Para_Usuario(ruta));
      return kGuardarHecho;
    }
    if (r != plat::kIdYes) return kGuardarCancelado;
    DString otro, otra_ruta;
    bool elegido = false;
    if (Guarda_Como_Sin_Aviso(canal, elemento, -1, otro, elegido, otra_ruta)) return kGuardarHecho;
    if (elegido) {
      error = otro;
      ruta = otra_ruta;
    }
  }
}

}  // namespace

bool Guarda_Elemento_En(TCanalPreguntas& canal, const DString& ruta, TElementoGPS* elemento) {
  if (!elemento) return false;
  DString error;
  if (Guarda_En_Sin_Aviso(ruta, elemento, error)) return true;
  Muestra_Error(canal, error);
  return false;
}

bool Guarda_Elemento_Como(TCanalPreguntas& canal, TElementoGPS* elemento, int tipo) {
  if (!elemento) return false;
  DString error, ruta;
  bool elegido = false;
  if (Guarda_Como_Sin_Aviso(canal, elemento, tipo, error, elegido, ruta)) return true;
  if (elegido) Muestra_Error(canal, error);
  return false;
}

bool Guarda_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento) {
  if (!elemento) return false;
  if (elemento->Esta_Vacio()) return true;
  if (elemento->Fichero().Es_Vacia() || (elemento->Flags & FLAG_ELEM_NUEVO))
    return Guarda_Elemento_Como(canal, elemento, -1);
  return Guarda_Elemento_En(canal, elemento->Fichero(), elemento);
}

bool Pregunta_Guardar_Elemento(TCanalPreguntas& canal, TElementoGPS* elemento, bool con_cancelar) {
  return Pregunta_Guardar_Elemento_Estado(canal, elemento, con_cancelar) == kGuardarHecho;
}

int Pregunta_Guardar_Elemento_Estado(TCanalPreguntas& canal, TElementoGPS* elemento, bool con_cancelar) {
  // A save that fails is never the end: the user is told and asked again.
  auto guarda = [&] {
    if (elemento->Esta_Vacio()) return kGuardarHecho;
    DString error, ruta = elemento->Fichero();
    // A new element goes through the save-as dialog: given up there it
    // counts as a cancel, since nothing holds it anywhere else.
    if (ruta.Es_Vacia() || (elemento->Flags & FLAG_ELEM_NUEVO)) {
      bool elegido = false;
      if (Guarda_Como_Sin_Aviso(canal, elemento, -1, error, elegido, ruta)) return kGuardarHecho;
      if (!elegido) return kGuardarCancelado;
    } else if (Guarda_En_Sin_Aviso(ruta, elemento, error)) {
      return kGuardarHecho;
    }
    return Pregunta_Tras_Fallo(canal, elemento, ruta, error);
  };
  if (!elemento || !elemento->Modificado()) return kGuardarHecho;
  if ((elemento->Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR) && !(elemento->Flags & FLAG_ELEM_NUEVO)) return guarda();
  DString texto;
  Formatea_Seguro(texto, Idioma_GPS.Texto(52).Cadena(), "%s has been modified.", Nombre_Fichero(elemento->Fichero()).Cadena());
  texto += " ";
  texto += Idioma_GPS.Texto(8);
  const uint32_t estilo = plat::kMbIconQuestion | (con_cancelar ? plat::kMbYesNoCancel : plat::kMbOkCancel);
  const int r = Pregunta(canal, texto.Cadena(), Idioma_GPS.Texto(1).Cadena(), estilo);
  if (r == plat::kIdNo) return kGuardarHecho;
  // Only an answer saves; a box that went without one (the program ending)
  // keeps the element as it is.
  if (r != plat::kIdYes && r != plat::kIdOk) return kGuardarCancelado;
  return guarda();
}
