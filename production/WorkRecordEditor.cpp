#include "WorkRecordEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Errors.h"
#include "SqlText.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "Recording.h"
#include "RowWrites.h"
#include "RowVersion.h"
#include "RowActions.h"
#include "ScreenSetup.h"
#include "ShiftRecords.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CannotSave = QStringLiteral("Невозможно сохранить данные в БД!");

template <class W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A click on the worker's name opens the workers list, as "…" does.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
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
const QString ProductsInWork =
    u"SELECT sum(as1.cnt-as1.done) as cnt_done, sum(as1.cnt) as sum_all, sum(as1.done) as done, id_ii, "
    "ii.marka as ii_s_caption, m.s_identification as msm_s_caption, format('%s - %s %s'::text, ii.marka, "
    "sum(as1.cnt-as1.done), m.s_identification) AS s_full_caption FROM mnf_app.app_spec as1, "
    "cmn_inventory_items.inventory_items ii, cmn_msm.msm m  where id_ii = ii.id and m.id = ii.id_msm and "
    "as1.state=2 group by id_ii, ii.marka, m.s_identification "_qs;

// The rows in work of one product (:id_ii).
const QString RowsOfProduct =
    u"SELECT as1.id_app_doc, as1.id as id_app_spec, (as1.cnt-as1.done) as cnt_done, (as1.cnt) as sum_all, "
    "(as1.done) as done, id_ii, ii.marka as ii_s_caption, m.s_identification as msm_s_caption, "
    "format('%s - %s %s, ЗВП №%s от %s'::text, ii.marka, (as1.cnt-as1.done), m.s_identification, ad.id, "
    "to_char(ad.d_date, 'dd.mm.yyyy')) AS s_full_caption from mnf_app.app_doc ad, mnf_app.app_spec as1, "
    "cmn_inventory_items.inventory_items ii, cmn_msm.msm m  where id_ii = ii.id and m.id = ii.id_msm "
    "and as1.state=2 and  ad.id=as1.id_app_doc  and ii.id=:id_ii"_qs;

// The operations of a row (:app_spec_id) not yet done, in their order.
const QString OperationsLeft =
    u"select to2.*,ot.s_caption as vid_oper, o.price  from mnf_proc_tech.tp_operation to2 left join  "
    "mnf_operation.operation o on o.id=to2.operation_id left join mnf_operation.operation_type ot on "
    "ot.id = o.id_type where to2.app_spec_id =:app_spec_id and to2.cnt> to2.done order by to2.orderby"_qs;

// The row of a record being changed (:s_id), its pieces counted back.
const QString RowOfRecord =
    u"SELECT as1.id_app_doc, as1.id as id_app_spec, (as1.cnt-as1.done) as cnt_done, (as1.cnt) as "
    "sum_all, (as1.done) as done, id_ii, ii.marka as ii_s_caption, m.s_identification as "
    "msm_s_caption, format('%s - %s %s'::text, ii.marka, (s.kol_vo), m.s_identification) AS "
    "s_full_caption, as1.cnt-as1.done+s.kol_vo as f_qty_need from mnf_app.app_doc ad, "
    "mnf_app.app_spec as1, cmn_inventory_items.inventory_items ii, cmn_msm.msm m, "
    "accounts_dep.smena s where id_ii = ii.id and m.id = ii.id_msm and as1.state=2 and  "
    "ad.id=as1.id_app_doc  and as1.id = s.id_doc_item and s.id = :s_id"_qs;

// The order of a record being changed (:s_id).
const QString OrderOfRecord =
    u"select format('Заявка № %s от %s', doc.id::varchar, to_char(doc.d_date, 'dd.mm.yyyy')) "
    "as s_full_caption, doc.id as id_app_spec, smena.i_id from accounts_dep.smena smena inner "
    "join mnf_app.app_doc doc on doc.id = smena.id_doc where smena.id=:s_id"_qs;

// The brigade list of a record (:s_id).
const QString BrigadeOfRecord =
    u"select person_temp.id, person.s_caption as s_caption, person_temp.hours, person_temp.ktu from "
    "accounts_dep.person_temp person_temp inner join cmn_contractor.person person on person.id = "
    "person_temp.id_person where person_temp.id_smena = :s_id order by person_temp.id"_qs;

} // namespace

WorkRecordEditor::WorkRecordEditor(DataModule& dm, Interaction& interaction, WorkersScreen& workers)
    : m_dm(dm), m_interaction(interaction), m_workers(workers),
      app_spec(dm.connection, u"app_spec"_qs, ProductsInWork),
      app_doc_by_gds(dm.connection, u"app_doc_by_gds"_qs, RowsOfProduct),
      tp_operation(dm.connection, u"tp_operation"_qs, OperationsLeft),
      v_mnf_requisition(dm.connection, u"v_mnf_requisition"_qs, RowOfRecord),
      v_mnf_requisition_item(dm.connection, u"v_mnf_requisition_item"_qs, OrderOfRecord),
      fio_smena_gds(dm.connection, u"fio_smena_gds"_qs, BrigadeOfRecord), m_preview(dm)
{
    setupScreen(*this, u"TForm11"_qs, u"Заведение новой позиции"_qs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recordGroup());
    layout->addLayout(recordBar());
    layout->addWidget(new QLabel(u"Бригада"_qs, this));
    layout->addWidget(brigadeGrid(), 1);
    layout->addLayout(coefficientsBar());
    QPushButton* exit = nullptr;
    layout->addLayout(bottomBar(exit));
    resize(560, 720);
    fixBorder(*this);
    setBrigadeEnabled(false);
    connectCommands(exit);
}

// The record itself: product, row, worker, operation, pieces, hours, date,
// rejects and the prices.
QGroupBox* WorkRecordEditor::recordGroup()
{
    m_group = named(new QGroupBox(u"Закрыто мастером"_qs, this), u"group"_qs);
    auto* grid = new QGridLayout(m_group);
    m_product = named(new LookupCombo(app_spec, u"id_ii"_qs, u"s_full_caption"_qs, m_group), u"product"_qs);
    m_row = named(new LookupCombo(app_doc_by_gds, u"id_app_spec"_qs, u"s_full_caption"_qs, m_group), u"row"_qs);
    m_workerName = named(new QLineEdit(m_group), u"workerName"_qs);
    m_workerName->setReadOnly(true);
    m_workerName->installEventFilter(new ClickFilter(this, m_interaction.command(this, &WorkRecordEditor::pickWorker)));
    m_pickWorker = named(new QToolButton(m_group), u"pickWorker"_qs);
    m_pickWorker->setText(u"..."_qs);
    m_operationCaption = named(new QLabel(m_group), u"operation"_qs);
    m_quantity = named(new NumberEdit(NumberEdit::Kind::Decimal, m_group), u"quantity"_qs);
    m_hours = named(new NumberEdit(NumberEdit::Kind::Whole, m_group), u"hours"_qs);
    m_date = named(new QDateEdit(m_group), u"date"_qs);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_qs);
    m_date->setKeyboardTracking(false);
    m_rejects = named(new NumberEdit(NumberEdit::Kind::Whole, m_group), u"rejects"_qs);
    m_basePriceField = named(new QLineEdit(m_group), u"basePrice"_qs);
    m_totalPriceField = named(new QLineEdit(m_group), u"totalPrice"_qs);
    m_sum = named(new QLineEdit(m_group), u"sum"_qs);
    m_quantity->setWhat(u"Кол-во"_qs);
    m_hours->setWhat(u"Время"_qs);
    m_rejects->setWhat(u"Брак"_qs);
    for (QLineEdit* shown : {m_basePriceField, m_totalPriceField, m_sum})
        shown->setReadOnly(true);   // shown, not typed: readable as any text

    int line = 0;
    const auto addLine = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, m_group), line, 0);
        grid->addWidget(field, line, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, line, 2);
        ++line;
    };
    addLine(u"Продукция"_qs, m_product);
    addLine(u"Строка"_qs, m_row);
    addLine(u"ФИО"_qs, m_workerName, m_pickWorker);
    addLine(u"Операция"_qs, m_operationCaption);
    addLine(u"Кол-во"_qs, m_quantity);
    addLine(u"Время"_qs, m_hours);
    addLine(u"Дата"_qs, m_date);
    addLine(u"Брак"_qs, m_rejects);
    addLine(u"Цена база"_qs, m_basePriceField);
    addLine(u"Цена итог"_qs, m_totalPriceField);
    addLine(u"Сумма"_qs, m_sum);
    return m_group;
}

// "Запись" and the number of the record written.
QHBoxLayout* WorkRecordEditor::recordBar()
{
    m_record = namedButton(this, u"record"_qs, u"Запись"_qs);
    m_record->setDefault(true);
    m_number = named(new QLabel(this), u"number"_qs);
    auto* recordBar = new QHBoxLayout;
    recordBar->addWidget(m_record);
    recordBar->addWidget(m_number, 1);
    return recordBar;
}

QWidget* WorkRecordEditor::brigadeGrid()
{
    m_brigade = named(new DbGrid(this), u"brigade"_qs);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_brigade->setDatasetModel(new DatasetModel(fio_smena_gds, {{u"s_caption"_qs, u"Фамилия Имя Отчество"_qs},
                                                                {u"hours"_qs, u"Часы"_qs, right},
                                                                {u"ktu"_qs, u"КТУ"_qs, right}}));
    m_brigade->setColumnWidth(0, 320);
    return m_brigade;
}

QHBoxLayout* WorkRecordEditor::coefficientsBar()
{
    // The current member's hours and КТУ, and the rule the record is divided by.
    m_memberHours = named(new NumberEdit(NumberEdit::Kind::Whole, this), u"memberHours"_qs);
    m_memberKtu = named(new NumberEdit(NumberEdit::Kind::Decimal, this), u"memberKtu"_qs);
    m_memberHours->setWhat(u"Часы"_qs);
    m_memberKtu->setWhat(u"КТУ"_qs);
    m_applyMember = namedButton(this, u"applyMember"_qs, u"Применить"_qs);
    m_rule = named(new QComboBox(this), u"rule"_qs);
    m_rule->addItem(u"поровну"_qs, u"equal"_qs);
    m_rule->addItem(u"по КТУ"_qs, u"ktu"_qs);
    m_rule->addItem(u"по часам × КТУ"_qs, u"hours_ktu"_qs);
    auto* coefficients = new QHBoxLayout;
    coefficients->addWidget(new QLabel(u"Часы:"_qs, this));
    coefficients->addWidget(m_memberHours);
    coefficients->addWidget(new QLabel(u"КТУ:"_qs, this));
    coefficients->addWidget(m_memberKtu);
    coefficients->addWidget(m_applyMember);
    coefficients->addStretch();
    coefficients->addWidget(new QLabel(u"Деление:"_qs, this));
    coefficients->addWidget(m_rule);
    return coefficients;
}

QHBoxLayout* WorkRecordEditor::bottomBar(QPushButton*& exit)
{
    m_brigadeAdd = namedButton(this, u"brigadeAdd"_qs, u"Добавить"_qs);
    m_brigadeRemove = namedButton(this, u"brigadeRemove"_qs, u"Удалить"_qs);
    m_save = namedButton(this, u"save"_qs, u"Сохранить"_qs);
    exit = namedButton(this, u"exit"_qs, u"Выход"_qs);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_brigadeAdd);
    bottom->addWidget(m_brigadeRemove);
    bottom->addStretch();
    bottom->addWidget(m_save);
    bottom->addWidget(exit);
    return bottom;
}

void WorkRecordEditor::connectCommands(QPushButton* exit)
{
    connect(m_product, &QComboBox::activated, this, m_interaction.command(this, &WorkRecordEditor::chooseProduct));
    connect(m_row, &QComboBox::activated, this, m_interaction.command(this, &WorkRecordEditor::chooseRow));
    connect(m_pickWorker, &QToolButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::pickWorker));
    connect(m_quantity, &QLineEdit::editingFinished, this, m_interaction.command(this, &WorkRecordEditor::leaveQuantity));
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_rejects), static_cast<QLineEdit*>(m_hours)})
        connect(field, &QLineEdit::editingFinished, field, [field] {
            if (field->text().isEmpty())
                field->setText(u"0"_qs);
        });
    connect(m_record, &QPushButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::record));
    connect(m_brigadeAdd, &QPushButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::addBrigadeMember));
    connect(m_brigadeRemove, &QPushButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::removeBrigadeMember));
    connect(m_applyMember, &QPushButton::clicked, this, m_interaction.command(this, &WorkRecordEditor::applyMember));
    connect(&fio_smena_gds, &Dataset::currentRowChanged, this, &WorkRecordEditor::showMember);
    connect(m_save, &QPushButton::clicked, this, &WorkRecordEditor::divide);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void WorkRecordEditor::setRecordGroupEnabled(bool enabled)
{
    m_group->setEnabled(enabled);
    m_record->setEnabled(enabled);
}

void WorkRecordEditor::setBrigadeEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(m_brigade), static_cast<QWidget*>(m_brigadeAdd),
                       static_cast<QWidget*>(m_brigadeRemove), static_cast<QWidget*>(m_save),
                       static_cast<QWidget*>(m_memberHours), static_cast<QWidget*>(m_memberKtu),
                       static_cast<QWidget*>(m_applyMember), static_cast<QWidget*>(m_rule)})
        w->setEnabled(enabled);
}

void WorkRecordEditor::showOperation()
{
    m_operationCaption->setText(tp_operation.isOpen() && !tp_operation.isEmpty() ? tp_operation.text(u"vid_oper"_qs)
                                                                                 : QString());
}

void WorkRecordEditor::prepareAdd(const QDate& date)
{
    m_date->setDate(date);
    m_date->setEnabled(true);
    for (QLineEdit* field : {m_workerName, static_cast<QLineEdit*>(m_quantity), m_sum, m_basePriceField, m_totalPriceField})
        field->clear();
    m_rejects->setText(u"0"_qs);
    m_hours->setText(u"0"_qs);
    setWindowTitle(u"Заведение новой позиции"_qs);
    m_changing = false;
    m_quantity->setEnabled(true);
    m_number->clear();
    setBrigadeEnabled(false);
    m_recordId = 0;
    m_operation = 0;
    m_quantityLimit = Decimal(0);

    // The product list and the order rows of no product yet.
    m_product->rebind(app_spec, u"id_ii"_qs, u"s_full_caption"_qs);
    m_row->rebind(app_doc_by_gds, u"id_app_spec"_qs, u"s_full_caption"_qs);
    app_doc_by_gds.close();
    app_doc_by_gds.setParam(u"id_ii"_qs, 0);
    m_product->setKey(0);
    m_row->setKey(0);
    m_product->load();
    m_row->load();
    m_product->setEnabled(true);
    m_row->setEnabled(true);
    tp_operation.close();
    showOperation();
}

void WorkRecordEditor::prepareEdit(const Dataset& record)
{
    setWindowTitle(u"Изменение данных о позиции"_qs);
    m_changing = true;
    m_totalPrice = record.decimal(u"cena"_qs);
    m_recordId = record.integer(u"id"_qs);
    m_totalPriceField->setText(m_totalPrice.toFixed(4, u','));
    m_date->setDate(record.date(u"data"_qs));
    m_workerName->setText(record.text(u"fio"_qs));
    m_pick.workerName = record.text(u"fio"_qs);
    m_quantity->setText(record.decimal(u"kol_vo"_qs).toString(u','));
    m_rejects->setText(record.text(u"brak"_qs));
    m_pick.worker = record.integer(u"w_id"_qs);
    m_pick.savedWorker = 0;   // any worker may be picked for the record, its own included
    m_formerWorker = m_pick.worker;
    m_item = record.integer(u"i_id"_qs);
    m_operation = record.integer(u"o_id"_qs);
    m_hours->setText(record.text(u"time"_qs));
    m_recordOperation = record.text(u"vid_oper"_qs);

    // The record's order row and order, fixed.
    for (Dataset* ds : {&v_mnf_requisition, &v_mnf_requisition_item}) {
        ds->close();
        ds->setParam(u"s_id"_qs, m_recordId);
    }
    m_product->rebind(v_mnf_requisition, u"id_ii"_qs, u"s_full_caption"_qs);
    m_row->rebind(v_mnf_requisition_item, u"id_app_spec"_qs, u"s_full_caption"_qs);
    m_product->load();
    m_row->load();
    m_product->choose(m_product->count() > 0 ? 0 : -1);
    m_row->choose(m_row->count() > 0 ? 0 : -1);
    m_quantityLimit = v_mnf_requisition.isEmpty() ? Decimal(0) : v_mnf_requisition.decimal(u"f_qty_need"_qs);
    m_operationCaption->setText(m_recordOperation);

    m_pickWorker->setEnabled(true);
    m_workerName->setEnabled(true);
    m_record->setEnabled(true);
    m_rejects->setEnabled(true);
    m_hours->setEnabled(true);
    m_date->setEnabled(false);   // the time sheet must stay on the record's own date
    m_quantity->setEnabled(false);
    m_product->setEnabled(false);
    m_row->setEnabled(false);
    setBrigadeEnabled(false);
    m_number->setText(QString::number(m_recordId));
    m_version = rowVersion(m_dm.connection, u"accounts_dep.smena"_qs, m_recordId);
    fio_smena_gds.close();
    m_sum->setText(
        (m_quantity->value() * m_totalPrice).rounded(4).toString(u','));
}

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
    if (!m_changing) {
        m_pick.worker = 0;
        m_pick.savedWorker = 0;
        m_pick.brigadePick = 0;
        m_item = 0;
    }
}

void WorkRecordEditor::done(int result)
{
    if (result == QDialog::Rejected) {
        // "Выход": a brigade list that was not divided goes.
        m_interaction.perform(this, [this] { dropBrigade(); });
    }
    setRecordGroupEnabled(true);
    fio_smena_gds.close();
    fio_smena_gds.setParam(u"s_id"_qs, -1);
    tp_operation.close();
    QDialog::done(result);
}

void WorkRecordEditor::chooseProduct()
{
    if (m_changing)
        return;
    app_doc_by_gds.close();
    const long long product = m_product->key().value_or(0);
    app_doc_by_gds.setParam(u"id_ii"_qs, product);
    m_item = product;
    tp_operation.close();
    m_row->choose(-1);
    m_row->load();
}

void WorkRecordEditor::chooseRow()
{
    if (m_changing)
        return;
    if (const auto row = m_row->key(); row && app_doc_by_gds.locate(u"id_app_spec"_qs, *row)) {
        m_workerName->setEnabled(true);
        m_pickWorker->setEnabled(true);
        m_item = app_doc_by_gds.integer(u"id_ii"_qs);
        m_quantityLimit = app_doc_by_gds.decimal(u"cnt_done"_qs);
        m_quantity->setText(m_quantityLimit.toString(u','));
        m_order = app_doc_by_gds.integer(u"id_app_doc"_qs);
        m_orderRow = app_doc_by_gds.integer(u"id_app_spec"_qs);
        tp_operation.close();
        tp_operation.setParam(u"app_spec_id"_qs, m_orderRow);
        tp_operation.open();
        m_operation = tp_operation.isEmpty() ? 0 : tp_operation.integer(u"operation_id"_qs);
        showOperation();
    }
    m_workerName->clear();
    m_pick.workerName.clear();
    m_pick.worker = 0;
    m_pick.brigadePick = 0;
}

void WorkRecordEditor::leaveQuantity()
{
    if (m_hours->text().isEmpty())
        m_hours->setText(u"0"_qs);
    if (m_quantity->text().isEmpty())
        m_quantity->setText(u"0"_qs);
    const bool priced = tp_operation.isOpen() && !tp_operation.isEmpty();
    m_basePrice = priced ? tp_operation.decimal(u"price"_qs) : Decimal(0);
    m_totalPrice = m_basePrice;
    m_basePriceField->setText(m_basePrice.toString(u','));
    m_totalPriceField->setText(m_totalPrice.toString(u','));
    m_sum->setText((m_quantity->value() * m_totalPrice).rounded(4).toString(u','));
}

void WorkRecordEditor::pickWorker()
{
    m_workers.preparePickForRecord(m_pick, false);
    m_workers.dataset().open();
    m_interaction.showModal(m_workers);
    m_workers.dataset().close();
    m_workerName->setText(m_pick.workerName);
}

void WorkRecordEditor::record()
{
    const Decimal quantity = m_quantity->value();
    leaveQuantity();
    // A record whose order row is no longer in work (finished meanwhile) has
    // nothing left to be recorded against: its limit is none.
    if (m_changing && m_product->currentIndex() < 0) {
        m_interaction.error(this, QString::fromUtf8(QuantityAboveLimit));
        return;
    }
    if (m_workerName->text().trimmed().isEmpty() || m_quantity->text().trimmed().isEmpty()
        || m_rejects->text().trimmed().isEmpty() || m_hours->text().trimmed().isEmpty() || m_row->currentIndex() < 0
        || m_product->currentIndex() < 0) {
        m_interaction.error(this, u"Все поля должны быть заполнены!"_qs);
        return;
    }
    if (quantity > m_quantityLimit) {
        m_interaction.error(this, QString::fromUtf8(QuantityAboveLimit));
        return;
    }
    if (Decimal(m_rejects->whole()) > quantity) {
        m_interaction.error(this, u"Брак не может быть больше количества изделий!"_qs);
        return;
    }
    if (!m_changing && m_recordId == 0)
        insert(quantity);
    else
        update();
}

void WorkRecordEditor::insert(const Decimal& quantity)
{
    if (!quantity.isWhole() || quantity <= Decimal(0))
        throw InputError(u"Количество изделий должно быть целым числом больше нуля"_qs);
    NewWorkRecord r;
    r.worker = m_pick.worker;
    r.item = m_item;
    r.operation = tp_operation.isEmpty() ? 0 : tp_operation.integer(u"operation_id"_qs);
    r.process = tp_operation.isEmpty() ? 0 : tp_operation.integer(u"tp_id"_qs);
    r.order = m_order;
    r.orderRow = m_orderRow;
    r.price = m_totalPrice;
    r.quantity = quantity.truncated();
    r.rejects = m_rejects->whole();
    r.hours = m_hours->whole();
    r.date = m_date->date();
    r.shift = shift;
    m_pick.savedWorker = m_pick.worker;
    const long long id = recordWork(m_dm, r);

    m_recordId = id;
    if (m_records) {
        Dataset& journal = m_records->shift(shift);
        journal.reopen();
        journal.locate(u"id"_qs, id);
    }
    // The record just written, also when it belongs to another date than the journal's.
    m_number->setText(QString::number(id));

    // The record's own worker heads the brigade list, with the record's hours and a full share.
    insertMember(m_pick.worker);
    fio_smena_gds.close();
    fio_smena_gds.setParam(u"s_id"_qs, m_recordId);
    fio_smena_gds.open();
    m_rule->setCurrentIndex(0);
    setBrigadeEnabled(true);
    setRecordGroupEnabled(false);
}

void WorkRecordEditor::update()
{
    ChangedWorkRecord r;
    r.id = m_recordId;
    r.worker = m_pick.worker;
    r.formerWorker = m_formerWorker;
    r.rejects = m_rejects->whole();
    r.hours = m_hours->whole();
    r.date = m_date->date();
    r.shift = shift;
    r.version = m_version;
    Dataset& journal = m_records->shift(shift);
    try {
        changeWorkRecord(m_dm, r);
    } catch (const DbError& e) {
        // Changed elsewhere meanwhile: the editor shows the record as it is now.
        if (e.code() == QLatin1String(ChangedElsewhereState)) {
            keepingRow(journal, [&] { journal.reopen(); });
            if (journal.locate(u"id"_qs, m_recordId))
                prepareEdit(journal);
        }
        throw;
    }
    keepingRow(journal, [&] { journal.reopen(); });
    accept();
}

void WorkRecordEditor::addBrigadeMember()
{
    m_workers.preparePickForRecord(m_pick, true);
    m_workers.dataset().open();
    m_interaction.showModal(m_workers);
    m_workers.dataset().close();
    if (!m_workers.handedBack)
        return;
    try {
        insertMember(m_pick.brigadePick);
    } catch (const DbError&) {
        m_interaction.error(this, CannotSave);
        return;
    }
    fio_smena_gds.reopen();
}

void WorkRecordEditor::removeBrigadeMember()
{
    if (fio_smena_gds.isEmpty())
        return;
    keepingRow(fio_smena_gds, [this] {
        m_dm.connection.call(u"select accounts_dep.remove_brigade_members(:id)"_qs,
                         {{u"id"_qs, fio_smena_gds.integer(u"id"_qs)}});
        fio_smena_gds.reopen();
    });
}

void WorkRecordEditor::insertMember(long long person)
{
    m_dm.connection.call(u"select accounts_dep.add_brigade_member(:s_id, :p_id, :hours, 1)"_qs,
                     {{u"s_id"_qs, m_recordId}, {u"p_id"_qs, person}, {u"hours"_qs, m_hours->whole()}});
}

void WorkRecordEditor::showMember()
{
    const bool any = fio_smena_gds.isOpen() && !fio_smena_gds.isEmpty();
    m_memberHours->setText(any ? fio_smena_gds.text(u"hours"_qs) : QString());
    m_memberKtu->setText(any ? fio_smena_gds.decimal(u"ktu"_qs).toString(u',') : QString());
}

void WorkRecordEditor::applyMember()
{
    if (fio_smena_gds.isEmpty())
        return;
    const long long hours = m_memberHours->whole();
    if (m_memberHours->text().trimmed().isEmpty() || hours > 24)
        throw InputError(u"Часы работы должны быть от 0 до 24!"_qs);
    const QString ktuRefused = u"КТУ должен быть числом больше нуля и не больше 100!"_qs;
    Decimal ktu;
    try {
        ktu = m_memberKtu->value();
    } catch (const InputError&) {
        throw InputError(ktuRefused);
    }
    if (ktu <= Decimal(0) || ktu > Decimal(100) || m_memberKtu->text().trimmed().isEmpty())
        throw InputError(ktuRefused);
    keepingRow(fio_smena_gds, [&] {
        m_dm.connection.call(u"select accounts_dep.change_brigade_member(:id, :hours, :ktu)"_qs,
                         {{u"hours"_qs, hours},
                          {u"ktu"_qs, QVariant::fromValue(ktu)},
                          {u"id"_qs, fio_smena_gds.integer(u"id"_qs)}});
        fio_smena_gds.reopen();
    });
}

void WorkRecordEditor::divide()
{
    const QString rule = m_rule->currentData().toString();
    bool confirmed = false;
    if (!m_interaction.perform(this, [&] {
            m_preview.prepare(m_recordId, rule);
            confirmed = m_interaction.showModal(m_preview) == QDialog::Accepted;
            m_preview.closeShares();
        })
        || !confirmed)
        return;   // back to the coefficients; nothing is written
    try {
        m_dm.connection.call(u"select accounts_dep.divide_between_person(:s_id, :rule)"_qs,
                         {{u"s_id"_qs, m_recordId}, {u"rule"_qs, rule}});
    } catch (const DbError&) {
        m_interaction.error(this, CannotSave);
        // The division left everything as it was; its list must not wait for a
        // record that nobody will divide any more.
        m_interaction.perform(this, [this] { dropBrigade(); });
    }
    accept();
}

void WorkRecordEditor::dropBrigade()
{
    m_dm.connection.call(u"select accounts_dep.remove_brigade_members(0, :s_id)"_qs, {{u"s_id"_qs, m_recordId}});
}
