#include "ClearDatabase.h"

#include "DataModule6.h"

void clearDatabase(TDataModule6& dm)
{
    dm.atomically([&] {
        dm.Control.setStatement(QStringLiteral("SELECT truncate_tables('mnf_app');\n"
                                               "truncate table mnf_proc_tech.tp_operation;"
                                               "truncate table accounts_dep.smena, accounts_dep.person_temp;"
                                               "truncate table accounts_dep.h_tabel;"
                                               "SELECT truncate_tables('stk_stocks');"
                                               "SELECT truncate_tables('stk_purchase');"));
        dm.Control.open();
        dm.Control.close();
    });
}
