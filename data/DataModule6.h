#pragma once

#include "Command.h"
#include "Connection.h"
#include "Dataset.h"
#include "Decimal.h"

#include <QObject>
#include <QString>

// The statement of order rows with their needs and stock, with an extra
// condition ("" for every row).
QString orderRows(const QString& condition);

// The one connection of the program and the datasets that several screens share.
// Screens own only their own queries.
class TDataModule6 : public QObject {
    Q_OBJECT
public:
    // The data source the program connects to before anyone has logged in.
    static constexpr char StartupDataSource[] = "vizodi_erp_dev";

    explicit TDataModule6(QObject* parent = nullptr);
    ~TDataModule6() override;

    // Opens ADO_DB on the start-up data source with the credentials stored in it.
    void openStartup();

    Connection ADO_DB;

    // The decimal separator the database expects in numbers written into SQL text;
    // copied from the version table by the version check.
    QString Delim;
    QString NormalizeNumber(const QString& text) const;
    // A typed number, exactly; throws InputError when it is not one.
    Decimal number(const QString& typed) const;

    // Runs `operation` in one transaction on ADO_DB: all of its statements or none.
    template <class F>
    decltype(auto) atomically(F&& operation) { return ::atomically(ADO_DB, std::forward<F>(operation)); }

    // Generic statements whose text a screen sets before executing.
    Command cmd_all;
    Command DelSmena;
    Command H_Tabel_ins;
    Dataset Control;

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
    Dataset Smena1;
    Dataset Smena2;
    Dataset Smena3;
    Dataset Smena4;
    Dataset user;
    Dataset ver;

    // The dataset of a shift: Smena1 for 1 and for any value outside 1..4.
    Dataset& smenaDataset(int shift);
};
