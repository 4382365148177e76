#pragma once

#include <local_service_test/local_service_process.h>

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

/// A test against its own stand-in of the service with the demo user signed in: the
/// preferences live in a temporary folder and point at the stand-in, the current location is
/// the demo's first one, and the request log starts empty.
class SignedInServiceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir _folder;
    std::unique_ptr<LocalServiceProcess> _service;
    /// The demo user's session token.
    QString _token;
};
