#pragma once

#include "Decimal.h"
#include "Headers.h"

#include <QDate>
#include <QString>

class DataModule;
class Dataset;

// The current line of a stock document as the person reads it in a message:
// "«Лист 2 мм» 100 кг" (its item, quantity and unit).
QString quantityOf(const Dataset& lines);

// The warehouses' operations: receipts of raw materials into stock, issuing
// order rows to production, and posting finished goods.  What moves stock,
// reserves, a row's state or finished goods is one routine of the database
// (db/35-books.sql), called once, so that two workstations doing the same thing
// at once never double anything: the second is told.  A refusal throws
// InputError (checked here first) or DbError (checked by the database) with the
// message the person reads; either way nothing is written.

inline constexpr char ReceiptHasAcceptedLines[] = "У ордера есть принятые строки спецификации!\nУдаление невозможно.";
inline constexpr char ReceiptGone[] = "Ордер удален другим пользователем!";
inline constexpr char WarehouseFixed[] = "У ордера есть принятые строки спецификации: склад изменить нельзя!";
inline constexpr char AcceptedLineCannotBeDeleted[] = "Невозможно удалить принятую строку спецификации!";
inline constexpr char NothingToAverage[] =
    "Невозможно рассчитать среднюю цену: на складах и в строке нет ни одной единицы ТМЦ!";
inline constexpr char NotEnoughInWarehouse[] = "Недостаточно ТМЦ на складе!";
inline constexpr char NoMaterialWarehouse[] = "Необходимо указать склад отгрузки ТМЦ!";
inline constexpr char NoPaintWarehouse[] = "Необходимо указать склад отгрузки для краски!";
inline constexpr char NoOperations[] = "Нет операций!";
inline constexpr char AlreadyIssued[] = "ТМЦ по этой позиции уже отпущены!";
inline constexpr char AlreadyInFinishedGoods[] = "Позиция уже принята на склад готовой продукции!";
inline constexpr char ReceiptAlreadyFilled[] = "Приход уже заполнен!";
inline constexpr char PaintIssuedWithMaterial[] = "Краска отгружается вместе с ТМЦ позиции: выберите строку ТМЦ.";
inline constexpr char RawGoodsWarehouseOnly[] = "Сырье и материалы принимаются только на склад сырья!";

// A receipt order's header.  For raw materials the supplier is a counterparty;
// for finished goods it is the producing department and the document is "0".
struct ReceiptHeader {
    long long id = 0;
    QDate date;
    QString document;   // the supplier's accompanying document, digits; "0" for none
    long long supplier = 0;
    long long warehouse = 0;
};

// A receipt order is deleted with its lines, unless one of them is in stock.
extern const GuardedHeader ReceiptOrder;

long long addReceipt(DataModule& dm, const ReceiptHeader& header);   // the new receipt's number
// The warehouse of a receipt with lines in stock stays as it is.
void changeReceipt(DataModule& dm, const ReceiptHeader& header);

struct ReceiptLine {
    long long receipt = 0;
    long long item = 0;
    long long unit = 0;
    Decimal quantity;
    Decimal price;
};
void addReceiptLine(DataModule& dm, const ReceiptLine& line);
void deleteReceiptLine(DataModule& dm, long long line);

// Takes a receipt line into its warehouse's stock once: the item is priced at
// the average of what all warehouses hold and what arrived, weighted by
// quantity, in every warehouse and as its cost price.  False when the line was
// in stock already.
bool acceptReceiptLine(DataModule& dm, long long line);

// Chooses the warehouse an issue line is issued from: its free stock (held less
// reserved for other lines, the line's own reserve counting as its own) must
// cover the line, and the line's reserve moves there.  An issued line keeps its
// warehouse.
void chooseIssuingWarehouse(DataModule& dm, long long line, long long warehouse);

// Issues the order row of a material line: every line of the row is issued, the
// paint leaves its issuing warehouse, the progress counters of the row's process
// are made, the row's material cost is stored and the row goes to state 2.
// False, and nothing done, for a paint line.
bool issueRow(DataModule& dm, long long line);

// Marks a finished row for a finished-goods receipt ("+"), or takes the mark
// off.  A row marked for another receipt is refused with that receipt's number.
void setFinishedGoodsMark(DataModule& dm, long long receipt, long long row, bool marked);
// Marks for the receipt every finished row no receipt has marked; returns how many.
int markAllFinishedGoods(DataModule& dm, long long receipt);

// Posts the rows marked for the receipt: the receipt's warehouse stock grows,
// each row's labour is what its work records earn now, the item's unit costs
// (total, materials, labour) are averaged by quantity over all its stock, the
// row is in the warehouse and its work records are settled.  Returns the number
// of rows posted.
int postFinishedGoods(DataModule& dm, long long receipt);
