"""Picture files written byte by byte, for the fixture and demo scripts.

Pixels are rows of (r, g, b) tuples, top row first.
"""
import struct
import zlib


def bmp24(filas):
    """A 24-bit bottom-up BMP file of the rows."""
    alto, ancho = len(filas), len(filas[0])
    relleno = (4 - ancho * 3 % 4) % 4
    datos = bytearray()
    for fila in reversed(filas):
        for r, g, b in fila:
            datos += bytes((b, g, r))
        datos += b"\0" * relleno
    cabecera = struct.pack("<IiiHHIIiiII", 40, ancho, alto, 1, 24, 0, len(datos), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(datos), 0, 0, 54) + cabecera + bytes(datos)


def trozo_png(tipo, datos):
    """One PNG chunk with its CRC."""
    return struct.pack(">I", len(datos)) + tipo + datos + struct.pack(">I", zlib.crc32(tipo + datos) & 0xFFFFFFFF)


def _muestras(valores, bits):
    """Samples packed into bytes, as a PNG row holds them."""
    if bits == 8:
        return bytes(valores)
    if bits == 16:
        return b"".join(struct.pack(">H", v) for v in valores)
    out = bytearray()
    por_byte = 8 // bits
    for i in range(0, len(valores), por_byte):
        b = 0
        for j, v in enumerate(valores[i:i + por_byte]):
            b |= v << (8 - bits * (j + 1))
        out.append(b)
    return bytes(out)


# Adam7 passes: (first x, first y, step x, step y).
_ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(muestras, tipo, bits, paleta=None, entrelazado=False, extra=b""):
    """A PNG file. `muestras` are rows of per-pixel sample lists (one value
    for grey or palette, 2 for grey+alpha, 3 for RGB, 4 for RGBA)."""
    alto, ancho = len(muestras), len(muestras[0])
    crudo = bytearray()

    def filas(x0, y0, dx, dy):
        for y in range(y0, alto, dy):
            fila = [v for x in range(x0, ancho, dx) for v in muestras[y][x]]
            if fila:
                crudo.append(0)
                crudo.extend(_muestras(fila, bits))

    if entrelazado:
        for paso in _ADAM7:
            filas(*paso)
    else:
        filas(0, 0, 1, 1)
    ihdr = struct.pack(">IIBBBBB", ancho, alto, bits, tipo, 0, 0, 1 if entrelazado else 0)
    out = b"\x89PNG\r\n\x1a\n" + trozo_png(b"IHDR", ihdr)
    if paleta:
        out += trozo_png(b"PLTE", b"".join(bytes(c) for c in paleta))
    out += extra
    out += trozo_png(b"IDAT", zlib.compress(bytes(crudo), 9))
    return out + trozo_png(b"IEND", b"")
