#pragma once

#include <QString>

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>

namespace xlsx_detail {

class ZipPartReader;

/// Between a name's namespace and its local name. It cannot occur in XML text at all, so no
/// namespace name can contain it.
inline constexpr char kNamespaceSeparator = '\x01';

/// A name as namespace-aware expat reports it: "namespace<separator>local" or just "local".
struct XmlName
{
    std::string_view ns;
    const char *local;

    [[nodiscard]] bool is(const char *name) const { return std::strcmp(local, name) == 0; }
};

[[nodiscard]] inline XmlName splitName(const char *name)
{
    if (const char *separator = std::strchr(name, kNamespaceSeparator))
        return {std::string_view(name, static_cast<std::size_t>(separator - name)), separator + 1};
    return {{}, name};
}

/// The value of the attribute `name` without a namespace, or nullptr.
[[nodiscard]] const char *attribute(const char **attributes, const char *name);
/// The value of the relationship id ("r:id"), in whichever relationships namespace.
[[nodiscard]] const char *relationshipId(const char **attributes);

/// One namespace-aware expat parse of one part, fed in chunks. Handlers are plain objects with
///   void start(const char *name, const char **attributes);
///   void end();
///   void text(const char *data, int length);   // only while wantText(true)
/// They never throw through expat: an exception is kept and rethrown from parse().
class XmlStream
{
public:
    /// `label` names the part in messages: "sheet 2", "shared strings".
    explicit XmlStream(QString label);
    ~XmlStream();
    XmlStream(const XmlStream &) = delete;
    XmlStream &operator=(const XmlStream &) = delete;

    template<typename Handler>
    void setHandler(Handler *handler)
    {
        _handler = handler;
        _textCallback = &onText<Handler>;
        XML_SetElementHandler(_parser, &onStart<Handler>, &onEnd<Handler>);
    }

    /// Character data reaches the handler only while wanted, which spares a call for every
    /// run of text the reader does not keep.
    void wantText(bool wanted)
    {
        XML_SetCharacterDataHandler(_parser, wanted ? _textCallback : nullptr);
    }

    /// Stops the parse; parse() then yields `message`.
    void fail(const QString &message);
    /// As fail(), worded as a fault of the XML at the current line.
    void failXml(const QString &what);
    /// Stops parsing with success; the rest of the part is still read, unparsed, so that its
    /// checksum is verified and its size counted.
    void finish();
    /// Stops with success at once, for a read that wants only the start of a part.
    void finishEarly();
    [[nodiscard]] bool stopped() const { return _stopped; }
    [[nodiscard]] const QString &label() const { return _label; }
    /// Nesting of the element being started or ended: 1 for the root.
    [[nodiscard]] int depth() const { return _depth; }

    /// Bounds the parser's buffer: together with what `held` reports, it may not pass what
    /// `bound` reports. It only grows beyond one chunk for a single long token (a tag with huge
    /// attributes, a huge comment), which it must hold whole.
    void setMemoryBound(std::function<qint64()> bound, std::function<qint64()> held);

    /// Feeds the whole part to the parser; yields the first error in words, or nothing.
    [[nodiscard]] std::optional<QString> parse(ZipPartReader &part);

    /// How a parse of one buffer held whole ended.
    enum class BufferEnd : std::uint8_t {
        Complete, // the handler finished (finish()) or the document ended
        Failed, // an XML error, or the handler failed (fail())
    };
    /// Parses `size` bytes held whole, as the complete document when `final`, else as its
    /// start. A handler's exception is rethrown. Unlike parse(), nothing is read after
    /// finish(): the caller has the bytes.
    [[nodiscard]] BufferEnd parseBuffer(const char *data, std::size_t size, bool final = true);

    /// Where the element being started or ended begins, from the start of everything fed, and
    /// how many bytes its tag takes there. Only valid inside a handler.
    [[nodiscard]] qint64 eventOffset() const { return XML_GetCurrentByteIndex(_parser); }
    [[nodiscard]] int eventLength() const { return XML_GetCurrentByteCount(_parser); }

private:
    static constexpr int kMaxDepth = 256;

    template<typename Handler>
    static void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        auto *self = static_cast<XmlStream *>(data);
        if (self->_stopped)
            return;
        if (++self->_depth > kMaxDepth) {
            self->failXml(QStringLiteral("elements nested too deep"));
            return;
        }
        try {
            static_cast<Handler *>(self->_handler)->start(name, attributes);
        } catch (...) {
            self->keepException();
        }
    }

    template<typename Handler>
    static void XMLCALL onEnd(void *data, const XML_Char *)
    {
        auto *self = static_cast<XmlStream *>(data);
        if (self->_stopped)
            return;
        try {
            static_cast<Handler *>(self->_handler)->end();
        } catch (...) {
            self->keepException();
        }
        --self->_depth;
    }

    template<typename Handler>
    static void XMLCALL onText(void *data, const XML_Char *text, int length)
    {
        auto *self = static_cast<XmlStream *>(data);
        if (self->_stopped)
            return;
        try {
            static_cast<Handler *>(self->_handler)->text(text, length);
        } catch (...) {
            self->keepException();
        }
    }

    static void XMLCALL onDoctype(
        void *data, const XML_Char *, const XML_Char *, const XML_Char *, int);
    static void XMLCALL onEntityDeclaration(void *data, const XML_Char *, int, const XML_Char *,
        int, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *);
    void keepException();
    std::optional<QString> readRest(ZipPartReader &part);
    [[nodiscard]] qint64 pendingBytes() const;

    XML_Parser _parser;
    QString _label;
    void *_handler = nullptr;
    XML_CharacterDataHandler _textCallback = nullptr;
    std::optional<QString> _error;
    std::exception_ptr _exception;
    std::function<qint64()> _memoryBound;
    std::function<qint64()> _held;
    int _depth = 0;
    bool _stopped = false;
    bool _readRest = false;
};

} // namespace xlsx_detail
