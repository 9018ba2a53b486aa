#include "DataModule.h"

#include "ConnectionStrings.h"
#include "Numbers.h"
#include "SharedStatements.h"

namespace {

QString statement(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString orderRows(const QString& condition)
{
    return statement(shared_sql::order_rows).arg(condition);
}

DataModule::DataModule(QObject* parent)
    : QObject(parent),
      connection(QStringLiteral("ADO_DB")),
      command(connection, QStringLiteral("cmd_all")),
      control(connection, QStringLiteral("Control")),
      workers(connection, QStringLiteral("workers"), statement(shared_sql::workers)),
      operation(connection, QStringLiteral("operation"), statement(shared_sql::operation)),
      operation_type(connection, QStringLiteral("operation_type"), statement(shared_sql::operation_type)),
      department(connection, QStringLiteral("department"), statement(shared_sql::department)),
      staffpos(connection, QStringLiteral("staffpos"), statement(shared_sql::staffpos)),
      nomenclature(connection, QStringLiteral("nomenclature"), statement(shared_sql::nomenclature)),
      role(connection, QStringLiteral("role"), statement(shared_sql::role)),
      jur_person(connection, QStringLiteral("jur_person"), statement(shared_sql::jur_person)),
      inventory_items(connection, QStringLiteral("inventory_items"), statement(shared_sql::inventory_items) + QLatin1String(shared_sql::items_order_by)),
      proc_tech(connection, QStringLiteral("proc_tech"), statement(shared_sql::proc_tech)),
      msm(connection, QStringLiteral("msm"), statement(shared_sql::msm)),
      stock(connection, QStringLiteral("stock"), statement(shared_sql::stock)),
      stock_in(connection, QStringLiteral("stock_in"), statement(shared_sql::stock_in)),
      spec_out(connection, QStringLiteral("spec_out"), statement(shared_sql::spec_out)),
      app_doc(connection, QStringLiteral("app_doc"), statement(shared_sql::app_doc)),
      app_spec(connection, QStringLiteral("app_spec"), orderRows(QStringLiteral("where as1.id_ii = :ii_id"))),
      journalShift1(connection, QStringLiteral("Smena1"), statement(shared_sql::smena)),
      journalShift2(connection, QStringLiteral("Smena2"), statement(shared_sql::smena)),
      journalShift3(connection, QStringLiteral("Smena3"), statement(shared_sql::smena)),
      journalShift4(connection, QStringLiteral("Smena4"), statement(shared_sql::smena)),
      user(connection, QStringLiteral("user"), statement(shared_sql::user)),
      ver(connection, QStringLiteral("ver"), statement(shared_sql::ver))
{
    // The raw stock shows the rows that hold something unless asked for all.
    stock.setParam(QStringLiteral("zeros"), false);
    // The journal opens its shifts at every move of the date: one statement
    // for the four, planned once.
    int number = 0;
    for (Dataset* shift : {&journalShift1, &journalShift2, &journalShift3, &journalShift4}) {
        shift->setPrepared(true);
        shift->setParam(QStringLiteral("shift"), ++number);
    }
}

DataModule::~DataModule() = default;

void DataModule::openStartup(const QString& dataSource)
{
    connection.open(odbc::dataSourceConnectionString(dataSource));
}

QString DataModule::NormalizeNumber(const QString& text) const
{
    return ::NormalizeNumber(text, Delim);
}

Decimal DataModule::number(const QString& typed) const
{
    return typedNumber(typed, Delim);
}

Dataset& DataModule::journalShift(int shift)
{
    switch (shift) {
    case 2:
        return journalShift2;
    case 3:
        return journalShift3;
    case 4:
        return journalShift4;
    default:
        return journalShift1;
    }
}
