#pragma once

#include "Decimal.h"

// Bounds a firm never reaches; the database holds the same ones as CHECKs on
// its columns (db/15-upgrades.sql).  A screen checks them first so that the
// person reads which value is wrong; the database refuses what gets past.
namespace bounds {

inline const Decimal Pieces{1'000'000};          // an order row, a counter, a work record
inline const Decimal Quantity{1'000'000'000};    // in stock and in documents
inline const Decimal UnitPrice{1'000'000'000};   // prices and unit costs

// Whether `value` lies in [low, high].
inline bool within(const Decimal& value, const Decimal& low, const Decimal& high)
{
    return low <= value && value <= high;
}

}   // namespace bounds

inline constexpr char TooManyPieces[] = "Количество не может быть больше 1 000 000!";
inline constexpr char QuantityOutOfBounds[] = "Количество должно быть больше нуля и не больше 1 000 000 000!";
inline constexpr char PriceOutOfBounds[] = "Цена должна быть от 0 до 1 000 000 000!";
