// Drawing one waypoint into a map view: scale-range and visibility tests,
// marks, symbol with its fallbacks, label and radius circle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_set>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/TBaliza.h"
#include "elements/TBibliotecaSimbolos.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/Simbolos.h"
#include "graphics/values/TFontIG.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radio_Defecto() { return Config_Global ? Config_Global->Rutas_Radio_Default_Balizas_Ruta.Valor() : 400.0; }
int32_t Posicion_Texto_Configurada() { return Config_Global ? Config_Global->Balizas_TextPos.Valor() : 0; }

// The frames being drawn on this thread (TBaliza::Lote_Iconos), and the
// folder state already looked at in the outermost one (0: none yet).
thread_local int t_lotes = 0;
thread_local uint64_t t_mirado_en_lote = 0;
// The icon folder's key (its setting and the program folder), built once a
// frame while one is drawn (t_clave_en_lote), else at every question.
thread_local std::string t_clave;
thread_local bool t_clave_en_lote = false;

const std::string& Clave_Iconos() {
  if (t_lotes > 0 && t_clave_en_lote) return t_clave;
  t_clave.clear();
  if (Config_Global)
    t_clave += Config_Global->Directorios_IconsPlay.Valor().Cadena();
  else
    t_clave += '.';
  t_clave += '\n';
  t_clave += plat::program_folder();
  t_clave_en_lote = t_lotes > 0;
  return t_clave;
}

// The fallback icon files found missing, by symbol number, in one folder:
// a waypoint without a picture asks the disk once, not on every frame. The
// answers are forgotten when the folder changes: another folder setting or
// program folder, or the same folder with another last-write time (a file
// added, removed or renamed in it: one fstat of the open folder per
// question, or per frame on the thread drawing one), or, looked at once a
// second by its name, another folder put in its place.
class Iconos_Ausentes {
 public:
  static Iconos_Ausentes& Global() {
    static Iconos_Ausentes a;
    return a;
  }
  ~Iconos_Ausentes() { Cierra(); }

  struct Sello {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    timespec fecha{};
    bool operator==(const Sello& o) const {
      return dispositivo == o.dispositivo && nodo == o.nodo && fecha.tv_sec == o.fecha.tv_sec &&
             fecha.tv_nsec == o.fecha.tv_nsec;
    }
  };
  // True when the file of that number is known to be missing from the
  // folder that `clave` (the setting and the program folder) names;
  // `visto` gets the folder's state the answer stands on.
  bool Ausente(const std::string& clave, int32_t numero, Sello& visto) {
    std::lock_guard<std::mutex> g(m_);
    if (clave != clave_ || fd_ < 0) return false;
    if (t_lotes > 0 && t_mirado_en_lote == estado_) {
      visto = sello_;
      return ausentes_.count(numero) > 0;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0) return Cierra(), false;
    const Sello ahora = De(st);
    if (!(ahora == sello_)) {
      ausentes_.clear();
      sello_ = ahora;
      ++estado_;
    }
    const uint32_t tick = plat::clock().tick_ms();
    if (tick - mirado_ >= 1000) {
      mirado_ = tick;
      struct stat por_nombre;
      if (::stat(resuelta_.c_str(), &por_nombre) != 0 || por_nombre.st_ino != st.st_ino ||
          por_nombre.st_dev != st.st_dev)
        return Cierra(), false;
    }
    if (t_lotes > 0) t_mirado_en_lote = estado_;
    visto = sello_;
    return ausentes_.count(numero) > 0;
  }
  // The file found missing in `carpeta` while the folder was as `visto`
  // says; the first answer for a folder only opens it.
  void Anota(const std::string& clave, const DString& carpeta, int32_t numero, const Sello& visto) {
    std::lock_guard<std::mutex> g(m_);
    if (clave != clave_ || fd_ < 0) {
      Cierra();
      resuelta_ = plat::resolve_path(Texto_A_UTF8(carpeta.Cadena()));
      fd_ = ::open(resuelta_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat st;
      if (fd_ < 0 || ::fstat(fd_, &st) != 0) return Cierra();
      clave_ = clave;
      sello_ = De(st);
      ++estado_;
      mirado_ = plat::clock().tick_ms();
      return;
    }
    if (sello_ == visto) ausentes_.insert(numero);
  }

 private:
  static Sello De(const struct stat& st) { return Sello{st.st_dev, st.st_ino, st.st_mtim}; }
  void Cierra() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    clave_.clear();
    ausentes_.clear();
    ++estado_;
  }

  std::mutex m_;
  std::string clave_, resuelta_;
  int fd_ = -1;
  Sello sello_;
  uint32_t mirado_ = 0;
  // Changes with every folder opened or closed and every change seen in it
  // (never 0).
  uint64_t estado_ = 1;
  std::unordered_set<int32_t> ausentes_;
};

}  // namespace

TBaliza::Lote_Iconos::Lote_Iconos() {
  if (t_lotes++ == 0) {
    t_mirado_en_lote = 0;
    t_clave_en_lote = false;
  }
}

TBaliza::Lote_Iconos::~Lote_Iconos() { --t_lotes; }

int TBaliza::Visible_En_Escala(double escala) const {
  if (Escala_Maxima <= 0) return 1;
  if (Config_Global && Config_Global->Ignora_Escalas.load()) return 1;
  if (escala <= 1e-7) return 1;
  return 100.0 / escala <= Escala_Maxima ? 1 : 0;
}

double TBaliza::Radio_Pintado() const {
  if (!(Presentacion & PRESENTA_RADIO)) return 0;
  if (Radio > 0.1f) return Radio;
  if (Ficheros) return Radio_Defecto();
  return 0;
}

void TBaliza::Pinta(IDC_LurmaGPS* vista, int con_nombre, int con_comentario, int marcas, int detalle) {
  if (!vista) return;
  const double escala = vista->Retorna_Escala();
  if (!Visible_En_Escala(escala)) return;
  const double radio = Radio_Pintado() * escala;
  TPuntoIG pixel(0, 0);
  if (!vista->Coord_a_Pixel(Posicion_Baliza, pixel)) pixel = TPuntoIG(0, 0);
  if (!vista->Esta_Visible_Circulo(pixel, radio) && vista->Multiplicador < 2.1) return;
  Pinta_Baliza(vista, pixel, static_cast<int>(radio), con_nombre, con_comentario, marcas, detalle);
}

void TBaliza::Pinta_Baliza(IDC_LurmaGPS* vista, const TPuntoIG& pixel, int radio_pixeles, int con_nombre,
                           int con_comentario, int marcas, int detalle) {
  if (!vista) return;
  const int d = vista->Multiplicador;
  if (marcas & MARCA_RESALTADA) {
    vista->Asigna_Brocha(TColorIG::Rojo());
    vista->Asigna_Lapiz(TColorIG::Rojo(), 1);
    vista->Pinta_Circulo_Relleno(pixel, 5);
  }
  if (!detalle) {
    vista->Pinta_Pixel(pixel, TColorIG::Negro());
    return;
  }
  vista->Asigna_Lapiz(Color_Texto, 1);

  bool dibujado = false;
  if (Presentacion & PRESENTA_SIMBOLO) {
    if (!Nombre_Simbolo.Es_Vacia()) dibujado = Pinta_Simbolo(vista, pixel) != 0;
    if (!dibujado) {
      // The fallback icon counts only when it brings a picture.
      TIconIG icono;
      if (Carga_Icono_Garmin(icono) && icono.Tiene_Imagen()) {
        TDibIG imagen, mascara;
        icono.Copia_A(imagen, mascara);
        const int32_t w = imagen.Retorna_Ancho(), h = IDC::Alto_Absoluto(imagen);
        vista->Pinta_Dib(TRectIG(pixel.x - 16, pixel.y - 16, pixel.x - 16 + w, pixel.y - 16 + h),
                         TRectIG(0, 0, w, h), imagen);
        dibujado = true;
      }
    }
  }
  int codigo = Posicion_Texto;
  if (!dibujado) {
    if (Presentacion & PRESENTA_SIMBOLO)
      vista->Pinta_Cruz(pixel, 3 * d);
    else
      codigo = 5;
  }

  if (con_nombre || con_comentario) {
    if (Fuente)
      vista->Asigna_Font(*Fuente);
    else if (Config_Global)
      vista->Asigna_Font(*Config_Global->Balizas_Fuente.Retorna_Font());
    else
      vista->Asigna_Font_Estandar(0);

    DString primera;
    if ((Presentacion & PRESENTA_NOMBRE) && con_nombre) primera = Nombre_Baliza;
    if ((Presentacion & PRESENTA_ALTITUD) && Posicion_Baliza.altitud > -9998) {
      if (!primera.Es_Vacia()) primera += "  ";
      Texto_Altitud(primera);
    }
    const bool comentario = !Comentario.Es_Vacia() && con_comentario && (Presentacion & PRESENTA_COMENTARIO);
    const bool enlace = !Enlace.Es_Vacia() && (Presentacion & PRESENTA_ENLACE);
    DString texto = primera;
    int lineas = 1;
    const TTamanyoIG tamanyo_primera = vista->Retorna_Tamanyo_Texto(primera.Cadena());
    int32_t ancho = tamanyo_primera.cx;
    for (const DString* extra : {comentario ? &Comentario : nullptr, enlace ? &Enlace : nullptr}) {
      if (!extra) continue;
      texto += "\r\n";
      texto += *extra;
      ++lineas;
      ancho = std::max(ancho, vista->Retorna_Tamanyo_Texto(extra->Cadena()).cx);
    }
    // A label of one line is its first line, already measured.
    const int32_t alto = lineas * (lineas == 1 ? tamanyo_primera : vista->Retorna_Tamanyo_Texto(texto.Cadena())).cy;
    TRectIG rect;
    Rect_Etiqueta(codigo, pixel, TTamanyoIG(ancho, alto), 9 * d, rect);
    vista->Asigna_Color_Texto(Color_Texto);
    if (Texto_Transparente) {
      vista->Asigna_Modo_Fondo(1);
    } else {
      vista->Asigna_Modo_Fondo(2);
      vista->Asigna_Color_Fondo(Color_Fondo);
    }
    vista->Pinta_Texto_Rect(texto.Cadena(), -1, rect, 0);
  }

  if (marcas & MARCA_SELECCIONADA) {
    vista->Asigna_Lapiz(TColorIG::Negro(), 1);
    vista->Pinta_Circulo(pixel, 10 * d);
    vista->Pinta_Circulo(pixel, 14 * d);
    vista->Asigna_Lapiz(TColorIG::Blanco(), 1);
    vista->Pinta_Circulo(pixel, 12 * d);
    vista->Pinta_Circulo(pixel, 16 * d);
  }
  const bool circulo = Config_Global ? Config_Global->Balizas_Draw_Circle.Valor() : true;
  if (radio_pixeles > 1 && circulo && (Presentacion & PRESENTA_RADIO)) Pinta_Radio(vista);
}

void TBaliza::Rect_Etiqueta(int codigo, const TPuntoIG& pixel, const TTamanyoIG& tamanyo, int margen,
                            TRectIG& rect) {
  if (codigo == 0) codigo = Posicion_Texto_Configurada();
  const int32_t w = tamanyo.cx, h = tamanyo.cy;
  int32_t dx, dy;
  switch (codigo) {
    case 1: dx = -w / 2; dy = -(h + margen); break;
    case 2: dx = -w / 2; dy = margen; break;
    case 3: dx = -(w + margen); dy = -h / 2; break;
    case 5: dx = -w / 2; dy = -h / 2; break;
    default: dx = margen; dy = -h / 2; break;
  }
  rect = TRectIG(pixel.x + dx, pixel.y + dy, pixel.x + dx + w, pixel.y + dy + h);
}

int TBaliza::Pinta_Simbolo(IDC_LurmaGPS* vista, const TPuntoIG& pixel) {
  if (!vista || Nombre_Simbolo.Es_Vacia() || !Carga_Simbolo()) return 0;
  TSimboloIG& simbolo = *Simbolo();
  const int32_t ancho = simbolo.Retorna_Ancho(), alto = simbolo.Retorna_Alto();
  int32_t w = ancho, h = alto;
  if ((w > 16 || h > 16) && Numero_Simbolo != 0) w = h = 16;
  const double escala_icono = Config_Global ? Config_Global->Balizas_Wpt_Icon_Scale.Valor() : 1.0;
  const float f = static_cast<float>(vista->Multiplicador * escala_icono);
  const int32_t W = static_cast<int32_t>(static_cast<float>(w) * f);
  const int32_t H = static_cast<int32_t>(static_cast<float>(h) * f);
  const TRectIG destino(pixel.x - W / 2, pixel.y - H / 2, pixel.x - W / 2 + W, pixel.y - H / 2 + H);
  vista->Pinta_Simbolo(destino, TRectIG(0, 0, ancho, alto), simbolo);
  return 1;
}

int TBaliza::Carga_Icono_Garmin(TIconIG& icono) const {
  const std::string& clave = Clave_Iconos();
  Iconos_Ausentes& ausentes = Iconos_Ausentes::Global();
  Iconos_Ausentes::Sello visto;
  if (ausentes.Ausente(clave, Numero_Simbolo, visto)) {
    icono.Libera();
    return 0;
  }
  const DString ajuste = Config_Global ? Config_Global->Directorios_IconsPlay.Valor() : DString(".");
  DString nombre("iconGarmin");
  nombre += Numero_Simbolo;
  nombre += ".ico";
  // A relative folder (the default ".") is one of the program folder, never
  // of the working folder.
  DString carpeta = ajuste;
  if (carpeta.Es_Vacia() || carpeta.Compara(".") == 0) {
    carpeta = Directorio_Programa();
  } else if (!Es_Absoluto(carpeta)) {
    DString relativa = carpeta;
    Une_Directorio(carpeta, Directorio_Programa(), relativa);
  }
  DString ruta;
  Une_Directorio(ruta, carpeta, nombre);
  const bool existe = Existe_Fichero(ruta);
  if (existe && icono.Lee(ruta)) return 1;
  icono.Libera();
  if (!existe) ausentes.Anota(clave, carpeta, Numero_Simbolo, visto);
  return 0;
}

int TBaliza::Segmentos_Radio(double pixeles) {
  const double n = pixeles * 0.5;
  if (!(n >= 8)) return 8;
  if (n > 2500) return 2500;
  return static_cast<int>(n);
}

void TBaliza::Pinta_Radio(IDC_LurmaGPS* vista) {
  if (!vista) return;
  double radio = Radio;
  if (radio < 1.0 && Ficheros) radio = Radio_Defecto();
  const double pixeles = radio * vista->Retorna_Escala();
  if (!(pixeles > 4)) return;
  const int ancho = Config_Global ? Config_Global->Balizas_Circle_Thinkness.Valor() : 1;
  const TColorIG color(Config_Global ? static_cast<uint32_t>(Config_Global->Balizas_Circle_Color.Valor()) : 0xFF0000u);
  vista->Asigna_Lapiz(color, ancho, 0);
  TPuntoUTM centro;
  Posicion_Baliza.A_UTM(centro, -1);
  const int n = Segmentos_Radio(pixeles);
  TPuntoIG* puntos = vista->Retorna_Buffer_Puntos(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double angulo = 2 * kPi * i / n;
    const TPuntoUTM q(centro.x + radio * std::cos(angulo), centro.y + radio * std::sin(angulo), centro.zona);
    TPuntoCoord c;
    c.Asigna_UTM(q);
    puntos[i] = TPuntoIG(0, 0);
    vista->Coord_a_Pixel(c, puntos[i]);
  }
  puntos[n] = puntos[0];
  vista->Pinta_Polilinea_Estilo(puntos, n + 1, nullptr, ancho);
}

void TBaliza::Texto_Altitud(DString& texto) const {
  const double v = TUnidades::A_Unidad_Usuario(Posicion_Baliza.altitud, 2);
  if (v > 10)
    texto += static_cast<int>(v + 0.1);
  else
    texto += v;
}
