#include "xlsx_xml_p.h"

#include "xlsx_workbook_p.h"
#include "xlsx_zip_p.h"

#include <algorithm>
#include <limits>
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
    // Workbook parts never need a DTD, so any document type declaration is refused: that
    // closes off entity expansion bombs, and an external one can neither be fetched nor
    // make an entity it would define read as nothing. Entity declarations are refused on
    // their own as well, in case a declaration slips past.
    XML_SetParamEntityParsing(_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(_parser, &onDoctype);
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

void XMLCALL XmlStream::onDoctype(
    void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    static_cast<XmlStream *>(data)->failXml(u"document type declarations are not allowed"_s);
}

void XMLCALL XmlStream::onEntityDeclaration(void *data, const XML_Char *, int, const XML_Char *,
    int, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
{
    static_cast<XmlStream *>(data)->failXml(u"entity declarations are not allowed"_s);
}

void XmlStream::setMemoryBound(std::function<qint64()> bound, std::function<qint64()> held)
{
    _memoryBound = std::move(bound);
    _held = std::move(held);
}

qint64 XmlStream::pendingBytes() const
{
    // Between two chunks expat's input context starts at the token it could not finish yet.
    int offset = 0;
    int size = 0;
    if (!XML_GetInputContext(_parser, &offset, &size))
        return 0;
    return std::max(0, size - offset);
}

std::optional<QString> XmlStream::parse(ZipPartReader &part)
{
    constexpr qint64 kChunkSize = 64 * 1024;
    constexpr qint64 kMaxTokenBytes = 16 << 20;
    qint64 chunk = kChunkSize;
    for (;;) {
        void *buffer = XML_GetBuffer(_parser, static_cast<int>(chunk));
        if (!buffer)
            throw std::bad_alloc();
        QString readError;
        const qint64 count = part.read(buffer, chunk, &readError);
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
        // The parser scans an unfinished token again from its start with every chunk, so a
        // token of n bytes fed in fixed chunks costs n squared. Feeding at least as much as is
        // pending keeps the whole scan linear in the part's size. No workbook part needs a
        // tag or comment of more than a few kilobytes; a far longer one is refused.
        const qint64 pending = pendingBytes();
        if (pending > kMaxTokenBytes) {
            return u"XML error in %1 at line %2: a tag or comment longer than %3 MB"_s.arg(_label)
                .arg(XML_GetCurrentLineNumber(_parser))
                .arg(kMaxTokenBytes >> 20);
        }
        chunk = std::max(kChunkSize, pending);
        if (chunk > kChunkSize && _memoryBound) {
            if (const qint64 bound = _memoryBound();
                pending + chunk + (_held ? _held() : 0) > bound)
                return tooLargeError(bound);
        }
    }
}

XmlStream::BufferEnd XmlStream::parseBuffer(const char *data, std::size_t size, bool final)
{
    if (size > std::size_t(std::numeric_limits<int>::max()))
        return BufferEnd::Failed;
    const XML_Status status
        = XML_Parse(_parser, data, static_cast<int>(size), final ? XML_TRUE : XML_FALSE);
    if (_exception)
        std::rethrow_exception(_exception);
    if (status == XML_STATUS_OK)
        return BufferEnd::Complete;
    return _stopped && !_error ? BufferEnd::Complete : BufferEnd::Failed;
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
