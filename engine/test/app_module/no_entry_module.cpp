// A module without the application entry, for the engine's failure path.
#include <QtCore/qglobal.h>

extern "C" Q_DECL_EXPORT int orvaneSomethingElse()
{
    return 0;
}
