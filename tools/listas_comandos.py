"""Command-list files (.lgd/.lgp), as the program reads them: version 6, the
program stamp 0, then the items, each with its command, parameter (the key
code in key lists), parameter text, sub-list flag, caption, sub-list,
selection flag, extra number and extra text."""
import struct


def cadena(texto):
    datos = texto.encode("cp1252")
    return struct.pack("<H", len(datos)) + datos + b"\0"


def item(comando, titulo="", sublista=None, parametro=0):
    out = struct.pack("<ii", comando, parametro) + cadena("") + bytes([1 if sublista is not None else 0])
    out += cadena(titulo)
    if sublista is not None:
        out += lista(sublista)
    return out + b"\0" + struct.pack("<i", 0) + cadena("")


def lista(items):
    return struct.pack("<i", len(items)) + b"".join(items)


def fichero(items):
    return struct.pack("<ii", 6, 0) + lista(items)
