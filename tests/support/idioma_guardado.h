// The application's language tables saved on construction and put back on
// destruction: every global section's lines (texts and keys), the sections
// the table has registered, the chosen language and variant, the languages
// section's code and code page, and the current code page. A test that loads
// or changes texts holds one, so that the tests after it see the tables as
// they were.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/idioma/TIdiomaDefGPS.h"

// The global sections, in registration order after "Idiomas".
inline std::array<TIdiomaSeccion*, 23> Secciones_Idioma_Globales() {
  return {&Idioma_Windows,  &Idioma_Printer,    &Idioma_Macros,      &Idioma_GPS,      &Idioma_Zevar,
          &Idioma_Opciones, &Idioma_Menu,       &Idioma_Vuelos,      &Idioma_Rutas,    &Idioma_Mapas,
          &Idioma_Balizas,  &Idioma_Comm,       &Idioma_Relieves,    &Idioma_Race,     &Idioma_OLC,
          &Idioma_TrackServer, &Idioma_Movingmap, &Idioma_Graficas, &Idioma_PocketLurmaComm,
          &Idioma_Capas,    &Idioma_3D,         &Idioma_Fotos,       &Idioma_Video};
}

class IdiomaGuardado {
 public:
  IdiomaGuardado() {
    TBloqueo bloqueo(Cerrojo_Idioma());
    TIdiomaDefGPS& def = IdiomaDefGPS_Global;
    Guarda(def.Idiomas());
    for (TIdiomaSeccion* s : Secciones_Idioma_Globales()) Guarda(*s);
    registradas_ = def.Numero_Secciones();
    linea_20_ = Idioma_GPS.Linea_20 != nullptr;
    idioma_ = def.Idioma();
    variante_ = def.Variante();
    codigo_ = def.Idiomas().Codigo.Cadena();
    pagina_ = def.Idiomas().Pagina_Codigos;
    pagina_actual_ = Pagina_Codigos_Actual;
  }
  ~IdiomaGuardado() {
    TBloqueo bloqueo(Cerrojo_Idioma());
    TIdiomaDefGPS& def = IdiomaDefGPS_Global;
    size_t k = 0;
    Restaura(def.Idiomas(), secciones_[k++]);
    for (TIdiomaSeccion* s : Secciones_Idioma_Globales()) Restaura(*s, secciones_[k++]);
    Idioma_GPS.Linea_20 = linea_20_ ? Idioma_GPS.Lineas.Puntero(20) : nullptr;
    if (def.Numero_Secciones() != registradas_) {
      def.Quita_Secciones();
      if (registradas_ > 0) {
        def.Anyade_Seccion(&def.Idiomas());
        for (TIdiomaSeccion* s : Secciones_Idioma_Globales()) def.Anyade_Seccion(s);
      }
    }
    DString error;
    def.TIdiomaDef::Inicializa(idioma_, error, variante_);
    def.Idiomas().Codigo = codigo_.c_str();
    def.Idiomas().Pagina_Codigos = pagina_;
    Pagina_Codigos_Actual = pagina_actual_;
  }
  IdiomaGuardado(const IdiomaGuardado&) = delete;
  IdiomaGuardado& operator=(const IdiomaGuardado&) = delete;

 private:
  struct Linea {
    bool existe = false;
    std::string texto, clave;
  };
  void Guarda(const TIdiomaSeccion& s) {
    std::vector<Linea>& lineas = secciones_.emplace_back();
    for (int i = 0; i < s.Lineas.Numero(); ++i) {
      const TIdiomaLinea* l = s.Lineas.Puntero(i);
      lineas.push_back(l ? Linea{true, l->Texto.Cadena(), l->Clave.Cadena()} : Linea{});
    }
  }
  // The lines that exist keep their objects (a section may point to them); a
  // slot that was empty and is filled now keeps its line, with empty texts.
  static void Restaura(TIdiomaSeccion& s, const std::vector<Linea>& lineas) {
    const int n = static_cast<int>(lineas.size());
    while (s.Lineas.Numero() > n) s.Lineas.Borra_Elem(s.Lineas.Numero() - 1);
    for (int i = 0; i < n; ++i) {
      if (!s.Lineas.Puntero(i)) {
        if (!lineas[i].existe) continue;
        s.Lineas.Anyade(new TIdiomaLinea(), i);
      }
      s.Lineas[i].Texto = lineas[i].texto.c_str();
      s.Lineas[i].Clave = lineas[i].clave.c_str();
    }
  }

  std::vector<std::vector<Linea>> secciones_;
  int registradas_ = 0;
  bool linea_20_ = false;
  int idioma_ = 0;
  int variante_ = 0;
  std::string codigo_;
  int32_t pagina_ = 0;
  int32_t pagina_actual_ = 0;
};
