// The connection: statements, typed text, transactions.
#include "DataModule6.h"
#include "Errors.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include <QTest>
class TestConnection : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
