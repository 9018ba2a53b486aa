#pragma once

#include "Decimal.h"
#include "Headers.h"

#include <QString>

#include <functional>

class Dataset;
class DataModule;
class Interaction;
class QWidget;

// Customer orders and their rows, where more than one statement is written or
// where another workstation may be doing the same at the same moment.  Each
// function is one transaction, and each check is made again by the database in
// the write itself, so that what another workstation did a moment earlier is
// seen.  What moves stock or a row's state is a routine of the database
// (db/35-books.sql), called once.  A refusal throws InputError (checked here)
// or DbError (checked by the database) with the message the person reads; either
// way nothing is written.

// Order rows with what they need and what the warehouses hold of their own
// material (that of the process the row is made by) and paint: in all, and
// the most one warehouse holds free (a row is taken from one).  `condition`
// ("where …", or empty for every row) picks the rows.
QString orderRowsWhere(const QString& condition);

inline constexpr char OrderHasRowsInWork[] = "У ордера есть принятые строки спецификации!\nУдаление невозможно.";
inline constexpr char OrderGone[] = "Заявка удалена другим пользователем!";
inline constexpr char RowGone[] = "Строка заявки удалена другим пользователем!";
inline constexpr char RowInWorkCannotBeDeleted[] = "Невозможно удалить принятую в работу строку спецификации!";
inline constexpr char ItemAlreadyInOrder[] = "Такая позиция есть в спецификации!";
inline constexpr char WholePiecesOnly[] = "Количество должно быть целым числом больше нуля!";
inline constexpr char AlreadyInWork[] = "Позиция уже в работе!";
inline constexpr char NotEnoughStock[] = "Не хватает ресурсов для производства!";
inline constexpr char NoMaterialNeed[] = "Потребность ТМЦ не может быть 0!";
inline constexpr char NoPaintNeed[] = "Потребность краски не может быть 0!";
inline constexpr char NoProcess[] = "Техпроцесс не найден!";
// The SQLSTATE of a refusal to take a row into work that a move between
// warehouses mends: only the warehouses together hold its need free.
inline constexpr char SplitNeedState[] = "VZ004";

// A customer order is deleted with its rows, unless one of its rows is in work.
extern const GuardedHeader CustomerOrder;
void deleteOrder(DataModule& dm, long long order);

struct NewOrderRow {
    long long order = 0;
    long long item = 0;
    long long paint = 0;      // 0: not painted
    long long material = 0;   // the source item of the chosen process
    long long process = 0;    // the chosen process; 0 when not known
    Decimal quantity;         // whole pieces, more than 0
    Decimal price;
    Decimal costPrice;
};

// Adds a row to an order, unless the order already has a row of that item.
void addOrderRow(DataModule& dm, const NewOrderRow& row);

// Deletes a row that is not in work.
void deleteOrderRow(DataModule& dm, long long row);

// Takes a row into work (mnf_app.take_into_work): one warehouse must hold the
// row's material need free (held less reserved), and one its paint need; each
// is reserved there, issue lines without an issuing warehouse are written, and
// the row goes to state 1 with the process it is made by.
void takeIntoWork(DataModule& dm, long long row);

// What taking `row` into work did, as the person reads it: "Позиция № 5
// принята в работу: зарезервировано 100 кг «Лист» на «Склад сырья»".
QString takenIntoWork(DataModule& dm, long long row);

// The same on a list's current row, which the list shows again afterwards, and
// the person is told what was reserved where.  When only the warehouses together hold the row's need free, the person reads
// why and is asked whether to prepare the move; yes hands the row to
// `offerMove` (set by the program, which knows the moves' screen).
using MoveOffer = std::function<void(long long row)>;
void takeCurrentRowIntoWork(DataModule& dm, Dataset& rows, Interaction& interaction, QWidget* parent,
                            const MoveOffer& offerMove);

// Deletes the work records of a row that has them (state 2 or 3) and whose
// goods are not in the warehouse yet (mnf_app.clear_works): the material they
// took goes back to the stock rows it came from (still reserved for the row),
// the progress counters start again, the row is back in state 2 without a
// finished-goods mark, and the time sheet follows the records that remain.
// Returns false when the row had nothing to clear.
bool clearWorks(DataModule& dm, long long row);

// An empty order "to stock": the firm itself as the customer, the account's
// person as executor, produced and shipped today.
void startOrderToStock(DataModule& dm, long long person, long long account);
