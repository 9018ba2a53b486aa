#include "ClearDatabase.h"

#include "DataModule.h"

void clearDatabase(DataModule& dm)
{
    dm.atomically([&] {
        dm.control.setStatement(QStringLiteral("SELECT truncate_tables('mnf_app');\n"
                                               "truncate table mnf_proc_tech.tp_operation;"
                                               "truncate table accounts_dep.smena, accounts_dep.person_temp;"
                                               "truncate table accounts_dep.h_tabel;"
                                               "SELECT truncate_tables('stk_stocks');"
                                               "SELECT truncate_tables('stk_purchase');"));
        dm.control.open();
        dm.control.close();
    });
}
