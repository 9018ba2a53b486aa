#pragma once

#include "Command.h"
#include "Connection.h"
#include "Dataset.h"
#include "Decimal.h"
#include "Session.h"

#include <QObject>
#include <QString>

// The statement of order rows with their needs and stock, with an extra
// condition ("" for every row).
QString orderRows(const QString& condition);

// The one connection of the program and the datasets that several screens share.
// Screens own only their own queries.
class DataModule : public QObject {
    Q_OBJECT
public:
    // The data source the program connects to before anyone has logged in.
    static constexpr char StartupDataSource[] = "vizodi_erp_dev";

    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // Opens connection on a data source (the start-up one unless the command
    // line names another) with the credentials stored in it.
    void openStartup(const QString& dataSource = QString::fromLatin1(StartupDataSource));

    Connection connection;
    // Who is logged in: set by the login window.
    Session session;

    // The decimal separator the database expects in numbers written into SQL text;
    // copied from the version table by the version check.
    QString Delim;
    QString NormalizeNumber(const QString& text) const;
    // A typed number, exactly; throws InputError when it is not one.
    Decimal number(const QString& typed) const;

    // Runs `operation` in one transaction on connection: all of its statements or none.
    template <class F>
    decltype(auto) atomically(F&& operation) { return ::atomically(connection, std::forward<F>(operation)); }

    // Generic statements whose text a screen sets before executing.
    Command command;
    Dataset control;

    // Shared datasets.
    Dataset workers;
    Dataset operation;
    Dataset operation_type;
    Dataset department;
    Dataset staffpos;
    Dataset nomenclature;
    Dataset role;
    Dataset jur_person;
    Dataset inventory_items;
    Dataset proc_tech;
    Dataset msm;
    Dataset stock;
    Dataset stock_in;
    Dataset spec_out;
    Dataset app_doc;
    Dataset app_spec;
    Dataset journalShift1;
    Dataset journalShift2;
    Dataset journalShift3;
    Dataset journalShift4;
    Dataset user;
    Dataset ver;

    // The dataset of a shift: journalShift1 for 1 and for any value outside 1..4.
    Dataset& journalShift(int shift);
};
