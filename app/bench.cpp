// Measures each main screen's statement on a large database: read through the
// program's own data layer (ODBC, values kept in a Dataset) and through libpq
// reading every value, five times each; prints the rows, the medians and their
// ratio.  vizodi_erp_bench DATABASE, with the server in PGHOST, PGPORT, PGUSER
// and PGPASSWORD (scripts/bench does all of it).

#include "ConnectionStrings.h"
#include "DataModule6.h"
#include "Errors.h"
#include "GridScreen.h"
#include "Interaction.h"
#include "Screens.h"
#include "TForm46.h"
#include "TForm50.h"
#include "TForm55.h"
#include "TForm59.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

#include <libpq-fe.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Takes its samples by copy, so sorting leaves the caller's vector as it was; with five samples it
// returns the third smallest, and for an even count the upper of the two middle ones.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time of one call in milliseconds, computed from nanoseconds so that fractions of a
// millisecond are kept.
double timed(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// One measured statement: its label, the dataset whose statement runs, and the parameters given
// both to the dataset and to the text sent through libpq.
struct Case {
    QString name;
    Dataset* dataset;
    sql::Params params;
};

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is constructed, because the platform plugin is chosen then;
    // offscreen lets the screens be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        QTextStream(stderr) << "usage: vizodi_erp_bench DATABASE" << Qt::endl;
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString host = qEnvironmentVariable("PGHOST"), user = qEnvironmentVariable("PGUSER"),
                  password = qEnvironmentVariable("PGPASSWORD");
    // An unset or non-numeric PGPORT gives 0.
    const int port = qEnvironmentVariableIntValue("PGPORT");

    WidgetInteraction interaction;
    TDataModule6 dm;
    Screens screens(dm, interaction);
    PGconn* pq = nullptr;
    try {
        dm.ADO_DB.open(odbc::driverConnectionString(host, database, user, password, port));
        dm.Delim = QStringLiteral(".");
        // A second connection through libpq to the same server, database and login, so that both
        // paths read the same data.
        pq = PQconnectdb(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                             .arg(host)
                             .arg(port)
                             .arg(database, user, password)
                             .toUtf8()
                             .constData());
        // A failed libpq connection is raised as a DbError, so it is caught below, printed, and
        // the program exits with code 1.
        if (PQstatus(pq) != CONNECTION_OK)
            throw DbError(QString::fromUtf8(PQerrorMessage(pq)));

        const QDate today = QDate::currentDate();
        // Only the shift journal takes parameters: today's date under "data" and the string "ta"
        // under "ok".
        const std::vector<Case> cases = {
            {QStringLiteral("ТМЦ"), &dm.inventory_items, {}},
            {QStringLiteral("Персонал"), &dm.workers, {}},
            {QStringLiteral("Техпроцессы"), &dm.proc_tech, {}},
            {QStringLiteral("Журнал, смена 1"), &dm.Smena1, {{QStringLiteral("data"), today}, {QStringLiteral("ok"), QStringLiteral("ta")}}},
            {QStringLiteral("Заявки в производство"), &screens.form55->dataset(), {}},
            {QStringLiteral("Текущее производство"), &screens.form46->dataset(), {}},
            {QStringLiteral("Склад сырья"), &dm.stock, {}},
            {QStringLiteral("Склад ГП"), &screens.form50->dataset(), {}},
            {QStringLiteral("Потребность"), &screens.form59->dataset(), {}},
        };
        // The column widths match the row format below; the negative width left-aligns the
        // statement label.
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QStringLiteral("statement"), -24)
                   .arg(QStringLiteral("rows"), 8)
                   .arg(QStringLiteral("data layer ms"), 14)
                   .arg(QStringLiteral("libpq ms"), 10)
                   .arg(QStringLiteral("ratio"), 7);
        for (const Case& c : cases) {
            // The parameters are set on the dataset for the data-layer runs and bound separately
            // into the text for libpq, so both paths run the same statement with the same values.
            for (auto i = c.params.begin(); i != c.params.end(); ++i)
                c.dataset->setParam(i.key(), i.value());
            const QByteArray text = sql::bind(c.dataset->statement(), c.params).toUtf8();
            std::vector<double> layer, plain;
            int rows = 0;
            // Each of the five rounds runs the data layer, then libpq; rows keeps the count from
            // the last data-layer run.
            for (int run = 0; run < 5; ++run) {
                layer.push_back(timed([&] {
                    // Closing before each open makes every timed run a fresh open of the
                    // statement.
                    c.dataset->close();
                    c.dataset->open();
                    rows = c.dataset->rowCount();
                }));
                // Closed again outside the timed part, so the dataset's rows are not held during
                // the libpq run.
                c.dataset->close();
                plain.push_back(timed([&] {
                    PGresult* r = PQexec(pq, text.constData());
                    const int n = PQntuples(r), m = PQnfields(r);
                    size_t bytes = 0;
                    // Reads every value: its length, plus one when its first byte is non-zero, so
                    // libpq does comparable work to the data layer keeping each value; the sum
                    // itself is discarded.
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < m; ++j)
                            bytes += PQgetlength(r, i, j) + (PQgetvalue(r, i, j)[0] != 0);
                    PQclear(r);
                    (void)bytes;
                }));
            }
            // The ratio is data layer over libpq, for example 30.0 ms against 12.0 ms prints 2.50;
            // it is 0 when the libpq median is 0.
            const double a = median(layer), b = median(plain);
            out << QStringLiteral("%1 %2 %3 %4 %5\n")
                       .arg(c.name, -24)
                       .arg(rows, 8)
                       .arg(a, 14, 'f', 1)
                       .arg(b, 10, 'f', 1)
                       .arg(b > 0 ? a / b : 0, 7, 'f', 2);
            // Flushed after each row so that results appear while the later statements are still
            // running.
            out.flush();
        }
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        // The libpq handle is released on the error path too, including after a failed connection
        // attempt.
        PQfinish(pq);
        return 1;
    }
    PQfinish(pq);
    return 0;
}
