#include "ClearDatabase.h"

#include "DataModule.h"

void clearDatabase(DataModule& dm)
{
    // One routine empties every table in one transaction, after the
    // administrator's fresh backup.
    dm.connection.call(QStringLiteral("select public.clear_database()"), {});
}
