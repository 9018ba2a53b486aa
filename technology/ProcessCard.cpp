/*
 * Shows and edits one technological process: a header of product, name and source item above a
 * grid of its operations and their price total. The process list calls one of the prepare methods
 * before showing the card modally, and closeDatasets after it closes; setProcess rebinds the
 * operations and the total to the current process id. writeHeader compares the fields with the
 * texts last saved and passes the row version read at load, so a save made meanwhile by another
 * workstation is detected. The operation buttons and "Сохранить и выйти" are disabled until the
 * process has an id, and every operation action ends with refreshTotal.
 */
#include "ProcessCard.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Errors.h"
#include "FieldFrame.h"
#include "Interaction.h"
#include "ItemPicker.h"
#include "ItemsScreen.h"
#include "OperationEditor.h"
#include "ProcessesScreen.h"
#include "RowActions.h"
#include "RowHistoryScreen.h"
#include "RowVersion.h"
#include "RowWrites.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The process table, used both to write the header and to read its row version.
const QString Processes = u"mnf_proc_tech.proc_tech"_qs;

// The operations of one process, in their order.
const QString Operations = uR"(
    select distinct o.*, ot.s_caption s_type, ii.marka, os.s_caption s_state
    from mnf_operation.operation o, mnf_operation.operation_type ot, cmn_inventory_items.inventory_items ii,
         mnf_operation.operation_state os
    where ii.id = o.id_inventory_items and ot.id = o.id_type and o.id_proc_tech = :id_proc_tech
          and os.id = o.id_state
    order by orderby)"_qs;

}   // namespace

// full_price holds one row: the sum of one process's operation prices, bound by :id_pt, which
// setProcess sets.
ProcessCard::ProcessCard(DataModule& dm, Interaction& interaction, ItemsScreen& items, ItemPicker& moreItems,
                         OperationEditor& operationEditor)
    : m_dm(dm), m_interaction(interaction), m_items(items), m_moreItems(moreItems), m_operationEditor(operationEditor),
      m_operations(dm.connection, u"operation"_qs, Operations),
      full_price(dm.connection, u"full_price"_qs,
                 u"select sum(o.price) as full_price from mnf_operation.operation o  where o.id_proc_tech = :id_pt"_qs)
{
    // "TForm33" is the object name the tests look the card up by.
    setupScreen(*this, u"TForm33"_qs, u"Список операций"_qs);
    // The editor is given the same operations dataset the grid shows.
    operationEditor.setList(&m_operations);
    // The header: the product, the name and the source item of the process.
    m_frame = new FieldFrame(m_interaction, u"Техпроцесс № "_qs, this);
    m_frame->setObjectName(u"frame"_qs);
    m_product = m_frame->addPicker(u"Изделие:"_qs, u"product"_qs, [this] { pickProduct(); });
    m_name = m_frame->addColumnText(u"Наименование ТП:"_qs, u"name"_qs, u"s_caption"_qs);
    m_source = m_frame->addPicker(u"Исходный ТМЦ:"_qs, u"source"_qs, [this] { pickSource(); });
    // All three must be filled; writeHeader's checked() refuses a save while one is empty.
    m_frame->setRequired({m_product, m_name, m_source});
    auto* totalLine = new QWidget(m_frame);
    auto* total = new QHBoxLayout(totalLine);
    total->setContentsMargins(0, 0, 0, 0);
    m_total = new QLabel(totalLine);
    m_total->setObjectName(u"total"_qs);
    auto* save = namedButton(totalLine, u"save"_qs, u"Сохранить"_qs);
    // Stretch factor 1 gives the label the spare width, so "Сохранить" stays at the right edge.
    total->addWidget(m_total, 1);
    total->addWidget(save);
    m_frame->addRow(u"Итого:"_qs, totalLine);

    m_grid = new DbGrid(this);
    m_grid->setObjectName(u"grid"_qs);
    m_grid->setDatasetModel(
        new DatasetModel(m_operations, {{u"orderby"_qs, u"Номер п.п."_qs, Qt::AlignCenter},
                                        {u"s_type"_qs, u"Операция"_qs},
                                        {u"s_state"_qs, u"Результат"_qs},
                                        {u"price"_qs, u"Цена"_qs, Qt::AlignRight | Qt::AlignVCenter}}));

    // Enter opens the current operation; Ins adds one.
    offerHistory(*m_grid, m_interaction, this, u"mnf_operation.operation"_qs);
    // Not auto-default, so Enter on a focused "Добавить" never adds; Enter reaches the default
    // "Изменить" instead, and a new operation comes only from the button or Ins.
    m_add = namedButton(this, u"add"_qs, u"Добавить"_qs);
    m_add->setAutoDefault(false);
    m_change = namedButton(this, u"change"_qs, u"Изменить"_qs);
    m_change->setDefault(true);

    m_delete = namedButton(this, u"delete"_qs, u"Удалить"_qs);
    m_saveAndExit = namedButton(this, u"saveAndExit"_qs, u"Сохранить и выйти"_qs);
    auto* cancel = namedButton(this, u"cancel"_qs, u"Отмена"_qs);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_change, m_delete})
        bottom->addWidget(b);
    // The stretch pushes "Сохранить и выйти" and "Отмена" to the right, away from the operation
    // buttons.
    bottom->addStretch();
    bottom->addWidget(m_saveAndExit);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    // Kept within the 1024×768 desktop that tst_comfort checks every screen against.
    resize(720, 520);
    fixBorder(*this);

    connect(save, &QPushButton::clicked, this, m_interaction.command(this, &ProcessCard::saveHeader));
    // The card closes only once the header is safely written (or had nothing to
    // write); otherwise what was typed stays for a correction.
    connect(m_saveAndExit, &QPushButton::clicked, this, [this] {
        // Both must hold: perform reports that the call went through, and writeHeader returned
        // true; a missing field or a No answer returns false and leaves the card open.
        bool saved = false;
        if (m_interaction.perform(this, [&] { saved = writeHeader(); }) && saved)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, m_interaction.command(this, &ProcessCard::addOperation));
    connect(m_change, &QPushButton::clicked, this, m_interaction.command(this, &ProcessCard::changeOperation));
    // Going through the button's click means a double click does nothing while "Изменить" is
    // disabled, as on a card whose header was never saved.
    connect(m_grid, &QAbstractItemView::doubleClicked, m_change, &QPushButton::click);
    connect(m_delete, &QPushButton::clicked, this, m_interaction.command(this, &ProcessCard::deleteOperation));
}

ProcessCard::~ProcessCard() = default;

void ProcessCard::keyPressEvent(QKeyEvent* event)
{
    // Keys that insertPresses does not take keep the dialog's own handling: Enter clicks the
    // default button, Escape rejects.
    if (!insertPresses(*event, m_add))
        QDialog::keyPressEvent(event);
}

void ProcessCard::setOperationsEnabled(bool enabled)
{
    // "Сохранить и выйти" is switched with the operation buttons, so a card whose header was never
    // written closes only through "Сохранить" or "Отмена".
    for (QPushButton* b : {m_add, m_change, m_delete, m_saveAndExit})
        b->setEnabled(enabled);
}

void ProcessCard::setProcess(long long id)
{
    m_processId = id;
    // Id 0 is a process not yet written; its title carries no number.
    m_frame->setTitle(id ? u"Техпроцесс № "_qs + QString::number(id) : u"Техпроцесс № "_qs);
    // The total is closed and rebound here but opened only by refreshTotal, so one reopen serves
    // both a new process and every later change.
    full_price.close();
    full_price.setParam(u"id_pt"_qs, id);
    m_operations.close();
    m_operations.setParam(u"id_proc_tech"_qs, id);
    m_operations.open();
    refreshTotal();
}

void ProcessCard::refreshTotal()
{
    full_price.reopen();
    // A process with no operations gives a null sum, shown as an empty label; otherwise the
    // decimal is written with ',' as given to toString.
    m_total->setText(full_price.isNull(u"full_price"_qs) ? QString()
                                                         : full_price.decimal(u"full_price"_qs).toString(u','));
}

void ProcessCard::startNew(long long product, const QString& marka)
{
    setProcess(0);
    setOperationsEnabled(false);
    // The source is cleared together with its id, so addOperation keeps refusing until a source is
    // picked.
    m_materialId = 0;
    m_productId = product;
    m_product->setText(marka);
    // For a new card the saved texts do not decide anything: writeHeader treats process id 0 as
    // changed regardless.
    m_savedProduct = m_savedName = m_savedSource = marka;
    m_name->clear();
    m_source->clear();
}

void ProcessCard::prepareNew()
{
    m_card = Card::New;
    // Opened from the menu, so the pickers use the shared item list.
    m_reachedFromItemList = false;
    startNew(0, QString());
}

void ProcessCard::prepareNewFor(long long product, const QString& marka)
{
    m_card = Card::NewOfProduct;
    // Opened from the item list for one product; pickProduct then leaves the product as given.
    m_reachedFromItemList = true;
    startNew(product, marka);
}

void ProcessCard::prepareExisting(const Dataset& process, bool reachedFromItemList)
{
    m_card = Card::Existing;
    m_reachedFromItemList = reachedFromItemList;
    // The ids are taken before setProcess, which reopens the operations and the total for the
    // process id.
    m_productId = process.integer(u"id_inventory_items"_qs);
    m_materialId = process.integer(u"id_gds"_qs);
    setProcess(process.integer(u"id"_qs));
    // Read right after the row, so a later save detects any write made after this point.
    m_version = rowVersion(m_dm.connection, Processes, m_processId);
    m_product->setText(process.text(u"s_ii"_qs).trimmed());
    m_name->setText(process.text(u"s_caption"_qs).trimmed());
    m_source->setText(process.text(u"s_gds"_qs).trimmed());
    // Copied from the fields after trimming, so writeHeader compares against exactly what the
    // person sees.
    m_savedProduct = m_product->text();
    m_savedName = m_name->text();
    m_savedSource = m_source->text();
    setOperationsEnabled(true);
}

void ProcessCard::closeDatasets()
{
    m_operations.close();
    full_price.close();
}

void ProcessCard::saveHeader()
{
    // The result is dropped: a refusal has already been shown, and a database error throws to the
    // command wrapper.
    writeHeader();
}

bool ProcessCard::writeHeader()
{
    const QString product = m_product->text(), name = m_name->text(), source = m_source->text();
    // All three empty counts as nothing to write and succeeds without touching the database.
    if (product.isEmpty() && name.isEmpty() && source.isEmpty())
        return true;
    const bool changed =
        product != m_savedProduct || name != m_savedName || source != m_savedSource || m_processId == 0;
    if (!changed)
        return true;
    if (!m_frame->checked(this, u"Все поля должны быть заполнены."_qs))
        return false;
    if (!m_interaction.question(this, u"Сохранить изменения?"_qs, u"Сохранение"_qs, Interaction::Answer::Yes))
        return false;

    // Written only while the process is as the card read it; when another
    // workstation saved it meanwhile, the person is told and sees it as it is.
    const bool inserting = m_card != Card::Existing;
    // The frame gives the typed columns; the two picked ids are added, since the fields show only
    // their names.
    sql::Row row = m_frame->row();
    row.emplace_back(u"id_inventory_items"_qs, m_productId);
    row.emplace_back(u"id_gds"_qs, m_materialId);
    long long id = 0;
    try {
        // An insert passes id 0 and no version; an update passes the card's id and the version
        // read at load. The returned id is the new one on insert.
        id = saveRow(m_dm.connection, Processes, inserting ? 0 : m_processId, row, inserting ? QString() : m_version);
    } catch (const DbError& e) {
        // On a concurrent change the header is re-read and shown, replacing the saved texts and
        // version, then the error is rethrown so the caller still reports it and the card stays
        // open.
        if (e.code() == QLatin1String(ChangedElsewhereState))
            m_interaction.perform(this, [this] { showCurrentHeader(); });
        throw;
    }
    // Re-read after the write, so the next save from this card compares against its own write.
    m_version = rowVersion(m_dm.connection, Processes, id);
    if (m_processes)
        keepingRow(*m_processes, [this] { m_processes->reopen(); });
    // Only what reached the database counts as saved.
    m_savedProduct = product;
    m_savedName = name;
    m_savedSource = source;
    if (inserting) {
        // setProcess binds the operations and the total to the new id; switching to Existing makes
        // the next save an update with the version.
        setProcess(id);
        m_card = Card::Existing;
    }
    setOperationsEnabled(true);
    return true;
}

// The header as the database holds it now, read by the process's id (the
// list may be of one product, which the other workstation changed).
void ProcessCard::showCurrentHeader()
{
    if (m_processes)
        keepingRow(*m_processes, [this] { m_processes->reopen(); });
    // Wrapping the list's statement yields the same columns prepareExisting reads (s_ii, s_gds,
    // id_gds and the rest).
    Dataset current(m_dm.connection, u"proc_tech_current"_qs,
                    u"select * from (%1) p where p.id = :id"_qs.arg(ProcessesScreen::Processes));
    current.setParam(u"id"_qs, m_processId);
    current.open();
    // When the row is gone, nothing is replaced and the card keeps what was typed.
    if (!current.isEmpty())
        prepareExisting(current, m_reachedFromItemList);
}

ItemsScreen& ProcessCard::itemListForPicking()
{
    // The list was opened from the menu, so the shared item list is not open beneath and can be
    // used.
    if (!m_reachedFromItemList)
        return m_items;
    if (!m_furtherItems)
        m_furtherItems = std::make_unique<ItemsScreen>(m_dm, m_interaction, nullptr);
    return *m_furtherItems;
}

void ProcessCard::pickFromItemList(PickFor caller, const QString& statement, QLineEdit* field, long long& id)
{
    // The callback writes into whichever id member was passed, m_productId or m_materialId,
    // together with the trimmed marka into the field.
    itemListForPicking().pickFrom(caller, statement, {}, [field, &id](const Dataset& row) {
        field->setText(row.text(u"marka"_qs).trimmed());
        id = row.integer(u"id"_qs);
    });
}

void ProcessCard::pickProduct()
{
    if (m_card == Card::NewOfProduct)
        return;   // the product of the item it was opened for
    // Each picker passes its own condition on ii.id_type to the item statement.
    pickFromItemList(PickFor::ProcessProduct, ItemList::itemsWhere(u"ii.id_type <> 0"_qs), m_product, m_productId);
}

void ProcessCard::pickSource()
{
    if (m_card != Card::NewOfProduct) {
        pickFromItemList(PickFor::ProcessSource, ItemList::itemsWhere(u"ii.id_type <> -1"_qs), m_source, m_materialId);
        return;
    }
    // A new process of one product picks its source through m_moreItems with a narrower id_type
    // condition.
    m_moreItems.pickFrom(PickFor::ProcessSource, ItemList::itemsWhere(u"ii.id_type <> 1 and ii.id_type <> 3"_qs), {},
                         [this](const Dataset& row) {
                             m_source->setText(row.text(u"marka"_qs).trimmed());
                             m_materialId = row.integer(u"id"_qs);
                         });
}

void ProcessCard::addOperation()
{
    // Both ids are needed before an operation is made; the message names product and material.
    if (m_productId == 0 || m_materialId == 0) {
        m_interaction.error(this, u"Необходимо выбрать изделие и материал."_qs);
        return;
    }
    // The editor needs the ids set before prepareNew, which reads them.
    m_operationEditor.processId = m_processId;
    m_operationEditor.productId = m_productId;
    m_operationEditor.prepareNew();
    m_interaction.showModal(m_operationEditor);
    // Lookups are closed after the modal returns; the total is refreshed whether or not the editor
    // saved.
    m_operationEditor.closeLookups();
    refreshTotal();
}

void ProcessCard::changeOperation()
{
    if (m_operations.isEmpty())
        return;
    // The grid's current row is kept while the editor rereads the operations.
    keepingRow(m_operations, [this] {
        m_operationEditor.processId = m_processId;
        m_operationEditor.productId = m_productId;
        m_operationEditor.prepareChange(m_operations);
        m_interaction.showModal(m_operationEditor);
        m_operationEditor.closeLookups();
    });
    refreshTotal();
}

void ProcessCard::deleteOperation()
{
    // deleteCurrentRow asks, deletes and refreshes the operations; the total follows.
    deleteCurrentRow(m_interaction, this, m_operations, m_dm.connection, u"mnf_operation.operation"_qs);
    refreshTotal();
}
