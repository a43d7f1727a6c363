// How coordinates of a projected kind reach the projection of that type id.
// The projection list installs an implementation at start-up; until then
// no projected kind exists and conversions of such coordinates fail.
#pragma once

class vector3D;

class TEnlaceProyecciones {
 public:
  virtual ~TEnlaceProyecciones();
  // True when the list has a projection with that type id.
  virtual bool Existe_Tipo(int tipo) = 0;
  // Geographic (x longitude, y latitude, z altitude) to the plane of the
  // projection of that type id, on a datum; false when none has the id or
  // the conversion fails.
  virtual bool Grados_a_Plano(int tipo, const vector3D& geo, vector3D& plano, int datum) = 0;
  virtual bool Plano_a_Grados(int tipo, const vector3D& plano, vector3D& geo, int datum) = 0;
};

// The installed link, or null. Installing replaces the previous one (not
// owned); null removes it.
TEnlaceProyecciones* Enlace_Proyecciones();
TEnlaceProyecciones* Pon_Enlace_Proyecciones(TEnlaceProyecciones* enlace);
