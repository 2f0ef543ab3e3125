"""Writing mono PCM wave files."""

import struct


def mono(rate, bits, samples):
    """samples: floats in -1..1. 8-bit data is unsigned around 128, 16-bit signed little-endian."""
    if bits == 8:
        data = bytes(max(0, min(255, 128 + round(s * 127))) for s in samples)
    else:
        data = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body
