#include "Workstations.h"

#include "DataModule6.h"
#include "Errors.h"
#include "TestDatabase.h"

#include <QTest>

#include <thread>

QString outcome(const std::function<void()>& operation)
{
    try {
        operation();
        return QStringLiteral("done");
    } catch (const InputError& e) {
        return e.message();
    } catch (const DbError& e) {
        return e.message();
    }
}

QString whileHeld(TDataModule6& dm, const TestDatabase& db, const std::function<void()>& first,
                  const std::function<void(TDataModule6& second)>& second)
{
    QString result;
    std::thread other;
    {
        Transaction tx(dm.ADO_DB);
        first();
        other = std::thread([&, connection = db.connectionString()] {
            TDataModule6 workstation;
            workstation.Delim = QStringLiteral(".");
            workstation.ADO_DB.open(connection);
            result = outcome([&] { second(workstation); });
        });
        QTest::qWait(500);   // the other one now waits for our locks
        tx.commit();
    }
    other.join();
    return result;
}
