/*
 * Walks the trimmed text once to cut it into words, then joins them with their case adjusted. The
 * endWord lambda closes a word at a separator, a case boundary or the end, and skips empty ones,
 * so an empty key gives an empty result.
 */
#include "settings/camel_case.h"

#include <QStringList>

namespace {

bool isUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Only ASCII letters count: the keys are ASCII, and any other character parts two words.
bool isWordCharacter(QChar c)
{
    return isUpper(c) || isLower(c) || isDigit(c) || c == u'\'';
}

} // namespace

QString camelCase(const QString &text)
{
    const QString key = text.trimmed();
    QStringList words;
    QString word;
    const auto endWord = [&words, &word] {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };

    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (!isWordCharacter(c)) {
            endWord();
            continue;
        }
        if (!word.isEmpty() && isUpper(c)) {
            // A non-empty word means a character came before, so i - 1 is in range.
            const QChar previous = key.at(i - 1);
            const bool startsLowerRun = i + 1 < key.size() && isLower(key.at(i + 1));
            // In "HTMLParser" the P follows a capital and precedes "a", so "HTML" ends here and
            // the result is "htmlParser".
            if (isLower(previous) || isDigit(previous) || (isUpper(previous) && startsLowerRun))
                endWord();
        }
        word.append(c);
    }
    endWord();

    QString result;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString lower = words.at(i).toLower();
        if (i == 0)
            result += lower;
        else
            result += lower.left(1).toUpper() + lower.mid(1);
    }
    return result;
}
