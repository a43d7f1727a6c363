// Loopback stand-ins of the live-tracking service for the tests: a web
// server that answers each path with scripted bodies and records every
// request, and a TCP sink that checks each position frame and then
// answers, closes silently or keeps the connection open.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/loopback_server.h"

#ifdef LURMA_TLS_PRUEBAS
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#endif

// With `tls` the server speaks https with a certificate for 127.0.0.1 made
// for it (Certificado() is the file to trust); Activo() is false when this
// build or machine cannot make one.
class ServidorGuion {
 public:
  explicit ServidorGuion(bool tls = false) : servidor_([this](int fd) { Atiende(fd); }, 400) {
    if (tls) Prepara_TLS();
  }
  ~ServidorGuion() {
#ifdef LURMA_TLS_PRUEBAS
    if (ctx_) SSL_CTX_free(ctx_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
#endif
  }
  bool Activo() const { return !tls_pedido_ || tls_listo_; }
  std::string Certificado() const { return dir_ + "/cert.pem"; }

  // The bodies of the path's next replies; the last one repeats.
  void Responde(const std::string& ruta, std::vector<std::string> cuerpos) {
    std::lock_guard<std::mutex> l(m_);
    guion_[ruta] = std::move(cuerpos);
  }
  // Replies to the path wait (at most 5 s) until Suelta.
  void Retiene(const std::string& ruta) {
    std::lock_guard<std::mutex> l(m_);
    retenida_ = ruta;
  }
  void Suelta() {
    std::lock_guard<std::mutex> l(m_);
    retenida_.clear();
  }
  std::string Base() const {
    return std::string(tls_pedido_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(servidor_.port());
  }
  // Every request as it arrived (head and body).
  std::vector<std::string> Peticiones() {
    std::lock_guard<std::mutex> l(m_);
    return peticiones_;
  }
  // The request lines whose path is `ruta`.
  std::vector<std::string> Lineas(const std::string& ruta) {
    std::vector<std::string> r;
    for (const std::string& p : Peticiones()) {
      std::string linea = p.substr(0, p.find("\r\n"));
      size_t a = linea.find(' ') + 1;
      size_t b = linea.find_first_of("? ", a);
      if (linea.substr(a, b - a) == ruta) r.push_back(linea);
    }
    return r;
  }

 private:
  void Prepara_TLS() {
    tls_pedido_ = true;
#ifdef LURMA_TLS_PRUEBAS
    char plantilla[] = "/tmp/lurma_zrk_XXXXXX";
    if (!::mkdtemp(plantilla)) return;
    dir_ = plantilla;
    std::string orden = "/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir_ + "/key.pem -out " +
                        dir_ + "/cert.pem -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 " +
                        ">/dev/null 2>&1";
    if (::access("/usr/bin/openssl", X_OK) != 0 || std::system(orden.c_str()) != 0) return;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, (dir_ + "/cert.pem").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, (dir_ + "/key.pem").c_str(), SSL_FILETYPE_PEM) != 1) {
      if (ctx) SSL_CTX_free(ctx);
      return;
    }
    {
      std::lock_guard<std::mutex> l(m_);
      ctx_ = ctx;
    }
    tls_listo_ = true;
#endif
  }

  // The request over TLS, read as the plain reader does (bounded).
  std::string Lee_TLS(void* ssl) {
    std::string in;
#ifdef LURMA_TLS_PRUEBAS
    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (in.find("\r\n\r\n") == std::string::npos && in.size() < (1u << 20) &&
           std::chrono::steady_clock::now() < fin) {
      char buf[4096];
      int k = SSL_read(static_cast<SSL*>(ssl), buf, sizeof buf);
      if (k <= 0) break;
      in.append(buf, static_cast<size_t>(k));
    }
#else
    (void)ssl;
#endif
    return in;
  }

  void Atiende(int fd) {
    void* ssl = nullptr;
#ifdef LURMA_TLS_PRUEBAS
    SSL_CTX* ctx;
    {
      std::lock_guard<std::mutex> l(m_);
      ctx = ctx_;
    }
    if (tls_pedido_) {
      if (!ctx) return;
      timeval tv{3, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      SSL* s = SSL_new(ctx);
      SSL_set_fd(s, fd);
      if (SSL_accept(s) != 1) {
        SSL_free(s);
        return;
      }
      ssl = s;
    }
#endif
    std::string peticion = ssl ? Lee_TLS(ssl) : testnet::read_request(fd, 3000);
    Contesta(fd, ssl, peticion);
#ifdef LURMA_TLS_PRUEBAS
    if (ssl) {
      SSL_shutdown(static_cast<SSL*>(ssl));
      SSL_free(static_cast<SSL*>(ssl));
    }
#endif
  }

  void Envia(int fd, void* ssl, const std::string& texto) {
#ifdef LURMA_TLS_PRUEBAS
    if (ssl) {
      SSL_write(static_cast<SSL*>(ssl), texto.data(), static_cast<int>(texto.size()));
      return;
    }
#endif
    testnet::send_text(fd, texto);
  }

  void Contesta(int fd, void* ssl, const std::string& peticion) {
    if (peticion.empty()) return;
    std::string linea = peticion.substr(0, peticion.find("\r\n"));
    size_t a = linea.find(' ') + 1;
    std::string ruta = linea.substr(a, linea.find_first_of("? ", a) - a);
    std::string cuerpo;
    {
      std::lock_guard<std::mutex> l(m_);
      peticiones_.push_back(peticion);
    }
    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < fin) {
      {
        std::lock_guard<std::mutex> l(m_);
        if (retenida_ != ruta) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
      std::lock_guard<std::mutex> l(m_);
      auto& cola = guion_[ruta];
      if (!cola.empty()) {
        cuerpo = cola.front();
        if (cola.size() > 1) cola.erase(cola.begin());
      }
    }
    // A path scripted with a body starting "401 " asks for credentials
    // until a request carries them, then answers the rest of the body.
    if (cuerpo.rfind("401 ", 0) == 0) {
      if (peticion.find("\r\nAuthorization: ") == std::string::npos) {
        Envia(fd, ssl,
              "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"zrk\"\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n");
        return;
      }
      cuerpo.erase(0, 4);
    }
    Envia(fd, ssl, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(cuerpo.size()) +
                       "\r\nConnection: close\r\n\r\n" + cuerpo);
  }

  std::mutex m_;
  std::map<std::string, std::vector<std::string>> guion_;
  std::vector<std::string> peticiones_;
  std::string retenida_;
  std::atomic<bool> tls_pedido_{false};
  std::atomic<bool> tls_listo_{false};
  std::string dir_;
#ifdef LURMA_TLS_PRUEBAS
  SSL_CTX* ctx_ = nullptr;
#endif
  testnet::LoopbackServer servidor_;
};

// One frame as the sink read it.
struct TramaRecibida {
  bool valida = false;
  int tipo = 0;
  uint32_t dispositivo = 0;
  std::vector<uint32_t> tiempos;
};

class SumideroTramas {
 public:
  enum class Modo { Responde, CierraSinRespuesta, NuncaCierra };

  explicit SumideroTramas(Modo modo = Modo::Responde) : modo_(modo), servidor_([this](int fd) { Atiende(fd); }, 400) {}

  int Puerto() const { return servidor_.port(); }
  void Pon_Modo(Modo modo) {
    std::lock_guard<std::mutex> l(m_);
    modo_ = modo;
  }
  std::vector<TramaRecibida> Tramas() {
    std::lock_guard<std::mutex> l(m_);
    return tramas_;
  }

 private:
  static uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }

  void Atiende(int fd) {
    // A frame is 10 + 14 n bytes: its length field says how many follow.
    std::string in;
    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    size_t total = 3;
    while (in.size() < total && std::chrono::steady_clock::now() < fin) {
      if (!testnet::wait_readable(fd, 50)) continue;
      char buf[2048];
      ssize_t k = ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) break;
      in.append(buf, static_cast<size_t>(k));
      if (in.size() >= 3) total = 5 + ((uint8_t(in[1]) << 8) | uint8_t(in[2]));
    }
    TramaRecibida t;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data());
    if (in.size() >= 10 && in.size() == total && p[0] == 0x01 && p[total - 1] == 0x0F) {
      size_t L = total - 5;
      uint8_t x = 0;
      for (size_t i = 1; i < total - 2; ++i) x ^= p[i];
      t.valida = (L - 5) % 14 == 0 && x == p[total - 2];
      t.tipo = p[3];
      t.dispositivo = Be32(p + 4);
      for (size_t r = 8; r + 14 <= total - 2; r += 14) t.tiempos.push_back(Be32(p + r));
    }
    Modo modo;
    {
      std::lock_guard<std::mutex> l(m_);
      tramas_.push_back(t);
      modo = modo_;
    }
    if (modo == Modo::Responde) testnet::send_text(fd, "OK");
    if (modo == Modo::NuncaCierra) testnet::wait_peer_close(fd, 5000);
  }

  std::mutex m_;
  Modo modo_;
  std::vector<TramaRecibida> tramas_;
  testnet::LoopbackServer servidor_;
};
