#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

/// A fresh folder for one test, removed afterwards.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    [[nodiscard]] QString tempPath(const QString &name = {}) const
    {
        return name.isEmpty() ? _dir.path() : _dir.filePath(name);
    }

private:
    QTemporaryDir _dir;
};
