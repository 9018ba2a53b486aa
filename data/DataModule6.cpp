/*
 * Builds the shared commands and datasets, each bound to the one connection ADO_DB, with statement
 * texts from shared_sql, a few completed with arg(). The four shift datasets use one statement
 * that differs only in the shift number, and smenaDataset() picks one by number. The number
 * helpers use whatever Delim holds when they are called.
 */
#include "DataModule6.h"

#include "Numbers.h"
#include "SharedStatements.h"

namespace {

QString statement(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The condition replaces the %1 marker as SQL text rather than as a bound value; app_spec's
// condition carries the :ii_id parameter, which is bound later.
QString orderRows(const QString& condition)
{
    return statement(shared_sql::order_rows).arg(condition);
}

namespace {

QString smenaStatement(int shift)
{
    return statement(shared_sql::smena).arg(shift);
}

} // namespace

// Members are initialised in the header's declaration order, where ADO_DB comes first, so every
// command and dataset gets an already constructed connection.
TDataModule6::TDataModule6(QObject* parent)
    : QObject(parent),
      ADO_DB(QStringLiteral("ADO_DB")),
      cmd_all(ADO_DB, QStringLiteral("cmd_all")),
      DelSmena(ADO_DB, QStringLiteral("DelSmena")),
      H_Tabel_ins(ADO_DB, QStringLiteral("H_Tabel_ins")),
      Control(ADO_DB, QStringLiteral("Control")),
      workers(ADO_DB, QStringLiteral("workers"), statement(shared_sql::workers)),
      operation(ADO_DB, QStringLiteral("operation"), statement(shared_sql::operation)),
      operation_type(ADO_DB, QStringLiteral("operation_type"), statement(shared_sql::operation_type)),
      department(ADO_DB, QStringLiteral("department"), statement(shared_sql::department)),
      staffpos(ADO_DB, QStringLiteral("staffpos"), statement(shared_sql::staffpos)),
      nomenclature(ADO_DB, QStringLiteral("nomenclature"), statement(shared_sql::nomenclature)),
      role(ADO_DB, QStringLiteral("role"), statement(shared_sql::role)),
      jur_person(ADO_DB, QStringLiteral("jur_person"), statement(shared_sql::jur_person)),
      inventory_items(ADO_DB, QStringLiteral("inventory_items"), statement(shared_sql::inventory_items)),
      proc_tech(ADO_DB, QStringLiteral("proc_tech"), statement(shared_sql::proc_tech)),
      msm(ADO_DB, QStringLiteral("msm"), statement(shared_sql::msm)),
      stock(ADO_DB, QStringLiteral("stock"), statement(shared_sql::stock)),
      stock_in(ADO_DB, QStringLiteral("stock_in"), statement(shared_sql::stock_in)),
      spec_out(ADO_DB, QStringLiteral("spec_out"), statement(shared_sql::spec_out)),
      app_doc(ADO_DB, QStringLiteral("app_doc"), statement(shared_sql::app_doc)),
      app_spec(ADO_DB, QStringLiteral("app_spec"), orderRows(QStringLiteral("where as1.id_ii = :ii_id"))),
      Smena1(ADO_DB, QStringLiteral("Smena1"), smenaStatement(1)),
      Smena2(ADO_DB, QStringLiteral("Smena2"), smenaStatement(2)),
      Smena3(ADO_DB, QStringLiteral("Smena3"), smenaStatement(3)),
      Smena4(ADO_DB, QStringLiteral("Smena4"), smenaStatement(4)),
      user(ADO_DB, QStringLiteral("user"), statement(shared_sql::user)),
      ver(ADO_DB, QStringLiteral("ver"), statement(shared_sql::ver))
{
}

TDataModule6::~TDataModule6() = default;

void TDataModule6::openStartup()
{
    // The bare name is passed as the connection string; address() reads a first part without "="
    // as a data source name.
    ADO_DB.open(QString::fromLatin1(StartupDataSource));
}

QString TDataModule6::NormalizeNumber(const QString& text) const
{
    return ::NormalizeNumber(text, Delim);
}

Decimal TDataModule6::number(const QString& typed) const
{
    return typedNumber(typed, Delim);
}

Dataset& TDataModule6::smenaDataset(int shift)
{
    switch (shift) {
    case 2:
        return Smena2;
    case 3:
        return Smena3;
    case 4:
        return Smena4;
    default:
        return Smena1;
    }
}
