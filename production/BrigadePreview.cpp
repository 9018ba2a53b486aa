/*
 * Dialog that shows the shares accounts_dep.brigade_shares gives for one record and rule, with
 * their totals summed here. prepare must run before the dialog is shown; Разделить accepts it,
 * Назад rejects it, and the caller closes the shares afterwards.
 */
#include "BrigadePreview.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "ScreenSetup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BrigadePreview::BrigadePreview(DataModule& dm, QWidget* parent)
    : QDialog(parent),
      m_shares(dm.connection, u"brigade_shares"_qs, u"select * from accounts_dep.brigade_shares(:s_id, :rule)"_qs)
{
    setupScreen(*this, u"BrigadePreview"_qs, u"Деление работы бригады"_qs);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto* grid = new DbGrid(this);
    grid->setObjectName(u"grid"_qs);
    grid->setDatasetModel(new DatasetModel(m_shares, {{u"s_caption"_qs, u"Фамилия Имя Отчество"_qs},
                                                      {u"kol_vo"_qs, u"Кол-во"_qs, right},
                                                      {u"brak"_qs, u"Брак"_qs, right},
                                                      {u"hours"_qs, u"Часы"_qs, right},
                                                      {u"ktu"_qs, u"КТУ"_qs, right},
                                                      {u"summa"_qs, u"Итого (р.)"_qs, right}}));
    m_totals = new QLabel(this);
    m_totals->setObjectName(u"totals"_qs);
    auto* divide = namedButton(this, u"divide"_qs, u"Разделить"_qs);
    divide->setDefault(true);
    auto* back = namedButton(this, u"back"_qs, u"Назад"_qs);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_totals, 1);
    buttons->addWidget(divide);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(640, 320);
    fixBorder(*this);
    connect(divide, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

// The parameters change on each call, so the dataset is closed before they are set and opened
// after.
void BrigadePreview::prepare(long long record, const QString& rule)
{
    m_shares.close();
    m_shares.setParam(u"s_id"_qs, record);
    m_shares.setParam(u"rule"_qs, rule);
    m_shares.open();
    Decimal pieces, rejects, earnings;
    long long hours = 0;
    // Walks every row by moving the current row, and first() afterwards puts it back at the top;
    // two members with 10 and 5 pieces give 15 in the totals.
    for (int row = 0; row < m_shares.rowCount(); ++row) {
        m_shares.setCurrentRow(row);
        pieces = pieces + m_shares.decimal(u"kol_vo"_qs);
        rejects = rejects + m_shares.decimal(u"brak"_qs);
        hours += m_shares.integer(u"hours"_qs);
        earnings = earnings + m_shares.decimal(u"summa"_qs);
    }
    m_shares.first();
    // The first arg fills %1 and %2, the next fills %3 with the hours and the last fills %4 with
    // the earnings, fixed to two decimals with a comma, e.g. 1234,50.
    m_totals->setText(u"Итого: %1 шт., брак %2, %3 ч., %4 р."_qs.arg(pieces.toString(u','), rejects.toString(u','))
                          .arg(hours)
                          .arg(earnings.toFixed(2, u',')));
}
