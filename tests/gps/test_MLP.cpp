// The position messages of the live-tracking service: the binary frame
// against bytes made once by a Python struct encoder, the size limit, the
// checksum's span, the text form and the truncation of degrees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gps/tracking/TMLP.h"

namespace {

// Pins down the bytes and the text built from TMLP_data records, so that a change of layout, scale
// or limit shows as a failed comparison. Registro makes the sample records: degrees go through
// Grados_a_MLP, which the last test checks on its own, altitude is narrowed to 16 bits and time is
// stored as given. The tests hand these records to the frame or text builders and compare the
// output with fixed strings or with a checksum worked out here.
TMLP_data Registro(double lat, double lon, int alt, uint32_t tiempo) {
  TMLP_data r;
  r.Latitud = Grados_a_MLP(lat);
  r.Longitud = Grados_a_MLP(lon);
  r.Altitud = static_cast<int16_t>(alt);
  r.Tiempo = tiempo;
  return r;
}

// Gives two digits per byte, high half first, so n bytes become 2n characters; the caller must
// know that n bytes can be read.
std::string Hex(const DString& b, int n) {
  static const char* d = "0123456789abcdef";
  // Raw bytes: the frame holds zeros, which end the text.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(b.Cadena());
  std::string s;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

TEST(MLP, OneRecordFrameMatchesTheReferenceEncoder) {
  // 2007-01-05 13:04:09 UTC is 221317449 s after 2000-01-01.
  const TMLP_data r = Registro(45.5, -2.25, 120, 221317449);
  EXPECT_EQ(r.Latitud, 4550000);
  EXPECT_EQ(r.Longitud, -225000);
  DString buffer, error;
  int n = 0;
  ASSERT_TRUE(Construye_Trama_MLP(&r, 1, 12345, buffer, n, kMensajeMLP_Posicion, error));
  ASSERT_EQ(n, 24);
  // After the start byte come the length 0x0013 = 19 (5 + 14 for one record), type 02 and device
  // 0x3039 = 12345, then time, latitude, longitude and altitude, high byte first; ce is the
  // checksum.
  EXPECT_EQ(Hex(buffer, n), "01001302000030390d31094900456d70fffc91180078ce0f");
  // The buffer is twice the frame, the second half zero.
  ASSERT_GE(buffer.Capacidad(), 2 * n);
  // 2n bytes give 4n digits, and skipping the first 2n digits skips the frame itself.
  EXPECT_EQ(Hex(buffer, 2 * n).substr(2 * n), std::string(2 * n, '0'));
}

TEST(MLP, TheChecksumCoversTheLengthButNotTheStartByteOrItself) {
  std::vector<TMLP_data> v = {Registro(1, 2, 3, 4), Registro(-5, -6, -7, 8)};
  uint8_t trama[64];
  const int n = Escribe_Trama_MLP(v.data(), 2, 7, trama, kMensajeMLP_Posicion);
  ASSERT_EQ(n, 38);
  uint8_t x = 0;
  for (int i = 1; i < n - 2; ++i) x ^= trama[i];
  EXPECT_EQ(trama[n - 2], x);
  EXPECT_EQ(trama[0], 0x01);
  EXPECT_EQ(trama[n - 1], 0x0F);
  // Changing the start byte changes nothing else.
  trama[0] = 0x55;
  x = 0;
  for (int i = 1; i < n - 2; ++i) x ^= trama[i];
  EXPECT_EQ(trama[n - 2], x);
}

TEST(MLP, SizeLimit) {
  std::vector<TMLP_data> v(73, Registro(10, 20, 30, 40));
  struct Caso {
    int n;
    bool bien;
    int longitud;
  } casos[] = {{0, true, 10}, {72, true, 1018}, {73, false, 0}};
  // Each record adds 14 bytes to a fixed 10: 72 records make 1018, while 73 would make 1032 and
  // are refused. Starting n at -1 proves that the 0 expected on refusal was written by the call.
  for (const Caso& c : casos) {
    DString buffer, error;
    int n = -1;
    EXPECT_EQ(Construye_Trama_MLP(v.data(), c.n, 1, buffer, n, kMensajeMLP_Posicion, error), c.bien) << c.n;
    EXPECT_EQ(n, c.longitud) << c.n;
    if (!c.bien) {
      EXPECT_STREQ(error.Cadena(), "Maximum paquet size overflow.");
    }
  }
  DString buffer, error;
  int n = 0;
  EXPECT_FALSE(Construye_Trama_MLP(v.data(), 1, 1, buffer, n, 3, error));
  // With a null destination the count has to be rejected before anything is written.
  EXPECT_LT(Escribe_Trama_MLP(v.data(), 73, 1, nullptr, kMensajeMLP_Posicion), 0);
}

TEST(MLP, TextForm) {
  struct Caso {
    std::vector<TMLP_data> registros;
    const char* texto;
  } casos[] = {
      {{Registro(45.5, -2.25, 120, 221317449)}, "dtp=00000123450221317449N4550000W00225000+0120"},
      {{Registro(-0.5, 3, -12, 1), Registro(1, -1, 0, 2)},
       "dtp=00000123450000000001S0050000E00300000-012|00000123450000000002N0100000W00100000+0000|"},
  };
  // Device and time take ten digits each, and hemisphere letters replace the signs of the
  // coordinates. A negative altitude spends one of its four places on the sign, so -12 gives -012
  // but 120 gives +0120. One record has no bar; with two, a bar follows each.
  for (const Caso& c : casos) {
    DString t;
    ASSERT_TRUE(Texto_Puntos_MLP(c.registros.data(), static_cast<int>(c.registros.size()), 12345, t,
                                 kMensajeMLP_Posicion));
    EXPECT_STREQ(t.Cadena(), c.texto);
  }
  DString t;
  EXPECT_FALSE(Texto_Puntos_MLP(nullptr, 0, 1, t, 1));
}

TEST(MLP, DegreesAreTruncatedTowardZero) {
  struct Caso {
    double grados;
    int32_t valor;
  } casos[] = {{0.000019, 1}, {-0.000019, -1}, {45.5, 4550000}, {-180, -18000000}, {1e10, INT32_MAX}};
  // The unit is 1/100000 degree: 0.000019 gives 1.9, cut to 1, and its negative gives -1 rather
  // than -2. 1e10 degrees would overflow 32 bits and stops at the largest value.
  for (const Caso& c : casos) EXPECT_EQ(Grados_a_MLP(c.grados), c.valor) << c.grados;
  uint8_t b[] = {1, 2, 3, 4, 5};
  Invierte_Bytes(b, 5);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 5), (std::vector<uint8_t>{5, 4, 3, 2, 1}));
}

}  // namespace
