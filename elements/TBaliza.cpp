/*
 * Keeps a waypoint's data and answers for it to the rest of the program: defaults, copying, symbol
 * lookup, editing by field id, descriptive text and menu. Field ids tie the editing methods
 * together: Lista_Campos offers them, Campo_Modificable tells which may be edited,
 * Retorna_Val_Campo_Global reads a value and Pon_Val_Campo writes it back, so both must agree on
 * scales and special texts. A new symbol name goes through Pon_Simbolo, which drops the cached
 * library entry so that Carga_Simbolo searches again.
 */
#include "elements/TBaliza.h"

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TEnumUnidades.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/Campos_Baliza.h"
#include "elements/Campos_Registrados.h"
#include "elements/Campos_Ruta.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TFitxCont.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/values/TFontIG.h"

namespace {

constexpr int kTipoFoto = 36;  // the file kind of photos

// The Balizas settings, or their defaults without a configuration object.
DString Simbolo_Defecto() { return Config_Global ? Config_Global->Balizas_Simbolo.Valor() : DString("Waypoint"); }
// -1 stands for "no configuration", which Presentacion_Defecto turns into the built-in bits.
int32_t Presentacion_Configurada() { return Config_Global ? Config_Global->Balizas_PresentationMode.Valor() : -1; }

DString Texto_ZarazERI(int n) { return Idioma_GPS.Texto(n); }

}  // namespace

// The registry is asked by name first, so later calls get the id already given instead of
// registering the field again.
int32_t Campo_Wpt_View() {
  const int32_t id = Id_Campo_Registrado("Wpt:View");
  return id >= 0 ? id : Registra_Campo("Wpt:View", Idioma_Menu.Texto(32).Cadena(), 0);
}

static int32_t Campo_Wpt_Databaseid() {
  const int32_t id = Id_Campo_Registrado("Wpt:databaseid");
  return id >= 0 ? id : Registra_Campo("Wpt:databaseid", "databaseid", 0);
}

// ---------------------------------------------------------------- construction

TBaliza::TBaliza(TElementoGPS* padre) : TElementoGPS(ELEMENTO_BALIZA, padre) {
  Nombre_Simbolo = Simbolo_Defecto();
  if (Config_Global) {
    Color_Fondo = TColorIG(static_cast<uint32_t>(Config_Global->Balizas_Color_Fondo.Valor()));
    Color_Texto = TColorIG(static_cast<uint32_t>(Config_Global->Balizas_Color.Valor()));
    Texto_Transparente = Config_Global->Balizas_Texto_Transp.Valor();
  } else {
    Color_Fondo = TColorIG(0xFFFFFFu);
    Color_Texto = TColorIG(0x0000FFu);
  }
  Presentacion = Presentacion_Defecto();
}

TBaliza::~TBaliza() = default;

// A negative setting selects kPresentacionDefecto, 39 = 1 + 2 + 4 + 32: name, comment, symbol and
// radius. Otherwise the low byte counts, so 295 also gives 39.
uint8_t TBaliza::Presentacion_Defecto() {
  const int32_t modo = Presentacion_Configurada();
  return modo < 0 ? kPresentacionDefecto : static_cast<uint8_t>(modo & 0xFF);
}

void TBaliza::Copia(const TBaliza& otra) {
  if (&otra == this) return;
  Nombre_Baliza = otra.Nombre_Baliza;
  Comentario = otra.Comentario;
  Posicion_Baliza = otra.Posicion_Baliza;
  Numero_Simbolo = otra.Numero_Simbolo;
  // Assigning the name alone would leave the picture of the old symbol cached in simbolo_.
  Pon_Simbolo(otra.Nombre_Simbolo);
  Posicion_Texto = otra.Posicion_Texto;
  Escala_Maxima = otra.Escala_Maxima;
  Color_Fondo = otra.Color_Fondo;
  Color_Texto = otra.Color_Texto;
  Texto_Transparente = otra.Texto_Transparente;
  Presentacion = otra.Presentacion;
  Radio = otra.Radio;
  Distancia = otra.Distancia;
  Velocidad = otra.Velocidad;
  // The list is copied into one owned by this waypoint, so the two can be edited apart; when the
  // other has none, this one loses its own.
  if (otra.Ficheros) {
    if (!Ficheros) Ficheros = std::make_unique<TListaFitxCont>(this);
    Ficheros->Copia_De(*otra.Ficheros);
  } else {
    Ficheros.reset();
  }
  if (otra.Fuente)
    Fuente = std::make_unique<TFontIG>(*otra.Fuente);
  else
    Fuente.reset();
}

// Name, position and altitude stay as they are, so a template can be applied to a waypoint that
// already has its data.
void TBaliza::Copia_Atributos(const TBaliza& plantilla) {
  if (&plantilla == this) return;
  Numero_Simbolo = plantilla.Numero_Simbolo;
  Pon_Simbolo(plantilla.Nombre_Simbolo);
  Posicion_Texto = plantilla.Posicion_Texto;
  Escala_Maxima = plantilla.Escala_Maxima;
  Color_Fondo = plantilla.Color_Fondo;
  Color_Texto = plantilla.Color_Texto;
  Texto_Transparente = plantilla.Texto_Transparente;
  Presentacion = plantilla.Presentacion;
  Radio = plantilla.Radio;
  if (Comentario.Es_Vacia()) Comentario = plantilla.Comentario;
  if (plantilla.Ficheros && plantilla.Ficheros->Numero() > 0) {
    if (!Ficheros) Ficheros = std::make_unique<TListaFitxCont>(this);
    for (int i = 0; i < plantilla.Ficheros->Numero(); ++i) {
      const TFitxCont* f = plantilla.Ficheros->Puntero(i);
      if (!f) continue;
      TFitxCont* copia = Ficheros->Anyade(f->Ruta, f->Descripcion, f->Tipo_Fichero);
      // Anyade is given path, description and kind; Valor has to be carried over separately.
      copia->Valor = f->Valor;
    }
  }
}

void TBaliza::Borra_Tramo() { Tramo.reset(); }

// Fills the caller's string and returns that same string, so the call can stand inside an
// expression; the stored name is not changed.
DString& TBaliza::Nombre_GPS(DString& texto) const {
  texto = Nombre_Baliza;
  texto.Quita_Acentos();
  texto.Mayusculas(true);
  return texto;
}

DString& TBaliza::Comentario_GPS(DString& texto) const {
  texto = Comentario;
  texto.Quita_Acentos();
  texto.Mayusculas(true);
  return texto;
}

// ---------------------------------------------------------------- symbol

int TBaliza::Carga_Simbolo() {
  // Either earlier outcome, found or failed, answers at once, which keeps repeated drawing from
  // searching the library each time.
  if (simbolo_) return 1;
  if (fallo_simbolo_) return 0;
  TBibliotecaSimbolos& biblioteca = Biblioteca_Simbolos();
  TElemDibCache* e = biblioteca.Busca_Entrada(Nombre_Simbolo);
  // The second try treats the name as a picture file: it is made absolute against the parent's
  // path and gets the extension bmp if it has none. This needs a parent, so a waypoint without one
  // has just the library name to go by.
  if (!e && Padre && !Nombre_Simbolo.Es_Vacia()) {
    DString ruta = Nombre_Simbolo;
    Haz_Absoluto(ruta, Padre->Ruta);
    Pon_Extension_Por_Defecto(ruta, "bmp");
    e = biblioteca.Busca_Entrada(ruta);
  }
  if (!e) {
    // The failure sticks until Pon_Simbolo: a parent assigned afterwards does not by itself cause
    // another search.
    fallo_simbolo_ = true;
    return 0;
  }
  simbolo_ = e;
  return 1;
}

// Does not load anything: the result is null until Carga_Simbolo has succeeded.
TSimboloIG* TBaliza::Simbolo() const { return simbolo_ ? &simbolo_->simbolo : nullptr; }

// Both cache members must be reset with the name: an old simbolo_ would show the wrong picture,
// and an old fallo_simbolo_ would block the search for the new one.
void TBaliza::Pon_Simbolo(const DString& nombre) {
  Nombre_Simbolo = nombre;
  simbolo_ = nullptr;
  fallo_simbolo_ = false;
}

// ---------------------------------------------------------------- plug-in records

int TBaliza::Lee_Registro_PlugIn(const TRegistroBalizaPlugIn& registro) {
  // The conversion works on a local point, so when it fails 0 is returned with the waypoint
  // untouched.
  TPuntoGrados punto(registro.longitud, registro.latitud, registro.altitud);
  DString error;
  if (!Transforma_Grados_Datum(punto, 0, -1, error)) return 0;
  Posicion_Baliza.x = punto.x;
  Posicion_Baliza.y = punto.y;
  // Just x and y come from the converted point; the altitude is taken from the record as given.
  Posicion_Baliza.altitud = static_cast<float>(registro.altitud);
  Nombre_Baliza = registro.nombre ? registro.nombre : "";
  Comentario = registro.comentario ? registro.comentario : "";
  Pon_Simbolo(DString(registro.simbolo ? registro.simbolo : ""));
  return 1;
}

// ---------------------------------------------------------------- element operations

void TBaliza::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t) { Pinta(vista, 1, 1, pasada, 1); }

// Builds a text that complements the map label: name and comment are added when their presentation
// bits are off. With the default 39 both bits are on, so the text starts with the altitude or, if
// that is near zero, with the position.
void TBaliza::Nombre(DString& texto, int64_t) {
  texto.Vacia();
  if (!(Presentacion & PRESENTA_NOMBRE)) {
    texto += Nombre_Baliza;
    texto += "  ";
  }
  // Altitudes from -1 to 1 are left out of the text.
  if (Posicion_Baliza.altitud > 1.0f || Posicion_Baliza.altitud < -1.0f) {
    Texto_Altitud(texto);
    texto += "  ";
  }
  DString posicion;
  Texto_Configurado(Posicion_Baliza, posicion, false);
  texto += posicion;
  texto += "  ";
  if (!Comentario.Es_Vacia() && !(Presentacion & PRESENTA_COMENTARIO)) {
    if (!texto.Es_Vacia()) texto += "\r\n";
    texto += Comentario;
  }
  const bool multiples = Config_Global && Config_Global->Balizas_Multiples_WaypointFiles.Valor();
  if (multiples && Padre && !Padre->Ruta.Es_Vacia()) {
    if (!texto.Es_Vacia()) texto += "\r\n";
    // The :: is needed because the member Nombre_Fichero hides the global function inside this
    // class.
    texto += ::Nombre_Fichero(Padre->Ruta);
  }
}

// An own list, even an empty one, hides the parent's. Without one the caller receives the parent's
// list, and changes made to it concern the parent.
TListaFitxCont* TBaliza::Lista_Fitx() {
  if (Ficheros) return Ficheros.get();
  return Padre ? Padre->Lista_Fitx() : nullptr;
}

int TBaliza::Crea_Lista_Fitx() {
  if (!Ficheros) Ficheros = std::make_unique<TListaFitxCont>(this);
  return 1;
}

// Clears the texts and the symbol; position, colours, radius, link and linked files remain. The
// symbol number becomes -1, not the 18 of a new waypoint.
void TBaliza::Vacia() {
  Nombre_Baliza.Vacia();
  Comentario.Vacia();
  Pon_Simbolo(DString());
  Numero_Simbolo = -1;
}

// The position is the one thing checked: a waypoint without a name is still valid.
int TBaliza::Valida(DString& error) {
  if (Posicion_Baliza.Tiene_Posicion()) return 1;
  error = "Error in Coordinates";
  return 0;
}

void TBaliza::Cambia_Datum(int desde, int hasta) {
  Posicion_Baliza.Cambia_Datum(desde, hasta);
  // The leg path has to move with its point, or the two would be left in different datums.
  if (Tramo) Tramo->Cambia_Datum(desde, hasta);
}

// The result is not a test for empty text: longitude, latitude and a missing scale limit return 0
// although valor.texto has been filled.
int TBaliza::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  int resultado = 1;
  try {
    // These two helpers store the raw number or text and then let Formatea_Val_Campo apply bruto
    // and unidad; cases that skip them set their display text themselves.
    auto numero = [&](double v) {
      valor.valor = v;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
    };
    auto texto = [&](const DString& t) {
      valor.texto = t;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
    };
    const int32_t vista = Campo_Wpt_View();
    // The id is given at run time and so cannot be a case label. The field merely groups the
    // presentation subfields and has an empty value.
    if (campo == vista) return 1;
    switch (campo) {
      case CAMPOBAL_Nombre: texto(Nombre_Baliza); break;
      case CAMPOBAL_Comentario: texto(Comentario); break;
      case CAMPOBAL_Simbolo:
        // Text 26 stands for "no picture" and is replaced if the symbol loads. Pon_Val_Campo
        // recognises the same text and turns it back into an empty name.
        valor.texto = Idioma_Balizas.Texto(26);
        if (Carga_Simbolo()) {
          valor.texto = simbolo_->nombre;
          // The address belongs to the icon library's entry; the receiver must not delete it.
          valor.adjunto1 = reinterpret_cast<uintptr_t>(&simbolo_->simbolo);
        }
        break;
      case CAMPOBAL_Nombre_Simbolo: texto(Nombre_Simbolo); break;
      case CAMPOBAL_Posicion:
        Texto_Configurado(Posicion_Baliza, valor.texto, false);
        // Points at the live member, so it is valid only while this waypoint exists.
        valor.adjunto2 = reinterpret_cast<uintptr_t>(&Posicion_Baliza);
        break;
      case CAMPOBAL_Escala_Maxima:
        if (Escala_Maxima < 0.0001f) {
          valor.texto = Texto_ZarazERI(143);
          resultado = 0;
        } else {
          // The stored limit is 100 times the displayed one: 50000 is shown as 500, and
          // Pon_Val_Campo multiplies by 100 again.
          numero(Escala_Maxima / 100.0);
        }
        break;
      case CAMPOBAL_Altitud: numero(Posicion_Baliza.altitud); break;
      case CAMPOBAL_Color_Texto: numero(Color_Texto.Valor()); break;
      case CAMPOBAL_Color_Fondo:
        if (Texto_Transparente)
          valor.texto = Texto_ZarazERI(54);
        else
          numero(Color_Fondo.Valor());
        break;
      case CAMPOBAL_Posicion_Texto:
        valor.valor = Posicion_Texto;
        // Positions 0 to 4 use texts 18 to 22. Another value, such as 5 for centred, is returned
        // as a number without text.
        if (Posicion_Texto >= 0 && Posicion_Texto <= 4) valor.texto = Idioma_Balizas.Texto(18 + Posicion_Texto);
        break;
      case CAMPOBAL_Distancia: numero(Distancia); break;
      case CAMPOBAL_Longitud:
        Texto_Longitud(Posicion_Baliza, valor.texto);
        resultado = 0;
        break;
      case CAMPOBAL_Latitud:
        Texto_Latitud(Posicion_Baliza, valor.texto);
        resultado = 0;
        break;
      case CAMPOBAL_Ficheros_Enlazados:
        if (Ficheros) {
          Ficheros->Nombres(valor.texto);
          // The list is lent, not given away; Pon_Val_Campo expects that this same pointer may
          // come back.
          valor.adjunto2 = reinterpret_cast<uintptr_t>(Ficheros.get());
        }
        break;
      case CAMPOBAL_Muestra_Nombre: numero((Presentacion & PRESENTA_NOMBRE) ? 1 : 0); break;
      case CAMPOBAL_Muestra_Comentario: numero((Presentacion & PRESENTA_COMENTARIO) ? 1 : 0); break;
      case CAMPOBAL_Muestra_Altitud: numero((Presentacion & PRESENTA_ALTITUD) ? 1 : 0); break;
      case CAMPOBAL_Muestra_Simbolo: numero((Presentacion & PRESENTA_SIMBOLO) ? 1 : 0); break;
      case CAMPOBAL_Muestra_Enlace: numero((Presentacion & PRESENTA_ENLACE) ? 1 : 0); break;
      case CAMPOBAL_Muestra_Radio: numero((Presentacion & PRESENTA_RADIO) ? 1 : 0); break;
      case CAMPOBAL_Enlace: texto(Enlace); break;
      case CAMPORUTA_Velocidad: numero(Velocidad); break;
      case CAMPOBAL_Radio: numero(Radio); break;
      default:
        valor.texto = kTextoCampoDesconocido;
        resultado = 0;
        break;
    }
  } catch (...) {
    // An exception ends here: the caller gets this text in place of the value.
    valor.texto = "Undef. error in TBaliza::Retorna_Val_Campo_Global";
  }
  return resultado;
}

int TBaliza::Anyade_a_Rectangulo(TRectCoord& rect, int) {
  // A negative radius counts as 0, so the rectangle then grows by the bare point.
  rect.Anyade_Punto(Posicion_Baliza, Radio < 0 ? 0.0 : static_cast<double>(Radio));
  return 1;
}

// Copies from this waypoint into destino, despite the name. Both the requested type and the real
// class of destino must match, else nothing is changed and 0 is returned.
int TBaliza::Copia_De(int tipo, TElementoGPS* destino) {
  auto* baliza = dynamic_cast<TBaliza*>(destino);
  if (tipo != ELEMENTO_BALIZA || !baliza) return 0;
  baliza->Copia(*this);
  return 1;
}

// Offers a symbol name but no icon index: icono is -1 in every case, and nombre keeps the caller's
// text when the symbol cannot be loaded.
int TBaliza::Icono(int& icono, DString& nombre) {
  icono = -1;
  if (Carga_Simbolo()) nombre = simbolo_->nombre;
  return 0;
}

void TBaliza::Lista_Campos(VectorP<TDatosCampo>& lista) {
  Anyade_Campo(lista, CAMPOBAL_Nombre);
  Anyade_Campo(lista, CAMPOBAL_Comentario);
  // The presentation bits hang below this field as subfields; if it could not be added they are
  // left out too.
  if (TDatosCampo* vista = Anyade_Campo(lista, Campo_Wpt_View()))
    for (int32_t sub : {CAMPOBAL_Muestra_Nombre, CAMPOBAL_Muestra_Comentario, CAMPOBAL_Muestra_Altitud,
                        CAMPOBAL_Muestra_Simbolo, CAMPOBAL_Muestra_Radio, CAMPOBAL_Muestra_Enlace})
      Anyade_Subcampo(*vista, sub);
  for (int32_t campo :
       {CAMPOBAL_Simbolo, CAMPOBAL_Posicion, CAMPOBAL_Escala_Maxima, CAMPOBAL_Altitud, CAMPOBAL_Color_Texto,
        CAMPOBAL_Color_Fondo, CAMPOBAL_Posicion_Texto, CAMPOBAL_Distancia, CAMPOBAL_Radio, CAMPOBAL_Ficheros_Enlazados})
    Anyade_Campo(lista, campo);
  Anyade_Campo(lista, Campo_Wpt_Databaseid());
}

// Distance, speed, longitude and latitude are missing here, which makes them read-only for the
// editor.
int TBaliza::Campo_Modificable(int32_t campo) {
  switch (campo) {
    case CAMPOBAL_Nombre:
    case CAMPOBAL_Comentario:
    case CAMPOBAL_Simbolo:
    case CAMPOBAL_Posicion:
    case CAMPOBAL_Escala_Maxima:
    case CAMPOBAL_Altitud:
    case CAMPOBAL_Color_Texto:
    case CAMPOBAL_Color_Fondo:
    case CAMPOBAL_Posicion_Texto:
    case CAMPOBAL_Fuente:
    case CAMPOBAL_Ficheros_Enlazados:
    case CAMPOBAL_Muestra_Nombre:
    case CAMPOBAL_Muestra_Comentario:
    case CAMPOBAL_Muestra_Altitud:
    case CAMPOBAL_Muestra_Simbolo:
    case CAMPOBAL_Enlace:
    case CAMPOBAL_Muestra_Enlace:
    case CAMPOBAL_Muestra_Radio:
    case CAMPOBAL_Radio: return 1;
    default:
      return campo == Campo_Wpt_View() ? 1 : 0;
  }
}

// Which part of valor counts depends on the field: texts, scale and altitude are read from texto,
// colours, radius and presentation bits from valor, font and file list from adjunto2.
int TBaliza::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString*) {
  auto bit = [&](uint8_t b) {
    // Only the lowest bit of the number decides. With 39, a 0 for the name bit gives 38, and a 1
    // brings back 39; the other bits are kept.
    if (static_cast<int64_t>(valor.valor) & 1)
      Presentacion = static_cast<uint8_t>(Presentacion | b);
    else
      Presentacion = static_cast<uint8_t>(Presentacion & ~b);
  };
  switch (campo) {
    case CAMPOBAL_Nombre: Nombre_Baliza = valor.texto; break;
    case CAMPOBAL_Comentario: Comentario = valor.texto; break;
    case CAMPOBAL_Enlace: Enlace = valor.texto; break;
    case CAMPOBAL_Simbolo:
    case CAMPOBAL_Nombre_Simbolo: {
      DString nombre;
      // Text 26, shown when there is no picture, leaves the name empty instead of being stored as
      // a symbol name.
      if (valor.texto.Compara(Idioma_Balizas.Texto(26)) != 0) Nombre_Sin_Extension(valor.texto, nombre);
      Pon_Simbolo(nombre);
      Carga_Simbolo();
      break;
    }
    case CAMPOBAL_Escala_Maxima: Escala_Maxima = static_cast<float>(valor.texto.A_Real(true) * 100.0); break;
    case CAMPOBAL_Altitud:
      // altitud is kept in the base unit, so the typed number is converted before it is stored.
      Posicion_Baliza.altitud = static_cast<float>(TUnidades::A_Unidad_Base(valor.texto.A_Real(true), 2, -1));
      break;
    case CAMPOBAL_Color_Texto: Color_Texto = TColorIG(static_cast<uint32_t>(static_cast<int64_t>(valor.valor))); break;
    case CAMPOBAL_Color_Fondo:
      // The getter shows text 54 for a transparent background; receiving it back sets the flag and
      // keeps the old colour for later use.
      if (valor.texto.Compara(Texto_ZarazERI(54)) == 0) {
        Texto_Transparente = true;
      } else {
        Texto_Transparente = false;
        Color_Fondo = TColorIG(static_cast<uint32_t>(static_cast<int64_t>(valor.valor)));
      }
      break;
    case CAMPOBAL_Posicion_Texto:
      // The index is found by comparing the translated texts; a text that matches none leaves the
      // position as it was.
      for (int i = 0; i <= 4; ++i)
        if (valor.texto.Compara(Idioma_Balizas.Texto(18 + i)) == 0) Posicion_Texto = i;
      break;
    case CAMPOBAL_Fuente:
      // The font is copied, so the caller keeps its own; a null pointer changes nothing.
      if (const auto* font = reinterpret_cast<const TFontIG*>(valor.adjunto2)) {
        if (!Fuente) Fuente = std::make_unique<TFontIG>();
        *Fuente = *font;
        Fuente->Recrea();
      }
      break;
    case CAMPOBAL_Ficheros_Enlazados: {
      auto* lista = reinterpret_cast<TListaFitxCont*>(valor.adjunto2);
      // The list handed over may be this waypoint's own: never deleted then.
      if (lista != Ficheros.get()) Ficheros.reset(lista);
      if (Ficheros) {
        // A list from elsewhere may still name another owner, so the list and its entries are all
        // pointed at this waypoint.
        Ficheros->Padre = this;
        for (int i = 0; i < Ficheros->Numero(); ++i)
          if (TFitxCont* f = Ficheros->Puntero(i)) f->Padre = this;
      }
      break;
    }
    case CAMPOBAL_Muestra_Nombre: bit(PRESENTA_NOMBRE); break;
    case CAMPOBAL_Muestra_Comentario: bit(PRESENTA_COMENTARIO); break;
    case CAMPOBAL_Muestra_Altitud: bit(PRESENTA_ALTITUD); break;
    case CAMPOBAL_Muestra_Simbolo: bit(PRESENTA_SIMBOLO); break;
    case CAMPOBAL_Muestra_Enlace: bit(PRESENTA_ENLACE); break;
    case CAMPOBAL_Muestra_Radio: bit(PRESENTA_RADIO); break;
    case CAMPOBAL_Radio:
      Radio = static_cast<float>(TUnidades::A_Unidad_Base(valor.valor, Unidad_Campo(CAMPOBAL_Radio), -1));
      break;
    default: break;
  }
  Marca_Modificado();
  return 1;
}

int TBaliza::Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) {
  if (campo == CAMPOBAL_Simbolo) return Biblioteca_Simbolos().Valores_Simbolo(valores);
  if (campo == CAMPOBAL_Posicion_Texto) {
    // Number and text use the same pairing as Pon_Val_Campo, which finds position i again from
    // text 18 + i.
    for (int i = 0; i <= 4; ++i) valores.Anyade(new TValCampo(i, Idioma_Balizas.Texto(18 + i).Cadena(), campo));
    return 5;
  }
  return TElementoGPS::Valores_Campo(contexto, campo, valores);
}

int TBaliza::Tiene_Valores_Campo(int32_t campo) {
  return (campo == CAMPOBAL_Simbolo || campo == CAMPOBAL_Posicion_Texto || Unidad_Campo(campo) == 14) ? 1 : 0;
}

int TBaliza::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  return flag && elemento && elemento->Tipo == kTipoFoto ? 1 : 0;
}

int TBaliza::Pon_Posicion(int64_t, const TPuntoCoord& posicion) {
  Posicion_Baliza.x = posicion.x;
  Posicion_Baliza.y = posicion.y;
  // A move keeps an altitude of 0 or more: a stored 120 stays 120 whatever the new point says. A
  // negative one is replaced by the altitude given.
  if (Posicion_Baliza.altitud < 0) Posicion_Baliza.altitud = posicion.altitud;
  Marca_Modificado();
  return 1;
}

int TBaliza::Pinta_Marca(IDC_LurmaGPS* vista, const TPuntoIG& pixel, int64_t) {
  if (!vista) return 0;
  TPuntoIG propio(0, 0);
  // If the position cannot be converted, the line starts at pixel 0,0.
  if (!vista->Coord_a_Pixel(Posicion_Baliza, propio)) propio = TPuntoIG(0, 0);
  vista->Asigna_Lapiz(TColorIG::Negro(), 1);
  vista->Pinta_Linea(propio, pixel);
  return 1;
}

int TBaliza::Anyade_Fichero(TElementoGPS* fichero) {
  if (fichero && fichero->Tipo == kTipoFoto) {
    // Creates the waypoint's own list first; Lista_Fitx could return the parent's, and the photo
    // would then be linked to the whole parent element.
    Crea_Lista_Fitx();
    Ficheros->Anyade(fichero->Ruta, DString(), 0);
    Marca_Modificado();
  }
  return 0;
}

// Writes this waypoint's look into the settings that the constructor reads, so waypoints created
// afterwards start with it.
void TBaliza::Guarda_Defectos() {
  if (!Config_Global) return;
  TConfig& c = *Config_Global;
  c.Balizas_Simbolo.Asigna(Nombre_Simbolo);
  c.Balizas_Texto_Transp.Asigna(Texto_Transparente);
  c.Balizas_Color_Fondo.Asigna(static_cast<int32_t>(Color_Fondo.Valor()));
  c.Balizas_Color.Asigna(static_cast<int32_t>(Color_Texto.Valor()));
  // Without a font of its own the waypoint already draws with this setting, so there is nothing to
  // store.
  if (Fuente) c.Balizas_Fuente.Asigna_LogFont(Fuente->Registro());
  c.Balizas_PresentationMode.Asigna(Presentacion);
  // Position 0 means "use this setting"; storing it would overwrite the user's choice with a
  // reference to itself.
  if (Posicion_Texto != 0) c.Balizas_TextPos.Asigna(Posicion_Texto);
}

int TBaliza::Comandos_Menu(TVectorComandas& lista, int primero, int segundo, int64_t) {
  lista.Anyade_Comando(Command_Waypoints_Dialogo_Baliza, true);
  lista.Anyade_Comando(Command_Waypoints_Borra_Baliza);
  if (!Enlace.Es_Vacia()) lista.Anyade_Comando(Command_Popup_Abre_Enlace, true);
  if (Ficheros) {
    const DString fichero = Ficheros->Fichero_De_Tipo(5);
    if (!fichero.Es_Vacia()) {
      DString titulo = Texto_ZarazERI(137);
      // A single linked file is named in the entry; with several, the title ends in dots instead.
      if (Ficheros->Numero() == 1) {
        titulo += ": ";
        titulo += ::Nombre_Fichero(fichero);
      } else {
        titulo += "...";
      }
      lista.Anyade_Comando(Command_Popup_Abre_Ficheros_Enlazados, true, titulo.Cadena());
    }
  }
  lista.Anyade_Comando(kComandoSeparador);
  if (primero) lista.Anyade_Comando(Command_Waypoints_Vista_3D);
  if (segundo) lista.Anyade_Comando(Command_Popup_Zoom_A_Elemento);
  lista.Anyade_Comando(kComandoSeparador);
  // A nonzero primero offers the 3D view above; otherwise the menu gets the GPS submenu and the
  // go-to command.
  if (!primero) {
    auto* sub = new TVectorComandas();
    sub->Anyade_Comando(Command_Waypoints_Envia_GPS);
    lista.Anyade_Submenu(Texto_ZarazERI(96).Cadena(), sub);
    lista.Anyade_Comando(Command_Waypoints_Ir_A_Baliza);
  }
  return 1;
}
