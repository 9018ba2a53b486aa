/*
 * Turns an operation's end into text and runs two workstations against one database at once.
 * outcome converts only InputError and DbError into their messages. whileHeld commits its
 * transaction before joining the second thread.
 */
#include "Workstations.h"

#include "DataModule.h"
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

QString whileHeld(DataModule& dm, const TestDatabase& db, const std::function<void()>& first,
                  const std::function<void(DataModule& second)>& second)
{
    QString result;
    std::thread other;
    {
        Transaction tx(dm.connection);
        first();
        // The thread writes result by reference, so join must come before the return.
        other = std::thread([&, connection = db.connectionString()] {
            DataModule workstation;
            workstation.connection.open(connection);
            result = outcome([&] { second(workstation); });
        });
        QTest::qWait(500);   // the other one now waits for our locks
        tx.commit();
    }
    other.join();
    return result;
}
