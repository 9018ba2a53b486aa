#pragma once

#include "Decimal.h"
#include "Errors.h"
#include "ResultReader.h"
#include "SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class Connection;

// A query's whole result held in memory, the way every list of the program works:
// parameters are set by name, then the dataset is opened; it has a current row
// that screens move and remember by number; it sorts and filters in memory.
//
// The result is read in blocks of rows.  Rows are stored column by column in their
// natural type (whole numbers, text, dates); exact numbers stay the text the server
// sent and become Decimal only when read.  Row numbers are positions in the visible (filtered, sorted) order.
class Dataset : public QObject {
    Q_OBJECT
public:
    using Kind = pg::ValueKind;

    Dataset(Connection& connection, const QString& name, const QString& statement = {});
    ~Dataset() override;

    const QString& name() const { return m_name; }
    const QString& statement() const { return m_statement; }
    Connection& connection() const { return m_connection; }
    void setStatement(const QString& statement);   // closes the dataset
    // A list opened again and again (the journal's shifts): its statement is
    // prepared once on the connection and each opening sends only its values.
    void setPrepared(bool prepared) { m_prepared = prepared; }

    // Parameter names are matched without regard to case.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    void open();   // throws DbError; the current row is the first
    // Opens the lists of one prepared statement (setPrepared), each with its
    // own values, in one round trip; those already open stay as they are.
    static void openEach(const std::vector<Dataset*>& lists);
    // Opens with the first rows and reads the rest while the event loop runs,
    // so that a long list shows its first screenful at once.  What needs every
    // row (a sort other than the server's, a filter, locate(), any other
    // statement on the connection) has the rest read first.  Inside a
    // transaction, or for a prepared statement, the same as open().  A failure
    // after the first rows closes the dataset and says readFailed().
    void openGradually();
    bool isReading() const { return bool(m_reader); }
    void readRest();   // now: what is saved or printed is the whole list
    void close();
    void reopen();   // close and open again with the same parameters
    // Reads again only the rows whose whole-number `keyField` is one of `ids`
    // and puts them in place of those it holds: a changed row keeps its place
    // (till the list is read whole), a row no longer in the list goes, a new
    // one takes its place in the sort (at the end when the list has none).  The current row moves to the first.
    // False, with nothing read, for a list that is closed, still being read or
    // without such a field: it is to be read whole.  Throws DbError.
    bool rereadRows(const QString& keyField, const std::vector<long long>& ids);
    // The same for lists of one statement, each with its own values: in one
    // round trip when it is prepared (setPrepared).  False, with nothing read,
    // unless every one of them can.
    static bool rereadRowsEach(const std::vector<Dataset*>& lists, const QString& keyField,
                               const std::vector<long long>& ids);
    bool isOpen() const { return m_open; }

    // Columns
    int columnCount() const { return int(m_columns.size()); }
    int columnIndex(const QString& field) const;   // -1 when there is none
    QString columnName(int column) const { return m_columns[column].name; }
    Kind columnKind(int column) const { return m_columns[column].kind; }

    // Rows in the visible order
    int rowCount() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.empty(); }
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;   // Number columns give Decimal
    QString text(int row, int column) const;     // as the server wrote it; "" for NULL

    // The current row: -1 when there are no rows.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);   // clamped to the rows there are
    void first() { setCurrentRow(0); }
    bool next();   // false, and no move, at the last row

    // Fields of the current row, by name.  An unknown name throws std::logic_error;
    // a NULL reads as an empty text, 0, or an invalid date.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    long long integer(const QString& field) const;
    Decimal decimal(const QString& field) const;
    QDate date(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    bool boolean(const QString& field) const;   // "1", "t", "true"
    bool isNull(const QString& field) const;

    // "marka DESC, s_nom ASC": names of columns, each ascending unless DESC.  Text is
    // compared as Russian readers expect, NULL before everything.  An empty text
    // restores the query's own order.  The current row moves to the first.
    void setSort(const QString& sort);
    const QString& sort() const { return m_sort; }
    // Says that the statement's ORDER BY gives `sort` (in setSort's terms) and
    // sorts by it: the rows are shown as the server sorted them, and only
    // another order is sorted in memory.  A new statement forgets it.
    void setArrivedSort(const QString& sort);

    // Keeps only the rows the predicate accepts (it gets the dataset and a stored row
    // index, for storedText()); an empty function shows every row again.
    using RowFilter = std::function<bool(const Dataset&, int storedRow)>;
    void setFilter(RowFilter filter);
    bool isFiltered() const { return bool(m_filter); }
    QString storedText(int storedRow, int column) const;

    // Rows whose field begins (or contains) the text, without regard to case.
    static RowFilter startsWith(const QString& field, const QString& text);
    static RowFilter contains(const QString& field, const QString& text);

    // Moves to the first visible row whose field equals `key`; false, and no move,
    // when there is none.
    bool locate(const QString& field, const QVariant& key);

signals:
    void rowsAboutToReset();
    void rowsReset();                              // opened, closed, sorted or filtered
    void rowsAboutToAppend(int first, int last);   // more rows of a list read gradually
    void rowsAppended();
    void readFinished();   // a list read gradually has every row
    void readFailed(const QString& message);
    void currentRowChanged(int row);

private:
    // Texts and numbers of a column lie end to end in one array, so that a long
    // list costs little more than its characters; a value becomes a QString only
    // when it is read.
    struct Column {
        QString name;
        Kind kind = Kind::Other;
        std::vector<long long> integers;
        std::vector<char> chars;    // Text, Number and Other columns, in UTF-8 as the server sent them
        std::vector<size_t> ends;   // where each row's text ends in chars
        std::vector<QDate> dates;
        std::vector<long long> stamps;   // local date and time as milliseconds, made a QDateTime when read
        std::vector<bool> nulls;

        QDateTime stampAt(int stored) const
        {
            return QDateTime(QDate::fromJulianDay(stamps[stored] / MsPerDay),
                             QTime::fromMSecsSinceStartOfDay(int(stamps[stored] % MsPerDay)));
        }
        static constexpr long long MsPerDay = 86400000;

        QUtf8StringView textAt(int stored) const
        {
            const size_t begin = stored == 0 ? 0 : ends[stored - 1];
            return QUtf8StringView(chars.data() + begin, qsizetype(ends[stored] - begin));
        }
    };

    static std::vector<Column> columnsOf(const pg::ResultReader& reader);
    static void append(std::vector<Column>& columns, pg::ResultReader& reader, int rows);
    // The reader's rows into `columns`: how many.
    static int readAll(pg::ResultReader& reader, std::vector<Column>& columns);
    static void copyRow(std::vector<Column>& to, const std::vector<Column>& from, int row);
    // Rows read again by their ids (`fresh`) in place of those held (rereadRows).
    void mergeRows(int key, const std::vector<long long>& ids, std::vector<Column> fresh, int freshRows);
    DbError missingValue(const std::invalid_argument& e) const;
    void publish(std::vector<Column> columns, int rows);
    bool needsEveryRow() const;   // a filter, or a sort other than the server's
    bool askMore();               // false: nothing more to read
    void takeChunk(bool gradually);
    void finishReading();   // ends the reader's transaction; says readFailed() when it failed
    void endReading();

    int requireColumn(const QString& field) const;   // throws std::logic_error
    int requireCurrentRow() const;                   // the stored row; throws std::logic_error
    int storedRow(int row) const { return m_order[row]; }
    QVariant storedValue(int stored, int column) const;
    void rebuildOrder();

    Connection& m_connection;
    QString m_name;
    QString m_statement;
    sql::Params m_params;
    bool m_open = false;
    bool m_prepared = false;
    bool m_small = false;                         // the last opening had a screenful of rows or fewer
    std::unique_ptr<pg::ResultReader> m_reader;   // the rest of a list read gradually
    std::vector<Column> m_columns;
    int m_stored = 0;
    std::vector<int> m_order;   // visible row -> stored row
    int m_current = -1;
    QString m_sort;
    QString m_arrivedSort;       // the order the statement gives its rows
    bool m_serverOrder = true;   // the stored rows are in that order (no row added by rereadRows)
    RowFilter m_filter;
};
