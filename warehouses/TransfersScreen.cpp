/*
 * Lists the moves between warehouses, newest first. The query captions state 0 as a draft, 1 as
 * posted and any other value as cancelled, and counts each move's lines; drafts are tinted.
 * "Провести" and "Отменить проведение" ask about the current move and run the database routine
 * through afterwardsReread, which rereads the list whether the routine succeeds or throws. After a
 * success they report how many lines the routine returned. open can place the list on a given
 * move, and the dataset is closed when the modal returns.
 */
#include "TransfersScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "StockDocuments.h"
#include "TransferEditor.h"
#include "TransferLinesScreen.h"

#include <QPushButton>

namespace {

const QColor Draft(255, 238, 238);

std::unique_ptr<Dataset> moves(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"transfer"_qs,
        u"select t.id, t.d_date, t.id_from, t.id_to, t.s_note, t.state, f.s_caption as from_caption, d.s_caption as "
        "to_caption, case t.state when 0 then 'Черновик' when 1 then 'Проведено' else 'Отменено' end as state_caption, "
        "(select count(*) from stk_stocks.transfer_line l where l.id_transfer = t.id) as lines from stk_stocks.transfer t "
        "join cmn_department.department f on f.id = t.id_from join cmn_department.department d on d.id = t.id_to "
        "order by t.d_date desc, t.id desc"_qs);
}

// The last, empty column holds the row button, placed at size() - 1.
std::vector<GridColumn> moveColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"d_date"_qs, u"Дата"_qs, center},    {u"id"_qs, u"№"_qs, center},
            {u"from_caption"_qs, u"Со склада"_qs}, {u"to_caption"_qs, u"На склад"_qs},
            {u"lines"_qs, u"Строк"_qs, center},    {u"state_caption"_qs, u"Состояние"_qs, center},
            {u"s_note"_qs, u"Примечание"_qs},      {QString(), QString()}};
}

}   // namespace

TransfersScreen::TransfersScreen(DataModule& dm, Interaction& interaction, TransferEditor& header,
                                 TransferLinesScreen& lines)
    : ListScreen(moves(dm), interaction,
                 {.objectName = u"Transfers"_qs,
                  .caption = u"Перемещения между складами"_qs,
                  .columns = moveColumns(),
                  .searchField = u"from_caption"_qs,
                  .deletedTable = u"stk_stocks.transfer"_qs,
                  .deleteQuestion = u"Удалить перемещение со всеми строками?"_qs,
                  .titleSorts = {{u"d_date"_qs, {u"d_date"_qs, u"d_date DESC"_qs}},
                                 {u"id"_qs, {u"id"_qs, u"id DESC"_qs}},
                                 {u"from_caption"_qs, {u"from_caption"_qs, u"from_caption DESC"_qs}},
                                 {u"to_caption"_qs, {u"to_caption"_qs, u"to_caption DESC"_qs}},
                                 {u"state_caption"_qs, {u"state"_qs, u"state DESC"_qs}}}},
                 &header),
      m_dm(dm), m_lines(lines)
{
    header.setList(&dataset());
    addBarButton(u"post"_qs, u"Провести"_qs, [this] { post(); });
    addBarButton(u"reverse"_qs, u"Отменить проведение"_qs, [this] { reverse(); });
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        return ds.text(row, ds.columnIndex(u"state"_qs)) == u"0"_qs ? Draft : QColor();
    });
    addRowButton(int(moveColumns().size()) - 1, [this] { openLines(); });
    offerRowHistory(u"stk_stocks.transfer"_qs);
    // The total is the sum of the lines column over the listed moves.
    showTotals({u"lines"_qs});
    finishLayout(QSize(900, 480));
}

void TransfersScreen::open(long long current)
{
    prepareBrowse();
    dataset().open();
    // 0 means no move is asked for, so no locate is made and the list stays where open left it.
    if (current != 0)
        dataset().locate(u"id"_qs, current);
    interaction().showModal(*this);
    dataset().close();
}

void TransfersScreen::activateRow()
{
    openLines();
}

void TransfersScreen::openLines()
{
    if (dataset().isEmpty())
        return;
    // After the lines screen closes, the list is reread so the line count shows any lines added or
    // deleted.
    keepingRow([this] {
        m_lines.openTransfer(dataset());
        dataset().reopen();
    });
}

// Runs a routine of the books; the list shows the moves as they are now,
// whether it was refused or not.
int TransfersScreen::afterwardsReread(const std::function<int()>& routine)
{
    // Both paths reopen the list. On failure the exception is rethrown unchanged to the caller,
    // and done is assigned only when the routine returns.
    int done = 0;
    try {
        done = routine();
    } catch (...) {
        dataset().reopen();
        throw;
    }
    dataset().reopen();
    return done;
}

void TransfersScreen::post()
{
    if (dataset().isEmpty())
        return;
    // The id and captions are read before the routine and the reread, so the message names the
    // move that was posted even if the reread changes the dataset.
    const long long move = dataset().integer(u"id"_qs);
    const QString from = dataset().text(u"from_caption"_qs).trimmed(), to = dataset().text(u"to_caption"_qs).trimmed();
    if (!interaction().question(this,
                                u"Провести перемещение № %1 со склада «%2» на склад «%3»?"_qs.arg(move).arg(from, to),
                                u"Проведение"_qs))
        return;
    keepingRow([&] {
        // If postTransfer throws, the list is still reread, the exception leaves keepingRow, and
        // no message about posted lines is shown.
        const int lines = afterwardsReread([&] { return postTransfer(m_dm, move); });
        interaction().inform(
            this,
            u"Перемещение № %1 проведено: строк %2, со склада «%3» на склад «%4»."_qs.arg(move).arg(lines).arg(from,
                                                                                                               to),
            u"Проведение"_qs);
    });
}

void TransfersScreen::reverse()
{
    if (dataset().isEmpty())
        return;
    const long long move = dataset().integer(u"id"_qs);
    if (!interaction().question(
            this,
            u"Отменить проведение перемещения № %1 и вернуть товары на склад «%2»?"_qs.arg(move).arg(
                dataset().text(u"from_caption"_qs).trimmed()),
            u"Отмена проведения"_qs))
        return;
    keepingRow([&] {
        const int lines = afterwardsReread([&] { return reverseTransfer(m_dm, move); });
        interaction().inform(this,
                             u"Проведение перемещения № %1 отменено: строк %2 возвращено."_qs.arg(move).arg(lines),
                             u"Отмена проведения"_qs);
    });
}
