// What the command states read of the application object: its map view,
// selection and modes, through a small read-only interface. The application
// controller implements it over its own members; TValoresAplicacionFijos
// holds plain values (tests, and callers that have no controller yet).
#pragma once
#include <cstdint>

class TElementoGPS;

class TValoresAplicacion {
 public:
  virtual ~TValoresAplicacion() = default;
  // The map view exists and can draw.
  virtual bool Vista_Preparada() const = 0;
  // The element the user selected; null when none.
  virtual TElementoGPS* Elemento_Seleccionado() const = 0;
  // The map view's mode, 0 to 6 (commands 104, 105, 110, 138, 142, 144 show
  // modes 0, 1, 3, 4, 5, 6 checked).
  virtual int32_t Modo_Vista() const = 0;
  // The operation mode, 1 to 5 (commands 706, 707, 708, 714, 715).
  virtual int32_t Modo_Operacion() const = 0;
  // The vector-layer value (commands 318 and 362 are checked when not 0).
  virtual int32_t Valor_Capas_Vectoriales() const = 0;
  // The view angle value read by command 269.
  virtual double Angulo_Vista() const = 0;
  // The recentre option (command 2512).
  virtual bool Opcion_Recentrar() const = 0;
  // Whether the route tool is offered (command 805).
  virtual bool Herramienta_Ruta() const = 0;
  // The application's on/off value shown by a command: 128, 143 and 343
  // each have one; 269 reads one beside the view angle. False for any
  // other number.
  virtual bool Interruptor(int32_t comando) const = 0;
};

// Plain values: a map view that is not ready, nothing selected, every mode
// 0 and every switch off until a caller sets them.
class TValoresAplicacionFijos : public TValoresAplicacion {
 public:
  bool Vista_Preparada() const override { return Vista; }
  TElementoGPS* Elemento_Seleccionado() const override { return Seleccion; }
  int32_t Modo_Vista() const override { return Modo_Mapa; }
  int32_t Modo_Operacion() const override { return Modo; }
  int32_t Valor_Capas_Vectoriales() const override { return Capas; }
  double Angulo_Vista() const override { return Angulo; }
  bool Opcion_Recentrar() const override { return Recentrar; }
  bool Herramienta_Ruta() const override { return Ruta; }
  bool Interruptor(int32_t comando) const override {
    switch (comando) {
      case 128: return Interruptor_128;
      case 143: return Interruptor_143;
      case 269: return Interruptor_269;
      case 343: return Interruptor_343;
      default: return false;
    }
  }

  bool Vista = false;
  TElementoGPS* Seleccion = nullptr;
  int32_t Modo_Mapa = 0;
  int32_t Modo = 0;
  int32_t Capas = 0;
  double Angulo = 0.0;
  bool Recentrar = false;
  bool Ruta = false;
  bool Interruptor_128 = false, Interruptor_143 = false, Interruptor_269 = false, Interruptor_343 = false;
};
