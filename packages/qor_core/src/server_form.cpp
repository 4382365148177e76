/*
 * Lets the user pick a server and, where the model offers it, enter a proxy. The constructor makes
 * one button for each QorServers value, and refresh() brings labels, selection and the proxy field
 * in line with the watched LogInModel. A press only tells the model; the selection is redrawn from
 * the model's answer in refresh().
 */
#include <qor_core/server_form.h>

#include <qor_core/error_message_view.h>

#include "page_support_p.h"

#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core_support/detach.h>
#include <qor_core_support/enum_names.h>
#include <qor_inputs/qor_textfield.h>
#include <view_framework/cross_fade_switcher.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

ServerForm::ServerForm(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = scrollingColumn(this);
    _error = new ErrorMessageView();
    column->addWidget(_error);
    // Appends in enumValues() order, which refresh() relies on when it pairs _buttons.at(i) with
    // servers[i].
    for (const QorServers server : enumValues<QorServers>()) {
        _buttons.append(new QorSelectorButton(
            QString(),
            [this, server] {
                if (auto *m = modelOf(this))
                    detach(m->setServer(server));
            },
            false, 30, 2));
    }
    _grid = new QorSelectorButtonGrid(_buttons, 300, this);
    column->addWidget(_grid);
    _proxySwitcher = new CrossFadeSwitcher(formFadeMs, this);
    column->addWidget(_proxySwitcher);
    column->addStretch(1);
    refresh();
}

ServerForm::~ServerForm() = default;

TextFieldWidget *ServerForm::proxyField() const
{
    return _proxy;
}

void ServerForm::refresh()
{
    LogInModel *model = watchModel(this, &ServerForm::refresh);
    showModelError(_error, model);
    _error->setVisible(_error->showsError());
    const auto servers = enumValues<QorServers>();
    for (std::size_t i = 0; i < servers.size(); ++i) {
        QorSelectorButton *button = _buttons.at(qsizetype(i));
        button->setLabel(tr_(this, u"core.environment_"_s + enumName(servers[i]), true));
        button->setSelected(model && model->server() == servers[i]);
    }

    const bool showsProxy = model && model->hasProxyOption();
    // Rebuilds only when the option appears or goes, so other refreshes keep the same field along
    // with its focus and cursor.
    if (_showsProxy != showsProxy) {
        _showsProxy = showsProxy;
        if (showsProxy) {
            auto proxy = std::make_unique<TextFieldWidget>();
            // The raw pointer is taken before the switcher receives ownership of the field.
            _proxy = proxy.get();
            connectFocus(model->proxyFocus(), _proxy);
            _proxySwitcher->switchTo(std::move(proxy));
        } else {
            // Cleared together with the switch, because the field belongs to the switcher and
            // _proxy must not point to one being replaced.
            _proxy = nullptr;
            _proxySwitcher->switchTo(std::make_unique<QWidget>());
        }
    }
    if (_proxy) {
        TextFieldInputs proxy;
        proxy.label = tr_(this, u"core.login_proxy"_s);
        proxy.valueText = tr_(this, u"core.login_field_proxy"_s);
        proxy.controller = model ? model->proxyController() : nullptr;
        proxy.autofillHints = {u"url"_s};
        proxy.onSubmitted = [this](const QString &) {
            if (auto *m = modelOf(this))
                m->toggleLogin();
        };
        _proxy->setInputs(proxy);
    }
}
