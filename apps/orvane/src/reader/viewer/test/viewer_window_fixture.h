// The viewer fixture with a window that publishes what the ingested-data screen finds in its
// scope, and the comparison's server answering from memory.
#pragma once

#include "../../data/test/viewer_fixture.h"

#include <reader/viewer/transactions_viewer_controller.h>
#include <reader/views/ingested_data_list_view.h>

#include <import/column_mappings_controller.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace viewer_test {

class ViewerWindowFixture : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        QorSharedPreferences::setStorageDirectory(_folder.path());
        _detailClient = std::make_shared<FakeTransactionClient>();
        Scope *scope = Scope::of(&_window);
        scope->publish<FieldsController>(_fields.get());
        scope->publish<LanguageModel>(&_language);
        scope->publish<AppDataModelInterface>(&_appData);
        new QVBoxLayout(&_window);
        _window.resize(1300, 900);
    }
    /// Call after the widget shown in the window has gone.
    void TearDown() override
    {
        if (_columns)
            _columns->dispose();
        ViewerFixture::TearDown();
        _columns.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    /// The ingested-data screen in the shown window, its viewer asking the fixture's clients.
    IngestedDataListView *showScreen()
    {
        auto *screen = new IngestedDataListView;
        screen->setViewerSetup([this](TransactionsViewerController &viewer, auto &detailClient) {
            viewer.setClientFactory([this](qsizetype index) { return clientFor(index); });
            detailClient = [this] { return _detailClient; };
        });
        _window.layout()->addWidget(screen);
        _window.show();
        return screen;
    }

    qor_editors::MarkingLanguageModel _language;
    std::shared_ptr<FakeTransactionClient> _detailClient;
    std::unique_ptr<ColumnMappingsController> _columns;
    QWidget _window;
};

} // namespace viewer_test
