// The calls into plug-ins: records and callback objects on the caller's
// stack, answers turned into the caller's texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/Reporta_Error.h"
#include "graphics/TDibIG.h"
#include "platform/files/paths.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/host/TMonitorProcessPlugIn.h"
#include "plugins/host/TParamRasterPlugIn.h"
#include "plugins/host/TTextoPlugIn.h"

#include <limits.h>
#include <stdlib.h>

namespace {

// A path of the program's form as the native UTF-8 path plug-ins take.
std::string Ruta_Nativa(const DString& ruta) { return plat::resolve_path(Texto_A_UTF8(ruta.Cadena())); }

// ---- the raster handle's download function
intptr_t Descarga_Host(TDatosRasterPlugIn* raster, intptr_t a, intptr_t b) {
  try {
    // Abre_Raster stored the list in the handle, which is how a free function reaches the hook.
    // Without a handle, a list or a hook the answer is 0, and no exception passes back into the
    // plug-in that called.
    auto* lista = raster ? static_cast<TListaMapasPlugIn*>(raster->lista_plugins) : nullptr;
    return lista && lista->Gancho_Descarga ? lista->Gancho_Descarga(a, b) : 0;
  } catch (...) {
    return 0;
  }
}

// ---- the zone record's create function
bool Bits_Validos(int32_t bits) {
  switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// The largest side of a zone the host creates.
constexpr int32_t kLadoMaximoZona = 65536;

// The plug-in calls this while it serves Abre_Zona, to get pixel memory of the size and depth it
// wrote in the record. The outputs are cleared first, so a refused request leaves null pixels and
// not a stale address.
int32_t Crea_Zona(TZonaRasterPlugIn* zona) {
  if (!zona) return 0;
  try {
    zona->pixeles = nullptr;
    zona->bytes_linea = 0;
    TDibIG* dib = static_cast<TDibIG*>(zona->bitmap);
    // The request is copied to locals so that the checks and the creation see the same values. A
    // negative height is allowed down to -65536, while the width must be positive.
    int32_t ancho = zona->ancho, alto = zona->alto, bits = zona->bits_pixel, colores = zona->num_colores;
    if (!dib || !Bits_Validos(bits) || ancho <= 0 || ancho > kLadoMaximoZona || alto == 0 ||
        alto < -kLadoMaximoZona || alto > kLadoMaximoZona)
      return 0;
    if (bits <= 8) {
      // The palette may not exceed what the depth can index: 4 bits allow 16 colours, 8 bits allow
      // 256. Above 8 bits the count is forced to 0 and no palette is passed.
      if (colores < 0 || colores > 256 || colores > (1 << bits)) return 0;
    } else {
      colores = 0;
    }
    if (!dib->Crea(ancho, alto, bits, colores, bits <= 8 ? zona->paleta : nullptr) || !dib->Retorna_Bits()) return 0;
    // For 16 bits the colour count field carries 565 back to the plug-in instead of a count.
    if (bits == 16) zona->num_colores = 565;
    zona->pixeles = dib->Retorna_Bits();
    zona->bytes_linea = dib->Retorna_Bytes_Linea();
    return 1;
  } catch (...) {
    zona->pixeles = nullptr;
    return 0;
  }
}

// ---- zone files
// The canonical form of an existing path; empty when it cannot be resolved.
std::string Canonica(const std::string& ruta) {
  if (ruta.empty()) return std::string();
  // realpath fails for a path that does not exist, so the empty answer also covers a missing file;
  // its result needs a buffer of PATH_MAX.
  char real[PATH_MAX];
  return ::realpath(ruta.c_str(), real) ? std::string(real) : std::string();
}

// The file lies inside the folder (both resolved, links followed).
bool Dentro_De(const std::string& carpeta, const std::string& fichero) {
  std::string c = Canonica(carpeta), f = Canonica(fichero);
  if (c.empty() || f.empty()) return false;
  // The closing slash keeps sibling folders apart: with "/tmp/zona" a file "/tmp/zona2/a.png"
  // would otherwise match as a prefix. The strict size comparison excludes the folder itself.
  if (c.back() != '/') c += '/';
  return f.size() > c.size() && f.compare(0, c.size(), c) == 0;
}

// A zone file that is an HTML page (a server's error): "html error: " and
// the 40 characters after its first 14 bytes.
void Mira_Html(const std::string& ruta, DString& error) {
  FILE* f = std::fopen(ruta.c_str(), "rb");
  if (!f) return;
  // 54 bytes are enough: 6 for the test, 8 that are skipped and up to 40 for the message.
  char bytes[6 + 8 + 40];
  size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (n < 6) return;
  // "<HTML>", anything starting with "<", or "<h" within the first 6 bytes.
  bool html = bytes[0] == '<' || std::string(bytes, 6).find("<h") != std::string::npos;
  // A file shorter than 14 bytes leaves `error` as it was. With 20 bytes read, the last 6 become
  // the message.
  if (!html || n < 14) return;
  DString parte;
  parte.Copia_N(bytes + 14, static_cast<int>(n - 14));
  error = "html error: ";
  error += parte;
}

// ---- DEM blocks: what the plug-in allocated during the call on this thread
thread_local std::vector<std::pair<void*, size_t>>* Bloques_DEM = nullptr;

void* Reserva_DEM(size_t bytes) {
  // A request for 0 bytes still allocates one, so that null always means failure; the size
  // recorded stays 0.
  void* p = std::malloc(bytes ? bytes : 1);
  if (p && Bloques_DEM) {
    try {
      Bloques_DEM->emplace_back(p, bytes);
    } catch (...) {
      // A block that could not be recorded would escape the cleanup in Lee_DEM, so it is freed at
      // once and the plug-in sees a failed allocation.
      std::free(p);
      return nullptr;
    }
  }
  return p;
}

}  // namespace

// The blocks come from malloc in Reserva_DEM, so they must be released with free and not with
// delete.
void Libera_Bloque_DEM(void* datos) { std::free(datos); }

// Picks the plug-in by extension, fills the host's part of the handle, and calls the entry with
// text objects that live on this stack. The index stored here is what the later calls on the
// handle use to find the plug-in.
int TListaMapasPlugIn::Abre_Raster(const DString& ruta, TDatosRasterPlugIn& raster, TParamRasterPlugIn& opciones,
                                   DString& error, intptr_t palabra) {
  int indice = Busca_PlugIn_Raster(ruta, false);
  if (indice < 0) {
    error = kSinPlugInExtension;
    return 0;
  }
  TFormatMapaPlugIn& p = *PlugIn(indice);
  if (!p.Tiene(kE_Abre_Raster)) {
    error = "LurmaPlugIn_Abre_Raster not present";
    return 0;
  }
  DString texto_opciones, texto_error;
  TTextoPlugInHost objeto_opciones(texto_opciones), objeto_error(texto_error);
  raster.indice_plugin = indice;
  raster.descarga = Descarga_Host;
  raster.palabra = palabra;
  raster.lista_plugins = this;
  raster.opciones = &objeto_opciones;
  int resultado = 0;
  try {
    std::string nativa = Ruta_Nativa(ruta);
    resultado = p.Entrada<TLurmaPlugIn_Abre_Raster>(kE_Abre_Raster)(nativa.c_str(), &raster, &objeto_error);
  } catch (...) {
    error = "Exception in LurmaPlugIn_Abre_Raster";
    resultado = 0;
  }
  // The options object dies with this call, so the handle must not keep its address.
  raster.opciones = nullptr;
  // A text the plug-in wrote replaces the exception message set above, because it is applied last.
  // The options are read back whatever the result was.
  if (!texto_error.Es_Vacia()) error = texto_error;
  Lee_Opciones_Raster(opciones, texto_opciones);
  return resultado;
}

// The plug-in either draws into `dib` through Crea_Zona or names an image file, which is then
// loaded into `dib`. Its answer selects the path: 0 fails with its text, 1 delivers a zone, 2
// gives a blank placeholder, and another value fails but still passes the scale on.
bool TListaMapasPlugIn::AbreZona(TDatosRasterPlugIn& raster, int32_t izquierda, int32_t arriba, int32_t derecha,
                                 int32_t abajo, int32_t& ancho, int32_t& alto, TDibIG& dib, bool, TMonitorProc* monitor,
                                 DString& error, double& escala, DString* destino, bool& movido) {
  movido = false;
  TFormatMapaPlugIn* p = Del_Raster(raster);
  if (!p || !p->Tiene(kE_Abre_Zona)) return false;
  try {
    error = "";
    TZonaRasterPlugIn zona{};
    zona.tamanyo = sizeof zona;
    zona.bitmap = &dib;
    zona.crea = Crea_Zona;
    // The caller receives -1 when the plug-in leaves the scale alone, on the paths that copy it
    // out.
    zona.escala = -1.0f;
    DString texto_error;
    TTextoPlugInHost objeto_error(texto_error);
    TMonitorProcessPlugInPriv progreso(monitor);
    // The entry takes left, right, top, bottom, while this method takes left, top, right, bottom;
    // keep the swap when editing either list.
    int32_t respuesta = p->Entrada<TLurmaPlugIn_Abre_Zona>(kE_Abre_Zona)(
        &raster, izquierda, derecha, arriba, abajo, &ancho, &alto, &zona, &objeto_error, &progreso);
    if (respuesta == 2) {
      // Answer 2 becomes a light grey bitmap of 10 by 10 pixels and then continues as a normal
      // success.
      ancho = 10;
      alto = 10;
      dib.Crea(10, 10, 24);
      dib.Rellena(TColorIG::Gris_Claro());
      respuesta = 1;
    }
    if (respuesta == 0) {
      if (error.Es_Vacia()) error = texto_error;
      return false;
    }
    if (respuesta != 1) {
      escala = zona.escala;
      return false;
    }
    // The name may fill the whole field without a terminator, so the length is bounded by the
    // field size. An empty name means the zone is already in the bitmap.
    size_t largo = strnlen(zona.fichero, sizeof zona.fichero);
    if (largo == 0) {
      escala = zona.escala;
      return true;
    }
    std::string nativa(zona.fichero, largo);
    DString fichero = Ruta_De_Plataforma(nativa);
    bool leido = Lee_Fichero_Imagen(dib, fichero, error, monitor) != 0;
    // For a zone delivered as a file, -1 in the record's height is a mark about row order, not a
    // size.
    if (leido && zona.alto == -1) dib.Orienta_Filas(false);
    // This has to run before the file is moved or deleted below, since it reads the file again; an
    // HTML page found there replaces the loader's message.
    if (!leido) Mira_Html(nativa, error);
    // Only what lies in the plug-in's temporary folder is moved or deleted:
    // a plug-in naming any other file (the map itself) must not lose it.
    if (Dentro_De(p->Carpeta_Temporal(), nativa)) {
      if (destino && leido) {
        // The target takes the extension of the delivered file: "mapa.png" becomes "mapa.jpg" when
        // the zone came as a JPG. The caller sees the changed name in `destino`, even if the move
        // then fails.
        Cambia_Extension(*destino, Extension(fichero).Cadena());
        movido = Ansi_MoveFile(fichero.Cadena(), destino->Cadena());
      }
      // Without a target, after a failed read or after a failed move, the temporary file is
      // removed here, so it does not pile up.
      if (!movido) Ansi_DeleteFile(fichero.Cadena());
    }
    return leido;
  } catch (...) {
    error = "Exception in AbreZona";
    return false;
  }
}

void TListaMapasPlugIn::Cierra_Raster(TDatosRasterPlugIn& raster) {
  TFormatMapaPlugIn* p = Del_Raster(raster);
  if (p && p->Tiene(kE_Cierra_Raster)) {
    try {
      p->Entrada<TLurmaPlugIn_Cierra_Raster>(kE_Cierra_Raster)(&raster);
    } catch (...) {
      DString mensaje;
      mensaje.Formatea("Exception in %s LurmaPlugIn_Cierra_Raster", p->Nombre_Libreria().Cadena());
      // The method has no error output, so an exception is reported to the user-side error routine
      // and the close goes on.
      Reporta_Error(9001, mensaje.Cadena(), 1);
    }
  }
  // The index is cleared even when the plug-in threw or has no close entry, so a second close
  // reaches no plug-in.
  raster.indice_plugin = -1;
}

// Asks the plug-in of the handle for the text at a point. On failure `calle` holds a message
// starting with "Err1" or "Err2", so the caller must look at the result before using it as an
// address; without the entry `calle` is left alone.
bool TListaMapasPlugIn::Coords_a_Geocode(TDatosRasterPlugIn& raster, double x, double y, double, double,
                                         DString& calle) {
  TFormatMapaPlugIn* p = Del_Raster(raster);
  if (!p || !p->Tiene(kE_GetLocalizacion)) return false;
  constexpr int kTamanyo = 1000;
  // The buffer is 10 bytes larger than the size the plug-in is told, which leaves room for the
  // terminator written at index 1000 after the call.
  char respuesta[kTamanyo + 10] = {};
  int32_t diez = 10;
  DString texto_error;
  TTextoPlugInHost objeto_error(texto_error);
  raster.localizacion = &diez;
  bool bien = false;
  try {
    int32_t r = p->Entrada<TLurmaPlugIn_GetLocalizacion>(kE_GetLocalizacion)(&raster, x, y, 0, 0, respuesta,
                                                                            kTamanyo, &objeto_error);
    respuesta[kTamanyo] = 0;
    if (r != 0) {
      calle = respuesta;
      bien = true;
    } else {
      calle = "Err1 ";
      calle += texto_error;
    }
  } catch (...) {
    calle = "Err2 T-PlugIn::Coords_a_Geocode";
    bien = false;
  }
  // The handle pointed at a local variable, so it is reset on both the normal and the exception
  // path.
  raster.localizacion = nullptr;
  return bien;
}

// `resultado` changes only on success, and the plug-in's nonzero answer is returned unchanged. The
// plug-in's error text is dropped, so a caller learns of a failure only through the 0.
int TListaMapasPlugIn::CalculaRuta(TDatosRasterPlugIn& raster, double x1, double y1, double x2, double y2,
                                   DString& resultado) {
  TFormatMapaPlugIn* p = Del_Raster(raster);
  if (!p || !p->Tiene(kE_CalculaRuta)) return 0;
  try {
    DString texto, texto_error;
    TTextoPlugInHost objeto(texto), objeto_error(texto_error);
    int32_t r = p->Entrada<TLurmaPlugIn_CalculaRuta>(kE_CalculaRuta)(&raster, x1, y1, x2, y2, &objeto, &objeto_error);
    if (r == 0) return 0;
    resultado = texto;
    return r;
  } catch (...) {
    return 0;
  }
}

int TListaMapasPlugIn::Consulta_Raster(TDatosRasterPlugIn&, intptr_t, intptr_t) const { return 0; }

bool TListaMapasPlugIn::Lee_Calibracion(const DString& ruta, DString& calibracion, DString& error) {
  int indice = Busca_PlugIn_Calibracion(ruta);
  // A plug-in that declares the extension as a raster may also supply the calibration, so it is
  // tried when no calibration type matches.
  if (indice < 0) indice = Busca_PlugIn_Raster(ruta, false);
  if (indice < 0) {
    error = kSinPlugInExtension;
    return false;
  }
  TFormatMapaPlugIn& p = *PlugIn(indice);
  if (!p.Tiene(kE_Lee_Calibracion)) {
    error = "LurmaPlugIn_Lee_Calibracion not present";
    return false;
  }
  DString texto, texto_error;
  TTextoPlugInHost objeto(texto), objeto_error(texto_error);
  int32_t r = 0;
  try {
    std::string nativa = Ruta_Nativa(ruta);
    r = p.Entrada<TLurmaPlugIn_Lee_Calibracion>(kE_Lee_Calibracion)(nativa.c_str(), &objeto, &objeto_error);
  } catch (...) {
    error = "Exception in LurmaPlugIn_Lee_Calibracion";
    r = 0;
  }
  // The calibration text is copied even when the answer is 0, so the caller must go by the result.
  // For the error, the plug-in's text comes before the exception message, and the general message
  // is used only while `error` is still empty.
  if (!texto.Es_Vacia()) calibracion = texto;
  if (!texto_error.Es_Vacia()) error = texto_error;
  if (r == 0 && error.Es_Vacia()) error = "Error in LurmaPlugIn_Lee_Calibracion";
  return r != 0;
}

// Calls the plug-in with an allocator that records each block it hands out on this thread, then
// gives at most one block to the caller and frees the others. Texts, block and size are written
// only on success.
bool TListaMapasPlugIn::Lee_DEM(const DString& ruta, DString& cabecera, DString& segundo, void*& datos, DString& error,
                                bool leer_datos, TMonitorProc* monitor, size_t* bytes) {
  int indice = Busca_PlugIn_DEM(ruta);
  if (indice < 0) {
    error = kSinPlugInExtension;
    return false;
  }
  TFormatMapaPlugIn& p = *PlugIn(indice);
  if (!p.Tiene(kE_Lee_DEM)) {
    error = "LurmaPlugIn_Lee_DEM not present";
    return false;
  }
  DString texto1, texto2, texto_error;
  TDatosDEMPlugIn dem{};
  Prepara_Texto_PlugIn(dem.textos[0], texto1);
  Prepara_Texto_PlugIn(dem.textos[1], texto2);
  dem.cabecera = &dem.textos[0];
  dem.segundo = &dem.textos[1];
  dem.reserva = Reserva_DEM;
  TTextoPlugInHost objeto_error(texto_error);
  TMonitorProcessPlugInPriv progreso(monitor);
  std::vector<std::pair<void*, size_t>> bloques;
  // The previous list is kept so that a DEM read nested inside this one on the same thread does
  // not lose the outer read's blocks.
  std::vector<std::pair<void*, size_t>>* anteriores = Bloques_DEM;
  Bloques_DEM = &bloques;
  int32_t r = 0;
  bool excepcion = false;
  try {
    std::string nativa = Ruta_Nativa(ruta);
    r = p.Entrada<TLurmaPlugIn_Lee_DEM>(kE_Lee_DEM)(nativa.c_str(), &dem, &objeto_error, &progreso, leer_datos ? 1 : 0);
  } catch (...) {
    excepcion = true;
  }
  // `bloques` is local, so the thread's pointer must be restored before returning; the catch above
  // makes sure this line is reached.
  Bloques_DEM = anteriores;
  // Only a block of this call's allocations is handed over; the rest is freed.
  void* entregado = nullptr;
  size_t tamanyo = 0;
  // The plug-in's data pointer is accepted only if it matches a recorded block; otherwise the
  // caller gets null with size 0, even when the read succeeded.
  if (!excepcion && r != 0 && leer_datos)
    for (const auto& b : bloques)
      if (b.first == dem.datos) {
        entregado = b.first;
        tamanyo = b.second;
      }
  // With blocks A, B and C and the data pointer at B, A and C are freed here. Without
  // `leer_datos`, or after a failure, nothing was chosen and all three go. The failure returns
  // come after this loop for that reason.
  for (const auto& b : bloques)
    if (b.first != entregado) std::free(b.first);
  if (excepcion) {
    error = "Exception in LurmaPlugIn_Lee_DEM";
    return false;
  }
  if (r == 0) {
    error = texto_error;
    return false;
  }
  cabecera = texto1;
  segundo = texto2;
  if (leer_datos) datos = entregado;
  if (bytes) *bytes = tamanyo;
  return true;
}

bool TListaMapasPlugIn::Read_Track(const DString& ruta, DString& texto, DString& error, TLecturaPlugIn* lectura) {
  int indice = Busca_PlugIn_Track(ruta);
  if (indice < 0) {
    error = kSinPlugInExtension;
    return false;
  }
  TFormatMapaPlugIn& p = *PlugIn(indice);
  // The record form is used only when the plug-in exports it and the caller supplied a reader;
  // otherwise the text form is required.
  bool forma2 = p.Tiene(kE_Read_Track2) && lectura;
  if (!forma2 && !p.Tiene(kE_Read_Track)) {
    error = "LurmaPlugIn_Read_Track not present";
    return false;
  }
  try {
    DString recibido, texto_error;
    TTextoPlugInHost objeto(recibido), objeto_error(texto_error);
    std::string nativa = Ruta_Nativa(ruta);
    int32_t r = forma2 ? p.Entrada<TLurmaPlugIn_Read_Track2>(kE_Read_Track2)(nativa.c_str(), lectura, &objeto_error)
                       : p.Entrada<TLurmaPlugIn_Read_Track>(kE_Read_Track)(nativa.c_str(), &objeto, &objeto_error);
    if (r == 0) {
      error = texto_error;
      return false;
    }
    // In the record form the points have already gone through `lectura`, so `texto` keeps the
    // caller's value.
    if (!forma2) texto = recibido;
    return true;
  } catch (...) {
    error = "Exception in LurmaPlugIn_Read_Track";
    return false;
  }
}

bool TListaMapasPlugIn::Read_Wpts(const DString& ruta, DString& texto, DString& error, TLecturaPlugIn* lectura) {
  int indice = Busca_PlugIn_Wpts(ruta);
  if (indice < 0) {
    error = kSinPlugInExtension;
    return false;
  }
  TFormatMapaPlugIn& p = *PlugIn(indice);
  // The same choice of form as in Read_Track, made with the waypoint entries.
  bool forma2 = p.Tiene(kE_Read_Wpts2) && lectura;
  if (!forma2 && !p.Tiene(kE_Read_Wpts)) {
    error = "LurmaPlugIn_Read_Wpts not present";
    return false;
  }
  try {
    DString recibido, texto_error;
    TTextoPlugInHost objeto(recibido), objeto_error(texto_error);
    std::string nativa = Ruta_Nativa(ruta);
    int32_t r = forma2 ? p.Entrada<TLurmaPlugIn_Read_Wpts2>(kE_Read_Wpts2)(nativa.c_str(), lectura, &objeto_error)
                       : p.Entrada<TLurmaPlugIn_Read_Wpts>(kE_Read_Wpts)(nativa.c_str(), &objeto, &objeto_error);
    if (r == 0) {
      error = texto_error;
      return false;
    }
    // The record form does not hand `recibido` to the plug-in, so in that case `texto` comes back
    // empty.
    texto = recibido;
    return true;
  } catch (...) {
    error = "Exception in LurmaPlugIn_Read_Wpts";
    return false;
  }
}

bool TListaMapasPlugIn::Download_Map(const DString& nombre, intptr_t a, void* registro, intptr_t b,
                                     DString& resultado, TMonitorProc* monitor, DString& error,
                                     DString& resultado2) {
  // The plug-in is chosen by its library file name, ignoring case, and not by a file extension.
  int indice = Indice_PlugIn(nombre);
  if (indice < 0) {
    error = "There is No plugIn for this...";
    return false;
  }
  TFormatMapaPlugIn& p = *PlugIn(indice);
  if (!p.Tiene(kE_Download_Map)) {
    error = "This plugIn does not have a download function";
    return false;
  }
  try {
    if (registro) {
      // The configured number, or 1 without a configuration, is written into the caller's record
      // at a fixed byte offset. The record must reach at least 4 bytes past that offset; memcpy
      // avoids any alignment demand on it.
      int32_t numero = Config_Global ? Config_Global->Mapa_Num_Map_Download.Valor() : 1;
      std::memcpy(static_cast<char*>(registro) + LURMA_PLUGIN_DESCARGA_NUMERO_MAPA, &numero, sizeof numero);
    }
    DString texto1, texto2, texto_error;
    TTextoPlugInHost objeto1(texto1), objeto2(texto2), objeto_error(texto_error);
    TMonitorProcessPlugInPriv progreso(monitor);
    // The error object sits between the two result texts in the argument order. Both results are
    // copied out only after a nonzero answer.
    int32_t r = p.Entrada<TLurmaPlugIn_Download_Map>(kE_Download_Map)(a, registro, b, &objeto1, &objeto_error,
                                                                     &progreso, &objeto2);
    if (r == 0) {
      error = texto_error;
      return false;
    }
    resultado = texto1;
    resultado2 = texto2;
    return true;
  } catch (...) {
    error = "Exception in LurmaPlugIn_Download_Map";
    return false;
  }
}
