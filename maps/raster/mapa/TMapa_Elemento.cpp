// The map as an element of the data document: names, icons, fields, the
// context menu, children and the small queries of the map set and index.
#include <cstdio>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/Campos_Mapa.h"
#include "geodesy/TListaDatums.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"

namespace {

DString Texto_O(const DString& t, const char* literal) { return Texto_O_Literal(t, literal); }

bool Termina_En(const DString& texto, const char* fin) {
  const int n = static_cast<int>(std::char_traits<char>::length(fin));
  if (texto.Longitud() < n) return false;
  return texto.Subcadena(texto.Longitud() - n, texto.Longitud()).Compara_Sin_Mayusculas(fin) == 0;
}


}  // namespace

// Only a vector map has objects to name by index; for other maps the text comes back empty.
void TMapa::Nombre(DString& texto, int64_t indice) {
  texto.Vacia();
  if (Vectorial) Vectorial->Nombre(texto, indice);
}

// The name given for display comes first, then the file name of Ruta. For a hyper map the file is
// the same "mainfile.imp" in each folder, so the folder is shown: "c:\maps\alps.hmap\mainfile.imp"
// gives "alps.hmap".
void TMapa::Nombre_Fichero(DString& texto) {
  if (!Nombre_Mostrado.Es_Vacia()) {
    texto = Nombre_Mostrado;
    return;
  }
  texto = ::Nombre_Fichero(Ruta);
  if (Capas && texto.Compara_Sin_Mayusculas("mainfile.imp") == 0) {
    const DString carpeta = Directorio_De(Ruta);
    if (Extension_Es(carpeta, "hmap")) texto = ::Nombre_Fichero(carpeta);
  }
}

// A vector map that came from another format answers with an MPV name, "roads.vmap" giving
// "roads.MPV". Ruta itself does not change, so the two may differ.
DString TMapa::Fichero() {
  if (Vectorial && !Extension_Es(Ruta, "MPV") && !Extension_Es(Ruta, "IMP")) {
    DString r = Ruta;
    Cambia_Extension(r, "MPV");
    return r;
  }
  return Ruta;
}

// The order is that of Calibra_Desde_Rectangulo: the calibration points are projected again before
// the transformation is computed from them. The outline comes last, and a projection error is not
// passed on to the caller.
void TMapa::Cambia_Datum(int desde, int hasta) {
  if (Vectorial) Vectorial->Cambia_Datum(desde, hasta);
  DString error;
  Proyecta_Calibracion(error);
  Calcula_Transformacion();
  Poligono_Por_Defecto();
}

void TMapa::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  if (Vectorial) Vectorial->Anyade_Hijos(hijos);
}

// The first case that fits decides, so a path ending in "ldem" or "hdr" keeps icon 1 even when the
// map also has vector data.
int TMapa::Icono(int& icono, DString& nombre) {
  nombre.Vacia();
  if (Termina_En(Ruta, "ldem") || Termina_En(Ruta, "hdr")) {
    icono = 1;
  } else if (Padre && Padre->Tipo == ELEMENTO_DEM && Padre->Padre) {
    // A map held by a DEM element shows the icon of the element above that DEM. A DEM without a
    // parent does not come here and goes on to the tests below.
    return Padre->Padre->Icono(icono, nombre);
  } else if (Tiene_Vectorial()) {
    icono = 24;
  } else if (Tipo_Remoto() != 0) {
    icono = 13;
  } else {
    icono = 2;
  }
  return 1;
}

// Gives 0 for the listed extensions and 1 for the rest. Ruta is what counts, not the name of the
// picture.
int TMapa::Formato_Guardable() {
  for (const char* e : {"DGN", "DXF", "DWG", "SHP", "MP", "JPG", "PNG", "BMP"})
    if (Extension_Es(Ruta, e)) return 0;
  return 1;
}

// Fields are added in a fixed order that depends on the kind of map. An empty map has no path
// field and stops after the datum; after that, raster and vector maps get different groups.
void TMapa::Lista_Campos(VectorP<TDatosCampo>& lista) {
  const bool vacio = Mapa_Vacio != 0;
  if (!vacio) Anyade_Campo(lista, CAMPOMAP_Ruta);
  for (int32_t c : {CAMPOMAP_Tipo, CAMPOMAP_Escala, CAMPOMAP_Activo, CAMPOMAP_Proyeccion}) Anyade_Campo(lista, c);
  if (Vectorial) Anyade_Campo(lista, CAMPOMAP_Proyeccion_Vista);
  Anyade_Campo(lista, CAMPOMAP_Tamanyo_Metros);
  Anyade_Campo(lista, CAMPOMAP_Datum);
  if (vacio) return;
  Anyade_Campo(lista, CAMPOMAP_Memoria);
  if (!Vectorial) {
    for (int32_t c : {CAMPOMAP_Imagen, CAMPOMAP_Tamanyo_Pixeles, CAMPOMAP_Bits_Pixel, CAMPOMAP_Puntos_Calibracion})
      Anyade_Campo(lista, c);
    // The same remote type 3 that gets the reopen command in Comandos_Menu.
    if (Tipo_Remoto() == 3) Anyade_Campo(lista, CAMPOMAP_Tiempo_Recarga);
  } else {
    for (int32_t c : {CAMPOMAP_Dibuja_Etiquetas, CAMPOMAP_Objetos, CAMPOMAP_Puntos, CAMPOMAP_Lineas_Suaves})
      Anyade_Campo(lista, c);
  }
  for (int32_t c : {CAMPOMAP_Zoom_Minimo, CAMPOMAP_Zoom_Maximo, CAMPOMAP_Orientacion_Y, CAMPOMAP_zip_icons})
    Anyade_Campo(lista, c);
}

// Answers one field, as text, as a number or as both. The result is 1 when the field was handled,
// even if the text stays empty because there is nothing to show. An exception ends here as an
// error text and 0.
int TMapa::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  try {
    // Numbers go through Formatea_Val_Campo with the requested unit; the texto helper below leaves
    // the number at 0.
    auto numero = [&](double v) {
      valor.valor = v;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
      return 1;
    };
    auto texto = [&](const DString& t) {
      valor.texto = t;
      return 1;
    };
    switch (campo) {
      case CAMPOMAP_Ruta: return texto(Ruta);
      case CAMPOMAP_Nombre: return texto(Nombre_Mostrado.Es_Vacia() ? ::Nombre_Fichero(Ruta) : Nombre_Mostrado);
      case CAMPOMAP_Escala: return numero(Metros_Pixel());
      case CAMPOMAP_Activo: return numero(Campo_806);
      case CAMPOMAP_Memoria: {
        char b[64];
        // 3145728 bytes are shown as "3.0 Mb".
        std::snprintf(b, sizeof b, "%.1f Mb", Memoria_Usada(false) / 1048576.0);
        return texto(DString(b));
      }
      case CAMPOMAP_Estado_Thread: return 1;
      case CAMPOMAP_Zoom_Actual: return texto(DString("!!!"));
      case CAMPOMAP_Imagen: return texto(Nombre_Imagen);
      case CAMPOMAP_Tipo:
        if (Esta_Vacio()) return texto(Texto_Mapa_Vacio());
        return texto(DString(Vectorial ? "Vector Map" : "Raster Map"));
      case CAMPOMAP_Proyeccion: {
        DString n;
        Proyeccion.Retorna_Nombre(n);
        // The address of the map's own projection goes out with the name, so the receiver may use
        // it only while this map exists.
        valor.adjunto1 = reinterpret_cast<uintptr_t>(&Proyeccion);
        return texto(n);
      }
      case CAMPOMAP_Tamanyo_Pixeles: {
        DString t;
        t += Ancho;
        t += " x ";
        t += Alto;
        return texto(t);
      }
      case CAMPOMAP_Bits_Pixel:
        if (Imagen) {
          DString t;
          t += Imagen->Retorna_Bits_Pixel();
          valor.texto = t;
        }
        return 1;
      case CAMPOMAP_Tamanyo_Metros: {
        const double p = Pixeles_Por_Metro_Datos();
        // Pixels divided by pixels per metre: 2000 pixels at 0.5 per metre give 4000 m. A scale
        // near zero would make the division meaningless, so the text stays empty.
        if (p > 1e-5) {
          char b[96];
          std::snprintf(b, sizeof b, "%.0fm x %.0fm", Ancho / p, Alto / p);
          valor.texto = b;
        }
        return 1;
      }
      case CAMPOMAP_Datum: {
        DString n;
        // A vector map answers with the datum of its data, and a raster map with its calibration
        // datum once resolved.
        Lista_Datums.Retorna_Nombre_Datum(n, Vectorial ? Vectorial->Datum : Lista_Datums.Resuelve(Datum_Mapa));
        return texto(n);
      }
      case CAMPOMAP_Puntos_Calibracion: return numero(Puntos.Numero());
      case CAMPOMAP_Dibuja_Etiquetas:
      case CAMPOMAP_Objetos:
      case CAMPOMAP_Puntos:
        // These fields belong to vector maps, as in Lista_Campos. A raster map leaves the switch
        // and ends in the internal error below.
        if (Vectorial) return Vectorial->Retorna_Val_Campo_Global(campo, valor, bruto, unidad);
        break;
      case CAMPOMAP_Orientacion_Y:
        if (!Imagen) return texto(DString("--"));
        return texto(DString(Imagen->Retorna_Alto() < 0 ? "Y down" : "Y up"));
      case CAMPOMAP_Carpeta: return texto(Directorio_De(Ruta));
      case CAMPOMAP_Color_Transparente:
        if (Color_Transparente == -1) return texto(Texto_O(Idioma_GPS.Texto(163), "None"));
        return numero(Color_Transparente);
      case CAMPOMAP_Tiempo_Recarga: return numero(Tiempo_Recarga);
      case CAMPOMAP_Tolerancia: return numero(Tolerancia_Transparente);
      case CAMPOMAP_Zoom_Minimo:
      case CAMPOMAP_Zoom_Maximo: {
        const double z = campo == CAMPOMAP_Zoom_Minimo ? Zoom_Minimo : Zoom_Maximo;
        // A limit under 0.0001 means there is no limit. The text is filled in but the result is 0,
        // unlike a limit with a value.
        if (z < 1e-4) {
          valor.texto = Texto_O(Idioma_GPS.Texto(143), "Always");
          return 0;
        }
        return numero(z);
      }
      case CAMPOMAP_zip_icons:
        if (Vectorial) Vectorial->Ruta_Simbolos(valor.texto, 0);
        return 1;
      case CAMPOMAP_Proyeccion_Vista:
        if (!Proyeccion_Vista) return texto(DString(".."));
        {
          DString n;
          Proyeccion_Vista->Retorna_Nombre(n);
          valor.adjunto1 = reinterpret_cast<uintptr_t>(Proyeccion_Vista);
          return texto(n);
        }
      default: break;
    }
    valor.texto = "Internal Error";
    return 0;
  } catch (...) {
    valor.texto = "Undef. error in TMapa::Retorna_Val_Campo_Global";
    return 0;
  }
}

int TMapa::Mueve_Hijo(TElementoGPS* hijo, int paso) { return Capas ? Mueve_Mapa_En_Lista(Capas->Mapas, hijo, paso) : 0; }

// A step of 0 moves nothing and only asks whether the list can be reordered, which takes two maps.
// A step past either end is refused, not shortened to fit.
int Mueve_Mapa_En_Lista(VectorP<TMapa>& mapas, TElementoGPS* hijo, int paso) {
  if (paso == 0) return mapas.Numero() >= 2;
  for (int i = 0; i < mapas.Numero(); ++i) {
    if (mapas.Puntero(i) != hijo) continue;
    const int destino = i + paso;
    if (destino < 0 || destino >= mapas.Numero()) return 0;
    TMapa* m = mapas.Puntero(i);
    // The target needs no correction after the removal: moving B by +1 in A, B, C leaves A, C, and
    // inserting at 2 gives A, C, B. The map is used again after Quita, so Quita must not delete
    // it.
    mapas.Quita(m);
    mapas.Anyade(m, destino);
    return 1;
  }
  return 0;
}

// A vector map whose file ends in "mpvf" or "vmap" is not marked as modified, whatever changes in
// it; the rest follow the base class.
void TMapa::Marca_Modificado() {
  if (Vectorial && (Termina_En(Nombre_Vectorial, "mpvf") || Termina_En(Nombre_Vectorial, "vmap"))) return;
  TElementoGPS::Marca_Modificado();
}

// Without flag only type 35 is accepted, whatever the map holds. With it the content decides: an
// empty map takes nothing, and type 35 is accepted by raster maps but not by vector ones.
int TMapa::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!elemento) return 0;
  const int t = elemento->Tipo;
  if (!flag) return t == 35;
  if (Esta_Vacio()) return 0;
  if (Vectorial) return (t >= 0 && t <= 3) || t == 17;
  return t == 0 || t == 2 || t == 3 || t == 35;
}

// Only the elements in Otros can be removed this way; a layer map kept in Mapas is not searched
// for and gives 0.
int TMapa::Borra_Hijo(TElementoGPS* hijo) {
  if (!Capas) return 0;
  for (int i = Capas->Otros.Numero() - 1; i >= 0; --i) {
    if (Capas->Otros.Puntero(i) == hijo) {
      Capas->Otros.Borra_Elem(i);
      return 1;
    }
  }
  return 0;
}

// Flag 1 carries neither bit 2 nor bit 4, so a vector map without elements is not reported and
// Datos_Abiertos is not set. The error text is dropped and the caller learns only 1 or 0.
int TMapa::Prepara_Datos(TMonitorProc* monitor) {
  DString error;
  bool falta = false;
  return Abre_Datos(1, error, falta, 0, monitor, 0);
}

int TMapa::Comandos_Menu(TVectorComandas& lista, int a, int b, int64_t /*indice*/) {
  DString nombre;
  Nombre_Fichero(nombre);
  // The close command needs a name to show. It is left out for an empty map and for a layer inside
  // another map, which is closed with its parent.
  const bool hay_nombre =
      !nombre.Es_Vacia() && nombre.Compara(Texto_Mapa_Vacio()) != 0 && !(Padre && Padre->Tipo == ELEMENTO_MAPA);
  lista.Anyade_Comando(Command_Mapas_Propiedades_Mapa);
  if (hay_nombre) {
    DString titulo = Idioma_Menu.Texto(52);
    titulo += "  (";
    titulo += nombre;
    titulo += ")";
    lista.Anyade_Comando(Command_Mapas_Cierra_Mapa, false, titulo.Cadena());
    if (Tipo_Remoto() == 3) lista.Anyade_Comando(Command_Mapas_Reabre);
  }
  lista.Anyade_Comando(kComandoSeparador);
  if (!a) lista.Anyade_Comando(Command_Mapas_Pinta_Recuadros);
  if (b) lista.Anyade_Comando(Command_Popup_Zoom_A_Elemento);
  lista.Anyade_Comando(kComandoSeparador);
  if (!a) {
    if (!Vectorial) {
      // The submenu is allocated here and handed over to lista; this method does not free it.
      auto* ventanas = new TVectorComandas;
      ventanas->Anyade_Comando(Command_Mapas_Desplaza);
      lista.Anyade_Submenu(Idioma_Windows.Texto(23).Cadena(), ventanas);
    }
    auto* mapas = new TVectorComandas;
    mapas->Anyade_Comando(Command_Mapas_Al_Principio);
    mapas->Anyade_Comando(Command_Mapas_Al_Final);
    mapas->Anyade_Comando(kComandoSeparador);
    if (!b) mapas->Anyade_Comando(Command_Mapas_Lista);
    lista.Anyade_Submenu(Idioma_Mapas.Texto(91).Cadena(), mapas);
  }
  return 1;
}

int TMapa::Ruta_Simbolos(DString& ruta, int tipo) { return Vectorial ? Vectorial->Ruta_Simbolos(ruta, tipo) : 0; }

// Preferido is tested before Vectorial, so with both set the map is ready but not reported as
// vectorial. Without a picture the result is 1; otherwise the picture answers.
int TMapa::Estado_Dibujo(bool& listo, bool& vectorial, bool& reserva, double& factor) const {
  listo = vectorial = reserva = false;
  if (Preferido) {
    listo = true;
  } else if (Vectorial) {
    listo = vectorial = true;
  }
  factor = Factor_Escala;
  return Imagen ? Imagen->Es_Delegado() : 1;
}

// The result is a reference into the map or to its view projection, not a copy, so it must not be
// kept after either changes.
const TProyeccion& TMapa::Proyeccion_Para_Vista() const { return Proyeccion_Vista ? *Proyeccion_Vista : Proyeccion; }

// Without a vector map this gives false and info is left as the caller passed it; Busca_Vectorial
// does the same with resultado.
bool TMapa::Info_Vectorial(const TPuntoCoord& punto, TInfoPuntoVect& info, double escala, double rumbo) {
  return Vectorial && Vectorial->Info_Punto(punto, info, escala, rumbo);
}

bool TMapa::Busca_Vectorial(const TPuntoCoord& punto, TObjetoMapaVect& resultado, double valor, double q) {
  return Vectorial && Vectorial->Busca_Objeto(punto, resultado, valor, q);
}

// A strict "less than" on the path, giving false for equal paths as sorting requires. Ruta_Igual
// uses the same comparison, so the two agree on which paths are equal. Neither checks for null
// maps.
bool TMapa::Menor_Ruta(const TMapa* a, const TMapa* b) { return a->Ruta.Compara(b->Ruta) < 0; }
bool TMapa::Ruta_Igual(const TMapa* a, const DString& texto) { return a->Ruta.Compara(texto) == 0; }
