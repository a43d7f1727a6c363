#include "plugins/mp/host_mp.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

const char HostMP::kTablaPrueba[] =
    "; a small table of our own\n"
    "0x06, polyline, Major road, Roads, 0x0000FF, 0x00FF00, 3, 1, 2\n"
    "0x2A00, poi, Restaurant,, 255|0|0\n"
    "0x50, polygon, Forest, Woods, 0|128|0\n";

namespace {

void Recibe_Texto(TTextoPlugIn* objeto, const char* texto) {
  auto* t = reinterpret_cast<TextoHost*>(objeto);
  t->texto = texto ? texto : "";
  ++t->llamadas;
}

HostMP& Host_De(TFuncionesMapaVectorial* f) { return *reinterpret_cast<HostMP*>(f->datos4); }

void Anyade_Capa(TFuncionesMapaVectorial* f, const TObjetoVectorialPlugIn* c) {
  HostMP& h = Host_De(f);
  std::optional<std::string> descripcion;
  if (c->descripcion) descripcion = c->descripcion;
  h.capas.push_back({c->id_capa, c->nombre ? c->nombre : "(null)", descripcion, c->color1, c->color2, c->ancho,
                     c->extra1, c->extra2, c->nivel, c->escala_min, c->escala_max});
  h.orden.push_back("capa");
}

int32_t Empieza_Objeto(TFuncionesMapaVectorial* f, const TObjetoVectorialPlugIn* o) {
  HostMP& h = Host_De(f);
  EXPECT_EQ(o->tamanyo, static_cast<int32_t>(sizeof(TObjetoVectorialPlugIn)));
  h.objetos.push_back({o->id_capa, o->nombre ? o->nombre : "(null)", o->num_puntos, o->nivel, o->elevacion, {{}}});
  h.orden.push_back("objeto");
  return static_cast<int32_t>(h.objetos.size() - 1);
}

void Anyade_Punto(TFuncionesMapaVectorial* f, int32_t objeto, const TPuntoVectorialPlugIn* p, int32_t ultimo) {
  HostMP& h = Host_De(f);
  h.orden.push_back("punto");
  EXPECT_EQ(p->tamanyo, static_cast<int32_t>(sizeof(TPuntoVectorialPlugIn)));
  EXPECT_EQ(p->altitud, 0.0);
  ASSERT_GE(objeto, 0);
  ASSERT_LT(objeto, static_cast<int32_t>(h.objetos.size()));
  h.objetos[objeto].partes.back().push_back({p->latitud, p->longitud, ultimo});
}

void Nueva_Parte(TFuncionesMapaVectorial* f, int32_t objeto) {
  HostMP& h = Host_De(f);
  h.orden.push_back("parte");
  ASSERT_GE(objeto, 0);
  ASSERT_LT(objeto, static_cast<int32_t>(h.objetos.size()));
  h.objetos[objeto].partes.emplace_back();
}

struct MonitorHost {
  TMonitorProcessPlugIn objeto;
  HostMP* host;
};

void Inicia(TMonitorProcessPlugIn* m, int32_t total) { reinterpret_cast<MonitorHost*>(m)->host->total = total; }
void Avanza(TMonitorProcessPlugIn* m, int32_t paso) {
  HostMP* h = reinterpret_cast<MonitorHost*>(m)->host;
  h->avance += paso;
  ++h->avances;
}
void Reservada(TMonitorProcessPlugIn*) { ADD_FAILURE() << "the third progress entry is never called"; }
int32_t Cancelado(TMonitorProcessPlugIn* m) {
  HostMP* h = reinterpret_cast<MonitorHost*>(m)->host;
  return h->cancela_tras >= 0 && h->avances > h->cancela_tras;
}
const TTablaMonitorPlugIn kMonitor = {Inicia, Avanza, Reservada, Cancelado};

template <class F>
void Enlaza(void* biblioteca, const char* nombre, F& destino) {
  destino = reinterpret_cast<F>(dlsym(biblioteca, nombre));
}

}  // namespace

TextoHost::TextoHost() {
  objeto.funcion = Recibe_Texto;
  objeto.datos_host = nullptr;
}

std::string HostMP::Biblioteca() { return LURMA_MP_PLUGIN; }

HostMP::HostMP(const std::optional<std::string>& tabla) {
  // A copy of its own per host: every host gets a fresh layer table.
  std::filesystem::copy_file(Biblioteca(), carpeta.en("LurmaPlugIn_MP.so"));
  if (tabla) carpeta.escribe("layers_mp.dat", *tabla);
  biblioteca_ = dlopen(carpeta.en("LurmaPlugIn_MP.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!biblioteca_) throw std::runtime_error(dlerror());
  // Kept loaded until the process ends, as hosts keep their plug-ins.
  Enlaza(biblioteca_, "LurmaPlugIn_Version", Version);
  Enlaza(biblioteca_, "LurmaPlugIn_VersionPriv", VersionPriv);
  Enlaza(biblioteca_, "LurmaPlugIn_VersionStr", VersionStr);
  Enlaza(biblioteca_, "LurmaPlugIn_Init", Init);
  Enlaza(biblioteca_, "LurmaPlugIn_GetTipoArchivos", GetTipoArchivos);
  Enlaza(biblioteca_, "LurmaPlugIn_Open_Vector_Map", Open);
  Enlaza(biblioteca_, "LurmaPlugIn_Close_Vector_Map", Close);
  Enlaza(biblioteca_, "LurmaPlugIn_Read_Vector_Map3", Read);
  Enlaza(biblioteca_, "LurmaPlugIn_Lee_Calibracion", Lee_Calibracion);
  Enlaza(biblioteca_, "LurmaPlugIn_Add_Poliline_Vector_Map", Add_Poliline);
  Enlaza(biblioteca_, "LurmaPlugIn_Add_Layer", Add_Layer);
}

TMapaVectorialPlugIn HostMP::Handle(int32_t modo) const {
  TMapaVectorialPlugIn h{};
  h.tamanyo = sizeof h;
  h.carpeta = carpeta.ruta().c_str();
  h.modo = modo;
  h.estado20 = 7;
  h.estado32 = 7;
  return h;
}

bool HostMP::Lee_Texto(const std::string& mp, std::string& error) {
  carpeta.escribe("mapa.mp", mp);
  return Lee_Fichero(carpeta.en("mapa.mp"), error);
}

bool HostMP::Lee_Fichero(const std::string& ruta, std::string& error) {
  capas.clear();
  objetos.clear();
  orden.clear();
  total = -1;
  avance = 0;
  avances = 0;
  TMapaVectorialPlugIn mapa = Handle();
  TextoHost texto_error;
  if (!Open(ruta.c_str(), &mapa, &texto_error.objeto)) {
    error = texto_error.texto;
    return false;
  }
  TFuncionesMapaVectorial f{};
  f.version = version;
  f.datos4 = reinterpret_cast<intptr_t>(this);
  if (!sin_funciones) {
    f.anyade_capa = Anyade_Capa;
    f.empieza_objeto = Empieza_Objeto;
    f.anyade_punto = Anyade_Punto;
    f.nueva_parte = Nueva_Parte;
  }
  MonitorHost monitor{{&kMonitor}, this};
  bool bien = Read(&mapa, &f, &texto_error.objeto, &monitor.objeto) != 0;
  error = texto_error.texto;
  EXPECT_NE(Close(&mapa), 0);
  return bien;
}
