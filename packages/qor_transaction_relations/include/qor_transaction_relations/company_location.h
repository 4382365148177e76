#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CustomExpansionController;
class CustomExpansionField;

namespace qor_transaction_relations {

class DataValueColumn;
class HeaderRow;
class SelectionRow;

/// The two-step chooser of one address: its companies, then the chosen company's locations.
class CompanyLocation final : public QWidget
{
    Q_OBJECT
public:
    CompanyLocation(bool isAlternative, const QString &titleKey, int durationMs = 300,
        QWidget *parent = nullptr);
    ~CompanyLocation() override;
    Q_DISABLE_COPY_MOVE(CompanyLocation)

    void refresh();
    [[nodiscard]] CustomExpansionField *field() const { return _field; }
    [[nodiscard]] HeaderRow *header() const { return _header; }
    [[nodiscard]] SelectionRow *selection() const { return _selection; }
    /// The lists, made here when the chooser has not folded out yet.
    [[nodiscard]] DataValueColumn *companyColumn();
    [[nodiscard]] DataValueColumn *locationColumn();

private:
    void buildLists();
    void refreshLists();

    bool _isAlternative;
    QString _titleKey;
    int _durationMs;
    QPointer<CustomExpansionController> _expansion;
    CustomExpansionField *_field = nullptr;
    QWidget *_body = nullptr;
    HeaderRow *_header = nullptr;
    SelectionRow *_selection = nullptr;
    DataValueColumn *_companies = nullptr;
    DataValueColumn *_locations = nullptr;
};

} // namespace qor_transaction_relations
