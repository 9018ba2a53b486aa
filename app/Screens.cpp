#include "Screens.h"

#include "DbGrid.h"

#include "DataModule6.h"
#include "Interaction.h"
#include "TForm10.h"
#include "TForm11.h"
#include "TForm14.h"
#include "TForm2.h"
#include "TForm26.h"
#include "TForm27.h"
#include "TForm28.h"
#include "TForm29.h"
#include "TForm3.h"
#include "TForm303.h"
#include "TForm33.h"
#include "TForm4.h"
#include "TForm30.h"
#include "TForm31.h"
#include "TForm32.h"
#include "TForm34.h"
#include "TForm35.h"
#include "TForm36.h"
#include "TForm37.h"
#include "TForm38.h"
#include "TForm39.h"
#include "TForm40.h"
#include "TForm47.h"
#include "TForm50.h"
#include "TForm51.h"
#include "TForm53.h"
#include "TForm54.h"
#include "TForm57.h"
#include "TForm59.h"
#include "TForm60.h"
#include "TForm61.h"
#include "TForm41.h"
#include "TForm42.h"
#include "TForm43.h"
#include "TForm44.h"
#include "TForm45.h"
#include "TForm46.h"
#include "TForm48.h"
#include "TForm55.h"
#include "TForm5.h"
#include "TForm58.h"
#include "TForm7.h"
#include "TForm8.h"
#include "TForm9.h"
#include "ReportsScreen.h"
#include "Reports.h"
#include "TimeSheetScreen.h"
#include "WorkerRecords.h"

#include <QTextDocument>

// Created in the order the firm's workstations have always created them, save
// that a screen comes after the screens it refers to.
Screens::Screens(TDataModule6& dm, Interaction& interaction)
{
    form2 = std::make_unique<TForm2>(dm, interaction);
    form7 = std::make_unique<TForm7>(dm, interaction);
    form3 = std::make_unique<TForm3>(dm, interaction, dm.inventory_items, form7.get());
    form9 = std::make_unique<TForm9>(dm, interaction);
    form8 = std::make_unique<TForm8>(dm, interaction, *form9);
    form10 = std::make_unique<TForm10>(dm, interaction, *form8);
    form303 = std::make_unique<TForm303>(dm, interaction);
    form33 = std::make_unique<TForm33>(dm, interaction, *form3, *form303, *form10);
    form4 = std::make_unique<TForm4>(dm, interaction, *form33);
    form5 = std::make_unique<TForm5>(dm, interaction, *form2);
    form11 = std::make_unique<TForm11>(dm, interaction, *form5);
    form14 = std::make_unique<TForm14>(dm, interaction);
    form27 = std::make_unique<TForm27>(dm, interaction);
    form26 = std::make_unique<TForm26>(dm, interaction, *form27);
    form29 = std::make_unique<TForm29>(dm, interaction);
    form28 = std::make_unique<TForm28>(dm, interaction, *form29);
    form31 = std::make_unique<TForm31>(dm, interaction);
    form30 = std::make_unique<TForm30>(dm, interaction, *form31);
    form32 = std::make_unique<TForm32>(dm, interaction);
    form34 = std::make_unique<TForm34>(dm, interaction, *form14);
    form45 = std::make_unique<TForm45>(dm, interaction, *form11);
    form58 = std::make_unique<TForm58>(dm, interaction);
    form35 = std::make_unique<TForm35>(dm, interaction, *form58);
    form43 = std::make_unique<TForm43>(dm, interaction, *form5, *form34);
    form44 = std::make_unique<TForm44>(dm, interaction, *form3);
    form42 = std::make_unique<TForm42>(dm, interaction, *form44);
    form41 = std::make_unique<TForm41>(dm, interaction, *form43, *form42);
    form55 = std::make_unique<TForm55>(dm, interaction, *form45);
    form48 = std::make_unique<TForm48>(dm, interaction);
    form46 = std::make_unique<TForm46>(dm, interaction, *form48);
    form57 = std::make_unique<TForm57>(dm, interaction);
    form47 = std::make_unique<TForm47>(dm, interaction, *form57);
    form40 = std::make_unique<TForm40>(dm, interaction, *form3);
    form39 = std::make_unique<TForm39>(dm, interaction);
    form38 = std::make_unique<TForm38>(dm, interaction, *form40);
    form37 = std::make_unique<TForm37>(dm, interaction, *form39, *form38);
    form36 = std::make_unique<TForm36>(dm, interaction, *form37, *form47);
    form54 = std::make_unique<TForm54>(dm, interaction);
    form53 = std::make_unique<TForm53>(dm, interaction);
    form51 = std::make_unique<TForm51>(dm, interaction, *form54, *form53);
    form50 = std::make_unique<TForm50>(dm, interaction, *form51);
    form59 = std::make_unique<TForm59>(dm, interaction);
    form61 = std::make_unique<TForm61>(dm, interaction, *form5, *form34);
    form60 = std::make_unique<TForm60>(dm, interaction, *form61);
    workerRecords = std::make_unique<WorkerRecords>(dm, interaction);
    reports = std::make_unique<ReportsScreen>(dm, interaction, *workerRecords);
    timeSheet = std::make_unique<TimeSheetScreen>(dm, interaction);
    connectScreens(dm, interaction);
}

// Screens that open one another.
void Screens::connectScreens(TDataModule6& dm, Interaction& interaction)
{
    // A kind's "…": the items of that kind, proposing it for new items.
    form28->openItems = [this, &dm, &interaction](long long kind) {
        Dataset& items = dm.inventory_items;
        form3->prepareBrowse();
        items.setFilter([kind](const Dataset& ds, int row) {
            return ds.storedText(row, ds.columnIndex(QStringLiteral("id_nom"))).toLongLong() == kind;
        });
        form3->defaultKind = kind;
        items.open();
        interaction.showModal(*form3);
        items.close();
        items.setFilter({});
    };
    // The journal's "Наряд": the shift's piecework order, printed.
    form45->printOrder = [this, &interaction] {
        QTextDocument document;
        pieceworkDocument(document, *form45->grid()->datasetModel(), form45->date(), form45->currentShift);
        interaction.print(form45.get(), document, u"Наряд на сдельную работу"_qs, true);
    };
    // The journal's "Заявки": the production orders, where works can be cleared.
    form45->openOrders = [this] { form55->open(true, form45->recordCommandsEnabled()); };
    // An item's "…": the processes of that item.
    form3->openProcesses = [this, &dm, &interaction](long long item, const QString& marka) {
        Dataset& processes = dm.proc_tech;
        processes.setFilter([item](const Dataset& ds, int row) {
            return ds.storedText(row, ds.columnIndex(QStringLiteral("id_inventory_items"))).toLongLong() == item;
        });
        processes.open();
        form4->setProduct(item, marka);
        form4->Tag = 2;
        interaction.showModal(*form4);
        form4->Tag = 0;
        processes.close();
        processes.setFilter({});
    };
}

Screens::~Screens() = default;

std::vector<QDialog*> Screens::all() const
{
    return {form2.get(),  form3.get(),  form4.get(),  form5.get(),  form7.get(),  form8.get(),  form9.get(),
            form10.get(), form11.get(), form14.get(), form26.get(), form27.get(), form28.get(), form29.get(),
            form30.get(), form31.get(), form32.get(), form33.get(), form34.get(), form35.get(), form36.get(),
            form37.get(), form38.get(), form39.get(), form40.get(), form41.get(), form42.get(), form43.get(),
            form44.get(), form45.get(), form46.get(), form47.get(), form48.get(), form50.get(), form51.get(),
            form53.get(), form54.get(), form55.get(), form57.get(), form58.get(), form59.get(), form60.get(),
            form61.get(), form303.get(), workerRecords.get(), reports.get(), timeSheet.get()};
}
