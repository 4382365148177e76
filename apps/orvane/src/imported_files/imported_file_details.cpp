#include "imported_files/imported_file_details.h"

#include "imported_files/imported_files_controller.h"

#include <qor_core_support/enum_names.h>
#include <qor_inputs/searchable_dropdown.h>
#include <qor_themes/app_theme.h>

#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int factCount = 5;
}

ImportedFileDetails::ImportedFileDetails(
    ImportedFilesController *controller, const ImportedFile &file, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _file(file)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const TextStyle &style = currentTheme(this).textTheme.bodyMedium;
    for (int i = 0; i < factCount; ++i) {
        auto *fact = new QLabel(this);
        fact->setFont(style.font);
        fact->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(fact);
        _facts.append(fact);
    }
    _choices = new QStandardItemModel(this);
    _dropdown = new SearchableDropdown(this);
    _dropdown->setModel(_choices);
    _dropdown->setSearchHint(u"Start typing to find stored mappings "_s);
    column->addSpacing(6);
    column->addWidget(_dropdown);
    connect(_dropdown, &SearchableDropdown::activated, this, [this](int row) {
        if (row >= 0 && row < _choiceIdentifiers.size() && _controller)
            _controller->updateSourceName(_file, _choiceIdentifiers.at(row));
    });
    refresh();
}

ImportedFileDetails::~ImportedFileDetails() = default;

void ImportedFileDetails::setFile(const ImportedFile &file)
{
    _file = file;
    refresh();
}

QStringList ImportedFileDetails::facts() const
{
    QStringList texts;
    for (const QLabel *fact : _facts)
        texts << fact->text();
    return texts;
}

void ImportedFileDetails::refresh()
{
    const QStringList texts {_file.path(), _file.sourceNumber(), enumName(_file.state()),
        _file.fileType(), _file.date().toString()};
    for (int i = 0; i < factCount; ++i)
        _facts.at(i)->setText(texts.at(i));

    _dropdown->setHint(_file.fileName());
    _dropdown->setCurrentText(_file.sourceNumber());

    const QList<DataValue> sources
        = _controller ? _controller->getSources(_file) : QList<DataValue>();
    QStringList keys;
    for (const DataValue &value : sources)
        keys << value.identifier() + u'\n' + value.displayValue() + u'\n' + value.searchString();
    // The menu keeps its rows (and an open popup its place) while the choices stay the same.
    if (keys == _choiceKeys)
        return;
    _choiceKeys = keys;
    _choices->clear();
    _choiceIdentifiers.clear();
    for (const DataValue &value : sources) {
        auto *item = new QStandardItem(value.identifier() + u" -> "_s + value.displayValue());
        item->setData(value.searchString(), SearchableDropdown::searchTextRole);
        item->setEditable(false);
        _choices->appendRow(item);
        _choiceIdentifiers << value.identifier();
    }
}
