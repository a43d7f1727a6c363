// The system's text type: an owned, growable 8-bit text in a code page.
//
// A DString is a single pointer to its first character, or null. A null
// pointer is a valid empty text: reads see the shared empty text, and every
// operation that writes first allocates a buffer. A buffer carries four
// 32-bit words right before the characters: code page, decimals (used when
// reals are appended), capacity (character positions; two more bytes follow
// them) and a length limit (-1 = none).
#pragma once
#include <cstdint>
#include <cstdio>

template <class T>
class VectorI;

class DString {
 public:
  // ---- construction, assignment and storage
  DString() = default;
  DString(const char* texto);  // null leaves the text without buffer
  DString(const DString& otro);
  DString(DString&& otro) noexcept;
  DString(const char16_t* texto);  // UTF-16, converted to the ANSI code page
  ~DString();

  // Copy construction in which any empty source leaves this text without buffer.
  void Construye_Copia(const DString& otro);

  DString& operator=(const char* texto);
  DString& operator=(const DString& otro);
  DString& operator=(DString&& otro) noexcept;
  DString& operator=(const char16_t* texto);
  DString& Asigna(const char* texto) { return *this = texto; }
  DString& Asigna(const DString& otro) { return *this = otro; }

  // Assigns the first n characters of a C string.
  DString& Copia_N(const char* texto, int n);
  // Copies n raw bytes to an offset of the buffer (growing first); nothing for n <= 0.
  void Copia_Bloque(int desplazamiento, const void* bytes, int n);
  // Room for n characters (the terminator not counted); never shrinks.
  void Reserva(int n);
  // Reserva(n) and n stored in the limit word.
  void Reserva_Limite(int n);
  // First character set to NUL when there is a buffer; never allocates.
  void Vacia();
  // Empties the text, allocating a buffer when there is none.
  void Limpia();
  // Assigns this text to the other and empties this one.
  void Pasa_A(DString& otro);
  // The text becomes n copies of c.
  DString& Rellena(char c, int n);
  bool Es_Vacia() const { return p_ == nullptr || p_[0] == 0; }
  // The text, or the shared empty text when there is no buffer.
  const char* Cadena() const { return p_ ? p_ : Cadena_Vacia(); }
  static const char* Cadena_Vacia();

  int Longitud() const;
  int length() const { return Longitud(); }
  // Header words (a text without buffer reads code page 0, 1 decimal,
  // capacity 0, limit -1).
  int Capacidad() const;
  int Limite() const;
  int Decimales() const;
  // True when the text owns a buffer.
  bool Tiene_Buffer() const { return p_ != nullptr; }

  // ---- character access
  // Writable character i; the buffer first grows to hold i + 2 characters,
  // so writing at or past the end is allowed (the caller terminates).
  // A negative index is a fatal error.
  char& operator[](int i);
  char operator[](int i) const;
  // Character i, or 0 when i is outside the text.
  char Caracter(int i) const;
  // Writable last character; for an empty text a spare position that reads 0.
  char& Ultimo();

  // ---- comparison (byte-wise and case-sensitive unless named otherwise)
  int Compara(const char* texto) const;
  int Compara(const DString& otro) const { return Compara(otro.Cadena()); }
  int Compara_N(const char* texto, int n) const;
  bool operator<(const char* texto) const { return Compara(texto) < 0; }
  bool operator<(const DString& otro) const { return Compara(otro) < 0; }
  bool operator>(const char* texto) const { return Compara(texto) > 0; }
  bool operator>(const DString& otro) const { return Compara(otro) > 0; }
  int Compara_Sin_Mayusculas(const char* texto) const;
  int Compara_Sin_Mayusculas(const DString& otro) const { return Compara_Sin_Mayusculas(otro.Cadena()); }
  int Compara_Sin_Mayusculas(const char16_t* texto) const;

  // ---- search (indexes, -1 when absent)
  int Busca_Caracter(char c) const;
  int Busca_Caracter_Desde(int inicio, char c) const;
  int Busca_Alguno(int inicio, const char* conjunto) const;
  int Busca_Ultimo(char c) const;
  int Busca_Texto(const char* texto) const;
  // First occurrence of a byte within the first n bytes of the buffer.
  int Busca_En_Bloque(char c, int n) const;
  // Search from `inicio`; `texto` is given already folded / upper-cased when
  // the options ask for it.
  int Busca_Palabra(const char* texto, int inicio = 0, bool palabra_entera = false,
                    bool sin_mayusculas = false, bool sin_acentos = false) const;
  // Index of the last "(" and of the first ")" after it.
  bool Busca_Parentesis(int& abre, int& cierra) const;
  int Cuenta_Caracter(char c) const;
  // Index of the first character after the first run of separators outside
  // double quotes; -1 when there is none or nothing follows the run.
  int Busca_Separador(const char* separadores) const;

  // ---- modification
  DString& Mayusculas(bool acentos = false);
  DString& Minusculas(bool primera_tambien = true);
  DString& Primera_Mayuscula();
  DString& Quita_Espacios();
  DString& Quita_Blancos();
  DString& Quita_Blancos_Inicio();
  DString& Quita_Saltos();
  bool Quita_Caracter(char c);
  DString& Quita_Caracter_Todos(char c);
  DString& Quita_Caracteres(const char* conjunto);
  DString& Quita_Ampersand();
  bool Quita_Comillas(char comilla = '"');
  bool Quita_Angulos();
  bool Quita_Corchetes();
  bool Entre_Corchetes() const;
  bool Quita_Parentesis();
  DString& Quita_Acentos();
  bool Normaliza_Busqueda();
  int Reemplaza_Caracter(char viejo, char nuevo);
  int Reemplaza(const char* viejo, const char* nuevo, bool palabras_enteras = false);
  DString& Inserta(int posicion, const char* texto);
  DString& Borra(int posicion, int n);
  DString& Desde(int posicion);

  // ---- parts and splitting
  DString Subcadena(int primero, int fin) const;
  DString Subcadena_Incl(int primero, int ultimo) const;
  void Copia_Parte(DString& destino, int posicion, int n) const;
  bool Separa_Clave_Valor(DString& clave, DString& valor) const;
  // Splits at any character of `separadores`; `maximo` < 0 means no limit
  // (otherwise at least 1). Returns the number of parts.
  int Separa(const char* separadores, VectorI<DString>& partes, int maximo = -1,
             bool con_vacias = false) const;
  int Separa_Y_Limpia(const char* separadores, VectorI<DString>& partes) const;
  // Takes the text up to the first space as a word and keeps the rest.
  DString& Saca_Palabra(DString& palabra);
  DString& operator>>(int& valor);
  DString& operator>>(short& valor);
  DString& operator>>(bool& valor);
  DString& operator>>(float& valor);
  DString& operator>>(double& valor);
  bool Extrae_Body();

  // ---- numbers and formatting
  int A_Entero() const;
  int Hex_a_Entero() const;
  double A_Real(bool coma = false) const;
  bool Es_Numero() const;
  DString& Asigna_Entero(int valor);
  // Integers are appended in signed decimal.
  DString& operator+=(int valor);
  DString& operator+=(long valor);
  DString& operator+=(long long valor);
  DString& operator+=(unsigned valor);
  DString& operator+=(unsigned long valor);
  DString& operator+=(unsigned long long valor);
  DString& operator+=(short valor);
  DString& operator+=(unsigned short valor);
  DString& operator+=(bool valor);
  // Reals are appended with the text's decimals, truncated.
  DString& operator+=(double valor);
  DString& operator+=(float valor);
  void Pon_Decimales(int decimales);
  // The value with `digitos` characters of digits in all.
  DString& Formatea_Real(double valor, int digitos);
  // printf-style assignment (bounded); returns the formatted length.
  int Formatea(const char* formato, ...) __attribute__((format(printf, 2, 3)));
  // The first n bytes become their 2n upper-case hexadecimal digits.
  DString& A_Hexadecimal(int n);
  void Hexadecimal_De(DString& destino, int n = -1) const;
  bool Desde_Hexadecimal(int& longitud);
  DString& Codifica_URL();

  // ---- appending and joining
  DString& operator+=(const char* texto);
  DString& operator+=(const DString& otro);
  DString& operator+=(char c);
  DString& operator+=(const char16_t* texto);
  DString operator+(const DString& otro) const;
  DString operator+(const char* texto) const;
  DString operator+(char c) const;

  // ---- code pages and UTF-16
  void Pon_Pagina_Codigos(int pagina);
  int Pagina_Codigos() const;
  // Converts the text to `pagina` through UTF-16 and records it.
  void Cambia_Pagina_Codigos(int pagina);
  // Assigns UTF-16 text converted to this text's code page (0 = ANSI);
  // `longitud` (-1 = to the terminator) only sizes the buffer.
  DString& Asigna_Wide(const char16_t* texto, int longitud = -1);

  // ---- streams: a 16-bit length, the characters and a line feed
  bool Escribe_En(FILE* f) const;
  bool Lee_De(FILE* f, int maximo);

  // ---- buffer pool (per thread)
  // Makes this text empty with the most recently pooled buffer, or without buffer.
  void Inicia_De_Reserva();
  // Hands this text's buffer to the pool (freed when the pool is full);
  // the text is left without buffer.
  void Libera_A_Reserva();

 private:
  struct Cabecera {
    int32_t pagina;
    int32_t decimales;
    int32_t capacidad;
    int32_t limite;
  };
  Cabecera* Cab() const { return reinterpret_cast<Cabecera*>(p_) - 1; }
  void Anyade(const char* texto, int n);

  char* p_ = nullptr;

  friend struct TReservaCadenas;
};

// Case-insensitive comparison of two C strings.
int Compara_Sin_Mayusculas(const char* a, const char* b);
// Reads a decimal number: optional "-", integer part, "." (or "," when
// allowed) and decimals; no exponent.
double Texto_a_Real(const char* texto, bool coma = false);
// The decimal integer at the start of a text as the C library reads it
// (leading blanks, a sign, digits; anything after them ignored), clamped to
// the 32-bit range.
int32_t Entero_Decimal(const char* texto);
bool Es_Digito(char c);
// The search fold of one character (accents off, "-_'" to space).
char Pliega_Caracter(char c);
// The search fold of a Unicode character: the Latin-1 letters (and S and Z
// with caron) to their plain letter; others are kept.
uint32_t Pliega_Codigo(uint32_t c);
// One Latin-1 character to plain ASCII ("-" for what has no plain form).
char Quita_Acento(char c);

// The program's current code page, set by the language loader.
extern int32_t Pagina_Codigos_Actual;

// The pool of reusable text buffers; one per thread.
struct TReservaCadenas {
  static constexpr int kMaximo = 256;
  int32_t n = 0;
  char* buffers[kMaximo] = {};
  ~TReservaCadenas();
};
extern thread_local TReservaCadenas Reserva_Cadenas;

// n texts each reserved to a length, with a parallel array of plain
// character pointers for calls that take arrays of strings.
class TTablaCadenas {
 public:
  TTablaCadenas(int n, int longitud);
  ~TTablaCadenas();
  TTablaCadenas(const TTablaCadenas&) = delete;
  TTablaCadenas& operator=(const TTablaCadenas&) = delete;

  int Numero() const { return n_; }
  DString& operator[](int i) { return textos_[i]; }
  // The pointer array, refreshed from the texts.
  char** Punteros();

 private:
  int n_;
  DString* textos_;
  char** punteros_;
};
