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

inline NewWorkRecord cutRow1(long long quantity, When when = {})
{
    return {.worker = 3,
            .item = 7,
            .operation = 1,
            .process = 1,
            .order = 1,
            .orderRow = 1,
            .price = 12,
            .quantity = quantity,
            .rejects = 0,
            .hours = when.hours,
            .date = when.date,
            .shift = when.shift};
}

inline NewWorkRecord bendRow4(long long quantity, When when = {})
{
    return {.worker = 3,
            .item = 7,
            .operation = 2,
            .process = 1,
            .order = 3,
            .orderRow = 4,
            .price = 8,
            .quantity = quantity,
            .rejects = 0,
            .hours = when.hours,
            .date = when.date,
            .shift = when.shift};
}

inline NewWorkRecord cutRow3(long long quantity, When when = {})
{
    return {.worker = 3,
            .item = 8,
            .operation = 4,
            .process = 2,
            .order = 2,
            .orderRow = 3,
            .price = 10,
            .quantity = quantity,
            .rejects = 0,
            .hours = when.hours,
            .date = when.date,
            .shift = when.shift};
}

}   // namespace demo_work
