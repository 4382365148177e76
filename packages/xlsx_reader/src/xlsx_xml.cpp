#include "xlsx_xml_p.h"

#include "xlsx_zip_p.h"

#include <new>

using namespace Qt::Literals::StringLiterals;

namespace xlsx_detail {

const char *attribute(const char **attributes, const char *name)
{
    for (; *attributes; attributes += 2) {
        if (std::strcmp(attributes[0], name) == 0)
            return attributes[1];
    }
    return nullptr;
}

const char *relationshipId(const char **attributes)
{
    for (; *attributes; attributes += 2) {
        const XmlName name = splitName(attributes[0]);
        if (!name.ns.empty() && name.is("id")
            && name.ns.find("relationships") != std::string_view::npos)
            return attributes[1];
    }
    return nullptr;
}

XmlStream::XmlStream(QString label)
    : _parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator))
    , _label(std::move(label))
{
    if (!_parser)
        throw std::bad_alloc();
    XML_SetUserData(_parser, this);
    // Workbook parts never need a DTD. Refusing entity declarations closes off entity
    // expansion bombs, and without declarations no external entity can be named either.
    XML_SetParamEntityParsing(_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetEntityDeclHandler(_parser, &onEntityDeclaration);
}

XmlStream::~XmlStream()
{
    XML_ParserFree(_parser);
}

void XmlStream::fail(const QString &message)
{
    if (_stopped)
        return;
    _stopped = true;
    _error = message;
    XML_StopParser(_parser, XML_FALSE);
}

void XmlStream::failXml(const QString &what)
{
    fail(u"XML error in %1 at line %2: %3"_s.arg(_label)
             .arg(XML_GetCurrentLineNumber(_parser))
             .arg(what));
}

void XmlStream::finish()
{
    if (_stopped)
        return;
    finishEarly();
    _readRest = true;
}

void XmlStream::finishEarly()
{
    if (_stopped)
        return;
    _stopped = true;
    XML_StopParser(_parser, XML_FALSE);
}

void XmlStream::keepException()
{
    _exception = std::current_exception();
    finishEarly();
}

void XMLCALL XmlStream::onEntityDeclaration(void *data, const XML_Char *, int, const XML_Char *,
    int, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
{
    static_cast<XmlStream *>(data)->failXml(u"entity declarations are not allowed"_s);
}

std::optional<QString> XmlStream::parse(ZipPartReader &part)
{
    constexpr int kChunkSize = 64 * 1024;
    for (;;) {
        void *buffer = XML_GetBuffer(_parser, kChunkSize);
        if (!buffer)
            throw std::bad_alloc();
        QString readError;
        const qint64 count = part.read(buffer, kChunkSize, &readError);
        if (count < 0)
            return readError;
        const bool last = count == 0;
        if (XML_ParseBuffer(_parser, static_cast<int>(count), last) != XML_STATUS_OK) {
            if (_exception)
                std::rethrow_exception(_exception);
            if (_stopped && !_error && _readRest)
                return readRest(part);
            if (_stopped)
                return _error;
            return u"XML error in %1 at line %2: %3"_s.arg(_label)
                .arg(XML_GetCurrentLineNumber(_parser))
                .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(_parser))));
        }
        if (last)
            return std::nullopt;
    }
}

std::optional<QString> XmlStream::readRest(ZipPartReader &part)
{
    // Damage is only detected once the whole part has been inflated.
    char buffer[16 * 1024];
    QString readError;
    for (;;) {
        const qint64 count = part.read(buffer, sizeof buffer, &readError);
        if (count < 0)
            return readError;
        if (count == 0)
            return std::nullopt;
    }
}

} // namespace xlsx_detail
