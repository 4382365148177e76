#pragma once

#include <QtGlobal>

/// Writes `value` in decimal at `to` with at least `width` digits (zeros in front, a minus sign
/// before them) and returns the characters written, at most 20: for texts made by the
/// thousand (ids, stamps), written into one buffer and made into one string.
inline int writeDecimal(char16_t *to, qint64 value, int width = 1)
{
    int length = 0;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    if (value < 0)
        to[length++] = u'-';
    char16_t reversed[20];
    int digits = 0;
    do {
        reversed[digits++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    for (int zeros = width - digits; zeros > 0; --zeros)
        to[length++] = u'0';
    while (digits > 0)
        to[length++] = reversed[--digits];
    return length;
}
