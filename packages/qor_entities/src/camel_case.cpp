/*
 * Splits a name at separators and capitals and joins the words in camel case, so "ORDER_CREATED"
 * and "order created" both give "orderCreated".
 */
#include "qor_entities/camel_case.h"

#include <QList>

namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'.' || c == u'/' || c == u'_' || c == u'\\' || c == u'-';
}

} // namespace

QString toCamelCase(QStringView name)
{
    // A name written all in capitals is one word per separator, not one word per letter.
    const bool allUpper = name.toString().toUpper() == name;

    QList<QStringView> words;
    qsizetype start = 0;
    const auto closeWord = [&](qsizetype end) {
        // Leading, trailing and doubled separators make no empty words, which first(1) below
        // relies on.
        if (end > start)
            words << name.sliced(start, end - start);
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (isSeparator(c)) {
            closeWord(i);
            start = i + 1;
        } else if (!allUpper && c.isUpper()) {
            closeWord(i);
            // The capital belongs to the new word, whereas a separator is skipped by starting at i
            // + 1.
            start = i;
        }
    }
    closeWord(name.size());

    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words[i].toString().toLower();
        if (i == 0)
            result += word;
        else
            result += word.first(1).toUpper() + word.sliced(1);
    }
    return result;
}
