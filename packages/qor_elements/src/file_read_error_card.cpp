/*
 * Shows a read error with a hint and a retry button. The card starts hidden and setError alone
 * decides whether it is visible; a click on the button just emits retryRequested, so the card
 * stays until setError is called with an empty text.
 */
#include <qor_elements/file_read_error_card.h>

#include <qor_themes/app_theme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FileReadErrorCard::FileReadErrorCard(QWidget *parent)
    : QFrame(parent)
{
    const AppTheme &theme = currentTheme(this);
    // The style sheet selects by this name. QLabel is itself a QFrame, so a plain QFrame rule
    // would put a border around both texts as well.
    setObjectName(u"readErrorCard"_s);
    setStyleSheet(u"QFrame#readErrorCard { background: "_s + theme.cardColor.name()
        + u"; border: 1px solid "_s + theme.colorScheme.error.name()
        + u"; border-radius: 4px; }"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    auto *texts = new QVBoxLayout;
    _text = new QLabel(this);
    _text->setWordWrap(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _text->setStyleSheet(u"color: "_s + theme.colorScheme.error.name() + u';');
    _hint = new QLabel(this);
    _hint->setWordWrap(true);
    _hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(_text);
    texts->addWidget(_hint);
    row->addLayout(texts, 1);
    _retry = new QPushButton(u"Try again"_s, this);
    connect(_retry, &QPushButton::clicked, this, &FileReadErrorCard::retryRequested);
    row->addWidget(_retry, 0, Qt::AlignVCenter);
    hide();
}

FileReadErrorCard::~FileReadErrorCard() = default;

void FileReadErrorCard::setError(const QString &error, const QString &filePath)
{
    // An empty error hides the card and leaves the old texts in place, to be overwritten by the
    // next error.
    setVisible(!error.isEmpty());
    if (error.isEmpty())
        return;
    _text->setText(error);
    _hint->setText(
        u"Put the file back at "_s + filePath + u", or make it readable, then try again."_s);
}
