/*
 * A dialog that adds or changes one work record, a row of accounts_dep.smena. Adding runs down a
 * chain. The product list holds items with order rows in state 2. Choosing a product reloads
 * `m_rows` for it. Choosing a row opens `m_operations`, whose first row is the next operation not
 * yet done. Leaving the quantity prices the record, and `record` checks the input before `insert`
 * writes it through `recordWork`, re-reads the journal's shift and starts the brigade split.
 * Changing uses `prepareEdit`, which rebinds the combos to the record's own row and order and
 * locks the quantity, product, row and date. `update` then sends the worker, rejects, hours and
 * the row version read at load. The flag `m_changing` and `m_recordId` choose between the two
 * paths everywhere.
 */
#include "WorkRecordEditor.h"

#include "Brigade.h"
#include "DataModule.h"
#include "Errors.h"
#include "FieldFrame.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "Picker.h"
#include "Recording.h"
#include "RowActions.h"
#include "RowVersion.h"
#include "RowWrites.h"
#include "ScreenSetup.h"
#include "ShiftRecords.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A click on the worker's name opens the workers list, as "…" does.
class ClickFilter : public QObject {
public:
    // The filter is given the dialog as its parent, so the dialog owns and deletes it.
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
    // Only a mouse release on an enabled widget triggers the callback; the base result is
    // returned, so the event still goes on to the line edit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget*>(watched)->isEnabled())
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// Products with order rows in work, and how many pieces they still need.
const QString ProductsInWork = uR"(
    select sum(as1.cnt - as1.done) as cnt_done, sum(as1.cnt) as sum_all, sum(as1.done) as done, id_ii,
           ii.marka as ii_s_caption, m.s_identification as msm_s_caption,
           format('%s - %s %s'::text, ii.marka, sum(as1.cnt - as1.done), m.s_identification) as s_full_caption
    from mnf_app.app_spec as1, cmn_inventory_items.inventory_items ii, cmn_msm.msm m
    where id_ii = ii.id and m.id = ii.id_msm and as1.state = 2
    group by id_ii, ii.marka, m.s_identification)"_qs;

// The rows in work of one product (:id_ii).
const QString RowsOfProduct = uR"(
    select as1.id_app_doc, as1.id as id_app_spec, (as1.cnt - as1.done) as cnt_done, (as1.cnt) as sum_all,
           (as1.done) as done, id_ii, ii.marka as ii_s_caption, m.s_identification as msm_s_caption,
           format('%s - %s %s, ЗВП №%s от %s'::text, ii.marka, (as1.cnt - as1.done), m.s_identification, ad.id,
                  to_char(ad.d_date, 'dd.mm.yyyy')) as s_full_caption
    from mnf_app.app_doc ad, mnf_app.app_spec as1, cmn_inventory_items.inventory_items ii, cmn_msm.msm m
    where id_ii = ii.id and m.id = ii.id_msm and as1.state = 2 and ad.id = as1.id_app_doc and ii.id = :id_ii)"_qs;

// The operations of a row (:app_spec_id) not yet done, in their order.
const QString OperationsLeft = uR"(
    select to2.*, ot.s_caption as vid_oper, o.price
    from mnf_proc_tech.tp_operation to2
         left join mnf_operation.operation o on o.id = to2.operation_id
         left join mnf_operation.operation_type ot on ot.id = o.id_type
    where to2.app_spec_id = :app_spec_id and to2.cnt > to2.done
    order by to2.orderby)"_qs;

// The row of a record being changed (:s_id), its pieces counted back.
const QString RowOfRecord = uR"(
    select as1.id_app_doc, as1.id as id_app_spec, (as1.cnt - as1.done) as cnt_done, (as1.cnt) as sum_all,
           (as1.done) as done, id_ii, ii.marka as ii_s_caption, m.s_identification as msm_s_caption,
           format('%s - %s %s'::text, ii.marka, (s.kol_vo), m.s_identification) as s_full_caption,
           as1.cnt - as1.done + s.kol_vo as f_qty_need
    from mnf_app.app_doc ad, mnf_app.app_spec as1, cmn_inventory_items.inventory_items ii, cmn_msm.msm m,
         accounts_dep.smena s
    where id_ii = ii.id and m.id = ii.id_msm and as1.state = 2 and ad.id = as1.id_app_doc
          and as1.id = s.id_doc_item and s.id = :s_id)"_qs;

// The order of a record being changed (:s_id).
const QString OrderOfRecord = uR"(
    select format('Заявка № %s от %s', doc.id::varchar, to_char(doc.d_date, 'dd.mm.yyyy')) as s_full_caption,
           doc.id as id_app_spec, smena.i_id
    from accounts_dep.smena smena
         inner join mnf_app.app_doc doc on doc.id = smena.id_doc
    where smena.id = :s_id)"_qs;

}   // namespace

// The five datasets share `dm.connection`; each is bound to its query here and opened later by the
// combo that shows it or by `chooseRow`.
WorkRecordEditor::WorkRecordEditor(DataModule& dm, Interaction& interaction, Picker& workers)
    : m_dm(dm), m_interaction(interaction), m_workers(workers),
      m_products(dm.connection, u"app_spec"_qs, ProductsInWork),
      m_rows(dm.connection, u"app_doc_by_gds"_qs, RowsOfProduct),
      m_operations(dm.connection, u"tp_operation"_qs, OperationsLeft),
      m_rowOfRecord(dm.connection, u"v_mnf_requisition"_qs, RowOfRecord),
      m_orderOfRecord(dm.connection, u"v_mnf_requisition_item"_qs, OrderOfRecord)
{
    setupScreen(*this, u"TForm11"_qs, u"Заведение новой позиции"_qs);
    buildRecordFields();
    m_record = namedButton(this, u"record"_qs, u"Запись"_qs);
    m_record->setDefault(true);
    m_number = named(new QLabel(this), u"number"_qs);
    m_brigade = new Brigade(dm, interaction, workers, this);
    auto* exit = namedButton(this, u"exit"_qs, u"Выход"_qs);

    auto* recordBar = new QHBoxLayout;
    recordBar->addWidget(m_record);
    recordBar->addWidget(m_number, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_brigade->addButton());
    bottom->addWidget(m_brigade->removeButton());
    bottom->addStretch();
    bottom->addWidget(m_brigade->saveButton());
    bottom->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addLayout(recordBar);
    layout->addWidget(new QLabel(u"Бригада"_qs, this));
    layout->addWidget(m_brigade->list(), 1);
    layout->addLayout(m_brigade->coefficients());
    layout->addLayout(bottom);
    resize(560, 720);
    fixBorder(*this);

    // Each handler is wrapped by `m_interaction.command`, so whatever a handler throws is handled
    // there and does not escape into the Qt event loop.
    connect(m_product, &QComboBox::activated, this, m_interaction.command(this, &WorkRecordEditor::chooseProduct));
    connect(m_row, &QComboBox::activated, this, m_interaction.command(this, &WorkRecordEditor::chooseRow));
    connect(m_pickWorker, &QToolButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::pickWorker));
    connect(m_quantity, &QLineEdit::editingFinished, this,
            m_interaction.command(this, &WorkRecordEditor::leaveQuantity));
    // An emptied rejects or hours field turns back into "0", so the whole-number reads in `record`
    // never see empty text.
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_rejects), static_cast<QLineEdit*>(m_hours)})
        connect(field, &QLineEdit::editingFinished, field, [field] {
            if (field->text().isEmpty())
                field->setText(u"0"_qs);
        });
    connect(m_record, &QPushButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::record));
    // Once the brigade has been divided the dialog closes as accepted; only "Выход" closes it as
    // rejected.
    connect(m_brigade, &Brigade::finished, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The record itself: product, row, worker, operation, pieces, hours, date,
// rejects and the prices.
void WorkRecordEditor::buildRecordFields()
{
    // The frame's required list is checked by `m_fields->checked` in `record` before any limit
    // check.
    m_fields = named(new FieldFrame(m_interaction, u"Закрыто мастером"_qs, this), u"group"_qs);
    m_product = named(new LookupCombo(m_products, u"id_ii"_qs, u"s_full_caption"_qs, m_fields), u"product"_qs);
    m_row = named(new LookupCombo(m_rows, u"id_app_spec"_qs, u"s_full_caption"_qs, m_fields), u"row"_qs);
    m_fields->addRow(u"Продукция"_qs, m_product);
    m_fields->addRow(u"Строка"_qs, m_row);

    auto* worker = new QWidget(m_fields);
    auto* line = new QHBoxLayout(worker);
    line->setContentsMargins(0, 0, 0, 0);
    m_workerName = named(new QLineEdit(worker), u"workerName"_qs);
    m_workerName->setReadOnly(true);
    // Clicking the read-only name does what "..." does, but only while the name field is enabled.
    m_workerName->installEventFilter(new ClickFilter(this, m_interaction.command(this, &WorkRecordEditor::pickWorker)));
    m_pickWorker = named(new QToolButton(worker), u"pickWorker"_qs);
    m_pickWorker->setText(u"..."_qs);
    line->addWidget(m_workerName, 1);
    line->addWidget(m_pickWorker);
    m_fields->addRow(u"ФИО"_qs, worker);

    m_operationCaption = named(new QLabel(m_fields), u"operation"_qs);
    m_fields->addRow(u"Операция"_qs, m_operationCaption);
    m_quantity = m_fields->addNumber(u"Кол-во"_qs, u"quantity"_qs);
    m_hours = m_fields->addNumber(u"Время"_qs, u"hours"_qs, true);
    m_date = named(new QDateEdit(m_fields), u"date"_qs);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_qs);
    m_date->setKeyboardTracking(false);
    m_fields->addRow(u"Дата"_qs, m_date);
    m_rejects = m_fields->addNumber(u"Брак"_qs, u"rejects"_qs, true);
    // Shown, not typed: readable as any text.
    for (auto [field, label, name] : {std::tuple{&m_basePriceField, u"Цена база"_qs, u"basePrice"_qs},
                                      std::tuple{&m_totalPriceField, u"Цена итог"_qs, u"totalPrice"_qs},
                                      std::tuple{&m_sum, u"Сумма"_qs, u"sum"_qs}}) {
        *field = named(new QLineEdit(m_fields), name);
        (*field)->setReadOnly(true);
        // The three price fields are read-only; only `leaveQuantity` and `prepareEdit` write into
        // them.
        m_fields->addRow(label, *field);
    }
    m_fields->setRequired({m_workerName, m_quantity, m_rejects, m_hours, m_row, m_product});
}

// After `chooseRow` opens the operations, the current row is the first one by `orderby`; a closed
// or empty set gives an empty caption.
void WorkRecordEditor::showOperation()
{
    m_operationCaption->setText(m_operations.isOpen() && !m_operations.isEmpty() ? m_operations.text(u"vid_oper"_qs)
                                                                                 : QString());
}

// Resets every field and piece of state from an earlier record, so one dialog instance can be
// reused for each new record.
void WorkRecordEditor::prepareAdd(const QDate& date)
{
    m_date->setDate(date);
    m_date->setEnabled(true);
    for (QLineEdit* field :
         {m_workerName, static_cast<QLineEdit*>(m_quantity), m_sum, m_basePriceField, m_totalPriceField})
        field->clear();
    m_rejects->setText(u"0"_qs);
    m_hours->setText(u"0"_qs);
    setWindowTitle(u"Заведение новой позиции"_qs);
    m_changing = false;
    m_quantity->setEnabled(true);
    m_number->clear();
    m_brigade->setEnabled(false);
    m_recordId = 0;
    // A limit of 0 makes any positive quantity fail in `record` until `chooseRow` sets the real
    // limit.
    m_quantityLimit = Decimal(0);

    // The product list and the order rows of no product yet.
    m_product->rebind(m_products, u"id_ii"_qs, u"s_full_caption"_qs);
    // `prepareEdit` may have bound the combos to the record's own queries, so they are bound back
    // to the lists used for adding.
    m_row->rebind(m_rows, u"id_app_spec"_qs, u"s_full_caption"_qs);
    m_rows.close();
    // Item id 0 is bound, so the row list shows the rows of item 0 until a product is chosen.
    m_rows.setParam(u"id_ii"_qs, 0);
    m_product->setKey(0);
    m_row->setKey(0);
    m_product->load();
    m_row->load();
    m_product->setEnabled(true);
    m_row->setEnabled(true);
    m_operations.close();
    showOperation();
}

// Fills the fields from the journal's current record and fixes its product and order; only the
// worker, rejects and hours stay open for change.
void WorkRecordEditor::prepareEdit(const Dataset& record)
{
    setWindowTitle(u"Изменение данных о позиции"_qs);
    m_changing = true;
    m_totalPrice = record.decimal(u"cena"_qs);
    m_recordId = record.integer(u"id"_qs);
    m_totalPriceField->setText(m_totalPrice.toFixed(4, u','));
    m_date->setDate(record.date(u"data"_qs));
    m_workerName->setText(record.text(u"fio"_qs));
    m_quantity->setText(record.decimal(u"kol_vo"_qs).toString(u','));
    m_rejects->setText(record.text(u"brak"_qs));
    m_worker = record.integer(u"w_id"_qs);   // any worker may be picked for the record, its own included
    m_formerWorker = m_worker;
    m_item = record.integer(u"i_id"_qs);
    m_hours->setText(record.text(u"time"_qs));

    // The record's order row and order, fixed.
    for (Dataset* ds : {&m_rowOfRecord, &m_orderOfRecord}) {
        ds->close();
        ds->setParam(u"s_id"_qs, m_recordId);
    }
    m_product->rebind(m_rowOfRecord, u"id_ii"_qs, u"s_full_caption"_qs);
    m_row->rebind(m_orderOfRecord, u"id_app_spec"_qs, u"s_full_caption"_qs);
    m_product->load();
    m_row->load();
    // Index -1 is chosen when the record's order row is no longer in state 2; `record` then
    // refuses to write.
    m_product->choose(m_product->count() > 0 ? 0 : -1);
    m_row->choose(m_row->count() > 0 ? 0 : -1);
    // The limit adds the record's own pieces back: cnt 10, done 7 and a record of 3 pieces give 10
    // − 7 + 3 = 6.
    m_quantityLimit = m_rowOfRecord.isEmpty() ? Decimal(0) : m_rowOfRecord.decimal(u"f_qty_need"_qs);
    m_operationCaption->setText(record.text(u"vid_oper"_qs));

    m_pickWorker->setEnabled(true);
    m_workerName->setEnabled(true);
    m_record->setEnabled(true);
    m_rejects->setEnabled(true);
    m_hours->setEnabled(true);
    m_date->setEnabled(false);   // the time sheet must stay on the record's own date
    m_quantity->setEnabled(false);
    m_product->setEnabled(false);
    m_row->setEnabled(false);
    m_brigade->setEnabled(false);
    m_number->setText(QString::number(m_recordId));
    // The version read here goes into `update`, and a write that no longer matches it is rejected.
    m_version = rowVersion(m_dm.connection, u"accounts_dep.smena"_qs, m_recordId);
    m_brigade->close();
    // The sum is quantity × price rounded to 4 places: 3 × 12,5 gives 37,5.
    m_sum->setText((m_quantity->value() * m_totalPrice).rounded(4).toString(u','));
}

// Called after the dialog has been shown, so these states override what `prepareEdit` set before
// showing.
void WorkRecordEditor::afterEdit()
{
    m_pickWorker->setEnabled(true);
    m_workerName->setEnabled(true);
    m_quantity->setEnabled(true);
    showOperation();
}

void WorkRecordEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // When adding, the worker and item are cleared on each show; `chooseProduct`, `chooseRow` and
    // `pickWorker` set them again.
    if (!m_changing) {
        m_worker = 0;
        m_item = 0;
    }
}

void WorkRecordEditor::done(int result)
{
    // The drop runs through `m_interaction.perform`, so a failure there is reported and the dialog
    // still closes below.
    if (result == QDialog::Rejected) {
        // "Выход": a brigade list that was not divided goes.
        m_interaction.perform(this, [this] { m_brigade->drop(); });
    }
    // The fields and the record button, locked by `insert`, are unlocked so the next opening
    // starts usable.
    m_fields->setEnabled(true);
    m_record->setEnabled(true);
    m_brigade->close();
    m_operations.close();
    QDialog::done(result);
}

// The product is fixed while a record is being changed, so the handler does nothing then.
void WorkRecordEditor::chooseProduct()
{
    if (m_changing)
        return;
    m_rows.close();
    // With no product chosen the key is 0 and the rows of item 0 are read.
    const long long product = m_product->key().value_or(0);
    m_rows.setParam(u"id_ii"_qs, product);
    m_item = product;
    // The old row's operations are closed because no row is chosen any more.
    m_operations.close();
    m_row->choose(-1);
    m_row->load();
}

// Ignored while changing. Otherwise it finds the chosen row in `m_rows` and takes the item, order,
// row and remaining pieces from it.
void WorkRecordEditor::chooseRow()
{
    if (m_changing)
        return;
    if (const auto row = m_row->key(); row && m_rows.locate(u"id_app_spec"_qs, *row)) {
        m_workerName->setEnabled(true);
        m_pickWorker->setEnabled(true);
        m_item = m_rows.integer(u"id_ii"_qs);
        // The remaining pieces become both the limit and the proposed quantity: cnt 10 and done 4
        // give 6.
        m_quantityLimit = m_rows.decimal(u"cnt_done"_qs);
        m_quantity->setText(m_quantityLimit.toString(u','));
        m_order = m_rows.integer(u"id_app_doc"_qs);
        m_orderRow = m_rows.integer(u"id_app_spec"_qs);
        m_operations.close();
        m_operations.setParam(u"app_spec_id"_qs, m_orderRow);
        m_operations.open();
        showOperation();
    }
    // The worker is cleared on every row choice, found or not, so one must be picked again for the
    // new row.
    m_workerName->clear();
    m_worker = 0;
}

// Prices the record from the current operation's price, or from 0 when no operation is open or
// left; the total price is always the base price.
void WorkRecordEditor::leaveQuantity()
{
    if (m_hours->text().isEmpty())
        m_hours->setText(u"0"_qs);
    if (m_quantity->text().isEmpty())
        m_quantity->setText(u"0"_qs);
    const bool priced = m_operations.isOpen() && !m_operations.isEmpty();
    m_basePrice = priced ? m_operations.decimal(u"price"_qs) : Decimal(0);
    m_totalPrice = m_basePrice;
    m_basePriceField->setText(m_basePrice.toString(u','));
    m_totalPriceField->setText(m_totalPrice.toString(u','));
    // With quantity 6 and price 2,5 the sum shown is 15.
    m_sum->setText((m_quantity->value() * m_totalPrice).rounded(4).toString(u','));
}

void WorkRecordEditor::pickWorker()
{
    // The picker calls back only when a worker is chosen; the id and name are set together.
    m_workers.pickFor(PickFor::WorkRecord, [this](long long worker, const QString& name) {
        m_worker = worker;
        m_workerName->setText(name);
    });
}

void WorkRecordEditor::record()
{
    // The quantity is taken before `leaveQuantity`, which may rewrite an empty field as "0".
    const Decimal quantity = m_quantity->value();
    leaveQuantity();
    // A record whose order row is no longer in work (finished meanwhile) has
    // nothing left to be recorded against: its limit is none.
    if (m_changing && m_product->currentIndex() < 0) {
        m_interaction.error(this, QString::fromUtf8(QuantityAboveLimit));
        return;
    }
    // The required fields are checked only after the changing case above has been ruled out.
    if (!m_fields->checked(this))
        return;
    // The quantity is checked against the limit set by `chooseRow` (adding) or by `prepareEdit`
    // (changing).
    if (quantity > m_quantityLimit) {
        m_interaction.error(this, QString::fromUtf8(QuantityAboveLimit));
        return;
    }
    // Rejects are compared with the quantity: 7 rejects of 6 pieces are refused, 6 of 6 pass.
    if (Decimal(m_rejects->whole()) > quantity) {
        m_interaction.error(this, u"Брак не может быть больше количества изделий!"_qs);
        return;
    }
    // An insert sets `m_recordId`, so once a record is written, any later press in the same
    // session goes to `update`.
    if (!m_changing && m_recordId == 0)
        insert(quantity);
    else
        update();
}

// Writes the new record through `recordWork`, points the journal at it, and hands the record to
// the brigade so it can be divided.
void WorkRecordEditor::insert(const Decimal& quantity)
{
    // A quantity such as 2,5 or 0 is refused here, although it passed the limit checks in
    // `record`.
    if (!quantity.isWhole() || quantity <= Decimal(0))
        throw InputError(u"Количество изделий должно быть целым числом больше нуля"_qs);
    NewWorkRecord r;
    r.worker = m_worker;
    r.item = m_item;
    // The operation and process come from the current operations row, or are 0 when no operation
    // is left.
    r.operation = m_operations.isEmpty() ? 0 : m_operations.integer(u"operation_id"_qs);
    r.process = m_operations.isEmpty() ? 0 : m_operations.integer(u"tp_id"_qs);
    r.order = m_order;
    r.orderRow = m_orderRow;
    r.price = m_totalPrice;
    r.quantity = quantity.truncated();
    r.rejects = m_rejects->whole();
    r.hours = m_hours->whole();
    r.date = m_date->date();
    r.shift = shift;
    m_recordId = recordWork(m_dm, r);
    if (m_records) {
        Dataset& journal = m_records->shift(shift);
        // The journal's shift is re-read so that the new id can be found in it.
        journal.reopen();
        journal.locate(u"id"_qs, m_recordId);
    }
    // The record just written, also when it belongs to another date than the journal's.
    m_number->setText(QString::number(m_recordId));
    // The brigade starts from the written record, its worker and its hours.
    m_brigade->startFor(m_recordId, m_worker, r.hours);
    // The fields and the record button stay locked until `done`, so the record cannot be written
    // twice.
    m_fields->setEnabled(false);
    m_record->setEnabled(false);
}

// Sends only what a change may touch, together with the version read in `prepareEdit`.
void WorkRecordEditor::update()
{
    ChangedWorkRecord r;
    r.id = m_recordId;
    r.worker = m_worker;
    // The former worker is sent next to the new one, since the record may have been moved to
    // another worker.
    r.formerWorker = m_formerWorker;
    r.rejects = m_rejects->whole();
    r.hours = m_hours->whole();
    r.date = m_date->date();
    r.shift = shift;
    r.version = m_version;
    // A record is changed from the journal, which re-reads its shift.
    Dataset* journal = m_records ? &m_records->shift(shift) : nullptr;
    try {
        changeWorkRecord(m_dm, r);
    } catch (const DbError& e) {
        // Changed elsewhere meanwhile: the editor shows the record as it is now.
        if (e.code() == QLatin1String(ChangedElsewhereState) && journal) {
            keepingRow(*journal, [&] { journal->reopen(); });
            if (journal->locate(u"id"_qs, m_recordId))
                prepareEdit(*journal);
        }
        // The error is rethrown in every case, so it is still reported and the dialog stays open.
        throw;
    }
    if (journal)
        keepingRow(*journal, [&] { journal->reopen(); });
    accept();
}
