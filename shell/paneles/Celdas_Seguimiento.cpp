/*
 * Turns a receiver's fix or the position sender's status into a coloured box with a short text.
 * Once the two callbacks are installed, drawing enters through them: a fix is first reduced to a
 * TEstadoCanal, which alone then decides colour and text, while the sender's cell gets its text
 * from the caller and its colour from the sender's error text. Both paths end in Pinta_Celda,
 * which leaves its brush, pen, font and colours set on the IDC.
 */
#include "shell/paneles/Celdas_Seguimiento.h"

#include "app/movil/TControlFlota.h"
#include "gps/TDatosGPSActual.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "graphics/IDC.h"
#include "graphics/IDC_LurmaGPS.h"
#include "platform/windows/draw.h"
#include "shell/paneles/TFrameCenterThermals.h"

namespace {

// Colours are 0x00BBGGRR, with red in the low byte.
constexpr uint32_t kRojo = 0x0000FF, kBlanco = 0xFFFFFF, kVerde = 0x00FF00, kAmarillo = 0x00FFFF, kCian = 0xFFFF00;
constexpr int kLargoTexto = 4;

TRectIG Fila(const TRectIG& caja, int fila) {
  const int h = (caja.bottom - caja.top) / 3;
  const int top = caja.top + fila * h;
  return TRectIG(caja.left, top, caja.right, top + h);
}

void Pinta_Celda(IDC& idc, const TRectIG& r, TColorIG color, const DString& texto) {
  idc.Asigna_Brocha(color);
  idc.Asigna_Lapiz(color, 1);
  idc.Pinta_Rectangulo(r);
  idc.Asigna_Color_Fondo(color);
  idc.Crea_Font("Arial", 11);
  idc.Asigna_Color_Texto(0);
  TRectIG caja(r.left + 1, r.top, r.right, r.bottom - 1);
  idc.Pinta_Texto_Rect(texto.Cadena(), caja, plat::kDtBottom);
}

void Pinta_Estado_GPS(IDC_LurmaGPS* vista, const TRectIG& rect, const TDatosGPSActual& fix, int estilo) {
  if (vista) Pinta_Celda_Canal(*vista, rect, Estado_Canal_De(fix), estilo == 0 ? 0 : 1);
}

void Pinta_Texto_Estado(IDC_LurmaGPS* vista, const TRectIG& rect, const DString& texto) {
  if (!vista) return;
  TEnviadorSeguimiento* enviador = Enviador_Seguimiento(false);
  // Without a sender the error is an empty text, so the cell is cyan.
  Pinta_Celda_Estado(*vista, rect, texto, enviador ? enviador->Texto_Error() : DString());
}

}  // namespace

DString Texto_Celda_Canal(const TEstadoCanal& canal) {
  DString texto(canal.V ? "V" : "");
  if (canal.D) {
    DString nombre = canal.Nombre;
    nombre.Minusculas(true);
    texto += "D";
    texto += nombre;
  } else {
    texto += canal.Nombre;
  }
  // The cut comes before the count is added, so the number is never truncated: V with the name
  // "Movil" and 7 satellites gives "VMov7" in state 1.
  if (texto.Longitud() > kLargoTexto) texto = texto.Subcadena(0, kLargoTexto);
  if (canal.Estado != 0 && canal.Estado != 2 && canal.Cuenta >= 0) texto += canal.Cuenta;
  return texto;
}

void Pinta_Celda_Canal(IDC& idc, const TRectIG& caja, const TEstadoCanal& canal, int fila) {
  // The state is tested before Ok: states 0 and 2 keep red and white even with a valid position.
  const TColorIG color = canal.Estado == 0 ? kRojo : canal.Estado == 2 ? kBlanco : canal.Ok ? kVerde : kAmarillo;
  Pinta_Celda(idc, Fila(caja, fila), color, Texto_Celda_Canal(canal));
}

void Pinta_Celda_Estado(IDC& idc, const TRectIG& caja, const DString& texto, const DString& error) {
  Pinta_Celda(idc, Fila(caja, 2), error.Es_Vacia() ? kCian : kRojo, texto);
}

TEstadoCanal Estado_Canal_De(const TDatosGPSActual& fix) {
  TEstadoCanal c;
  c.Nombre = fix.Nombre.Es_Vacia() ? fix.Codigo_Protocolo : fix.Nombre;
  c.V = fix.Validos[kValidoVario] != 0;
  c.D = fix.Diferencial != 0;
  c.Estado = fix.Estado_Enlace;
  c.Ok = fix.Posicion_Valida != 0;
  c.Cuenta = fix.Satelites;
  return c;
}

void Instala_Celdas_Seguimiento() {
  TPintorEstado pintor;
  pintor.Pinta_Estado_GPS = Pinta_Estado_GPS;
  pintor.Pinta_Texto_Estado = Pinta_Texto_Estado;
  Pon_Pintor_Estado(pintor);
  Instala_Pintor_Movil_Circulo();
}
