/*
 * Holds a statement's result column by column: a null flag per row, plus integers, dates,
 * timestamps, or text bytes packed end to end with one end offset per row. m_order maps each shown
 * row to a stored row, so filtering and sorting only rebuild m_order, and the value accessors take
 * a shown row or the current one. Rows are read whole, several lists in one prepared batch, or
 * gradually: a first chunk is shown and later chunks arrive through the event loop and are
 * appended. rereadRows() refreshes chosen rows by key and merges them into the held ones. Views
 * follow rowsAboutToReset/rowsReset, rowsAboutToAppend/rowsAppended and currentRowChanged.
 */
#include "Dataset.h"

#include "ChangeListener.h"
#include "Connection.h"
#include "Errors.h"
#include "ResultReader.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace {

const QCollator& russianCollator()
{
    // Built once on first use: Russian rules, ignoring case, shared by every sort.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// One "field [DESC]" part of a sort: the column it compares and whether it is reversed.
struct SortTerm {
    int column;
    bool descending;
};

}   // namespace

Dataset::Dataset(Connection& connection, const QString& name, const QString& statement)
    : m_connection(connection), m_name(name), m_statement(statement)
{}

void Dataset::setStatement(const QString& statement)
{
    // A new statement's row order is unknown, so the arrived sort is dropped, and m_small is
    // cleared so its first read goes by chunks.
    close();
    m_statement = statement;
    m_arrivedSort.clear();
    m_small = false;
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names are matched without case; setting a name again replaces its value.
    m_params.insert(name.toLower(), value);
}

QVariant Dataset::param(const QString& name) const
{
    return m_params.value(name.toLower());
}

std::vector<Dataset::Column> Dataset::columnsOf(const pg::ResultReader& reader)
{
    const auto& result = reader.columns();
    std::vector<Column> columns(result.size());
    for (size_t c = 0; c < result.size(); ++c) {
        // A repeated name gets a number, as in "id" and "id_1" of a join.
        QString name = result[c].name;
        // Only earlier columns are compared, so "id", "name", "id" become "id", "name", "id_1",
        // and if "id_1" is already taken the count goes on to "id_2".
        for (int k = 1; std::any_of(columns.begin(), columns.begin() + c,
                                    [&](const Column& o) { return o.name.compare(name, Qt::CaseInsensitive) == 0; });
             ++k)
            name = result[c].name + u'_' + QString::number(k);
        columns[c].name = name;
        columns[c].kind = result[c].kind;
    }
    return columns;
}

void Dataset::append(std::vector<Column>& columns, pg::ResultReader& reader, int rows)
{
    // Text-like kinds append their bytes to chars and push the new end offset, so a row's text
    // lies between the previous row's end and its own; a null pushes the same end again, an empty
    // span. Nulls store 0, an invalid QDate or 0 beside the flag, and only nulls tells them apart.
    for (size_t c = 0; c < columns.size(); ++c) {
        Column& col = columns[c];
        // Room for each chunk is made at once, a half more than it needs when
        // more is to come: a long list is not copied again and again as it grows.
        const size_t total = col.nulls.size() + size_t(rows);
        const auto room = [](auto& values, size_t needed) {
            if (needed > values.capacity())
                values.reserve(values.empty() ? needed : std::max(needed, values.capacity() * 3 / 2));
        };
        room(col.nulls, total);
        switch (col.kind) {
        case Kind::Integer:
            room(col.integers, total);
            break;
        case Kind::Number:
        case Kind::Text:
        case Kind::Other: {
            size_t bytes = col.chars.size();
            // All bytes of the chunk are summed first so that chars grows at most once per chunk.
            for (int r = 0; r < rows; ++r)
                bytes += reader.bytes(r, int(c)).size();
            room(col.chars, bytes);
            room(col.ends, total);
            break;
        }
        case Kind::Date:
            room(col.dates, total);
            break;
        case Kind::DateTime:
            room(col.stamps, total);
            break;
        }
        for (int r = 0; r < rows; ++r) {
            const bool null = reader.isNull(r, int(c));
            col.nulls.push_back(null);
            switch (col.kind) {
            case Kind::Integer:
                col.integers.push_back(null ? 0 : reader.integer(r, int(c)));
                break;
            case Kind::Number:
            case Kind::Text:
            case Kind::Other: {
                if (!null) {
                    const std::string_view v = reader.bytes(r, int(c));
                    col.chars.insert(col.chars.end(), v.begin(), v.end());
                }
                col.ends.push_back(col.chars.size());
                break;
            }
            case Kind::Date:
                col.dates.push_back(null ? QDate() : reader.date(r, int(c)));
                break;
            case Kind::DateTime:
                col.stamps.push_back(null ? 0 : reader.localMilliseconds(r, int(c)));
                break;
            }
        }
    }
}

// The statement's values are given as it is sent: a parameter left without one
// is the program's fault, said with the list's name.
DbError Dataset::missingValue(const std::invalid_argument& e) const
{
    return DbError(QString::fromStdString(e.what()) + QStringLiteral(" (") + m_name + u')');
}

int Dataset::readAll(pg::ResultReader& reader, std::vector<Column>& columns)
{
    // Every chunk is fetched until fetch() returns 0, so the reader is drained before this
    // returns.
    columns = columnsOf(reader);
    int rows = 0;
    while (const int chunk = reader.fetch()) {
        append(columns, reader, chunk);
        rows += chunk;
    }
    return rows;
}

void Dataset::open()
{
    if (m_open)
        return;
    // A prepared statement goes through the batch path even alone, so one read path serves both.
    if (m_prepared) {
        openEach({this});
        return;
    }
    std::vector<Column> columns;
    int rows = 0;
    try {
        m_connection.readChunks(
            m_statement, m_params, [&](pg::ResultReader& reader) { rows = readAll(reader, columns); },
            m_small ? pg::Reading::Whole : pg::Reading::Chunks);
    } catch (const std::invalid_argument& e) {
        throw missingValue(e);
    }
    // Columns are published only after the read succeeded; a throwing read leaves the dataset
    // closed as it was.
    publish(std::move(columns), rows);
}

void Dataset::openEach(const std::vector<Dataset*>& lists)
{
    // Only the first closed list's statement and connection are used, so the lists given must
    // share them; each list contributes its own parameters as one run.
    std::vector<Dataset*> closed;
    std::vector<sql::Params> runs;
    for (Dataset* ds : lists) {
        if (ds->m_open)
            continue;
        closed.push_back(ds);
        runs.push_back(ds->m_params);
    }
    if (closed.empty())
        return;
    std::vector<std::vector<Column>> columns(closed.size());
    std::vector<int> rows(closed.size());
    try {
        closed.front()->m_connection.readPreparedEach(closed.front()->m_statement, runs, [&](pg::ResultReader& reader) {
            // Results arrive in run order; if fewer results come than lists, the rest keep empty
            // columns and 0 rows.
            for (size_t i = 0; i < closed.size() && (i == 0 || reader.nextResult()); ++i)
                rows[i] = readAll(reader, columns[i]);
        });
    } catch (const std::invalid_argument& e) {
        throw closed.front()->missingValue(e);
    }
    for (size_t i = 0; i < closed.size(); ++i)
        closed[i]->publish(std::move(columns[i]), rows[i]);
}

void Dataset::publish(std::vector<Column> columns, int rows)
{
    // Views are warned before the columns are swapped; rebuildOrder() then sets m_order and emits
    // rowsReset.
    emit rowsAboutToReset();
    m_columns = std::move(columns);
    m_stored = rows;
    m_open = true;
    // Freshly read rows stand in the statement's own order, which the arrived sort describes.
    m_serverOrder = true;
    // A list that had a screenful of rows or fewer is read whole next time.
    m_small = rows < pg::ResultReader::FirstChunk;
    rebuildOrder();
}

void Dataset::openGradually()
{
    if (m_open)
        return;
    // A sort or a filter of its own needs every row: such a list is read whole.
    if (m_prepared || m_connection.inTransaction() || needsEveryRow()) {
        open();
        return;
    }
    try {
        // start() is handed readRest, which takes chunks until this reader is ended.
        m_reader = m_connection.start(m_statement, m_params, [this] { readRest(); });
    } catch (const std::invalid_argument& e) {
        throw missingValue(e);
    }
    std::vector<Column> columns = columnsOf(*m_reader);
    const int rows = m_reader->fetch();
    // The next chunk is asked for before this one is appended, so the server prepares it while
    // this one is stored.
    const bool more = askMore();
    append(columns, *m_reader, rows);
    publish(std::move(columns), rows);
    if (!more && m_reader)   // (a slot of publish() may have read it whole)
        finishReading();
}

bool Dataset::needsEveryRow() const
{
    // A filter, or a sort other than the one rows arrive in, cannot be applied to part of a list.
    return m_filter || (!m_sort.isEmpty() && m_sort != m_arrivedSort);
}

// The next chunk is asked for before the one at hand is stored, so that the
// server makes it meanwhile; the event loop takes it when it has come, and
// the screen stays free between chunks.
bool Dataset::askMore()
{
    // Nothing more is asked once the reader is done or has failed; the caller then finishes.
    if (m_reader->isDone() || m_reader->failed())
        return false;
    if (!m_reader->request(pg::ResultReader::GradualChunk))
        return false;   // finishReading() says why
    // The callback takes a chunk only while a read is still going and arrived() reports input, so
    // a late call after endReading() does nothing.
    m_connection.changes().awaitInput([this] {
        if (m_reader && m_reader->arrived())
            takeChunk(true);
    });
    return true;
}

void Dataset::readRest()
{
    // Each takeChunk(false) ends in finishReading() once no more is to come, which resets m_reader
    // and stops the loop; with no read going this does nothing, so callers may call it freely.
    while (m_reader)
        takeChunk(false);
}

void Dataset::takeChunk(bool gradually)
{
    const int rows = m_reader->fetch();
    // Read to the end, nothing is requested here and more depends only on the reader's state.
    const bool more = gradually ? askMore() : !m_reader->isDone() && !m_reader->failed();
    if (rows > 0) {
        // Rows come in the order they are shown: nothing else is set while a
        // list is read (a sort or a filter waits for the whole list).
        const int first = int(m_order.size());
        // For example, with 100 rows shown and a chunk of 50, views hear of rows 100 to 149, and
        // m_order gets stored rows 100 to 149.
        emit rowsAboutToAppend(first, first + rows - 1);
        append(m_columns, *m_reader, rows);
        for (int r = 0; r < rows; ++r)
            m_order.push_back(m_stored + r);
        m_stored += rows;
        emit rowsAppended();
    }
    if (!more && m_reader)
        finishReading();
}

void Dataset::finishReading()
{
    // On success the dataset stays open with every row read.
    if (m_reader->finish()) {
        endReading();
        emit readFinished();
        return;
    }
    // Part of a list is not shown as if it were the whole: it is closed.
    const DbError failed = readFailureOf(m_reader->failure());
    endReading();
    close();
    emit readFailed(failed.message());
}

void Dataset::endReading()
{
    // The awaited-input callback is dropped before the reader, so it cannot fire on a reader that
    // is gone; then the connection is told it is free.
    m_connection.changes().stopAwaiting();
    m_reader.reset();
    m_connection.settled();
}

Dataset::~Dataset()
{
    // An unfinished read is ended so that the connection keeps no callback to this destroyed
    // object.
    if (m_reader)
        endReading();
}

void Dataset::close()
{
    // Statement, parameters, sort and filter survive a close; only rows and the current row go.
    if (m_reader)
        endReading();   // the rest is not wanted
    if (!m_open)
        return;
    emit rowsAboutToReset();
    m_open = false;
    m_columns.clear();
    m_stored = 0;
    m_order.clear();
    m_current = -1;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

void Dataset::reopen()
{
    close();
    open();
}

bool Dataset::rereadRows(const QString& keyField, const std::vector<long long>& ids)
{
    return rereadRowsEach({this}, keyField, ids);
}

bool Dataset::rereadRowsEach(const std::vector<Dataset*>& lists, const QString& keyField,
                             const std::vector<long long>& ids)
{
    // Nothing is read when any list is closed, still reading, lacks the key field or holds it as a
    // non-integer: false tells the caller to reopen instead.
    std::vector<int> keys;
    for (Dataset* ds : lists) {
        const int key = ds->columnIndex(keyField);
        if (!ds->m_open || ds->m_reader || key < 0 || ds->m_columns[key].kind != Kind::Integer)
            return false;
        keys.push_back(key);
    }
    // No ids or no lists: nothing to do, counted as done.
    if (ids.empty() || lists.empty())
        return true;

    // The lists' own statement, narrowed to the rows asked for.  Its columns
    // are numbered, for two of them may share a name (the ids of a join).
    Dataset& first = *lists.front();
    QStringList numbered;
    for (int c = 0; c < first.columnCount(); ++c)
        numbered << QStringLiteral("c%1").arg(c);
    // For example, with three columns and key 0 this gives "select * from (statement\n) as
    // listed(c0, c1, c2) where c0 = any(:rows_read_again::bigint[])"; the line break keeps a
    // trailing "--" comment in the statement from swallowing the closing parenthesis. Only the
    // first list's key index and columns are used, so every list must share them.
    const QString statement =
        QStringLiteral("select * from (%1\n) as listed(%2) where c%3 = any(:rows_read_again::bigint[])")
            .arg(first.m_statement, numbered.join(QStringLiteral(", ")), QString::number(keys.front()));
    QStringList idTexts;
    for (const long long id : ids)
        idTexts << QString::number(id);
    // Ids 5 and 7 give the array literal "{5,7}", bound as one text parameter and cast to bigint[]
    // in the statement.
    const QString idArray = u'{' + idTexts.join(u',') + u'}';
    std::vector<sql::Params> runs;
    for (Dataset* ds : lists) {
        runs.push_back(ds->m_params);
        runs.back().insert(QStringLiteral("rows_read_again"), idArray);
    }
    std::vector<std::vector<Column>> fresh(lists.size());
    std::vector<int> freshRows(lists.size());
    try {
        // Prepared lists share one batch; otherwise each list's rows are read whole in a statement
        // of their own.
        if (first.m_prepared)
            first.m_connection.readPreparedEach(statement, runs, [&](pg::ResultReader& reader) {
                for (size_t i = 0; i < lists.size() && (i == 0 || reader.nextResult()); ++i)
                    freshRows[i] = readAll(reader, fresh[i]);
            });
        else
            for (size_t i = 0; i < lists.size(); ++i)
                first.m_connection.readChunks(
                    statement, runs[i], [&](pg::ResultReader& reader) { freshRows[i] = readAll(reader, fresh[i]); },
                    pg::Reading::Whole);
    } catch (const std::invalid_argument& e) {
        throw first.missingValue(e);
    }
    for (size_t i = 0; i < lists.size(); ++i)
        lists[i]->mergeRows(keys[i], ids, std::move(fresh[i]), freshRows[i]);
    return true;
}

void Dataset::mergeRows(int key, const std::vector<long long>& ids, std::vector<Column> fresh, int freshRows)
{
    // Each row held under an id asked for takes the next row read under it,
    // or goes when none is left; rows read beyond those held are new.
    std::unordered_map<long long, std::vector<int>> freshOf;
    // Fresh rows with a null key are left out of freshOf and so are never added.
    for (int r = 0; r < freshRows; ++r)
        if (!fresh[key].nulls[r])
            freshOf[fresh[key].integers[r]].push_back(r);
    const std::unordered_set<long long> asked(ids.begin(), ids.end());
    std::unordered_map<long long, size_t> taken;
    std::vector<Column> merged(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        merged[c].name = m_columns[c].name;
        merged[c].kind = m_columns[c].kind;
    }
    int rows = 0;
    // For example, held ids 1, 2, 2, 3 with 2 asked and one fresh row under 2: the first held 2
    // takes that row, the second is dropped, and 1 and 3 are kept as they are.
    for (int r = 0; r < m_stored; ++r) {
        const Column& keys = m_columns[key];
        if (keys.nulls[r] || !asked.contains(keys.integers[r])) {
            copyRow(merged, m_columns, r);
        } else {
            const long long id = keys.integers[r];
            const std::vector<int>& now = freshOf[id];
            size_t& next = taken[id];
            if (next == now.size())
                continue;
            copyRow(merged, fresh, now[next++]);
        }
        ++rows;
    }
    // Only the fresh rows of an id beyond those taken above are appended, in the order read; the
    // index check skips those already used.
    for (int r = 0; r < freshRows; ++r) {
        const long long id = fresh[key].integers[r];
        if (size_t& next = taken[id]; next < freshOf[id].size() && freshOf[id][next] == r) {
            copyRow(merged, fresh, r);
            ++next;
            ++rows;
            // A row added belongs somewhere in the statement's order: from
            // now on the list is sorted here.
            m_serverOrder = false;
        }
    }
    // rebuildOrder() applies filter and sort again to the merged rows and moves the current row to
    // the first.
    emit rowsAboutToReset();
    m_columns = std::move(merged);
    m_stored = rows;
    rebuildOrder();
}

// Appends one row of `from` to `to` column by column; both must have the same columns and kinds.
void Dataset::copyRow(std::vector<Column>& to, const std::vector<Column>& from, int row)
{
    for (size_t c = 0; c < to.size(); ++c) {
        Column& col = to[c];
        const Column& source = from[c];
        col.nulls.push_back(source.nulls[row]);
        switch (col.kind) {
        case Kind::Integer:
            col.integers.push_back(source.integers[row]);
            break;
        case Kind::Number:
        case Kind::Text:
        case Kind::Other: {
            const QUtf8StringView text = source.textAt(row);
            col.chars.insert(col.chars.end(), text.data(), text.data() + text.size());
            col.ends.push_back(col.chars.size());
            break;
        }
        case Kind::Date:
            col.dates.push_back(source.dates[row]);
            break;
        case Kind::DateTime:
            col.stamps.push_back(source.stamps[row]);
            break;
        }
    }
}

int Dataset::columnIndex(const QString& field) const
{
    // Names are compared without case and the first match wins; columnsOf() keeps them unique.
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_columns[c].name.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int Dataset::requireColumn(const QString& field) const
{
    const int c = columnIndex(field);
    if (c < 0)
        throw std::logic_error("dataset " + m_name.toStdString() + " has no field " + field.toStdString());
    return c;
}

int Dataset::requireCurrentRow() const
{
    // Returns the stored row behind the current shown row.
    if (m_current < 0)
        throw std::logic_error("dataset " + m_name.toStdString() + " has no current row");
    return storedRow(m_current);
}

bool Dataset::isNull(int row, int column) const
{
    // row is a position in the shown order, mapped to a stored row by storedRow().
    return m_columns[column].nulls[storedRow(row)];
}

QVariant Dataset::storedValue(int stored, int column) const
{
    const Column& col = m_columns[column];
    if (col.nulls[stored])
        return {};
    switch (col.kind) {
    case Kind::Integer:
        return col.integers[stored];
    case Kind::Number: {
        const QString text = col.textAt(stored).toString();
        const auto d = Decimal::parse(text);
        // Number text that Decimal cannot parse is given back as a string.
        return d ? QVariant::fromValue(*d) : QVariant(text);
    }
    case Kind::Text:
    case Kind::Other:
        return col.textAt(stored).toString();
    case Kind::Date:
        return col.dates[stored];
    case Kind::DateTime:
        return col.stampAt(stored);
    }
    return {};
}

QVariant Dataset::value(int row, int column) const
{
    return storedValue(storedRow(row), column);
}

QString Dataset::storedText(int stored, int column) const
{
    const Column& col = m_columns[column];
    if (col.nulls[stored])
        return {};
    switch (col.kind) {
    // Integers are written plainly, dates as day.month.year, timestamps with the time added; a
    // null gives an empty string.
    case Kind::Integer:
        return QString::number(col.integers[stored]);
    case Kind::Number:
    case Kind::Text:
    case Kind::Other:
        return col.textAt(stored).toString();
    case Kind::Date:
        return col.dates[stored].toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::DateTime:
        return col.stampAt(stored).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    return {};
}

QString Dataset::text(int row, int column) const
{
    return storedText(storedRow(row), column);
}

void Dataset::setCurrentRow(int row)
{
    // With 5 rows shown, 9 gives 4 and -3 gives 0; an empty list gives -1; the signal is emitted
    // only when the row changes.
    const int clamped = m_order.empty() ? -1 : std::clamp(row, 0, int(m_order.size()) - 1);
    if (clamped == m_current)
        return;
    m_current = clamped;
    emit currentRowChanged(m_current);
}

bool Dataset::next()
{
    // There is no wrap: at the last row, or with no current row, this returns false and stays put.
    if (m_current < 0 || m_current + 1 >= rowCount())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

QVariant Dataset::value(const QString& field) const
{
    const int c = requireColumn(field);
    return storedValue(requireCurrentRow(), c);
}

QString Dataset::text(const QString& field) const
{
    const int c = requireColumn(field);
    return storedText(requireCurrentRow(), c);
}

bool Dataset::isNull(const QString& field) const
{
    const int c = requireColumn(field);
    return m_columns[c].nulls[requireCurrentRow()];
}

long long Dataset::integer(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    // A Decimal is truncated; a null gives 0.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().truncated();
    return v.toLongLong();
}

Decimal Dataset::decimal(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    // A value that is not a Decimal gets one more try as trimmed text before the logic_error.
    if (const auto d = Decimal::parse(v.toString().trimmed()))
        return *d;
    throw std::logic_error("field " + field.toStdString() + " of " + m_name.toStdString() + " is not a number");
}

QDate Dataset::date(const QString& field) const
{
    const QVariant v = value(field);
    // A timestamp value gives its date.
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Dataset::dateTime(const QString& field) const
{
    return value(field).toDateTime();
}

bool Dataset::boolean(const QString& field) const
{
    // Only "1", "t" and "true", in any case, are true; null, which reads as empty text, is false.
    const QString t = text(field).trimmed().toLower();
    return t == u"1" || t == u"t" || t == u"true";
}

void Dataset::setSort(const QString& sort)
{
    m_sort = sort.trimmed();
    rebuildOrder();
}

void Dataset::setArrivedSort(const QString& sort)
{
    // States that the statement already returns rows in this order: rebuildOrder() skips sorting
    // while rows keep the server's order, and openGradually() can still read by chunks.
    m_arrivedSort = sort.trimmed();
    setSort(sort);
}

void Dataset::setFilter(RowFilter filter)
{
    // An empty function clears the filter.
    m_filter = std::move(filter);
    rebuildOrder();
}

Dataset::RowFilter Dataset::startsWith(const QString& field, const QString& text)
{
    // The column is looked up at each call, so the filter keeps working after a reopen; a missing
    // column excludes every row.
    return [field, text](const Dataset& ds, int stored) {
        const int c = ds.columnIndex(field);
        return c >= 0 && ds.storedText(stored, c).startsWith(text, Qt::CaseInsensitive);
    };
}

Dataset::RowFilter Dataset::contains(const QString& field, const QString& text)
{
    return [field, text](const Dataset& ds, int stored) {
        const int c = ds.columnIndex(field);
        return c >= 0 && ds.storedText(stored, c).contains(text, Qt::CaseInsensitive);
    };
}

void Dataset::rebuildOrder()
{
    // Filtering and sorting need every row, so a read still going is finished first.
    if (needsEveryRow())
        readRest();
    emit rowsAboutToReset();
    m_order.clear();
    if (m_open) {
        m_order.reserve(m_stored);
        for (int r = 0; r < m_stored; ++r)
            if (!m_filter || m_filter(*this, r))
                m_order.push_back(r);
    }

    // The arrived sort is applied here only after a merge has appended rows out of the server's
    // order.
    if (m_open && !m_sort.isEmpty() && (m_sort != m_arrivedSort || !m_serverOrder)) {
        std::vector<SortTerm> terms;
        // For example "name, id desc" gives name rising and id falling; any second word other than
        // DESC means rising, and an unknown field throws.
        for (const QString& part : m_sort.split(u',', Qt::SkipEmptyParts)) {
            const QStringList words = part.simplified().split(u' ');
            const int c = columnIndex(words.value(0));
            if (c < 0)
                throw std::logic_error("cannot sort " + m_name.toStdString() + " by " + part.toStdString());
            terms.push_back({c, words.value(1).compare(u"DESC", Qt::CaseInsensitive) == 0});
        }

        // Keys computed once per row, not once per comparison.
        const QCollator& collator = russianCollator();
        std::vector<std::vector<QCollatorSortKey>> textKeys(terms.size());
        std::vector<std::vector<std::optional<Decimal>>> numberKeys(terms.size());
        // Keys are indexed by stored row, which is what m_order holds and the comparison receives.
        for (size_t t = 0; t < terms.size(); ++t) {
            const Column& col = m_columns[terms[t].column];
            if (col.kind == Kind::Text || col.kind == Kind::Other) {
                textKeys[t].reserve(m_stored);
                for (int r = 0; r < m_stored; ++r)
                    textKeys[t].push_back(collator.sortKey(storedText(r, terms[t].column)));
            } else if (col.kind == Kind::Number) {
                numberKeys[t].reserve(m_stored);
                for (int r = 0; r < m_stored; ++r)
                    numberKeys[t].push_back(Decimal::parse(col.textAt(r).toString()));
            }
        }

        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (size_t t = 0; t < terms.size(); ++t) {
                const Column& col = m_columns[terms[t].column];
                int cmp = 0;
                if (col.nulls[a] || col.nulls[b]) {
                    // A null against a value gives -1, so nulls come first when rising and last
                    // when falling; two nulls fall through to the next term.
                    cmp = int(!col.nulls[a]) - int(!col.nulls[b]);
                } else {
                    switch (col.kind) {
                    case Kind::Integer:
                        cmp = (col.integers[a] > col.integers[b]) - (col.integers[a] < col.integers[b]);
                        break;
                    case Kind::Number: {
                        const auto& x = numberKeys[t][a];
                        const auto& y = numberKeys[t][b];
                        if (x && y)
                            cmp = *x < *y ? -1 : (*y < *x ? 1 : 0);
                        else
                            cmp = int(bool(x)) - int(bool(y));
                        break;
                    }
                    case Kind::Date:
                        cmp = (col.dates[a] > col.dates[b]) - (col.dates[a] < col.dates[b]);
                        break;
                    case Kind::DateTime:
                        cmp = (col.stamps[a] > col.stamps[b]) - (col.stamps[a] < col.stamps[b]);
                        break;
                    case Kind::Text:
                    case Kind::Other:
                        cmp = textKeys[t][a].compare(textKeys[t][b]);
                        break;
                    }
                }
                if (cmp != 0)
                    return terms[t].descending ? cmp > 0 : cmp < 0;
            }
            return false;
        });
    }

    m_current = m_order.empty() ? -1 : 0;
    emit rowsReset();
    emit currentRowChanged(m_current);
}

bool Dataset::locate(const QString& field, const QVariant& key)
{
    // Reads any rows still to come so that the search covers the whole list; only shown rows are
    // searched, in their shown order.
    readRest();
    const int c = requireColumn(field);
    const Column& col = m_columns[c];
    std::optional<Decimal> keyNumber;
    // For numeric columns the key is made a Decimal once; a key that does not parse matches no
    // row.
    if (col.kind == Kind::Number || col.kind == Kind::Integer)
        keyNumber = key.metaType() == QMetaType::fromType<Decimal>() ? std::optional(key.value<Decimal>())
                                                                     : Decimal::parse(key.toString().trimmed());
    for (int row = 0; row < rowCount(); ++row) {
        const int r = storedRow(row);
        if (col.nulls[r]) {
            // A null key matches the first null in the column.
            if (key.isNull())
                return setCurrentRow(row), true;
            continue;
        }
        bool match = false;
        switch (col.kind) {
        case Kind::Integer:
            match = keyNumber && *keyNumber == Decimal(col.integers[r]);
            break;
        case Kind::Number:
            match = keyNumber && Decimal::parse(col.textAt(r).toString()) == keyNumber;
            break;
        case Kind::Date:
            match = col.dates[r] == key.toDate();
            break;
        case Kind::DateTime:
            match = col.stampAt(r) == key.toDateTime();
            break;
        case Kind::Text:
        case Kind::Other:
            // Text is compared exactly, case included, as storedText() writes it.
            match = storedText(r, c) == key.toString();
            break;
        }
        if (match) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}
