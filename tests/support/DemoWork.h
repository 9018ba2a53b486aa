#pragma once

#include "Recording.h"

#include <QDate>

// Work on the demo's rows as worker 3 records it, each the first operation of
// its row at its price: cutting the brackets of row 1 (order 1), bending those
// of row 4 (order 3), cutting the frames of row 3 (order 2).  Today, the first
// shift, an hour, unless a test says otherwise.
namespace demo_work {

struct When {
    long long hours = 1;
    int shift = 1;
    QDate date = QDate::currentDate();
};

// An operation of a demo row: item, operation, process, order, row, piece price.
struct Step {
    long long item, operation, process, order, orderRow, price;

    NewWorkRecord operator()(long long quantity, When when = {}) const
    {
        return {.worker = 3,
                .item = item,
                .operation = operation,
                .process = process,
                .order = order,
                .orderRow = orderRow,
                .price = price,
                .quantity = quantity,
                .rejects = 0,
                .hours = when.hours,
                .date = when.date,
                .shift = when.shift};
    }
};

inline constexpr Step cutRow1{7, 1, 1, 1, 1, 12};
inline constexpr Step bendRow4{7, 2, 1, 3, 4, 8};
inline constexpr Step cutRow3{8, 4, 2, 2, 3, 10};

}   // namespace demo_work
