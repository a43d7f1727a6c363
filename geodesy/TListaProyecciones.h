// The list of every projection the system knows: one instance of each
// built-in class (Lat/Long in degrees of id 17 and the earth-centred ones
// excepted, which only the factory makes), then the user Transverse Mercator
// projections of the files "projections\LurmaTMProy_*.dat" of the program
// folder. It is filled once at start-up, after the datum table, and read
// only afterwards; filling it also connects it to the coordinate
// conversions of projected kinds.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "geodesy/Enlace_Proyecciones.h"
#include "geodesy/TProyeccionVirtual.h"

class TListaProyecciones : public TEnlaceProyecciones {
 public:
  // The first type id given to the user projections.
  static constexpr int32_t kPrimerTipoFichero = 100;

  TListaProyecciones();
  ~TListaProyecciones() override;
  TListaProyecciones(const TListaProyecciones&) = delete;
  TListaProyecciones& operator=(const TListaProyecciones&) = delete;

  // Fills the list: the built-in projections, then the user files of the
  // program folder, taken in name order so that their type ids (100, 101,
  // ...) stay the same from one start to the next; a rejected file is
  // logged and uses no id. Installs the list as the projections' link.
  void Carga();
  // Removes every projection (the link is removed when it is this list).
  void Vacia();

  int Num_Elementos() const { return proyecciones_.Numero(); }
  // The first entry with that type id; null when none.
  TProyeccionVirtual* Busca_Tipo(int tipo) const;
  int Indice_Tipo(int tipo) const;
  // By short name or long name (case ignored), then by a part of the other
  // names (case and accents ignored); null when none matches.
  TProyeccionVirtual* Busca_Nombre(const DString& nombre) const;
  // The projection of the setting Coordenadas/Sistema.
  TProyeccionVirtual* Proyeccion_Sistema() const;

  // Entry i (from 0); an index outside the list is a container error.
  DString Nombre_Elem(int i) const;
  int Tipo_Elem(int i) const;
  bool Seleccionable_Elem(int i) const;
  bool Modo_Elem(int i, int modo) const;
  TProyeccionVirtual& Elem(int i) const { return proyecciones_[i]; }

  // ---- the link of the coordinate conversions
  bool Existe_Tipo(int tipo) override;
  bool Grados_a_Plano(int tipo, const vector3D& geo, vector3D& plano, int datum) override;
  bool Plano_a_Grados(int tipo, const vector3D& plano, vector3D& geo, int datum) override;

 private:
  void Carga_Ficheros();

  VectorP<TProyeccionVirtual> proyecciones_{20, 20, true};
};

// The program's projection list.
extern TListaProyecciones Lista_Proyecciones;

// The coordinate system setting (Coordenadas/Sistema): read from the
// configuration object when one exists, else from a value of this module
// that tests and tools may set.
int32_t Sistema_Configurado();
void Pon_Sistema_Configurado(int32_t tipo);
