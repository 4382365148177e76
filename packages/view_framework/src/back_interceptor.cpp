/*
 * Keeps a handler under its owner and passes on its answer, false without one.
 */
#include "view_framework/back_interceptor.h"

#include <QWidget>

BackInterceptor::BackInterceptor(QWidget *owner, Handler handler)
    : QObject(owner)
    , _handler(std::move(handler))
{ }

BackInterceptor::~BackInterceptor() = default;

bool BackInterceptor::handle() const
{
    return _handler && _handler();
}
