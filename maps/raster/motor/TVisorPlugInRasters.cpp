/*
 * Connects a raster viewer to the plug-in list and lends the plug-in an HTTP download callback.
 * Abre creates the service, puts its pointer in raster_ and has the list open the file; zone,
 * address and route calls then pass that same raster_ back to the list. The plug-in's download
 * requests arrive at Descarga, which finds its service through the context pointer. The options
 * object handed over in Abre later decides locking in Lee_Zona and feeds Escalas_Capas and
 * Opciones_Cache.
 */
#include "maps/raster/motor/TVisorPlugInRasters.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/red/TClienteHTTP.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/host/TMonitorProcessPlugIn.h"

// The download service handed to the plug-in: the callback pair first (the
// plug-in sees only that), then the HTTP client of the viewer.
class TServicioDescargaRaster : public TServicioDescargaPlugIn {
 public:
  TServicioDescargaRaster();
  TServicioDescargaRaster(const TServicioDescargaRaster&) = delete;
  TServicioDescargaRaster& operator=(const TServicioDescargaRaster&) = delete;

  TClienteHTTP cliente;
  // The client serves one call at a time; a call that finds it busy (a
  // second loader thread) uses a client of its own.
  std::mutex ocupado;
};

namespace {

// The largest cell side a plug-in may ask of the cache.
constexpr int32_t kLadoMaximoCelda = 4096;

// Copies at most `maximo` bytes of the text into a field, then a zero.
void Copia_Campo(char* campo, const DString& texto, int maximo) {
  // A longer text is cut without notice. The zero comes after the copied bytes, so the field needs
  // maximo + 1 bytes.
  const size_t n = std::min<size_t>(static_cast<size_t>(texto.Longitud()), static_cast<size_t>(maximo));
  std::memcpy(campo, texto.Cadena(), n);
  campo[n] = 0;
}

// Mode 0 downloads into the plug-in's buffer, any other mode into the named file. The result is 1
// or 0, and a failure that throws nothing leaves its reason in the request's error field.
int32_t Descarga(void* contexto, TPeticionDescargaPlugIn* peticion) {
  // A record shorter than ours has no room for what is filled in.
  if (!contexto || !peticion || peticion->tamanyo < static_cast<int32_t>(sizeof *peticion)) return 0;
  try {
    auto* servicio = static_cast<TServicioDescargaRaster*>(contexto);
    // Trying instead of waiting keeps a second thread from stalling behind a long download. The
    // lock is held until the try block ends, so it covers the whole use of the shared client.
    std::unique_lock<std::mutex> propio_ocupado(servicio->ocupado, std::try_to_lock);
    std::optional<TClienteHTTP> otro;
    TClienteHTTP* cliente = &servicio->cliente;
    if (!propio_ocupado.owns_lock()) cliente = &otro.emplace();
    TMonitorProc* monitor = Monitor_De_Progreso(peticion->progreso);
    DString error;
    bool ok = false;
    if (!peticion->url) {
      error = "No URL";
    } else if (peticion->modo == 0) {
      if (!peticion->buffer || peticion->buffer_tamanyo < 0) {
        error = "No buffer";
      } else {
        DString texto;
        ok = cliente->Get(DString(peticion->url), texto, error, monitor);
        if (ok) {
          // A reply longer than the buffer is cut and still counts as success. With buffer_tamanyo
          // 10 and a reply of 25 bytes, 10 are copied and the zero lands at index 10, the eleventh
          // byte.
          const size_t n = std::min<size_t>(static_cast<size_t>(texto.Longitud()),
                                            static_cast<size_t>(peticion->buffer_tamanyo));
          std::memcpy(peticion->buffer, texto.Cadena(), n);
          peticion->buffer[n] = 0;
        }
      }
    } else if (!peticion->fichero || !peticion->fichero[0]) {
      error = "No file name";
    } else {
      DString nombre, tipo;
      ok = cliente->Descarga(DString(peticion->url), Ruta_De_Plataforma(peticion->fichero), error, monitor, &nombre,
                             &tipo);
      if (ok) {
        Copia_Campo(peticion->texto1, nombre, LURMA_PLUGIN_DESCARGA_MAX_TEXTO);
        Copia_Campo(peticion->texto2, tipo, LURMA_PLUGIN_DESCARGA_MAX_TEXTO);
      }
    }
    if (!ok) Copia_Campo(peticion->error, error, LURMA_PLUGIN_DESCARGA_MAX_ERROR);
    return ok ? 1 : 0;
  } catch (...) {
    // No exception may cross into the plug-in, which called through a plain function pointer. The
    // error field is not filled in on this path.
    return 0;
  }
}

// The host's picture loader for zones delivered as files.
int Lee_Imagen(TDibIG& dib, const DString& ruta, DString& error, TMonitorProc*, bool solo_lectura) {
  // A bitmap that is itself a TDibIGformat reads the file directly; any other kind gets the pixels
  // by swapping with a temporary one.
  if (auto* formato = dynamic_cast<TDibIGformat*>(&dib)) return formato->Lee_Fichero(ruta, error, solo_lectura) ? 1 : 0;
  TDibIGformat leido;
  if (!leido.Lee_Fichero(ruta, error, solo_lectura)) return 0;
  // A delegated picture is refused before the swap, so the caller's bitmap stays as it was.
  if (leido.Es_Delegado()) {
    error = "The zone picture is too large";
    return 0;
  }
  dib.Intercambia(leido);
  return 1;
}

}  // namespace

TServicioDescargaRaster::TServicioDescargaRaster() : TServicioDescargaPlugIn{} {
  // The size told is that of the base record, not of this larger class, because the plug-in knows
  // only the base.
  tamanyo = sizeof(TServicioDescargaPlugIn);
  funcion = Descarga;
  // Descarga casts this pointer back to the same class, so the object must keep its address while
  // the plug-in can call it.
  contexto = this;
}

void Instala_Lector_Imagenes_Raster() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] { Pon_Lector_Imagenes(Lee_Imagen); });
}

TVisorPlugInRasters::TVisorPlugInRasters(TListaMapasPlugIn* lista)
    : lista_(lista), raster_{}, opciones_(std::make_unique<TParamRasterPlugIn>()) {
  raster_.tamanyo = sizeof raster_;
  raster_.indice_plugin = -1;
  Instala_Lector_Imagenes_Raster();
}

TVisorPlugInRasters::~TVisorPlugInRasters() { TVisorPlugInRasters::Cierra(); }

TListaMapasPlugIn& TVisorPlugInRasters::Lista() const { return lista_ ? *lista_ : Lista_PlugIns; }

// The order matters: the list closes the raster while the download service still exists, and only
// then is the service destroyed. This also runs after a failed opening and from the destructor, so
// abierto_ may already be false.
void TVisorPlugInRasters::Cierra() {
  Lista().Cierra_Raster(raster_);
  raster_.servicio_descarga = nullptr;
  servicio_.reset();
  abierto_ = false;
}

bool TVisorPlugInRasters::Abre(const DString& nombre, DString& error, bool) {
  if (abierto_) return true;
  raster_.bits_pixel = 0;
  raster_.manejable = 0;
  servicio_ = std::make_unique<TServicioDescargaRaster>();
  raster_.servicio_descarga = static_cast<TServicioDescargaPlugIn*>(servicio_.get());
  // A text of its own, so the caller's error changes only on failure.
  DString texto_error;
  if (!Lista().Abre_Raster(nombre, raster_, *opciones_, texto_error, 0)) {
    error = texto_error;
    Cierra();
    return false;
  }
  ancho_ = raster_.ancho;
  alto_ = raster_.alto;
  abierto_ = true;
  return true;
}

bool TVisorPlugInRasters::Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) {
  if (!params.dib) {
    params.error = "params.dib==NULL !";
    return false;
  }
  int32_t ancho = destino.Ancho(), alto = destino.Alto();
  std::unique_lock<std::mutex> cerrojo(cerrojo_, std::defer_lock);
  if (opciones_->Concurrente == 0) cerrojo.lock();
  // Stays -1 if the call reports no scale, and is copied to the request even when the read fails.
  double escala = -1.0;
  bool movido = false;
  const bool ok = Lista().AbreZona(raster_, origen.left, origen.top, origen.right, origen.bottom, ancho, alto,
                                   *params.dib, params.flag_plugin != 0, params.monitor, params.error, escala,
                                   nullptr, movido);
  params.escala_informada = escala;
  // On failure resultado keeps the value the caller gave it.
  if (ok) params.resultado = 1;
  return ok;
}

int TVisorPlugInRasters::Localizacion(double x, double y, DString& direccion) {
  return Lista().Coords_a_Geocode(raster_, x, y, 0, 0, direccion) ? 1 : 0;
}

int TVisorPlugInRasters::Coords_Localizacion(const DString&, double&, double&) { return 0; }

int TVisorPlugInRasters::Calcula_Ruta(double x1, double y1, double x2, double y2, void* ruta) {
  DString texto;
  const int r = Lista().CalculaRuta(raster_, x1, y1, x2, y2, texto);
  // The pointer is cast unchecked, so it must really be a DString; it is written only when a route
  // was found.
  if (r && ruta) *static_cast<DString*>(ruta) = texto;
  return r;
}

// Appends to the list without emptying it first, and answers true only if at least one scale was
// added.
bool TVisorPlugInRasters::Escalas_Capas(Vector<double>& lista) {
  bool alguna = false;
  const Vector<double>& escalas = opciones_->Escalas_Capas;
  for (int i = 0; i < escalas.Numero(); ++i) {
    if (const double* e = escalas.Puntero(i)) {
      lista.Inserta(*e);
      alguna = true;
    }
  }
  return alguna;
}

bool TVisorPlugInRasters::Opciones_Cache(TOpcionesCacheRaster& cache) {
  const TParamRasterPlugIn& o = *opciones_;
  // Without a cache, both the caller's values and formato_color_ stay untouched.
  if (!o.Cache) return false;
  cache.segundo_plano = o.Cache_Multithread;
  cache.sesgo_nivel = o.Cache_Calidad;
  // A side the cache cannot cut (0, negative, absurdly large) takes 256.
  auto lado = [](int32_t v) { return v > 0 && v <= kLadoMaximoCelda ? v : 256; };
  cache.ancho_celda = lado(o.Cache_Dx);
  cache.alto_celda = lado(o.Cache_Dy);
  cache.barras_progreso = o.Barritas;
  cache.corta_bordes = o.Corta_Bordes;
  cache.concurrentes = o.Concurrente;
  cache.cache_disco = o.Cache_Disco;
  formato_color_ = o.Formato_Pixel;
  return true;
}
