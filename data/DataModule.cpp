/*
 * Holds the program's connection, named "program", and opens it with the connection string its
 * data source resolves to.
 */
#include "DataModule.h"

#include "ConnectionStrings.h"

DataModule::DataModule(QObject* parent) : QObject(parent), connection(QStringLiteral("program")) {}

DataModule::~DataModule() = default;

void DataModule::openStartup(const QString& dataSource)
{
    connection.open(odbc::dataSourceConnectionString(dataSource));
}
