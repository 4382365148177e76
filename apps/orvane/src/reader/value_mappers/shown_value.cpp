#include "shown_value.h"

namespace {

constexpr char32_t lineBreakMark = 0x21B5; // ↵
constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

// Letters of a right-to-left script, the numbers that take their side, and every explicit
// direction control: each can move the text around it.
bool turnsDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString shownValue(const QString &value)
{
    const QList<uint> codes = value.toUcs4();
    bool breaks = false;
    bool turns = false;
    for (const char32_t c : codes) {
        breaks = breaks || isLineBreak(c);
        turns = turns || turnsDirection(c);
    }
    if (!breaks && !turns)
        return value;

    QString shown;
    shown.reserve(value.size() + 8);
    if (turns)
        shown += QChar(firstStrongIsolate);
    // Isolates the value opens are closed before the one around it; a close it did not open
    // would end the one around it early, and is left out.
    int openIsolates = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < codes.size() && codes[i + 1] == u'\n')
                ++i;
            shown += QString::fromUcs4(&lineBreakMark, 1);
            continue;
        }
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirLRI || direction == QChar::DirRLI
            || direction == QChar::DirFSI) {
            ++openIsolates;
        } else if (direction == QChar::DirPDI) {
            if (openIsolates == 0)
                continue;
            --openIsolates;
        }
        shown += QString::fromUcs4(&c, 1);
    }
    if (turns) {
        shown += QString(openIsolates, QChar(popDirectionalIsolate));
        shown += QChar(popDirectionalIsolate);
    }
    return shown;
}
