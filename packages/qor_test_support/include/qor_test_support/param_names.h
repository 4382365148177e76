#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qor_test {

/// A parameterised test's name made from a text. GoogleTest takes only [A-Za-z0-9_], so each run
/// of other characters becomes one underscore; an empty text is named "empty".
inline std::string testName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? std::string("empty") : name;
}
inline std::string testName(const char *text)
{
    return testName(std::string_view(text ? text : ""));
}
inline std::string testName(QStringView text)
{
    return testName(text.toString().toStdString());
}
inline std::string testName(const QString &text)
{
    return testName(text.toStdString());
}
inline std::string testName(const QByteArray &text)
{
    return testName(text.toStdString());
}

/// Names each case of a table by one of its members: `qor_test::NameBy<&Case::key>()`.
template <auto member>
struct NameBy
{
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return testName(info.param.*member);
    }
};

/// Names each case by its parameter, a text: `Values("Asia/Tokyo", ...)` gives "Asia_Tokyo".
struct TextName
{
    template <typename Text>
    std::string operator()(const ::testing::TestParamInfo<Text> &info) const
    {
        return testName(info.param);
    }
};

/// Names each case of a table by its `name` member.
struct CaseName
{
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return testName(info.param.name);
    }
};

} // namespace qor_test
