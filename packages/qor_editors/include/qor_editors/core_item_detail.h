#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class DetailBodyText;
class DetailImage;
class HeaderField;
class TextEditingController;

namespace qor_editors {

class QorEditorModel;

/// The element's core item: name, EAN code and types beside its photo and materials, read-only.
class CoreItemDetail final : public QWidget
{
    Q_OBJECT
public:
    explicit CoreItemDetail(EditorElements element, QWidget *parent = nullptr);
    ~CoreItemDetail() override;
    Q_DISABLE_COPY_MOVE(CoreItemDetail)

    /// "/files?url=" followed by the photo text.
    [[nodiscard]] static QString photoPath(const QString &photo);

    void refresh();

    [[nodiscard]] HeaderField *header() const { return _header; }
    [[nodiscard]] DetailBodyText *nameBody() const { return _name; }
    [[nodiscard]] DetailBodyText *eanBody() const { return _ean; }
    [[nodiscard]] DetailBodyText *typeBody() const { return _type; }
    [[nodiscard]] DetailBodyText *materialBody() const { return _material; }
    [[nodiscard]] DetailImage *photo() const { return _photo; }

private:
    void build(const QString &photo);

    const EditorElements _element;
    QPointer<QorEditorModel> _model;
    // The read-only bodies show their value text; this controller only satisfies the body.
    std::unique_ptr<TextEditingController> _emptyController;
    HeaderField *_header = nullptr;
    DetailBodyText *_name = nullptr;
    DetailBodyText *_ean = nullptr;
    DetailBodyText *_type = nullptr;
    DetailBodyText *_material = nullptr;
    DetailImage *_photo = nullptr;
};

} // namespace qor_editors
