#pragma once

#include <QString>

/// A file handed to the application (dropped or chosen), named by its full path.
struct XFile
{
    QString path;
};
