/*
 * Declares the widget for one address, joining a lasting company and location chooser to a details
 * form that exists only while open; refresh() is the public way to update it, and the accessors
 * expose its child widgets.
 */
#pragma once

#include <qor_transaction_relations/create_relation.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class CustomExpansionField;
class QLabel;

namespace qor_transaction_relations {

class CompanyLocation;

/// One address: its chooser and, for the alternative address, the collapsible details form.
class EditRelation final : public QWidget
{
    Q_OBJECT
public:
    EditRelation(bool isAlternative, const QString &titleKey, QWidget *parent = nullptr);
    ~EditRelation() override;
    Q_DISABLE_COPY_MOVE(EditRelation)

    void refresh();
    [[nodiscard]] CompanyLocation *companyLocation() const { return _companyLocation; }
    [[nodiscard]] CustomExpansionField *detailsField() const { return _details; }
    [[nodiscard]] QLabel *detailsTitle() const { return _detailsTitle; }
    /// The details form while it is open, else nullptr.
    [[nodiscard]] CreateRelation *createRelation() const { return _form; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followDetails();

    bool _isAlternative;
    QString _titleKey;
    bool _built = false;
    CompanyLocation *_companyLocation = nullptr;
    CustomExpansionField *_details = nullptr;
    QLabel *_detailsTitle = nullptr;
    QWidget *_detailsBody = nullptr;
    // Held weakly because each opening makes a new form: this reads as null once the form is
    // deleted, where a raw pointer would dangle.
    QPointer<CreateRelation> _form;
    // Starts at -1, which equals neither false (0) nor true (1), so no yes/no state counts as
    // applied yet.
    int _appliedEditorState = -1;
};

} // namespace qor_transaction_relations
